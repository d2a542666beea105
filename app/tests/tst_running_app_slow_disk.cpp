// The running program on a disk whose every sync takes 300 ms (a busy laptop
// disk, a stream recorded to the same disk: the slow-sync stand-in put before
// the program), at real time over the simulator's control channel. A
// signed-in member (whose tokens the start renews and writes back) presses
// volume, mute, panel-off, page and hot-key profile cells from the first page
// on: each press is on the wire at once, as on an idle disk, and no sync of
// the whole run (start, connection, presses, quit) is made on the program's
// main thread. What the program left in its stores after the quit, after an
// unplug and a kill, and after a kill a second after the last change, holds
// every last value, whole. Lock files another program keeps beside the stores
// never hold the start.

#include "PressTiming.h"

#include "settings/OrvPlistFormat.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QSysInfo>
#include <QtTest/QTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/time.h>
#include <unistd.h>

using namespace PanelPicture;
using namespace PressTiming;

namespace {

const QString kSerial = QStringLiteral("SIMSLOWD00001");
const QString kPageSwitch = QStringLiteral("com.orvane.mixer.pageswitch");
const QString kHotkeySwitch = QStringLiteral("com.orvane.orvaneMixer.switchHotkeyProfile");
const QString kProfileA = QStringLiteral("sd-a");
const QString kProfileB = QStringLiteral("sd-b");
// The page the panel shows first, and the other page of profile A.
constexpr int kHomePage = 2;
constexpr int kOtherPage = 3;
// The cells of the first row: A's and B's volume, A's mute, A's page switch
// (also on A's other page, back home) and the hot-key switch of both.
constexpr int kVolumeColumn = 0;
constexpr int kMuteColumn = 1;
constexpr int kPageColumn = 3;
constexpr int kSwitchColumn = 4;
// Panel-off is on the first function key (kPanelOffKey).
// What a volume press of profile A and of profile B sets.
constexpr int kVolumeA = 30;
constexpr int kVolumeB = 60;
// A press 150 ms after a hot-key profile switch.
constexpr int kAfterASwitchMs = 150;

enum class Press { Volume, Mute, PanelOff, Page, Switch };

// Profile A (current at the start) and profile B, each a hot-key switch to
// the other.
QList<RunningAppHarness::Profile> twoProfiles()
{
    const auto page = [](const QString& id, int to, int onPage) {
        RunningAppHarness::KeyAction a = cellAction(
            id, kPageSwitch, {{"version", 1}, {"titlelist", QJsonArray{QStringLiteral("P%1").arg(to)}}, {"page", to}},
            kPageColumn);
        a.page = onPage;
        return a;
    };
    const auto switchTo = [](const QString& id, const QString& profile) {
        return cellAction(id, kHotkeySwitch, {{"version", 1}, {"profileId", profile}}, kSwitchColumn);
    };
    const RunningAppHarness::KeyAction panelOff = panelOffAction(QStringLiteral("sd-panel-off"));
    return {{kProfileA,
             QStringLiteral("A"),
             {volumeCell(QStringLiteral("sd-a-volume"), 0, kVolumeA, kVolumeColumn),
              muteAllCell(QStringLiteral("sd-a-mute"), kMuteColumn), page(QStringLiteral("sd-a-page"), kOtherPage, kHomePage),
              page(QStringLiteral("sd-a-home"), kHomePage, kOtherPage), switchTo(QStringLiteral("sd-a-switch"), kProfileB),
              panelOff}},
            {kProfileB,
             QStringLiteral("B"),
             {volumeCell(QStringLiteral("sd-b-volume"), 0, kVolumeB, kVolumeColumn),
              switchTo(QStringLiteral("sd-b-switch"), kProfileA)}}};
}

// The store file's content, parsed; `whole` tells whether it parsed.
QSettings::SettingsMap storeContent(const QString& path, bool* whole)
{
    QFile file(path);
    QSettings::SettingsMap map;
    *whole = file.open(QIODevice::ReadOnly) && OrvPlistFormat::parse(file.readAll(), map);
    return map;
}

// The channel-0 level of the first deck of the mixer store's recent profile.
QString storedLevel(const QSettings::SettingsMap& mixer)
{
    const QString recent = mixer.value(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString();
    const int profiles = mixer.value(QStringLiteral("ProfileInfo/ArrayProfile/size")).toInt();
    for (int p = 1; p <= profiles; ++p) {
        const QString at = QStringLiteral("ProfileInfo/ArrayProfile/%1/").arg(p);
        if (mixer.value(at + QStringLiteral("profile.id")).toString() == recent)
            return mixer.value(at + QStringLiteral("ArrayDeck/1/ArrayKnob/1/knob.level")).toString();
    }
    return QStringLiteral("(no recent profile %1)").arg(recent);
}

// The line of the panel editor once the page it shows has settled.
QString settledLine(int page)
{
    return QStringLiteral("[WidgetMixer] page %1 settled").arg(page);
}

// The lines of the sync log written on the program's main thread.
QStringList mainThreadSyncs(const QString& log)
{
    QFile file(log);
    QStringList out;
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no sync log %1)").arg(log)};
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.split(' ').value(2) == "main")
            out << QString::fromUtf8(line);
    return out;
}

} // namespace

