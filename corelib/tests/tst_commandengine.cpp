// The command engine: queue order, delays, read-backs, logging, faults.

#include "KxCoreTestSeam.h"
#include "KxUserCommands.h"
#include "OrvUserMark.h"
#include "LoadWait.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace TestSupport;
using KxSdk::FeatureData;
using KxSdk::KxCore;
using KxSdk::KxCommandEngine;
using KxSdk::KxCorePrivate;
using Seam = KxSdk::KxCoreTestSeam;
using ZdSim::Bus;
using ZdSim::TransferRecord;

namespace {

// Arms a private object on a virtual controller and starts only its render
// thread, the engine's executor, without the device reads of a full init.
ZdSim::ControllerPtr startEngine(KxCorePrivate& d, ZdSim::Model model, const QString& serial)
{
    auto c = Bus::instance().plug(model, serial);
    Seam::arm(d, openHandle(serial), KxCore::modelOfDeviceId(deviceIdOf(model, serial)), Seam::RenderThread);
    Bus::instance().clearLog();
    return c;
}

FeatureData command(std::initializer_list<int> bytes)
{
    FeatureData f{};
    int i = 0;
    for (int b : bytes)
        f[i++] = quint8(b);
    return f;
}

qint64 gapMs(const TransferRecord& a, const TransferRecord& b)
{
    return (b.timeNs - a.timeNs) / 1000000;
}

QByteArray wire(const FeatureData& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.data()), 64);
}

FeatureData report(const QByteArray& bytes)
{
    FeatureData f{};
    memcpy(f.data(), bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), 64)));
    return f;
}

// A command of a queue test: its name, bytes and pre-delay; whether it
// answers a user (queued inside KxUserCommands) and whether its caller waits.
struct Queued
{
    QString name;
    QByteArray report;
    quint16 preDelay = 0;
    bool user = false;
    quint16 postDelay = 0;
    bool waited = false;
    bool unhurried = false; // read inside KxUnhurriedReads
    bool samePress = false; // queued in the answer to the press of the one before
};

Queued byUser(Queued q)
{
    q.user = true;
    return q;
}

Queued waitedFor(Queued q)
{
    q.waited = true;
    return q;
}

Queued unhurried(Queued q)
{
    q.unhurried = true;
    return q;
}

Queued ofTheSamePress(Queued q)
{
    q.user = true;
    q.samePress = true;
    return q;
}

// Queues the commands in turn, each of a user's in the answer to a press of
// its own unless it is of the same press as the one before.
int queueAll(KxCorePrivate& d, const QList<Queued>& commands);

// Queues the command (a waited one blocks until it is done).
int queue(KxCorePrivate& d, const Queued& q)
{
    std::optional<KxSdk::KxUserCommands> user;
    if (q.user)
        user.emplace();
    std::optional<KxSdk::KxUnhurriedReads> checkOnly;
    if (q.unhurried)
        checkOnly.emplace();
    FeatureData f = report(q.report);
    return q.waited ? d.engine().commandTransaction(f.data(), 64, false, 0, 0)
                    : d.engine().commandTransactionAsync(f.data(), 64, q.preDelay, q.postDelay);
}

int queueAll(KxCorePrivate& d, const QList<Queued>& commands)
{
    std::optional<KxSdk::KxUserCommands> press;
    for (const Queued& q : commands) {
        if (!q.samePress)
            press.reset();
        if (q.user && !press)
            press.emplace();
        if (const int r = queue(d, q); r != 0)
            return r;
    }
    return 0;
}

// Puts a first command on the wire and into a post-delay of 0.6 s: nothing
// queued next starts before the test has queued all it means to.
void holdEngine(KxCorePrivate& d)
{
    FeatureData holder = command({0x01, 0x10, 0x15, 1, 0});
    QCOMPARE(d.engine().commandTransactionAsync(holder.data(), 64, 0, 600), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), 1, 5000);
}

// The names of the commands written after the holder, in the order the
// controller got them.
QStringList namesOnTheWire(const QList<Queued>& commands)
{
    QStringList sent;
    for (const TransferRecord& r : Bus::instance().log(TransferRecord::SetFeature).mid(1)) {
        QString name = QStringLiteral("?");
        for (const Queued& q : commands)
            if (r.data == q.report)
                name = q.name;
        sent << name;
    }
    return sent;
}

// Queues the commands behind a held one on a controller of its own and gives
// the names of what the controller got once the queue is empty (`named`:
// what else may go on the wire, named too).
void sendBehindAHeldCommand(const QList<Queued>& commands, const QList<Queued>& named, QStringList& sent)
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E5"));
    holdEngine(d);
    QCOMPARE(queueAll(d, commands), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Seam::queuedCount(d.engine()), 0, 10000);
    sent = namesOnTheWire(commands + named);
}

} // namespace

Q_DECLARE_METATYPE(Queued)

class TestCommandEngine : public QObject
{
    Q_OBJECT

private slots:
    void init() { Bus::instance().reset(); }

    void printCommand_data();
    void printCommand();
    void dumpHexString();
    void readDelayRule_data();
    void readDelayRule();

    void syncReadReturnsAnswerAndLogs();
    void readBackTiming_data();
    void readBackTiming();
    void preDelayCountsFromPreviousFinish();
    void asyncReturnsAtOnceAndKeepsOrder();
    void queueOrder_data();
    void queueOrder();
    void aUsersWriteTakesInTheProgramsWrites_data();
    void aUsersWriteTakesInTheProgramsWrites();
    void aBatchDoesNotWallOffAStreamOfPresses();
    void audioCorePause_data();
    void audioCorePause();
    void aStarvedCommandGetsItsTurn();
    void aHeadPassedAgainAndAgainGoesOut();
    void aPressBesideAnotherPressesMute_data();
    void aPressBesideAnotherPressesMute();
    void theProgramsCommandsKeepTheirShare_data();
    void theProgramsCommandsKeepTheirShare();
    void passedHeadWaitsItsPreDelayAgain();
    void aPressIsPacedFromTheProgramsTransfer_data();
    void aPressIsPacedFromTheProgramsTransfer();

    void faults_data();
    void faults();
    void garbageAnswerDoesNotCrash();

    void syncWithoutRenderThreadFails();
    void asyncRefusedWhenNothingRunsTheQueue();
    void concurrentWaitersGetTheirOwnReplies();
    void teardownReleasesWaiters();
    void closingDropsTheProgramsOwnAndTakesTheClosingCommands();
    void closingTakesTheUsersWorkTakenBefore_data();
    void closingTakesTheUsersWorkTakenBefore();
    void closingCommandsGoBehindTheUsersQueued_data();
    void closingCommandsGoBehindTheUsersQueued();
};

void TestCommandEngine::printCommand_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("text");
    QTest::newRow("mcu read bank") << bytes({0x81, 0x10, 0x27, 0x07}) << "[MCU] r 0x10 0x27";
    QTest::newRow("mcu write group") << bytes({0x01, 0x0A, 0xAA}) << "[MCU] w 0x0a";
    QTest::newRow("mcu write bank 11") << bytes({0x01, 0x11, 0x44, 8}) << "[MCU] w 0x11 0x44";
    QTest::newRow("audio core") << bytes({0xFE, 0x00, 0x06, 0x95}) << "[MCORE] 0x95";
    QTest::newRow("isp read") << bytes({0x82, 0x1A}) << "[ISP] r 0x1a";
    QTest::newRow("isp write") << bytes({0x02, 0x13}) << "[ISP] w 0x13";
    QTest::newRow("unknown") << bytes({0x00, 0x10}) << "unknown command";
}

void TestCommandEngine::printCommand()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, text);
    FeatureData f{};
    memcpy(f.data(), report.constData(), 64);
    QCOMPARE(KxCommandEngine::printCommand(f), text);
}

