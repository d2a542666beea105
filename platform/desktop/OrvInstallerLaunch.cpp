#include "OrvInstallerLaunch.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>

#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcInstaller, "orv.platform.installer")

std::mutex g_requestsMutex;                 // guards g_requests
QList<OrvInstallerLaunch::Request> g_requests;

} // namespace

QString OrvInstallerLaunch::powerShellLiteral(const QString& text)
{
    QString quoted = text;
    // PowerShell also treats the typographic single quotes as quote marks.
    for (const QChar q : {QChar(u'\''), QChar(0x2018), QChar(0x2019), QChar(0x201A), QChar(0x201B)})
        quoted.replace(q, QString(q) + q);
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

OrvInstallerLaunch::Request OrvInstallerLaunch::describe(const QString& installerPath, const QString& expectedPublisher)
{
    Request r;
    r.installerPath = installerPath;
    r.expectedPublisher = expectedPublisher;
    r.program = QStringLiteral("powershell");
    r.workingDirectory = QFileInfo(installerPath).absolutePath();
    r.arguments = {QStringLiteral("-Command"),
                   QStringLiteral("Start-Process -FilePath %1 -Verb runAs").arg(powerShellLiteral(installerPath))};
    return r;
}

bool OrvInstallerLaunch::launchElevated(const QString& installerPath, const QString& expectedPublisher)
{
    {
        std::lock_guard<std::mutex> lock(g_requestsMutex);
        g_requests.append(describe(installerPath, expectedPublisher));
    }
    qCInfo(lcInstaller).noquote() << "[OrvInstallerLaunch][launchElevated][no elevated installer on this desktop]"
                                  << installerPath;
    return false;
}

QList<OrvInstallerLaunch::Request> OrvInstallerLaunch::requests()
{
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    return g_requests;
}

void OrvInstallerLaunch::clearRequests()
{
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    g_requests.clear();
}
