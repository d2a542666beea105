/*
 * Builds the stream title key's form before attaching its face, since setupUi() is what fills in
 * ui->base.
 */
#include "actions/WidgetIconTwitchStreamTitle.h"

#include "ui_WidgetIconTwitchStreamTitle.h"

WidgetIconTwitchStreamTitle::WidgetIconTwitchStreamTitle(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchStreamTitle>())
{
    ui->setupUi(this);
    attach(ui->base);
}

WidgetIconTwitchStreamTitle::~WidgetIconTwitchStreamTitle() = default;
