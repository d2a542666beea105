#pragma once
// The virtual controller bus.
//
// Tests plug simulated controllers into a process-wide bus, inject faults and
// input reports, and read a time-stamped log of every transfer. The core
// library reaches the bus through the hidapi functions this library provides.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#if defined(ZDSIM_LIBRARY)
#  define ZDSIM_EXPORT Q_DECL_EXPORT
#else
#  define ZDSIM_EXPORT Q_DECL_IMPORT
#endif

namespace ZdSim {

enum class Model { ZD77, ZD77L, ZD77G2 };

ZDSIM_EXPORT quint16 productIdOf(Model model);
ZDSIM_EXPORT quint16 vendorId();

// One transfer as the device saw it.
struct TransferRecord
{
    enum Kind { SetFeature, GetFeature, Write, Read, Open, Close, UsbReset };
    Kind kind = SetFeature;
    qint64 timeNs = 0;     // monotonic time since the bus was created
    QString serial;        // the controller's serial
    QByteArray data;       // report bytes without the report id (feature: 64 bytes, output: up to 1024)
    int result = 0;        // what the hidapi call returned
};

// Faults a test can inject; each applies to the next `count` matching calls (-1: until cleared).
enum class Fault {
    FeatureWriteError,  // hid_send_feature_report fails (-1)
    FeatureNoAnswer,    // hid_get_feature_report fails (-1)
    FeatureGarbage,     // hid_get_feature_report returns random bytes
    FeatureShortAnswer, // hid_get_feature_report returns fewer than 65 bytes
    UnplugOnFeatureWrite, // the controller disappears while a command is being written
    OutputWriteError,   // hid_write fails (-1)
    OpenFails,          // hid_open_path fails
};

class Bus;

class ZDSIM_EXPORT VirtualController
{
public:
    VirtualController(Model model, const QString& serial, const QString& product, int interfaces);
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    Model model() const { return m_model; }
    quint16 productId() const { return m_productId ? m_productId : productIdOf(m_model); }
    QString serial() const { return m_serial; }
    QString product() const { return m_product; }
    int interfaceCount() const { return m_interfaces; }
    bool isPlugged() const;

    // Register banks 0x10 and 0x11 (256 bytes each).
    QByteArray registers(quint8 bank, quint8 address, int length) const;
    void setRegisters(quint8 bank, quint8 address, const QByteArray& bytes);

    // The answer to the firmware-version read (bytes 0..63; bytes 0 and 1 are the request's).
    void setVersionAnswer(const QByteArray& answerBytes);

    // Audio-core frames (byte 0 = 0xFE) received, oldest first.
    QList<QByteArray> audioCoreFrames() const;

    QByteArray versionAnswer() const;

    // A hook sees every feature write first; returning true means it produced the
    // answer. An answer set to a null QByteArray refuses the write (-1).
    using FeatureHook = std::function<bool(VirtualController& vc, const QByteArray& request, QByteArray& answer)>;
    void addFeatureHook(FeatureHook hook);

    // A write hook sees every output report before it is stored; returning false
    // makes the write fail (-1).
    using WriteHook = std::function<bool(VirtualController& vc, const QByteArray& payload)>;
    void addWriteHook(WriteHook hook);

    // Input reports the device will deliver through hid_read, in order. An empty
    // array stands for a read error.
    void injectInput(const QByteArray& report);
    void injectReadError();
    int pendingInputCount() const;
    // What became of the input reports: each one queued and each one a
    // reader took, with the bus time, the last kInputTrailSize of them
    // ("queued <ms> <hex>", "read <ms> <hex>", "read-error <ms>"), then one
    // line with the frame acknowledgements (only counted) and the reports
    // still waiting. A press that never reached the program shows here.
    static constexpr int kInputTrailSize = 256;
    QStringList inputTrail() const;

    // Acknowledge every frame of the panel as the controller does: an input
    // report with byte 56 = 1 right after a frame's last output report (off
    // by default; the control channel's controllers have it on, and a
    // PanelReceiver adds no second one).
    void setAcknowledgesFrames(bool on) { m_acknowledgesFrames = on; }
    bool acknowledgesFrames() const { return m_acknowledgesFrames; }

    // Whether a panel frame is part-way through: its first output reports
    // were stored and its last one was not yet (bus lock held by the caller
    // for an answer that holds until the next write).
    bool panelFrameOpen() const { return m_panelFrameOpen; }

    // Output reports (hid_write payloads without the report id) received, oldest first.
    QList<QByteArray> outputReports() const;
    void clearOutputReports();

    void injectFault(Fault fault, int count = 1);
    void clearFaults();

