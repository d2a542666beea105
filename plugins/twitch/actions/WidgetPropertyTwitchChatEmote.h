#pragma once
// The emote-only chat action's property panel: the common Twitch panel, the
// Enable/Disable row and the editor's OFF and ON states.

#include "actions/TwitchChatModePanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchChatEmote;

class WidgetPropertyTwitchChatEmote : public TwitchChatModePanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchChatEmote(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchChatEmote() override;

    void updateEmoteStatus(bool on) { updateStatus(on); }

signals:
    void onEmote();
    void offEmote();

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchChatEmote> ui;
};
