/*
 * Imports a picked package by checked copy, delayed unpack and one completion call. start() copies
 * the file into a work folder, compares the copy byte by byte and creates an ImportJob as a child
 * of the caller's context. The job holds the thread and the folder, and everything after the delay
 * hangs on it: the timer starts its thread, and the thread's finished signal leads to finish(). If
 * the context is destroyed first, the job goes with it, and its destructor cleans up without
 * calling the completion.
 */
#include "ui/shell/PackageFileImport.h"

#include "ui/UiLog.h"

#include "base/OrvArchive.h"
#include "base/ZipThread.h"

#include "OrvClock.h"
#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QFileDialog>

namespace {

// Bound of the wait for a thread that has reported its end to be gone.
constexpr int kThreadEndWaitMs = 5000;

// True when the copy holds exactly the bytes of the source (both regular
// files: OrvRegularFile).
bool sameContent(const QString& source, const QString& copy)
{
    OrvRegularFile a;
    OrvRegularFile b;
    // Sizes are compared first, so the loop below only meets files of equal length; a file that
    // cannot be opened counts as different.
    if (!a.open(source, OrvRegularFile::kMaxCopyBytes) || !b.open(copy, OrvRegularFile::kMaxCopyBytes)
        || a.size() != b.size())
        return false;
    QByteArray pieceA;
    QByteArray pieceB;
    do {
        pieceA.clear();
        pieceB.clear();
        // A failed read also counts as a difference. Both pieces are equal once this line is
        // passed, so testing one of them for empty below ends the loop for both files.
        if (!a.read(pieceA, 1 << 16) || !b.read(pieceB, 1 << 16) || pieceA != pieceB)
            return false;
    } while (!pieceA.isEmpty());
    return true;
}

// One import: owns its thread (made without parent) and its work folder.
class ImportJob : public QObject
{
public:
    ImportJob(QObject* context, UnzipThread* thread, QString workFolder)
        : QObject(context), m_thread(thread), m_workFolder(std::move(workFolder))
    {}

    ~ImportJob() override
    {
        if (!m_thread)
            return;
        // A thread that reported its end (or never started) goes now, once
        // its last steps are done.
        if ((m_finished || !m_thread->isRunning()) && m_thread->wait(QDeadlineTimer(kThreadEndWaitMs))) {
            // wait() has returned true here, so the thread is no longer running; destroying a
            // QThread that still runs aborts the program.
            delete m_thread;
        } else {
            // Its owner went while it unpacks: it goes once it has ended.
            m_thread->requestInterruption();
            // The thread is its own receiver because the job is being destroyed, and a connection
            // to the job would vanish with it.
            QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        }
        if (!m_finished)
            QDir(m_workFolder).removeRecursively();
    }

    void finish(const QString& name, const QString& folder, const PackageFileImport::Completion& done)
    {
        // Set before the completion runs, so that the destructor takes the waiting branch and does
        // not remove the work folder a second time.
        m_finished = true;
        QDir(m_workFolder).removeRecursively();
        if (done)
            done(name, folder);
        // Deferred, since this runs inside a call delivered to the job itself; the destructor then
        // releases the thread from the event loop.
        deleteLater();
    }

    UnzipThread* thread() const { return m_thread; }

private:
    UnzipThread* m_thread;
    QString m_workFolder;
    bool m_finished = false;
};

} // namespace

namespace PackageFileImport {

QString askPackageFile(QWidget* parent, const QString& startFolder)
{
    const QString caption = QCoreApplication::translate("WidgetDrawer", "Widget Package");
    return QFileDialog::getOpenFileName(parent, caption, startFolder, caption + QStringLiteral("(*.corvalenApp)"));
}

QString start(QObject* context, const QString& chosen, Completion done)
{
    const QFileInfo info(chosen);
    // Only the last suffix is dropped: "a.b.corvalenApp" gives the package name "a.b" and, below,
    // the archive name "a.b.zip".
    const QString packageName = info.completeBaseName();
    QString archiveName = info.fileName();
    archiveName.replace(QStringLiteral(".corvalenApp"), QStringLiteral(".zip"));

    const QString workFolder = OrvArchive::makeWorkFolder(QStringLiteral("package-import"));
    const QString archivePath = workFolder.isEmpty() ? QString() : workFolder + QLatin1Char('/') + archiveName;
    // The order matters: without a work folder the path is empty and no copy is tried, and the
    // comparison runs only on a finished copy. No job or thread exists yet, so failure only has
    // the folder to remove.
    if (!context || workFolder.isEmpty() || !OrvRegularFile::copy(chosen, archivePath) || !sameContent(chosen, archivePath)) {
        qCWarning(lcUi).noquote() << "[PackageFileImport] could not copy the package" << chosen;
        if (!workFolder.isEmpty())
            QDir(workFolder).removeRecursively();
        return QString();
    }

    const QString packageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString packageFolder = OrvPaths::filePath(OrvPaths::Temp, packageId);
    auto* job = new ImportJob(context, new UnzipThread(archivePath, packageFolder), workFolder);
    // Connected before the thread can start, so its end cannot be missed. With the job as context
    // object the lambda runs in the job's thread, not in the worker, and is dropped if the job is
    // gone.
    QObject::connect(job->thread(), &QThread::finished, job,
                     [job, packageName, packageFolder, done = std::move(done)] {
                         job->finish(packageName, packageFolder, done);
                     });
    QPointer<ImportJob> guard = job;
    // The guard becomes null if the job is destroyed during the delay. The package id is returned
    // before unpacking begins, so the caller has it well before the completion runs.
    OrvClock::singleShot(kUnzipStartMs, job, [guard] {
        if (guard)
            guard->thread()->start();
    });
    return packageId;
}

} // namespace PackageFileImport
