/*
 * Gathers reports, logs and settings files into one flat folder. collectAll() first has
 * cleanDestFolder() prepare and empty the folder, then starts two background reports and copies
 * the newest logs at once; the profiles and common settings are separate calls, to be made after
 * it because the cleaning would remove their copies. Writers check the folder's ownership again
 * just before they write, since it may have changed after the cleaning.
 */
#include "cloud/diagnostics/SystemInfoAndLogCollecter.h"

#include "cloud/diagnostics/DiagnosticsLog.h"

#include "constants/KxConstants.h"
#include "OrvClock.h"
#include "OrvSystemProfiler.h"

#include "OrvPaths.h"
#include "OrvRegularFile.h"
#include "settings/OrvPlistFormat.h"
#include "settings/OrvStoreFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <memory>

#include <unistd.h>

namespace {

// Both "/a" and "/a/" with "usb.txt" give "/a/usb.txt". An empty folder would give a path in the
// root, so callers rule out an empty destination first.
QString joined(const QString& folder, const QString& fileName)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

} // namespace

SystemInfoAndLogCollecter::SystemInfoAndLogCollecter(QObject* parent) : QObject(parent) {}

void SystemInfoAndLogCollecter::setDestinationFolder(const QString& folder)
{
    m_destinationFolder = folder;
}

QString SystemInfoAndLogCollecter::getDestinationFolder() const
{
    return m_destinationFolder;
}

bool SystemInfoAndLogCollecter::folderIsOurs() const
{
    return isOwnFolder(m_destinationFolder);
}

bool SystemInfoAndLogCollecter::isOwnFolder(const QString& folder)
{
    // cleanPath() drops a trailing slash, with which the path would name a link's target instead
    // of the link and isSymLink() would miss it. A folder that does not exist fails at isDir().
    const QFileInfo info(QDir::cleanPath(folder));
    return info.isDir() && !info.isSymLink() && info.ownerId() == uint(::geteuid());
}

void SystemInfoAndLogCollecter::collectAll()
{
    // This exit emits no finished(), unlike the refusal below, which still emits it after the
    // usual delay.
    if (m_destinationFolder.isEmpty()) {
        qCWarning(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][collectAll][No destination folder]";
        return;
    }
    // Nothing is collected into a folder that is not this user's own: the
    // collection ends with nothing collected.
    if (!cleanDestFolder()) {
        OrvClock::singleShot(kFinishedDelayMs, this, [this] { emit finished(); });
        return;
    }
    collectBluetoothData();
    collectUsbData();
    collectLatestAppLog(5);
    collectLatestCrashLog(5);
    // The delay alone decides when finished() comes; it does not wait for the two reports, and one
    // that takes longer goes on writing afterwards.
    OrvClock::singleShot(kFinishedDelayMs, this, [this] { emit finished(); });
}

bool SystemInfoAndLogCollecter::cleanDestFolder()
{
    if (m_destinationFolder.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(m_destinationFolder));
    // Used for the log line only. exists() follows links and is false for a dangling one, so the
    // link test keeps such a name from counting as missing.
    const bool needToBuildDir = !info.exists() && !info.isSymLink();
    qCDebug(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][cleanDestFolder][needToBuildDir]"
                                     << (needToBuildDir ? "true" : "false");
    // Made 0700 when missing; used only as a folder of this user's, in one
    // of this user's (a folder another account made first under the name is
    // never written into or emptied).
    QString error;
    // Must come before the listing and removal below, which would otherwise empty a folder that
    // belongs to someone else.
    if (!OrvPaths::preparePrivateFolder(m_destinationFolder, &error)) {
        qCWarning(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][cleanDestFolder][not our folder]"
                                           << m_destinationFolder << error;
        return false;
    }
    QDir dir(m_destinationFolder);
    // QDir::System brings in dangling links and special files, which the listing would otherwise
    // leave out and the cleaning would miss.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is removed as a file, so the link goes and the folder it points to
        // stays. Failed removals are not reported, and the result is true even when entries
        // remain.
        if (entry.isDir() && !entry.isSymLink())
            dir.rmdir(entry.fileName());  // only an empty one goes
        else
            QFile::remove(entry.absoluteFilePath());
    }
    return true;
}

void SystemInfoAndLogCollecter::collectBluetoothData()
{
    startReport({QStringLiteral("SPBluetoothDataType"), QStringLiteral("-detailLevel"), QStringLiteral("mini")},
                QStringLiteral("bluetooth.txt"));
}

void SystemInfoAndLogCollecter::collectUsbData()
{
    startReport({QStringLiteral("SPUSBDataType")}, QStringLiteral("usb.txt"));
}

// Runs one profiler report in the background and writes its output to a file piece by piece. Each
// call makes its own process object, so several reports can run side by side.
void SystemInfoAndLogCollecter::startReport(const QStringList& arguments, const QString& fileName)
{
    if (m_destinationFolder.isEmpty())
        return;
    auto* process = new OrvSystemProfiler(nullptr);
    // Fixed as an absolute path at the start, so a later setDestinationFolder() or change of
    // working directory does not split a report over two places.
    const QString folder = QFileInfo(m_destinationFolder).absoluteFilePath();
    const QString path = joined(folder, fileName);
    // Shared, so that the value set by one call of the handler is seen by the next.
    auto first = std::make_shared<bool>(true);
    connect(process, &OrvSystemProfiler::readyReadStandardOutput, process, [process, folder, path, first] {
        // Read before the checks, so output that cannot be written is still taken out of the
        // process's buffer.
        const QByteArray output = process->readAllStandardOutput();
        if (!isOwnFolder(folder))
            return;
        QFile file(path);
        // The first piece replaces an old file and later ones are added: pieces of 100 and 50
        // bytes leave a file of 150. The flag changes only after a successful open, so if that
        // fails the next piece starts the file.
        const QIODevice::OpenMode mode = *first ? QIODevice::WriteOnly | QIODevice::Truncate
                                                : QIODevice::WriteOnly | QIODevice::Append;
        if (!file.open(mode))
            return;  // dropped without a message
        *first = false;
        file.write(output);
    });
    connect(process, &OrvSystemProfiler::finished, process, &QObject::deleteLater);
    // A report that never starts is released the same way.
    connect(process, &OrvSystemProfiler::startFailed, process, &QObject::deleteLater);
    // The process has no parent, so this connection is what releases it when the collector goes
    // before the report ends.
    connect(this, &QObject::destroyed, process, &QObject::deleteLater);
    process->start(arguments);
}

