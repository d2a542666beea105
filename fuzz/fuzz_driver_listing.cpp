// The reading of the system tool's listing of driver extensions: the number
// of "*" marks on the complete lines that name the audio driver. The answer
// never exceeds the marks of the input, is 0 without the driver's name or
// without a complete line, and reading the lines one by one gives the same
// largest count as reading them together.

#include "FuzzSupport.h"

#include "base/DeviceInfoStatic.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray listing(reinterpret_cast<const char*>(data), qsizetype(size));
    const int marks = DeviceInfoStatic::driverMarks(listing);
    FuzzSupport::check(marks >= 0, "the count is never negative");
    FuzzSupport::check(marks <= listing.count('*'), "no more marks than the listing holds");
    if (!listing.contains("com.orvane.ZD77Driver") || !listing.contains('\n'))
        FuzzSupport::check(marks == 0, "no complete driver line reads 0");

    int best = 0;
    qsizetype from = 0;
    for (qsizetype end = listing.indexOf('\n'); end != -1; end = listing.indexOf('\n', from)) {
        best = qMax(best, DeviceInfoStatic::driverMarks(listing.mid(from, end + 1 - from)));
        from = end + 1;
    }
    FuzzSupport::check(best == marks, "line by line gives the same count");
    FuzzSupport::check(DeviceInfoStatic::driverMarks(listing.mid(from)) == 0, "a cut-short last line reads 0");
    return 0;
}
