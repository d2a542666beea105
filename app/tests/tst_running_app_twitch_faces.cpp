// The Twitch live faces as the controller shows them: the running program
// with the delivered Twitch library, a member with one linked Twitch account,
// a viewer counter (2 x 2 and 2 x 1), a follower counter (2 x 1) and a chat
// box (2 x 4) stored on the first panel page, the fake Helix API answering
// the counts and the fake chat page growing lines. The faces are read from
// the panel frames on the wire: the counts at the size their style sheet
// gives them, the chat lines in the chat box with its whole area drawn, and
// a viewer's "&&&&&&" and "<b>bold</b>" shown as typed.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"

#include "FakeHelixService.h"
#include "twitch/FakeTwitchChatPages.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

using namespace PanelPicture;

namespace {

const QString kSerial = QStringLiteral("SIMTWFACES0001");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kHelixToken = QStringLiteral("running-tw-faces-helix-2b7c");
const QString kAccountId = QStringLiteral("tw-account-7702");
const QString kBroadcasterId = QStringLiteral("55120");
const QString kChatPath = QStringLiteral("/chat/orvane_faces");

constexpr auto widget = &RunningAppHarness::KeyAction::widget;

} // namespace

class TestRunningAppTwitchFaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void countsAndChatLinesReachThePanel();

private:
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppTwitchFaces::initTestCase()
{
    m_run.setUpForTest();
}

void TestRunningAppTwitchFaces::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
}

