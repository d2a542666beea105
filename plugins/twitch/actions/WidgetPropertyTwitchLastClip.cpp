/*
 * Builds the panel from its generated form and hands the form's shared widgets to the base panel
 * through attach.
 */
#include "actions/WidgetPropertyTwitchLastClip.h"

#include "ui_WidgetPropertyTwitchLastClip.h"

WidgetPropertyTwitchLastClip::WidgetPropertyTwitchLastClip(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchLastClip", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchLastClip>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
WidgetPropertyTwitchLastClip::~WidgetPropertyTwitchLastClip() = default;
