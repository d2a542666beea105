/*
 * Tests AudioRingBuffer and the AudioStream code that fills and drains it, first on bare rings
 * with direct calls, then through devices of an in-process host whose cycles the tests start by
 * hand. An input stream stores each channel's block in the ring bound for it, and an output stream
 * fetches from its ring. An output plays silence until the ring reaches the half mark, and an
 * input nudges the fill level back towards that mark one frame at a time. On a device the order is
 * open, bind, start, run cycles, stop, close; stopping unbinds the rings, which remain the test's
 * own.
 */
#include "AudioStream.h"
#include "HostAudioFixture.h"

#include <QtTest/QtTest>

using namespace KxSdk;
using namespace HostAudio;

namespace {

// The seed shifts the start of the byte sequence, 93 for seed 3 and 23 for seed 9, so blocks of
// different seeds can be told apart. The sequence repeats every 256 bytes.
QByteArray pattern(int bytes, int seed)
{
    QByteArray b(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        b[i] = char((seed * 31 + i) & 0xFF);
    return b;
}

// A channel count of 0 leaves out that direction altogether. Name and uid are the same for every
// device, so tests tell devices apart by the returned id.
ObjectId addDevice(quint32 inChannels, quint32 outChannels)
{
    DeviceSetup setup;
    setup.name = setup.uid = QStringLiteral("dev");
    if (inChannels)
        setup.inputStreams << HostAudioFixture::stereoStream({48000}, inChannels);
    if (outChannels)
        setup.outputStreams << HostAudioFixture::stereoStream({48000}, outChannels);
    return System::instance().addDevice(setup);
}

} // namespace

class TestAudioStream : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        System::instance().removeAllDevices();
        QVERIFY(System::instance().waitForNotifications());
    }

    void ringStoreAndFetch_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("isStore");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("heldAfter");
        QTest::addColumn<int>("oldestAfter"); // index into the prefill+stored stream of the oldest byte left
        QTest::newRow("store into room") << 100 << 10 << true << 20 << 20 << 30 << 0;
        // The room is checked before the store, not after it: with 99 of 100 bytes held the ring
        // is not full, so all 20 go in and it holds 119.
        QTest::newRow("store below capacity may overshoot") << 100 << 99 << true << 20 << 20 << 119 << 0;
        // Once the ring is at or above its capacity, a store first gives up as many old bytes as
        // it adds, so the size stays the same and byte 20 becomes the oldest.
        QTest::newRow("store into full drops oldest") << 100 << 100 << true << 20 << 20 << 100 << 20;
        QTest::newRow("store into overfull drops oldest") << 100 << 119 << true << 20 << 20 << 119 << 20;
        QTest::newRow("store nothing") << 100 << 10 << true << 0 << 0 << 10 << 0;
        QTest::newRow("fetch enough") << 100 << 50 << false << 20 << 20 << 30 << 20;
        QTest::newRow("fetch exact") << 100 << 20 << false << 20 << 20 << 0 << 0;
        // A fetch is all or nothing: 2000 bytes cannot serve 2048, so it returns 0 and leaves them
        // in place.
        QTest::newRow("fetch underrun keeps bytes") << 4096 << 2000 << false << 2048 << 0 << 2000 << 0;
    }
    void ringStoreAndFetch()
    {
        QFETCH(int, capacity);
        QFETCH(int, held);
        QFETCH(bool, isStore);
        QFETCH(int, length);
        QFETCH(int, result);
        QFETCH(int, heldAfter);
        QFETCH(int, oldestAfter);
        AudioRingBuffer ring(capacity);
        QByteArray stream(held + length, '\0');
        for (int i = 0; i < stream.size(); ++i)
            stream[i] = char(i & 0xFF);
        // Filled without ever being full before the last block.
        const int first = std::min(held, capacity - 1);
        // For 119 held bytes in a ring of 100 this stores 99 and then 20, using the overshoot to
        // get there. A single further store into a full ring would already drop bytes and spoil
        // the indexes.
        ring.store(stream.constData(), first);
        ring.store(stream.constData() + first, held - first);
        QCOMPARE(ring.currentSize(), held);
        // The 0x55 filling shows whether a failed fetch wrote to the caller's buffer.
        QByteArray out(length, '\x55');
        const int r = isStore ? ring.store(stream.constData() + held, length) : ring.fetch(out.data(), length);
        QCOMPARE(r, result);
        QCOMPARE(ring.currentSize(), heldAfter);
        QCOMPARE(ring.totalSize(), capacity);
        if (!isStore && r == 0)
            QCOMPARE(out, QByteArray(length, '\x55'));
        if (!isStore && r > 0)
            QCOMPARE(out, stream.left(length));
        // The oldest byte left shows which end was dropped, which the size alone cannot. An empty
        // ring has none, so oldestAfter is ignored there.
        if (heldAfter > 0) {
            char first = 0;
            QCOMPARE(ring.fetch(&first, 1), 1);
            QCOMPARE(first, stream.at(oldestAfter));
        }
    }

    void halfMark_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("mark");
        // The mark is half the number of whole blocks, in bytes: 20480 / 2048 = 10 blocks, half is
        // 5, so 10240. With blocks of 3000 only 6 fit, half is 3, so 9000. One block or none gives
        // a mark of 0.
        QTest::newRow("20480/2048") << 20480 << 2048 << 10240;
        QTest::newRow("odd blocks") << 20480 << 3000 << 9000;
        QTest::newRow("one block") << 4096 << 4096 << 0;
        QTest::newRow("block above capacity") << 1000 << 3000 << 0;
    }
    void halfMark()
    {
        QFETCH(int, capacity);
        QFETCH(int, size);
        QFETCH(int, mark);
        QCOMPARE(AudioStream::halfMark(capacity, size), mark);
    }

    // Works on unopened streams with device id 0, as fetchProcess() needs only the bound ring
    // here.
    void consumerPlaysSilenceUntilHalfFull()
    {
        AudioRingBuffer ring(20480);
        AudioStream out(AudioDevice::TYPE_OUTPUT, 0);
        out.bindRingBuffer(&ring);
        QByteArray buf(2048, '\x7f');
        const QByteArray data = pattern(10240 + 2048, 1);
        ring.store(data.constData(), 8192);
        // 8192 bytes are below the mark of 10240, so the buffer is zeroed, the return value is 0
        // and nothing leaves the ring.
        QCOMPARE(out.fetchProcess(0, buf.data(), 2048), 0);
        QCOMPARE(buf, QByteArray(2048, '\0'));
        QVERIFY(!out.rings().at(0).started);
        ring.store(data.constData() + 8192, 2048); // 10240: the mark
        buf.fill('\x7f');
        QCOMPARE(out.fetchProcess(0, buf.data(), 2048), 0);
        QCOMPARE(buf, QByteArray(2048, '\0')); // silence once more, but started
        QVERIFY(out.rings().at(0).started);
        QCOMPARE(ring.currentSize(), 10240);
        QCOMPARE(out.fetchProcess(0, buf.data(), 2048), 2048);
        QCOMPARE(buf, data.left(2048));
        // Underrun after start: the buffer keeps what it held.
        AudioRingBuffer small(20480);
        AudioStream out2(AudioDevice::TYPE_OUTPUT, 0);
        out2.bindRingBuffer(&small);
        small.store(data.constData(), 10240);
        // This call only starts the ring; the five fetches after it empty the 10240 bytes, 5 *
        // 2048.
        out2.fetchProcess(0, buf.data(), 2048);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(out2.fetchProcess(0, buf.data(), 2048), 2048);
        buf.fill('\x11');
        QCOMPARE(out2.fetchProcess(0, buf.data(), 2048), 0);
        // Before the start a missing block is zeroed, after it the buffer is left alone, although
        // both cases return 0.
        QCOMPARE(buf, QByteArray(2048, '\x11'));
    }

    void producerCorrectsDrift_data()
    {
        QTest::addColumn<int>("offset"); // bytes held relative to the mark when adjusting
        QTest::addColumn<int>("growth");
        // One frame is 4 bytes here, a single channel of 4-byte samples, so a correction changes
        // the stored amount from 2048 to 2044 or 2052.
        QTest::newRow("fast producer drops a frame") << 2048 << 2048 - 4;
        QTest::newRow("slow producer repeats a frame") << -2048 << 2048 + 4;
        QTest::newRow("on the mark stores all") << 0 << 2048;
    }
    void producerCorrectsDrift()
    {
        QFETCH(int, offset);
        QFETCH(int, growth);
        const ObjectId dev = addDevice(1, 0);
        AudioStream in(AudioDevice::TYPE_INPUT, dev);
        QCOMPARE(in.openDevice(), 0);
        AudioRingBuffer ring(20480);
        in.bindRingBuffer(&ring);
        QCOMPARE(in.startStream(), 0);
        QCOMPARE(in.format().bytesPerFrame, 4u);

        const QByteArray block = pattern(2048, 3);
        const QByteArray fill = pattern(10240, 9);
        ring.store(fill.constData(), 10240);
        // Reaching the mark starts the ring; no adjustment yet.
        QCOMPARE(in.storeProcess(0, block.constData(), 2048), 2048);
        QVERIFY(in.rings().at(0).started);
        QCOMPARE(ring.currentSize(), 10240 + 2048);
        // Bring the ring to mark + offset.
        QByteArray sink(20480, '\0');
        // The ring holds 12288 at this point. Offset 2048 takes nothing out, offset 0 takes 2048,
        // and offset -2048 takes 4096 and leaves 8192.
        ring.fetch(sink.data(), 2048 - offset);
        const int before = ring.currentSize();
        QCOMPARE(before, 10240 + offset);
        // A correction is due only after the interval has passed since the ring started; the extra
        // 15 ms keep a coarse timer from ending the wait too early.
        QTest::qSleep(int(AudioStream::kAdjustIntervalMs) + 15);
        in.storeProcess(0, block.constData(), 2048);
        QCOMPARE(ring.currentSize(), before + growth);
        if (growth > 2048) {
            // Everything older than the last store is thrown away first, so what remains is the
            // block followed by its own last frame again.
            ring.fetch(sink.data(), before);
            QByteArray stored(growth, '\0');
            QCOMPARE(ring.fetch(stored.data(), growth), growth);
            QCOMPARE(stored, block + block.right(4));
        }
        // At most one adjustment per interval.
        const int now = ring.currentSize();
        // In the row on the mark the ring now holds 12288, the level at which the first row drops
        // a frame. The whole block must still go in, although the store before it corrected
        // nothing.
        in.storeProcess(0, block.constData(), 2048);
        QCOMPARE(ring.currentSize(), now + 2048);
        QCOMPARE(in.stopStream(), 0);
        QCOMPARE(in.closeDevice(), 0);
    }

    void inputStoresBoundChannelsAndFollowsFrameCount()
    {
        const ObjectId dev = addDevice(6, 0);
        System::instance().setInputFeed(dev, [](quint32 ch, quint64 frame) { return float(ch) + float(frame) / 1e6f; });
        AudioStream in(AudioDevice::TYPE_INPUT, dev);
        QCOMPARE(in.openDevice(), 0);
        QList<AudioRingBuffer*> rings;
        // Only four of the six channels get a ring. Rings take channels in the order they are
        // bound, so rings.at(3) receives channel 3.
        for (int i = 0; i < 4; ++i) {
            rings << new AudioRingBuffer(20480);
            in.bindRingBuffer(rings.last());
        }
        QCOMPARE(in.startStream(), 0);
        QCOMPARE(in.format().channelsPerFrame, 6u);
        System::instance().runCycle(dev, 512);
        System::instance().runCycle(dev, 256); // a new frame count: new buffers
        // Each ring holds one channel, 768 samples of 4 bytes, or 3072 bytes.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rings.at(i)->currentSize(), (512 + 256) * 4);
        std::vector<float> ch3(768);
        QCOMPARE(rings.at(3)->fetch(reinterpret_cast<char*>(ch3.data()), 768 * 4), 768 * 4);
        QCOMPARE(ch3[0], 3.0f);
        // Sample 767 comes from the second, shorter block; its value shows that no frame was lost
        // or repeated when the frame count changed.
        QCOMPARE(ch3[767], 3.0f + 767.0f / 1e6f);
        QCOMPARE(in.stopStream(), 0);
        QVERIFY(in.rings().isEmpty());
        System::instance().runCycle(dev, 512); // stopped: nothing stored
        QCOMPARE(rings.at(0)->currentSize(), 768 * 4);
        in.closeDevice();
        // Deleted only after the stream has stopped and dropped its pointers to the rings.
        qDeleteAll(rings);
    }

    void stoppedConsumerLeavesNewestBytes()
    {
        const ObjectId dev = addDevice(1, 0);
        System::instance().setInputFeed(dev, [](quint32, quint64 frame) { return float(frame); });
        AudioStream in(AudioDevice::TYPE_INPUT, dev);
        QCOMPARE(in.openDevice(), 0);
        // Room for ten blocks of 512 mono samples, 20480 bytes; nothing fetches during the 14
        // cycles.
        AudioRingBuffer ring(512 * 4 * 10);
        in.bindRingBuffer(&ring);
        QCOMPARE(in.startStream(), 0);
        for (int i = 0; i < 14; ++i)
            System::instance().runCycle(dev, 512);
        // Full after 10 blocks; every later store drops as many old bytes as it adds.
        QCOMPARE(ring.currentSize(), ring.totalSize());
        float first = 0;
        ring.fetch(reinterpret_cast<char*>(&first), 4);
        // The last four of the 14 blocks push out the four oldest, so the ring should start near
        // frame 4 * 512 = 2048. The bound leaves one frame of slack.
        QVERIFY(first >= 4 * 512.0f - 1);
        in.stopStream();
        in.closeDevice();
    }

    void lifecycleEdges()
    {
        // Stopping a stream that never started: 0, rings unbound.
        AudioRingBuffer ring(100);
        // No device with this id exists, which does not matter to a stream that was never opened
        // or started.
        AudioStream never(AudioDevice::TYPE_OUTPUT, 12345);
        never.bindRingBuffer(&ring);
        QCOMPARE(never.stopStream(), 0);
        QVERIFY(never.rings().isEmpty());
        // No direction: refused.
        AudioStream none(AudioDevice::TYPE_NONE, 0);
        QCOMPARE(none.startStream(), -4);
        // Unopened stream: no callback can be set.
        const ObjectId dev = addDevice(0, 2);
        AudioStream closed(AudioDevice::TYPE_OUTPUT, dev);
        QCOMPARE(closed.startStream(), -4);
        // A null context is ignored by the callback.
        QCOMPARE(AudioStream::streamCallback(nullptr, nullptr, nullptr, 0, 512, nullptr), 0);
    }

    void producerToConsumerAcrossDevices()
    {
        const ObjectId mic = addDevice(1, 0);
        const ObjectId spk = addDevice(0, 1);
        // Counting from 1 keeps the first input sample distinct from the 0 of silence.
        System::instance().setInputFeed(mic, [](quint32, quint64 frame) { return float(frame + 1); });
        AudioStream in(AudioDevice::TYPE_INPUT, mic), out(AudioDevice::TYPE_OUTPUT, spk);
        QCOMPARE(in.openDevice(), 0);
        QCOMPARE(out.openDevice(), 0);
        AudioRingBuffer ring(512 * 4 * 10);
        in.bindRingBuffer(&ring);
        out.bindRingBuffer(&ring);
        QCOMPARE(in.startStream(), 0);
        QCOMPARE(out.startStream(), 0);
        // The microphone runs before the speaker in each cycle. In the fifth cycle the ring
        // reaches 10240 bytes, which starts the output but still plays silence, so cycles six to
        // eight play input blocks one to three.
        for (int i = 0; i < 8; ++i) {
            System::instance().runCycle(mic, 512);
            System::instance().runCycle(spk, 512);
        }
        const QList<float> played = System::instance().capturedOutput(spk, 0);
        QCOMPARE(played.size(), 8 * 512);
        // Silence until the ring was half full (5 blocks), then the input from its start.
        const int firstSound = int(played.indexOf(1.0f));
        QCOMPARE(firstSound, 5 * 512);
        for (int i = 0; i < firstSound; ++i)
            QCOMPARE(played.at(i), 0.0f);
        // Three blocks have been played, so the last sample is frame 1535, fed as 1536.
        QCOMPARE(played.last(), float(3 * 512));
        out.stopStream();
        in.stopStream();
        out.closeDevice();
        in.closeDevice();
    }
};

QTEST_GUILESS_MAIN(TestAudioStream)
#include "tst_audiostream.moc"
