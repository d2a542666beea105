// A controller swapped for the other model under the running program: the
// plug-in system of the first model is replaced by one for the second, and
// the old one goes some time later. A member with a linked Twitch and a
// linked Google account, a Twitch viewer and follower counter, a YouTube
// watching count and a Twitch clear-chat cell on the first panel page. After
// the swap the second model's faces show the counts read from the wire, one
// press of the clear-chat cell sends one request to the fake Helix API, and
// taps on every Twitch and YouTube cell leave the program running. Both
// directions in one program, ZD77 to ZD44, back and to the ZD44 again (each
// model's second connection sets its pages up anew); it then ends cleanly.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"

#include "HelixThread.h"
#include "PanelTouch.h"
#include "YouTubePagesThread.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

using namespace PanelPicture;

namespace {

const QString kSerial = QStringLiteral("SIMSWAPMODEL01");
const QString kZd77 =
    QStringLiteral("zd77 %1 main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kZd44 = QStringLiteral("zd44 %1 main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");

const QString kHelixToken = QStringLiteral("running-swap-helix-5d21");
const QString kTwitchAccount = QStringLiteral("tw-swap-4410");
const QString kBroadcasterId = QStringLiteral("66230");
const QString kGoogleAccount = QStringLiteral("yt-swap-8821");
const QString kLivePath = QStringLiteral("/live/orvane_swap");
const QString kChannelPath = QStringLiteral("/channel/orvane_swap");

constexpr auto widget = &RunningAppHarness::KeyAction::widget;

// Centres of the cells the test touches (columns and rows of 158 x 116).
QPoint cellCentre(int column, int row)
{
    return cellBlock(column, row, 1, 1).center();
}

} // namespace

class TestRunningAppModelSwap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void servicesSurviveTheSwap_data();
    void servicesSurviveTheSwap();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    int lookups() const { return int(m_run.cloud().requests(FakeCloudService::streamsPath(kGoogleAccount)).size()); }
    // Plugs the controller (a "plug" line's model, serial and versions) and
    // waits until its panel is turned on; false when it is not.
    bool plugUntilPanelOn(const QString& plug);
    // Waits until the controller's newest picture shows the three counts at
    // their faces' font sizes.
    QString waitForCounts(const QString& name);
    // For a failure message: how the program ended, or the end of its log.
    QString programState() const;

    RunningAppHarness m_run;
    HelixThread m_helix;
    YouTubePagesThread m_pages;
    QProcess m_app;
    QString m_plugged; // the plug line of the controller the program serves now
};

