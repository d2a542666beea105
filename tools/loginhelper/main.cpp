// VantorLoginHelper: the application's login item.
#include "LoginHelper.h"

#include "ToolsText.h"

int main(int argc, char** argv)
{
    // Paths from the environment and the disk go into its log lines.
    ToolsText::installMessageFilter();
    LoginHelper helper(argc, argv);
    return helper.exec();
}
