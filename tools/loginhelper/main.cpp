// VantorLoginHelper: the application's login item.
#include "LoginHelper.h"

int main(int argc, char** argv)
{
    LoginHelper helper(argc, argv);
    return helper.exec();
}
