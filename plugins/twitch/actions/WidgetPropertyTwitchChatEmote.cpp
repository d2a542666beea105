/*
 * Builds the emote-only form, attaches the common controls and then the Enable/Disable row.
 */
#include "actions/WidgetPropertyTwitchChatEmote.h"

#include "ui_WidgetPropertyTwitchChatEmote.h"

WidgetPropertyTwitchChatEmote::WidgetPropertyTwitchChatEmote(QWidget* parent)
    : TwitchChatModePanel("WidgetPropertyTwitchChatEmote", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchChatEmote>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    attachMode(ui->rbOn, ui->rbOff);
    // Signal-to-signal connections: the shared choice leaves again under this action's name, with
    // no slot in between.
    connect(this, &TwitchChatModePanel::onChosen, this, &WidgetPropertyTwitchChatEmote::onEmote);
    connect(this, &TwitchChatModePanel::offChosen, this, &WidgetPropertyTwitchChatEmote::offEmote);
}

WidgetPropertyTwitchChatEmote::~WidgetPropertyTwitchChatEmote() = default;
