/*
 * Sets up the create-clip key's form, then attaches its face so that the inherited operations
 * reach it.
 */
#include "actions/WidgetIconTwitchStreamClip.h"

#include "ui_WidgetIconTwitchStreamClip.h"

WidgetIconTwitchStreamClip::WidgetIconTwitchStreamClip(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchStreamClip>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchStreamClip::~WidgetIconTwitchStreamClip() = default;
