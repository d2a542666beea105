// Presses behind a mixer profile switch, through the running program at real
// time over the simulator's control channel. A DSP profile switch queues the
// microphone effects' audio-core frames (200 ms each); a mixer profile
// switch to a profile of another mode and deck then disables the knobs and
// starts the device re-synchronisation, whose knob lights (250 ms each),
// mixer mode, monitor, volumes, mutes and headphone source go behind them.
// The main thread never waits for those: a function key, a page switch and a
// volume cell pressed in turn for 10 s from the switch on each reach the wire
// at once (a volume within its hold and pacing), timed from the press to its
// command (or, for the page, its first panel frame) on the virtual
// controller's log; and the re-sync's writes all go out, the headphone source
// of the new deck and the knobs enabled again among them.

#include "PressTiming.h"

#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtTest/QTest>

using namespace PanelPicture;
using namespace PressTiming;

namespace {

const QString kSerial = QStringLiteral("SIMMIXSW00001");
// When the two switches come after the first page, and how long the presses go on.
constexpr int kDspSwitchAfterMs = 2500;
constexpr int kMixerSwitchAfterDspMs = 400;
constexpr qint64 kPressingMs = 10000;
constexpr int kPressGapMs = 250;
// The two stored mixer profiles: the one in use (one mix) and the one the
// switch goes to (two mixes, the second deck).
const QString kSingleMix = QStringLiteral("mixer-single");
const QString kDualMix = QStringLiteral("mixer-dual");
// The volume the stored profiles give every channel (50: byte 0a), and the
// one the volume cell sets (30: byte 06), so that the cell's write is told
// from the re-sync's.
constexpr int kProfileVolume = 50;
const QString kVolumeCellWrite = kMixerVolume + kVolume30;
// The headphone source of the second deck, and the knobs enabled again.
const QString kHeadphoneSourceDeck1 = QStringLiteral("0110150101");
const QString kKnobsEnabled = QStringLiteral("01101d0100");

// Two mixer profiles in the home's mixer store, the single-mix one in use.
bool storeMixerProfiles(const RunningAppHarness& run)
{
    QSettings store(run.configFolder() + QStringLiteral("/KxMixerProfiles.plist"), OrvPlistFormat::format());
    store.beginGroup(QStringLiteral("AppInfo"));
    store.setValue(QStringLiteral("RecentUsedMixerProfileId"), kSingleMix);
    store.endGroup();
    store.beginGroup(QStringLiteral("ProfileInfo"));
    store.beginWriteArray(QStringLiteral("ArrayProfile"));
    const struct
    {
        QString id;
        int mode;
        int output;
    } profiles[] = {{kSingleMix, 0, 0}, {kDualMix, 1, 1}};
    for (int p = 0; p < 2; ++p) {
        store.setArrayIndex(p);
        store.setValue(QStringLiteral("profile.id"), profiles[p].id);
        store.setValue(QStringLiteral("profile.title"), profiles[p].id);
        store.setValue(QStringLiteral("profile.mixer_mode"), profiles[p].mode);
        store.setValue(QStringLiteral("profile.mixer_output"), profiles[p].output);
        store.beginWriteArray(QStringLiteral("ArrayDeck"));
        for (int d = 0; d < 2; ++d) {
            store.setArrayIndex(d);
            store.setValue(QStringLiteral("deck.index"), d);
            store.setValue(QStringLiteral("deck.title"), QStringLiteral("Deck %1").arg(d));
            store.setValue(QStringLiteral("deck.level"), 100);
            store.setValue(QStringLiteral("deck.muted"), false);
            store.beginWriteArray(QStringLiteral("ArrayKnob"));
            for (int k = 0; k < 6; ++k) {
                store.setArrayIndex(k);
                store.setValue(QStringLiteral("knob.title"), QStringLiteral("K%1").arg(k));
                store.setValue(QStringLiteral("knob.category"), k);
                store.setValue(QStringLiteral("knob.level"), kProfileVolume);
                store.setValue(QStringLiteral("knob.muted"), false);
                store.setValue(QStringLiteral("knob.monitor"), false);
            }
            store.endArray();
        }
        store.endArray();
    }
    store.endArray();
    store.endGroup();
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace

class TestRunningAppMixerSwitch : public QObject
{
    Q_OBJECT

private slots:
    void pressesBehindAMixerProfileSwitch();
    void cleanup() { RunningAppHarness::killIfRunning(m_app); }

private:
    QProcess m_app;
};

void TestRunningAppMixerSwitch::pressesBehindAMixerProfileSwitch()
{
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    QVERIFY(storeMixerProfiles(run));
    const RunningAppHarness::KeyAction panelOff = panelOffAction(QStringLiteral("ms-key"));
    RunningAppHarness::KeyAction dspSwitch =
        cellAction(QStringLiteral("ms-dsp"), QStringLiteral("com.orvane.orvaneMixer.switchDspProfile"),
                   {{"version", 1}, {"profileId", "default-profile"}, {"profileName", "Default"}}, 0);
    RunningAppHarness::KeyAction mixerSwitch =
        cellAction(QStringLiteral("ms-mixer"), QStringLiteral("com.orvane.orvaneMixer.switchMixerProfile"),
                   {{"version", 1}, {"profileId", kDualMix}}, 1);
    // The volume cell and a page switch on both pages, in the same cells.
    QList<RunningAppHarness::KeyAction> actions{panelOff, dspSwitch, mixerSwitch};
    for (int page : {2, 3}) {
        RunningAppHarness::KeyAction volume = volumeCell(QStringLiteral("ms-volume%1").arg(page), 0, 30, 2);
        volume.page = page;
        RunningAppHarness::KeyAction pages =
            cellAction(QStringLiteral("ms-page%1").arg(page), QStringLiteral("com.orvane.mixer.pageswitch"),
                       {{"offTitle", "P"}, {"offImagePath", ""}, {"page", page == 2 ? 3 : 2}}, 3);
        pages.page = page;
        actions << volume << pages;
    }
    QVERIFY(run.storeActions(actions));
    TimedLog transfers{run, kSerial};
    startToFirstPicture(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;
    const qint64 firstPictureNs = transfers.firstPictureNs;

    // The DSP switch 2.5 s after the first page, the mixer switch 0.4 s later.
    QTest::qWait(kDspSwitchAfterMs);
    const qint64 dspSwitchNs = touchCell(run, kSerial, 0);
    QVERIFY(dspSwitchNs >= 0);
    QTest::qWait(kMixerSwitchAfterDspMs);
    const qint64 mixerSwitchNs = touchCell(run, kSerial, 1);
    QVERIFY(mixerSwitchNs >= 0);

    // A key, a page and a volume in turn for 10 s.
    enum Kind { Key, Page, Volume };
    struct Press
    {
        Kind kind;
        qint64 ns;
    };
    QList<Press> presses;
    qint64 nowNs = mixerSwitchNs;
    for (int i = 0; nowNs - mixerSwitchNs < kPressingMs * 1000000LL; ++i) {
        QTest::qWait(kPressGapMs);
        const Kind kind = Kind(i % 3);
        nowNs = kind == Key ? pressTimed(run, kSerial, kPanelOffKey) : touchCell(run, kSerial, kind == Page ? 3 : 2);
        QVERIFY(nowNs >= 0);
        presses << Press{kind, nowNs};
        transfers.take();
    }

    const auto answer = [&](const Press& p) -> qint64 {
        if (p.kind == Page)
            return frameFrom(timed, p.ns);
        const QList<qint64> at = writesFrom(timed, p.kind == Key ? kPanelOff : kVolumeCellWrite, p.ns);
        return at.isEmpty() ? -1 : at.first();
    };
    // Every press answered, and the re-sync's headphone source and knobs on out.
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return answer(presses.last()) >= 0 && !writesFrom(timed, kHeadphoneSourceDeck1, mixerSwitchNs).isEmpty();
                 },
                 30000),
             qPrintable(commandsAround(timed, presses.last().ns) + QLatin1Char('\n') + run.logTail()));
    // What the presses went behind: the DSP switch's effect frames, and the
    // re-sync, begun while the presses went on.
    QVERIFY2(!writesFrom(timed, QStringLiteral("fe00"), dspSwitchNs).isEmpty(), qPrintable(run.logTail()));
    const qint64 resyncNs = writesFrom(timed, kHeadphoneSourceDeck1, mixerSwitchNs).first();
    QVERIFY2(resyncNs < presses.last().ns,
             qPrintable(QStringLiteral("the re-sync's headphone source came %1 ms after the mixer switch, after the "
                                       "last press")
                            .arg((resyncNs - mixerSwitchNs) / 1000000)));
    static const char* const kNames[] = {"key", "page", "volume"};
    // Every press at once: a volume within its hold and pre-delay, counted
    // from the transfer of a re-sync command it could not go ahead of (its
    // write carries the switch's own queued write of that volume).
    qint64 worstMs = -1;
    int worst = 0;
    for (int i = 0; i < presses.size(); ++i) {
        const qint64 at = answer(presses.at(i));
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 press %2 never reached the wire:\n%3")
                                         .arg(QLatin1String(kNames[presses.at(i).kind]))
                                         .arg(i)
                                         .arg(commandsAround(timed, presses.at(i).ns))));
        const qint64 tookMs = (at - presses.at(i).ns) / 1000000;
        if (tookMs > worstMs) {
            worstMs = tookMs;
            worst = i;
        }
    }
    const Press& slowest = presses.at(worst);
    qInfo().noquote() << QStringLiteral("%1 presses from the mixer switch on (its re-sync %5 ms after it), the "
                                        "slowest (a %2 press %3 ms after the switch) on the wire after %4 ms")
                             .arg(presses.size())
                             .arg(QLatin1String(kNames[slowest.kind]))
                             .arg((slowest.ns - mixerSwitchNs) / 1000000)
                             .arg(worstMs)
                             .arg((resyncNs - mixerSwitchNs) / 1000000);
    qInfo().noquote() << commandsAround(timed, slowest.ns).section(QLatin1Char('\n'), 0, 24);
    QVERIFY2(worstMs <= atOnceNow(),
             qPrintable(QStringLiteral("a %1 press %2 ms after the mixer switch (%3 ms after the first page) reached "
                                       "the wire after %4 ms:\n%5")
                            .arg(QLatin1String(kNames[slowest.kind]))
                            .arg((slowest.ns - mixerSwitchNs) / 1000000)
                            .arg((slowest.ns - firstPictureNs) / 1000000)
                            .arg(worstMs)
                            .arg(commandsAround(timed, slowest.ns))));
    // The re-sync went out whole: the second deck's headphone source, and the
    // knobs enabled again after it.
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return !writesFrom(timed, kKnobsEnabled, resyncNs).isEmpty();
                 },
                 10000),
             qPrintable(commandsAround(timed, resyncNs)));
    QCOMPARE(registersNow(run, kSerial, 0x15, 1), QStringLiteral("01"));
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppMixerSwitch)
#include "tst_running_app_mixer_switch.moc"