void TestRunningAppTwitchFaces::countsAndChatLinesReachThePanel()
{
    if (!m_run.logInMember(QStringLiteral("running-tw-faces-access"), QStringLiteral("running-tw-faces-refresh")))
        return;
    FakeHelixService helix;
    QVERIFY(helix.listen(false));
    helix.addAccount(QStringLiteral("orvane_faces"), kHelixToken);
    helix.setStream(kBroadcasterId, 321);
    helix.setFollowers(kBroadcasterId, 4321);
    QVERIFY(helix.writeHosts(m_run.commonSettingFile()));
    QVERIFY(FakeHelixService::writeHostRows(m_run.commonSettingFile(),
                                            {{QStringLiteral("twitchChatPageHosts"), QStringLiteral("127.0.0.1")}}));
    FakeTwitchChatPages pages;
    QVERIFY(pages.start());
    FakeTwitchChatPages::Line first;
    first.name = QStringLiteral("Ann");
    first.text = QStringLiteral("hello");
    pages.setChatPage(kChatPath, {first});

    QVERIFY(m_run.cloud().linkOneAccount(QStringLiteral("running-tw-faces-2"), QStringLiteral("running-tw-faces-3"),
                                         kAccountId, QStringLiteral("orvane_faces"), QStringLiteral("TWITCH"),
                                         {{"access_token", kHelixToken},
                                          {"refresh_token", "running-tw-faces-helix-r"},
                                          {"broadcaster_id", kBroadcasterId}}));
    QVERIFY(m_run.cloud().setReply(
        FakeCloudService::relatedUrlsPath(kAccountId),
        jsonReply({{"streams", QJsonArray{QJsonObject{{"live_url", "https://www.twitch.tv/orvane_faces"},
                                                      {"chat_url", pages.url(kChatPath)}}}}})));

    const auto counter = [](const char* title, const char* icon) {
        return QJsonObject{{"version", 1},
                           {"titlelist", QJsonArray{title}},
                           {"iconlist", QJsonArray{QStringLiteral(":/Twitch/images/") + icon}},
                           {"username", "orvane_faces"}};
    };
    const QJsonObject chat{{"version", 1},
                           {"titlelist", QJsonArray{""}},
                           {"iconlist", QJsonArray{":/Twitch/images/touchpanel_widget_tw_chatbox.png"}},
                           {"username", "orvane_faces"},
                           {"font_family", "Arial"},
                           {"font_size", "Standard"},
                           {"font_size_value", 20}};
    QVERIFY(m_run.storeActions(
        {widget("run-tw-viewer-2x2", "com.orvane.twitch.viewer", counter("Viewer", "touchpanel_widget_tw_view.png"), 0,
                0, 2, 2, 0),
         widget("run-tw-follower-2x1", "com.orvane.twitch.follower",
                counter("Follower", "touchpanel_widget_tw_follower.png"), 0, 2, 2, 1, 1),
         widget("run-tw-viewer-2x1", "com.orvane.twitch.viewer", counter("Viewer", "touchpanel_widget_tw_view.png"), 0,
                3, 2, 1, 1),
         widget("run-tw-chat", "com.orvane.twitch.chatbox", chat, 2, 0, 2, 4, 0)}));

    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("TwitchDll::startService"), 30000), qPrintable(m_run.logTail()));
    Watcher panel(m_run, kSerial);

    // The counts, at the sizes of the faces' style sheets: the viewer's 80 px
    // bold (2 x 2) and 42 px bold (2 x 1), the follower's 42 px bold italic
    // (2 x 1). Figures are about 0.7 of the font size high.
    const QRect viewerCount2x2 = QRect(16, 132, 276, 60).translated(cellBlock(0, 0, 2, 2).topLeft());
    const QRect followerCount2x1 = QRect(16, 44, 276, 50).translated(cellBlock(0, 2, 2, 1).topLeft());
    const QList<Figure> counts{{QStringLiteral("viewer 2x2"), viewerCount2x2, 80},
                               {QStringLiteral("follower 2x1"), followerCount2x1, 42},
                               {QStringLiteral("viewer 2x1"), QRect(0, 44, 291, 50).translated(cellBlock(0, 3, 2, 1).topLeft()), 42}};
    const QString figuresFault = waitForFigures(panel, counts, 90000, QStringLiteral("twitch-counts"));
    QVERIFY2(figuresFault.isEmpty(), qPrintable(figuresFault));
    // "321" and "4.32k": the figures are as wide as the text, not a few pixels.
    QVERIFY(inkIn(panel.picture(), viewerCount2x2, whitish).bounds.width() > 100);
    QVERIFY(inkIn(panel.picture(), followerCount2x1, whitish).bounds.width() > 80);

    // Chat lines: enough to fill the box, then two that hold what markup
    // would take. The newest line is at the bottom of the box.
    const QRect box = cellBlock(2, 0, 2, 4);
    const auto say = [&](const QString& name, const QString& text) {
        FakeTwitchChatPages::Line line;
        line.name = name;
        line.text = text;
        pages.addLine(kChatPath, line);
    };
    for (int i = 0; i < 18; ++i)
        say(QStringLiteral("Viewer%1").arg(i), QStringLiteral("line %1").arg(i));
    say(QStringLiteral("Amy"), QStringLiteral("&&&&&&"));
    const QString ampersandsFault =
        waitForNewestText(panel, box, QStringLiteral("&&&&&&"), 60000, QStringLiteral("twitch-chat-amps"));
    QVERIFY2(ampersandsFault.isEmpty(), qPrintable(ampersandsFault));
    // The whole box is drawn: its lower part is the chat's dark grey with
    // lines on it, not the black of an undrawn picture.
    const QString lowerFault = chatAreaDrawn(panel, box, QStringLiteral("twitch-chat-lower"));
    QVERIFY2(lowerFault.isEmpty(), qPrintable(lowerFault));

    // Markup a viewer typed is shown as the characters typed.
    say(QStringLiteral("Bo"), QStringLiteral("<b>bold</b>"));
    const QString markupFault =
        waitForNewestText(panel, box, QStringLiteral("<b>bold</b>"), 60000, QStringLiteral("twitch-chat-markup"));
    QVERIFY2(markupFault.isEmpty(), qPrintable(markupFault));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY(!m_run.log().contains(kHelixToken));
}

QTEST_MAIN(TestRunningAppTwitchFaces)
#include "tst_running_app_twitch_faces.moc"
