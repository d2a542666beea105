// Presses in the first second after the panel shows its first page, through
// the running program at real time over the simulator's control channel. Just
// as the page shows, the connection's set-up queues some five seconds of paced
// settings (LED writes 250 ms apart, the microphone effects' audio-core frames
// 200 ms each) and its actions' connections to the command server are still
// opening. A function key and a touch cell holding "panel off", and a function
// key holding a mixer volume (which the program sends after a short hold that
// gathers a slider's steps), are pressed as soon as the first panel picture is
// on the wire, a few times in a row: each press's command reaches the wire,
// once, and at once as a user sees it, timed from the press to the command on
// the virtual controller's log. And a key and a cell pressed in turn every
// 120-300 ms for 16 s from the first picture on: every press at once, while
// the set-up's paced settings still all go out.

#include "PressTiming.h"

#include "ZdSimInput.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSettings>
#include <QtTest/QTest>


using namespace PanelPicture;
using namespace PressTiming;

namespace {

const QString kSerial = QStringLiteral("SIMEARLY00001");
constexpr int kPresses = 3;
// The press stream: how long, and the gaps between presses.
constexpr qint64 kStreamMs = 16000;
constexpr int kShortestGapMs = 120;
constexpr int kLongestGapMs = 300;
// A mixer volume of the creator mix's line-in channel; the register bytes of
// every channel muted.
const QString kMixerVolumeChannel1 = QStringLiteral("01102f01");
const QString kAllMuted = QStringLiteral("3f3f01");
// The gap between the volume, mute and volume presses; the length of the
// stream of volume and mute presses.
constexpr int kVolumeMuteGapMs = 150;
constexpr qint64 kVolumeStreamMs = 15000;

} // namespace

class TestRunningAppEarlyPress : public QObject
{
    Q_OBJECT

private slots:
    void pressedAsThePageShows_data();
    void pressedAsThePageShows();
    void aStreamOfPressesFromTheFirstPage();
    void volumeMuteVolumeFromAQuietProgram();
    void aStreamOfVolumeAndMutePresses();
    void volumePressesOnASlowDisk();
    void cleanup() { RunningAppHarness::killIfRunning(m_app); }

private:
    QProcess m_app;
};

void TestRunningAppEarlyPress::pressedAsThePageShows_data()
{
    QTest::addColumn<bool>("onTheScreen");
    QTest::addColumn<QByteArray>("press");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("command");
    const QJsonObject dark = panelOffAction({}).payload;
    const QString panelOff = kPanelOffAction;
    QTest::newRow("function key") << false << kPanelOffKey << panelOff << dark << kPanelOff;
    const QPoint cell = cellBlock(0, 0, 1, 1).center();
    QTest::newRow("touch cell") << true << ZdSim::InputReport().touch(quint16(cell.x()), quint16(cell.y())).bytes()
                                << panelOff << dark << kPanelOff;
    QTest::newRow("mixer volume cell") << true
                                       << ZdSim::InputReport().touch(quint16(cell.x()), quint16(cell.y())).bytes()
                                       << QStringLiteral("com.orvane.mixer.volume")
                                      << QJsonObject{{"version", 1}, {"deck", 0}, {"channel", 0}, {"volume", 30}}
                                      << kMixerVolume;
}

