// Input reports: keys, touch, gestures, knobs, level meters, checksum and read
// errors, and the mixer caches mirrored from the knobs.

#include "KxCoreTestSeam.h"
#include "ZdSimTestSupport.h"
#include "Thread.h"
#include "UsbHidDriverHidapi.h"
#include "ZdSimInput.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

#include <atomic>
#include <thread>

using namespace TestSupport;
using KxSdk::KxCore;
using KxSdk::KxCorePrivate;
using KxSdk::KxInputReader;
using Seam = KxSdk::KxCoreTestSeam;
using KxSdk::MixerLevel;
using ZdSim::Bus;
using ZdSim::InputReport;

// The tests pass the model through QTest data columns, which store their cells as QVariant, so the
// enum has to be known to Qt's meta-type system. The macro specialises a Qt template and therefore
// stands at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ZdSim::Model)

namespace {

// Arms a private object on a virtual controller without starting its threads:
// the test runs the reader's passes itself. `engine` starts the render thread
// for paths that send commands.
ZdSim::ControllerPtr arm(KxCorePrivate& d, ZdSim::Model model, const QString& serial, bool engine = false)
{
    // The controller is plugged in before its serial is opened, because the handle refers to a
    // controller on the virtual bus. The returned pointer is what the test later uses to inject
    // reports.
    auto c = Bus::instance().plug(model, serial);
    Seam::arm(d, openHandle(serial), KxCore::modelOfDeviceId(deviceIdOf(model, serial)),
              engine ? Seam::RenderThread : Seam::NoThreads);
    // Clearing the log after arming means that tests which count or inspect transfers see just
    // those caused by their own reports, not those made while opening.
    Bus::instance().clearLog();
    return c;
}

// Feeds reports and runs one reader pass per report.
void feed(KxCorePrivate& d, const ZdSim::ControllerPtr& c, const QList<QByteArray>& reports)
{
    // Injecting and reading alternate, so the queue holds one report at a time and each pass
    // handles the report just added. With no event thread running, the signals are emitted on the
    // test's own thread before this function returns, and a QSignalSpy can be checked right away.
    for (const QByteArray& r : reports) {
        c->injectInput(r);
        d.input().eventHandler();
    }
}

// The reader's signals as text, in the order the event thread emitted them.
class SignalLog : public QObject
{
public:
    // Both signal families are connected, the bitmap ones (push, knob) and the per-knob ones
    // (press, turn), so one log serves each model. A press line leaves out the target and the mute
    // state, and a turn line leaves out the target, so tests that care about those use a
    // QSignalSpy instead.
    explicit SignalLog(KxCorePrivate& d)
    {
        // A direct connection runs the lambda on the emitting thread at the moment of the signal.
        // That keeps the order between different signals, and lines appear without the test's
        // event loop having to deliver them. The price is that the log is written from another
        // thread, hence the mutex.
        const auto direct = Qt::DirectConnection;
        connect(&d, &KxCorePrivate::functionKey, this, [this](quint8 k) { add(QStringLiteral("key %1").arg(k)); },
                direct);
        connect(&d, &KxCorePrivate::touchEvent, this,
                [this](quint16 x, quint16 y) { add(QStringLiteral("touch %1 %2").arg(x).arg(y)); }, direct);
        connect(&d, &KxCorePrivate::gestureEvent, this,
                [this](quint8 g) { add(QStringLiteral("gesture %1").arg(g)); }, direct);
        connect(&d, &KxCorePrivate::knobKey, this, [this](quint8 k) { add(QStringLiteral("push %1").arg(k)); },
                direct);
        connect(&d, &KxCorePrivate::knobValue, this,
                [this](quint8 k, qint32 v) { add(QStringLiteral("knob %1 %2").arg(k).arg(v)); }, direct);
        connect(&d, &KxCorePrivate::knobPress, this,
                [this](quint8 k, quint8, bool) { add(QStringLiteral("press %1").arg(k)); }, direct);
        connect(&d, &KxCorePrivate::knobRotate, this,
                [this](quint8 k, quint8, qint32 v) { add(QStringLiteral("turn %1 %2").arg(k).arg(v)); }, direct);
    }
    // Returns a copy taken under the lock, so the caller can search and join it while the event
    // thread goes on appending. Two calls may therefore give lists of different length.
    QStringList lines() const
    {
        QMutexLocker l(&m_mutex);
        return m_lines;
    }

private:
    // Runs on whichever thread emitted the signal, through the direct connections made in the
    // constructor.
    void add(const QString& line)
    {
        QMutexLocker l(&m_mutex);
        m_lines.append(line);
    }
    mutable QMutex m_mutex; // guards m_lines (written on the event thread)
    QStringList m_lines;
};

// Collects one argument from each recorded emission, in order. Comparing the resulting list checks
// the number of signals, their order and their values at once: a duplicate or a lost signal
// changes the length.
QList<int> ints(const QSignalSpy& spy, int arg = 0)
{
    QList<int> out;
    for (const QList<QVariant>& call : spy)
        out << call.at(arg).toInt();
    return out;
}

// Unpacks the level array of a mixerLevel emission. QVariant gives back a default-constructed
// value if it holds another type, so a changed signal signature would show up as wrong levels
// rather than as a failure here.
MixerLevel levelOf(const QVariant& v)
{
    return v.value<MixerLevel>();
}

} // namespace

// Most tests follow one path: plug a virtual controller, arm a private object on it, set cached
// state through the seam, inject reports, then compare signals, caches and transfers. Tests
// without an event thread step the reader by hand and are deterministic; those that call start()
// on the reader race against it on purpose and have to wait for results. QTest pairs a slot with
// the data slot of the same name plus the _data suffix.
class TestInputReports : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and again before each data row, so a row starts
    // with an empty bus and the same serial can be used in several rows.
    void init() { Bus::instance().reset(); }

    void functionKeys_data();
    void functionKeys();
    void touchMovesAndLiftsOnce();
    void gestures_data();
    void gestures();
    void badChecksumAndShortReportAreDropped();
    void readErrorPausesElevenPasses();
    void frameAckWakesWaiter();
    void controlChannelInput_data();
    void controlChannelInput();
    void burstsReachTheSignalsOneByOne_data();
    void burstsReachTheSignalsOneByOne();
    void pressesAroundTheReadersStartAndPauseAreRead_data();
    void pressesAroundTheReadersStartAndPauseAreRead();
    void inputTrailKeepsTheNewestInOrder_data();
    void inputTrailKeepsTheNewestInOrder();

    void zd77KnobValueRepeatsAtEnds();
    void zd77KnobValueMirrorsIntoMixers_data();
    void zd77KnobValueMirrorsIntoMixers();
    void zd77KnobPushTogglesMutes_data();
    void zd77KnobPushTogglesMutes();

    void levelMappingFormula_data();
    void levelMappingFormula();
    void zd77LevelsScaledPerMixer();
    void g2LevelsFromVariantMixer();

    void zd77lKnobModes();
    void zd77lRelativeModeStartsFromParkedCount();
    void g2KnobPressAndRotate();
    void g2OutputKnob();
};

// The reader mirrors the four key bits: wire bit 0 becomes bit 3, bit 1 becomes bit 2, and so on.
// For example 0x7 (0111) is reported as 0xE (1110), while 0x9 (1001) reads the same both ways.
void TestInputReports::functionKeys_data()
{
    QTest::addColumn<int>("wire");
    QTest::addColumn<int>("bits");
    QTest::newRow("first key") << 0x1 << 0x8;
    QTest::newRow("second key") << 0x2 << 0x4;
    QTest::newRow("third key") << 0x4 << 0x2;
    QTest::newRow("fourth key") << 0x8 << 0x1;
    QTest::newRow("first and fourth") << 0x9 << 0x9;
    QTest::newRow("three keys") << 0x7 << 0xE;
}

