#pragma once
// The subscribers-only chat action's property panel: the common Twitch panel, the
// Enable/Disable row and the editor's OFF and ON states.

#include "actions/TwitchChatModePanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchChatSub;

class WidgetPropertyTwitchChatSub : public TwitchChatModePanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchChatSub(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchChatSub() override;

    void updateSubStatus(bool on) { updateStatus(on); }

signals:
    void onSub();
    void offSub();

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchChatSub> ui;
};
