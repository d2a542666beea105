// ZD77Helper: at login, re-enumerates the controller's USB audio function
// once, so that the driver matches it, and ends.

#include "UsbReEnumerator.h"

#include <cstdio>

int main()
{
    UsbReEnumerator::run(quint16(ZD77_VENDOR_ID), UsbReEnumerator::kAudioFunctionProduct, [](const QString& line) {
        std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    });
    return 0;
}