void TestInputReports::functionKeys()
{
    QFETCH(int, wire);
    QFETCH(int, bits);
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "K1");
    QSignalSpy spy(&d, &KxCorePrivate::functionKey);
    // Held for three reports, then released: one press, one release.
    const QByteArray held = InputReport().keys(quint8(wire)).bytes();
    // Four reports give two signals, because the reader emits on a change of the key bits and not
    // for each report. The empty report at the end is the release.
    feed(d, c, {held, held, held, InputReport().bytes()});
    QCOMPARE(ints(spy), (QList<int>{bits, 0}));
}

void TestInputReports::touchMovesAndLiftsOnce()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "T1");
    QSignalSpy spy(&d, &KxCorePrivate::touchEvent);
    // Five reports, three signals: the first touch, the move, and the lift as 0, 0. The repeated
    // position and the second empty report add nothing. The coordinates 300 and 0x1E0 (480) do not
    // fit in one byte, so the high byte of both axes is exercised too.
    feed(d, c,
         {InputReport().touch(100, 200).bytes(), InputReport().touch(100, 200).bytes(),
          InputReport().touch(300, 0x1E0).bytes(), InputReport().bytes(), InputReport().bytes()});
    QCOMPARE(spy.size(), 3);
    QCOMPARE(ints(spy, 0), (QList<int>{100, 300, 0}));
    QCOMPARE(ints(spy, 1), (QList<int>{200, 0x1E0, 0}));
}

// The control channel's input command hands one report to the controller the
// serial names, whatever its model; bad lines answer an error and hand nothing.
void TestInputReports::controlChannelInput_data()
{
    QTest::addColumn<ZdSim::Model>("model");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("delivered");
    // One valid report as hex: 58 bytes make 116 digits. The rows below cut or extend it: 114
    // digits plus "zz" keeps the length right but is not hex, 115 digits leave half a byte, 112
    // digits are 56 bytes, and two more digits make 59.
    const QString key = QString::fromLatin1(InputReport().keys(0x1).bytes().toHex());
    QTest::newRow("zd77 key") << ZdSim::Model::ZD77 << "input C1 " + key << "ok" << 1;
    QTest::newRow("zd44 key, upper case") << ZdSim::Model::ZD77L << "input C1 " + key.toUpper() << "ok" << 1;
    QTest::newRow("unknown serial") << ZdSim::Model::ZD77 << "input C9 " + key << "error no such controller" << 0;
    QTest::newRow("not hex") << ZdSim::Model::ZD77 << "input C1 " + key.left(114) + "zz"
                             << "error not hex" << 0;
    QTest::newRow("odd digits") << ZdSim::Model::ZD77 << "input C1 " + key.left(115) << "error not hex" << 0;
    QTest::newRow("short") << ZdSim::Model::ZD77 << "input C1 " + key.left(112)
                           << "error wrong length 56, a report is 58 bytes" << 0;
    QTest::newRow("long") << ZdSim::Model::ZD77 << "input C1 " + key + "00"
                          << "error wrong length 59, a report is 58 bytes" << 0;
    QTest::newRow("no report") << ZdSim::Model::ZD77 << "input C1"
                               << "error usage: input <serial> <hex report>" << 0;
}

void TestInputReports::controlChannelInput()
{
    QFETCH(ZdSim::Model, model);
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(int, delivered);
    KxCorePrivate d;
    // The serial armed here has to match the one in the command lines. C9 is never plugged in,
    // which is what the unknown serial row relies on.
    auto c = arm(d, model, "C1");
    QSignalSpy spy(&d, &KxCorePrivate::functionKey);
    QCOMPARE(ZdSim::controlCommand(line), answer);
    // The queue is counted before the reader's pass, which would take the report out. For the rows
    // that answer an error, 0 shows that the rejected line left nothing behind.
    QCOMPARE(c->pendingInputCount(), delivered);
    if (delivered) {
        d.input().eventHandler();
        // Wire key 0x1 arrives as 0x8 for both models in the table, and the upper-case hex gives
        // the same bytes.
        QCOMPARE(ints(spy), QList<int>{0x8});
    }
}

// Reports that the controller sends in a burst, all queued before the event
// thread reads any, or a millisecond apart: each report is read and handled
// once, in order, whatever the reader's pace.
void TestInputReports::burstsReachTheSignalsOneByOne_data()
{
    // The expected column holds the texts that SignalLog writes, in emission order. A report can
    // give several signals or none, so the two lists need not have the same length.
    QTest::addColumn<ZdSim::Model>("model");
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<QStringList>("expected");
    const QByteArray none = InputReport().bytes();
    const QByteArray first = InputReport().keys(0x1).bytes();
    QList<QByteArray> taps;
    QStringList tapSignals;
    // Twenty reports must give twenty signals. If the reader kept just the newest report, or
    // merged a press with the release after it, some of these pairs would vanish.
    for (int i = 0; i < 10; ++i) {
        taps << first << none;
        tapSignals << QStringLiteral("key 8") << QStringLiteral("key 0");
    }
    QTest::newRow("ten taps of one key") << ZdSim::Model::ZD77 << taps << tapSignals;
    QTest::newRow("two keys in one report")
        << ZdSim::Model::ZD77 << QList<QByteArray>{InputReport().keys(0x9).bytes(), none}
        << QStringList{"key 9", "key 0"};
    // The key is still held when the burst ends; the end marker releases it.
    QTest::newRow("press, release, press")
        << ZdSim::Model::ZD77 << QList<QByteArray>{first, none, first}
        << QStringList{"key 8", "key 0", "key 8", "key 0"};
    // With no empty report between the two keys, the bitmap goes straight from 8 to 4. No "key 0"
    // is expected between them.
    QTest::newRow("one key handed to another")
        << ZdSim::Model::ZD77 << QList<QByteArray>{first, InputReport().keys(0x2).bytes(), none}
        << QStringList{"key 8", "key 4", "key 0"};
    // The same cell is touched again at the end, and it counts as a new touch because the lift in
    // between changed the last known position.
    QTest::newRow("cells tapped quickly")
        << ZdSim::Model::ZD77
        << QList<QByteArray>{InputReport().touch(100, 100).bytes(), none, InputReport().touch(260, 100).bytes(),
                             none, InputReport().touch(100, 100).bytes(), none}
        << QStringList{"touch 100 100", "touch 0 0", "touch 260 100", "touch 0 0", "touch 100 100", "touch 0 0"};
    // One report carries both inputs, and the order of the texts is part of the check: the key
    // signal comes before the touch signal, on the press as well as on the release.
    QTest::newRow("key and touch in one report")
        << ZdSim::Model::ZD77 << QList<QByteArray>{InputReport().keys(0x1).touch(20, 30).bytes(), none}
        << QStringList{"key 8", "touch 20 30", "key 0", "touch 0 0"};
    // Gesture code 20 reads as 4 on this model. The second swipe is identical to the first and is
    // reported again because the finger was lifted between them.
    QTest::newRow("swipes of two touches")
        << ZdSim::Model::ZD77
        << QList<QByteArray>{InputReport().touch(5, 5).gesture(20).bytes(), none,
                             InputReport().touch(5, 5).gesture(20).bytes(), none}
        << QStringList{"touch 5 5", "gesture 4", "touch 0 0", "touch 5 5", "gesture 4", "touch 0 0"};
    QTest::newRow("zd77 knob ticks")
        << ZdSim::Model::ZD77
        << QList<QByteArray>{InputReport().knobValue(1, 5).bytes(), InputReport().knobValue(1, 6).bytes(),
                             InputReport().knobValue(1, 7).bytes(), InputReport().knobValue(1, 6).bytes()}
        << QStringList{"knob 1 5", "knob 1 6", "knob 1 7", "knob 1 6"};
    QTest::newRow("zd77 knob pushed twice")
        << ZdSim::Model::ZD77
        << QList<QByteArray>{InputReport().knobPush(0x2).bytes(), none, InputReport().knobPush(0x2).bytes(), none}
        << QStringList{"push 2", "push 0", "push 2", "push 0"};
    // This model reports pushes as a bitmap, in which 0x2 is knob 1, and reports the release as a
    // 0 of its own.
    QTest::newRow("zd44 relative knob ticks")
        << ZdSim::Model::ZD77L
        << QList<QByteArray>{InputReport().knobCount(1, 5).bytes(), InputReport().knobCount(1, 6).bytes(),
                             InputReport().knobCount(1, 7).bytes(), InputReport().knobCount(1, 6).bytes()}
        << QStringList{"knob 1 1", "knob 1 1", "knob 1 1", "knob 1 -1"};
    // Turn reports are events, not states: three identical ones in a row give three signals.
    // Skipping a report because it equals the previous one would lose steps here.
    QTest::newRow("g2 knob turns")
        << ZdSim::Model::ZD77G2
        << QList<QByteArray>{InputReport().knobTurn(0, true).bytes(), InputReport().knobTurn(0, true).bytes(),
                             InputReport().knobTurn(0, true).bytes(), InputReport().knobTurn(0, false).bytes()}
        << QStringList{"turn 0 1", "turn 0 1", "turn 0 1", "turn 0 -1"};
}