void TestCommandEngine::dumpHexString()
{
    unsigned char data[17];
    for (int i = 0; i < 17; ++i)
        data[i] = quint8(i == 16 ? 0xAB : i);
    QString out;
    KxCommandEngine::dumpHexString(out, data, 17);
    QCOMPARE(out, QStringLiteral("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \nab "));
    QString empty;
    KxCommandEngine::dumpHexString(empty, data, 0);
    QVERIFY(empty.isEmpty());
}

void TestCommandEngine::readDelayRule_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("delay");
    QTest::newRow("audio core 0x87") << bytes({0xFE, 0, 5, 0x87}) << 50;
    QTest::newRow("audio core 0x88") << bytes({0xFE, 0, 5, 0x88}) << 50;
    QTest::newRow("audio core 0xA3") << bytes({0xFE, 0, 5, 0xA3}) << 50;
    QTest::newRow("audio core other") << bytes({0xFE, 0, 5, 0xB2}) << 200;
    QTest::newRow("mcu read bank 10") << bytes({0x81, 0x10, 0x1E, 1}) << 75;
    QTest::newRow("mcu read bank 11") << bytes({0x81, 0x11, 0x01, 1}) << 0;
    QTest::newRow("mcu write bank 10") << bytes({0x01, 0x10, 0x1E, 1}) << 0;
    QTest::newRow("isp read") << bytes({0x82, 0x10}) << 0;
}

void TestCommandEngine::readDelayRule()
{
    QFETCH(QByteArray, report);
    QFETCH(int, delay);
    KxCommandEngine::CommandData c;
    memcpy(c.data.data(), report.constData(), 64);
    QCOMPARE(int(KxCommandEngine::commandInterDelay(c)), delay);
}

void TestCommandEngine::syncReadReturnsAnswerAndLogs()
{
    LogCapture logs;
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E1"));
    c->setRegisters(0x10, 0x27, QByteArray::fromHex("01020304050607"));

    FeatureData f = command({0x81, 0x10, 0x27, 7});
    QCOMPARE(d.engine().commandTransaction(f.data(), 64, false, 0, 0), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.data()) + 4, 7), QByteArray::fromHex("01020304050607"));

    const QStringList sent = LogCapture::matching(QStringLiteral("[SDK][1]"));
    const QStringList read = LogCapture::matching(QStringLiteral("[SDK][2]"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(read.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[SDK\\]\\[1\\]\\[MCU\\] r 0x10 0x27 \\.\\.\\. \\(\\d+ ms\\)$"))
                 .match(sent.first()).hasMatch(), qPrintable(sent.first()));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[SDK\\]\\[2\\]\\[MCU\\] r 0x10 0x27 \\.\\.\\. \\((7[5-9]|[89]\\d|\\d{3,}) ms\\)$"))
                 .match(read.first()).hasMatch(), qPrintable(read.first()));

    // A write gives back the request as sent.
    FeatureData w = command({0x01, 0x10, 0x14, 1, 2});
    QCOMPARE(d.engine().commandTransaction(w.data(), 64, false, 0, 0), 0);
    QCOMPARE(int(w[4]), 2);
    QCOMPARE(c->registers(0x10, 0x14, 1), QByteArray(1, '\x02'));
}

void TestCommandEngine::readBackTiming_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("minGap");
    QTest::addColumn<int>("maxGap");
    QTest::addColumn<bool>("readBack");
    QTest::newRow("bank 10 read waits 75 ms") << int(ZdSim::Model::ZD77) << bytes({0x81, 0x10, 0x3C, 1}) << 75 << 1000 << true;
    QTest::newRow("bank 11 read at once") << int(ZdSim::Model::ZD77) << bytes({0x81, 0x11, 0x01, 1}) << 0 << 70 << true;
    QTest::newRow("zd77g2 bank 10 read at once") << int(ZdSim::Model::ZD77G2) << bytes({0x81, 0x10, 0x3C, 1}) << 0 << 70 << true;
    QTest::newRow("audio core 200 ms") << int(ZdSim::Model::ZD77) << bytes({0xFE, 0x00, 0x06, 0x95, 1, 0x9C}) << 200 << 1000 << false;
    QTest::newRow("audio core 0x87 50 ms") << int(ZdSim::Model::ZD77) << bytes({0xFE, 0x00, 0x06, 0x87, 1, 0x8E}) << 50 << 190 << false;
}

void TestCommandEngine::readBackTiming()
{
    QFETCH(int, model);
    QFETCH(QByteArray, report);
    QFETCH(int, minGap);
    QFETCH(int, maxGap);
    QFETCH(bool, readBack);

    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model(model), QStringLiteral("E2"));
    FeatureData f{};
    memcpy(f.data(), report.constData(), 64);
    QCOMPARE(d.engine().commandTransaction(f.data(), 64, false, 0, 0), 0);

    const QList<TransferRecord> log = Bus::instance().log();
    QCOMPARE(log.size(), readBack ? 2 : 1);
    QCOMPARE(log[0].kind, TransferRecord::SetFeature);
    if (readBack) {
        QCOMPARE(log[1].kind, TransferRecord::GetFeature);
        const qint64 gap = gapMs(log[0], log[1]);
        QVERIFY2(gap >= minGap - 1 && gap <= maxGap, qPrintable(QString::number(gap)));
        return;
    }
    // An audio-core command is never read back; the caller gets its own bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.data()), 64), report);
    QCOMPARE(c->audioCoreFrames().size(), 1);

    // Its read delay, seen on the wire: the next queued frame goes out once
    // the delay has passed (both are queued before the first one is sent).
    Bus::instance().clearLog();
    FeatureData again{};
    memcpy(again.data(), report.constData(), 64);
    FeatureData probe = again;
    QCOMPARE(d.engine().commandTransactionAsync(again.data(), 64, 0, 0), 0);
    QCOMPARE(d.engine().commandTransactionAsync(probe.data(), 64, 0, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), 2, 5000);
    const QList<TransferRecord> writes = Bus::instance().log(TransferRecord::SetFeature);
    const qint64 gap = gapMs(writes[0], writes[1]);
    QVERIFY2(gap >= minGap - 1 && gap <= maxGap, qPrintable(QString::number(gap)));
}

void TestCommandEngine::preDelayCountsFromPreviousFinish()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E3"));
    FeatureData first = command({0x81, 0x11, 0x01, 1});
    QCOMPARE(d.engine().commandTransaction(first.data(), 64, false, 0, 0), 0);
    // The engine finished the first command right after reading its answer; the
    // caller may wake later than that under load, so its own clock is not used.
    const qint64 finishedNs = Bus::instance().log(TransferRecord::GetFeature).last().timeNs;

    FeatureData second = command({0x01, 0x10, 0x3C, 1, 9});
    QCOMPARE(d.engine().commandTransactionAsync(second.data(), 64, 100, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), 2, 2000);
    const qint64 sentNs = Bus::instance().log(TransferRecord::SetFeature).last().timeNs;
    QVERIFY2((sentNs - finishedNs) / 1000000 >= 98, qPrintable(QString::number((sentNs - finishedNs) / 1000000)));
}

