// The YouTube live faces as the controller shows them: the running program
// with the delivered YouTube library, a member with one linked Google
// account, a watching count (2 x 2 and 2 x 1), a subscriber count (2 x 1) and
// a live chat (2 x 4) stored on the first panel page, the fake cloud naming
// the fake live, channel and chat pages. The live page's host drops every
// load at first: once it is back, a tap on the watching face brings the
// page back (counted at the host). The faces are then read from the panel
// frames on the wire: the figures at their style sheets' sizes, the chat
// lines in the chat face with its whole area drawn, and chat text that the
// page carries as entities ("&amp;", "&lt;img …&gt;") shown as typed.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"

#include "PanelTouch.h"
#include "YouTubePagesThread.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

using namespace PanelPicture;

namespace {

const QString kSerial = QStringLiteral("SIMYTFACES0001");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kAccountId = QStringLiteral("yt-account-6610");
const QString kLivePath = QStringLiteral("/live/orvane_faces");
const QString kChannelPath = QStringLiteral("/channel/orvane_faces");
const QString kChatPath = QStringLiteral("/chat/orvane_faces");
const QString kPhotoPath = QStringLiteral("/photo.png");

constexpr auto widget = &RunningAppHarness::KeyAction::widget;

} // namespace

class TestRunningAppYoutubeFaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void pageComesBackAndFacesReachThePanel();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    int lookups() const { return int(m_run.cloud().requests(FakeCloudService::streamsPath(kAccountId)).size()); }

    RunningAppHarness m_run;
    YouTubePagesThread m_pages;
    QProcess m_app;
};

void TestRunningAppYoutubeFaces::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    QVERIFY(m_pages.begin());
}

void TestRunningAppYoutubeFaces::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
}

