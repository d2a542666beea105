#include "ExtensionManager.h"

#include "ToolsText.h"

namespace {
std::unique_ptr<ExtensionManager>& instance()
{
    static std::unique_ptr<ExtensionManager> m;
    return m;
}
} // namespace

ExtensionManager::ExtensionManager(std::unique_ptr<ExtensionRequestService> service, bool replaceSupported,
                                   Hooks hooks)
    : m_service(std::move(service)), m_replaceSupported(replaceSupported), m_hooks(std::move(hooks))
{
}

ExtensionManager* ExtensionManager::shared()
{
    return instance().get();
}

void ExtensionManager::install(std::unique_ptr<ExtensionManager> manager)
{
    instance() = std::move(manager);
}

void ExtensionManager::print(const QString& line)
{
    // Versions and error texts come from files and the environment.
    m_hooks.print(ToolsText::printable(line));
}

void ExtensionManager::dispatch(const QStringList& arguments)
{
    for (const QString& a : arguments) {
        if (a == QLatin1String("activate"))
            return activate(false);
        if (a == QLatin1String("forceActivate"))
            return activate(true);
        if (a == QLatin1String("deactivate"))
            return deactivate();
    }
    print(QStringLiteral("Usage:"));
    print(QStringLiteral("    ZD77Installer activate|forceActivate|deactivate"));
    m_hooks.exit(ExitSuccess);
}

void ExtensionManager::activate(bool forceReplace)
{
    m_mode = Mode::Activation;
    m_forceReplace = forceReplace;
    m_upToDate = false;
    m_service->submitActivation(QString::fromLatin1(kDriverIdentifier), this);
    if (m_hooks.setLoginItem(true))
        print(QStringLiteral("login item of %1 is enabled").arg(QLatin1String(kHelperIdentifier)));
    print(QStringLiteral("activation of %1 is requested").arg(QLatin1String(kDriverIdentifier)));
}

void ExtensionManager::deactivate()
{
    m_mode = Mode::Deactivation;
    m_service->submitDeactivation(QString::fromLatin1(kDriverIdentifier), this);
    if (m_hooks.setLoginItem(false))
        print(QStringLiteral("login item of %1 is disabled").arg(QLatin1String(kHelperIdentifier)));
    print(QStringLiteral("deactivation of %1 is requested").arg(QLatin1String(kDriverIdentifier)));
}

int ExtensionManager::compareVersions(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // By value: leading zeros aside, the longer run is the greater.
            QStringView ra = QStringView(a).mid(i, ei - i);
            QStringView rb = QStringView(b).mid(j, ej - j);
            while (ra.size() > 1 && ra.front() == QLatin1Char('0'))
                ra = ra.mid(1);
            while (rb.size() > 1 && rb.front() == QLatin1Char('0'))
                rb = rb.mid(1);
            if (ra.size() != rb.size())
                return ra.size() < rb.size() ? -1 : 1;
            if (const int c = ra.compare(rb); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

ExtensionRequestDelegate::ReplacementAction ExtensionManager::actionForReplacing(const QString& identifier,
                                                                               const QString& installedVersion,
                                                                               const QString& newVersion)
{
    if (m_forceReplace) {
        print(QStringLiteral("%1 will be force replaced to %2 forcely").arg(identifier, newVersion));
        return ReplacementAction::Replace;
    }
    if (compareVersions(newVersion, installedVersion) > 0) {
        if (m_replaceSupported) {
            print(
                QStringLiteral("%1 will be replaced to %2 from %3").arg(identifier, newVersion, installedVersion));
            return ReplacementAction::Replace;
        }
        print(
            QStringLiteral("request of %1 is canceled because replacing is not support").arg(identifier));
        return ReplacementAction::Cancel;
    }
    print(QStringLiteral("request of %1 is canceled because newer version (%2) is already installed")
                      .arg(identifier, installedVersion));
    m_upToDate = true;
    return ReplacementAction::Cancel;
}

void ExtensionManager::needsUserApproval(const QString& identifier)
{
    print(QStringLiteral("request of %1 requires user approval").arg(identifier));
}

void ExtensionManager::didFinishWithResult(const QString& identifier, int result)
{
    print(QStringLiteral("request of %1 is finished").arg(identifier));
    if (result == WillCompleteAfterReboot)
        print(QStringLiteral("request of %1 requires reboot").arg(identifier));
    else if (result == Completed)
        print(QStringLiteral("request of %1 is completed").arg(identifier));
    m_hooks.exit(ExitSuccess);
}

void ExtensionManager::didFailWithError(const QString& identifier, int code, const QString& description)
{
    print(QStringLiteral("request of %1 is failed with error: %2").arg(identifier, description));
    if (m_mode == Mode::Deactivation && code == kErrorExtensionNotFound)
        return m_hooks.exit(ExitSuccess);
    if (m_mode == Mode::Activation && m_upToDate && code == kErrorRequestCanceled)
        return m_hooks.exit(ExitAlreadyUpToDate);
    m_hooks.exit(ExitFailure);
}
