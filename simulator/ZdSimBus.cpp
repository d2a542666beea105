/*
 * Simulates the controllers and the process-wide bus they are plugged into. A feature write runs
 * through faults, hooks and then the register model, and leaves an answer that the next feature
 * read returns; an output write is stored and may queue a frame acknowledgement as input. Input
 * has its own queue, lock and change counter, so readers can wait without the bus lock. Plugging
 * and unplugging change the controller list and call the hot-plug listeners under the bus lock.
 * Locks are taken in the order bus, input, log, and the input and log locks are not recursive.
 */
#include "ZdSim.h"
#include "ZdSimFirmware.h"
#include "ZdSimInput.h"
#include "ZdSimSettings.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <cstring>
#include <iterator>
#include "ZdProtocol.h"


namespace ZdSim {

using namespace ZdProtocol;

quint16 vendorId()
{
    return quint16(ZD77_VENDOR_ID);
}

quint16 productIdOf(Model model)
{
    switch (model) {
    case Model::ZD77: return Pid::Zd77;
    case Model::ZD77L: return Pid::Zd77L;
    case Model::ZD77G2: return Pid::Zd77G2;
    }
    return 0;
}

namespace {
// The one clock behind every bus time; it starts at the first call, which the Bus constructor
// makes.
QElapsedTimer& epoch()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t;
}

// Used only when the product string is null; an empty but non-null string is kept as the name.
QString defaultProduct(Model m)
{
    switch (m) {
    case Model::ZD77: return QStringLiteral("ZD77");
    case Model::ZD77L: return QStringLiteral("ZD44");
    case Model::ZD77G2: return QStringLiteral("ZD77G2");
    }
    return QString();
}
} // namespace

// ---------------------------------------------------------------- controller

VirtualController::VirtualController(Model model, const QString& serial, const QString& product, int interfaces)
    : m_model(model), m_serial(serial), m_product(product.isNull() ? defaultProduct(model) : product),
      m_interfaces(interfaces < 1 ? 1 : interfaces), m_bank10(256, '\0'), m_bank11(256, '\0'),
      m_versionAnswer(64, '\0')
{
    // A plausible version answer: main processor 1.2.3.4, MCU 2.3.4.5, audio
    // processor 3.4.5.6, project version 1.0.0.7, value 9, touch code 0x21 0x43.
    const unsigned char v[] = {1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6, 1, 0, 0, 7, 9, 0x21, 0x43};
    // Offset 2 skips the two request bytes. The 19 values fill bytes 2 to 20, so the project
    // version starts at 2 + 12 = 14 and the touch code lands in bytes 19 and 20.
    for (int i = 0; i < int(sizeof(v)); ++i)
        m_versionAnswer[2 + i] = char(v[i]);
}

VirtualController::~VirtualController()
{
    detachDeviceSettings(*this);
}

bool VirtualController::isPlugged() const
{
    return m_plugged.load();
}

// A range that leaves the bank gives a null array, not a shortened one: address 250 with length 6
// works, length 7 does not. Any bank number other than G2Registers reads the first bank.
QByteArray VirtualController::registers(quint8 bank, quint8 address, int length) const
{
    QMutexLocker l(&Bus::instance().mutex());
    const QByteArray& b = bank == Group::G2Registers ? m_bank11 : m_bank10;
    if (length < 0 || address + length > b.size())
        return QByteArray();
    return b.mid(address, length);
}

void VirtualController::setRegisters(quint8 bank, quint8 address, const QByteArray& bytes)
{
    QMutexLocker l(&Bus::instance().mutex());
    QByteArray& b = bank == Group::G2Registers ? m_bank11 : m_bank10;
    // Unlike registers(), this clips: bytes that would fall past the end of the bank are dropped.
    for (int i = 0; i < bytes.size() && address + i < b.size(); ++i)
        b[address + i] = bytes[i];
}

