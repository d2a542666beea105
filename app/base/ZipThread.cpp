#include "base/ZipThread.h"
#include "base/BaseLog.h"

#include "base/OrvArchive.h"
#include "OrvClock.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

const QString kZip = QStringLiteral("/usr/bin/zip");
const QString kUnzip = QStringLiteral("/usr/bin/unzip");

// Every tenth wait the unpacked size is measured against the limit.
constexpr int kMeasureEveryWaits = 10;

void stopTool(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(1000)) {
        process.kill();
        process.waitForFinished(100);
    }
}

// Waits for the tool in 100 ms steps: true when it ends (or never started);
// false when it was stopped because the deadline passed or `stop` asked for
// it. `tick` is called on the first wait and then on every tenth.
template<typename Tick, typename Stop>
bool waitForTool(QProcess& process, const QDeadlineTimer& deadline, Tick tick, Stop stop)
{
    for (int waits = 0;; ++waits) {
        if (process.waitForFinished(100) || process.state() == QProcess::NotRunning)
            return true;
        if (deadline.hasExpired()) {
            qCWarning(lcBase) << "[ZipTool] stopped" << process.program() << "after its time bound";
            stopTool(process);
            return false;
        }
        if (stop(waits)) {
            stopTool(process);
            return false;
        }
        if (waits % 10 == 0)
            tick();
    }
}

