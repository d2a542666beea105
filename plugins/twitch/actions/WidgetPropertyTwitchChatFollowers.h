#pragma once
// The followers-only chat action's property panel: the common Twitch panel, the
// Enable/Disable row and the list of follow times and the editor's OFF and ON states.

#include "actions/TwitchChatModePanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchChatFollowers;

class WidgetPropertyTwitchChatFollowers : public TwitchChatModePanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchChatFollowers(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchChatFollowers() override;

    void updateFollowerStatus(bool on) { updateStatus(on); }
    void activeFollowersDuration(const int& row) { activeDuration(row); }
    // Minutes of the selected row: 0 for row 0, no selection or a row outside 1 to 7.
    int getFollowersDuration() const;

signals:
    void onFollower();
    void offFollower();

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchChatFollowers> ui;
};
