/*
 * Sets up the emote-only key's form and passes its face to TwitchKeyFace, which forwards the
 * operations there.
 */
#include "actions/WidgetIconTwitchChatEmote.h"

#include "ui_WidgetIconTwitchChatEmote.h"

WidgetIconTwitchChatEmote::WidgetIconTwitchChatEmote(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchChatEmote>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchChatEmote::~WidgetIconTwitchChatEmote() = default;
