// The virtual controller's USB audio function over the libusb subset: its
// descriptors and class requests, re-enumeration after a reset, and the
// isochronous endpoints on a stepped clock.

#include "ZdSim.h"
#include "ZdSimFirmware.h"
#include "ZdSimUsbAudio.h"

#include <libusb.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

using ZdSim::Bus;
using ZdSim::FirmwareSide;
using ZdSim::UsbAudioFunction;

namespace {

// Every case plugs a controller under this serial, and the control lines name it to reach the same
// one.
const QString kSerial = QStringLiteral("AUD0000000001");

struct Completion
{
    // -1 is no libusb_transfer_status, so a record that was never filled in can't pass for
    // LIBUSB_TRANSFER_COMPLETED, which is 0.
    int status = -1;
    int actual = 0;
    QList<int> packetActual;
    // The clock as the callback ran, which is later than the transfer's end when completions are
    // delayed or events are pumped late.
    quint64 atMicroframe = 0;
};

// One transfer with its own buffer; the callback records what came back.
struct Transfer
{
    libusb_transfer* t = nullptr;
    // libusb keeps the raw pointer to these bytes, so the array must not be resized, nor copied
    // and then written through, since either can move the data away from that pointer.
    QByteArray buffer;
    QList<Completion> completions;
    UsbAudioFunction* audio = nullptr;

    // The constructor hands `this` to libusb as user_data, so the object must stay at its address.
    // That is why the vectors in streamsBackToBack hold unique_ptr and not Transfer itself.
    Transfer(libusb_device_handle* h, quint8 endpoint, int packets, int packetLength, UsbAudioFunction* a)
        : buffer(packets * packetLength, '\0'), audio(a)
    {
        t = libusb_alloc_transfer(packets);
        // The timeout of 0 means none: a transfer ends through the clock, a cancel, an alternate
        // setting or an unplug.
        libusb_fill_iso_transfer(t, h, endpoint, reinterpret_cast<unsigned char*>(buffer.data()), int(buffer.size()),
                                 packets, &Transfer::done, this, 0);
        // Filling the transfer leaves the packet descriptors alone, so each packet's length has to
        // be set separately.
        libusb_set_iso_packet_lengths(t, unsigned(packetLength));
    }
    // Frees without cancelling, so a transfer must have completed before its object goes out of
    // scope.
    ~Transfer() { libusb_free_transfer(t); }
    static void LIBUSB_CALL done(libusb_transfer* t)
    {
        auto* self = static_cast<Transfer*>(t->user_data);
        Completion c;
        c.status = t->status;
        // The cases expect the sum over all packets here, for example 256 * 144 for a full OUT
        // transfer.
        c.actual = t->actual_length;
        for (int i = 0; i < t->num_iso_packets; ++i)
            c.packetActual.append(int(t->iso_packet_desc[i].actual_length));
        c.atMicroframe = self->audio->nowMicroframe();
        self->completions.append(c);
    }
};

// Each byte goes through quint8 first, because a signed char of 0x80 or more would spread its sign
// over the higher bytes. The bytes 00 77 01 00 read as 0x00017700, which is 96000. There is no
// bounds check: four bytes must exist from `at` on.
quint32 le32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8) | (quint32(quint8(b[at + 2])) << 16)
           | (quint32(quint8(b[at + 3])) << 24);
}

void putLe32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

} // namespace

// Qt Test runs init() before and cleanup() after each case and each data row, so no case sees
// another's bus, clock or counters. Most cases follow one pattern: openStreaming(), submit,
// advance the stepped clock, then pump() to have the callbacks run, and only then compare.
class TestUsbAudio : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stringDescriptors();
    void openAnswers_data();
    void openAnswers();
    void resetEnumeratesAgain();
    void rateRequests_data();
    void rateRequests();
    void streamsBackToBack();
    void inFramesFollowTheRate();
    void shortInjectionAndFailures();
    void patternComesBackThroughCaptureAndLoop();
    void altSettingZeroAndUnplugEndTheQueue();
    void controlLines_data();
    void controlLines();
    void freeRunningClockCompletesOnTime();