void TestRunningAppYoutubeFaces::pageComesBackAndFacesReachThePanel()
{
    if (!m_run.logInMember(QStringLiteral("running-yt-faces-access"), QStringLiteral("running-yt-faces-refresh")))
        return;
    m_pages.run([](FakeYouTubePages& p) {
        p.setLivePage(kLivePath, QStringLiteral("2,468 watching now"));
        p.dropNextLoads(kLivePath, 1000);
        p.setChannelPage(kChannelPath, QStringLiteral("12.3K"));
        p.setPicture(kPhotoPath);
        p.setChatPage(kChatPath, {{p.url(kPhotoPath), QStringLiteral("Ann"), QString(), QStringLiteral("hello")}});
    });
    QVERIFY(m_run.cloud().linkOneAccount(QStringLiteral("running-yt-faces-2"), QStringLiteral("running-yt-faces-3"),
                                         kAccountId, QStringLiteral("Orvane Faces"), QStringLiteral("GOOGLE")));
    QVERIFY(m_run.cloud().setReply(
        FakeCloudService::streamsPath(kAccountId),
        jsonReply({{"streams", QJsonArray{QJsonObject{{"view_count", 2468}, {"live_url", m_pages.url(kLivePath)}}}}})));
    QVERIFY(m_run.cloud().setReply(FakeCloudService::channelPath(kAccountId),
                                   jsonReply({{"channel_url", m_pages.url(kChannelPath)}})));
    QVERIFY(m_run.cloud().setReply(
        FakeCloudService::relatedUrlsPath(kAccountId),
        jsonReply({{"streams", QJsonArray{QJsonObject{{"status", "active"}, {"chat_url", m_pages.url(kChatPath)}}}}})));

    const auto count = [](const char* title, const char* icon) {
        return QJsonObject{{"version", 1},
                           {"titlelist", QJsonArray{title}},
                           {"iconlist", QJsonArray{QStringLiteral(":/YouTube/images/") + icon}}};
    };
    const QJsonObject chat{{"version", 1},
                           {"titlelist", QJsonArray{""}},
                           {"iconlist", QJsonArray{":/YouTube/images/touchpanel_widget_yt_chatbox.png"}},
                           {"font_family", "Arial"},
                           {"font_size", "Standard"},
                           {"font_size_value", 20}};
    QVERIFY(m_run.storeActions(
        {widget("run-yt-watching-2x2", "com.orvane.youtube.follower",
                count("Watching Now", "touchpanel_widget_yt_view.png"), 0, 0, 2, 2, 0),
         widget("run-yt-subscribe-2x1", "com.orvane.youtube.subscribe",
                count("Subscriber", "touchpanel_widget_yt_sub.png"), 0, 2, 2, 1, 1),
         widget("run-yt-watching-2x1", "com.orvane.youtube.follower",
                count("Watching Now", "touchpanel_widget_yt_view.png"), 0, 3, 2, 1, 1),
         widget("run-yt-chat", "com.orvane.youtube.chatbox", chat, 2, 0, 2, 4, 0)}));

    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("YouTubeDll::startService"), 30000), qPrintable(m_run.logTail()));

    // The live page's loads fail while its host drops them; once the
    // actions' first lookups are over (none for 5 s of an idle machine), the
    // host comes back.
    QVERIFY2(LoadWait::until([&] { return m_pages.loads(kLivePath) > 0; }, 90000), qPrintable(m_run.logTail()));
    int settled = lookups();
    int quiet = 0;
    QVERIFY(LoadWait::until(
        [&] {
            LoadWait::elapse(1000);
            const int now = lookups();
            quiet = now == settled ? quiet + 1 : 0;
            settled = now;
            return quiet >= 5;
        },
        120000));
    m_pages.run([](FakeYouTubePages& p) { p.dropNextLoads(kLivePath, 0); });
    LoadWait::elapse(2000);
    const int loadsBefore = m_pages.loads(kLivePath);

    // A tap on the watching face, once the panel shows its page: one lookup,
    // and the page loads again.
    Watcher panel(m_run, kSerial);
    QVERIFY2(panel.waitFor([](const QImage&) { return true; }, 60000), qPrintable(m_run.logTail()));
    const int lookupsBefore = lookups();
    QVERIFY(tapPanel(m_run, kSerial, 80, 60));
    QVERIFY2(LoadWait::until([&] { return lookups() > lookupsBefore; }, 30000), qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return m_pages.loads(kLivePath) > loadsBefore; }, 15000),
             qPrintable(m_run.logTail()));

    // The figures, at the sizes of the faces' style sheets: watching 80 px
    // (2 x 2) and 42 px (2 x 1) bold italic, subscribers 30 px bold (2 x 1).
    const QRect watchingCount2x2 = QRect(16, 132, 276, 60).translated(cellBlock(0, 0, 2, 2).topLeft());
    const QRect subscribeCount2x1 = QRect(0, 44, 291, 50).translated(cellBlock(0, 2, 2, 1).topLeft());
    const QList<Figure> figures{{QStringLiteral("watching 2x2"), watchingCount2x2, 80},
                                {QStringLiteral("subscribers 2x1"), subscribeCount2x1, 30},
                                {QStringLiteral("watching 2x1"), QRect(0, 44, 291, 50).translated(cellBlock(0, 3, 2, 1).topLeft()), 42}};
    const QString figuresFault = waitForFigures(panel, figures, 90000, QStringLiteral("youtube-figures"));
    QVERIFY2(figuresFault.isEmpty(), qPrintable(figuresFault));
    // "2468" and "12.3K" as wide as the text.
    QVERIFY(inkIn(panel.picture(), watchingCount2x2, whitish).bounds.width() > 150);
    QVERIFY(inkIn(panel.picture(), subscribeCount2x1, whitish).bounds.width() > 60);

    // Chat messages: enough to fill the face, then two that carry what a
    // viewer typed as the page's markup does.
    const QRect box = cellBlock(2, 0, 2, 4);
    const QString photo = m_pages.url(kPhotoPath);
    m_pages.run([&](FakeYouTubePages& p) {
        for (int i = 0; i < 18; ++i)
            p.addChatMessage(kChatPath, {photo, QStringLiteral("Viewer%1").arg(i), QString(), QStringLiteral("line %1").arg(i)});
        p.addChatMessage(kChatPath, {photo, QStringLiteral("Amy"), QString(), QStringLiteral("&amp;&amp;&amp;&amp;&amp;&amp;")});
    });
    const QString ampersandsFault =
        waitForNewestText(panel, box, QStringLiteral(": &&&&&&"), 90000, QStringLiteral("youtube-chat-amps"));
    QVERIFY2(ampersandsFault.isEmpty(), qPrintable(ampersandsFault));
    const QString lowerFault = chatAreaDrawn(panel, box, QStringLiteral("youtube-chat-lower"));
    QVERIFY2(lowerFault.isEmpty(), qPrintable(lowerFault));

    m_pages.run([&](FakeYouTubePages& p) {
        p.addChatMessage(kChatPath, {photo, QStringLiteral("Bo"), QString(), QStringLiteral("&lt;img src=x&gt;")});
    });
    const QString markupFault =
        waitForNewestText(panel, box, QStringLiteral(": <img src=x>"), 60000, QStringLiteral("youtube-chat-markup"));
    QVERIFY2(markupFault.isEmpty(), qPrintable(markupFault));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppYoutubeFaces)
#include "tst_running_app_youtube_faces.moc"