void TestCommandEngine::asyncReturnsAtOnceAndKeepsOrder()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E4"));
    FeatureData a1 = command({0x01, 0x10, 0x3C, 1, 1});
    FeatureData a2 = command({0x01, 0x10, 0x3D, 1, 2});
    // A write of the program's own, its caller waiting: it goes after both.
    FeatureData s = command({0x01, 0x10, 0x14, 1, 1});

    QCOMPARE(d.engine().commandTransactionAsync(a1.data(), 64, 100, 100), 0);
    QCOMPARE(d.engine().commandTransactionAsync(a2.data(), 64, 100, 0), 0);
    const qint64 returnedNs = Bus::instance().nowNs();
    QCOMPARE(d.engine().commandTransaction(s.data(), 64, false, 0, 0), 0);

    const QList<TransferRecord> writes = Bus::instance().log(TransferRecord::SetFeature);
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[0].data, QByteArray(reinterpret_cast<const char*>(a1.data()), 64));
    QCOMPARE(writes[1].data, QByteArray(reinterpret_cast<const char*>(a2.data()), 64));
    QCOMPARE(writes[2].data, bytes({0x01, 0x10, 0x14, 1, 1}));
    // The second queued command went out after its caller had its answer.
    QVERIFY2(returnedNs < writes[1].timeNs, qPrintable(QString::number((returnedNs - writes[1].timeNs) / 1000000)));
    // The delays, counted on the wire: a1's post-delay and a2's pre-delay lie
    // between a1 and a2. (a1's pre-delay counts from the engine's start, which
    // lies before the test.)
    QVERIFY2(gapMs(writes[0], writes[1]) >= 100 + 100 - 1, qPrintable(QString::number(gapMs(writes[0], writes[1]))));
}

// The queue's order, read on the wire: a synchronous read goes ahead of the
// queued commands, a user's command ahead of the program's own, taking along
// those to its own part; the program's commands keep their order, so do a
// user's; one to the whole controller passes none, and none passes it. The queue is filled while a first
// command's post-delay holds the engine, so that the order depends on the
// queue alone.
void TestCommandEngine::queueOrder_data()
{
    QTest::addColumn<QList<Queued>>("queued");
    QTest::addColumn<Queued>("last");
    QTest::addColumn<QStringList>("order");
    const auto led = [](int index) {
        return Queued{QStringLiteral("led%1").arg(index),
                      wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, index, 0x01, 0xFF, 0, 0, 0, 0, 0x80})), 60};
    };
    const Queued volume{QStringLiteral("volume"), wire(command({0x01, 0x10, 0x3C, 1, 9})), 75};
    const Queued volumeAgain{QStringLiteral("volumeAgain"), wire(command({0x01, 0x10, 0x3C, 1, 7})), 75};
    const Queued volumesBlock{QStringLiteral("volumes"), wire(command({0x01, 0x10, 0x27, 7, 1, 2, 3, 4, 5, 6, 0})),
                              100};
    const Queued volumeOne{QStringLiteral("volumeOne"), wire(command({0x01, 0x10, 0x28, 1, 9})), 100};
    const Queued readVolumeOne = waitedFor({QStringLiteral("read"), wire(command({0x81, 0x10, 0x28, 1}))});
    const Queued mute{QStringLiteral("mute"), wire(command({0x01, 0x10, 0x12, 1, 3}))};
    const Queued muteAll{QStringLiteral("muteAll"), wire(command({0x01, 0x10, 0x11, 1, 0x3F})), 500};
    const Queued backLight{QStringLiteral("backlight"), wire(command({0x01, 0x0A, 0x32}))};
    const Queued frame85{QStringLiteral("core85"), wire(command({0xFE, 0x00, 0x06, 0x85, 0x00, 0x8B}))};
    const Queued frame87{QStringLiteral("core87"), wire(command({0xFE, 0x00, 0x06, 0x87, 0x01, 0x8E}))};
    const Queued flash{QStringLiteral("flash"), wire(command({0x01, 0x10, 0x0F, 1, 0x02}))};
    const Queued readVolume = waitedFor({QStringLiteral("read"), wire(command({0x81, 0x10, 0x3C, 1}))});
    const Queued readMutes = waitedFor({QStringLiteral("read"), wire(command({0x81, 0x10, 0x11, 3}))});
    const Queued panelOff = waitedFor({QStringLiteral("off"), wire(command({0x01, 0x0A, 0xFF}))});
    const Queued lineOut = waitedFor({QStringLiteral("lineout"), wire(command({0x01, 0x10, 0x14, 1, 1}))});
    const Queued version = waitedFor({QStringLiteral("version"), wire(command({0xFE, 0x00, 0x05, 0xB2, 0xB7}))});

    QTest::newRow("a read passes paced LED writes")
        << QList<Queued>{led(0), led(1), led(2)} << readVolume << QStringList{"read", "led0", "led1", "led2"};
    QTest::newRow("a read passes the audio core's frames")
        << QList<Queued>{frame85, frame87} << readVolume << QStringList{"read", "core85", "core87"};
    QTest::newRow("a read passes a user's command")
        << QList<Queued>{byUser(muteAll)} << readVolume << QStringList{"read", "muteAll"};
    QTest::newRow("a worker's read for a check keeps its place")
        << QList<Queued>{led(0), frame85, byUser(mute)} << unhurried(readVolume)
        << QStringList{"mute", "led0", "core85", "read"};
    QTest::newRow("a read takes the writes to its register along")
        << QList<Queued>{led(0), volume, led(1), volumeAgain} << readVolume
        << QStringList{"volume", "volumeAgain", "read", "led0", "led1"};
    QTest::newRow("a block read takes a write inside the block along")
        << QList<Queued>{led(0), mute, led(1)} << readMutes << QStringList{"mute", "read", "led0", "led1"};
    QTest::newRow("a write taken along keeps after what writes its bytes")
        << QList<Queued>{volumesBlock, led(0), volumeOne} << readVolumeOne
        << QStringList{"volumes", "volumeOne", "read", "led0"};
    QTest::newRow("a user's panel off takes a back-light write along")
        << QList<Queued>{led(0), backLight, led(1), led(2)} << byUser(panelOff)
        << QStringList{"backlight", "off", "led0", "led1", "led2"};
    QTest::newRow("a user's mute passes the lights and the audio core")
        << QList<Queued>{led(0), frame85, led(1)} << byUser(muteAll)
        << QStringList{"muteAll", "led0", "core85", "led1"};
    QTest::newRow("a user's commands keep their order")
        << QList<Queued>{byUser(volume), led(0)} << byUser(muteAll) << QStringList{"volume", "muteAll", "led0"};
    QTest::newRow("a press passes another press's paced command to another part")
        << QList<Queued>{led(0), byUser(muteAll), led(1)} << byUser(volume)
        << QStringList{"volume", "muteAll", "led0", "led1"};
    QTest::newRow("the commands of one press keep their order")
        << QList<Queued>{byUser(muteAll)} << ofTheSamePress(volume) << QStringList{"muteAll", "volume"};
    const Queued unmuteAll{QStringLiteral("unmuteAll"), wire(command({0x01, 0x10, 0x11, 1, 0x00}))};
    QTest::newRow("a press keeps after another press's command to its part")
        << QList<Queued>{byUser(muteAll)} << byUser(unmuteAll) << QStringList{"muteAll", "unmuteAll"};
    QTest::newRow("the program's commands keep their order")
        << QList<Queued>{led(0), frame85} << muteAll << QStringList{"led0", "core85", "muteAll"};
    QTest::newRow("the program's waited write keeps its place")
        << QList<Queued>{led(0), frame85} << lineOut << QStringList{"led0", "core85", "lineout"};
    QTest::newRow("an audio-core query keeps its place")
        << QList<Queued>{frame85, led(0), frame87} << version << QStringList{"core85", "led0", "core87", "version"};
    QTest::newRow("saving to flash passes nothing")
        << QList<Queued>{led(0), volume} << byUser(waitedFor(flash)) << QStringList{"led0", "volume", "flash"};
    QTest::newRow("nothing passes saving to flash")
        << QList<Queued>{led(0), flash} << readVolume << QStringList{"led0", "flash", "read"};
}

