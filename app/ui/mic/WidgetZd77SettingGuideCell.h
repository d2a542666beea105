#pragma once
// One entry of the setup guide: a button with the lesson's title and a play
// icon. A click raises eventDidDispatch(this, 0, index), the index being kept
// in the button's dynamic property "guidePage".

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetZd77SettingGuideCell;
class QPushButton;

class WidgetZd77SettingGuideCell : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetZd77SettingGuideCell(QWidget* parent = nullptr);
    ~WidgetZd77SettingGuideCell() override;

    void updateGuideText(QString text, int index);
    // Switches between the watched (dimmed) and not-watched text colours.
    void isWatched(bool watched);

    bool watched() const { return m_watched; }
    QPushButton* button() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    Ui_WidgetZd77SettingGuideCell* m_ui;
    bool m_watched = false;
};