class TestRunningAppSlowDisk : public QObject
{
    Q_OBJECT

private slots:
    void signedInPressesFromTheFirstPage();
    void storesAfterAnUnplugOrAKill_data();
    void storesAfterAnUnplugOrAKill();
    void lockFilesOfAnotherProgram();
    void cleanup() { RunningAppHarness::killIfRunning(m_app); }

private:
    // The harness with the two profiles and the slow disk, its syncs noted
    // in syncLog().
    bool setUpSlowDisk(RunningAppHarness& run);
    QString syncLog(const RunningAppHarness& run) const { return run.root() + QStringLiteral("/syncs.log"); }
    // Presses `press` and returns its bus time (-1 when the channel refused it).
    static qint64 press(RunningAppHarness& run, Press what, int column);

    QProcess m_app;
};

bool TestRunningAppSlowDisk::setUpSlowDisk(RunningAppHarness& run)
{
    if (!run.storeProfiles(twoProfiles()))
        return false;
    run.setEnvironment(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORV_SLOW_DISK_SYNC));
    run.setEnvironment(QStringLiteral("ORV_SLOW_SYNC_MS"), QStringLiteral("300"));
    run.setEnvironment(QStringLiteral("ORV_SLOW_SYNC_LOG"), syncLog(run));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's runtime is not the first library then; that is meant.
    run.setEnvironment(QStringLiteral("ASAN_OPTIONS"),
                       qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
#endif
    return true;
}

qint64 TestRunningAppSlowDisk::press(RunningAppHarness& run, Press what, int column)
{
    return what == Press::PanelOff ? pressTimed(run, kSerial, kPanelOffKey) : touchCell(run, kSerial, column);
}