void TestRunningAppEarlyPress::pressedAsThePageShows()
{
    QFETCH(bool, onTheScreen);
    QFETCH(QByteArray, press);
    QFETCH(QString, category);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, command);
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    RunningAppHarness::KeyAction action{QStringLiteral("early-press"), category, payload, 0};
    if (onTheScreen) {
        action.slot = QStringLiteral("widget");
        action.page = 2;
    }
    QVERIFY(run.storeActions({action}));
    TimedLog transfers{run, kSerial};
    startToFirstPicture(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;
    const qint64 firstPictureNs = transfers.firstPictureNs;
    const auto take = [&] { transfers.take(); };

    qint64 firstPressNs = -1;
    for (int i = 0; i < kPresses; ++i) {
        const qint64 pressNs = pressTimed(run, kSerial, press);
        QVERIFY(pressNs >= 0);
        if (i == 0) {
            firstPressNs = pressNs;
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
                return !writesFrom(timed, command, pressNs).isEmpty();
            },
            10000);
        QVERIFY2(arrived, qPrintable(QStringLiteral("press %1 (%2 ms after the first picture) never reached the "
                                                    "wire:\n%3\n%4")
                                         .arg(i)
                                         .arg((pressNs - firstPictureNs) / 1000000)
                                         .arg(commandsAround(timed, pressNs), run.logTail())));
        const qint64 tookMs = (writesFrom(timed, command, pressNs).first() - pressNs) / 1000000;
        qInfo().noquote() << QStringLiteral("press %1, %2 ms after the first picture: on the wire after %3 ms")
                                 .arg(i)
                                 .arg((pressNs - firstPictureNs) / 1000000)
                                 .arg(tookMs);
        QVERIFY2(tookMs <= atOnceNow(), qPrintable(QStringLiteral("press %1 (%2 ms after the first picture) reached "
                                                                "the wire after %3 ms:\n%4")
                                                     .arg(i)
                                                     .arg((pressNs - firstPictureNs) / 1000000)
                                                     .arg(tookMs)
                                                     .arg(commandsAround(timed, pressNs))));
    }
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    // One command a press, counted from the first press to the end (the
    // transfers taken so far, and the exit report's, which holds every
    // transfer not taken, all later than the last press): none lost on the
    // way, none sent twice.
    const QStringList report = run.exitReport();
    QVERIFY2(report.contains(QStringLiteral("end")), qPrintable(report.join(QLatin1Char('\n')).right(2000)));
    const QString sent = QStringLiteral("set-feature ") + kSerial + QLatin1Char(' ');
    qsizetype sentCommands = writesFrom(timed, command, firstPressNs).size();
    for (const QString& line : report)
        sentCommands += line.startsWith(sent) && line.section(QLatin1Char(' '), 3, 3).startsWith(command) ? 1 : 0;
    QCOMPARE(sentCommands, qsizetype(kPresses));
}