private:
    libusb_device* audioDevice();
    libusb_device_handle* openStreaming();
    void pump(int rounds = 1);

    libusb_context* m_ctx = nullptr;
    // Held for the whole case, because m_audio is reached through it and the completion callbacks
    // still read the clock after an unplug.
    std::shared_ptr<FirmwareSide> m_side;
    UsbAudioFunction* m_audio = nullptr;
    quint64 m_start = 0; // the stepped clock when the case began
    // Every handle a case opens goes in here, so that cleanup() closes it even when a failed check
    // returns from the case early.
    QList<libusb_device_handle*> m_handles;
};

// The order matters: the side can be looked up only once the controller is plugged, and the clock
// is stopped before the case queues anything. From then on time moves only through
// advanceMicroframes().
void TestUsbAudio::init()
{
    Bus::instance().reset();
    Bus::instance().plug(ZdSim::Model::ZD77, kSerial);
    m_side = FirmwareSide::of(kSerial);
    m_audio = &m_side->usbAudio();
    // The stepped clock goes on from the free-running time since the plug,
    // which a slow machine has moved past 0 by now: the cases count from
    // where it stands. It is made to stand past 0 on every machine, so that a
    // case that counts from 0 fails everywhere.
    QDeadlineTimer bound(1000);
    while (m_audio->nowMicroframe() == 0 && !bound.hasExpired())
        QThread::usleep(20);
    m_audio->setClockMode(UsbAudioFunction::ClockMode::Stepped);
    m_start = m_audio->nowMicroframe();
    QVERIFY(m_start > 0);
    QCOMPARE(libusb_init(&m_ctx), 0);
}

// Handles are closed before libusb_exit(), as libusb requires of a context, and the bus is emptied
// last so that the next case starts without a device.
void TestUsbAudio::cleanup()
{
    for (libusb_device_handle* h : std::as_const(m_handles))
        libusb_close(h);
    m_handles.clear();
    libusb_exit(m_ctx);
    m_ctx = nullptr;
    Bus::instance().reset();
}

// Finds the audio function by its product id and returns it with a reference of its own, which the
// caller must drop. Returns null when no such device is listed, which is also the case once
// setIds() has changed the id.
libusb_device* TestUsbAudio::audioDevice()
{
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(m_ctx, &list);
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        libusb_get_device_descriptor(list[i], &d);
        // Freeing the list below drops the list's reference on each device; the extra one taken
        // here keeps the found device alive.
        if (d.idProduct == 0x0310)
            found = libusb_ref_device(list[i]);
    }
    libusb_free_device_list(list, 1);
    return found;
}

// Opens the device and selects alternate setting 1 on interfaces 1 and 2, without which the
// streaming endpoints refuse transfers. Returns null when any step fails, so callers check the
// handle before use.
libusb_device_handle* TestUsbAudio::openStreaming()
{
    libusb_device* dev = audioDevice();
    libusb_device_handle* h = nullptr;
    if (!dev || libusb_open(dev, &h) != 0)
        return nullptr;
    // The open handle keeps its own reference to the device, so the one from audioDevice() can go.
    libusb_unref_device(dev);
    // Noted before the claims, so that cleanup() closes the handle even when a claim fails and
    // null is returned.
    m_handles.append(h);
    for (int i : {1, 2})
        if (libusb_claim_interface(h, i) != 0 || libusb_set_interface_alt_setting(h, i, 1) != 0)
            return nullptr;
    return h;
}

// Callbacks run only in here. One round can deliver many completions: in streamsBackToBack a
// single one brings every IN transfer up to in[14].
void TestUsbAudio::pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        libusb_handle_events(m_ctx);
}

