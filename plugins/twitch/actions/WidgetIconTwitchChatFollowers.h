#pragma once
// The followers-only action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchChatFollowers;

class WidgetIconTwitchChatFollowers : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchChatFollowers(QWidget* parent = nullptr);
    ~WidgetIconTwitchChatFollowers() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchChatFollowers> ui;
};
