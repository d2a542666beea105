#pragma once
// The follower counter's property panel: the common Twitch panel with a fixed
// icon (no state buttons, no text-style button) and the live widgets'
// add-account button. Part of orvtwitch.

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchLiveFollower;

class WidgetPropertyTwitchLiveFollower : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/Twitch/images/touchpanel_widget_tw_follower.png");

    explicit WidgetPropertyTwitchLiveFollower(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchLiveFollower() override;

protected:
    void setUpEditor() override;

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchLiveFollower> ui;
};