void TestUsbAudio::stringDescriptors()
{
    libusb_device* dev = audioDevice();
    QVERIFY(dev);
    libusb_device_descriptor d{};
    QCOMPARE(libusb_get_device_descriptor(dev, &d), 0);
    // These three indices are what the low byte of wValue selects in the requests below: 0x0302 is
    // descriptor type 3, a string, with index 2, the product.
    QCOMPARE(int(d.iManufacturer), 1);
    QCOMPARE(int(d.iProduct), 2);
    QCOMPARE(int(d.iSerialNumber), 3);
    libusb_device_handle* h = nullptr;
    QCOMPARE(libusb_open(dev, &h), 0);
    m_handles.append(h);
    libusb_unref_device(dev);

    m_audio->setString(2, QStringLiteral("ZD77 é"));
    unsigned char buf[255] = {};
    // A standard GET_DESCRIPTOR (request 6) for language 0x0409. The answer is a two-byte header
    // and then UTF-16LE, so the six characters give 2 + 2 * 6 = 14 bytes.
    int n = libusb_control_transfer(h, 0x80, 6, 0x0302, 0x0409, buf, sizeof buf, 0);
    QCOMPARE(n, 2 + 2 * 6);
    QCOMPARE(int(buf[0]), n);
    QCOMPARE(int(buf[1]), 3);
    QCOMPARE(int(buf[2]), int('Z'));
    // The é is the sixth unit and so lies at 2 + 5 * 2 = 12, low byte first: U+00E9 gives E9 and
    // then 00.
    QCOMPARE(int(buf[12]), 0xE9);
    QCOMPARE(int(buf[13]), 0);
    // Another language stalls; the request is logged.
    QCOMPARE(libusb_control_transfer(h, 0x80, 6, 0x0302, 0x0407, buf, sizeof buf, 0), int(LIBUSB_ERROR_PIPE));
    QCOMPARE(m_side->usbLog().last().index, quint16(0x0407));
    // Raw bytes and ids set by a test come back unchanged.
    m_audio->setRawString(1, QByteArray("\x10\x03\x41", 3));
    // A host may ask for the header alone and gets just those two bytes. The full read gives
    // three, although the string's own length byte says 0x10: raw bytes are not corrected.
    QCOMPARE(libusb_control_transfer(h, 0x80, 6, 0x0301, 0x0409, buf, 2, 0), 2);
    QCOMPARE(libusb_control_transfer(h, 0x80, 6, 0x0301, 0x0409, buf, sizeof buf, 0), 3);
    QCOMPARE(int(buf[0]), 0x10);
    m_audio->setIds(0x1234, 0x5678);
    QCOMPARE(libusb_get_device_descriptor(libusb_get_device(h), &d), 0);
    QCOMPARE(d.idVendor, quint16(0x1234));
    QCOMPARE(d.idProduct, quint16(0x5678));
    // Long strings are cut to what a descriptor holds.
    m_audio->setString(3, QString(200, QLatin1Char('x')));
    // 200 characters would need 402 bytes, but the length field is one byte. The largest even size
    // that fits is 254, the header and 126 whole UTF-16 units.
    QCOMPARE(libusb_control_transfer(h, 0x80, 6, 0x0303, 0x0409, buf, sizeof buf, 0), 254);
}

void TestUsbAudio::openAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("success") << 0;
    QTest::newRow("busy") << int(LIBUSB_ERROR_BUSY);
    QTest::newRow("access") << int(LIBUSB_ERROR_ACCESS);
}

void TestUsbAudio::openAnswers()
{
    QFETCH(int, answer);
    // Set before the open, which must return this very code and leave the handle null unless it is
    // 0.
    m_audio->setOpenResult(answer);
    libusb_device* dev = audioDevice();
    libusb_device_handle* h = nullptr;
    QCOMPARE(libusb_open(dev, &h), answer);
    libusb_unref_device(dev);
    if (h)
        m_handles.append(h);
    QCOMPARE(h != nullptr, answer == 0);
}

namespace {
// Global because the callback is a plain function and is registered with a null user_data; the
// case clears it before registering.
QList<int> g_events;
int LIBUSB_CALL onHotplug(libusb_context*, libusb_device* dev, libusb_hotplug_event event, void*)
{
    libusb_device_descriptor d{};
    libusb_get_device_descriptor(dev, &d);
    if (d.idProduct == 0x0310)
        g_events.append(int(event));
    // 0 keeps the callback registered; 1 would remove it after the first event, and the arrival
    // after the reset would be missed.
    return 0;
}
} // namespace

void TestUsbAudio::resetEnumeratesAgain()
{
    g_events.clear();
    libusb_hotplug_callback_handle cb = 0;
    // Without the enumerate flag, the device already plugged in brings no arrival, so the list
    // holds only what the reset causes.
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                                              LIBUSB_HOTPLUG_NO_FLAGS, ZdSim::vendorId(), 0x0310, LIBUSB_HOTPLUG_MATCH_ANY,
                                              &onHotplug, nullptr, &cb),
             0);
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    QCOMPARE(libusb_reset_device(h), 0);
    QCOMPARE(m_audio->resets(), 1);
    // openStreaming() had set this to 1; a reset returns the interface to its default setting.
    QCOMPARE(m_audio->altSetting(1), 0);
    // The hotplug events wait for event handling, so the list is compared only after this.
    pump();
    QCOMPARE(g_events, (QList<int>{LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED}));
    // The old handle is gone; the new device opens.
    QCOMPARE(libusb_claim_interface(h, 1), int(LIBUSB_ERROR_NO_DEVICE));
    QVERIFY(ZdSim::controlCommand(QStringLiteral("log ") + kSerial).contains(QStringLiteral("usb-reset 0")));
    QVERIFY(openStreaming());
    libusb_hotplug_deregister_callback(m_ctx, cb);
}

