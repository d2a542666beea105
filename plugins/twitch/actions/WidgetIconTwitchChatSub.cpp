/*
 * Creates the subscribers-only key's form and connects the inherited key operations to its face
 * through attach().
 */
#include "actions/WidgetIconTwitchChatSub.h"

#include "ui_WidgetIconTwitchChatSub.h"

WidgetIconTwitchChatSub::WidgetIconTwitchChatSub(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchChatSub>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchChatSub::~WidgetIconTwitchChatSub() = default;
