#pragma once
// The slow chat action's property panel: the common Twitch panel, the
// Enable/Disable row and the list of wait times and the editor's OFF and ON states.

#include "actions/TwitchChatModePanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchChatSlow;

class WidgetPropertyTwitchChatSlow : public TwitchChatModePanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchChatSlow(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchChatSlow() override;

    void updateSlowStatus(bool on) { updateStatus(on); }
    void activeSlowDuration(const int& row) { activeDuration(row); }
    // Seconds of the selected row: 30 for no selection or a row outside 0 to 6.
    int getSlowDuration() const;

signals:
    void onSlow();
    void offSlow();

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchChatSlow> ui;
};