void TestRunningAppModelSwap::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    if (!m_run.logInMember(QStringLiteral("running-swap-access"), QStringLiteral("running-swap-refresh")))
        return;
    QVERIFY(m_helix.begin());
    m_helix.run([](FakeHelixService& h) {
        h.addAccount(QStringLiteral("orvane_swap"), kHelixToken);
        h.setStream(kBroadcasterId, 321);
        h.setFollowers(kBroadcasterId, 4321);
    });
    QVERIFY(m_helix.writeHosts(m_run.commonSettingFile()));
    QVERIFY(m_pages.begin());
    m_pages.run([](FakeYouTubePages& p) {
        p.setLivePage(kLivePath, QStringLiteral("2,468 watching now"));
        p.setChannelPage(kChannelPath, QStringLiteral("12.3K"));
    });

    const FakeCloudThread& cloud = m_run.cloud();
    QVERIFY(cloud.linkAccounts(
        QStringLiteral("running-swap-2"), QStringLiteral("running-swap-3"),
        QJsonArray{
            FakeCloudThread::linkedAccount(kTwitchAccount, QStringLiteral("orvane_swap"), QStringLiteral("TWITCH"),
                                           {{"access_token", kHelixToken},
                                            {"refresh_token", "running-swap-helix-r"},
                                            {"broadcaster_id", kBroadcasterId}}),
            FakeCloudThread::linkedAccount(kGoogleAccount, QStringLiteral("Orvane Swap"), QStringLiteral("GOOGLE"))}));
    QVERIFY(cloud.setReply(
        FakeCloudService::relatedUrlsPath(kTwitchAccount),
        jsonReply({{"streams", QJsonArray{QJsonObject{{"live_url", "https://www.twitch.tv/orvane_swap"}}}}})));
    QVERIFY(cloud.setReply(
        FakeCloudService::streamsPath(kGoogleAccount),
        jsonReply({{"streams", QJsonArray{QJsonObject{{"view_count", 2468}, {"live_url", m_pages.url(kLivePath)}}}}})));
    QVERIFY(cloud.setReply(FakeCloudService::channelPath(kGoogleAccount),
                           jsonReply({{"channel_url", m_pages.url(kChannelPath)}})));

    const auto twitchCounter = [](const char* title, const char* icon) {
        return QJsonObject{{"version", 1},
                           {"titlelist", QJsonArray{title}},
                           {"iconlist", QJsonArray{QStringLiteral(":/Twitch/images/") + icon}},
                           {"username", "orvane_swap"}};
    };
    RunningAppHarness::KeyAction clear{QStringLiteral("run-swap-clear"), QStringLiteral("com.orvane.twitch.chat.clear"),
                                       QJsonObject{}, 3};
    clear.slot = QStringLiteral("widget");
    clear.page = 2;
    QVERIFY(m_run.storeActions(
        {widget("run-swap-viewer", "com.orvane.twitch.viewer", twitchCounter("Viewer", "touchpanel_widget_tw_view.png"),
                0, 0, 2, 1, 1),
         widget("run-swap-follower", "com.orvane.twitch.follower",
                twitchCounter("Follower", "touchpanel_widget_tw_follower.png"), 0, 1, 2, 1, 1),
         widget("run-swap-watching", "com.orvane.youtube.follower",
                QJsonObject{{"version", 1},
                            {"titlelist", QJsonArray{"Watching Now"}},
                            {"iconlist", QJsonArray{":/YouTube/images/touchpanel_widget_yt_view.png"}}},
                0, 2, 2, 1, 1),
         clear}));
}

// A row leaves the program running with its second model for the next row;
// a failed row ends it.
void TestRunningAppModelSwap::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    RunningAppHarness::killIfRunning(m_app);
    m_plugged.clear();
}

// After the swaps the program ends cleanly.
void TestRunningAppModelSwap::cleanupTestCase()
{
    if (m_app.state() == QProcess::NotRunning)
        return;
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

bool TestRunningAppModelSwap::plugUntilPanelOn(const QString& plug)
{
    const QString panelOn = QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]");
    const qsizetype before = m_run.log().count(panelOn);
    if (command(QStringLiteral("plug ") + plug.arg(kSerial)) != QStringList{QStringLiteral("ok")})
        return false;
    // A program under the sanitizers takes half a minute to set a controller up.
    return LoadWait::until([&] { return m_run.log().count(panelOn) > before; }, 90000);
}

QString TestRunningAppModelSwap::waitForCounts(const QString& name)
{
    // 2 x 1 faces: the counts in 42 px bold figures ("321", "4.32k", "2468").
    const QRect label(0, 44, 291, 50);
    const QList<Figure> counts{{QStringLiteral("viewer"), label.translated(cellBlock(0, 0, 2, 1).topLeft()), 42},
                               {QStringLiteral("follower"), label.translated(cellBlock(0, 1, 2, 1).topLeft()), 42},
                               {QStringLiteral("watching"), label.translated(cellBlock(0, 2, 2, 1).topLeft()), 42}};
    Watcher panel(m_run, kSerial);
    return waitForFigures(panel, counts, 60000, name);
}

QString TestRunningAppModelSwap::programState() const
{
    if (m_app.state() != QProcess::NotRunning)
        return m_run.logTail();
    return QStringLiteral("the program ended: %1, exit code %2\n%3")
        .arg(m_app.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("exited"))
        .arg(m_app.exitCode())
        .arg(m_run.logTail());
}

void TestRunningAppModelSwap::servicesSurviveTheSwap_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The first connection of the ZD44, then each model again after the
    // other, whose pages exist by then.
    QTest::newRow("ZD77 to ZD44") << kZd77 << kZd44;
    QTest::newRow("ZD44 to ZD77") << kZd44 << kZd77;
    QTest::newRow("ZD77 to ZD44 again") << kZd77 << kZd44;
}

