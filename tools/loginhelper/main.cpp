// VantorLoginHelper: the application's login item.
#include "LoginHelper.h"

#include "ToolsText.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Paths from the environment and the disk go into its log lines.
    ToolsText::installMessageFilter();
    // It starts the application beside it: from a folder named by bytes that
    // are not UTF-8 that would be another folder's program. (The line is not
    // written through QDebug: the helper's QDebug code is built without the
    // sanitizer's vptr check, which a full descriptor table defeats, and a
    // copy built here could take its place; see CMakeLists.txt.)
    if (const QString error = OrvText::programFolderError(); !error.isEmpty()) {
        const QString line = QStringLiteral("VantorLoginHelper does not start: ") + error;
        std::fputs((ToolsText::printable(line) + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 1;
    }
    LoginHelper helper(argc, argv);
    return helper.exec();
}