void TestCommandEngine::queueOrder()
{
    QFETCH(QList<Queued>, queued);
    QFETCH(Queued, last);
    QFETCH(QStringList, order);
    QStringList sent;
    sendBehindAHeldCommand(queued + QList<Queued>{last}, {}, sent);
    QCOMPARE(sent, order);
}

// A user's register write takes in the program's queued writes of its bytes:
// one write carries the program's other bytes with the user's over them, and
// the register's last value is the user's. Not where something taken along
// between them reads the register, nor another press's write, nor a write of
// the program's queued after the user's.
void TestCommandEngine::aUsersWriteTakesInTheProgramsWrites_data()
{
    QTest::addColumn<QList<Queued>>("queued");
    QTest::addColumn<Queued>("last");
    QTest::addColumn<Queued>("carried"); // the one write of both, where one is made
    QTest::addColumn<QStringList>("order");
    const auto led = [](int index) {
        return Queued{QStringLiteral("led%1").arg(index),
                      wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, index, 0x01, 0xFF, 0, 0, 0, 0, 0x80})), 60};
    };
    const Queued programs{QStringLiteral("programs"), wire(command({0x01, 0x10, 0x35, 1, 0x0A})), 100};
    const Queued users = byUser({QStringLiteral("users"), wire(command({0x01, 0x10, 0x35, 1, 0x06})), 100});
    const Queued block{QStringLiteral("block"), wire(command({0x01, 0x10, 0x27, 7, 1, 2, 3, 4, 5, 6, 0})), 100};
    const Queued one{QStringLiteral("one"), wire(command({0x01, 0x10, 0x28, 1, 9})), 100};
    const Queued blockWithOne{QStringLiteral("carried"), wire(command({0x01, 0x10, 0x27, 7, 1, 9, 3, 4, 5, 6, 0}))};
    const Queued mutes{QStringLiteral("mutes"), wire(command({0x01, 0x10, 0x11, 3, 0, 0, 0})), 500};
    const Queued mute = byUser({QStringLiteral("mute"), wire(command({0x01, 0x10, 0x12, 1, 0x3F})), 500});
    const Queued mutesWithMute{QStringLiteral("carried"), wire(command({0x01, 0x10, 0x11, 3, 0, 0x3F, 0}))};
    const Queued read{QStringLiteral("read"), wire(command({0x81, 0x10, 0x35, 1}))};
    const Queued none;

    QTest::newRow("the program's write of the register")
        << QList<Queued>{led(0), programs, led(1)} << users << none << QStringList{"users", "led0", "led1"};
    QTest::newRow("the program's block around the user's byte")
        << QList<Queued>{led(0), block, led(1)} << byUser(one) << blockWithOne
        << QStringList{"carried", "led0", "led1"};
    QTest::newRow("the program's byte inside the user's block")
        << QList<Queued>{led(0), one, led(1)} << byUser(block) << none << QStringList{"block", "led0", "led1"};
    QTest::newRow("the program's mute records around the user's")
        << QList<Queued>{led(0), mutes} << mute << mutesWithMute << QStringList{"carried", "led0"};
    QTest::newRow("the program's write that a read taken along reads")
        << QList<Queued>{led(0), programs, read} << users << none << QStringList{"programs", "read", "users", "led0"};
    QTest::newRow("another press's write")
        << QList<Queued>{led(0), byUser(programs)} << users << none << QStringList{"programs", "users", "led0"};
    QTest::newRow("the program's write queued after the user's")
        << QList<Queued>{led(0), users} << programs << none << QStringList{"users", "led0", "programs"};
}

void TestCommandEngine::aUsersWriteTakesInTheProgramsWrites()
{
    QFETCH(QList<Queued>, queued);
    QFETCH(Queued, last);
    QFETCH(Queued, carried);
    QFETCH(QStringList, order);
    QStringList sent;
    sendBehindAHeldCommand(queued + QList<Queued>{last}, {carried}, sent);
    QCOMPARE(sent, order);
}

// A batch of the program's own commands, passed by a steady stream of a
// user's commands: every one of the user's commands goes ahead of what is
// left of the batch, however many went ahead before it (a count of passes
// would stop them all at once, behind the whole batch).
void TestCommandEngine::aBatchDoesNotWallOffAStreamOfPresses()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E7"));
    holdEngine(d);
    constexpr int kBatch = 40;
    constexpr int kPresses = 40;
    QList<Queued> batch;
    QList<Queued> presses;
    for (int i = 0; i < kBatch; ++i)
        batch << Queued{QStringLiteral("led"),
                        wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, i, 0x01, 0xFF, 0, 0, 0, 0, 0x80}))};
    for (int i = 0; i < kPresses; ++i)
        presses << byUser(Queued{QStringLiteral("press"), wire(command({0x01, 0x0A, i}))});
    for (const Queued& q : std::as_const(batch))
        QCOMPARE(queue(d, q), 0);
    for (const Queued& q : std::as_const(presses))
        QCOMPARE(queue(d, q), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), kBatch + kPresses + 1, 10000);
    QStringList order;
    for (int i = 0; i < kPresses; ++i)
        order << QStringLiteral("press");
    for (int i = 0; i < kBatch; ++i)
        order << QStringLiteral("led");
    QCOMPARE(namesOnTheWire(batch + presses), order);
}

// A steady stream of waiting callers does not keep the program's command from
// the wire: once its urgency had no turn for kStarvedMs it goes next.
void TestCommandEngine::aStarvedCommandGetsItsTurn()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E7"));
    holdEngine(d);
    const Queued led{QStringLiteral("led"),
                     wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, 0x01, 0x01, 0xFF, 0, 0, 0, 0, 0x80}))};
    QCOMPARE(queue(d, led), 0);
    const Queued read{QStringLiteral("read"), wire(command({0x81, 0x10, 0x3C, 1}))};
    // Reads back to back (75 ms each) from two callers, for three times the bound.
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 2; ++c)
        callers.emplace_back([&] {
            while (!stop) {
                FeatureData f = report(read.report);
                if (d.engine().commandTransaction(f.data(), 64, false, 0, 0) != 0)
                    ++failed;
            }
        });
    const qint64 untilNs = Bus::instance().nowNs() + 3 * KxCommandEngine::kStarvedMs * 1000000;
    (void)QTest::qWaitFor([&] { return Bus::instance().nowNs() >= untilNs; }, 20000);
    stop = true;
    for (std::thread& t : callers)
        t.join();
    QCOMPARE(failed.load(), 0);
    const QStringList order = namesOnTheWire({led, read});
    const qsizetype at = order.indexOf(QStringLiteral("led"));
    QVERIFY2(at > 0 && at < order.size() - 1, qPrintable(order.join(QLatin1Char(' '))));
}

// A head waiting for its pre-delay and passed again and again (each passer
// counting its pre-delay anew) still goes out: kPassedWaitMs after it began
// to wait at the latest, while the passers go on.
void TestCommandEngine::aHeadPassedAgainAndAgainGoesOut()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E7"));
    FeatureData first = command({0x81, 0x11, 0x01, 1});
    QCOMPARE(d.engine().commandTransaction(first.data(), 64, false, 0, 0), 0);
    const Queued led{QStringLiteral("led"),
                     wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, 0x01, 0x01, 0xFF, 0, 0, 0, 0, 0x80})), 250};
    QCOMPARE(queue(d, led), 0);
    constexpr int kPresses = 15;
    QList<Queued> presses;
    for (int i = 0; i < kPresses; ++i) {
        presses << byUser(Queued{QStringLiteral("press"), wire(command({0x01, 0x0A, i}))});
        QCOMPARE(queue(d, presses.last()), 0);
        // Each press on the wire before the next comes, 100 ms later.
        QTRY_COMPARE_WITH_TIMEOUT(namesOnTheWire(presses).count(QStringLiteral("press")), i + 1, 5000);
        QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), kPresses + 2, 5000);
    const QStringList order = namesOnTheWire(presses + QList<Queued>{led});
    QVERIFY2(order.indexOf(QStringLiteral("led")) < order.size() - 1, qPrintable(order.join(QLatin1Char(' '))));
}

