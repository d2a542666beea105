#pragma once
// The clear chat action's property panel: the common Twitch panel (standard
// editor, account chooser, add-account button, invalid-selection notice).

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchChatClear;

class WidgetPropertyTwitchChatClear : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchChatClear(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchChatClear() override;

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchChatClear> ui;
};
