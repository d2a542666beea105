/*
 * Hands the main window a factory that builds the editor inside the container it is given.
 */
#include "ui/multiaction/MultiActionPages.h"

#include "ui/MainWindow.h"
#include "ui/multiaction/MultiActionEditor.h"

void MultiActionPages::registerPages(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_MULTI_ACTION_EDITOR,
                        [](QWidget* container) { return new MultiActionEditor(container); });
}
