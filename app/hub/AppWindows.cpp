#include "hub/AppWindows.h"

#include "ui/MainWindow.h"
#include "ui/UiPopupFactory.h"
#include "ui/shell/ShellPages.h"
#include "ui/zd77panel/Zd77PanelPages.h"

namespace AppWindows {

void registerPages(MainWindow& window)
{
    ShellPages::registerPages(window);
    Zd77PanelPages::registerPages(window);
}

void registerDialogs(UiPopupFactory& factory)
{
    (void)factory;
}

} // namespace AppWindows
