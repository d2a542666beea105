/*
 * Builds the last-clip key's form and hands over its face, leaving all key behaviour to
 * TwitchKeyFace.
 */
#include "actions/WidgetIconTwitchLastClip.h"

#include "ui_WidgetIconTwitchLastClip.h"

WidgetIconTwitchLastClip::WidgetIconTwitchLastClip(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchLastClip>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchLastClip::~WidgetIconTwitchLastClip() = default;
