// The device controller's audio-driver status and installation. The
// installation runs on its own thread with bounded waits, so the GUI thread
// goes on while the administrator prompt is open.

#include "device/DeviceController.h"

#include "base/DeviceInfoStatic.h"
#include "device/DeviceLog.h"

#include "OrvClock.h"
#include "OrvDriverInstall.h"
#include "OrvSystemTools.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QVersionNumber>

namespace {

// How long the administrator prompt and the package installer may take, and
// the installer application's activation.
constexpr qint64 kPackageInstallMs = 10 * 60 * 1000;
constexpr qint64 kForceActivateMs = 30000;

// The log line in installPackage carries this member function's name, although it is written from
// a free function on the worker thread.
const char* const kInstallContext = "void DeviceController::installDriver(const QString&)";

enum class DriverBranch { NotMacOS, Catalina, Later };

// The null test has to come first: a null version compares as lower than 10.15.7 and would
// otherwise count as Catalina. 10.14 and 10.15.7 give Catalina, 11.0 gives Later.
DriverBranch driverBranch()
{
    const QVersionNumber version = OrvSystemTools::macOSVersion();
    if (version.isNull())
        return DriverBranch::NotMacOS;
    return version <= QVersionNumber(10, 15, 7) ? DriverBranch::Catalina : DriverBranch::Later;
}

int scaledMs(qint64 ms)
{
    // The scaled time is 64-bit while the waits take an int, so a value above the int range is
    // capped instead of wrapping to a negative one.
    return int(qMin<qint64>(OrvClock::scaled(ms), std::numeric_limits<int>::max()));
}

void installPackage(const QString& resources, const QString& name, const char* pathLabel)
{
    const QString package = resources + QLatin1Char('/') + name;
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1]").arg(QLatin1String(kInstallContext))
                                   << QLatin1String(pathLabel) + package;
    if (!QFileInfo::exists(package))
        qCCritical(lcOrvDevice).noquote() << QStringLiteral("Miss the driver: ") + package;
    OrvDriverInstall::installPackage(resources, name, scaledMs(kPackageInstallMs));
}

// Runs on the installation thread and works only on its arguments, not on the controller's
// members, which no lock guards.
void runInstallation(const QString& resources, DriverBranch branch)
{
    if (branch == DriverBranch::Catalina) {
        installPackage(resources, QStringLiteral("OrvAudioMixerPlugIn.pkg"), "OrvAudioMixerPlugIn.pkg path: ");
        // Success is judged by whether the plug-in is present afterwards, since installPackage
        // hands nothing back here.
        if (!OrvDriverInstall::halPluginPresent())
            qCCritical(lcOrvDevice) << "Failed to install Corvalen driver(OrvAudioMixerPlugin.driver)";
        return;
    }
    // Read before the package runs, so that the choice below rests on the state the installation
    // started from.
    const int status = DeviceInfoStatic::zd77DriverStatus();
    installPackage(resources, QStringLiteral("ZD77Driver.pkg"), "ZD77Driver.pkg\tpath: ");
    if (!OrvDriverInstall::installerAppPresent()) {
        qCCritical(lcOrvDevice) << "Failed to install driver";
        return;
    }
    // A driver the system already knew (status not 0) is activated anew within a time limit, and
    // the helper starts after that. From status 0 the installer is started detached, and this
    // thread ends without waiting for it.
    if (status != 0) {
        OrvDriverInstall::runInstaller({QStringLiteral("forceActivate")}, scaledMs(kForceActivateMs));
        OrvDriverInstall::startHelperDetached();
    } else {
        OrvDriverInstall::startInstallerDetached({QStringLiteral("activate")});
    }
}

} // namespace

int DeviceController::getDriverInstallStatus() const
{
    switch (driverBranch()) {
    case DriverBranch::NotMacOS:
        return 2;
    case DriverBranch::Catalina:
        // This branch has no state between, so 1 is not answered here.
        return OrvDriverInstall::halPluginPresent() ? 2 : 0;
    case DriverBranch::Later:
        break;
    }
    if (!OrvDriverInstall::installerAppPresent())
        return 0;
    return DeviceInfoStatic::zd77DriverStatus();
}

void DeviceController::installDriver(const QString& applicationDir)
{
    const DriverBranch branch = driverBranch();
    if (branch == DriverBranch::NotMacOS) {
        qCInfo(lcOrvDevice) << "DeviceController::installDriver: the system's own audio driver serves the controller";
        return;
    }
    // This test must stay ahead of the delete below, because destroying a QThread that still runs
    // aborts the program.
    if (m_driverInstall && m_driverInstall->isRunning()) {
        qCWarning(lcOrvDevice) << "DeviceController::installDriver: an installation is still running";
        return;
    }
    delete m_driverInstall;
    // For example, "/X.app/Contents/MacOS" becomes "/X.app/Contents/Resources".
    const QString resources = QDir::cleanPath(applicationDir + QStringLiteral("/../Resources"));
    // The lambda holds its own copies, so the caller's string may go away while the thread runs.
    m_driverInstall = QThread::create([resources, branch] { runInstallation(resources, branch); });
    m_driverInstall->start();
}

bool DeviceController::waitForDriverInstall(int timeoutMs)
{
    // A timeout leaves the thread running and owned, so the wait can be repeated. A timeout of -1
    // waits without limit.
    return !m_driverInstall || m_driverInstall->wait(QDeadlineTimer(timeoutMs));
}
