/*
 * Builds the follower counter's settings panel by handing its form widgets to the shared Twitch
 * panel, then fixes the icon in setUpEditor.
 */
#include "widgets/WidgetPropertyTwitchLiveFollower.h"

#include "widgets/BasePropertyWidget.h"
#include "widgets/TwitchLiveCommon.h"

#include "ui_WidgetPropertyTwitchLiveFollower.h"

WidgetPropertyTwitchLiveFollower::WidgetPropertyTwitchLiveFollower(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchLiveFollower", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchLiveFollower>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    // Appended to the current sheet, because setStyleSheet replaces the whole text and would drop
    // the existing rules.
    setStyleSheet(styleSheet() + TwitchLiveStyle::panelStyleSheet());
}

WidgetPropertyTwitchLiveFollower::~WidgetPropertyTwitchLiveFollower() = default;

// As a virtual override, it cannot be reached from the base class constructor.
void WidgetPropertyTwitchLiveFollower::setUpEditor()
{
    base()->setCurrentId(0);
    base()->setIconChangeable(false);
    base()->setTextEditable(false);
    base()->setIconType(BaseIconProperty::Type(1), true);
    base()->setPluginIconList({kDefaultIcon});
}
