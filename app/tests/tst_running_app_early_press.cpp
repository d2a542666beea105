// Presses in the first second after the panel shows its first page, through
// the running program at real time over the simulator's control channel. Just
// as the page shows, the connection's set-up queues some five seconds of paced
// settings (LED writes 250 ms apart, the microphone effects' audio-core frames
// 200 ms each) and its actions' connections to the command server are still
// opening. A function key and a touch cell holding "panel off" are pressed as
// soon as the first panel picture is on the wire, a few times in a row: each
// press's panel-off command reaches the wire, once, and at once as a user sees
// it, timed from the press to the command on the virtual controller's log.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"

#include "ZdSimInput.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

using namespace PanelPicture;

namespace {

const QString kSerial = QStringLiteral("SIMEARLY00001");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
// The panel-off command on the wire.
const QString kPanelOff = QStringLiteral("010aff");
// What a user takes for at once. While the set-up's settings go out, a press
// may wait for an audio-core frame on the wire (200 ms, nothing interrupts
// it), and its handling for the set-up's own synchronous reads (two 75-ms
// register reads of the volume check, each perhaps behind such a frame):
// some 0.75 s at worst. The set-up's queue itself holds seconds.
constexpr qint64 kAtOnceMs = 1000;
constexpr int kPresses = 3;

// A timed transfer line: "<kind> <result> <ns> <hex bytes>".
qint64 timeOf(const QString& line)
{
    return line.section(QLatin1Char(' '), 2, 2).toLongLong();
}

bool isPanelOff(const QString& line)
{
    return line.startsWith(QLatin1String("set-feature ")) && line.section(QLatin1Char(' '), 3, 3).startsWith(kPanelOff);
}

// The bus times of the panel-off commands at or after fromNs.
QList<qint64> panelOffsFrom(const QStringList& timedLog, qint64 fromNs)
{
    QList<qint64> times;
    for (const QString& line : timedLog)
        if (isPanelOff(line) && timeOf(line) >= fromNs)
            times << timeOf(line);
    return times;
}

// The commands around a press, each with its distance to the press (ms).
QString commandsAround(const QStringList& timedLog, qint64 pressNs)
{
    QStringList out;
    for (const QString& line : timedLog)
        if (line.startsWith(QLatin1String("set-feature ")) && timeOf(line) >= pressNs - 500000000LL)
            out << QStringLiteral("%1 %2 ms")
                       .arg(line.section(QLatin1Char(' '), 3, 3).left(20))
                       .arg(double(timeOf(line) - pressNs) / 1e6, 0, 'f', 1);
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestRunningAppEarlyPress : public QObject
{
    Q_OBJECT

private slots:
    void pressedAsThePageShows_data();
    void pressedAsThePageShows();
    void cleanup() { RunningAppHarness::killIfRunning(m_app); }

private:
    QProcess m_app;
};

void TestRunningAppEarlyPress::pressedAsThePageShows_data()
{
    QTest::addColumn<bool>("onTheScreen");
    QTest::addColumn<QByteArray>("press");
    QTest::newRow("function key") << false << ZdSim::InputReport().keys(0x08).bytes();
    const QPoint cell = cellBlock(0, 0, 1, 1).center();
    QTest::newRow("touch cell") << true << ZdSim::InputReport().touch(quint16(cell.x()), quint16(cell.y())).bytes();
}

void TestRunningAppEarlyPress::pressedAsThePageShows()
{
    QFETCH(bool, onTheScreen);
    QFETCH(QByteArray, press);
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    RunningAppHarness::KeyAction panelOff{QStringLiteral("early-panel-off"),
                                          QStringLiteral("com.orvane.system.panel.off"),
                                          QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Dark"}}}, 0};
    if (onTheScreen) {
        panelOff.slot = QStringLiteral("widget");
        panelOff.page = 2;
    }
    QVERIFY(run.storeActions({panelOff}));
    run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    QVERIFY(run.start(m_app));
    QVERIFY(run.acceptChannel());
    QCOMPARE(run.command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});

    // The transfers, taken as they come (the log is read and forgotten in
    // one step), until the first panel picture is complete.
    QStringList timed;
    const auto take = [&] { timed += run.command(QStringLiteral("log-take-timed ") + kSerial); };
    qint64 firstPictureNs = -1;
    QVERIFY2(LoadWait::until(
                 [&] {
                     take();
                     const QList<WireFrame> frames = wireFrames(timed, true);
                     if (!frames.isEmpty())
                         firstPictureNs = frames.first().firstNs;
                     return firstPictureNs >= 0;
                 },
                 60000),
             qPrintable(run.logTail()));

    const QString input = QStringLiteral("input ") + kSerial + QLatin1Char(' ');
    const QString released = QString::fromLatin1(ZdSim::InputReport().bytes().toHex());
    for (int i = 0; i < kPresses; ++i) {
        const QStringList offered = run.command(QStringLiteral("input-timed ") + kSerial + QLatin1Char(' ')
                                                + QString::fromLatin1(press.toHex()));
        QCOMPARE(offered.value(0).section(QLatin1Char(' '), 0, 0), QStringLiteral("ok"));
        const qint64 pressNs = offered.value(0).section(QLatin1Char(' '), 1, 1).toLongLong();
        QCOMPARE(run.command(input + released), QStringList{QStringLiteral("ok")});
        if (i == 0) {
            // What this test is about: the press comes while the page has
            // just come up.
            QVERIFY2(
                pressNs - firstPictureNs < 1000000000LL,
                qPrintable(
                    QStringLiteral("pressed %1 ms after the first picture").arg((pressNs - firstPictureNs) / 1000000)));
        }
        // Waits for the command itself; the bound says it was lost.
        const bool arrived = LoadWait::until(
            [&] {
                take();
                return !panelOffsFrom(timed, pressNs).isEmpty();
            },
            10000);
        QVERIFY2(arrived, qPrintable(QStringLiteral("press %1 (%2 ms after the first picture) never reached the "
                                                    "wire:\n%3\n%4")
                                         .arg(i)
                                         .arg((pressNs - firstPictureNs) / 1000000)
                                         .arg(commandsAround(timed, pressNs), run.logTail())));
        const qint64 tookMs = (panelOffsFrom(timed, pressNs).first() - pressNs) / 1000000;
        qInfo().noquote() << QStringLiteral("press %1, %2 ms after the first picture: on the wire after %3 ms")
                                 .arg(i)
                                 .arg((pressNs - firstPictureNs) / 1000000)
                                 .arg(tookMs);
        QVERIFY2(tookMs <= kAtOnceMs, qPrintable(QStringLiteral("press %1 (%2 ms after the first picture) reached "
                                                                "the wire after %3 ms:\n%4")
                                                     .arg(i)
                                                     .arg((pressNs - firstPictureNs) / 1000000)
                                                     .arg(tookMs)
                                                     .arg(commandsAround(timed, pressNs))));
    }
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    // One command a press, counted over the whole run (the transfers taken
    // so far and the exit report's, which holds every transfer not taken):
    // none lost on the way, none sent twice.
    const QStringList report = run.exitReport();
    QVERIFY2(report.contains(QStringLiteral("end")), qPrintable(report.join(QLatin1Char('\n')).right(2000)));
    const QString sent = QStringLiteral("set-feature ") + kSerial + QLatin1Char(' ');
    qsizetype offs = panelOffsFrom(timed, 0).size();
    for (const QString& line : report)
        offs += line.startsWith(sent) && line.section(QLatin1Char(' '), 3, 3).startsWith(kPanelOff) ? 1 : 0;
    QCOMPARE(offs, qsizetype(kPresses));
}

QTEST_MAIN(TestRunningAppEarlyPress)
#include "tst_running_app_early_press.moc"