// A signed-in member (the start renews the tokens and stores them), from the
// first page on, at gaps of 80-300 ms: volume, mute, page switches there and
// back, hot-key profile switches each followed 150 ms later by the volume of
// the profile switched to, and panel-off at the end. Each volume, page and
// panel-off press on the wire at once, each mute as its pacing allows, one
// mute write a mute press; no sync of the whole run on the main thread; and
// after the quit the stores hold the last volume, profile and page, and the
// member's record.
void TestRunningAppSlowDisk::signedInPressesFromTheFirstPage()
{
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    if (!run.logInMember(QStringLiteral("slow-disk-access"), QStringLiteral("slow-disk-refresh")))
        return;
    QVERIFY(run.letMemberSeeTheEditor(QStringLiteral("slow-disk")));
    QVERIFY(setUpSlowDisk(run));
    TimedLog transfers{run, kSerial};
    startToFirstPicture(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;
    const qint64 firstPictureNs = transfers.firstPictureNs;

    // The presses, the column each touches and where the panel then is.
    const QList<Press> sequence{Press::Volume, Press::Mute,   Press::Page,   Press::Page,   Press::Volume,
                                Press::Switch, Press::Volume, Press::Switch, Press::Volume, Press::Mute,
                                Press::Volume, Press::Page,   Press::Page,   Press::Switch, Press::Volume,
                                Press::Switch, Press::Volume, Press::Mute,   Press::Volume, Press::PanelOff,
                                Press::Volume, Press::PanelOff};
    struct Pressed
    {
        Press what;
        qint64 ns;
    };
    QList<Pressed> pressed;
    QRandomGenerator gaps(195);
    bool onA = true;
    int page = kHomePage;
    int volumeAsked = -1;
    for (const Press what : sequence) {
        const int column = what == Press::Volume ? kVolumeColumn
                           : what == Press::Mute ? kMuteColumn
                           : what == Press::Page ? kPageColumn
                                                 : kSwitchColumn;
        const qsizetype settled = run.log().count(settledLine(page == kHomePage ? kOtherPage : kHomePage));
        const qint64 ns = press(run, what, column);
        QVERIFY(ns >= 0);
        pressed << Pressed{what, ns};
        if (what == Press::Volume)
            volumeAsked = onA ? kVolumeA : kVolumeB;
        if (what == Press::Switch)
            onA = !onA;
        transfers.take();
        if (what == Press::Page) {
            // The user looks at the new page before the next press.
            page = page == kHomePage ? kOtherPage : kHomePage;
            QVERIFY2(run.waitForLogCount(settledLine(page), settled, 10000), qPrintable(run.logTail()));
        }
        QTest::qWait(what == Press::Switch ? kAfterASwitchMs : gaps.bounded(80, 301));
    }
    QVERIFY(onA);

    // Every press answered on the wire.
    // The mute writes that answer the presses: the set-up writes the mutes
    // once, queued before any press; a mute press while that write still
    // waits carries it in its own write, so the set-up's is on the wire
    // only before the first mute press.
    qint64 firstMuteNs = -1;
    for (const Pressed& p : std::as_const(pressed))
        if (p.what == Press::Mute && firstMuteNs < 0)
            firstMuteNs = p.ns;
    const auto answeringMutes = [&] { return firstMuteNs < 0 ? QList<qint64>{} : writesFrom(timed, kMuteWrite, firstMuteNs); };
    const auto answerOf = [&](const Pressed& p) -> qint64 {
        switch (p.what) {
        case Press::Volume: {
            const QList<qint64> at = writesFrom(timed, kMixerVolume, p.ns);
            return at.isEmpty() ? -1 : at.first();
        }
        case Press::Mute: {
            for (const qint64 at : answeringMutes())
                if (at >= p.ns)
                    return at;
            return -1;
        }
        case Press::PanelOff: {
            const QList<qint64> at = writesFrom(timed, kPanelOff, p.ns);
            return at.isEmpty() ? -1 : at.first();
        }
        case Press::Page:
        case Press::Switch: return frameFrom(timed, p.ns);
        }
        return -1;
    };
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return std::all_of(pressed.cbegin(), pressed.cend(),
                                        [&](const Pressed& p) { return answerOf(p) >= 0; });
                 },
                 20000),
             qPrintable(commandsAround(timed, pressed.last().ns) + QLatin1Char('\n') + run.logTail()));

    int mutes = 0;
    QStringList late;
    qint64 worstMs = 0;
    for (int i = 0; i < pressed.size(); ++i) {
        const Pressed& p = pressed.at(i);
        const qint64 answer = answerOf(p);
        const qint64 tookMs = (answer - p.ns) / 1000000;
        const QString where = QStringLiteral("press %1 (%2 ms after the first picture)")
                                  .arg(i)
                                  .arg((p.ns - firstPictureNs) / 1000000);
        if (p.what == Press::Mute) {
            ++mutes;
            const qint64 lateMs = mutePastItsPacingMs(timed, p.ns, answer);
            if (lateMs > atOnceNow())
                late << QStringLiteral("%1, a mute, %2 ms past its pacing").arg(where).arg(lateMs);
            continue;
        }
        if (p.what == Press::Switch)
            continue; // the volume pressed 150 ms after it is the measure
        worstMs = qMax(worstMs, tookMs);
        // A volume may wait for a mute's paced knob control just before it.
        const qint64 bound = p.what == Press::Volume ? atOnceNow(kBesideAPacedMuteMs) : atOnceNow();
        if (tookMs > bound)
            late << QStringLiteral("%1 on the wire after %2 ms:\n%3").arg(where).arg(tookMs).arg(commandsAround(timed, p.ns));
    }
    qInfo().noquote() << QStringLiteral("%1 presses on a slow disk; the slowest volume, page or panel-off press on the "
                                        "wire after %2 ms")
                             .arg(pressed.size())
                             .arg(worstMs);
    QVERIFY2(late.isEmpty(), qPrintable(late.join(QLatin1Char('\n'))));
    QCOMPARE(answeringMutes().size(), qsizetype(mutes));
    QCOMPARE(registersNow(run, kSerial, 0x35, 1), volumeAsked == kVolumeA ? kVolume30 : kVolume60);

    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QStringList onMain = mainThreadSyncs(syncLog(run));
    QVERIFY2(onMain.isEmpty(), qPrintable(QStringLiteral("syncs on the main thread:\n") + onMain.join(QLatin1Char('\n'))));

    // The stores as the quit left them: whole, with the last values.
    bool whole = false;
    const QSettings::SettingsMap mixer = storeContent(run.configFolder() + QStringLiteral("/KxMixerProfiles.plist"), &whole);
    QVERIFY(whole);
    QCOMPARE(storedLevel(mixer), QString::number(volumeAsked));
    const QSettings::SettingsMap hotkeys =
        storeContent(run.configFolder() + QStringLiteral("/KxHotkeyProfiles.plist"), &whole);
    QVERIFY(whole);
    QCOMPARE(hotkeys.value(QStringLiteral("App Info/RecentUsedHotkeyProfileId")).toString(), kProfileA);
    const QSettings::SettingsMap common = storeContent(run.commonSettingFile(), &whole);
    QVERIFY(whole);
    QCOMPARE(common.value(QStringLiteral("PROPERTY/") + kProfileA).toInt(), kHomePage);
    QCOMPARE(common.value(QStringLiteral("TOKEN/email")).toString(), QStringLiteral("member@example.com"));
    QCOMPARE(common.value(QStringLiteral("TOKEN/accessToken")).toString(), QString());
}