void TestInputReports::burstsReachTheSignalsOneByOne()
{
    QFETCH(ZdSim::Model, model);
    QFETCH(QList<QByteArray>, reports);
    QFETCH(QStringList, expected);
    // A push of knob 5 after the burst, with nothing else, marks its end.
    const bool g2 = model == ZdSim::Model::ZD77G2;
    // The same wire push is shown differently: the G2 emits knobPress with the knob's index, 5,
    // while the other models emit knobKey with the bitmap, 0x20 = 32. No row pushes knob 5 itself,
    // otherwise the marker would be found too early.
    const QString marker = g2 ? QStringLiteral("press 5") : QStringLiteral("push 32");
    // Each row runs twice, with the reports back to back and then 1000 microseconds apart. The bus
    // is reset and a new private object made for each round, so no last known key, touch or knob
    // state carries over.
    for (const int gapUs : {0, 1000}) {
        Bus::instance().reset();
        KxCorePrivate d;
        auto c = Bus::instance().plug(model, "B1");
        Seam::arm(d, openHandle("B1"), KxCore::modelOfDeviceId(deviceIdOf(model, "B1")), Seam::NoThreads);
        // ZD44 knob 1 turns in steps.
        Seam::edit(d.knobs(), [&](auto& s) { s.mode[1] = 1; });
        SignalLog log(d);
        // The log is connected before the thread starts, since a signal emitted earlier would be
        // missed for good.
        d.input().start();
        for (const QByteArray& r : reports) {
            c->injectInput(r);
            if (gapUs > 0)
                QThread::usleep(gapUs);
        }
        // The marker report has no keys and no touch in it, so anything still held is released by
        // it. The release is emitted before the push, which is why it still counts as part of the
        // row's expected list.
        c->injectInput(InputReport().knobPush(0x20).bytes());
        // The outcome is stored and checked only after the reader has stopped. A failing QVERIFY
        // returns from the function at once, which would otherwise skip the stop while the thread
        // is still using d and log.
        const bool ended = QTest::qWaitFor([&] { return log.lines().contains(marker); }, 10000);
        d.input().requestStop();
        QVERIFY(d.input().waitForStopped());
        QVERIFY2(ended, qPrintable(log.lines().join(QLatin1String(", "))));
        QStringList got = log.lines();
        // Keeps what came before the marker. Extra signals from the burst land in this part as
        // well, so the comparison catches duplicates and not just losses.
        got = got.mid(0, got.indexOf(marker));
        QCOMPARE(got, expected);
    }
}

void TestInputReports::pressesAroundTheReadersStartAndPauseAreRead_data()
{
    // When the presses come: before the event thread starts, while it is
    // paused (as for the firmware upgrade), or while it is paused and resumed
    // again and again from another thread.
    QTest::addColumn<QString>("when");
    // The test compares the first two texts literally and treats any other text as the case of
    // repeated pauses. A new row therefore needs its own branch there.
    QTest::newRow("before the start") << QStringLiteral("before the start");
    QTest::newRow("while paused") << QStringLiteral("while paused");
    QTest::newRow("across pauses and resumes") << QStringLiteral("across pauses");
}

// Every press and release the controller reports reaches the signals once, in
// order, however it falls against the event thread's start and pauses; the
// simulator's input trail shows each report queued and read.
void TestInputReports::pressesAroundTheReadersStartAndPauseAreRead()
{
    QFETCH(QString, when);
    KxCorePrivate d;
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, "P1");
    Seam::arm(d, openHandle("P1"), KxCore::modelOfDeviceId(deviceIdOf(ZdSim::Model::ZD77, "P1")), Seam::NoThreads);
    SignalLog log(d);
    // The trail checked at the end must hold the whole run. 50 presses are 100 reports, each with
    // a queued and a read event, so 200 events have to fit in the simulator's trail; raising this
    // number must respect that limit.
    constexpr int kPresses = 50;
    QStringList expected;
    // Queues a press and its release, and notes the two lines they must give. The key changes with
    // each press, so a lost or swapped report shows up as a wrong value. For i = 6, i % 4 is 2:
    // the wire key is 4 and the expected bit is 0x8 >> 2 = 2.
    const auto pressAndRelease = [&](int i) {
        const quint8 key = quint8(1u << (i % 4));
        c->injectInput(InputReport().keys(key).bytes());
        c->injectInput(InputReport().bytes());
        expected << QStringLiteral("key %1").arg(quint8(0x8 >> (i % 4))) << QStringLiteral("key 0");
    };
    // Stops the reader on each way out, including the early return of a failed check. It is
    // declared after d, c and log, so it runs before they are destroyed and the event thread no
    // longer touches them. The QVERIFY inside returns from the lambda, not from the test.
    const auto stopReader = qScopeGuard([&] {
        d.input().requestStop();
        QVERIFY(d.input().waitForStopped());
    });
    if (when == QLatin1String("before the start")) {
        // The reports wait in the controller's queue with nobody reading. The reader must take
        // them all when it starts, rather than discard what was there before it.
        for (int i = 0; i < kPresses; ++i)
            pressAndRelease(i);
        d.input().start();
    } else if (when == QLatin1String("while paused")) {
        d.input().start();
        // A true result matters here: if the reader were still running, the presses would be read
        // at once and the row would test nothing about pausing.
        QVERIFY(d.input().pause());
        for (int i = 0; i < kPresses; ++i)
            pressAndRelease(i);
        d.input().resume();
    } else {
        d.input().start();
        // Shared between this thread and the pauser, hence atomic. No check that can return early
        // may stand between the creation of the thread and its join, because destroying a joinable
        // std::thread ends the program.
        std::atomic<bool> done{false};
        std::thread pauser([&] {
            while (!done.load()) {
                // Resume follows just a pause that succeeded, so each one is paired.
                if (d.input().pause())
                    d.input().resume();
                QThread::usleep(300);
            }
        });
        for (int i = 0; i < kPresses; ++i) {
            pressAndRelease(i);
            // The pauser waits 300 microseconds between rounds and the presses come 200 apart, so
            // over 50 presses the pauses fall at varying points between and during the reads.
            QThread::usleep(200);
        }
        done.store(true);
        // Joining first makes this thread the only one that controls the reader, so the isRunning
        // check below cannot be overtaken by another pause.
        pauser.join();
        // If the last round left the reader stopped, the reports still queued would never be read
        // and the wait below would run out.
        if (!d.input().isRunning())
            d.input().resume();
    }
    // Waits for at least the expected number of lines, so surplus signals end the wait too and
    // then fail the exact comparison. On a timeout the message joins the signals with the
    // controller's trail, which tells a report that was never read from one that was read but gave
    // no signal.
    QVERIFY2(QTest::qWaitFor([&] { return log.lines().size() >= expected.size(); }, 10000),
             qPrintable(log.lines().join(QLatin1String(", ")) + QLatin1Char('\n')
                        + c->inputTrail().join(QLatin1Char('\n'))));
    QCOMPARE(log.lines(), expected);
    const QStringList trail = c->inputTrail();
    // Event lines begin with their kind, so the anchored patterns count events only. The closing
    // summary line also contains the words queued and read, but it begins with "frame" and is not
    // counted.
    QCOMPARE(trail.filter(QRegularExpression(QStringLiteral("^queued "))).size(), 2 * kPresses);
    QCOMPARE(trail.filter(QRegularExpression(QStringLiteral("^read "))).size(), 2 * kPresses);
    QCOMPARE(trail.last(), QStringLiteral("frame acknowledgements queued 0 read 0; 0 reports waiting"));
}

