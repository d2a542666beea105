/*
 * Decides from the environment and the effective user whether the web engine can start and whether
 * its sandbox stays on. prepare() may set the variable that sandboxSwitchedOff() reads, so as root
 * it has to run before available() or unavailableReason(); asked earlier, with no switch set by
 * hand, these answer that the engine cannot start.
 */
#include "OrvWebEngineStart.h"

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QtGlobal>

#include <optional>

#include <unistd.h>

namespace {

constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kHelperPath[] = "QTWEBENGINEPROCESS_PATH";

bool sandboxSwitchedOff()
{
    const QByteArray value = qgetenv(kDisableSandbox);
    // An empty value and exactly "0" count as not switched off; "1" or any other text counts as
    // off.
    if (!value.isEmpty() && value != "0")
        return true;
    return qgetenv(kChromiumFlags).contains("--no-sandbox");
}

QString helperProgram()
{
    const QString named = qEnvironmentVariable(kHelperPath);
    if (!named.isEmpty())
        return named;
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
}

} // namespace

OrvWebEngineStart::Sandbox OrvWebEngineStart::prepare()
{
    // Kept because a second evaluation as root would find the variable set below and answer
    // DisabledByEnvironment instead of DisabledForRoot.
    static std::optional<Sandbox> decided;
    if (decided)
        return *decided;
    if (sandboxSwitchedOff())
        decided = Sandbox::DisabledByEnvironment;
    else if (::geteuid() == 0 && qputenv(kDisableSandbox, "1"))
        decided = Sandbox::DisabledForRoot;
    else
        decided = Sandbox::Kept;
    return *decided;
}

QString OrvWebEngineStart::sandboxWarning()
{
    return QStringLiteral("The web engine runs without its sandbox: the program runs as root, where the engine's "
                          "sandbox cannot start. Run the program as an ordinary user to keep it.");
}

bool OrvWebEngineStart::available()
{
    return unavailableReason().isEmpty();
}

QString OrvWebEngineStart::unavailableReason()
{
    const QString helper = helperProgram();
    const QFileInfo file(helper);
    if (!file.isFile() || !file.isExecutable())
        return QStringLiteral("its helper program %1 is missing").arg(helper);
    if (::geteuid() == 0 && !sandboxSwitchedOff())
        return QStringLiteral("it cannot start for the root user with its sandbox on");
    return QString();
}