// Presses 150 ms apart on a quiet engine: a volume, a mute (paced 500 ms), a
// volume of another channel. The second volume, another press's command to
// another part, goes out at its own pacing, ahead of the mute, and the mute
// at its own: 500 ms after the command before it, and no later than 500 ms
// after it was queued. Of the mute's own press it keeps after the mute.
void TestCommandEngine::aPressBesideAnotherPressesMute_data()
{
    QTest::addColumn<bool>("samePress");
    QTest::newRow("another press") << false;
    QTest::newRow("the same press") << true;
}

void TestCommandEngine::aPressBesideAnotherPressesMute()
{
    QFETCH(bool, samePress);
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E9"));
    const Queued volume = byUser({QStringLiteral("volume"), wire(command({0x01, 0x10, 0x35, 1, 30})), 100});
    const Queued mute = byUser({QStringLiteral("mute"), wire(command({0x01, 0x10, 0x11, 1, 0x3F})), 500});
    const Queued volumeAgain = byUser({QStringLiteral("volumeAgain"), wire(command({0x01, 0x10, 0x36, 1, 40})), 100});
    constexpr qint64 kGapMs = 150;
    const auto writes = [] { return Bus::instance().log(TransferRecord::SetFeature); };
    QCOMPARE(queue(d, volume), 0);
    QTRY_COMPARE_WITH_TIMEOUT(writes().size(), 1, 5000);
    const qint64 volumeNs = writes().first().timeNs;
    QTest::qWait(kGapMs);
    std::optional<KxSdk::KxUserCommands> mutePress;
    mutePress.emplace();
    const qint64 muteQueuedNs = Bus::instance().nowNs();
    QCOMPARE(queue(d, mute), 0);
    if (!samePress)
        mutePress.reset();
    QTest::qWait(kGapMs);
    const qint64 againQueuedNs = Bus::instance().nowNs();
    QCOMPARE(queue(d, volumeAgain), 0);
    mutePress.reset();
    QTRY_COMPARE_WITH_TIMEOUT(writes().size(), 3, 5000);
    const QList<TransferRecord> sent = writes();
    QStringList order;
    for (const TransferRecord& r : sent)
        for (const Queued& q : {volume, mute, volumeAgain})
            if (r.data == q.report)
                order << q.name;
    const qint64 slackMs = qint64(50 * LoadWait::slowdown());
    const auto msOf = [&](const QString& name) { return sent.at(order.indexOf(name)).timeNs; };
    const qint64 muteAfterVolume = (msOf(QStringLiteral("mute")) - volumeNs) / 1000000;
    const qint64 muteWaited = (msOf(QStringLiteral("mute")) - muteQueuedNs) / 1000000;
    const qint64 againWaited = (msOf(QStringLiteral("volumeAgain")) - againQueuedNs) / 1000000;
    const QString figures = QStringLiteral("%1; mute %2 ms after the volume, %3 ms after it was queued; the second "
                                           "volume %4 ms after it was queued")
                                .arg(order.join(QLatin1Char(' ')))
                                .arg(muteAfterVolume)
                                .arg(muteWaited)
                                .arg(againWaited);
    qInfo().noquote() << figures;
    // The mute's pacing either way.
    QVERIFY2(muteAfterVolume >= mute.preDelay - 1, qPrintable(figures));
    QVERIFY2(muteWaited <= mute.preDelay + slackMs, qPrintable(figures));
    if (samePress) {
        QCOMPARE(order, (QStringList{"volume", "mute", "volumeAgain"}));
        QVERIFY2((msOf(QStringLiteral("volumeAgain")) - msOf(QStringLiteral("mute"))) / 1000000
                     >= volumeAgain.preDelay - 1,
                 qPrintable(figures));
    } else {
        QCOMPARE(order, (QStringList{"volume", "volumeAgain", "mute"}));
        QVERIFY2(againWaited <= volumeAgain.preDelay + slackMs, qPrintable(figures));
    }
}

// The program's paced lights beside a user's commands that fill the wire:
// 48 of them queued at once ahead of the lights, or one every 30 ms from
// 0.5 s before the lights on. Each light goes out at most kStarvedMs and its
// own pacing after it was queued, or after the light before it went out
// (its urgency's turn), while the user's commands all go out too.
void TestCommandEngine::theProgramsCommandsKeepTheirShare_data()
{
    QTest::addColumn<int>("burst");
    QTest::addColumn<int>("everyMs");
    QTest::newRow("48 user volumes queued at once ahead of the lights") << 48 << 0;
    QTest::newRow("a user's change every 30 ms") << 0 << 30;
}

void TestCommandEngine::theProgramsCommandsKeepTheirShare()
{
    QFETCH(int, burst);
    QFETCH(int, everyMs);
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E10"));
    std::atomic<int> userQueued{0};
    std::atomic<int> failed{0};
    const auto userVolume = [&] {
        const KxSdk::KxUserCommands press;
        FeatureData f = command({0x01, 0x10, 0x3C, 1, userQueued.fetch_add(1) & 0x7F});
        if (d.engine().commandTransactionAsync(f.data(), 64, 75, 0) != 0)
            ++failed;
    };
    for (int i = 0; i < burst; ++i)
        userVolume();
    std::atomic<bool> stop{false};
    std::thread stream;
    if (everyMs > 0) {
        stream = std::thread([&] {
            while (!stop) {
                userVolume();
                std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
            }
        });
        QTest::qWait(500);
    }
    constexpr quint16 kLightPace = 250;
    QList<Queued> lights;
    for (int i = 0; i < 3; ++i)
        lights << Queued{QStringLiteral("light%1").arg(i),
                         wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, i, 0x01, 0xFF, 0, 0, 0, 0, 0x80})), kLightPace};
    const qint64 queuedNs = Bus::instance().nowNs();
    QCOMPARE(queueAll(d, lights), 0);
    const auto sentAt = [&](const Queued& light) -> qint64 {
        for (const TransferRecord& r : Bus::instance().log(TransferRecord::SetFeature))
            if (r.data == light.report)
                return r.timeNs;
        return -1;
    };
    const bool allOut = QTest::qWaitFor([&] { return sentAt(lights.last()) >= 0; }, 30000);
    stop = true;
    if (stream.joinable())
        stream.join();
    QVERIFY(allOut);
    QCOMPARE(failed.load(), 0);
    // The user's commands all go out as well.
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), userQueued.load() + 3, 30000);
    const qint64 boundMs = KxCommandEngine::kStarvedMs + kLightPace + qint64(150 * LoadWait::slowdown());
    qint64 fromNs = queuedNs;
    QStringList waits;
    for (const Queued& light : std::as_const(lights)) {
        const qint64 at = sentAt(light);
        waits << QStringLiteral("%1 out %2 ms after it was queued, %3 ms after its turn began")
                     .arg(light.name)
                     .arg((at - queuedNs) / 1000000)
                     .arg((at - fromNs) / 1000000);
        QVERIFY2((at - fromNs) / 1000000 <= boundMs, qPrintable(waits.join(QLatin1String("; "))));
        fromNs = qMax(at, queuedNs);
    }
    qInfo().noquote() << waits.join(QLatin1String("; "));
}