void TestInputReports::inputTrailKeepsTheNewestInOrder_data()
{
    // Reports queued and read one by one (two events each), and whether one
    // more report, longer than an input report, is queued last and left
    // waiting.
    QTest::addColumn<int>("reports");
    QTest::addColumn<bool>("longOne");
    QTest::newRow("fewer than the trail holds") << 10 << false;
    // Each report makes two events, so half the trail size in reports fills it exactly, the edge
    // just before the oldest event is pushed out.
    QTest::newRow("the trail just full") << ZdSim::VirtualController::kInputTrailSize / 2 << false;
    QTest::newRow("more than it holds, several times round") << 700 << false;
    QTest::newRow("a long report waiting at the end") << 300 << true;
}

// The trail shows the newest events, oldest first, each with its report and
// a time that never goes back, however often it went round.
void TestInputReports::inputTrailKeepsTheNewestInOrder()
{
    QFETCH(int, reports);
    QFETCH(bool, longOne);
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "T1");
    QStringList expected;
    for (int i = 0; i < reports; ++i) {
        // The counter is split over two bytes so that each report is unique: i = 300 gives 44 in
        // byte 1 and 1 in byte 2, because 300 = 256 + 44. With one byte, reports 256 apart would
        // look the same and a wrong trail position could go unnoticed.
        const QByteArray r = InputReport().set(1, quint8(i)).set(2, quint8(i >> 8)).bytes();
        // One report at a time makes the events alternate strictly between queued and read, which
        // is the order the expected list is built in.
        feed(d, c, {r});
        expected << QStringLiteral("queued ") + QString::fromLatin1(r.toHex())
                 << QStringLiteral("read ") + QString::fromLatin1(r.toHex());
    }
    if (longOne) {
        // For a report of 100 bytes the trail shows the first 64 in hex and then the full length.
        // It is injected without a reader pass, so it adds a queued event but no read event.
        const QByteArray r(100, '\x5a');
        c->injectInput(r);
        expected << QStringLiteral("queued ") + QString::fromLatin1(r.left(64).toHex()) + QStringLiteral("... (100 bytes)");
    }
    // Only the newest events survive in the trail. With 10 reports the difference would be
    // negative, so qMax keeps the start at 0; with 700 reports there are 1400 events and the
    // oldest are cut off here as well.
    expected = expected.mid(qMax<qsizetype>(0, expected.size() - ZdSim::VirtualController::kInputTrailSize));

    QStringList trail = c->inputTrail();
    // The last line is a summary, not an event. Taking it off leaves just event lines for the loop
    // below.
    QCOMPARE(trail.takeLast(), QStringLiteral("frame acknowledgements queued 0 read 0; %1 reports waiting")
                                   .arg(longOne ? 1 : 0));
    QStringList events;
    double last = 0;
    for (const QString& line : std::as_const(trail)) {
        // An event line is the kind, the time and the report, separated by spaces. The time cannot
        // be predicted, so it is checked separately and left out when the line is put together
        // again.
        const QStringList words = line.split(QLatin1Char(' '));
        QVERIFY2(words.size() >= 3, qPrintable(line));
        const double ms = words.at(1).toDouble();
        // Equal times are allowed, since two events can fall within the same printed resolution.
        QVERIFY2(ms >= last, qPrintable(line));
        last = ms;
        // The shortened form of a long report contains spaces itself, as in "... (100 bytes)", so
        // all words from the third on are joined back.
        events << (QStringList{words.at(0)} + words.mid(2)).join(QLatin1Char(' '));
    }
    QCOMPARE(events, expected);
}

void TestInputReports::gestures_data()
{
    // The same wire codes stand for different values by model: 16 is 2 on the ZD77 and ZD77L but 1
    // on the G2. A 0 in the value column means that no signal is expected; none of the known codes
    // maps to it.
    QTest::addColumn<ZdSim::Model>("model");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value");
    QTest::newRow("zd77 16") << ZdSim::Model::ZD77 << 16 << 2;
    QTest::newRow("zd77 20") << ZdSim::Model::ZD77 << 20 << 4;
    QTest::newRow("zd77 24") << ZdSim::Model::ZD77 << 24 << 1;
    QTest::newRow("zd77 28") << ZdSim::Model::ZD77 << 28 << 8;
    QTest::newRow("zd44 16") << ZdSim::Model::ZD77L << 16 << 2;
    QTest::newRow("g2 16") << ZdSim::Model::ZD77G2 << 16 << 1;
    QTest::newRow("g2 20") << ZdSim::Model::ZD77G2 << 20 << 8;
    QTest::newRow("g2 24") << ZdSim::Model::ZD77G2 << 24 << 2;
    QTest::newRow("g2 28") << ZdSim::Model::ZD77G2 << 28 << 4;
    QTest::newRow("unknown code") << ZdSim::Model::ZD77 << 17 << 0;
}

void TestInputReports::gestures()
{
    QFETCH(ZdSim::Model, model);
    QFETCH(int, code);
    QFETCH(int, value);
    KxCorePrivate d;
    auto c = arm(d, model, "G1");
    QSignalSpy spy(&d, &KxCorePrivate::gestureEvent);
    // The gesture is sent along with a touch, so the empty report between the repeats counts as
    // the lift that allows the same gesture to be reported again.
    const QByteArray g = InputReport().touch(5, 5).gesture(quint8(code)).bytes();
    // Repeated in consecutive reports: once. After a lift the same gesture counts again.
    feed(d, c, {g, g, g, InputReport().bytes(), g});
    // An unknown code has to be dropped silently rather than emitted as 0. For known codes the
    // five reports give two signals, one on each side of the lift.
    if (value == 0)
        QCOMPARE(spy.size(), 0);
    else
        QCOMPARE(ints(spy), (QList<int>{value, value}));
}

