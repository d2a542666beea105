#pragma once
// The slow chat action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchChatSlow;

class WidgetIconTwitchChatSlow : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchChatSlow(QWidget* parent = nullptr);
    ~WidgetIconTwitchChatSlow() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchChatSlow> ui;
};
