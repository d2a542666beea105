// CorvalenUninstaller: without an argument removes the system; with any
// argument asks for the analytics consent.
#include "ToolsText.h"
#include "Uninstaller.h"

#include "OrvPaths.h"

#include <QtCore/QDebug>
#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    // Paths from the environment and the disk go into its log lines.
    ToolsText::installMessageFilter();
    // Both modes find their files through the folders the environment names
    // (the consent's ga.ini, the folders the removal takes away, the
    // translations beside the program); one named by bytes that are not
    // UTF-8 would be another folder's. Nothing is read, asked or written then, and the Qt
    // application (which makes a runtime folder) is not made either.
    if (const QString error = OrvPaths::environmentError(); !error.isEmpty()) {
        qCritical().noquote() << "CorvalenUninstaller does not start:" << error;
        return 1;
    }
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(uninstaller);
    return Uninstaller::run(app);
}
