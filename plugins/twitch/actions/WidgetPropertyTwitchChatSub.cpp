/*
 * Builds the subscribers-only form, attaches the common controls and the Enable/Disable row, and
 * passes the choice on under this action's signal names.
 */
#include "actions/WidgetPropertyTwitchChatSub.h"

#include "ui_WidgetPropertyTwitchChatSub.h"

WidgetPropertyTwitchChatSub::WidgetPropertyTwitchChatSub(QWidget* parent)
    : TwitchChatModePanel("WidgetPropertyTwitchChatSub", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchChatSub>())
{
    // Has to come first, since the attach calls read control pointers that it fills in.
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    attachMode(ui->rbOn, ui->rbOff);
    connect(this, &TwitchChatModePanel::onChosen, this, &WidgetPropertyTwitchChatSub::onSub);
    connect(this, &TwitchChatModePanel::offChosen, this, &WidgetPropertyTwitchChatSub::offSub);
}

WidgetPropertyTwitchChatSub::~WidgetPropertyTwitchChatSub() = default;