// A key and a cell holding "panel off", pressed in turn at random gaps of
// 120-300 ms for 16 s from the first panel picture on, while the set-up's
// paced settings go out: the n-th panel-off on the wire answers the n-th
// press (a user's commands to one part keep their order), each at once; and
// the set-up's settings all go out, the last of them (the surrounding lights)
// included.
void TestRunningAppEarlyPress::aStreamOfPressesFromTheFirstPage()
{
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    RunningAppHarness::KeyAction onKey = panelOffAction(QStringLiteral("stream-key"));
    RunningAppHarness::KeyAction onCell = onKey;
    onCell.id = QStringLiteral("stream-cell");
    onCell.slot = QStringLiteral("widget");
    onCell.page = 2;
    QVERIFY(run.storeActions({onKey, onCell}));
    TimedLog transfers{run, kSerial};
    startToFirstPicture(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;
    const qint64 firstPictureNs = transfers.firstPictureNs;
    const auto take = [&] { transfers.take(); };

    const QPoint cell = cellBlock(0, 0, 1, 1).center();
    const QList<QByteArray> presses{kPanelOffKey,
                                    ZdSim::InputReport().touch(quint16(cell.x()), quint16(cell.y())).bytes()};
    QRandomGenerator gaps(187);
    QList<qint64> pressedNs;
    qint64 nowNs = firstPictureNs;
    while (nowNs - firstPictureNs < kStreamMs * 1000000LL) {
        nowNs = pressTimed(run, kSerial, presses.at(pressedNs.size() % 2));
        QVERIFY(nowNs >= 0);
        pressedNs << nowNs;
        take();
        QTest::qWait(gaps.bounded(kShortestGapMs, kLongestGapMs + 1));
    }
    // Every press answered, and the set-up's last settings out.
    const qint64 firstPressNs = pressedNs.first();
    QVERIFY2(LoadWait::until(
                 [&] {
                     take();
                     return writesFrom(timed, kPanelOff, firstPressNs).size() >= pressedNs.size()
                            && !writesFrom(timed, kAuraWrite, firstPictureNs).isEmpty();
                 },
                 30000),
             qPrintable(QStringLiteral("%1 presses, %2 answered, %3 surrounding-light writes\n%4")
                            .arg(pressedNs.size())
                            .arg(writesFrom(timed, kPanelOff, firstPressNs).size())
                            .arg(writesFrom(timed, kAuraWrite, firstPictureNs).size())
                            .arg(run.logTail())));
    const QList<qint64> answered = writesFrom(timed, kPanelOff, firstPressNs);
    QCOMPARE(answered.size(), pressedNs.size());
    qint64 worstMs = 0;
    int worst = 0;
    for (int i = 0; i < pressedNs.size(); ++i) {
        const qint64 tookMs = (answered.at(i) - pressedNs.at(i)) / 1000000;
        if (tookMs > worstMs) {
            worstMs = tookMs;
            worst = i;
        }
    }
    qInfo().noquote() << QStringLiteral("%1 presses in %2 ms; the slowest, press %3 (%4 ms after the first picture), "
                                        "on the wire after %5 ms")
                             .arg(pressedNs.size())
                             .arg((pressedNs.last() - firstPressNs) / 1000000)
                             .arg(worst)
                             .arg((pressedNs.at(worst) - firstPictureNs) / 1000000)
                             .arg(worstMs);
    QVERIFY2(worstMs <= atOnceNow(), qPrintable(QStringLiteral("press %1 (%2 ms after the first picture) reached the "
                                                               "wire after %3 ms:\n%4")
                                                    .arg(worst)
                                                    .arg((pressedNs.at(worst) - firstPictureNs) / 1000000)
                                                    .arg(worstMs)
                                                    .arg(commandsAround(timed, pressedNs.at(worst)))));
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// A volume cell, the mute cell (every channel) 150 ms later and a volume
// cell of another channel 150 ms after that, once the set-up and its volume
// check are over: each volume on the wire at once, though the mute before
// the second one waits out its 500 ms; the mute at its own pacing, 500 ms
// after the volume before it; and the controller's registers as asked.
void TestRunningAppEarlyPress::volumeMuteVolumeFromAQuietProgram()
{
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    QVERIFY(
        run.storeActions({volumeCell(QStringLiteral("vm-volume0"), 0, 30, 0), muteAllCell(QStringLiteral("vm-mute"), 1),
                          volumeCell(QStringLiteral("vm-volume1"), 1, 60, 2)}));
    TimedLog transfers{run, kSerial};
    startUntilQuiet(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;

    // The three writes: the volume of channel 0, the mutes, the volume of channel 1.
    const QStringList commands{kMixerVolume, kMuteWrite, kMixerVolumeChannel1};
    QList<qint64> pressedNs;
    for (int column = 0; column < 3; ++column) {
        if (column > 0)
            QTest::qWait(kVolumeMuteGapMs);
        pressedNs << touchCell(run, kSerial, column);
        QVERIFY(pressedNs.last() >= 0);
    }
    const auto answer = [&](int i) {
        const QList<qint64> at = writesFrom(timed, commands.at(i), pressedNs.at(i));
        return at.isEmpty() ? -1 : at.first();
    };
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return answer(0) >= 0 && answer(1) >= 0 && answer(2) >= 0;
                 },
                 10000),
             qPrintable(commandsAround(timed, pressedNs.first()) + QLatin1Char('\n') + run.logTail()));
    const auto tookMs = [&](int i) { return (answer(i) - pressedNs.at(i)) / 1000000; };
    const QString figures = QStringLiteral("volume %1 ms, mute %2 ms, volume %3 ms after its press:\n%4")
                                .arg(tookMs(0))
                                .arg(tookMs(1))
                                .arg(tookMs(2))
                                .arg(commandsAround(timed, pressedNs.first()));
    qInfo().noquote() << figures.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(tookMs(0) <= atOnceNow(), qPrintable(figures));
    QVERIFY2(tookMs(2) <= atOnceNow(), qPrintable(figures));
    // The mute as its pacing allows: 500 ms after the volume before it, and
    // no later than that pacing and what a user takes for at once.
    QVERIFY2((answer(1) - answer(0)) / 1000000 >= kMutePacingMs - 1, qPrintable(figures));
    QVERIFY2(tookMs(1) <= kMutePacingMs + atOnceNow(), qPrintable(figures));
    // The controller holds what was asked last.
    QCOMPARE(registersNow(run, kSerial, 0x35, 1), kVolume30);
    QCOMPARE(registersNow(run, kSerial, 0x2F, 1), kVolume60);
    QCOMPARE(registersNow(run, kSerial, 0x11, 3), kAllMuted);
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// Volume cells of one channel (30 and 60) pressed in turn every 250 ms, 12
// times, once the set-up is over, by a program whose disk takes 300 ms for
// each sync (a busy disk): each volume is on the wire at once, as on an idle
// disk, the controller ends with the last, and the mixer store the program
// leaves at its quit holds it too.
void TestRunningAppEarlyPress::volumePressesOnASlowDisk()
{
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    QVERIFY(run.storeActions({volumeCell(QStringLiteral("sd-volume30"), 0, 30, 0),
                              volumeCell(QStringLiteral("sd-volume60"), 0, 60, 1)}));
    run.setEnvironment(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORV_SLOW_DISK_SYNC));
    run.setEnvironment(QStringLiteral("ORV_SLOW_SYNC_MS"), QStringLiteral("300"));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's runtime is not the first library then; that is meant.
    run.setEnvironment(QStringLiteral("ASAN_OPTIONS"),
                       qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
#endif
    TimedLog transfers{run, kSerial};
    startUntilQuiet(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;

    constexpr int kPresses = 12;
    QList<qint64> pressedNs;
    for (int i = 0; i < kPresses; ++i) {
        if (i > 0)
            QTest::qWait(250);
        pressedNs << touchCell(run, kSerial, i % 2);
        QVERIFY(pressedNs.last() >= 0);
        transfers.take();
    }
    const auto answer = [&](int i) {
        const QList<qint64> at = writesFrom(timed, kMixerVolume, pressedNs.at(i));
        return at.isEmpty() ? -1 : at.first();
    };
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return answer(kPresses - 1) >= 0;
                 },
                 10000),
             qPrintable(commandsAround(timed, pressedNs.last()) + QLatin1Char('\n') + run.logTail()));
    qint64 worstMs = 0;
    int worst = 0;
    for (int i = 0; i < kPresses; ++i) {
        const qint64 tookMs = (answer(i) - pressedNs.at(i)) / 1000000;
        if (tookMs > worstMs) {
            worstMs = tookMs;
            worst = i;
        }
    }
    qInfo().noquote() << QStringLiteral("%1 volume presses on a slow disk, the slowest on the wire after %2 ms")
                             .arg(kPresses)
                             .arg(worstMs);
    QVERIFY2(worstMs <= atOnceNow(), qPrintable(QStringLiteral("press %1 reached the wire after %2 ms:\n%3")
                                                    .arg(worst)
                                                    .arg(worstMs)
                                                    .arg(commandsAround(timed, pressedNs.at(worst)))));
    QCOMPARE(registersNow(run, kSerial, 0x35, 1), kVolume60);
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    // The store, written by the time the program ended.
    QSettings store(run.configFolder() + QStringLiteral("/KxMixerProfiles.plist"), OrvPlistFormat::format());
    const int profiles = store.beginReadArray(QStringLiteral("ProfileInfo/ArrayProfile"));
    QVERIFY(profiles > 0);
    QStringList levels;
    for (int p = 0; p < profiles; ++p) {
        store.setArrayIndex(p);
        levels << store.value(QStringLiteral("ArrayDeck/1/ArrayKnob/1/knob.level")).toString();
    }
    store.endArray();
    QVERIFY2(levels.contains(QStringLiteral("60")), qPrintable(levels.join(QLatin1Char(','))));
}