void TestInputReports::badChecksumAndShortReportAreDropped()
{
    LogCapture log;
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "C1");
    QSignalSpy keys(&d, &KxCorePrivate::functionKey);
    QSignalSpy touch(&d, &KxCorePrivate::touchEvent);
    QSignalSpy levels(&d, &KxCorePrivate::mixerLevel);
    // The first report is complete but carries a wrong checksum, the second is cut to 20 of 58
    // bytes. The first holds a key, a touch and a level, so each of the three spies would notice
    // if any part of it were handled.
    feed(d, c,
         {InputReport().keys(1).touch(9, 9).level(1, 1000, 1000).bytes(true), InputReport().keys(1).bytes().left(20)});
    QCOMPARE(keys.size(), 0);
    QCOMPARE(touch.size(), 0);
    QCOMPARE(levels.size(), 0);
    // Both reports end in the same message, so a report that is too short is logged like a failed
    // checksum.
    QCOMPARE(LogCapture::matching("[SDK] interrupt in checksum error 0x").size(), 2);
    // The next good report is compared with the state before the bad one.
    feed(d, c, {InputReport().keys(1).bytes()});
    // The good report holds the same key as the bad one. Had the bad report updated the last known
    // keys, this one would look unchanged and give no signal.
    QCOMPARE(ints(keys), QList<int>{8});
}

void TestInputReports::readErrorPausesElevenPasses()
{
    LogCapture log;
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "E1");
    QSignalSpy keys(&d, &KxCorePrivate::functionKey);
    // The error comes ahead of the report, so the first pass meets the error and the report stays
    // queued for the whole pause.
    c->injectReadError();
    c->injectInput(InputReport().keys(2).bytes());
    d.input().eventHandler();
    QVERIFY(d.input().inputError());
    QCOMPARE(LogCapture::matching("[SDK] failed to interrupt in transfer -1").size(), 1);
    // While in error, frames are refused.
    QCOMPARE(d.frames().pushFrame(QByteArray(10, 'x'), 0, 0, KxSdk::Frame::FORMAT_JPEG), -8);

    QElapsedTimer t;
    t.start();
    // Each pass waits and reads nothing, which the pending count of 1 shows. The recovery message
    // must appear on pass 11 exactly, not before, and just once.
    for (int pass = 1; pass <= 11; ++pass) {
        d.input().eventHandler();
        QCOMPARE(keys.size(), 0);
        QCOMPARE(c->pendingInputCount(), 1);
        QCOMPARE(LogCapture::matching("[SDK] interrupt in transfer recovered").size(), pass == 11 ? 1 : 0);
    }
    // Eleven waits of 100 ms should take 1100 ms; the check accepts 1080 to allow for coarse
    // timers. There is no upper bound, so a slow machine does not fail it.
    QVERIFY(t.elapsed() >= 11 * 100 - 20);
    QVERIFY(!d.input().inputError());
    // The error flag is already cleared by pass 11, but that pass does not read either. The
    // waiting report is taken by the pass after it, and wire key 2 arrives as 4.
    d.input().eventHandler();
    QCOMPARE(ints(keys), QList<int>{4});
}

void TestInputReports::frameAckWakesWaiter()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "A1");
    // Both flags start false, so finding them true afterwards can only come from the
    // acknowledgement report.
    Seam::setAck(d, {false, false});
    feed(d, c, {InputReport().frameAck().bytes()});
    QVERIFY(Seam::ack(d).waitForAck);
    QVERIFY(Seam::ack(d).ackArrived);
}

void TestInputReports::zd77KnobValueRepeatsAtEnds()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "V1");
    QSignalSpy spy(&d, &KxCorePrivate::knobValue);
    // 20 is the top of this model's knob range. The second report follows immediately and is
    // therefore still inside the 100 ms during which a repeat is ignored.
    feed(d, c, {InputReport().knobValue(2, 20).bytes(), InputReport().knobValue(2, 20).bytes()});
    QCOMPARE(ints(spy, 1), QList<int>{20}); // within 100 ms: not again
    // 130 ms leaves a margin over the 100 ms limit, so a timer that fires a little early does not
    // upset the result.
    QTest::qWait(130);
    feed(d, c, {InputReport().knobValue(2, 20).bytes()});
    QCOMPARE(ints(spy, 1), (QList<int>{20, 20})); // at the end of the range, after 100 ms: again
    // A changed value is reported at once, however soon it comes. The second 7 arrives after the
    // same wait as the second 20, so the difference in outcome is due to the value alone.
    feed(d, c, {InputReport().knobValue(2, 7).bytes()});
    QTest::qWait(130);
    feed(d, c, {InputReport().knobValue(2, 7).bytes()});
    QCOMPARE(ints(spy, 1), (QList<int>{20, 20, 7})); // mid-range repeats are not reported
    QCOMPARE(ints(spy, 0), (QList<int>{2, 2, 2}));
}

void TestInputReports::zd77KnobValueMirrorsIntoMixers_data()
{
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("micMixer");
    QTest::addColumn<int>("micSync");
    QTest::addColumn<int>("knobMixer");
    QTest::addColumn<bool>("both");
    QTest::addColumn<int>("mixers"); // bit m: mixer m took the value
    // For knob 0 the target is the microphone mixer. Mixers 0 and 1 are changed alone, while mixer
    // 2 can take others along: sync 1 adds both, 2 adds mixer 0 and 3 adds mixer 1. A mixer number
    // out of range changes nothing.
    QTest::newRow("mic, mixer 0") << 0 << 0 << 0 << 0 << true << 0b001;
    QTest::newRow("mic, mixer 1") << 0 << 1 << 0 << 0 << true << 0b010;
    QTest::newRow("mic, mixer 2 sync both") << 0 << 2 << 1 << 0 << true << 0b111;
    QTest::newRow("mic, mixer 2 sync 0") << 0 << 2 << 2 << 0 << true << 0b101;
    QTest::newRow("mic, mixer 2 sync 1") << 0 << 2 << 3 << 0 << true << 0b110;
    QTest::newRow("mic, mixer 2 no sync") << 0 << 2 << 0 << 0 << true << 0b100;
    QTest::newRow("mic, unknown mixer") << 0 << 5 << 0 << 0 << true << 0;
    // Other knobs ignore the microphone settings. With the both flag set, mixers 0 and 1 take the
    // value even though the knob mixer is 2; in the next row the flag is off and mixer 2 alone
    // takes it.
    QTest::newRow("knob 3, both mixers") << 3 << 2 << 1 << 2 << true << 0b011;
    QTest::newRow("knob 3, knob mixer 2") << 3 << 0 << 0 << 2 << false << 0b100;
}

void TestInputReports::zd77KnobValueMirrorsIntoMixers()
{
    QFETCH(int, knob);
    QFETCH(int, micMixer);
    QFETCH(int, micSync);
    QFETCH(int, knobMixer);
    QFETCH(bool, both);
    QFETCH(int, mixers);
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "M1");
    Seam::edit(d.mixer(), [&](auto& s) { s.knobMicMixer = quint8(micMixer); });
    Seam::edit(d.mixer(), [&](auto& s) { s.knobMicSync = quint8(micSync); });
    Seam::edit(d.mixer(), [&](auto& s) { s.knobMixer = quint8(knobMixer); });
    Seam::edit(d.mixer(), [&](auto& s) { s.knobBothMixers = both; });
    // The caches store channels rotated by three: knob 0 sits at position 3, knob 3 at position 0,
    // knob 4 at position 1. The same formula appears in the level tests below.
    const int pos = (knob + 3) % 6;
    for (int m = 0; m < 3; ++m) {
        Seam::edit(d.mixer(), [&](auto& s) { s.volume[m] = KxSdk::MixerVolume(); });
        KxSdk::MixerMute mute;
        // All channels start muted and at the default volume, so a mixer that took the value shows
        // two changes, the volume and the cleared mute, and one that did not shows neither.
        for (bool& b : mute.mute)
            b = true;
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[m] = mute; });
    }
    // The count is taken just before the report and compared at the end, to show that a knob turn
    // on this model updates the caches without sending a feature report.
    const int before = Bus::instance().log(ZdSim::TransferRecord::SetFeature).size();
    feed(d, c, {InputReport().knobValue(knob, 13).bytes()});
    for (int m = 0; m < 3; ++m) {
        // Tests bit m of the expected set. With 0b101, for example, mixers 0 and 2 must hold 13
        // and mixer 1 must still hold 0.
        const bool took = mixers & (1 << m);
        QCOMPARE(int(Seam::state(d.mixer()).volume[m].volume[pos]), took ? 13 : 0);
        QCOMPARE(Seam::state(d.mixer()).mute[m].mute[pos], !took); // a changed channel is unmuted
        // Other channels keep their state.
        QCOMPARE(Seam::state(d.mixer()).mute[m].mute[(pos + 1) % 6], true);
    }
    QCOMPARE(Bus::instance().log(ZdSim::TransferRecord::SetFeature).size(), before); // nothing sent
}

