/*
 * Emulates a USB audio device's control requests and isochronous streaming against a virtual
 * microframe clock. submit places a transfer on its endpoint's timeline, and takeCompleted later
 * moves its data, sets its status and hands it back. OUT audio goes into per-stream capture rings,
 * which tests read back and a Loop feed can replay on the IN endpoint. State is shared under the
 * bus lock: the test-facing methods take it themselves, while the libusb-layer operations and
 * private helpers expect it to be held. Changes that may alter when a transfer is due also wake
 * the libusb event wait.
 */
#include "ZdSimUsbAudio.h"

#include <libusb.h>

#include <QtCore/QFile>

#include <cmath>
#include <cstring>
#include <time.h>

namespace ZdSim {

// Wakes a thread waiting in libusb_handle_events (LibusbSim.cpp).
void wakeLibusbEvents();

namespace {

// CLOCK_MONOTONIC does not jump when the wall clock is set, so microframe numbers derived from it
// do not run backwards.
qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Turns a wire word into ring order: 0x12345600 becomes 0x00123456, and the wire's low byte ends
// up in bits 24-31.
quint32 rotr8(quint32 w)
{
    return (w >> 8) | (w << 24);
}

// The inverse of rotr8, used on the IN path: 0x00123456 goes onto the wire as 0x12345600.
quint32 rotl8(quint32 w)
{
    return (w << 8) | (w >> 24);
}

// Assembling the word byte by byte works for unaligned buffers and gives the same result on hosts
// of either byte order.
quint32 readLe32(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

void writeLe32(unsigned char* p, quint32 v)
{
    p[0] = quint8(v);
    p[1] = quint8(v >> 8);
    p[2] = quint8(v >> 16);
    p[3] = quint8(v >> 24);
}

// UAC2 CUR requests on the audio control interface.
constexpr quint8 kClassIn = 0xA1;
constexpr quint8 kClassOut = 0x21;
constexpr quint8 kCur = 0x01;
// In these requests wValue holds the control selector in its high byte and the channel in its low
// byte; wIndex holds the entity in its high byte and the interface in its low byte.
constexpr quint16 kSamplingFrequency = 0x0100;
constexpr quint16 kClockSource = 0x2900;
constexpr quint16 kPrepare = 0x2800;
constexpr quint8 kStandardIn = 0x80;
constexpr quint8 kGetDescriptor = 6;
constexpr quint8 kStringType = 3;

} // namespace

// Holds the bus lock until the end of the enclosing scope. The variable has a fixed name, so use
// it at most once per scope.
#define LOCKED QMutexLocker lock__(&Bus::instance().mutex())

UsbAudioFunction::UsbAudioFunction(const QString& serial, const QString& product)
    : m_vendorId(vendorId()), m_productId(0x0310)
{
    m_strings[kManufacturerIndex] = QStringLiteral("Orvane");
    m_strings[kProductIndex] = product;
    m_strings[kSerialIndex] = serial;
    // Microframe 0 is the moment of construction; setClockMode moves this origin when free running
    // resumes.
    m_originNs = monotonicNs();
}

UsbAudioFunction::~UsbAudioFunction() = default;

void UsbAudioFunction::setIds(quint16 vid, quint16 pid) { LOCKED; m_vendorId = vid; m_productId = pid; }
quint16 UsbAudioFunction::reportedVendorId() const { LOCKED; return m_vendorId; }
quint16 UsbAudioFunction::reportedProductId() const { LOCKED; return m_productId; }

void UsbAudioFunction::setString(quint8 index, const QString& text)
{
    LOCKED;
    if (index >= 1 && index <= 3)
        m_strings[index] = text;
    // A raw descriptor takes precedence in stringDescriptor, so it has to go for the new text to
    // show. For an index outside 1-3 this removal is the only effect.
    m_rawStrings.remove(index);
}

void UsbAudioFunction::setRawString(quint8 index, const QByteArray& descriptor)
{
    LOCKED;
    m_rawStrings[index] = descriptor;
}

QString UsbAudioFunction::string(quint8 index) const
{
    LOCKED;
    return index >= 1 && index <= 3 ? m_strings[index] : QString();
}

quint32 UsbAudioFunction::rate() const { LOCKED; return m_rate; }
// Takes any value, unlike the host's request in control, which accepts only 48000 and 96000.
void UsbAudioFunction::setRate(quint32 rate) { LOCKED; m_rate = rate; }
void UsbAudioFunction::setOpenResult(int r) { LOCKED; m_openResult = r; }
int UsbAudioFunction::openResult() const { LOCKED; return m_openResult; }

void UsbAudioFunction::failClaim(int interfaceNumber, int error)
{
    LOCKED;
    if (error)
        m_claimFailures[interfaceNumber] = error;
    else
        m_claimFailures.remove(interfaceNumber);
}

// An interface without an injected failure yields the map's default of 0, which means success.
int UsbAudioFunction::claimResult(int interfaceNumber) const { LOCKED; return m_claimFailures.value(interfaceNumber); }
int UsbAudioFunction::resets() const { LOCKED; return m_resets; }

int UsbAudioFunction::altSetting(int interfaceNumber) const
{
    LOCKED;
    return interfaceNumber >= 1 && interfaceNumber <= 2 ? m_alt[interfaceNumber] : 0;
}

// ---------------------------------------------------------------- clock

quint64 UsbAudioFunction::nowLocked() const
{
    if (m_mode == ClockMode::Stepped)
        return m_steppedNow;
    // A time before the origin is clamped to 0 first, since a negative value would turn into a
    // huge unsigned microframe.
    return quint64(qMax<qint64>(0, monotonicNs() - m_originNs) / kMicroframeNs);
}

void UsbAudioFunction::setClockMode(ClockMode mode)
{
    {
        LOCKED;
        if (mode == m_mode)
            return;
        if (mode == ClockMode::Stepped) {
            // nowLocked must still see the free-running mode here to read the running time, which
            // is why m_mode changes only after this branch.
            m_steppedNow = nowLocked();
        } else {
            // Free-running goes on from the stepped time.
            m_originNs = monotonicNs() - qint64(m_steppedNow) * kMicroframeNs;
        }
        m_mode = mode;
    }
    // A waiting event thread worked out its timeout under the old mode, so it has to look again.
    // The inner scope has released the lock by now.
    wakeLibusbEvents();
}

UsbAudioFunction::ClockMode UsbAudioFunction::clockMode() const { LOCKED; return m_mode; }
quint64 UsbAudioFunction::nowMicroframe() const { LOCKED; return nowLocked(); }

void UsbAudioFunction::advanceMicroframes(quint64 count)
{
    {
        LOCKED;
        if (m_mode != ClockMode::Stepped)
            return;
        m_steppedNow += count;
    }
    wakeLibusbEvents();
}

// Needs the bus lock. Looks at the head of each queue and returns the shorter wait, with 0 for a
// head that is overdue or already ended.
qint64 UsbAudioFunction::nsUntilNextDue() const
{
    // Stepped time has no relation to real time, so there is no timeout to give;
    // advanceMicroframes wakes the waiter instead.
    if (m_mode == ClockMode::Stepped)
        return -1;
    qint64 best = -1;
    for (const Endpoint* e : {&m_out, &m_in}) {
        if (e->queue.isEmpty())
            continue;
        const Queued& q = e->queue.first();
        const qint64 due = q.forcedStatus >= 0
                               ? 0
                               : qint64(q.end + e->completionDelay) * kMicroframeNs + m_originNs - monotonicNs();
        const qint64 left = qMax<qint64>(0, due);
        if (best < 0 || left < best)
            best = left;
    }
    return best;
}

// ---------------------------------------------------------------- streams

QVector<quint32> UsbAudioFunction::captured(int stream, quint64 newest) const
{
    LOCKED;
    if (stream < 0 || stream > 2 || m_capture[stream].isEmpty())
        return {};
    const quint64 total = m_captureFrames[stream];
    // The ring holds at most kCaptureFrames frames, so older ones are gone. With 1048586 frames
    // received and no smaller limit asked for, copying starts at frame 10, the oldest one left.
    const quint64 kept = qMin(qMin<quint64>(total, kCaptureFrames), newest);
    QVector<quint32> out;
    out.reserve(qsizetype(kept * 2));
    for (quint64 f = total - kept; f < total; ++f) {
        const qsizetype at = qsizetype((f % kCaptureFrames) * 2);
        out.append(m_capture[stream][at]);
        out.append(m_capture[stream][at + 1]);
    }
    return out;
}

quint64 UsbAudioFunction::capturedFrames(int stream) const
{
    LOCKED;
    return stream >= 0 && stream <= 2 ? m_captureFrames[stream] : 0;
}

QList<UsbAudioFunction::OutTransfer> UsbAudioFunction::outTransfers() const { LOCKED; return m_outLog; }

void UsbAudioFunction::setFeed(int inStream, const Feed& feed)
{
    LOCKED;
    if (inStream < 0 || inStream > 2)
        return;
    m_feeds[inStream] = feed;
    if (feed.kind == Feed::Loop && feed.loopDelay >= 0) {
        // The IN stream's next frame plays the OUT frame that arrives a
        // delay from now, whatever the two streams counted before.
        const int s = qBound(0, feed.loopStream, 2);
        // With 1000 OUT frames captured, IN at frame 400 and a delay of 48, the offset is 552. IN
        // frame 448 then plays OUT frame 1000, the next to arrive, 48 frames after the call.
        m_feeds[inStream].loopOffset =
            qint64(m_captureFrames[s]) - qint64(m_inPosition[inStream]) - feed.loopDelay;
    } else {
        m_feeds[inStream].loopOffset = 0;
    }
}

UsbAudioFunction::Stats UsbAudioFunction::stats() const
{
    LOCKED;
    Stats s = m_stats;
    // The current rate lives in m_rate, not in m_stats, so it is filled into the copy here.
    s.rate = m_rate;
    return s;
}

bool UsbAudioFunction::writeCapture(int stream, const QString& path, QString* error, quint64 newest) const
{
    // captured takes the lock and returns a copy, so the slow file writing below runs without
    // holding up the bus.
    const QVector<quint32> words = captured(stream, newest);
    QByteArray bytes(words.size() * 4, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < words.size(); ++i)
        writeLe32(p + i * 4, words[i]);
    QFile file(path);
    // A short write counts as a failure too; the caller may pass a null error pointer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void UsbAudioFunction::shortenNextInTransfer(int frames) { LOCKED; m_inShort = qMax(0, frames); }

void UsbAudioFunction::failTransfer(quint8 address, int k, int status)
{
    LOCKED;
    Endpoint& e = endpoint(address);
    // Keys are absolute completion numbers. With 5 completed, k = 1 stores key 6, which
    // takeCompleted reaches when it counts the next one. A k below 1 is ignored.
    if (k >= 1)
        e.failAt[e.completed + quint64(k)] = status;
}

void UsbAudioFunction::delayCompletions(quint8 address, quint64 microframes)
{
    {
        LOCKED;
        endpoint(address).completionDelay = microframes;
    }
    // The new delay shifts when queued transfers are due, so a wait already in progress may have
    // the wrong length.
    wakeLibusbEvents();
}

void UsbAudioFunction::refuseNextSubmission(quint8 address, int error)
{
    LOCKED;
    endpoint(address).refuse = error;
}

void UsbAudioFunction::failRequests(quint16 index, int error)
{
    LOCKED;
    if (error)
        m_requestFailures[index] = error;
    else
        m_requestFailures.remove(index);
}

// Any address other than the IN endpoint selects OUT; submit rejects unknown addresses before it
// calls this.
UsbAudioFunction::Endpoint& UsbAudioFunction::endpoint(quint8 address)
{
    return address == kInEndpoint ? m_in : m_out;
}

// ---------------------------------------------------------------- control requests

QByteArray UsbAudioFunction::stringDescriptor(quint8 index) const
{
    // An override applies to any index, including 0 and those above 3, and is returned as it was
    // given.
    if (m_rawStrings.contains(index))
        return m_rawStrings.value(index);
    QByteArray d;
    if (index == 0) {
        d = QByteArray::fromRawData("\x04\x03\x09\x04", 4);
        // fromRawData only refers to the literal; this constructor makes a copy that owns its
        // bytes.
        return QByteArray(d.constData(), d.size());
    }
    if (index > 3)
        return QByteArray();
    // The length field is a single byte: 126 code units give 2 + 252 = 254, while one more would
    // give 256 and no longer fit.
    const QString text = m_strings[index].left(126);
    d.append(char(2 + 2 * text.size()));
    d.append(char(kStringType));
    for (QChar c : text) {
        d.append(char(c.unicode() & 0xFF));
        d.append(char(c.unicode() >> 8));
    }
    return d;
}

// Answers a control transfer as libusb does, with the number of bytes moved or a negative error.
// Requests it does not know end in LIBUSB_ERROR_PIPE, the code for a stalled request.
int UsbAudioFunction::control(quint8 requestType, quint8 request, quint16 value, quint16 index, unsigned char* data,
                              quint16 length)
{
    // Injected failures match the whole index and come before any decoding, so they also hit
    // string requests whose language ID equals that index.
    if (const int failure = m_requestFailures.value(index))
        return failure;
    if (requestType == kStandardIn && request == kGetDescriptor && (value >> 8) == kStringType) {
        const quint8 stringIndex = quint8(value & 0xFF);
        // String 0 lists the supported languages, so a host can read it before it knows a language
        // ID; the other strings require kLanguage.
        if (stringIndex != 0 && index != kLanguage)
            return LIBUSB_ERROR_PIPE;
        const QByteArray d = stringDescriptor(stringIndex);
        if (d.isEmpty() || !data)
            return LIBUSB_ERROR_PIPE;
        // A host may ask for fewer bytes than the descriptor has, for example just the two header
        // bytes, and then gets a truncated answer.
        const int n = qMin<int>(length, int(d.size()));
        memcpy(data, d.constData(), size_t(n));
        return n;
    }
    if (request == kCur && value == kSamplingFrequency && (index & 0xFF) == 0) {
        const quint16 entity = index & 0xFF00;
        if (requestType == kClassIn && entity == kClockSource && data) {
            unsigned char rate[4];
            writeLe32(rate, m_rate);
            const int n = qMin<int>(length, 4);
            memcpy(data, rate, size_t(n));
            return n;
        }
        // Accepted without changing any state.
        if (requestType == kClassOut && entity == kPrepare && length == 1)
            return 1;
        if (requestType == kClassOut && entity == kClockSource && length == 4 && data) {
            const quint32 rate = readLe32(data);
            // A refused rate leaves m_rate as it was.
            if (rate != 48000 && rate != 96000)
                return LIBUSB_ERROR_PIPE;
            m_rate = rate;
            return 4;
        }
    }
    return LIBUSB_ERROR_PIPE;
}

// Interface 1 carries OUT and interface 2 carries IN, each with alternate settings 0 (idle) and 1
// (streaming). Interfaces 0 and 3 have only setting 0.
int UsbAudioFunction::setAltSetting(int interfaceNumber, int alt)
{
    if (interfaceNumber == 0 || interfaceNumber == 3)
        return alt == 0 ? 0 : LIBUSB_ERROR_NOT_FOUND;
    if (interfaceNumber < 1 || interfaceNumber > 2 || alt < 0 || alt > 1)
        return LIBUSB_ERROR_NOT_FOUND;
    m_alt[interfaceNumber] = alt;
    // The OUT captures are made before streaming, not in a transfer's completion.
    if (interfaceNumber == 1 && alt == 1)
        for (QVector<quint32>& capture : m_capture)
            if (capture.isEmpty())
                capture = QVector<quint32>(qsizetype(kCaptureFrames) * 2, 0);
    Endpoint& e = interfaceNumber == 1 ? m_out : m_in;
    // The pause before the first transfer of a new stream must not count as a gap.
    e.hadTransfer = false;
    if (alt == 0)
        for (Queued& q : e.queue)
            if (q.forcedStatus < 0)
                q.forcedStatus = LIBUSB_TRANSFER_CANCELLED;
    wakeLibusbEvents();
    return 0;
}

// ---------------------------------------------------------------- isochronous transfers

int UsbAudioFunction::submit(libusb_transfer* t, bool claimed)
{
    const bool out = t->endpoint == kOutEndpoint;
    if (!out && t->endpoint != kInEndpoint)
        return LIBUSB_ERROR_NOT_FOUND;
    Endpoint& e = endpoint(t->endpoint);
    // An injected refusal works once, and is used up even if the submission would have failed one
    // of the checks below.
    if (e.refuse) {
        const int r = e.refuse;
        e.refuse = 0;
        return r;
    }
    if (!claimed || m_alt[out ? 1 : 2] != 1)
        return LIBUSB_ERROR_NOT_FOUND;
    if (t->num_iso_packets <= 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    qint64 total = 0;
    const int maxPacket = out ? kOutMaxPacket : kInMaxPacket;
    for (int i = 0; i < t->num_iso_packets; ++i) {
        const int len = int(t->iso_packet_desc[i].length);
        if (len > maxPacket)
            return LIBUSB_ERROR_INVALID_PARAM;
        // The packets lie back to back in the buffer, so the sum of their lengths must fit into
        // the transfer's length.
        total += len;
    }
    if (total > t->length || !t->buffer)
        return LIBUSB_ERROR_INVALID_PARAM;
    const quint64 now = nowLocked();
    Queued q;
    q.transfer = t;
    // Each packet takes one microframe, and transfers follow one another without overlap. If the
    // last one ends at 100 and now is 98, eight packets run from 100 to 108. If now is 103, they
    // run from 103 to 111 and a gap is counted.
    q.start = qMax(now, e.end);
    if (e.hadTransfer && q.start > e.end)
        ++m_stats.gaps;
    q.end = q.start + quint64(t->num_iso_packets);
    e.end = q.end;
    e.hadTransfer = true;
    e.queue.append(q);
    wakeLibusbEvents();
    return 0;
}

// Only marks the transfer; it comes back through takeCompleted with the cancelled status. False
// means it is not queued here, for instance because it has already been taken.
bool UsbAudioFunction::cancel(libusb_transfer* t)
{
    for (Endpoint* e : {&m_out, &m_in})
        for (Queued& q : e->queue)
            if (q.transfer == t) {
                if (q.forcedStatus < 0)
                    q.forcedStatus = LIBUSB_TRANSFER_CANCELLED;
                wakeLibusbEvents();
                return true;
            }
    return false;
}

// A null handle matches all transfers. Ones that already ended keep their first status, and
// hadTransfer is cleared so that the interruption is not counted as a gap.
void UsbAudioFunction::endAll(int status, libusb_device_handle* handle)
{
    for (Endpoint* e : {&m_out, &m_in}) {
        for (Queued& q : e->queue)
            if (q.forcedStatus < 0 && (!handle || q.transfer->dev_handle == handle))
                q.forcedStatus = status;
        e->hadTransfer = false;
    }
    wakeLibusbEvents();
}

// Removes the transfers without setting a status or moving data, so takeCompleted will not report
// them.
QList<libusb_transfer*> UsbAudioFunction::takeForHandle(libusb_device_handle* handle)
{
    QList<libusb_transfer*> out;
    for (Endpoint* e : {&m_out, &m_in})
        for (int i = 0; i < e->queue.size();) {
            // takeAt moves the following entries down, so the index advances only when an entry
            // stays.
            if (e->queue[i].transfer->dev_handle == handle)
                out.append(e->queue.takeAt(i).transfer);
            else
                ++i;
        }
    return out;
}

// The sampling rate, captures and stream positions survive a reset.
void UsbAudioFunction::noteReset()
{
    ++m_resets;
    endAll(LIBUSB_TRANSFER_NO_DEVICE);
    m_alt[1] = m_alt[2] = 0;
}

// Appends finished transfers to the list, one per pass, and looks at both queues afresh each time
// because a removal exposes a new head. Needs the bus lock.
void UsbAudioFunction::takeCompleted(QList<libusb_transfer*>& done)
{
    const quint64 now = nowLocked();
    for (;;) {
        // Ended transfers leave at once, wherever they are in a queue; due
        // ones leave in the order of their last microframes, both endpoints
        // together (IN first on a tie).
        Endpoint* from = nullptr;
        int at = -1;
        for (Endpoint* e : {&m_in, &m_out})
            for (int i = 0; i < e->queue.size() && !from; ++i)
                if (e->queue[i].forcedStatus >= 0) {
                    from = e;
                    at = i;
                }
        if (!from) {
            // The head is enough to check, since submit gives later entries later ends. The delay
            // counts here but leaves start and end untouched, so late reporting causes no gap by
            // itself.
            const auto due = [](const Endpoint* e) { return e->queue.first().end + e->completionDelay; };
            // IN is tried first and OUT replaces it only if strictly earlier, so when both are due
            // at 108, IN goes first.
            for (Endpoint* e : {&m_in, &m_out})
                if (!e->queue.isEmpty() && due(e) <= now && (!from || due(e) < due(from))) {
                    from = e;
                    at = 0;
                }
        }
        if (!from)
            return;
        const Queued q = from->queue.takeAt(at);
        libusb_transfer* t = q.transfer;
        int failure = q.forcedStatus;
        if (failure < 0) {
            // Only transfers that were not ended early advance the count, so a cancelled one does
            // not use up a place in failTransfer's numbering. Take yields 0 when nothing was
            // injected.
            const int injected = from->failAt.take(++from->completed);
            if (injected)
                failure = injected;
        }
        // A failed transfer moves no data: the captures, the IN positions and the OUT log stay as
        // they are.
        if (failure >= 0) {
            t->status = libusb_transfer_status(failure);
            t->actual_length = 0;
            for (int i = 0; i < t->num_iso_packets; ++i) {
                t->iso_packet_desc[i].actual_length = 0;
                t->iso_packet_desc[i].status = t->status;
            }
        } else {
            if (from == &m_out)
                completeOut(t, q.start);
            else
                completeIn(t);
            t->status = LIBUSB_TRANSFER_COMPLETED;
        }
        done.append(t);
    }
}

// Unpacks each frame into the three capture rings and logs the packet layout. Only transfers that
// complete normally get here.
void UsbAudioFunction::completeOut(libusb_transfer* t, quint64 start)
{
    OutTransfer record;
    record.firstMicroframe = start;
    int offset = 0;
    int actual = 0;
    for (int i = 0; i < t->num_iso_packets; ++i) {
        const int len = int(t->iso_packet_desc[i].length);
        record.packetLengths.append(len);
        // Bytes beyond a whole number of frames are not captured, though they still count in the
        // actual length and the offset.
        const int frames = len / kOutFrameBytes;
        for (int f = 0; f < frames; ++f) {
            const unsigned char* frame = t->buffer + offset + f * kOutFrameBytes;
            for (int s = 0; s < 3; ++s) {
                if (m_capture[s].isEmpty())
                    m_capture[s] = QVector<quint32>(qsizetype(kCaptureFrames) * 2, 0);
                // The frame counter never wraps to the ring size; its remainder gives the slot, so
                // frame 1048576 overwrites frame 0.
                const qsizetype at = qsizetype((m_captureFrames[s] % kCaptureFrames) * 2);
                m_capture[s][at] = rotr8(readLe32(frame + s * 8));
                m_capture[s][at + 1] = rotr8(readLe32(frame + s * 8 + 4));
                ++m_captureFrames[s];
            }
        }
        m_stats.outFrames += quint64(frames);
        t->iso_packet_desc[i].actual_length = unsigned(len);
        t->iso_packet_desc[i].status = LIBUSB_TRANSFER_COMPLETED;
        offset += len;
        actual += len;
    }
    t->actual_length = actual;
    m_outLog.append(record);
}

// Returns the ring-order word one channel of an IN stream plays at an absolute frame position.
quint32 UsbAudioFunction::feedWord(int stream, quint64 frame, int channel) const
{
    const Feed& feed = m_feeds[stream];
    switch (feed.kind) {
    case Feed::Silence:
        return 0;
    case Feed::Sine: {
        // A rate of 0, which setRate allows, would divide by zero. The phase follows from the
        // absolute frame, so a tone runs on smoothly across transfers: 1000 Hz at 48000 repeats
        // every 48 frames, the same on both channels.
        const double rate = m_rate ? double(m_rate) : 48000.0;
        const double v = feed.amplitude * 8388607.0 * std::sin(2.0 * M_PI * feed.frequency * double(frame) / rate);
        return quint32(qint32(std::lround(v))) & 0xFFFFFFFFu;
    }
    case Feed::Words:
        if (feed.words.isEmpty())
            return 0;
        // With four words, frames 0 and 1 use them up and frame 2 starts again at word 0.
        return feed.words[qsizetype((frame * 2 + quint64(channel)) % quint64(feed.words.size()))];
    case Feed::Loop: {
        const int s = qBound(0, feed.loopStream, 2);
        const quint64 total = m_captureFrames[s];
        const qint64 looped = qint64(frame) + feed.loopOffset;
        // Plays silence for a frame that has not arrived yet or that the ring has overwritten. The
        // oldest usable frame is total - kCaptureFrames.
        if (m_capture[s].isEmpty() || looped < 0 || quint64(looped) >= total
            || total - quint64(looped) > quint64(kCaptureFrames))
            return 0;
        return m_capture[s][qsizetype((quint64(looped) % kCaptureFrames) * 2 + quint64(channel))];
    }
    }
    return 0;
}

void UsbAudioFunction::completeIn(libusb_transfer* t)
{
    // The rate at completion decides the amount: 6 frames per microframe at 48000 and 12 at 96000.
    // Lower rates still give at least one.
    const int perMicroframe = int(qMax<quint32>(1, m_rate / kMicroframesPerSecond));
    // An injected shortfall comes off the last microframes of this transfer.
    int shortLeft = m_inShort;
    // The shortfall applies to this transfer alone; whatever exceeds its frames is dropped.
    m_inShort = 0;
    QVector<int> frames(t->num_iso_packets);
    for (int i = 0; i < t->num_iso_packets; ++i)
        frames[i] = qMin(perMicroframe, int(t->iso_packet_desc[i].length) / kInFrameBytes);
    // With eight packets of 6 frames and a shortfall of 8, the last packet drops to 0 and the one
    // before it to 4.
    for (int i = t->num_iso_packets - 1; i >= 0 && shortLeft > 0; --i) {
        const int take = qMin(shortLeft, frames[i]);
        frames[i] -= take;
        shortLeft -= take;
    }
    int offset = 0;
    int actual = 0;
    for (int i = 0; i < t->num_iso_packets; ++i) {
        unsigned char* p = t->buffer + offset;
        for (int f = 0; f < frames[i]; ++f) {
            unsigned char* frame = p + f * kInFrameBytes;
            for (int s = 0; s < 3; ++s) {
                const quint64 position = m_inPosition[s];
                writeLe32(frame + s * 8, rotl8(feedWord(s, position, 0)));
                writeLe32(frame + s * 8 + 4, rotl8(feedWord(s, position, 1)));
                // Positions advance only for frames actually sent, so a shortened transfer delays
                // the stream's content and does not skip any.
                ++m_inPosition[s];
            }
            // Three streams of 8 bytes fill 24 of the 32 bytes; the rest is cleared so that no old
            // buffer content remains.
            memset(frame + 24, 0, 8);
        }
        const int bytes = frames[i] * kInFrameBytes;
        m_stats.inFrames += quint64(frames[i]);
        t->iso_packet_desc[i].actual_length = unsigned(bytes);
        t->iso_packet_desc[i].status = LIBUSB_TRANSFER_COMPLETED;
        // Steps by the requested length, not the bytes filled, because libusb hosts look for each
        // packet at the sum of the requested lengths before it.
        offset += int(t->iso_packet_desc[i].length);
        actual += bytes;
    }
    t->actual_length = actual;
}

} // namespace ZdSim
