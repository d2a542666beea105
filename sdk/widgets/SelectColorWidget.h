#pragma once
// A one-row palette of ten fixed colours. Exactly one colour is selected; a
// click announces it with colorSelected, while selectTargetColor selects by
// value without an announcement.

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <memory>

class QButtonGroup;
class Ui_SelectColorWidget;

class SelectColorWidget : public QWidget
{
    Q_OBJECT
public:
    // Entry i is the colour of the button with id i (btnColor_01 is id 0).
    static const QList<QColor> m_colorTable;

    explicit SelectColorWidget(QWidget* parent = nullptr);
    ~SelectColorWidget() override;

    // Selects the first button of color without emitting; a colour that is
    // not in the table keeps the current selection.
    void selectTargetColor(const QColor& color);

signals:
    void colorSelected(const QColor& color);

private slots:
    void onColorButtonClicked(int id);

private:
    void connectGroup();

    std::unique_ptr<Ui_SelectColorWidget> ui;
    QButtonGroup* m_group = nullptr;
};
