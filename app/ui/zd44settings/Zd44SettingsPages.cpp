#include "ui/zd44settings/Zd44SettingsPages.h"

#include "ui/UiPopupFactory.h"
#include "ui/zd44settings/DialogZd44Tutorial.h"
#include "ui/zd44settings/WidgetZd44SettingHardware.h"

QWidget* Zd44SettingsPages::makeHardwarePage(QWidget* parent, UiPopupFactory&)
{
    return new WidgetZd44SettingHardware(parent);
}

void Zd44SettingsPages::registerDialogs(UiPopupFactory& factory)
{
    factory.setMaker(UiPopupFactory::Zd44Tutorial, [](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogZd44Tutorial(request.parent);
    });
}