void TestInputReports::zd77KnobPushTogglesMutes_data()
{
    QTest::addColumn<int>("push");
    QTest::addColumn<int>("micMixer");
    QTest::addColumn<int>("micSync");
    QTest::addColumn<QList<bool>>("micMutes"); // channel 0 of mixers 0, 1, 2 after the push
    // Before: channel 0 muted in mixer 2 only.
    QTest::newRow("mic on mixer 0") << 0x01 << 0 << 0 << QList<bool>{true, false, true};
    QTest::newRow("mic on mixer 1") << 0x01 << 1 << 0 << QList<bool>{false, true, true};
    QTest::newRow("mic on mixer 2, sync both") << 0x01 << 2 << 1 << QList<bool>{false, false, false};
    QTest::newRow("mic on mixer 2, sync 0") << 0x01 << 2 << 2 << QList<bool>{false, false, false};
    QTest::newRow("mic on mixer 2, sync 1") << 0x01 << 2 << 3 << QList<bool>{false, false, false};
    QTest::newRow("mic on mixer 2, no sync") << 0x01 << 2 << 0 << QList<bool>{false, false, false};
}

void TestInputReports::zd77KnobPushTogglesMutes()
{
    QFETCH(int, push);
    QFETCH(int, micMixer);
    QFETCH(int, micSync);
    QFETCH(QList<bool>, micMutes);
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "P1");
    Seam::edit(d.mixer(), [&](auto& s) { s.knobMicMixer = quint8(micMixer); });
    Seam::edit(d.mixer(), [&](auto& s) { s.knobMicSync = quint8(micSync); });
    for (int m = 0; m < 3; ++m)
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[m] = KxSdk::MixerMute(); });
    // This one mute is what makes the starting states differ, so the rows cover a toggle in either
    // direction.
    Seam::edit(d.mixer(), [&](auto& s) { s.mute[2].mute[3] = true; }); // channel 0 sits at position 3
    QSignalSpy keys(&d, &KxCorePrivate::knobKey);
    // Press, hold, release: one toggle.
    const QByteArray p = InputReport().knobPush(quint8(push)).bytes();
    // The second, identical report stands for holding the knob down. If it toggled again, the mute
    // would be back at its starting state and the rows would fail.
    feed(d, c, {p, p, InputReport().bytes()});
    QCOMPARE(ints(keys), (QList<int>{push, 0}));
    for (int m = 0; m < 3; ++m)
        QCOMPARE(Seam::state(d.mixer()).mute[m].mute[3], micMutes.at(m));
}

void TestInputReports::levelMappingFormula_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("level");
    // The edges of the scale: word 0 has no logarithm and must read as 0, and 32767 lies about 3
    // dB over the top and is clipped to 100. 23170 is 32767 divided by the square root of 2, the
    // point where the formula reaches 0 dB.
    QTest::newRow("silence") << 0 << 0;
    QTest::newRow("full scale clipped") << 32767 << 100;
    QTest::newRow("+0 dB point") << 23170 << 100;
    QTest::newRow("just below") << 23000 << 100;
    QTest::newRow("-6 dB") << 11585 << 90;
    QTest::newRow("-60 dB floor") << 23 << 0;
    QTest::newRow("one") << 1 << 0;
}

void TestInputReports::levelMappingFormula()
{
    QFETCH(int, word);
    QFETCH(int, level);
    KxCorePrivate d;
    // The reference value, computed as the formula states.
    const double y = word / 32767.0;
    // The square root of 2y² is y times 1.414, which lifts the result by about 3 dB. For word
    // 11585 this gives about -6.02 dB, and (60 - 6.02) * 100 / 60 + 0.5 is about 90.47, truncated
    // to 90.
    double db = 20 * std::log10(std::sqrt(2 * y * y));
    // A word of 0 makes the logarithm minus infinity, which is taken as the floor of -60 dB.
    // Everything else is clamped to -60 to 0, so the level stays within 0 to 100.
    db = std::isinf(db) ? -60 : std::max(std::min(db, 0.0), -60.0);
    // The function is checked twice: against the formula, and against the fixed number in the
    // table, so a mistake in the reference computation above cannot pass unnoticed.
    QCOMPARE(int(KxInputReader::levelMapping(quint16(word))), int(std::trunc((db + 60) * 100 / 60 + 0.5)));
    QCOMPARE(int(KxInputReader::levelMapping(quint16(word))), level);
    // The volume table yields factors in units of 1/32768, which is why the level tests multiply
    // by 29204 and shift right by 15. Volume 20 is thus a factor of about 0.89, and volume 0
    // silences the channel.
    QCOMPARE(int(KxInputReader::volumeMapping(20)), 29204);
    QCOMPARE(int(KxInputReader::volumeMapping(0)), 0);
    unsigned char b[3] = {1, 2, 3};
    // Reversing three bytes brings the last one, 3, to the front. A length of 1 has nothing to
    // swap and leaves the byte as it is.
    KxInputReader::reorderByte(b, 3);
    QCOMPARE(int(b[0]), 3);
    KxInputReader::reorderByte(b, 1);
    QCOMPARE(int(b[0]), 3);
}