void TestRunningAppSlowDisk::storesAfterAnUnplugOrAKill_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::newRow("unplugged, then killed") << true;
    QTest::newRow("killed a second after the last change") << false;
}

// A page switch there and back and a hot-key profile switch, and a second
// later a volume of the profile switched to, the last change; then either an
// unplug, and a kill once the program says its stores are written after the
// leave, or a kill a second after the volume reached the wire: every store is
// whole and holds its last value.
void TestRunningAppSlowDisk::storesAfterAnUnplugOrAKill()
{
    QFETCH(bool, unplugged);
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    QVERIFY(setUpSlowDisk(run));
    TimedLog transfers{run, kSerial};
    startUntilQuiet(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const QStringList& timed = transfers.lines;

    for (const int page : {kOtherPage, kHomePage}) {
        const qsizetype settled = run.log().count(settledLine(page));
        QVERIFY(press(run, Press::Page, kPageColumn) >= 0);
        QVERIFY2(run.waitForLogCount(settledLine(page), settled, 10000), qPrintable(run.logTail()));
    }
    const qint64 switchedNs = press(run, Press::Switch, kSwitchColumn);
    QVERIFY(switchedNs >= 0);
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     const QList<WireFrame> frames = wireFrames(timed, true);
                     return std::any_of(frames.cbegin(), frames.cend(),
                                        [switchedNs](const WireFrame& f) { return f.firstNs >= switchedNs; });
                 },
                 10000),
             qPrintable(run.logTail()));
    // The earlier changes more than a second before the last one.
    LoadWait::elapse(1200);
    const qint64 lastNs = press(run, Press::Volume, kVolumeColumn);
    QVERIFY(lastNs >= 0);
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return !writesFrom(timed, kMixerVolume, lastNs).isEmpty();
                 },
                 10000),
             qPrintable(run.logTail()));
    if (unplugged) {
        const RunningAppHarness::LogMark mark = run.logMark();
        QCOMPARE(run.command(QStringLiteral("unplug ") + kSerial), QStringList{QStringLiteral("ok")});
        QVERIFY2(LoadWait::until(
                     [&] {
                         const QString text = run.log();
                         return text.indexOf(QStringLiteral("the stores are written after the controller's leave"),
                                             RunningAppHarness::positionAfter(text, mark))
                                >= 0;
                     },
                     10000),
                 qPrintable(run.logTail()));
    } else {
        QTest::qWait(1000);
    }
    ::kill(pid_t(m_app.processId()), SIGKILL);
    QVERIFY(m_app.waitForFinished(LoadWait::scaled(10000)));

    bool whole = false;
    const QSettings::SettingsMap mixer = storeContent(run.configFolder() + QStringLiteral("/KxMixerProfiles.plist"), &whole);
    QVERIFY(whole);
    QCOMPARE(storedLevel(mixer), QString::number(kVolumeB));
    const QSettings::SettingsMap hotkeys =
        storeContent(run.configFolder() + QStringLiteral("/KxHotkeyProfiles.plist"), &whole);
    QVERIFY(whole);
    QCOMPARE(hotkeys.value(QStringLiteral("App Info/RecentUsedHotkeyProfileId")).toString(), kProfileB);
    const QSettings::SettingsMap common = storeContent(run.commonSettingFile(), &whole);
    QVERIFY(whole);
    QCOMPARE(common.value(QStringLiteral("PROPERTY/") + kProfileA).toInt(), kHomePage);
}

