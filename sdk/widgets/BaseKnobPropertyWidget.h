#pragma once
// The property panel of a knob action: the knob state strip on the left and
// a title editor on the right. It keeps the icon and title of every state
// and reports what the user changes through its signals; updates made by
// code are never reported as user edits.

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <memory>

class Ui_BaseKnobPropertyWidget;

class BaseKnobPropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseKnobPropertyWidget(QWidget* parent = nullptr);
    ~BaseKnobPropertyWidget() override;

    // Shows the current state's icon when the list has one; a list of at
    // most one entry hides the state buttons.
    void setKnobIconList(const QStringList& icons);
    void setIcon(const QString& path);
    void setKnobTitleList(const QStringList& titles);
    // Selects color in the colour row silently and draws the preview ring in it.
    void setKnobColor(const QColor& color);
    void showKnobColor();
    void showKnobColorTransparent();
    void generateButtonsByStateNames(const QStringList& names);
    void showButtons();
    void hideButtons();
    void showColorSelect();
    void hideColorSelect();
    // Switches to state id through its button; no such button: nothing.
    void setCurrentId(int id);
    QString getCurrentIcon() const;
    void lineEditDisconnect();
    void lineEditConnect();

signals:
    void settingButtonClicked();
    void stateIndexChanged(int index);
    void knobColorSelected(const QColor& newColor);
    void knobTitleChanged(int index, const QString& title);

private slots:
    void onTitleEdited(const QString& text);
    void onKnobColorSelected(const QColor& color);
    void onStateIndexChanged(int index);

private:
    void showCurrentTitle();

    std::unique_ptr<Ui_BaseKnobPropertyWidget> ui;
    QStringList m_iconList;
    QStringList m_titleList;
    QColor m_color;
    int m_currentIndex = 0;
    QMetaObject::Connection m_titleConnection;
};
