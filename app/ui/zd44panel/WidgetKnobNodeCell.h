#pragma once
// A group row of the ZD44 editor's knob drawer: the expand box and the
// group's title. A click on the box raises 501 [row, expanded] with the row as
// sender; adding and removing the action rows is the editor's work.

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetKnobNodeCell;

class WidgetKnobNodeCell : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetKnobNodeCell(QWidget* parent = nullptr);
    ~WidgetKnobNodeCell() override;

    void setUiStatus(int index, bool expanded, const QString& title);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

private slots:
    void on_ckbExpand_clicked(bool checked);

private:
    void updateTooltip(bool expanded);

    Ui_WidgetKnobNodeCell* ui;
    int m_index = 0;
};
