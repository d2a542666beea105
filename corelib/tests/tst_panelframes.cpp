// Panel frames: output reports on the wire, refusals, the queue, pacing with and
// without acknowledgements, retries, commands between bursts, the enumeration
// lock and an unplug mid-frame.

#include "KxCoreTestSeam.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "ZdSimTestSupport.h"
#include "ZdSimInput.h"
#include "ZdSimPanel.h"

#include <QtTest/QtTest>
#include <limits>

using namespace TestSupport;
using KxSdk::Frame;
using KxSdk::KxCore;
using KxSdk::KxCorePrivate;
using Seam = KxSdk::KxCoreTestSeam;
using ZdSim::Bus;
using ZdSim::PanelReceiver;
using ZdSim::TransferRecord;

namespace {

QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + 7) & 0xFF);
    return b;
}

Frame frameOf(int size, quint16 w = 800, quint16 h = 480)
{
    Frame f;
    f.data = pattern(size);
    f.width = w;
    f.height = h;
    return f;
}

// Arms a private object on a virtual controller. `threads` starts the render
// and event threads as init does.
ZdSim::ControllerPtr arm(KxCorePrivate& d, const QString& serial, bool threads)
{
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, serial);
    Seam::arm(d, openHandle(serial), KxCore::MODEL_ZD77,
              threads ? Seam::RenderThread | Seam::EventThread : Seam::NoThreads);
    Bus::instance().clearLog();
    return c;
}

qint64 ms(qint64 ns)
{
    return ns / 1000000;
}

} // namespace

class TestPanelFrames : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Bus::instance().reset();
        OrvClock::setScale(1.0);
    }

    void reportsOnTheWire_data();
    void reportsOnTheWire();
    void headerEdges();
    void refusals();
    void queueKeepsNewest();
    void burstIsPacedTo40ms();
    void acknowledgedFrameSentOnce();
    void commandsGoBetweenBursts();
    void withheldAckStopsWaiting();
    void lostFrameTriedAgain();
    void writeErrorRetries();
    void burstHoldsEnumerationLock();
    void statisticsLine();
    void unplugMidFrame();
    void logTakenWhileFramesGoOut();
    void receiverJoinsAtTheNextFrame_data();
    void receiverJoinsAtTheNextFrame();
};

void TestPanelFrames::reportsOnTheWire_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("reports");
    QTest::addColumn<int>("lastLength");
    QTest::newRow("1 byte") << 1 << 1 << 1;
    QTest::newRow("1011") << 1011 << 1 << 1011;
    QTest::newRow("1012") << 1012 << 1 << 1012;
    QTest::newRow("1013") << 1013 << 2 << 1;
    QTest::newRow("2024") << 2024 << 2 << 1012;
    QTest::newRow("2025") << 2025 << 3 << 1;
    QTest::newRow("54321") << 54321 << 54 << 54321 - 53 * 1012;
    QTest::newRow("200000") << 200000 << 198 << 636;
}

void TestPanelFrames::reportsOnTheWire()
{
    QFETCH(int, size);
    QFETCH(int, reports);
    QFETCH(int, lastLength);
    KxCorePrivate d;
    auto c = arm(d, "W1", false);
    PanelReceiver panel(c);
    const Frame f = frameOf(size, 800, 480);
    QCOMPARE(d.frames().render(f), 0);
    QVERIFY2(panel.errors().isEmpty(), qPrintable(panel.errors().join('\n')));
    QCOMPARE(panel.frames().size(), 1);
    const ZdSim::ReceivedFrame got = panel.frames().first();
    QCOMPARE(got.data, f.data);
    QCOMPARE(got.reports, reports);
    QCOMPARE(int(got.width), 800);
    QCOMPARE(int(got.height), 480);
    const QList<QByteArray> out = c->outputReports();
    QCOMPARE(out.size(), reports);
    const QByteArray last = out.last();
    QCOMPARE(last.size(), 1024);
    QCOMPARE(int(quint8(last[0])), reports - 1);
    QCOMPARE(int(quint8(last[8]) | (quint8(last[9]) << 8)), lastLength);
}