void TestUsbAudio::rateRequests_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("result");
    // The result is what libusb_control_transfer returns: the four bytes written, or the pipe
    // error that stands for a stall.
    QTest::newRow("96000") << 96000 << 4;
    QTest::newRow("48000") << 48000 << 4;
    QTest::newRow("44100 stalls") << 44100 << int(LIBUSB_ERROR_PIPE);
    QTest::newRow("0 stalls") << 0 << int(LIBUSB_ERROR_PIPE);
}

void TestUsbAudio::rateRequests()
{
    QFETCH(int, rate);
    QFETCH(int, result);
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    // A known start, so that the rows that stall have a rate to be compared with: the refused
    // request must leave 48000 in place.
    m_audio->setRate(48000);
    unsigned char one = 1;
    // 0x21 is a class request to an interface, host to device. The high byte of wIndex is the
    // entity and the low byte the interface, so this goes to entity 0x28 and the rate below to
    // entity 0x29.
    QCOMPARE(libusb_control_transfer(h, 0x21, 1, 0x0100, 0x2800, &one, 1, 0), 1);
    unsigned char data[4];
    // Low byte first, as USB sends it: 96000 becomes 00 77 01 00.
    for (int i = 0; i < 4; ++i)
        data[i] = quint8(quint32(rate) >> (8 * i));
    QCOMPARE(libusb_control_transfer(h, 0x21, 1, 0x0100, 0x2900, data, 4, 0), result);
    const quint32 now = result == 4 ? quint32(rate) : 48000u;
    QCOMPARE(m_audio->rate(), now);
    // The read is cut to the asked length.
    unsigned char back[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // A one-byte read gives the low byte alone, 0x80 for 48000 (0xBB80). The 0xAA behind it must
    // survive, which shows that nothing was written past the asked length.
    QCOMPARE(libusb_control_transfer(h, 0xA1, 1, 0x0100, 0x2900, back, 1, 0), 1);
    QCOMPARE(int(back[0]), int(now & 0xFF));
    QCOMPARE(int(back[1]), 0xAA);
    QCOMPARE(libusb_control_transfer(h, 0xA1, 1, 0x0100, 0x2900, back, 4, 0), 4);
    QCOMPARE(le32(QByteArray(reinterpret_cast<char*>(back), 4), 0), now);
    const QList<ZdSim::UsbControlRecord> log = m_side->usbLog();
    // Two writes and two reads; setRate() and the alternate settings add no record. Index 1 is the
    // rate write, logged with its data and result even when it stalled.
    QCOMPARE(log.size(), 4);
    QCOMPARE(log.at(1).data.size(), 4);
    QCOMPARE(log.at(1).result, result);
    // An unknown request stalls and is logged.
    QCOMPARE(libusb_control_transfer(h, 0x21, 2, 0x0100, 0x2900, data, 4, 0), int(LIBUSB_ERROR_PIPE));
    QCOMPARE(m_side->usbLog().size(), 5);
}

// Checks the schedule to the microframe. A packet takes one microframe, so an OUT transfer lasts
// 256 and an IN transfer 16. OUT packets of 144 bytes carry 6 frames of 24 bytes.
void TestUsbAudio::streamsBackToBack()
{
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    // Time passing with nothing queued moves the first start to m_start + 10 and must not count as
    // a gap.
    m_audio->advanceMicroframes(10);
    std::vector<std::unique_ptr<Transfer>> out, in;
    for (int i = 0; i < 2; ++i) {
        out.push_back(std::make_unique<Transfer>(h, 0x01, 256, 144, m_audio));
        QCOMPARE(libusb_submit_transfer(out.back()->t), 0);
    }
    for (int i = 0; i < 64; ++i) {
        in.push_back(std::make_unique<Transfer>(h, 0x81, 16, 416, m_audio));
        QCOMPARE(libusb_submit_transfer(in.back()->t), 0);
    }
    // One microframe short of the first OUT transfer's end. in[14] ended at 15 * 16 = 240, while
    // in[15] ends at 256 as out[0] does.
    m_audio->advanceMicroframes(255);
    pump();
    QVERIFY(out[0]->completions.isEmpty());
    QCOMPARE(in[14]->completions.size(), 1);
    QVERIFY(in[15]->completions.isEmpty());
    m_audio->advanceMicroframes(1);
    pump();
    QCOMPARE(out[0]->completions.size(), 1);
    QCOMPARE(out[0]->completions.first().status, int(LIBUSB_TRANSFER_COMPLETED));
    QCOMPARE(out[0]->completions.first().actual, 256 * 144);
    // Now 1280 microframes after the submissions, past the end of out[1] at 512 and of in[63] at
    // 64 * 16 = 1024.
    m_audio->advanceMicroframes(1024);
    pump();
    QCOMPARE(out[1]->completions.size(), 1);
    QCOMPARE(in[63]->completions.size(), 1);
    const QList<UsbAudioFunction::OutTransfer> log = m_audio->outTransfers();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).firstMicroframe, m_start + 10);
    QCOMPARE(log.at(1).firstMicroframe, m_start + 266); // back to back
    QCOMPARE(log.at(1).packetLengths.size(), 256);
    QCOMPARE(m_audio->stats().gaps, quint64(0));
    // 256 packets of 6 frames are 1536 per OUT transfer. At 48000 Hz and 8000 microframes a
    // second, an IN packet also carries 6 frames, so 16 packets make 96.
    QCOMPARE(m_audio->stats().outFrames, quint64(2 * 1536));
    QCOMPARE(m_audio->stats().inFrames, quint64(64 * 96));
    // A transfer submitted after the queue ran dry starts at once and counts a gap.
    QCOMPARE(libusb_submit_transfer(out[0]->t), 0);
    m_audio->advanceMicroframes(256);
    pump();
    // The start is the present moment, 10 + 256 + 1024, and not the end of out[1] at 522.
    QCOMPARE(m_audio->outTransfers().last().firstMicroframe, m_start + 10 + 256 + 1024);
    QCOMPARE(m_audio->stats().gaps, quint64(1));

    // Completions heard late: the host learns of a transfer 100 microframes
    // after its end, and one submitted meanwhile still follows back to back.
    m_audio->delayCompletions(0x01, 100);
    // Counted from here on, since out[0] has already been used twice and one gap is on the books.
    const qsizetype heard = out[0]->completions.size();
    const quint64 gaps = m_audio->stats().gaps;
    // The clock stands exactly at the end of the previous transfer, so this one still follows
    // without a gap.
    QCOMPARE(libusb_submit_transfer(out[0]->t), 0);
    QCOMPARE(libusb_submit_transfer(out[1]->t), 0);
    // The transfer ends at 256 and is heard at 356, so at 355 nothing has come back yet.
    m_audio->advanceMicroframes(256 + 99);
    pump();
    QCOMPARE(out[0]->completions.size(), heard);
    m_audio->advanceMicroframes(1);
    pump();
    QCOMPARE(out[0]->completions.size(), heard + 1);
    // Submitted 100 microframes into out[1], which runs until 512. It therefore plays from 512 to
    // 768 and is heard at 868, exactly where the next advance of 512 from 356 ends.
    QCOMPARE(libusb_submit_transfer(out[0]->t), 0);
    m_audio->advanceMicroframes(512);
    pump();
    QCOMPARE(out[0]->completions.size(), heard + 2);
    const QList<UsbAudioFunction::OutTransfer> late = m_audio->outTransfers();
    QCOMPARE(late.at(late.size() - 1).firstMicroframe, late.at(late.size() - 2).firstMicroframe + 256);
    QCOMPARE(m_audio->stats().gaps, gaps);
}