// The pause after an audio-core frame: a more urgent command to another part
// that is one transfer without delays goes out in it; the audio core still
// gets its whole pause before its next frame.
void TestCommandEngine::audioCorePause_data()
{
    QTest::addColumn<Queued>("next");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("inThePause");
    const Queued backLight{QStringLiteral("next"), wire(command({0x01, 0x0A, 0x32}))};
    Queued pacedLed{QStringLiteral("next"),
                    wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, 0x01, 0x01, 0xFF, 0, 0, 0, 0, 0x80})), 250};
    const Queued read = waitedFor({QStringLiteral("next"), wire(command({0x81, 0x10, 0x3C, 1}))});
    const Queued frame = byUser({QStringLiteral("next"), wire(command({0xFE, 0x00, 0x06, 0x87, 0x01, 0x8E}))});
    const QStringList passes{"core", "next", "core2"};
    QTest::newRow("a user's back-light write") << byUser(backLight) << passes << true;
    QTest::newRow("a waited write") << byUser(waitedFor(backLight)) << passes << true;
    QTest::newRow("the program's own write") << backLight << QStringList{"core", "core2", "next"} << false;
    const Queued volume{QStringLiteral("next"), wire(command({0x01, 0x10, 0x35, 1, 6})), 100};
    QTest::newRow("a user's volume, its pre-delay inside the pause") << byUser(volume) << passes << true;
    QTest::newRow("a user's write, its pre-delay longer than the pause") << byUser(pacedLed) << passes << false;
    QTest::newRow("a read with its read delay") << read << passes << false;
    // Its own part: it keeps after the frame queued before it.
    QTest::newRow("a user's audio-core frame") << frame << QStringList{"core", "core2", "next"} << false;
}

void TestCommandEngine::audioCorePause()
{
    QFETCH(Queued, next);
    QFETCH(QStringList, order);
    QFETCH(bool, inThePause);
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E8"));
    FeatureData first = command({0x81, 0x11, 0x01, 1});
    QCOMPARE(d.engine().commandTransaction(first.data(), 64, false, 0, 0), 0);
    const Queued core{QStringLiteral("core"), wire(command({0xFE, 0x00, 0x06, 0x85, 0x00, 0x8B}))};
    const Queued core2{QStringLiteral("core2"), wire(command({0xFE, 0x00, 0x06, 0x85, 0x01, 0x8C}))};
    QCOMPARE(queue(d, core), 0);
    QCOMPARE(queue(d, core2), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), 2, 5000);
    QCOMPARE(queue(d, next), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), 4, 5000);
    QCOMPARE(namesOnTheWire({core, core2, next}), order);
    const QList<TransferRecord> writes = Bus::instance().log(TransferRecord::SetFeature);
    const qsizetype coreAt = 1;
    const qsizetype core2At = order.indexOf(QStringLiteral("core2")) + 1;
    // The audio core's pause is whole, whatever went out in it.
    QVERIFY2(gapMs(writes[coreAt], writes[core2At]) >= 200 - 1,
             qPrintable(QString::number(gapMs(writes[coreAt], writes[core2At]))));
    if (inThePause) {
        const qint64 gap = gapMs(writes[coreAt], writes[2]);
        QVERIFY2(gap < 200 && gap >= next.preDelay - 1, qPrintable(QString::number(gap)));
    }
}

// A synchronous command that goes ahead of a command waiting for its
// pre-delay: the passed command's pre-delay counts again from the finish of
// the one that went ahead, so the controller still gets its pause.
void TestCommandEngine::passedHeadWaitsItsPreDelayAgain()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E6"));
    FeatureData first = command({0x81, 0x11, 0x01, 1});
    QCOMPARE(d.engine().commandTransaction(first.data(), 64, false, 0, 0), 0);
    FeatureData paced = command({0x01, 0x10, 0xC0, 0x0A, 0x00, 0x01, 0x01, 0xFF, 0, 0, 0, 0, 0x80});
    QCOMPARE(d.engine().commandTransactionAsync(paced.data(), 64, 2000, 0), 0);
    FeatureData read = command({0x81, 0x10, 0x3C, 1});
    QCOMPARE(d.engine().commandTransaction(read.data(), 64, false, 0, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), 3, 10000);
    const QList<TransferRecord> writes = Bus::instance().log(TransferRecord::SetFeature);
    QCOMPARE(writes[1].data, bytes({0x81, 0x10, 0x3C, 1}));
    QCOMPARE(writes[2].data, QByteArray(reinterpret_cast<const char*>(paced.data()), 64));
    const TransferRecord readAnswer = Bus::instance().log(TransferRecord::GetFeature).last();
    QVERIFY2(gapMs(readAnswer, writes[2]) >= 2000 - 1, qPrintable(QString::number(gapMs(readAnswer, writes[2]))));
}

// A volume press queued while the program's command to another part is in
// its pause (a knob control's post-delay, a register read's), then another
// press's key: the volume waits the pause out but counts its pre-delay from
// that command's last transfer, and the key, which goes ahead of it when it
// is done first, does not move it. (Counted from the pause's end and again
// from the key, the volume came 250 ms after the knob control, a press 350 ms
// after the user's touch.) Of the knob control's own press, the volume is
// paced after the knob control's pause.
void TestCommandEngine::aPressIsPacedFromTheProgramsTransfer_data()
{
    QTest::addColumn<Queued>("first");
    QTest::addColumn<bool>("samePress"); // the volume answers the press of `first`
    QTest::addColumn<int>("keyAfterMs"); // the key, this long after first's report (-1: none)
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("pacedMs"); // the volume after first's last transfer
    Queued knob{QStringLiteral("knob"), wire(command({0x01, 0x10, 0x21, 1, 0x01})), 0};
    knob.postDelay = 100;
    const Queued read{QStringLiteral("read"), wire(command({0x81, 0x10, 0x3C, 1}))};
    QTest::newRow("a knob control's pause, then a key in the volume's pre-delay")
        << knob << false << 150 << QStringList{"knob", "volume", "key"} << 100;
    QTest::newRow("a key in a knob control's pause")
        << knob << false << 30 << QStringList{"knob", "key", "volume"} << 100;
    QTest::newRow("a read's pause, then a key in the volume's pre-delay")
        << read << false << 150 << QStringList{"read", "key", "volume"} << 100;
    QTest::newRow("the press's own knob control") << byUser(knob) << true << -1 << QStringList{"knob", "volume"} << 200;
}

