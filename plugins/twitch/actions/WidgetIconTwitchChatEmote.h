#pragma once
// The emote-only action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchChatEmote;

class WidgetIconTwitchChatEmote : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchChatEmote(QWidget* parent = nullptr);
    ~WidgetIconTwitchChatEmote() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchChatEmote> ui;
};
