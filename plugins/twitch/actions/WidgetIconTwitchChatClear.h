#pragma once
// The clear chat action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchChatClear;

class WidgetIconTwitchChatClear : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchChatClear(QWidget* parent = nullptr);
    ~WidgetIconTwitchChatClear() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchChatClear> ui;
};