void VirtualController::setVersionAnswer(const QByteArray& answerBytes)
{
    QMutexLocker l(&Bus::instance().mutex());
    m_versionAnswer = answerBytes.left(64);
    // The size stays exactly 64, because handleFeatureWrite() copies bytes 2 to 63 without
    // checking it.
    m_versionAnswer.resize(64, '\0');
}

QByteArray VirtualController::versionAnswer() const
{
    QMutexLocker l(&Bus::instance().mutex());
    return m_versionAnswer;
}

QList<QByteArray> VirtualController::audioCoreFrames() const
{
    QMutexLocker l(&Bus::instance().mutex());
    return m_audioCore;
}

void VirtualController::addFeatureHook(FeatureHook hook)
{
    QMutexLocker l(&Bus::instance().mutex());
    m_hooks.append(std::move(hook));
}

void VirtualController::addWriteHook(WriteHook hook)
{
    QMutexLocker l(&Bus::instance().mutex());
    m_writeHooks.append(std::move(hook));
}

namespace {

bool isFrameAck(const QByteArray& report)
{
    // Never destroyed, as the bus: the control channel's thread may still
    // queue a report while the process exits.
    static const QByteArray* const ack = new QByteArray(InputReport().frameAck().bytes());
    return report == *ack;
}

} // namespace

// The caller holds the input lock. Frame acknowledgements are only counted, so a running panel
// cannot push key presses out of the ring.
void VirtualController::noteInputLocked(const char* what, const QByteArray& report)
{
    if (isFrameAck(report)) {
        ++(what[0] == 'q' ? m_acksQueued : m_acksRead);
        return;
    }
    InputEvent& e = m_inputTrail[size_t(m_inputTrailNext)];
    // Only the pointer is kept, so `what` must be a string literal or live as long as the
    // controller.
    e.what = what;
    e.timeNs = Bus::instance().nowNs();
    e.size = int(report.size());
    memcpy(e.bytes.data(), report.constData(), size_t(qMin<qsizetype>(report.size(), InputEvent::kKept)));
    m_inputTrailNext = (m_inputTrailNext + 1) % kInputTrailSize;
    m_inputTrailCount = qMin(m_inputTrailCount + 1, kInputTrailSize);
}

void VirtualController::injectInput(const QByteArray& report)
{
    {
        std::lock_guard<std::mutex> l(Bus::instance().inputMutex());
        // An empty array in the queue means a read error, so an empty report is queued as a single
        // zero byte instead.
        m_input.append(report.isEmpty() ? QByteArray(1, '\0') : report);
        noteInputLocked("queued", m_input.last());
    }
    // Called after the block has released the input lock, since inputChanged() takes the same
    // lock. The report is queued before the counter moves, so a woken reader finds it.
    Bus::instance().inputChanged();
}

void VirtualController::injectReadError()
{
    {
        std::lock_guard<std::mutex> l(Bus::instance().inputMutex());
        m_input.append(QByteArray());
        noteInputLocked("queued-error", QByteArray());
    }
    Bus::instance().inputChanged();
}

QStringList VirtualController::inputTrail() const
{
    std::lock_guard<std::mutex> l(Bus::instance().inputMutex());
    QStringList out;
    // The oldest event kept. With 3 events and next = 3 this is 256 % 256 = 0; once the ring is
    // full and next = 5, it is 5, the slot to be overwritten next.
    const int first = (m_inputTrailNext - m_inputTrailCount + kInputTrailSize) % kInputTrailSize;
    for (int i = 0; i < m_inputTrailCount; ++i) {
        const InputEvent& e = m_inputTrail[size_t((first + i) % kInputTrailSize)];
        QString hex = QString::fromLatin1(
            QByteArray::fromRawData(e.bytes.data(), qMin(e.size, InputEvent::kKept)).toHex());
        if (e.size > InputEvent::kKept)
            hex += QStringLiteral("... (%1 bytes)").arg(e.size);
        out << QStringLiteral("%1 %2 %3").arg(QLatin1String(e.what)).arg(double(e.timeNs) / 1e6, 0, 'f', 1).arg(hex);
    }
    out << QStringLiteral("frame acknowledgements queued %1 read %2; %3 reports waiting")
               .arg(m_acksQueued)
               .arg(m_acksRead)
               .arg(m_input.size());
    return out;
}

