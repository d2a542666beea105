#include "base/ZipThread.h"
#include "base/BaseLog.h"

#include "base/OrvArchive.h"
#include "OrvPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kZip = QStringLiteral("/usr/bin/zip");
const QString kUnzip = QStringLiteral("/usr/bin/unzip");

// Waits for the tool in 100 ms steps: ends when it ends or fails to start,
// stops it when the thread is asked to stop, and signs life about once a second.
template<typename Emit>
void waitForTool(QThread* thread, QProcess& process, Emit emitProcessing)
{
    for (int waits = 0;; ++waits) {
        if (process.waitForFinished(100) || process.state() == QProcess::NotRunning)
            return;
        if (thread->isInterruptionRequested()) {
            process.terminate();
            if (!process.waitForFinished(1000)) {
                process.kill();
                process.waitForFinished(100);
            }
            return;
        }
        if (waits % 10 == 0)
            emitProcessing();
    }
}

void startUnzip(QProcess& process, const QString& archive, const QString& folder)
{
    // An absolute archive path can never be taken for an option.
    process.setProgram(kUnzip);
    process.setArguments({QFileInfo(archive).absoluteFilePath(), QStringLiteral("-d"), folder});
    process.start(QIODevice::ReadWrite);
    process.closeWriteChannel();
}

// Checks the archive, extracts it into a work folder of its own, checks the
// result again and moves it into the target. Nothing is written elsewhere.
template<typename Run>
bool extractChecked(const QString& archive, const QString& target, Run runTool)
{
    QString reason;
    if (!OrvArchive::inspect(archive, nullptr, &reason)) {
        qCWarning(lcBase) << "[UnzipThread] refused archive" << archive << ":" << reason;
        return false;
    }
    const QString work = OrvArchive::makeWorkFolder(QStringLiteral("unzip"));
    if (work.isEmpty())
        return false;
    const QString out = work + QStringLiteral("/out");
    bool ok = runTool(out) && QFileInfo(out).isDir();
    if (ok && !OrvArchive::holdsNoLinks(out)) {
        qCWarning(lcBase) << "[UnzipThread] refused archive with links:" << archive;
        ok = false;
    }
    if (ok)
        ok = OrvArchive::moveContent(out, target);
    QDir(work).removeRecursively();
    return ok;
}

} // namespace

ZipTool::ZipTool(const QString& sourceFolder, const QString& archivePath)
    : m_source(sourceFolder), m_archive(archivePath)
{
}

void ZipTool::execute(QProcess& process)
{
    // -y stores a link as a link instead of packing what it points to; such
    // an archive is refused again on extraction.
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
        waitForTool(this, process, [this] { emit processing(); });
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (process.error() == QProcess::FailedToStart)
            exitCode = 0;
        if (QFileInfo(packed).isFile() && !isInterruptionRequested()) {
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
    if (!OrvPaths::isInsideWorkingFolders(m_target)) {
        qCCritical(lcBase) << "[UnzipTool] refused target outside the working folders:" << m_target;
        return false;
    }
    return extractChecked(m_archive, m_target, [this](const QString& out) {
        QProcess process;
        startUnzip(process, m_archive, out);
        const bool ended = process.waitForFinished(kWaitMs);
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    });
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
    // The target starts empty, but only a target inside the application's
    // own folders is ever cleared or written.
    if (!OrvPaths::isInsideWorkingFolders(m_target)) {
        qCCritical(lcBase) << "[UnzipThread] refused target outside the working folders:" << m_target;
        qCDebug(lcBase) << "[UnzipThread] done";
        return;
    }
    if (QFileInfo(m_target).isDir())
        qCDebug(lcBase) << "[UnzipThread][Remove folder before unzip]" << m_target;
    OrvArchive::removeInsideWorkingFolders(m_target);

    extractChecked(m_archive, m_target, [this](const QString& out) {
        QProcess process;
        startUnzip(process, m_archive, out);
        waitForTool(this, process, [this] { emit processing(); });
        return !isInterruptionRequested() && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    });
    qCDebug(lcBase) << "[UnzipThread] done";
}