// Lock files beside the common settings and the profile stores, as a live
// program that holds them leaves them (its process id, name and host, kept
// fresh): the program starts, connects and takes a volume press at once as
// if they were not there, stores the volume, and leaves the files alone.
void TestRunningAppSlowDisk::lockFilesOfAnotherProgram()
{
    RunningAppHarness run;
    if (!run.setUpForTest())
        return;
    QVERIFY(run.storeProfiles(twoProfiles()));
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                             + QCoreApplication::applicationName().toUtf8() + '\n'
                             + QSysInfo::machineHostName().toUtf8() + '\n';
    QStringList locks;
    for (const char* store : {"CommonSetting.plist", "KxHotkeyProfiles.plist", "KxMixerProfiles.plist",
                              "KxDspProfiles.plist", "VANTOR_Configuration.plist"}) {
        locks << run.configFolder() + QLatin1Char('/') + QLatin1String(store) + QStringLiteral(".lock");
        QFile lock(locks.last());
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(owner) == owner.size());
    }
    // Kept fresh as their holder's would be, so that none ever looks stale.
    std::atomic<bool> holding{true};
    std::thread keeper([&] {
        while (holding) {
            for (const QString& lock : std::as_const(locks))
                ::utimes(QFile::encodeName(lock).constData(), nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    const auto release = qScopeGuard([&] {
        holding = false;
        keeper.join();
    });

    TimedLog transfers{run, kSerial};
    startToFirstPicture(m_app, transfers);
    if (QTest::currentTestFailed())
        return;
    const qint64 ns = press(run, Press::Volume, kVolumeColumn);
    QVERIFY(ns >= 0);
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return !writesFrom(transfers.lines, kMixerVolume, ns).isEmpty();
                 },
                 10000),
             qPrintable(run.logTail()));
    const qint64 tookMs = (writesFrom(transfers.lines, kMixerVolume, ns).first() - ns) / 1000000;
    QVERIFY2(tookMs <= atOnceNow(kBesideAPacedMuteMs), qPrintable(QString::number(tookMs)));
    int exitCode = -1;
    QVERIFY(run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    bool whole = false;
    const QSettings::SettingsMap mixer = storeContent(run.configFolder() + QStringLiteral("/KxMixerProfiles.plist"), &whole);
    QVERIFY(whole);
    QCOMPARE(storedLevel(mixer), QString::number(kVolumeA));
    for (const QString& lock : std::as_const(locks)) {
        QFile file(lock);
        QVERIFY2(file.open(QIODevice::ReadOnly) && file.readAll() == owner, qPrintable(lock));
    }
}

QTEST_MAIN(TestRunningAppSlowDisk)
#include "tst_running_app_slow_disk.moc"
