// The Exec line of desktop entries, which the open-application action starts
// applications from: any text as an Exec value (and as a raw file value,
// through the unescaping) never crashes, and a line that is accepted always
// names a program. The login item's own Exec line of any program path
// reads back as that program and "--run-from-launchd".

#include "FuzzSupport.h"

#include "OrvDesktopEntry.h"
#include "OrvLoginItem.h"

#include <QtCore/QStringList>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& exec : {text, OrvDesktopEntry::unescapeValue(text)}) {
        QStringList argv;
        if (OrvDesktopEntry::parseExec(exec, &argv))
            FuzzSupport::check(!argv.isEmpty() && !argv.first().isEmpty(), "an accepted line names a program");
    }
    // Any program path (no line breaks or NULs, which no path holds here).
    QString program = text;
    program.remove(QLatin1Char('\0'));
    if (!program.isEmpty()) {
        QStringList argv;
        const bool parsed =
            OrvDesktopEntry::parseExec(OrvDesktopEntry::unescapeValue(OrvLoginItem::execLine(program)), &argv);
        FuzzSupport::check(parsed, "the login item's line reads");
        FuzzSupport::check(argv == QStringList{program, QStringLiteral("--run-from-launchd")},
                           "the login item's line reads back its program");
    }
    return 0;
}
