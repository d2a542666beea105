// Our decoding of the property bytes other X clients set on their windows
// (titles in UTF-8 and Latin-1, WM_CLASS pairs, pids) and the bridge's
// trimming of what it lists: any bytes decode without a crash, a pid is -1
// or positive, and trimming a trimmed text changes nothing.

#include "FuzzSupport.h"

#include "WindowPropertyText.h"
#include "windowcontrol/MacOS2WindowControl.h"

#include <QtCore/QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool utf8 : {true, false}) {
        const QString title = WindowPropertyText::decodeText(bytes, utf8);
        const QString once = OrvWindowControl::trimmed(title);
        FuzzSupport::check(OrvWindowControl::trimmed(once) == once, "trimming twice gives the same text");
        FuzzSupport::check(!title.contains(QChar(0)), "a text ends at its first NUL");
    }
    const QString cls = WindowPropertyText::decodeClass(bytes);
    FuzzSupport::check(OrvWindowControl::trimmed(OrvWindowControl::trimmed(cls)) == OrvWindowControl::trimmed(cls),
                       "trimming twice gives the same class");
    const std::int32_t pid = WindowPropertyText::decodePid(bytes);
    FuzzSupport::check(pid == -1 || pid > 0, "a pid is -1 or positive");
    return 0;
}