// Two volume cells of one channel (30 and 70) and the mute cell, pressed at
// random in turn at gaps of 120-300 ms for 15 s from the first panel picture
// on, while the set-up's paced settings go out: each volume press on the
// wire at once (or right after a mute's paced knob control it would not be
// done before), each mute as its pacing allows (500 ms after its press or
// after the command before it that is not a volume press's), one mute write
// a mute press; the set-up's
// settings all go out; and the controller ends with the volume of the last
// volume press and the mutes of the last mute write.
void TestRunningAppEarlyPress::aStreamOfVolumeAndMutePresses()
{
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    QVERIFY(run.storeActions({volumeCell(QStringLiteral("vs-volume30"), 0, 30, 0),
                              volumeCell(QStringLiteral("vs-volume70"), 0, 70, 1),
                              muteAllCell(QStringLiteral("vs-mute"), 2)}));
    TimedLog transfers{run, kSerial};
    startToFirstPicture(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;
    const qint64 firstPictureNs = transfers.firstPictureNs;

    QRandomGenerator pick(191);
    QList<qint64> volumeNs;
    QList<qint64> muteNs;
    int lastVolumeColumn = -1;
    qint64 nowNs = firstPictureNs;
    while (nowNs - firstPictureNs < kVolumeStreamMs * 1000000LL) {
        const int column = pick.bounded(3);
        nowNs = touchCell(run, kSerial, column);
        QVERIFY(nowNs >= 0);
        if (column == 2) {
            muteNs << nowNs;
        } else {
            volumeNs << nowNs;
            lastVolumeColumn = column;
        }
        transfers.take();
        QTest::qWait(pick.bounded(kShortestGapMs, kLongestGapMs + 1));
    }
    QVERIFY(!volumeNs.isEmpty() && !muteNs.isEmpty());
    // The mute writes that answer the presses: the set-up writes the mutes
    // once, queued before any press (and one part's writes keep their
    // order), so its write is the first on the wire, before or after the
    // first press.
    const auto answeringMutes = [&] { return writesFrom(timed, kMuteWrite, 0).mid(1); };
    // Every mute press answered, the last volume press too, and the set-up's
    // last settings out.
    const auto lastVolumeAnswered = [&] { return !writesFrom(timed, kMixerVolume, volumeNs.last()).isEmpty(); };
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return lastVolumeAnswered() && answeringMutes().size() >= muteNs.size()
                            && !writesFrom(timed, kAuraWrite, firstPictureNs).isEmpty();
                 },
                 30000),
             qPrintable(QStringLiteral("%1 mute presses, %2 mute writes, %3 surrounding-light writes\n%4")
                            .arg(muteNs.size())
                            .arg(answeringMutes().size())
                            .arg(writesFrom(timed, kAuraWrite, firstPictureNs).size())
                            .arg(run.logTail())));
    qint64 worstVolumeMs = 0;
    int worstVolume = 0;
    for (int i = 0; i < volumeNs.size(); ++i) {
        const qint64 tookMs = (writesFrom(timed, kMixerVolume, volumeNs.at(i)).first() - volumeNs.at(i)) / 1000000;
        if (tookMs > worstVolumeMs) {
            worstVolumeMs = tookMs;
            worstVolume = i;
        }
    }
    // A mute is paced after the command before it: the mute press's own
    // writes (the mutes, the knob control, a volume of the mix set again) or
    // the set-up's; the volume presses go ahead of it without holding it.
    const QList<qint64> muteWrites = answeringMutes();
    qint64 worstMuteLateMs = 0;
    int worstMute = 0;
    for (int i = 0; i < muteNs.size(); ++i) {
        const qint64 lateMs = mutePastItsPacingMs(timed, muteNs.at(i), muteWrites.at(i));
        if (lateMs > worstMuteLateMs) {
            worstMuteLateMs = lateMs;
            worstMute = i;
        }
    }
    qInfo().noquote() << QStringLiteral("%1 volume presses, the slowest on the wire after %2 ms; %3 mute presses, "
                                        "the latest %4 ms past its pacing")
                             .arg(volumeNs.size())
                             .arg(worstVolumeMs)
                             .arg(muteNs.size())
                             .arg(worstMuteLateMs);
    QVERIFY2(
        worstVolumeMs <= atOnceNow(kBesideAPacedMuteMs),
        qPrintable(QStringLiteral("volume press %1 (%2 ms after the first picture) reached the wire after %3 ms:\n%4")
                       .arg(worstVolume)
                       .arg((volumeNs.at(worstVolume) - firstPictureNs) / 1000000)
                       .arg(worstVolumeMs)
                       .arg(commandsAround(timed, volumeNs.at(worstVolume)))));
    QVERIFY2(worstMuteLateMs <= atOnceNow(),
             qPrintable(QStringLiteral("mute press %1 (%2 ms after the first picture) reached the wire %3 ms past its "
                                       "pacing:\n%4")
                            .arg(worstMute)
                            .arg((muteNs.at(worstMute) - firstPictureNs) / 1000000)
                            .arg(worstMuteLateMs)
                            .arg(commandsAround(timed, muteNs.at(worstMute)))));
    // One mute write a mute press, and the controller as asked last.
    QCOMPARE(muteWrites.size(), muteNs.size());
    QCOMPARE(registersNow(run, kSerial, 0x35, 1), lastVolumeColumn == 0 ? kVolume30 : kVolume70);
    const QString lastMute = [&] {
        QString bytes;
        for (const QString& line : timed)
            if (isWrite(line, kMuteWrite))
                bytes = line.section(QLatin1Char(' '), 3, 3).mid(8, 6);
        return bytes;
    }();
    QCOMPARE(registersNow(run, kSerial, 0x11, 3), lastMute);
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppEarlyPress)
#include "tst_running_app_early_press.moc"
