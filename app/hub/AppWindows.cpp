#include "hub/AppWindows.h"

#include "ui/MainWindow.h"
#include "ui/UiPopupFactory.h"
#include "ui/shell/ShellPages.h"

namespace AppWindows {

void registerPages(MainWindow& window)
{
    ShellPages::registerPages(window);
}

void registerDialogs(UiPopupFactory& factory)
{
    (void)factory;
}

} // namespace AppWindows
