/*
 * Declares one object that owns the three diagnostics helpers by value and offers them through
 * ISystemInfoCollection. Their lifetimes are tied to it, so a report or scan in progress is ended
 * or waited for when it is destroyed.
 */
#pragma once
// What the application object needs of the diagnostics, in one object: the
// system description (CollectSystemInfo), the support folder
// (SystemInfoAndLogCollecter) and the installed-software scan
// (SoftwareScannerThread). The program hands it to the application object.

#include "cloud/diagnostics/CollectSystemInfo.h"
#include "cloud/diagnostics/SoftwareScannerThread.h"
#include "cloud/diagnostics/SystemInfoAndLogCollecter.h"

#include "records/IHubNeighbours.h"

#include <QtCore/QObject>

class SystemInfoCollection : public QObject, public ISystemInfoCollection
{
    Q_OBJECT
public:
    explicit SystemInfoCollection(QObject* parent = nullptr);
    ~SystemInfoCollection() override;

    void collectSystemInfo() override;
    bool isSystemInfoRunning() override;
    void setSystemInfoDone(std::function<void()> done) override;
    QString getOS() override;
    QString getModelId() override;
    QString getCpuInfo() override;
    QString getMemoryInfo() override;
    QString getGpuInfo() override;

    void setDestinationFolder(const QString& folder) override;
    QString getDestinationFolder() override;
    void copyUsbFileToDestFolder() override;
    void collectLatestAppLog(int count) override;
    void collectProfiles() override;
    void collectCommonSetting() override;
    void collectAll() override;

    QString getGaEventName() override;
    QMap<QString, QString> getGaSystemInfo() override;

    // The completion is called on the scanner thread, so it must hand its result over to the GUI
    // thread itself, and what it uses must outlive the scan.
    void setScanCompletion(std::function<void(const QString& scan)> completion) override;
    void startSoftwareScan() override;

    // The references stay valid only as long as this collection lives.
    CollectSystemInfo& reader() { return m_reader; }
    SystemInfoAndLogCollecter& collector() { return m_collector; }
    SoftwareScannerThread& scanner() { return m_scanner; }

private:
    CollectSystemInfo m_reader;
    SystemInfoAndLogCollecter m_collector;
    // Members are destroyed in reverse order, so the scanner waits for its thread before the
    // collector and the reader go.
    SoftwareScannerThread m_scanner;
    std::function<void()> m_done;
};
