// The entry of the application "Orvane Corvalen".

#include "hub/AppEntry.h"

int main(int argc, char** argv)
{
    return AppEntry::run(argc, argv);
}