void TestPanelFrames::headerEdges()
{
    KxCorePrivate d;
    auto c = arm(d, "H1", false);
    Frame f = frameOf(1013, 0x1234, 0x0567);
    f.format = Frame::FORMAT(0x1FF); // only the low byte travels
    QCOMPARE(d.frames().render(f), 0);
    const QList<QByteArray> out = c->outputReports();
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0].left(10), bytes({0, 0, 0, 0xFF, 0x34, 0x12, 0x67, 0x05, 0xF4, 0x03}, 10));
    QCOMPARE(out[1].left(10), bytes({1, 1, 1, 0xFF, 0x34, 0x12, 0x67, 0x05, 0x01, 0x00}, 10));
    // Checksum: 16-bit sum of the 1012 payload bytes, padding included.
    for (const QByteArray& r : out) {
        quint32 sum = 0;
        for (int i = 12; i < 1024; ++i)
            sum += quint8(r[i]);
        QCOMPARE(int(quint8(r[10]) | (quint8(r[11]) << 8)), int(sum & 0xFFFF));
    }
    QCOMPARE(out[1].mid(13), QByteArray(1011, '\0'));
}

void TestPanelFrames::refusals()
{
    KxCorePrivate d;
    auto c = arm(d, "R1", false);
    QCOMPARE(d.frames().render(frameOf(200001)), -18);
    QCOMPARE(d.frames().render(Frame()), -9);
    QCOMPARE(d.frames().pushFrame(nullptr), -9);
    QCOMPARE(d.frames().pushFrame(QByteArray(), 0, 0, Frame::FORMAT_JPEG), -9);
    QCOMPARE(d.frames().pushFrame(pattern(200001), 0, 0, Frame::FORMAT_JPEG), -18);
    auto* big = new Frame(frameOf(200001));
    QCOMPARE(d.frames().pushFrame(big), -18); // deleted anyway (checked by sanitizers / leak tools)
    Seam::setInputError(d.input(), true);
    QCOMPARE(d.frames().render(frameOf(10)), -8);
    QCOMPARE(d.frames().pushFrame(pattern(10), 0, 0, Frame::FORMAT_JPEG), -8);
    QCOMPARE(c->outputReports().size(), 0);
    QCOMPARE(Seam::frameStats(d.frames()).queue.size(), 0);
    QCOMPARE(int(Seam::frameStats(d.frames()).received), 0);
}

void TestPanelFrames::queueKeepsNewest()
{
    KxCorePrivate d;
    arm(d, "Q1", false);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(d.frames().pushFrame(new Frame(frameOf(100 * i))), 0);
    auto stats = Seam::frameStats(d.frames());
    QCOMPARE(stats.queue.size(), 1);
    QCOMPARE(stats.queue.first().data.size(), 300);
    QCOMPARE(int(stats.received), 3);

    d.frames().setFrameBufferSize(2);
    QCOMPARE(d.frames().pushFrame(pattern(400), 0, 0, Frame::FORMAT_JPEG), 0);
    QCOMPARE(d.frames().pushFrame(pattern(500), 0, 0, Frame::FORMAT_JPEG), 0);
    stats = Seam::frameStats(d.frames());
    QCOMPARE(stats.queue.size(), 2);
    QCOMPARE(stats.queue.at(0).data.size(), 400);
    QCOMPARE(stats.queue.at(1).data.size(), 500);
}

void TestPanelFrames::burstIsPacedTo40ms()
{
    KxCorePrivate d;
    arm(d, "P1", false);
    QElapsedTimer t;
    t.start();
    qint64 elapsed = 0;
    QCOMPARE(d.frames().render(frameOf(3000), false, elapsed), 0);
    QVERIFY2(elapsed >= 40, qPrintable(QString::number(elapsed)));
    QVERIFY(t.elapsed() >= 40);

    // A transfer delay is a pause after every report: 5 reports x 10 ms.
    d.frames().setTransferDelay(10 * 1000 * 1000);
    QCOMPARE(d.frames().render(frameOf(5 * 1012), false, elapsed), 0);
    QVERIFY2(elapsed >= 50, qPrintable(QString::number(elapsed)));
}

void TestPanelFrames::acknowledgedFrameSentOnce()
{
    KxCorePrivate d;
    auto c = arm(d, "F1", true);
    PanelReceiver panel(c);
    QSignalSpy status(&d, &KxCorePrivate::renderStatus);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(5000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, 3000);
    QTest::qWait(300);
    QCOMPARE(status.size(), 1); // the panel has it: no resend
    QCOMPARE(status.at(0).at(0).toInt(), 0);
    QVERIFY(status.at(0).at(1).toLongLong() >= 40);
    // A newer frame is sent once too, at the 40 ms pace after the first.
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(6000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 2, 3000);
    QTest::qWait(300);
    QCOMPARE(status.size(), 2);
    const QList<ZdSim::ReceivedFrame> frames = panel.frames();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(1).data.size(), 6000);
    QVERIFY(panel.errors().isEmpty());
    QVERIFY(ms(frames[1].firstNs - frames[0].firstNs) >= 39);
    QVERIFY(Seam::ack(d).waitForAck);
    QTRY_COMPARE(int(Seam::frameStats(d.frames()).rendered), 2);
    d.stopWorkerThreads();
}

