// VantorLoginHelper: the application's login item.
#include "LoginHelper.h"

#include "ToolsText.h"

#include <QtCore/QDebug>

int main(int argc, char** argv)
{
    // Paths from the environment and the disk go into its log lines.
    ToolsText::installMessageFilter();
    // It starts the application beside it: from a folder named by bytes that
    // are not UTF-8 that would be another folder's program.
    if (const QString error = OrvText::programFolderError(); !error.isEmpty()) {
        qCritical().noquote() << "VantorLoginHelper does not start:" << error;
        return 1;
    }
    LoginHelper helper(argc, argv);
    return helper.exec();
}