void TestCommandEngine::aPressIsPacedFromTheProgramsTransfer()
{
    QFETCH(Queued, first);
    QFETCH(bool, samePress);
    QFETCH(int, keyAfterMs);
    QFETCH(QStringList, order);
    QFETCH(int, pacedMs);
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E11"));
    const Queued volume{QStringLiteral("volume"), wire(command({0x01, 0x10, 0x35, 1, 6})), 100};
    const Queued key = byUser({QStringLiteral("key"), wire(command({0x01, 0x0A, 0xFF}))});
    const auto writes = [] { return Bus::instance().log(TransferRecord::SetFeature); };
    const auto waitUntil = [](const std::function<bool()>& condition) {
        QElapsedTimer bound;
        bound.start();
        while (!condition() && bound.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    };
    std::optional<KxSdk::KxUserCommands> firstPress;
    if (first.user)
        firstPress.emplace();
    QCOMPARE(queue(d, first), 0);
    if (!samePress)
        firstPress.reset();
    QVERIFY(waitUntil([&] { return !writes().isEmpty(); }));
    const qint64 firstNs = writes().first().timeNs;
    {
        const KxSdk::KxUserCommands volumePress;
        QCOMPARE(queue(d, volume), 0);
    }
    firstPress.reset();
    if (keyAfterMs >= 0) {
        QVERIFY(waitUntil([&] { return Bus::instance().nowNs() >= firstNs + keyAfterMs * 1000000LL; }));
        QCOMPARE(queueAll(d, {key}), 0);
    }
    QVERIFY(waitUntil([&] { return writes().size() == order.size(); }));
    QTRY_COMPARE_WITH_TIMEOUT(Seam::queuedCount(d.engine()), 0, 5000);
    QStringList sent;
    qint64 volumeNs = -1;
    for (const TransferRecord& r : writes())
        for (const Queued& q : {first, volume, key})
            if (r.data == q.report) {
                sent << q.name;
                if (q.name == volume.name)
                    volumeNs = r.timeNs;
            }
    // The first command's last transfer: its answer, when it reads one.
    qint64 lastTransferNs = firstNs;
    for (const TransferRecord& r : Bus::instance().log(TransferRecord::GetFeature))
        if (r.timeNs < volumeNs)
            lastTransferNs = qMax(lastTransferNs, r.timeNs);
    const qint64 pacedAfter = (volumeNs - lastTransferNs) / 1000000;
    const QString figures = QStringLiteral("%1; the volume %2 ms after the %3's last transfer")
                                .arg(sent.join(QLatin1Char(' ')))
                                .arg(pacedAfter)
                                .arg(first.name);
    qInfo().noquote() << figures;
    QCOMPARE(sent, order);
    QVERIFY2(pacedAfter >= pacedMs - 1, qPrintable(figures));
    QVERIFY2(pacedAfter <= pacedMs + qint64(50 * LoadWait::slowdown()), qPrintable(figures));
}

void TestCommandEngine::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("write error") << int(ZdSim::Fault::FeatureWriteError) << "[SDK] failed to set feature";
    QTest::newRow("no answer") << int(ZdSim::Fault::FeatureNoAnswer) << "[SDK] failed to get feature";
    QTest::newRow("short answer") << int(ZdSim::Fault::FeatureShortAnswer) << "[SDK] failed to get feature";
    QTest::newRow("unplugged mid-command") << int(ZdSim::Fault::UnplugOnFeatureWrite) << "[SDK] failed to set feature";
}

void TestCommandEngine::faults()
{
    QFETCH(int, fault);
    QFETCH(QString, logLine);
    LogCapture logs;
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("E5"));
    c->injectFault(ZdSim::Fault(fault));

    FeatureData f = command({0x81, 0x11, 0x02, 1});
    QCOMPARE(d.engine().commandTransaction(f.data(), 64, false, 0, 0), -8);
    QVERIFY(LogCapture::captured().contains(logLine));

    // The queue goes on with the next command.
    FeatureData g = command({0x81, 0x11, 0x02, 1});
    const int next = d.engine().commandTransaction(g.data(), 64, false, 0, 0);
    if (ZdSim::Fault(fault) == ZdSim::Fault::UnplugOnFeatureWrite)
        QCOMPARE(next, -8);
    else
        QCOMPARE(next, 0);
}

void TestCommandEngine::garbageAnswerDoesNotCrash()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("E6"));
    c->injectFault(ZdSim::Fault::FeatureGarbage, 5);
    for (int i = 0; i < 5; ++i) {
        FeatureData f = command({0x81, 0x11, 0x0C, 54});
        QCOMPARE(d.engine().commandTransaction(f.data(), 64, false, 0, 0), 0);
    }
    d.g2().loadFromDevice();
}

void TestCommandEngine::syncWithoutRenderThreadFails()
{
    // Before init: nothing executes the queue.
    {
        KxCorePrivate d;
        FeatureData f = command({0x81, 0x01});
        QElapsedTimer t;
        t.start();
        QCOMPARE(d.engine().commandTransaction(f.data(), 64, false, 0, 0), -8);
        QVERIFY(t.elapsed() < 5000); // refused, not waited out
        // Queued commands are still accepted.
        QCOMPARE(d.engine().commandTransactionAsync(f.data(), 64, 0, 0), 0);
    }
    // Unknown model: init succeeds but starts no thread.
    {
        auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("E7"));
        KxCore core;
        QCOMPARE(core.init(QStringLiteral("3F1A:9999:E7"), openHandle(QStringLiteral("E7")), false), 0);
        KxSdk::FirmwareVersion v;
        QElapsedTimer t;
        t.start();
        QCOMPARE(core.getFirmwareVersion(v), -8);
        QVERIFY(t.elapsed() < 5000);
    }
}

void TestCommandEngine::asyncRefusedWhenNothingRunsTheQueue()
{
    // An unknown model: nothing will ever execute the queue.
    LogCapture logs;
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("E10"));
    KxCorePrivate unknown;
    QCOMPARE(unknown.init(QStringLiteral("3F1A:9999:E10"), openHandle(QStringLiteral("E10")), false), 0);
    KxSdk::LedControl led;
    led.group = 8;
    QCOMPARE(unknown.knobs().setLedControl(led), -8);
    FeatureData f = command({0x01, 0x10, 0x1D, 1});
    QCOMPARE(unknown.engine().commandTransactionAsync(f.data(), 64, 0, 0), -8);
    QCOMPARE(Seam::queuedCount(unknown.engine()), 0);
    QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] no command engine running, command refused")).size(), 2);

    // Teardown under way: the render thread has stopped.
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E11"));
    d.stopWorkerThreads();
    QCOMPARE(d.engine().commandTransactionAsync(f.data(), 64, 0, 0), -8);
    QCOMPARE(d.knobs().setLedControl(led), -8);
    QCOMPARE(Seam::queuedCount(d.engine()), 0);
    QVERIFY(Bus::instance().log(TransferRecord::SetFeature).isEmpty());
}

void TestCommandEngine::concurrentWaitersGetTheirOwnReplies()
{
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77G2, QStringLiteral("E8"));
    c->setRegisters(0x11, 0x42, QByteArray(1, '\x2A'));
    c->setRegisters(0x11, 0x43, QByteArray(1, '\x55'));

    std::atomic<int> mismatches{0};
    auto worker = [&](quint8 reg, quint8 expected) {
        for (int i = 0; i < 40; ++i) {
            FeatureData f = command({0x81, 0x11, reg, 1});
            if (d.engine().commandTransaction(f.data(), 64, false, 0, 0) != 0 || f[2] != reg || f[4] != expected)
                ++mismatches;
        }
    };
    std::thread a(worker, 0x42, 0x2A);
    std::thread b(worker, 0x43, 0x55);
    a.join();
    b.join();
    QCOMPARE(mismatches.load(), 0);
}

void TestCommandEngine::teardownReleasesWaiters()
{
    auto* d = new KxCorePrivate;
    startEngine(*d, ZdSim::Model::ZD77, QStringLiteral("E9"));
    // A long pre-delay keeps the head of the queue busy.
    FeatureData slow = command({0x01, 0x10, 0x3C, 1, 1});
    QCOMPARE(d->engine().commandTransactionAsync(slow.data(), 64, 30000, 0), 0);

    std::atomic<int> result{1};
    std::thread waiter([&] {
        FeatureData f = command({0x81, 0x10, 0x3C, 1});
        result = d->engine().commandTransaction(f.data(), 64, false, 0, 0);
    });
    QThread::msleep(50);
    QElapsedTimer t;
    t.start();
    delete d;
    waiter.join();
    QVERIFY(t.elapsed() < 2000);
    QCOMPARE(result.load(), -8);
}