// Commands do not wait behind a frame: two queued while a frame is tried
// again and again (the panel does not acknowledge it) both reach the wire,
// the first with its post-delay, before the frame's second burst; stepped
// only between whole bursts, the second would wait for the third.
void TestPanelFrames::commandsGoBetweenBursts()
{
    KxCorePrivate d;
    auto c = arm(d, "C1", true);
    PanelReceiver panel(c);
    panel.setAcknowledge(false);
    const auto command = [](int reg, int value) {
        KxSdk::FeatureData f{};
        f[0] = 0x01;
        f[1] = 0x10;
        f[2] = quint8(reg);
        f[3] = 1;
        f[4] = quint8(value);
        return f;
    };
    KxSdk::FeatureData a1 = command(0x3C, 1);
    KxSdk::FeatureData a2 = command(0x3D, 2);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(20 * 1012))), 0);
    QCOMPARE(d.engine().commandTransactionAsync(a1.data(), 64, 0, 5), 0);
    QCOMPARE(d.engine().commandTransactionAsync(a2.data(), 64, 0, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(panel.frames().size(), 2, 3000);
    const QList<ZdSim::ReceivedFrame> frames = panel.frames();
    const QList<TransferRecord> writes = Bus::instance().log(TransferRecord::SetFeature);
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[1].data, QByteArray(reinterpret_cast<const char*>(a2.data()), 64));
    QVERIFY2(writes[1].timeNs < frames[1].firstNs,
             qPrintable(QStringLiteral("%1 ms after the second burst").arg(ms(writes[1].timeNs - frames[1].firstNs))));
    d.stopWorkerThreads();
}

void TestPanelFrames::withheldAckStopsWaiting()
{
    KxCorePrivate d;
    auto c = arm(d, "N1", true);
    PanelReceiver panel(c);
    panel.setAcknowledge(false);
    QSignalSpy status(&d, &KxCorePrivate::renderStatus);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(2000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 4, 3000);
    const QList<ZdSim::ReceivedFrame> frames = panel.frames();
    QCOMPARE(frames.size(), 4);
    // The first burst waits 50 ms for an acknowledgement that never comes;
    // after that the loop stops waiting.
    const qint64 first = ms(frames[1].firstNs - frames[0].firstNs);
    QVERIFY2(first >= 88, qPrintable(QStringLiteral("first gap %1 ms").arg(first)));
    const qint64 second = ms(frames[2].firstNs - frames[1].firstNs);
    const qint64 third = ms(frames[3].firstNs - frames[2].firstNs);
    QVERIFY2(qMin(second, third) < 85, qPrintable(QStringLiteral("later gaps %1 and %2 ms").arg(second).arg(third)));
    QTRY_VERIFY(!Seam::ack(d).waitForAck);

    // An acknowledgement from the panel turns the wait back on.
    c->injectInput(ZdSim::InputReport().frameAck().bytes());
    QTRY_VERIFY(Seam::ack(d).waitForAck);
    d.stopWorkerThreads();
}