bool endedWell(const QProcess& process)
{
    return process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart
           && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void startUnzip(QProcess& process, const QString& archive, const QString& folder)
{
    // Both paths are absolute, so neither can be taken for an option. No file
    // the tool writes may grow past the limit of the whole archive.
    process.setProgram(kUnzip);
    process.setArguments({QFileInfo(archive).absoluteFilePath(), QStringLiteral("-d"),
                          QFileInfo(folder).absoluteFilePath()});
    process.setChildProcessModifier([] {
        const rlimit limit{rlim_t(OrvArchive::kMaxUnpackedBytes), rlim_t(OrvArchive::kMaxUnpackedBytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QIODevice::ReadWrite);
    process.closeWriteChannel();
}

// Stops the unzip tool when what it wrote so far is larger than the limit
// (entries may announce smaller sizes than they unpack to).
bool unpackedTooMuch(int waits, const QString& out)
{
    if (waits % kMeasureEveryWaits != kMeasureEveryWaits - 1)
        return false;
    if (OrvArchive::folderBytes(out) <= OrvArchive::kMaxUnpackedBytes)
        return false;
    qCWarning(lcBase) << "[UnzipThread] stopped: the archive unpacks to more than" << OrvArchive::kMaxUnpackedBytes
               << "bytes";
    return true;
}

// One extraction: the archive is copied into a work folder of its own,
// checked there and unpacked there (into `out`). The work folder goes with
// this object.
struct Extraction
{
    QString work;
    QString out;

    ~Extraction()
    {
        if (!work.isEmpty())
            QDir(work).removeRecursively();
    }

    // runTool(stagedArchive, out) runs the unzip tool; true when it ended well.
    template<typename Run>
    bool run(const QString& archive, Run runTool)
    {
        work = OrvArchive::makeWorkFolder(QStringLiteral("unzip"));
        if (work.isEmpty())
            return false;
        const QString staged = OrvArchive::stageArchive(archive, work);
        if (staged.isEmpty()) {
            qCWarning(lcBase) << "[UnzipThread] cannot read the archive" << archive;
            return false;
        }
        QString reason;
        if (!OrvArchive::inspect(staged, nullptr, &reason)) {
            qCWarning(lcBase) << "[UnzipThread] refused archive" << archive << ":" << reason;
            return false;
        }
        out = work + QStringLiteral("/out");
        if (!QDir().mkpath(out) || !runTool(staged, out))
            return false;
        if (!OrvArchive::holdsNoLinks(out)) {
            qCWarning(lcBase) << "[UnzipThread] refused archive with links:" << archive;
            return false;
        }
        if (OrvArchive::folderBytes(out) > OrvArchive::kMaxUnpackedBytes) {
            qCWarning(lcBase) << "[UnzipThread] refused archive: unpacks to more than" << OrvArchive::kMaxUnpackedBytes
                       << "bytes";
            return false;
        }
        return true;
    }
};

bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Puts `content` in the place of `target` (a folder, a file, a link or
// nothing). The content is first gathered beside the target, so that the
// swap itself is a rename; when it fails, the target stays as it was.
bool replaceWith(const QString& content, const QString& target)
{
    const QFileInfo info(target);
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    QTemporaryDir stage(parent + QStringLiteral("/.") + info.fileName() + QStringLiteral("-new-XXXXXX"));
    if (!stage.isValid())
        return false;
    if (!OrvArchive::moveContent(content, stage.path()))
        return false;
    const bool hadTarget = info.exists() || info.isSymLink();
    const QString old = stage.path() + QStringLiteral("-old");
    if (hadTarget) {
        if (QFileInfo::exists(old) || !QFile::rename(target, old)) {
            qCWarning(lcBase) << "[UnzipThread] could not move the previous content aside:" << target;
            return false;
        }
        qCDebug(lcBase) << "[UnzipThread][Remove folder before unzip]" << target;
    }
    if (!QFile::rename(stage.path(), target)) {
        qCWarning(lcBase) << "[UnzipThread] could not put the unpacked content in place:" << target;
        if (hadTarget)
            QFile::rename(old, target);
        return false;
    }
    stage.setAutoRemove(false);
    if (hadTarget && !removeEntry(old))
        qCWarning(lcBase) << "[UnzipThread] could not remove the previous content:" << old;
    return true;
}

} // namespace

ZipTool::ZipTool(const QString& sourceFolder, const QString& archivePath)
    : m_source(QFileInfo(sourceFolder).absoluteFilePath())
    , m_archive(QDir(m_source).absoluteFilePath(archivePath))
{
}

void ZipTool::execute(QProcess& process)
{
    // -y stores a link as a link instead of packing what it points to; such
    // an archive is refused again on extraction. The archive path is absolute.
    const QStringList arguments = {QStringLiteral("-r"), QStringLiteral("-y"), m_archive, QStringLiteral("."),
                                   QStringLiteral("-x"), QStringLiteral("*.DS_Store")};
    qCDebug(lcBase) << "[ZipTool][execute]" << kZip << arguments;
    process.setWorkingDirectory(m_source);
    process.setProgram(kZip);
    process.setArguments(arguments);
    process.start(QIODevice::ReadWrite);
    process.closeWriteChannel();
}

ZipThread::ZipThread(const QString& sourceFolder, const QString& archivePath, QObject* parent)
    : QThread(parent), m_source(sourceFolder), m_archive(archivePath)
{
}

ZipThread::~ZipThread()
{
    requestInterruption();
    quit();
    wait();
}

void ZipThread::run()
{
    const QString destination = QDir(m_source).absoluteFilePath(m_archive);
    const QString work = OrvArchive::makeWorkFolder(QStringLiteral("zip"));
    int exitCode = 0;
    if (!work.isEmpty()) {
        const QString packed = work + QStringLiteral("/archive.zip");
        QProcess process;
        ZipTool(m_source, packed).execute(process);
        const bool ended = waitForTool(process, OrvClock::deadline(ZipTool::kToolDeadlineMs),
                                       [this] { emit processing(); },
                                       [this](int) { return isInterruptionRequested(); });
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (process.error() == QProcess::FailedToStart)
            exitCode = 0;
        if (ended && endedWell(process) && QFileInfo(packed).isFile()) {
            if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
                qCWarning(lcBase) << "[ZipThread] archive path already taken, left alone:" << destination;
            else if (!QFile::rename(packed, destination) && !QFile::copy(packed, destination))
                qCWarning(lcBase) << "[ZipThread] could not place the archive at" << destination;
        }
        QDir(work).removeRecursively();
    }
    qCDebug(lcBase) << "[ZipThread] done" << exitCode;
}

UnzipTool::UnzipTool(const QString& archivePath, const QString& targetFolder)
    : m_archive(archivePath), m_target(targetFolder)
{
}

bool UnzipTool::execute()
{
    if (!OrvArchive::isUnpackTarget(m_target)) {
        qCCritical(lcBase) << "[UnzipTool] refused target that is no unpack folder:" << m_target;
        return false;
    }
    const QDeadlineTimer deadline = OrvClock::deadline(kWaitMs);
    Extraction extraction;
    const bool unpacked = extraction.run(m_archive, [&deadline](const QString& staged, const QString& out) {
        QProcess process;
        startUnzip(process, staged, out);
        return waitForTool(process, deadline, [] {}, [&out](int waits) { return unpackedTooMuch(waits, out); })
               && endedWell(process);
    });
    return unpacked && OrvArchive::moveContent(extraction.out, m_target);
}

UnzipThread::UnzipThread(const QString& archivePath, const QString& targetFolder, QObject* parent)
    : QThread(parent), m_archive(archivePath), m_target(targetFolder)
{
}

UnzipThread::~UnzipThread()
{
    requestInterruption();
    quit();
    wait();
}

void UnzipThread::run()
{
    m_succeeded = false;
    // Check first, unpack into the work folder, then swap: a refused or
    // failed archive leaves the target as it was. Only an unpack folder is
    // ever replaced.
    if (!OrvArchive::isUnpackTarget(m_target)) {
        qCCritical(lcBase) << "[UnzipThread] refused target that is no unpack folder:" << m_target;
        qCDebug(lcBase) << "[UnzipThread] done";
        return;
    }
    Extraction extraction;
    const bool unpacked = extraction.run(m_archive, [this](const QString& staged, const QString& out) {
        QProcess process;
        startUnzip(process, staged, out);
        const bool ended = waitForTool(
            process, OrvClock::deadline(ZipTool::kToolDeadlineMs), [this] { emit processing(); },
            [this, &out](int waits) { return isInterruptionRequested() || unpackedTooMuch(waits, out); });
        return ended && !isInterruptionRequested() && endedWell(process);
    });
    if (unpacked && !isInterruptionRequested())
        m_succeeded = replaceWith(extraction.out, m_target);
    qCDebug(lcBase) << "[UnzipThread] done";
}

void UnzipThread::setArchivePath(const QString& archivePath)
{
    if (!isRunning() && !isFinished())
        m_archive = archivePath;
}