int VirtualController::pendingInputCount() const
{
    std::lock_guard<std::mutex> l(Bus::instance().inputMutex());
    return int(m_input.size());
}

QList<QByteArray> VirtualController::outputReports() const
{
    QMutexLocker l(&Bus::instance().mutex());
    return m_output;
}

void VirtualController::clearOutputReports()
{
    QMutexLocker l(&Bus::instance().mutex());
    m_output.clear();
}

void VirtualController::injectFault(Fault fault, int count)
{
    QMutexLocker l(&Bus::instance().mutex());
    // Replaces what is left of an earlier count and does not add to it; 0 switches the fault off.
    m_faults[fault] = count;
}

void VirtualController::clearFaults()
{
    QMutexLocker l(&Bus::instance().mutex());
    m_faults.clear();
}

// Uses up one occurrence, with the bus lock held by the caller. A count of 2 goes to 1, then 0,
// and the third call returns false; a negative count is never lowered and holds until cleared.
bool VirtualController::takeFault(Fault fault)
{
    auto it = m_faults.find(fault);
    if (it == m_faults.end() || it.value() == 0)
        return false;
    if (it.value() > 0)
        --it.value();
    return true;
}

int VirtualController::handleFeatureWrite(const QByteArray& request)
{
    if (takeFault(Fault::UnplugOnFeatureWrite)) {
        Bus::instance().unplugLocked(m_serial);
        return -1;
    }
    if (takeFault(Fault::FeatureWriteError))
        return -1;

    // The answer starts as an echo of the request, so a command that reads nothing is answered
    // with its own bytes, and a hook need change only what differs.
    QByteArray answer = request;
    // Hooks run in the order they were added, and the first one to return true ends the
    // processing, so the registers are not touched. A refusal leaves the previous pending answer
    // in place.
    for (const FeatureHook& hook : m_hooks) {
        if (hook(*this, request, answer)) {
            if (answer.isNull())
                return -1;
            m_pendingAnswer = answer;
            return 65;
        }
    }

    const quint8 target = quint8(request[0]);
    if (target == Target::AudioCore) {
        m_audioCore.append(request);
    } else if (target & Target::McuBit) {
        const bool read = target & Target::ReadBit;
        const quint8 group = quint8(request[1]);
        if (group == Group::Registers || group == Group::G2Registers) {
            QByteArray& bank = group == Group::G2Registers ? m_bank11 : m_bank10;
            const int reg = quint8(request[2]);
            const int len = qMin<int>(quint8(request[3]), kMaxRegisterLength);
            // Stops at the end of the bank without wrapping. For a read, the answer bytes beyond
            // that point keep what the request held there.
            for (int i = 0; i < len && reg + i < bank.size(); ++i) {
                if (read)
                    answer[kRegisterDataAt + i] = bank[reg + i];
                else
                    bank[reg + i] = request[kRegisterDataAt + i];
            }
        } else if (group == Group::Version && read) {
            for (int i = 2; i < 64; ++i)
                answer[i] = m_versionAnswer[i];
        }
    }
    m_pendingAnswer = answer;
    // 64 report bytes plus the report id.
    return 65;
}

int VirtualController::handleFeatureRead(unsigned char* data, size_t length)
{
    if (takeFault(Fault::FeatureNoAnswer))
        return -1;
    if (length < 1)
        return -1;
    // Works on a copy: the pending answer is not used up, so a repeated read returns it again
    // until another write replaces it. The resize pads a short answer from a hook.
    QByteArray answer = m_pendingAnswer;
    answer.resize(kFeatureSize, '\0');
    if (takeFault(Fault::FeatureGarbage)) {
        for (int i = 0; i < kFeatureSize; ++i)
            answer[i] = char(QRandomGenerator::global()->bounded(256));
    }
    const size_t n = qMin<size_t>(length, kFeatureTransferSize);
    data[0] = 0;
    // The report id takes data[0], so answer byte k is found at data[k + 1].
    for (size_t i = 1; i < n; ++i)
        data[i] = quint8(answer[int(i - 1)]);
    // The buffer is already filled; only the returned length is cut, to 10 at most.
    if (takeFault(Fault::FeatureShortAnswer))
        return int(qMin<size_t>(n, 10));
    return int(n);
}

