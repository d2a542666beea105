/*
 * Builds the clear chat form and hands its editor, account chooser, login button and notice to the
 * common panel, which does the rest.
 */
#include "actions/WidgetPropertyTwitchChatClear.h"

#include "ui_WidgetPropertyTwitchChatClear.h"

WidgetPropertyTwitchChatClear::WidgetPropertyTwitchChatClear(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchChatClear", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchChatClear>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
}

WidgetPropertyTwitchChatClear::~WidgetPropertyTwitchChatClear() = default;
