#pragma once
// The system's hardware and software report, as the diagnostics ask for it by
// data type ("SPHardwareDataType", "SPDisplaysDataType", "SPUSBDataType",
// "SPBluetoothDataType", "SPApplicationsDataType"). It behaves like the child
// process of a report tool: start() returns at once, the report arrives as
// output (possibly in several pieces) and its end as finished(); a report
// that cannot start ends with startFailed() instead.
//
// On Linux the report is written in the labelled form of the macOS tool from
// the nearest facts of the system: the model from /sys/class/dmi/id, the
// processor and the memory from /proc, the displays from /sys/class/drm, the
// USB devices from /sys/bus/usb/devices and the applications from the XDG
// desktop entries. Bluetooth is not available: that report fails to start.
//
// Every run is bounded: a report that has not ended kRunDeadlineMs (scaled by
// OrvClock) after its start is killed and reads as an empty report.
//
// An object may live on a thread without an event loop: waitForFinished()
// then waits for the end (at most the same bound) without one.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class OrvSystemProfiler : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kRunDeadlineMs = 60000;

    // A report a test hands in for one data type (the first argument of start()).
    struct CannedReport
    {
        QList<QByteArray> pieces;  // delivered in order, one output notice each
        bool startFails = false;   // ends with startFailed(), no output
        bool neverEnds = false;    // the pieces come, the end does not
    };

    explicit OrvSystemProfiler(QObject* parent = nullptr);
    // Kills a report still running; no signal follows.
    ~OrvSystemProfiler() override;

    // Starts a report of the data types and options in `arguments`. A second
    // start while a report runs is ignored.
    void start(const QStringList& arguments);
    bool isRunning() const;
    // The output received since the last read. Empty after a kill.
    QByteArray readAllStandardOutput();
    // Ends a running report; it then reads as empty and finished() follows.
    void kill();
    // Blocks until the report ended: true when it started and ended (or was
    // killed at the deadline), false when it could not start or never ran.
    bool waitForFinished();

    // Test reports by data type; std::nullopt restores the system's own.
    static void setCannedReport(const QString& dataType, std::optional<CannedReport> report);
    static void clearCannedReports();
    // Reads /sys and /proc below `root` in place of "/" (tests); empty restores "/".
    static void setSystemRootForTest(const QString& root);

    // The Linux report of the data types in `arguments`; nullopt when one of
    // them is not available (Bluetooth).
    static std::optional<QByteArray> systemReport(const QStringList& arguments);

signals:
    void readyReadStandardOutput();
    void finished();
    void startFailed();

private:
    struct Run;
    void deliver();

    std::shared_ptr<Run> m_run;
};
