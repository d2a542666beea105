/*
 * Sets up the slow chat key's form first, because attach() needs the face that setupUi() creates.
 */
#include "actions/WidgetIconTwitchChatSlow.h"

#include "ui_WidgetIconTwitchChatSlow.h"

WidgetIconTwitchChatSlow::WidgetIconTwitchChatSlow(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchChatSlow>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchChatSlow::~WidgetIconTwitchChatSlow() = default;