void TestInputReports::zd77LevelsScaledPerMixer()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, "L1");
    for (int m = 0; m < 3; ++m) {
        KxSdk::MixerVolume v;
        // Volume 20 on each channel gives the same factor, 29204, everywhere, so differences
        // between the results come from the mutes and the input words alone.
        for (quint8& x : v.volume)
            x = 20;
        Seam::edit(d.mixer(), [&](auto& s) { s.volume[m] = v; });
        Seam::edit(d.mixer(), [&](auto& s) { s.mute[m] = KxSdk::MixerMute(); });
    }
    Seam::edit(d.mixer(), [&](auto& s) {
        s.mute[2].mute[3] = true;
    }); // mixer 2's microphone muted: mixer 0's microphone is silent
    // Channel 4 sits at position (4 + 3) % 6 = 1. Muting it in mixer 1 alone lets the test tell
    // the two mixers' results apart.
    Seam::edit(d.mixer(), [&](auto& s) { s.mute[1].mute[(4 + 3) % 6] = true; }); // mixer 1 channel 4 muted
    QSignalSpy spy(&d, &KxCorePrivate::mixerLevel);
    // The same report is used again at the end for the ZD77L, so the lack of a signal there cannot
    // be due to an empty input.
    InputReport r;
    r.level(0, 30000, 40); // microphone; 40 or less reads as 0
    r.level(2, 30000, 1000);
    r.level(4, 20000, 20000);
    feed(d, c, {r.bytes()});
    // One report gives a signal for mixer 0 and one for mixer 1. Mixer 2 gets none; here its mute
    // state just affects the microphone of mixer 0.
    QCOMPARE(spy.size(), 2);

    // The product needs unsigned 32-bit arithmetic: 29204 * 30000 = 876120000, shifted right by 15
    // gives 26737, which fits the 16 bits levelMapping takes.
    const quint16 expect2 = KxInputReader::levelMapping(quint16((29204u * 30000u) >> 15));
    const quint16 expect2r = KxInputReader::levelMapping(quint16((29204u * 1000u) >> 15));
    const quint16 expect4 = KxInputReader::levelMapping(quint16((29204u * 20000u) >> 15));
    // For the microphone 40 is subtracted from the word before scaling, so 30000 counts as 29960.
    // On the right side the word is 40 and nothing remains.
    const quint16 expectMic = KxInputReader::levelMapping(quint16((29204u * (30000u - 40u)) >> 15));

    // Mixer 0: microphone follows mixer 2's mute.
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    MixerLevel l0 = levelOf(spy.at(0).at(1));
    MixerLevel r0 = levelOf(spy.at(0).at(2));
    QCOMPARE(int(l0.level[3]), 0);
    QCOMPARE(int(l0.level[(2 + 3) % 6]), int(expect2));
    QCOMPARE(int(r0.level[(2 + 3) % 6]), int(expect2r));
    QCOMPARE(int(l0.level[(4 + 3) % 6]), int(expect4));
    // Arguments 3 and 4 of the signal are the highest left and right level over the channels. The
    // muted microphone adds 0, so the larger of channels 2 and 4 decides.
    QCOMPARE(spy.at(0).at(3).toInt(), int(std::max(expect2, expect4)));

    // Mixer 1: microphone live, channel 4 muted.
    QCOMPARE(spy.at(1).at(0).toInt(), 1);
    MixerLevel l1 = levelOf(spy.at(1).at(1));
    MixerLevel r1 = levelOf(spy.at(1).at(2));
    QCOMPARE(int(l1.level[3]), int(expectMic));
    QCOMPARE(int(r1.level[3]), 0);
    QCOMPARE(int(l1.level[(4 + 3) % 6]), 0);
    // On the right side the microphone is at the threshold and channel 4 is muted, so channel 2
    // with its word of 1000 decides the peak.
    QCOMPARE(spy.at(1).at(4).toInt(), int(std::max(expect2r, r1.level[(4 + 3) % 6])));

    // ZD77L reports no levels.
    KxCorePrivate l;
    // A second object with its own controller and serial, so the first one's state and spy are not
    // involved.
    auto c2 = arm(l, ZdSim::Model::ZD77L, "L2");
    QSignalSpy none(&l, &KxCorePrivate::mixerLevel);
    feed(l, c2, {r.bytes()});
    QCOMPARE(none.size(), 0);
}

void TestInputReports::g2LevelsFromVariantMixer()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77G2, "GL");
    // On the G2 a volume of 0 to 100 is divided by 5 to index the same table: 100 gives entry 20,
    // factor 29204.
    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[0][0][6] = 100; });        // volume 100 -> table 20
    // Bit 7 is the mute flag and the lower seven bits keep the volume. The channel must therefore
    // read 0 although its volume is still 100.
    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[0][0][1] = 0x80 | 100; }); // muted
    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[0][1][6] = 52; });         // 52 / 5 = 10
    QSignalSpy spy(&d, &KxCorePrivate::mixerLevel);
    InputReport r;
    r.level(1, 20000, 20000); // variant channel 1 -> position 5
    r.level(3, 20000, 10000); // variant channel 6 -> position 0
    feed(d, c, {r.bytes()});
    QCOMPARE(spy.size(), 2);
    MixerLevel l0 = levelOf(spy.at(0).at(1));
    MixerLevel r0 = levelOf(spy.at(0).at(2));
    // 29204 * 20000 >> 15 is 17824, about -2.3 dB with the formula's lift, which makes level 96.
    QCOMPARE(int(l0.level[0]), int(KxInputReader::levelMapping(quint16((29204u * 20000u) >> 15))));
    QCOMPARE(int(r0.level[0]), int(KxInputReader::levelMapping(quint16((29204u * 10000u) >> 15))));
    QCOMPARE(int(l0.level[5]), 0);
    MixerLevel l1 = levelOf(spy.at(1).at(1));
    // Mixer 1 hears the same input at volume 52. The division drops the remainder, entry 10 has
    // factor 5827, and 5827 * 20000 >> 15 is 3556.
    QCOMPARE(int(l1.level[0]), int(KxInputReader::levelMapping(quint16((5827u * 20000u) >> 15))));

    // A mixer beyond the variant's six reads all zero.
    QSignalSpy beyond(&d, &KxCorePrivate::mixerLevel);
    KxSdk::InterruptIn raw{};
    // Called directly rather than through a report, because a reader pass emits for mixers 0 and 1
    // only. Index 6 is the first one past the valid range of 0 to 5; one signal must still come,
    // with a peak of 0.
    d.input().convertLevelScaleAndEmit(raw, KxCore::G2_MIXER(6));
    QCOMPARE(beyond.size(), 1);
    QCOMPARE(beyond.at(0).at(3).toInt(), 0);
}

void TestInputReports::zd77lKnobModes()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77L, "Z1", true);
    // In mode 0 the knob is absolute and its value is the minimum plus the count; in mode 1 it is
    // relative. The start of the render thread in arm matters here, since the coupled knob's count
    // is sent to the controller.
    Seam::edit(d.knobs(), [&](auto& s) { s.mode[0] = 0; });
    Seam::edit(d.knobs(), [&](auto& s) { s.mode[1] = 1; });
    Seam::edit(d.knobs(), [&](auto& s) { s.mode[2] = 0; });
    Seam::edit(d.knobs(), [&](auto& s) { s.min[0] = 10; });
    Seam::edit(d.knobs(), [&](auto& s) { s.min[2] = 4; });
    Seam::edit(d.knobs(), [&](auto& s) { s.sync[2] = 0; }); // knob 2 follows knob 0
    QSignalSpy spy(&d, &KxCorePrivate::knobValue);

    feed(d, c, {InputReport().knobCount(0, 50).bytes()});
    // Knob 2 is synced first (register 0x44 gets 60 - 4), then knob 0 reports.
    QCOMPARE(spy.size(), 2);
    // Count 50 plus knob 0's minimum of 10 gives 60. Knob 2 takes over this value, not the count,
    // and its own minimum of 4 makes the count written back 60 - 4 = 56.
    QCOMPARE(ints(spy, 0), (QList<int>{2, 0}));
    QCOMPARE(ints(spy, 1), (QList<int>{60, 60}));
    QCOMPARE(int(Seam::state(d.knobs()).value[0]), 60);
    // The coupled knob's value is queued.
    QTRY_COMPARE(featureWrites().size(), 1);
    // The command goes out on the render thread, so the wait just above is needed before the bytes
    // can be examined. The count is sent low byte first: 56, then 0.
    QCOMPARE(featureWrites().first().left(6), bytes({0x01, 0x10, 0x44, 0x02, 56, 0}, 6));

    // Relative mode: direction only; an unchanged count emits nothing.
    spy.clear();
    // Counts 5, 5 and 3 give a step up, nothing, and a step down. The last change is two counts
    // but is still reported as -1.
    feed(d, c,
         {InputReport().knobCount(1, 5).bytes(), InputReport().knobCount(1, 5).bytes(),
          InputReport().knobCount(1, 3).bytes()});
    QCOMPARE(ints(spy, 1), (QList<int>{1, -1}));
}

