#include "ui/zd44panel/Zd44PanelPages.h"

#include "ui/MainWindow.h"
#include "ui/zd44panel/WidgetZd44Panel.h"

void Zd44PanelPages::registerPages(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_ZD44_PANEL, [](QWidget* container) { return new WidgetZd44Panel(container); });
}
