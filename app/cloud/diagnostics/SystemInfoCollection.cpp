/*
 * Joins the reader, the collector and the scanner behind one interface, mostly by passing calls
 * straight on. It adds a guard against overlapping system reports, a callback in place of the
 * reader's done() signal, and the decoding of the scan's bytes into text. The system callback runs
 * on this object's thread, the scan completion on the scanner thread.
 */
#include "cloud/diagnostics/SystemInfoCollection.h"

#include "cloud/diagnostics/DiagnosticsLog.h"

SystemInfoCollection::SystemInfoCollection(QObject* parent) : QObject(parent)
{
    m_reader.setObjectName(QStringLiteral("macOS SystemInfo"));
    connect(&m_reader, &CollectSystemInfo::done, this, [this] {
        // Looked up when the signal arrives, so a callback set or replaced during a run still
        // takes effect, and an empty one turns the notice off.
        if (m_done)
            m_done();
    });
    connect(&m_collector, &SystemInfoAndLogCollecter::finished, this,
            [] { qCInfo(lcDiagnostics).noquote() << "m_systemLogCollecter finished"; });
    connect(&m_scanner, &QThread::finished, this,
            [] { qCInfo(lcDiagnostics).noquote() << "m_softwareScannerThread finished"; });
}

SystemInfoCollection::~SystemInfoCollection() = default;

void SystemInfoCollection::collectSystemInfo()
{
    // A second exec() would start the reader's one process again while it is in use. The refused
    // call gets no callback of its own; the run in progress still reports.
    if (m_reader.isRunning()) {
        qCWarning(lcDiagnostics).noquote() << "[MainController][collectGaSystemInfo][m_SysInfo is still running]";
        return;
    }
    m_reader.exec();
}

bool SystemInfoCollection::isSystemInfoRunning()
{
    return m_reader.isRunning();
}

void SystemInfoCollection::setSystemInfoDone(std::function<void()> done)
{
    m_done = std::move(done);
}

QString SystemInfoCollection::getOS() { return m_reader.getOS(); }
QString SystemInfoCollection::getModelId() { return m_reader.getModelId(); }
QString SystemInfoCollection::getCpuInfo() { return m_reader.getCpuInfo(); }
QString SystemInfoCollection::getMemoryInfo() { return m_reader.getMemoryInfo(); }
QString SystemInfoCollection::getGpuInfo() { return m_reader.getGpuInfo(); }

void SystemInfoCollection::setDestinationFolder(const QString& folder) { m_collector.setDestinationFolder(folder); }
QString SystemInfoCollection::getDestinationFolder() { return m_collector.getDestinationFolder(); }
void SystemInfoCollection::copyUsbFileToDestFolder() { m_collector.copyUsbFileToDestFolder(); }
void SystemInfoCollection::collectLatestAppLog(int count) { m_collector.collectLatestAppLog(count); }
void SystemInfoCollection::collectProfiles() { m_collector.collectProfiles(); }
void SystemInfoCollection::collectCommonSetting() { m_collector.collectCommonSetting(); }
void SystemInfoCollection::collectAll() { m_collector.collectAll(); }

QString SystemInfoCollection::getGaEventName() { return m_reader.getGaEventName(); }
QMap<QString, QString> SystemInfoCollection::getGaSystemInfo() { return m_reader.systemInfo(); }

void SystemInfoCollection::setScanCompletion(std::function<void(const QString& scan)> completion)
{
    // An empty function must not be wrapped: the lambda around it would count as set, and calling
    // it would throw std::bad_function_call on the scanner thread.
    if (!completion) {
        m_scanner.setCompletion(nullptr);
        return;
    }
    // The report's bytes in the system's text encoding.
    m_scanner.setCompletion([completion](const QByteArray& output) { completion(QString::fromLocal8Bit(output)); });
}

void SystemInfoCollection::startSoftwareScan()
{
    // QThread ignores start() while the thread runs, so a second request during a scan is dropped
    // and brings no extra completion.
    m_scanner.start(QThread::InheritPriority);
}
