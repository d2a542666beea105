/*
 * Builds the send-message key's form and gives TwitchKeyFace the face that its inherited
 * operations will act on.
 */
#include "actions/WidgetIconTwitchChatMessage.h"

#include "ui_WidgetIconTwitchChatMessage.h"

WidgetIconTwitchChatMessage::WidgetIconTwitchChatMessage(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchChatMessage>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchChatMessage::~WidgetIconTwitchChatMessage() = default;
