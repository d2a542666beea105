#pragma once
// The subscribers-only action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchChatSub;

class WidgetIconTwitchChatSub : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchChatSub(QWidget* parent = nullptr);
    ~WidgetIconTwitchChatSub() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchChatSub> ui;
};