// Each row swaps the controller the program serves for the other model; the
// rows run in one program, each from the model the row before left (a row
// run alone starts the program with its first model: "ZD44 to ZD77" alone
// is a ZD44 plugged at the start).
void TestRunningAppModelSwap::servicesSurviveTheSwap()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    if (m_plugged != first) {
        RunningAppHarness::killIfRunning(m_app);
        QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
        QVERIFY2(plugUntilPanelOn(first), qPrintable(programState()));
        m_plugged = first;
        const QString firstFault = waitForCounts(QStringLiteral("swap-first"));
        QVERIFY2(firstFault.isEmpty(), qPrintable(firstFault + QLatin1Char('\n') + programState()));
    }

    // The other model on the same port: a new plug-in system serves it.
    const QString made = QStringLiteral("KxVantorPluginSystem: Initialize Built-in");
    const QString gone = QStringLiteral("LEAVE KxVantorPluginSystem::~KxVantorPluginSystem()");
    const int madeBefore = int(m_run.log().count(made));
    const int goneBefore = int(m_run.log().count(gone));
    const QString left = QStringLiteral("[SDK] Device left");
    const int leftBefore = int(m_run.log().count(left));
    const RunningAppHarness::LogMark swapStart = m_run.logMark();
    QCOMPARE(command(QStringLiteral("unplug ") + kSerial), QStringList{QStringLiteral("ok")});
    QVERIFY2(LoadWait::until([&] { return m_run.log().count(left) > leftBefore; }, 10000), qPrintable(programState()));
    command(QStringLiteral("log-clear"));
    QVERIFY2(plugUntilPanelOn(second), qPrintable(programState()));
    m_plugged = second;
    // The first model's system is gone before the second's faces are read.
    QVERIFY2(LoadWait::until(
                 [&] { return m_run.log().count(made) > madeBefore && m_run.log().count(gone) > goneBefore; }, 60000),
             qPrintable(programState()));
    const QString secondFault = waitForCounts(QStringLiteral("swap-second"));
    QVERIFY2(secondFault.isEmpty(), qPrintable(secondFault + QLatin1Char('\n') + programState()));

    // One press of the clear-chat cell, once the second model's action has
    // its account: one request to Helix.
    QVERIFY2(m_run.waitForPressOutcome(QStringLiteral("[PluginTwitchChatClear] run-swap-clear"),
                                       QStringLiteral("a press acts"), swapStart),
             qPrintable(programState()));
    const QPoint clearCell = cellCentre(3, 0);
    const qsizetype clears = m_helix.requestsTo(QStringLiteral("/helix/moderation/chat")).size();
    QVERIFY2(tapPanel(m_run, kSerial, clearCell.x(), clearCell.y()), qPrintable(programState()));
    QVERIFY2(LoadWait::until(
                 [&] { return m_helix.requestsTo(QStringLiteral("/helix/moderation/chat")).size() > clears; }, 30000),
             qPrintable(programState()));

    // Taps on the live faces: the YouTube one (its count shown, so its
    // account known) asks for its page again; the program goes on running
    // through all of them.
    const int lookupsBefore = lookups();
    const QPoint watching = cellCentre(0, 2);
    QVERIFY2(tapPanel(m_run, kSerial, watching.x(), watching.y()), qPrintable(programState()));
    QVERIFY2(LoadWait::until([&] { return lookups() > lookupsBefore; }, 30000), qPrintable(programState()));
    // The clear-chat press, taken before that tap, sent its one request.
    QCOMPARE(m_helix.requestsTo(QStringLiteral("/helix/moderation/chat")).size(), clears + 1);
    // The Twitch faces' taps, then the YouTube one's again: its lookup says
    // the program took the taps before it and goes on running.
    const int lookupsAfter = lookups();
    for (const QPoint cell : {cellCentre(0, 0), cellCentre(1, 1), watching})
        QVERIFY2(tapPanel(m_run, kSerial, cell.x(), cell.y()), qPrintable(programState()));
    QVERIFY2(LoadWait::until([&] { return lookups() > lookupsAfter; }, 30000), qPrintable(programState()));
    QVERIFY2(m_app.state() == QProcess::Running, qPrintable(programState()));
}

QTEST_MAIN(TestRunningAppModelSwap)
#include "tst_running_app_model_swap.moc"