// A panel that acknowledges frames and took none of a frame's tries has lost
// it: the frame is tried once more every 2 s (here a tenth of that) until the
// panel takes it, then never again; a newer frame replaces it. A panel that
// never acknowledged a frame gets its four tries only.
void TestPanelFrames::lostFrameTriedAgain()
{
    OrvClock::setScale(0.1);
    const qint64 retryMs = OrvClock::scaled(KxSdk::KxFrameSender::kLostFrameRetryMs);
    KxCorePrivate d;
    auto c = arm(d, "L1", true);
    PanelReceiver panel(c);
    const auto framesOf = [&](int size) {
        int n = 0;
        for (const ZdSim::ReceivedFrame& f : panel.frames())
            n += f.data.size() == size ? 1 : 0;
        return n;
    };
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(1000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(1000), 1, 3000);

    panel.setAcknowledge(false);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(2000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(2000), 4, 3000);
    // Tried again, one burst at a time, about every retry period.
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(2000), 6, int(10 * retryMs));
    const QList<ZdSim::ReceivedFrame> tries = panel.frames();
    const qint64 gap = ms(tries.last().firstNs - tries.at(tries.size() - 2).firstNs);
    QVERIFY2(gap >= retryMs - 5, qPrintable(QStringLiteral("retried %1 ms after the try before").arg(gap)));
    // Taken at the next try: no more after it.
    panel.setAcknowledge(true);
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(2000), 7, int(10 * retryMs));
    QTest::qWait(int(4 * retryMs));
    QCOMPARE(framesOf(2000), 7);

    // A newer frame replaces a lost one.
    panel.setAcknowledge(false);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(3000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(3000), 4, 3000);
    panel.setAcknowledge(true);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(4000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(4000), 1, 3000);
    QTest::qWait(int(4 * retryMs));
    QCOMPARE(framesOf(3000), 4);
    QCOMPARE(framesOf(4000), 1);
    d.stopWorkerThreads();

    // Never acknowledged: four tries and no more.
    KxCorePrivate quiet;
    auto q = arm(quiet, "L2", true);
    PanelReceiver silent(q);
    silent.setAcknowledge(false);
    QCOMPARE(quiet.frames().pushFrame(new Frame(frameOf(5000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(int(silent.frames().size()), 4, 3000);
    QTest::qWait(int(4 * retryMs));
    QCOMPARE(silent.frames().size(), 4);
    quiet.stopWorkerThreads();
}

void TestPanelFrames::writeErrorRetries()
{
    LogCapture log;
    KxCorePrivate d;
    auto c = arm(d, "E1", true);
    PanelReceiver panel(c);
    c->injectFault(ZdSim::Fault::OutputWriteError, 1);
    QSignalSpy status(&d, &KxCorePrivate::renderStatus);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(3000))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 2, 3000);
    QCOMPARE(status.at(0).at(0).toInt(), -22);
    QCOMPARE(status.at(1).at(0).toInt(), 0);
    // The second try was acknowledged: no more.
    QTest::qWait(200);
    QCOMPARE(status.size(), 2);
    QCOMPARE(panel.frames().size(), 1);
    QCOMPARE(LogCapture::matching("[SDK] failed to interrupt out transfer -1").size(), 1);
    d.stopWorkerThreads();
}

void TestPanelFrames::burstHoldsEnumerationLock()
{
    KxCorePrivate d;
    auto c = arm(d, "B1", true);
    KxSdk::KxDeviceManagerPrivate::lock();
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(3000))), 0);
    QTest::qWait(120);
    const int whileLocked = c->outputReports().size();
    KxSdk::KxDeviceManagerPrivate::unlock();
    QCOMPARE(whileLocked, 0);
    QTRY_VERIFY(c->outputReports().size() >= 3);
    d.stopWorkerThreads();
}

void TestPanelFrames::statisticsLine()
{
    LogCapture log;
    OrvClock::setScale(0.01); // the 10 s period takes 100 ms
    KxCorePrivate d;
    arm(d, "S1", true);
    QCOMPARE(d.frames().pushFrame(new Frame(frameOf(100))), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!LogCapture::matching("[SDK] received fps(").isEmpty(), 3000);
    const QString line = LogCapture::matching("[SDK] received fps(").first();
    QVERIFY2(
        QRegularExpression(
            QStringLiteral(
                R"(^\[SDK\] received fps\(\d+/10\), rendering avg fps\(\d+/10\), rendering max time\(\d+ ms\)\.\.\.$)"))
            .match(line)
            .hasMatch(),
        qPrintable(line));
    d.stopWorkerThreads();
    OrvClock::setScale(1.0);
}