int VirtualController::handleWrite(const QByteArray& payload)
{
    if (takeFault(Fault::OutputWriteError))
        return -1;
    // Every hook has to accept the payload. The first refusal ends the write before it is stored
    // or changes the panel frame state.
    for (const WriteHook& hook : m_writeHooks)
        if (!hook(*this, payload))
            return -1;
    m_output.append(payload);
    // Reports of another size leave the frame state alone, so they may come between the reports of
    // one frame.
    if (payload.size() == Panel::kReportSize)
        m_panelFrameOpen = quint8(payload[Panel::Last]) != 1;
    // Runs under the bus lock and takes the input lock inside it, which is the permitted order.
    if (m_acknowledgesFrames && payload.size() == Panel::kReportSize && quint8(payload[Panel::Last]) == 1)
        injectInput(InputReport().frameAck().bytes());
    return int(payload.size() + 1);
}

int VirtualController::handleRead(unsigned char* data, size_t length)
{
    QByteArray r;
    {
        std::lock_guard<std::mutex> l(Bus::instance().inputMutex());
        if (m_input.isEmpty())
            return 0;
        r = m_input.takeFirst();
        // Noted under the same lock as the removal, so the trail shows reports in the order they
        // left the queue.
        noteInputLocked(r.isEmpty() ? "read-error" : "read", r);
    }
    if (r.isEmpty())
        return -1;
    // The report has already left the queue, so whatever does not fit into the buffer is lost to
    // later reads.
    const size_t n = qMin<size_t>(length, size_t(r.size()));
    memcpy(data, r.constData(), n);
    return int(n);
}

// ---------------------------------------------------------------- bus

Bus::Bus()
{
    epoch();
}

Bus& Bus::instance()
{
    // Never destroyed: reader and hot-plug threads of a device the program
    // never closed may still wait on the bus while the process exits.
    static Bus* const bus = new Bus;
    return *bus;
}

qint64 Bus::nowNs() const
{
    return epoch().nsecsElapsed();
}

// The notice goes out last, when settings, firmware side and list entry are in place, so a
// listener that looks the serial up finds a complete controller. A serial already in use is not
// refused; find() then returns the controller plugged first.
ControllerPtr Bus::plug(Model model, const QString& serial, const QString& product, int interfaces)
{
    QMutexLocker l(&m_mutex);
    auto c = std::make_shared<VirtualController>(model, serial, product, interfaces);
    attachDeviceSettings(*c);
    c->m_plugged = true;
    FirmwareSide::attach(c);
    m_controllers.append(c);
    notify(true, c);
    return c;
}

ControllerPtr Bus::plugWithProductId(quint16 productId, Model model, const QString& serial, const QString& product,
                                     int interfaces)
{
    QMutexLocker l(&m_mutex);
    auto c = std::make_shared<VirtualController>(model, serial, product, interfaces);
    // Set before notify(), which reports productId(). A value of 0 falls back to the model's own
    // id.
    c->m_productId = productId;
    c->m_plugged = true;
    m_controllers.append(c);
    notify(true, c);
    return c;
}

void Bus::unplug(const QString& serial)
{
    QMutexLocker l(&m_mutex);
    unplugLocked(serial);
}

void Bus::unplugLocked(const QString& serial)
{
    for (int i = 0; i < m_controllers.size(); ++i) {
        // This copy keeps the controller alive after removeAt(), because notify() still needs it.
        ControllerPtr c = m_controllers[i];
        if (c->m_serial == serial && c->m_plugged) {
            c->m_plugged = false;
            m_controllers.removeAt(i);
            // Wakes readers waiting for input, so that they notice the unplug without sitting out
            // their timeout.
            inputChanged();
            notify(false, c);
            return;
        }
    }
}