void TestUsbAudio::inFramesFollowTheRate()
{
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    Transfer t(h, 0x81, 16, 416, m_audio);
    QCOMPARE(libusb_submit_transfer(t.t), 0);
    m_audio->advanceMicroframes(16);
    pump();
    QCOMPARE(t.completions.size(), 1);
    // An IN frame is 32 bytes, four stereo streams of 4-byte samples. Each packet has room for 416
    // bytes but is filled only as far as the rate asks, here 6 * 32 = 192.
    QCOMPARE(t.completions.first().actual, 96 * 32);
    QCOMPARE(t.completions.first().packetActual.first(), 6 * 32);
    unsigned char data[4] = {0x00, 0x77, 0x01, 0x00}; // 96000
    QCOMPARE(libusb_control_transfer(h, 0x21, 1, 0x0100, 0x2900, data, 4, 0), 4);
    QCOMPARE(libusb_submit_transfer(t.t), 0);
    m_audio->advanceMicroframes(16);
    pump();
    QCOMPARE(t.completions.size(), 2);
    // 96000 / 8000 gives 12 frames a microframe, so 16 packets carry 192. The new rate applies
    // without the stream being reopened.
    QCOMPARE(t.completions.last().actual, 192 * 32);
}

void TestUsbAudio::shortInjectionAndFailures()
{
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    Transfer a(h, 0x81, 16, 416, m_audio);
    Transfer b(h, 0x81, 16, 416, m_audio);
    Transfer o(h, 0x01, 256, 144, m_audio);
    // Both injections are armed before the submissions they act on: `a` comes back one frame
    // short, and `b`, the second on endpoint 0x81, fails.
    m_audio->shortenNextInTransfer(1);
    m_audio->failTransfer(0x81, 2, LIBUSB_TRANSFER_ERROR);
    QCOMPARE(libusb_submit_transfer(a.t), 0);
    QCOMPARE(libusb_submit_transfer(b.t), 0);
    m_audio->refuseNextSubmission(0x01, LIBUSB_ERROR_NO_MEM);
    QCOMPARE(libusb_submit_transfer(o.t), int(LIBUSB_ERROR_NO_MEM));
    // The refusal holds for one submission only; the same transfer is then accepted unchanged.
    QCOMPARE(libusb_submit_transfer(o.t), 0);
    m_audio->advanceMicroframes(256);
    pump();
    QCOMPARE(a.completions.size(), 1);
    // 95 frames instead of 96: the missing one is taken from the last packet, which carries 5
    // while the others stay full.
    QCOMPARE(a.completions.first().actual, 95 * 32);
    QCOMPARE(a.completions.first().packetActual.last(), 5 * 32);
    QCOMPARE(b.completions.size(), 1);
    QCOMPARE(b.completions.first().status, int(LIBUSB_TRANSFER_ERROR));
    QCOMPARE(o.completions.first().status, int(LIBUSB_TRANSFER_COMPLETED));
    // Bad submissions: too long a packet, alternate setting 0, another endpoint.
    Transfer big(h, 0x01, 4, 300, m_audio);
    QCOMPARE(libusb_submit_transfer(big.t), int(LIBUSB_ERROR_INVALID_PARAM));
    Transfer wrong(h, 0x02, 4, 24, m_audio);
    QCOMPARE(libusb_submit_transfer(wrong.t), int(LIBUSB_ERROR_NOT_FOUND));
    // Setting 0 on interface 1 takes the OUT endpoint away, so a transfer that worked a moment ago
    // is now not found.
    QCOMPARE(libusb_set_interface_alt_setting(h, 1, 0), 0);
    QCOMPARE(libusb_submit_transfer(o.t), int(LIBUSB_ERROR_NOT_FOUND));
}