void TestPanelFrames::unplugMidFrame()
{
    LogCapture log;
    auto* d = new KxCorePrivate;
    auto c = arm(*d, "U1", true);
    PanelReceiver panel(c);
    panel.unplugAfterReports(3);
    QSignalSpy status(d, &KxCorePrivate::renderStatus);
    QCOMPARE(d->frames().pushFrame(new Frame(frameOf(10 * 1012))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 4, 5000);
    QCOMPARE(status.at(0).at(0).toInt(), -22);
    for (const QList<QVariant>& s : status) {
        const int r = s.at(0).toInt();
        QVERIFY2(r == -22 || r == -8, qPrintable(QString::number(r)));
    }
    QCOMPARE(panel.frames().size(), 0);
    QCOMPARE(c->outputReports().size(), 2);
    // The reader notices the dead handle; new frames are refused.
    QTRY_COMPARE(d->frames().pushFrame(pattern(10), 0, 0, Frame::FORMAT_JPEG), -8);
    // Teardown is bounded.
    QElapsedTimer t;
    t.start();
    delete d;
    QVERIFY(t.elapsed() < 2000);
}

// A reader that polls the control channel's log while frames go out loses
// none of their reports: each take holds what came since the one before
// (a "log" then a "log-clear" forgot what came between the two).
void TestPanelFrames::logTakenWhileFramesGoOut()
{
    KxCorePrivate d;
    auto c = arm(d, "T1", true);
    PanelReceiver panel(c);
    constexpr int kFrames = 12;
    constexpr int kReportsEach = 30; // 30,000 bytes in 1012-byte payloads
    int writes = 0;
    const auto take = [&] {
        const QStringList lines = ZdSim::controlCommand(QStringLiteral("log-take T1")).split(QLatin1Char('\n'));
        QCOMPARE(lines.last(), QStringLiteral("end"));
        for (const QString& line : lines)
            writes += line.startsWith(QLatin1String("write ")) ? 1 : 0;
    };
    for (int i = 0; i < kFrames; ++i) {
        QCOMPARE(d.frames().pushFrame(new Frame(frameOf(30000 - i))), 0);
        // The frame goes out while the log is taken again and again.
        QElapsedTimer t;
        t.start();
        while (int(Seam::frameStats(d.frames()).rendered) < i + 1 && t.elapsed() < 3000)
            take();
        QCOMPARE(int(Seam::frameStats(d.frames()).rendered), i + 1);
    }
    d.stopWorkerThreads();
    take();
    QCOMPARE(panel.frames().size(), kFrames);
    QCOMPARE(writes, kFrames * kReportsEach);
    // Taken means forgotten.
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("log-take T1")), QStringLiteral("end"));
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("log-take")), QStringLiteral("error usage: log-take <serial>"));
}

QTEST_GUILESS_MAIN(TestPanelFrames)
#include "tst_panelframes.moc"

void TestPanelFrames::receiverJoinsAtTheNextFrame_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("before"); // reports written before the receiver starts over
    QTest::addColumn<bool>("strictFault");
    QTest::newRow("made part-way through a frame") << "made" << 3 << false;
    QTest::newRow("cleared part-way through a frame") << "cleared" << 3 << false;
    QTest::newRow("made between frames") << "made" << 0 << false;
    // A receiver that saw the frame begin still reports a later gap.
    QTest::newRow("made between frames, a chunk missing") << "made" << 0 << true;
}

// A receiver that starts (or is cleared) while a frame is part-way on the
// wire takes the next whole frame and reports no fault for the rest of the
// one it joined; one that starts between frames stays strict.
void TestPanelFrames::receiverJoinsAtTheNextFrame()
{
    QFETCH(QString, how);
    QFETCH(int, before);
    QFETCH(bool, strictFault);
    KxCorePrivate d;
    auto c = arm(d, "J1", false);
    const Frame f = frameOf(6 * 1012 + 5);
    QCOMPARE(d.frames().render(f), 0);
    const QList<QByteArray> reports = c->outputReports();
    QCOMPARE(reports.size(), 7);
    c->clearOutputReports();

    auto write = [&c](const QByteArray& r) {
        QMutexLocker l(&Bus::instance().mutex());
        return c->handleWrite(r);
    };
    std::unique_ptr<PanelReceiver> panel;
    if (how == QLatin1String("cleared"))
        panel = std::make_unique<PanelReceiver>(c);
    for (int i = 0; i < before; ++i)
        QVERIFY(write(reports.at(i)) > 0);
    if (panel)
        panel->clear();
    else
        panel = std::make_unique<PanelReceiver>(c);
    for (int i = before; i < reports.size(); ++i)
        if (!(strictFault && i == 2))
            QVERIFY(write(reports.at(i)) > 0);
    for (const QByteArray& r : reports)
        QVERIFY(write(r) > 0);

    if (strictFault) {
        QVERIFY(!panel->errors().isEmpty());
        QCOMPARE(panel->errors().first(), QStringLiteral("chunk index 3 out of order"));
        QCOMPARE(panel->frames().size(), 1);
        return;
    }
    QVERIFY2(panel->errors().isEmpty(), qPrintable(panel->errors().join('\n')));
    QCOMPARE(panel->frames().size(), before ? 1 : 2);
    QCOMPARE(panel->frames().last().data, f.data);
}