ControllerPtr Bus::find(const QString& serial) const
{
    QMutexLocker l(&m_mutex);
    for (const ControllerPtr& c : m_controllers)
        if (c->m_serial == serial)
            return c;
    return nullptr;
}

QList<ControllerPtr> Bus::controllers() const
{
    QMutexLocker l(&m_mutex);
    return m_controllers;
}

void Bus::reset()
{
    QMutexLocker l(&m_mutex);
    // Ends because every listed controller is plugged: the flag is set before a controller is
    // appended and cleared only together with its removal. Listeners get the usual removal notices
    // and stay registered.
    while (!m_controllers.isEmpty())
        unplugLocked(m_controllers.first()->m_serial);
    clearLog();
    m_initResult = 0;
}

QList<TransferRecord> Bus::log() const
{
    std::lock_guard<std::mutex> l(m_logMutex);
    return QList<TransferRecord>(m_log.cbegin(), m_log.cend());
}

QList<TransferRecord> Bus::log(TransferRecord::Kind kind) const
{
    std::lock_guard<std::mutex> l(m_logMutex);
    QList<TransferRecord> out;
    for (const TransferRecord& r : m_log)
        if (r.kind == kind)
            out.append(r);
    return out;
}

void Bus::clearLog()
{
    std::lock_guard<std::mutex> l(m_logMutex);
    m_log.clear();
}

QList<TransferRecord> Bus::takeLog()
{
    std::deque<TransferRecord> taken;
    {
        std::lock_guard<std::mutex> l(m_logMutex);
        // The swap keeps the log lock short; building the list happens outside it and does not
        // hold up a thread that is recording.
        taken.swap(m_log);
    }
    return QList<TransferRecord>(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
}

void Bus::setInitResult(int result)
{
    QMutexLocker l(&m_mutex);
    m_initResult = result;
}

void Bus::record(TransferRecord::Kind kind, const QString& serial, const QByteArray& data, int result)
{
    TransferRecord r;
    r.kind = kind;
    r.serial = serial;
    r.data = data;
    r.result = result;
    std::lock_guard<std::mutex> l(m_logMutex);
    // Stamped under the lock, so that the log stays in time order.
    r.timeNs = nowNs();
    m_log.push_back(std::move(r));
}

int Bus::addHotplugListener(HotplugListener listener)
{
    QMutexLocker l(&m_mutex);
    // Ids start at 1 and are not reused, so 0 can stand for no listener.
    const int id = m_nextListener++;
    m_listeners.insert(id, std::move(listener));
    return id;
}

void Bus::removeHotplugListener(int id)
{
    QMutexLocker l(&m_mutex);
    m_listeners.remove(id);
}

quint64 Bus::inputGeneration() const
{
    std::lock_guard<std::mutex> l(m_inputMutex);
    return m_inputGeneration;
}

// `seen` has to be read before the caller looks at the queue. If it was 7 and a report arrives
// after that look, the counter is 8 and the wait returns at once instead of missing the wake-up.
void Bus::waitForInput(quint64 seen, int ms) const
{
    std::unique_lock<std::mutex> l(m_inputMutex);
    m_inputChanged.wait_for(l, std::chrono::milliseconds(ms), [&] { return m_inputGeneration != seen; });
}

void Bus::inputChanged()
{
    {
        std::lock_guard<std::mutex> l(m_inputMutex);
        ++m_inputGeneration;
    }
    m_inputChanged.notify_all();
}

// Runs under the bus lock in the thread that plugs or unplugs, so a listener should return
// quickly. A controller with 2 interfaces and 3 listeners makes 6 calls. The listener map must not
// change during the walk.
void Bus::notify(bool arrived, const ControllerPtr& c)
{
    for (int i = 0; i < c->m_interfaces; ++i)
        for (const HotplugListener& listener : std::as_const(m_listeners))
            listener(arrived, vendorId(), c->productId(), c->m_serial);
}

} // namespace ZdSim
