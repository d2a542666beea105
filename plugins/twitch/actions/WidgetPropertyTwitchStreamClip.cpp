/*
 * Fills the create clip panel from its generated form and registers the shared account widgets
 * with the base panel.
 */
#include "actions/WidgetPropertyTwitchStreamClip.h"

#include "ui_WidgetPropertyTwitchStreamClip.h"

WidgetPropertyTwitchStreamClip::WidgetPropertyTwitchStreamClip(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchStreamClip", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchStreamClip>())
{
    ui->setupUi(this);
    // Comes after setupUi, which creates the widgets these pointers name.
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
}

WidgetPropertyTwitchStreamClip::~WidgetPropertyTwitchStreamClip() = default;
