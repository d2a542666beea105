// CorvalenUninstaller: without an argument removes the system; with any
// argument asks for the analytics consent.
#include "Uninstaller.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(uninstaller);
    return Uninstaller::run(app);
}
