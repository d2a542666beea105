#pragma once
// The send chat message action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchChatMessage;

class WidgetIconTwitchChatMessage : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchChatMessage(QWidget* parent = nullptr);
    ~WidgetIconTwitchChatMessage() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchChatMessage> ui;
};
