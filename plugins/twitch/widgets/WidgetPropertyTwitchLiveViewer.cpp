#include "widgets/WidgetPropertyTwitchLiveViewer.h"

#include "widgets/BasePropertyWidget.h"
#include "widgets/TwitchLiveCommon.h"

#include "ui_WidgetPropertyTwitchLiveViewer.h"

WidgetPropertyTwitchLiveViewer::WidgetPropertyTwitchLiveViewer(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchLiveViewer", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchLiveViewer>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    setStyleSheet(styleSheet() + TwitchLiveStyle::panelStyleSheet());
}

WidgetPropertyTwitchLiveViewer::~WidgetPropertyTwitchLiveViewer() = default;

void WidgetPropertyTwitchLiveViewer::setUpEditor()
{
    base()->setCurrentId(0);
    base()->setIconChangeable(false);
    base()->setTextEditable(false);
    base()->setIconType(BaseIconProperty::Type(1), true);
    base()->setPluginIconList({kDefaultIcon});
}
