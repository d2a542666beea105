/*
 * Builds the clear chat form, then hands its face to TwitchKeyFace; setupUi() must run first to
 * create it.
 */
#include "actions/WidgetIconTwitchChatClear.h"

#include "ui_WidgetIconTwitchChatClear.h"

WidgetIconTwitchChatClear::WidgetIconTwitchChatClear(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchChatClear>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchChatClear::~WidgetIconTwitchChatClear() = default;
