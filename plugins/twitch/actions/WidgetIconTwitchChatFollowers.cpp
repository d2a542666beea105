/*
 * Creates the followers-only key's form and attaches its face; until attach() runs, the inherited
 * operations have no target.
 */
#include "actions/WidgetIconTwitchChatFollowers.h"

#include "ui_WidgetIconTwitchChatFollowers.h"

WidgetIconTwitchChatFollowers::WidgetIconTwitchChatFollowers(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchChatFollowers>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchChatFollowers::~WidgetIconTwitchChatFollowers() = default;