void TestInputReports::zd77lRelativeModeStartsFromParkedCount()
{
    // Turning a knob relative parks its count at 0x7FFF; the reader compares
    // the next count with that, so a step down is a step down.
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77L, "Z2", true);
    // Uses the public call rather than the seam, because parking the count is part of what it
    // does. The call sends to the controller, hence the render thread.
    QCOMPARE(d.knobs().setKnobMode(KxCore::KNOB_1, KxCore::KNOB_MODE_RELATIVE), 0);
    QSignalSpy spy(&d, &KxCorePrivate::knobValue);
    // 0x7FFE is one below the parked count and must give -1. Compared with a last count of 0 it
    // would look like a turn upwards.
    feed(d, c, {InputReport().knobCount(1, 0x7FFE).bytes()});
    QCOMPARE(ints(spy, 1), (QList<int>{-1}));
}

void TestInputReports::g2KnobPressAndRotate()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77G2, "G2", true);
    // USB audio channels 0 and 1 carry mixers 0 and 1; device input channel 0.
    for (int h = 0; h < 2; ++h) {
        // Both entries h get the same setup, so the outcome does not depend on which one the
        // controller uses. The checks below read index 0.
        Seam::edit(d.g2(), [&](auto& s) { s.channelSetting[h][0] = 1; });
        Seam::edit(d.g2(), [&](auto& s) { s.channelSetting[h][1] = 1; });
        Seam::edit(d.g2(), [&](auto& s) { s.routing[h][0][0] = true; });
        Seam::edit(d.g2(), [&](auto& s) { s.routing[h][1][0] = true; });
        Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[h][0][0] = 3; });
        Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[h][1][0] = 50; });
        Seam::edit(d.g2(), [&](auto& s) { s.knobControl[h][0] = 0x10; }); // knob 0 -> mixer channel 0
        Seam::edit(d.g2(), [&](auto& s) { s.knobControl[h][1] = 0x30; }); // knob 1 -> nothing
        Seam::edit(d.g2(), [&](auto& s) { s.knobMainMixer[h][0] = 0; });
        // A bit mask of the mixers coupled to the knob: bit 1 set means that mixer 1 follows main
        // mixer 0.
        Seam::edit(d.g2(), [&](auto& s) { s.knobOtherMixers[h][0] = 0b10; });
    }
    QSignalSpy press(&d, &KxCorePrivate::knobPress);
    QSignalSpy rotate(&d, &KxCorePrivate::knobRotate);

    // Down from 3: the main mixer stops at 0, not a wrap-around; with r = 0 the
    // coupled mixer moves by the step.
    feed(d, c, {InputReport().knobTurn(0, false).bytes()});
    QCOMPARE(rotate.size(), 1);
    QCOMPARE(rotate.at(0).at(1).toInt(), 0x10);
    QCOMPARE(rotate.at(0).at(2).toInt(), 0);
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[0][0][0]), 0);
    // One step is 5, so the coupled mixer goes from 50 to 45 while the main mixer, at 3, can go
    // down by just 3.
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[0][1][0]), 45);
    // Register 0x0C carries mixer m channel c at byte 4 + 6c + m.
    QByteArray last = featureWrites().last();
    QCOMPARE(int(quint8(last[2])), 0x0C);
    // For channel 0 of mixer 1 the place is 4 + 6 * 0 + 1 = 5, where the coupled mixer's new
    // volume must appear.
    QCOMPARE(int(quint8(last[4 + 1])), 45);

    // Up to 98 then up again: 100; the coupled mixer follows in proportion.
    Seam::edit(d.g2(), [&](auto& s) { s.mixerVolume[0][0][0] = s.mixerVolume[1][0][0] = 98; });
    feed(d, c, {InputReport().knobTurn(0, true).bytes()});
    QCOMPARE(rotate.last().at(2).toInt(), 100);
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[0][0][0]), 100);
    // Now the change is relative to the coupled mixer's own volume: 45 + 45 * 5 / 100 = 47.25,
    // rounded to 47. The result is smaller than the fixed step of 5 would give.
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[0][1][0]), int(std::lround(45 + 45 * 5.0f / 100)));

    // A push toggles the main mixer's mute and the coupled one's.
    feed(d, c, {InputReport().knobPush(0x01).bytes()});
    QCOMPARE(press.size(), 1);
    QCOMPARE(press.at(0).at(1).toInt(), 0x10);
    QCOMPARE(press.at(0).at(2).toBool(), true);
    // The mute is kept in bit 7 of the volume byte, so a push must change that bit alone.
    QVERIFY(Seam::state(d.g2()).mixerVolume[0][0][0] & 0x80);
    QVERIFY(Seam::state(d.g2()).mixerVolume[0][1][0] & 0x80);
    QCOMPARE(int(Seam::state(d.g2()).mixerVolume[0][0][0] & 0x7F), 100); // the volume stays

    // An unassigned knob reports target 0x30.
    feed(d, c, {InputReport().knobPush(0x02).knobTurn(1, true).bytes()});
    // One report with a push and a turn gives both signals. With no volume behind the knob, the
    // press carries no mute and the turn carries the bare direction, 1, in place of a new volume.
    QCOMPARE(press.last().at(1).toInt(), 0x30);
    QCOMPARE(press.last().at(2).toBool(), false);
    QCOMPARE(rotate.last().at(1).toInt(), 0x30);
    QCOMPARE(rotate.last().at(2).toInt(), 1);
}

void TestInputReports::g2OutputKnob()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77G2, "G3", true);
    for (int h = 0; h < 2; ++h) {
        // The upper digit of the target picks the kind and the lower one the index: 0x27 is an
        // output, where 0x10 in the previous test is a mixer channel.
        Seam::edit(d.g2(), [&](auto& s) { s.knobControl[h][2] = 0x27; }); // output 7, always settable
        Seam::edit(d.g2(),
                   [&](auto& s) { s.knobControl[h][3] = 0x22; }); // output 2, USB channel 2 is a source: not settable
        Seam::edit(d.g2(), [&](auto& s) { s.outputVolume[h][7] = 60; });
        Seam::edit(d.g2(), [&](auto& s) { s.outputVolume[h][2] = 60; });
    }
    QSignalSpy press(&d, &KxCorePrivate::knobPress);
    QSignalSpy rotate(&d, &KxCorePrivate::knobRotate);
    feed(d, c, {InputReport().knobTurn(2, true).bytes()});
    QCOMPARE(rotate.last().at(2).toInt(), 65);
    QCOMPARE(int(Seam::state(d.g2()).outputVolume[0][7]), 65);
    QByteArray last = featureWrites().last();
    QCOMPARE(last.left(4), bytes({0x01, 0x11, 0x44, 8}, 4));
    // The payload starts at byte 4 with one byte per output, so output 7 is at byte 11.
    QCOMPARE(int(quint8(last[4 + 7])), 65);

    feed(d, c, {InputReport().knobPush(0x04).bytes()});
    QCOMPARE(press.last().at(2).toBool(), true);
    // As with the mixers, bit 7 of the stored output volume is the mute.
    QVERIFY(Seam::state(d.g2()).outputVolume[0][7] & 0x80);

    // Not settable: the volume goes to 0 and the mute cannot be set.
    feed(d, c, {InputReport().knobTurn(3, true).bytes(), InputReport().knobPush(0x08).bytes()});
    // The signals carry what the knob asked for, 60 + 5 = 65 and a mute, while the cached volume
    // of this output is 0. Listeners and cache can therefore differ for an output that cannot be
    // set.
    QCOMPARE(rotate.last().at(2).toInt(), 65);
    QCOMPARE(int(Seam::state(d.g2()).outputVolume[0][2]), 0);
    QCOMPARE(press.last().at(2).toBool(), true);
}

// Runs the tests on a QCoreApplication, so no display is needed, yet qWait and the QTRY macros
// still have an event loop. The moc include after it is required because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestInputReports)
#include "tst_inputreports.moc"