void TestUsbAudio::patternComesBackThroughCaptureAndLoop()
{
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    // 256 microframes of 6 frames; each stream's words carry their own pattern
    // (24-bit samples in bits 8-31 on the wire).
    Transfer o(h, 0x01, 256, 144, m_audio);
    for (int f = 0; f < 1536; ++f)
        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 2; ++c) {
                // The stream, the frame and the channel each change the value, so a swapped or
                // shifted word shows. Odd frames are negative to test the sign: stream 1, frame 1,
                // right channel gives 200000 - 7 - 3 - 900000 = -700010. All values fit in 24
                // bits.
                const qint32 sample = (s + 1) * 100000 - f * 7 - c * 3 - 900000 * (f & 1);
                // A frame is 24 bytes: 8 for each stream, 4 for each channel. The shift drops only
                // copies of the sign bit.
                putLe32(o.buffer, f * 24 + s * 8 + c * 4, quint32(sample) << 8);
            }
    QCOMPARE(libusb_submit_transfer(o.t), 0);
    m_audio->advanceMicroframes(256);
    pump();
    QCOMPARE(m_audio->capturedFrames(UsbAudioFunction::Game), quint64(1536));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.raw"));
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("audio-capture %1 game %2").arg(kSerial, path)), QStringLiteral("ok"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // The capture holds one stereo stream, 8 bytes a frame.
    QCOMPARE(raw.size(), 1536 * 8);
    for (int f : {0, 1, 777, 1535}) {
        // Stream 1, right channel, hence the 3 and the offset of 4 below. Shifting up by 8 and
        // back down as a signed number discards the top byte and extends the sign from bit 23.
        const qint32 expected = 2 * 100000 - f * 7 - 3 - 900000 * (f & 1);
        // S24_LE: the sample in the low three bytes.
        const qint32 got = qint32(le32(raw, f * 8 + 4) << 8) >> 8;
        QCOMPARE(got, expected);
    }
    // The newest frames only.
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("audio-capture %1 game %2 100").arg(kSerial, path)),
             QStringLiteral("ok"));
    QFile newest(path);
    QVERIFY(newest.open(QIODevice::ReadOnly));
    QCOMPARE(newest.readAll(), raw.right(100 * 8));

    // No delay is given, so the loop starts with the oldest OUT frame: IN frame f is compared with
    // OUT frame f.
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("audio-feed %1 audience loop game").arg(kSerial)), QStringLiteral("ok"));
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("audio-feed %1 chatmic loop chat").arg(kSerial)), QStringLiteral("ok"));
    Transfer in(h, 0x81, 16, 416, m_audio);
    QCOMPARE(libusb_submit_transfer(in.t), 0);
    m_audio->advanceMicroframes(16);
    pump();
    QCOMPARE(in.completions.size(), 1);
    for (int f : {0, 5, 6, 95}) {
        // Packets lie 416 bytes apart in the buffer even though only 192 are filled. Frame 5 is at
        // 160, the last of packet 0, and frame 6 at 416, the first of packet 1.
        const int at = (f / 6) * 416 + (f % 6) * 32;
        QCOMPARE(le32(in.buffer, at), 0u); // Creator Mix plays silence
        // Offset 8 is the left channel of stream 1, and offset 20 is 2 * 8 + 4, the right channel
        // of stream 2, hence the extra 3 there.
        QCOMPARE(qint32(le32(in.buffer, at + 8)) >> 8, 2 * 100000 - f * 7 - 900000 * (f & 1));
        QCOMPARE(qint32(le32(in.buffer, at + 20)) >> 8, 3 * 100000 - f * 7 - 3 - 900000 * (f & 1));
    }

    // With a delay: the next IN frame plays the OUT frame that arrives that
    // many frames from now; 1536 frames back from the present is OUT frame 0.
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("audio-feed %1 audience loop game 1536").arg(kSerial)),
             QStringLiteral("ok"));
    Transfer next(h, 0x81, 16, 416, m_audio);
    QCOMPARE(libusb_submit_transfer(next.t), 0);
    m_audio->advanceMicroframes(16);
    pump();
    QCOMPARE(next.completions.size(), 1);
    for (int f : {0, 5, 95})
        QCOMPARE(qint32(le32(next.buffer, (f / 6) * 416 + (f % 6) * 32 + 8)) >> 8,
                 2 * 100000 - f * 7 - 900000 * (f & 1));
}