void SystemInfoAndLogCollecter::collectLatestAppLog(int numOfFiles)
{
    collectNewest(KxConstants::getAppLogDir(), QStringLiteral("Orvane_VANTOR*.log"), numOfFiles,
                  "[SystemInfoAndLogCollecter][collectLatestApLog][No App logs]");
}

void SystemInfoAndLogCollecter::collectLatestCrashLog(int numOfFiles)
{
    collectNewest(KxConstants::getCrashLogDir(), KxConstants::getCrashLogFilter(), numOfFiles,
                  "[SystemInfoAndLogCollecter][collectLatestCrashLog][No crash logs]");
}

// QDir::Time puts the most recently changed file first, so the first names are the newest. With a
// limit of 5 and 3 matches, 3 files are copied; a limit of 0 or less copies none.
void SystemInfoAndLogCollecter::collectNewest(const QString& folder, const QString& filter, int numOfFiles,
                                              const char* emptyWarning)
{
    QDir dir(folder);
    // Without QDir::CaseSensitive the filter ignores letter case.
    const QStringList names = dir.entryList({filter}, QDir::Files, QDir::Time);
    if (names.isEmpty()) {
        qCWarning(lcDiagnostics).noquote() << emptyWarning;
        return;
    }
    const QString source = dir.absolutePath();
    for (int i = 0; i < numOfFiles && i < names.size(); ++i)
        copyFileToDestFolder(source, names.at(i));
}

void SystemInfoAndLogCollecter::collectProfiles()
{
    const QString folder = QDir(KxConstants::getConfigDir()).absolutePath();
    for (const char* name : {"KxHotkeyProfiles.plist", "KxMixerProfiles.plist", "KxDspProfiles.plist"})
        copyStoreToDestFolder(folder, QLatin1String(name));
}

void SystemInfoAndLogCollecter::collectCommonSetting()
{
    copyStoreToDestFolder(QDir(KxConstants::getConfigDir()).absolutePath(), QStringLiteral("CommonSetting.plist"));
}

void SystemInfoAndLogCollecter::copyStoreToDestFolder(const QString& folder, const QString& fileName)
{
    // The file as it stands (an unreadable one too: it is what support needs
    // to see), unless the store holds changes not written to it yet. Reading
    // the store itself would move an unreadable file aside.
    QSettings::SettingsMap newest;
    // The empty destination is tested first, so the store is not asked for its content when there
    // is nowhere to put it.
    if (m_destinationFolder.isEmpty() || !OrvStoreFiles::unwritten(joined(folder, fileName), &newest)) {
        copyFileToDestFolder(folder, fileName); // says why nothing is copied
        return;
    }
    const QString destination = joined(QFileInfo(m_destinationFolder).absoluteFilePath(), fileName);
    bool result = false;
    if (folderIsOurs()) {
        // NewOnly refuses a name that exists, so the old copy has to go first. If something takes
        // the name in between, even a link, the open fails instead of writing through it.
        QFile::remove(destination);
        QFile out(destination);
        const QByteArray bytes = OrvPlistFormat::serialize(newest);
        // QFile buffers its writes, so a full byte count from write() is not enough; flush() shows
        // whether the bytes could be passed on to the system.
        result = out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && out.write(bytes) == bytes.size() && out.flush();
    }
    qCInfo(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][copyFileToDestFolder][destinationName]"
                                    << destination;
    qCInfo(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][copyFileToDestFolder][result]"
                                    << (result ? "true" : "false");
}

void SystemInfoAndLogCollecter::copyFileToDestFolder(const QString& folder, const QString& fileName)
{
    if (m_destinationFolder.isEmpty()) {
        qCWarning(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][copyFileToDestFolder][No destination folder]";
        return;
    }
    const QString source = joined(folder, fileName);
    if (!QFileInfo::exists(source)) {
        qCCritical(lcDiagnostics).noquote()
            << "[SystemInfoAndLogCollecter][copyFileToDestFolder][targetFileName not exist]" << source;
        return;
    }
    const QString destination = joined(QFileInfo(m_destinationFolder).absoluteFilePath(), fileName);
    qCInfo(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][copyFileToDestFolder][destinationName]"
                                    << destination;
    // Decides both the removal and the copy: in a folder that is not the user's own, an existing
    // file is left alone and the result is logged as false.
    const bool ours = folderIsOurs();
    if (ours && QFileInfo::exists(destination)) {
        qCInfo(lcDiagnostics).noquote()
            << "[SystemInfoAndLogCollecter][copyFileToDestFolder][destinationName file exists]";
        QFile::remove(destination);
    }
    const bool result = ours && OrvRegularFile::copy(source, destination);
    qCInfo(lcDiagnostics).noquote() << "[SystemInfoAndLogCollecter][copyFileToDestFolder][result]"
                                    << (result ? "true" : "false");
}

void SystemInfoAndLogCollecter::copyUsbFileToDestFolder() {}
