// The system description's reading of a hardware and displays report: any
// text gives only the description's keys, and no value holds a line break.

#include "FuzzSupport.h"

#include "cloud/diagnostics/CollectSystemInfo.h"

#include <QtCore/QSet>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for later ones. A key newly added to the description must
    // be listed here too, or the loop below fails on it.
    static const QSet<QString> keys{
        QStringLiteral("Motherboard"),   QStringLiteral("CPU"),           QStringLiteral("RAM"),
        QStringLiteral("GPU"),           QStringLiteral("Resolution"),    QStringLiteral("PixelDepth"),
        QStringLiteral("SystemVersion"), QStringLiteral("KernelVersion"), QStringLiteral("Country"),
        QStringLiteral("SystemLanguage"), QStringLiteral("Platform")};
    // Malformed UTF-8 becomes replacement characters, so arbitrary bytes still give a string to
    // parse.
    const QString report = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QMap<QString, QString> info = CollectSystemInfo::parseReport(report);
    // An empty map would pass the loop below unchecked; this also holds for an empty input.
    FuzzSupport::check(info.contains(QStringLiteral("Motherboard")), "the model is always there");
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        FuzzSupport::check(keys.contains(it.key()), "only the description's keys");
        // Both characters count: a CRLF report split only at the line feed would leave a carriage
        // return at the value's end.
        FuzzSupport::check(!it.value().contains(QLatin1Char('\n')) && !it.value().contains(QLatin1Char('\r')),
                           "no value holds a line break");
    }
    return 0;
}