void TestUsbAudio::altSettingZeroAndUnplugEndTheQueue()
{
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    Transfer o1(h, 0x01, 256, 144, m_audio);
    Transfer o2(h, 0x01, 256, 144, m_audio);
    Transfer i1(h, 0x81, 16, 416, m_audio);
    QCOMPARE(libusb_submit_transfer(o1.t), 0);
    QCOMPARE(libusb_submit_transfer(o2.t), 0);
    QCOMPARE(libusb_submit_transfer(i1.t), 0);
    // Ends everything queued on the OUT endpoint, both the running and the waiting transfer, and
    // leaves the IN transfer on the other interface alone.
    QCOMPARE(libusb_set_interface_alt_setting(h, 1, 0), 0);
    pump();
    QCOMPARE(o1.completions.size(), 1);
    QCOMPARE(o1.completions.first().status, int(LIBUSB_TRANSFER_CANCELLED));
    QCOMPARE(o2.completions.first().status, int(LIBUSB_TRANSFER_CANCELLED));
    QVERIFY(i1.completions.isEmpty());
    // Cancel ends one transfer; an unplug ends the rest with no device.
    Transfer i2(h, 0x81, 16, 416, m_audio);
    QCOMPARE(libusb_submit_transfer(i2.t), 0);
    // Only i1 is cancelled; i2 waits behind it and must still be pending when the unplug comes.
    QCOMPARE(libusb_cancel_transfer(i1.t), 0);
    pump();
    QCOMPARE(i1.completions.first().status, int(LIBUSB_TRANSFER_CANCELLED));
    Bus::instance().unplug(kSerial);
    pump();
    QCOMPARE(i2.completions.size(), 1);
    QCOMPARE(i2.completions.first().status, int(LIBUSB_TRANSFER_NO_DEVICE));
    // The handle stays open until cleanup(), but once the device is gone the submission itself is
    // refused, with no callback.
    QCOMPARE(libusb_submit_transfer(i2.t), int(LIBUSB_ERROR_NO_DEVICE));
}

