/*
 * Gives the main window two factories by page id, each building a new page widget inside the
 * container passed to it.
 */
#include "ui/shell/ShellPages.h"

#include "ui/MainWindow.h"
#include "ui/shell/WidgetDrawer.h"
#include "ui/shell/WidgetLoading.h"

void ShellPages::registerPages(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_DRAWER, [](QWidget* container) { return new WidgetDrawer(container); });
    window.registerPage(MainWindow::PAGE_LOADING_DEVICE,
                        [](QWidget* container) { return new WidgetLoading(container); });
}