    // Processing used by the hidapi layer (bus lock held by the caller).
    int handleFeatureWrite(const QByteArray& request);
    int handleFeatureRead(unsigned char* data, size_t length);
    int handleWrite(const QByteArray& payload);
    bool takeFault(Fault fault);
    // The next input report, as hid_read returns it (0: none waiting, -1: a
    // read error). Takes only the input lock, so that a reader is never held
    // up by a write, a feature transfer or a hook running under the bus lock.
    int handleRead(unsigned char* data, size_t length);

private:
    friend class Bus;
    Model m_model;
    QString m_serial;
    QString m_product;
    int m_interfaces;
    quint16 m_productId = 0; // 0: the model's own
    std::atomic<bool> m_plugged{false};
    std::atomic<bool> m_acknowledgesFrames{false};
    QByteArray m_bank10;
    QByteArray m_bank11;
    QByteArray m_versionAnswer;
    QByteArray m_pendingAnswer;
    QList<QByteArray> m_audioCore;
    QList<QByteArray> m_input; // guarded by the bus's input lock
    // The input trail, guarded by the bus's input lock too: a ring of
    // kInputTrailSize events made with the controller, each holding a copy
    // of its report's first bytes: noting a report allocates nothing and
    // keeps no report alive, so a stream of reports costs a copy each.
    struct InputEvent
    {
        static constexpr int kKept = 64; // an input report is 58 bytes
        const char* what = "";
        qint64 timeNs = 0;
        int size = 0; // of the report; bytes beyond kKept are not kept
        std::array<char, kKept> bytes{};
    };
    std::array<InputEvent, kInputTrailSize> m_inputTrail;
    int m_inputTrailNext = 0;  // where the next event goes
    int m_inputTrailCount = 0; // events kept, up to kInputTrailSize
    quint64 m_acksQueued = 0;
    quint64 m_acksRead = 0;
    void noteInputLocked(const char* what, const QByteArray& report);
    QList<QByteArray> m_output;
    bool m_panelFrameOpen = false; // guarded by the bus lock
    QList<FeatureHook> m_hooks;
    QList<WriteHook> m_writeHooks;
    QMap<Fault, int> m_faults;
};

using ControllerPtr = std::shared_ptr<VirtualController>;

class ZDSIM_EXPORT Bus
{
public:
    static Bus& instance();

    // Plugs in a controller; one hot-plug notice per interface follows.
    ControllerPtr plug(Model model, const QString& serial, const QString& product = QString(), int interfaces = 2);
    // Plugs in a controller of the vendor that reports another product id
    // (it answers like `model`).
    ControllerPtr plugWithProductId(quint16 productId, Model model, const QString& serial,
                                    const QString& product = QString(), int interfaces = 1);
    // Unplugs it: its handles fail from now on; one removal notice per interface follows.
    void unplug(const QString& serial);
    ControllerPtr find(const QString& serial) const;
    QList<ControllerPtr> controllers() const;

    // Unplugs everything, clears the log, the faults and the init failure.
    void reset();

    QList<TransferRecord> log() const;
    QList<TransferRecord> log(TransferRecord::Kind kind) const;
    void clearLog();
    // The log as log() gives it, forgotten in the same step: a transfer
    // recorded meanwhile is in the next take, never in neither.
    QList<TransferRecord> takeLog();
    qint64 nowNs() const;

    // hid_init returns this value (0 by default).
    void setInitResult(int result);

    // Used by the hidapi layer and the hot-plug source.
    QRecursiveMutex& mutex() const { return m_mutex; }
    int initResult() const { return m_initResult; }
    void record(TransferRecord::Kind kind, const QString& serial, const QByteArray& data, int result);
    void unplugLocked(const QString& serial);

    // Readers that wait for input: what counts the changes of any
    // controller's input (a report, a read error, an unplug), and the wait
    // for a change after `seen`, at most `ms` milliseconds. Not under the
    // bus's lock.
    quint64 inputGeneration() const;
    void waitForInput(quint64 seen, int ms) const;
    void inputChanged();
    // Guards every controller's input queue and the input generation. It may
    // be taken under the bus's lock, never the other way round.
    std::mutex& inputMutex() const { return m_inputMutex; }

    using HotplugListener = std::function<void(bool arrived, quint16 vid, quint16 pid, const QString& serial)>;
    int addHotplugListener(HotplugListener listener);
    void removeHotplugListener(int id);

private:
    Bus();
    void notify(bool arrived, const ControllerPtr& c);

    mutable QRecursiveMutex m_mutex;
    // Guards the input queues and the input generation; the condition wakes
    // waiting readers.
    mutable std::mutex m_inputMutex;
    // Guards the log alone (taken under either lock above, never before them),
    // so that a reader's record does not wait for a write in progress.
    mutable std::mutex m_logMutex;
    mutable std::condition_variable m_inputChanged;
    quint64 m_inputGeneration = 0;
    QList<ControllerPtr> m_controllers;
    // A deque: appending never moves the records already there, so a record
    // (taken by the reader of input reports too) never waits for the whole log
    // to be copied into a larger block, and a copy handed out by log() shares
    // nothing the next record would have to detach.
    std::deque<TransferRecord> m_log;
    QMap<int, HotplugListener> m_listeners;
    int m_nextListener = 1;
    int m_initResult = 0;
};

// Runs one command of the control channel (see ZdSimControl.cpp) in this
// process and returns its answer: "ok", "error <reason>", or for "log" the
// transfer lines and "end". A program over the virtual bus plugs its own
// controllers with it.
ZDSIM_EXPORT QString controlCommand(const QString& line);

// The controller ZDSIM_PLUG names (the words of a "plug" line after "plug"),
// plugged once, before the bus is first listed or watched: a controller that
// is there when the program starts.
ZDSIM_EXPORT void plugNamedAtStart();

} // namespace ZdSim
