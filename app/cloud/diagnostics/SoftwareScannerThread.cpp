/*
 * Runs the applications report on a worker thread and passes its bytes to a replaceable callback,
 * and answers the system facts from Qt's platform queries. The callback is the state shared
 * between threads, so it is read and written under m_lock.
 */
#include "cloud/diagnostics/SoftwareScannerThread.h"

#include "cloud/diagnostics/DiagnosticsLog.h"

#include "OrvSystemProfiler.h"

#include <QtCore/QLocale>
#include <QtCore/QMutexLocker>
#include <QtCore/QSysInfo>

SoftwareScannerThread::SoftwareScannerThread(QObject* parent) : QThread(parent) {}

SoftwareScannerThread::~SoftwareScannerThread()
{
    // run() looks at this request only once the report has ended, so wait() can last as long as
    // the report does. The thread must have stopped before its object goes.
    requestInterruption();
    quit();
    wait();
    QMutexLocker locker(&m_lock);
    m_completion = nullptr;
}

void SoftwareScannerThread::setCompletion(const Completion& completion)
{
    QMutexLocker locker(&m_lock);
    m_completion = completion;
}

void SoftwareScannerThread::run()
{
    findWithSystemProfiler();
}

void SoftwareScannerThread::findWithSystemProfiler()
{
    OrvSystemProfiler profiler;
    profiler.start({QStringLiteral("SPApplicationsDataType")});
    // Bounded: a report that does not end is killed and reads as empty.
    if (!profiler.waitForFinished()) {
        qCWarning(lcDiagnostics).noquote() << "[SoftwareScannerThread][Could not start system_profiler]";
        // The completion is not called on this path; only the thread's finished() signal tells
        // that the scan is over.
        return;
    }
    if (isInterruptionRequested())
        return;
    const QByteArray output = profiler.readAllStandardOutput();
    // Copied under the lock but called outside it, so a completion may call setCompletion()
    // without a deadlock and a long one does not block other threads.
    Completion completion;
    {
        QMutexLocker locker(&m_lock);
        completion = m_completion;
    }
    if (completion)
        completion(output);
}

QString OrvBaseGASystemInfoFinder::getSystemVersion()
{
    return QSysInfo::prettyProductName();
}

QString OrvBaseGASystemInfoFinder::getKernelVersion()
{
    return QSysInfo::kernelVersion();
}

QString OrvBaseGASystemInfoFinder::getCountry()
{
    return QLocale::territoryToString(QLocale::system().territory());
}

QString OrvBaseGASystemInfoFinder::getSystemLanguage()
{
    return QLocale::languageToString(QLocale::system().language());
}
