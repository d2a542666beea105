/*
 * Gives the main window a factory that builds the panel editor inside the container it receives.
 */
#include "ui/zd77panel/Zd77PanelPages.h"

#include "ui/MainWindow.h"
#include "ui/zd77panel/WidgetMixer.h"

void Zd77PanelPages::registerPages(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_ZD77_PANEL, [](QWidget* container) { return new WidgetMixer(container); });
}
