// CorvalenUninstaller: without an argument removes the system; with any
// argument asks for the analytics consent.
#include "ToolsText.h"
#include "Uninstaller.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    // Paths from the environment and the disk go into its log lines.
    ToolsText::installMessageFilter();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(uninstaller);
    return Uninstaller::run(app);
}
