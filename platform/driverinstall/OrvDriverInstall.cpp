#include "OrvDriverInstall.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>

#ifdef Q_OS_MACOS
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#endif

namespace {

QMutex g_lock;
bool g_halPlugin = false;
bool g_installerApp = false;
bool g_installCreatesHal = false;
bool g_installCreatesApp = false;
QStringList g_requests;
int g_installDurationMs = 0;

void record(const QString& request)
{
    QMutexLocker locker(&g_lock);
    g_requests << request;
}

#ifdef Q_OS_MACOS
QString installerExecutable()
{
    return QLatin1String(OrvDriverInstall::kInstallerAppPath) + QStringLiteral("/Contents/MacOS/ZD77Installer");
}
#endif

} // namespace

bool OrvDriverInstall::halPluginPresent()
{
#ifdef Q_OS_MACOS
    return QFileInfo::exists(QLatin1String(kHalPluginPath));
#else
    QMutexLocker locker(&g_lock);
    return g_halPlugin;
#endif
}

bool OrvDriverInstall::installerAppPresent()
{
#ifdef Q_OS_MACOS
    return QFileInfo::exists(QLatin1String(kInstallerAppPath));
#else
    QMutexLocker locker(&g_lock);
    return g_installerApp;
#endif
}

bool OrvDriverInstall::installPackage(const QString& resourcesDir, const QString& packageName, int timeoutMs)
{
    record(QStringLiteral("installPackage %1 %2").arg(resourcesDir, packageName));
#ifdef Q_OS_MACOS
    // The package name is one of the application's own fixed names; it is
    // still quoted for the shell inside the script.
    QString quoted = packageName;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    const QString script =
        QStringLiteral("do shell script \"installer -pkg '%1' -target /\" with prompt "
                       "\"Installer is trying to install Corvalen driver.\" with administrator privileges")
            .arg(quoted);
    QProcess process;
    process.setWorkingDirectory(resourcesDir);
    process.start(QStringLiteral("/usr/bin/osascript"), {QStringLiteral("-e"), script});
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
#else
    int duration = 0;
    {
        QMutexLocker locker(&g_lock);
        duration = g_installDurationMs;
    }
    QThread::msleep(ulong(qBound(0, duration, timeoutMs)));
    QMutexLocker locker(&g_lock);
    g_halPlugin = g_halPlugin || g_installCreatesHal;
    g_installerApp = g_installerApp || g_installCreatesApp;
    return false;
#endif
}

bool OrvDriverInstall::runInstaller(const QStringList& arguments, int timeoutMs)
{
    record(QStringLiteral("runInstaller %1 %2").arg(arguments.join(QLatin1Char(' '))).arg(timeoutMs));
#ifdef Q_OS_MACOS
    QProcess process;
    process.start(installerExecutable(), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit;
#else
    return false;
#endif
}

bool OrvDriverInstall::startInstallerDetached(const QStringList& arguments)
{
    record(QStringLiteral("startInstallerDetached %1").arg(arguments.join(QLatin1Char(' '))));
#ifdef Q_OS_MACOS
    return QProcess::startDetached(installerExecutable(), arguments);
#else
    return false;
#endif
}

bool OrvDriverInstall::startHelperDetached()
{
    record(QStringLiteral("startHelperDetached"));
#ifdef Q_OS_MACOS
    return QProcess::startDetached(
        QLatin1String(kInstallerAppPath)
            + QStringLiteral("/Contents/Library/LoginItems/ZD77Helper.app/Contents/MacOS/ZD77Helper"),
        {});
#else
    return false;
#endif
}

void OrvDriverInstall::setHalPluginPresentForTest(bool present)
{
    QMutexLocker locker(&g_lock);
    g_halPlugin = present;
}

void OrvDriverInstall::setInstallerAppPresentForTest(bool present)
{
    QMutexLocker locker(&g_lock);
    g_installerApp = present;
}

void OrvDriverInstall::setInstallCreatesForTest(bool halPlugin, bool installerApp)
{
    QMutexLocker locker(&g_lock);
    g_installCreatesHal = halPlugin;
    g_installCreatesApp = installerApp;
}

void OrvDriverInstall::setInstallDurationForTest(int ms)
{
    QMutexLocker locker(&g_lock);
    g_installDurationMs = ms;
}

QStringList OrvDriverInstall::requests()
{
    QMutexLocker locker(&g_lock);
    return g_requests;
}

void OrvDriverInstall::clearRequests()
{
    QMutexLocker locker(&g_lock);
    g_requests.clear();
}