// Closing (a quit, the controller leaving): the program's own commands that
// have not begun go at once, a reader of its own waiting for one gets -8 at
// once, the user's queued command stays and goes before the closing flash
// save, and nothing but the closing commands is taken afterwards.
void TestCommandEngine::closingDropsTheProgramsOwnAndTakesTheClosingCommands()
{
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E10"));
    holdEngine(d);
    const Queued led{QStringLiteral("led"),
                     wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, 0x01, 0x01, 0xFF, 0, 0, 0, 0, 0x80})), 250};
    const Queued frame{QStringLiteral("frame"), wire(command({0xFE, 0x00, 0x05, 0x87, 0x8C}))};
    const Queued press = byUser(Queued{QStringLiteral("press"), wire(command({0x01, 0x0A, 0x01}))});
    QCOMPARE(queue(d, led), 0);
    QCOMPARE(queue(d, frame), 0);
    QCOMPARE(queue(d, press), 0);
    // The volume check's reader, waiting behind the program's own settings.
    std::atomic<int> readResult{1};
    std::atomic<qint64> readDoneNs{0};
    std::thread reader([&] {
        readResult = queue(d, unhurried(waitedFor(Queued{QStringLiteral("read"), wire(command({0x81, 0x10, 0x3C, 1}))})));
        readDoneNs = Bus::instance().nowNs();
    });
    // The holder, the three and the read queued.
    QTRY_COMPARE_WITH_TIMEOUT(Seam::queuedCount(d.engine()), 5, 5000);
    const qint64 closingNs = Bus::instance().nowNs();
    QCOMPARE(d.engine().beginClosing(), 3);
    reader.join();
    QCOMPARE(readResult.load(), -8);
    // Released at once, not after the holder's post-delay.
    QVERIFY2(readDoneNs - closingNs < 300 * 1000000LL, qPrintable(QString::number((readDoneNs - closingNs) / 1000000)));
    // Neither the program's own nor a user's new command is taken now.
    QCOMPARE(queue(d, led), -8);
    QCOMPARE(queue(d, byUser(Queued{QStringLiteral("late press"), wire(command({0x01, 0x0A, 0x02}))})), -8);
    const Queued flash{QStringLiteral("flash"), wire(command({0x01, 0x10, 0x0F, 0x01, 0x02}))};
    const Queued lights{QStringLiteral("closing lights"),
                        wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x80})), 250};
    {
        const KxSdk::KxClosingCommands closing;
        QCOMPARE(queue(d, waitedFor(flash)), 0);
        QCOMPARE(queue(d, lights), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), 4, 5000);
    QTest::qWait(300);
    QCOMPARE(namesOnTheWire({led, frame, press, flash, lights}),
             (QStringList{QStringLiteral("press"), QStringLiteral("flash"), QStringLiteral("closing lights")}));
    QVERIFY(d.engine().isClosing());
}

void TestCommandEngine::closingTakesTheUsersWorkTakenBefore_data()
{
    QTest::addColumn<bool>("left");
    QTest::newRow("a quit") << false;
    QTest::newRow("the controller left") << true;
}

// The user's work the program took before a quit's closing began (a value
// held for later, a call carried on to another thread) still has its
// commands taken, ahead of the closing commands; a press taken after the
// closing began is refused, and so is that work once the first closing
// command is queued, or when the closing is the controller's leave.
void TestCommandEngine::closingTakesTheUsersWorkTakenBefore()
{
    QFETCH(bool, left);
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E12"));
    holdEngine(d);
    const Queued volume{QStringLiteral("held volume"), wire(command({0x01, 0x10, 0x35, 0x01, 0x0A}))};
    const Queued mute{QStringLiteral("carried mute"), wire(command({0x01, 0x10, 0x11, 0x03, 0x3F, 0x3F, 0x01})), 500};
    const Queued late{QStringLiteral("late volume"), wire(command({0x01, 0x10, 0x35, 0x01, 0x0B}))};
    const Queued after{QStringLiteral("held after the closing commands"), wire(command({0x01, 0x10, 0x36, 0x01, 0x0C}))};
    OrvUserMark::Held heldVolume;
    OrvUserMark::Held heldAfter;
    std::function<int()> carriedMute;
    {
        const OrvUserMark::Scope press;
        heldVolume.hold();
        heldAfter.hold();
        carriedMute = OrvUserMark::carry([&] { return queue(d, byUser(mute)); });
    }
    QCOMPARE(d.engine().beginClosing(left), 0);
    QCOMPARE(queue(d, byUser(late)), -8);
    int volumeResult = 1;
    {
        const auto acting = heldVolume.take();
        volumeResult = queue(d, byUser(volume));
    }
    int muteResult = 1;
    std::thread([&] { muteResult = carriedMute(); }).join();
    const int taken = left ? -8 : 0;
    QCOMPARE(volumeResult, taken);
    QCOMPARE(muteResult, taken);
    const Queued flash{QStringLiteral("flash"), wire(command({0x01, 0x10, 0x0F, 0x01, 0x02}))};
    {
        const KxSdk::KxClosingCommands closing;
        QCOMPARE(queue(d, waitedFor(flash)), 0);
    }
    {
        const auto acting = heldAfter.take();
        QCOMPARE(queue(d, byUser(after)), -8);
    }
    QTest::qWait(100);
    QCOMPARE(namesOnTheWire({volume, mute, late, flash, after}),
             left ? QStringList{QStringLiteral("flash")}
                  : (QStringList{QStringLiteral("held volume"), QStringLiteral("carried mute"), QStringLiteral("flash")}));
}

void TestCommandEngine::closingCommandsGoBehindTheUsersQueued_data()
{
    QTest::addColumn<int>("mutes");
    // Two and three presses hold the closing commands past the bound of the
    // program's own commands' share of the wire.
    QTest::newRow("one mute") << 1;
    QTest::newRow("two mutes") << 2;
    QTest::newRow("three mutes") << 3;
}

// A quit while a user's presses are still queued (a mute pressed again and
// again, each paced 500 ms): the closing commands (the opening screen and
// power saving, which the quit waits for, then the flash save and the
// lights) go out after every one of them, however long they wait, and in
// their own order.
void TestCommandEngine::closingCommandsGoBehindTheUsersQueued()
{
    QFETCH(int, mutes);
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77, QStringLiteral("E11"));
    holdEngine(d);
    // Each press: its mutes, paced 500 ms, and the microphone knob control
    // after them, 100 ms.
    QList<Queued> commands;
    for (int i = 0; i < mutes; ++i) {
        commands << byUser(Queued{QStringLiteral("mute %1").arg(i),
                                  wire(command({0x01, 0x10, 0x11, 0x03, 0x3F, 0x3F, quint8(i)})), 500});
        commands << ofTheSamePress(
            Queued{QStringLiteral("knob control %1").arg(i), wire(command({0x01, 0x10, 0x22, 0x01, quint8(i)})), 100});
    }
    QCOMPARE(queueAll(d, commands), 0);
    QCOMPARE(d.engine().beginClosing(), 0);
    const Queued opening{QStringLiteral("opening screen"), wire(command({0x01, 0x04, 0x01}))};
    const Queued powerSaving{QStringLiteral("power saving"), wire(command({0x01, 0x09, 0x00, 0x01}))};
    const Queued flash{QStringLiteral("flash"), wire(command({0x01, 0x10, 0x0F, 0x01, 0x02}))};
    const Queued lights{QStringLiteral("closing lights"),
                        wire(command({0x01, 0x10, 0xC0, 0x0A, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x80})), 250};
    {
        const KxSdk::KxClosingCommands closing;
        QCOMPARE(queue(d, waitedFor(opening)), 0);
        QCOMPARE(queue(d, waitedFor(powerSaving)), 0);
        QCOMPARE(queue(d, waitedFor(flash)), 0);
        QCOMPARE(queue(d, lights), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Bus::instance().log(TransferRecord::SetFeature).size(), commands.size() + 5, 10000);
    QStringList expected;
    for (const Queued& q : commands)
        expected << q.name;
    expected << opening.name << powerSaving.name << flash.name << lights.name;
    QCOMPARE(namesOnTheWire(commands + QList<Queued>{opening, powerSaving, flash, lights}), expected);
}

QTEST_GUILESS_MAIN(TestCommandEngine)
#include "tst_commandengine.moc"