// Each answer is compared as a beginning, so a row with just "ok" accepts whatever follows it. The
// zero counters and the rate of 48000 are those of a freshly plugged controller.
void TestUsbAudio::controlLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::newRow("rate") << "audio-rate " + kSerial << "ok 48000";
    QTest::newRow("stats") << "audio-stats " + kSerial << "ok rate=48000 out=0 in=0 gaps=0";
    QTest::newRow("feed sine") << "audio-feed " + kSerial + " creator sine 1000 0.5" << "ok";
    QTest::newRow("feed silence") << "audio-feed " + kSerial + " chatmic silence" << "ok";
    QTest::newRow("unknown serial") << QStringLiteral("audio-rate NOPE") << "error no such audio function";
    QTest::newRow("bad stream") << "audio-feed " + kSerial + " lounge silence" << "error unknown stream lounge";
    QTest::newRow("bad loop delay") << "audio-feed " + kSerial + " creator loop system -5"
                                    << "error bad loop delay, 0 to 1048576 frames";
    QTest::newRow("bad sine") << "audio-feed " + kSerial + " creator sine x 2" << "error bad sine, a frequency above 0 and an amplitude 0 to 1";
    QTest::newRow("bad loop") << "audio-feed " + kSerial + " creator loop mic" << "error unknown stream mic";
    QTest::newRow("capture bad path") << "audio-capture " + kSerial + " chat /nonexistent/x/y.raw" << "error cannot write";
    QTest::newRow("capture bad count") << "audio-capture " + kSerial + " chat /tmp/y.raw -3" << "error bad frame count -3";
    QTest::newRow("late completions") << "audio-late " + kSerial + " out 128" << "ok";
    QTest::newRow("bad lateness") << "audio-late " + kSerial + " out -1"
                                  << "error usage: audio-late <serial> <out|in> <microframes, 0 to 8000>";
    QTest::newRow("unknown audio line") << "audio-volume " + kSerial << "error unknown command audio-volume";
}

void TestUsbAudio::controlLines()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    // The line may run a second time to give the failure text, so a row's line has to answer the
    // same when repeated.
    QVERIFY2(ZdSim::controlCommand(line).startsWith(answer), qPrintable(ZdSim::controlCommand(line)));
}

void TestUsbAudio::freeRunningClockCompletesOnTime()
{
    // Undoes the stepped mode set by init(): time now passes by itself and the case never advances
    // it.
    m_audio->setClockMode(UsbAudioFunction::ClockMode::FreeRunning);
    libusb_device_handle* h = openStreaming();
    QVERIFY(h);
    Transfer t(h, 0x81, 16, 416, m_audio);
    // Read before the submission, so that start + 16 is a true lower bound for a transfer of 16
    // packets.
    const quint64 start = m_audio->nowMicroframe();
    QCOMPARE(libusb_submit_transfer(t.t), 0);
    // The event handling waits for the transfer's last microframe, no longer
    // than it takes (bounded here for a loaded machine).
    QDeadlineTimer bound(5000);
    // One round may return before the transfer is due, so it is repeated; after 5 seconds the
    // check below fails instead of the case hanging.
    while (t.completions.isEmpty() && !bound.hasExpired())
        libusb_handle_events(m_ctx);
    QCOMPARE(t.completions.size(), 1);
    QVERIFY(t.completions.first().atMicroframe >= start + 16);
    QCOMPARE(t.completions.first().actual, 96 * 32);
}

// Makes a main() without a GUI, so the test runs without a display. The .moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestUsbAudio)
#include "tst_usbaudio.moc"
