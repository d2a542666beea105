/*
 * Sets up the stream marker panel's form and leaves the handling of its shared account widgets to
 * the base panel.
 */
#include "actions/WidgetPropertyTwitchStreamMarker.h"

#include "ui_WidgetPropertyTwitchStreamMarker.h"

WidgetPropertyTwitchStreamMarker::WidgetPropertyTwitchStreamMarker(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchStreamMarker", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchStreamMarker>())
{
    ui->setupUi(this);
    // The pointers passed here are set only once setupUi has run.
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
}

WidgetPropertyTwitchStreamMarker::~WidgetPropertyTwitchStreamMarker() = default;
