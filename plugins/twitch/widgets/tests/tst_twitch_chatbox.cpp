// The chat box: its face's render pass and downloads (images served on
// loopback), its panel, and its action against the application's command
// server on 127.0.0.1 (the test records the chat-page queries and pushes
// account and chat messages to the library's clients); end to end with the
// live services, the fake cloud and the fixture chat page in a hidden web
// view. Intervals scaled with OrvClock; a temporary home for the images.

#include "../../tests/TwitchTestSupport.h"

#include "AssetDownloader.h"
#include "ChatboxSessionManager.h"
#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "PlugInRemoteDownloader.h"
#include "TestHome.h"
#include "WebEngineTestMain.h"
#include "constants/KxRemoteCommands.h"
#include "live/TwitchLiveServices.h"
#include "remote/RemoteCommandController.h"
#include "twitch/FakeTwitchChatPages.h"
#include "widgets/PluginTwitchLiveChatbox.h"
#include "widgets/WidgetIconTwitchLiveChatbox.h"
#include "widgets/WidgetPropertyTwitchLiveChatbox.h"
#include "widgets/OrvFontFamilies.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QFontDatabase>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <memory>

using namespace TwitchTest;

namespace {

constexpr double kScale = 0.2;
const QString kLibrary = QStringLiteral("BridgeTwitch");
const QString kAccessA = QStringLiteral("cloud-access-a-71d3");
const QString kAccessB = QStringLiteral("cloud-access-b-0c9e");
const QString kStart = QStringLiteral("<div style=\"text-align: left\">");
const QString kEnd = QStringLiteral("</span></div>");

QJsonObject text(const QString& payload)
{
    return {{"type", "text"}, {"class", "text-fragment"}, {"payload", payload}};
}

QJsonObject img(const QString& url)
{
    return {{"type", "img"}, {"payload", url}};
}

QJsonObject entry(const QJsonArray& id, const QJsonArray& message)
{
    return {{"id", id}, {"message", message}};
}

QString nameSpan(const QString& family, int size, const QString& colour)
{
    return QStringLiteral("<span style=\"font-family: %1; font-size: %2px; color: %3\">").arg(family).arg(size).arg(colour);
}

QString messageSpan(const QString& family, int size)
{
    return QStringLiteral("</span><span style=\"font-family: %1; font-size: %2px; color: #ffffff; vertical-align:bottom\";>")
        .arg(family)
        .arg(size);
}

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonObject tokenMessage(const QString& user, const QString& accountId, const QString& access)
{
    return {{"task", KxRemoteCommands::kUpdateTwitchToken},
            {"params", QJsonObject{{"userName", user},
                                   {"accountId", accountId},
                                   {"accessToken", access},
                                   {"token", "helix-" + user},
                                   {"broadcasterId", "b-" + user}}}};
}

QJsonObject chatPush(const QString& user, const QJsonArray& content)
{
    return {{"task", KxRemoteCommands::kUpdateChatContent},
            {"params", QJsonObject{{"userName", user}, {"chatContent", content}}}};
}

} // namespace

class TstTwitchChatbox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // face
    void firstLinesAndColours();
    void escapingAndBadInput();
    void historyKeeps25();
    void fontsForNewLinesOnly();
    void clearAndQueuedViewUpdate();
    void statusOverlay();
    void layouts_data();
    void layouts();
    void imagesDownloadedOnce();
    void failedImageTriedAgain();
    void faceDeletedWhileDownloading();
    void hangingDownloadRendersAfterTimeout();
    // panel
    void panelFontLists();
    void panelAccountOperations();
    // action
    void payload_data();
    void payload();
    void greetingAndAccountPass();
    void storedAccountAndOtherLines();
    void pickingAnAccount();
    void noAccountAndRemoval();
    void endToEndFixtureLines();
    void noLogLineHoldsAToken();

private:
    std::unique_ptr<PluginTwitchLiveChatbox> ready(const QJsonObject& settings = {}, int layout = 0);
    void push(const QJsonObject& message, const QString& subject) { m_rcc->sendOwnedSubjectMessage(kLibrary, subject, message); }
    int received(const QString& task) const
    {
        int n = 0;
        for (const QJsonObject& m : m_received)
            n += m.value("task").toString() == task ? 1 : 0;
        return n;
    }
    QList<QJsonObject> chatQueries() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : m_received)
            if (m.value("task").toString() == KxRemoteCommands::kQueryChatUrl)
                out << m;
        return out;
    }

    QTemporaryDir m_home;
    LoopbackHttpServer m_images;
    FakeCloudService m_cloud;
    FakeTwitchChatPages m_pages;
    std::unique_ptr<RemoteCommandController> m_rcc;
    QList<QJsonObject> m_received;
    QTranslator m_translator;
};

void TstTwitchChatbox::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    LogCapture::install();
    QVERIFY(m_translator.load(QStringLiteral(":/Twitch/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
    QLoggingCategory::setFilterRules(QStringLiteral("orv.twitch.debug=true"));
    OrvClock::setScale(kScale);
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    QVERIFY(m_images.listen());
    LoopbackHttpServer::Route png;
    png.body = pngBytes();
    png.contentType = "image/png";
    m_images.setRoute("/emote.png", png);
    m_images.setRoute("/badge.png", png);
    LoopbackHttpServer::Route hang;
    hang.hang = true;
    m_images.setRoute("/hang.png", hang);
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    m_images.setRoute("/missing.png", missing);
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    QVERIFY(m_pages.start());
    LoopbackHttpServer::Route none;
    none.status = 404;
    m_cloud.setReply("/table/", none);
    PlugInRemoteAPI::setRemoteTableUrlSource([this] { return m_cloud.baseUrl() + QStringLiteral("/table/"); });
}

void TstTwitchChatbox::init()
{
    m_received.clear();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    setLibrary(m_rcc->listeningPort());
    connect(m_rcc.get(), &RemoteCommandController::eventDidDispatch, this,
            [this](QWebSocket*, const QJsonObject& m) { m_received << m; });
    m_rcc->addExternalTaskHandler(KxRemoteCommands::kQueryChatUrl,
                                  [this](QWebSocket&, const QJsonObject& m) { m_received << m; });
}

void TstTwitchChatbox::cleanup()
{
    m_rcc.reset();
}

std::unique_ptr<PluginTwitchLiveChatbox> TstTwitchChatbox::ready(const QJsonObject& settings, int layout)
{
    auto action = std::make_unique<PluginTwitchLiveChatbox>(layout);
    const int queries = received(KxRemoteCommands::kQueryTwitchToken);
    action->init(QStringLiteral("chat-1"), settings);
    if (!QTest::qWaitFor([&] { return received(KxRemoteCommands::kQueryTwitchToken) > queries; }, kWaitMs))
        return nullptr;
    return action;
}

// ---- face

void TstTwitchChatbox::firstLinesAndColours()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    QSignalSpy updated(&face, &WidgetIconTwitchLiveChatbox::onContentDidUpdate);
    const QJsonObject line = entry({text("12:01"), text("bob")}, {text(": "), text("hi")});
    face.updateChatboxContent({line});
    const QString first = kStart + nameSpan("Arial", 20, "#ff9900") + "12:01bob" + messageSpan("Arial", 20) + ": hi" + kEnd;
    QCOMPARE(face.history(), QStringList{first});
    QCOMPARE(face.document(), "<html><body style=\"background-color: #101010\">" + first + "</body></html>");
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.first().first().toString(), face.document());
    face.updateChatboxContent({line});
    QCOMPARE(face.history().size(), 2);
    QVERIFY(face.history().at(1).contains(nameSpan("Arial", 20, "#d8d828")));
    // The alternation goes on across batches and within one.
    face.updateChatboxContent({line, line});
    QVERIFY(face.history().at(2).contains("#ff9900"));
    QVERIFY(face.history().at(3).contains("#d8d828"));
    // A batch with no entries rebuilds the same document.
    const QString before = face.document();
    face.updateChatboxContent({});
    QCOMPARE(face.document(), before);
    QCOMPARE(updated.size(), 4);
}

void TstTwitchChatbox::escapingAndBadInput()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    face.updateChatboxContent({entry({text("<i>\"x\"&")}, {text("a<b>c")})});
    const QString line = face.history().first();
    QVERIFY(line.contains("&lt;i&gt;&quot;x&quot;&amp;"));
    QVERIFY(line.contains("a&lt;b&gt;c"));
    QVERIFY(!line.contains("<b>"));
    QTRY_COMPARE(face.chatView()->toPlainText(), QStringLiteral("<i>\"x\"&a<b>c"));
    // Missing parts, other types and non-objects render as empty parts.
    face.clearChatboxContent();
    face.updateChatboxContent({QJsonObject{}, 7, "text",
                               QJsonObject{{"id", "x"}, {"message", QJsonArray{QJsonObject{{"type", "svg"}, {"payload", "<svg/>"}}, 3,
                                                                                 QJsonObject{{"type", "text"}}}}}});
    const QString empty = kStart + nameSpan("Arial", 20, "#d8d828") + messageSpan("Arial", 20) + kEnd;
    QCOMPARE(face.history().size(), 4);
    QCOMPARE(face.history().at(0), empty);
    QCOMPARE(face.history().at(3), kStart + nameSpan("Arial", 20, "#ff9900") + messageSpan("Arial", 20) + kEnd);
    // An image that is not in the map gives an empty source (and a download).
    face.renderBatch({entry({}, {img("http://127.0.0.1:1/none.png")})});
    QVERIFY(face.history().last().contains("<img src=\"\"></img>"));
}

void TstTwitchChatbox::historyKeeps25()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    for (int i = 0; i < 30; ++i) {
        const int before = LogCapture::count("[TwitchChatboxIcon][RemoveTailOfHistory1] 25");
        face.updateChatboxContent({entry({text(QString::number(i))}, {text("m")})});
        QCOMPARE(LogCapture::count("[TwitchChatboxIcon][RemoveTailOfHistory1] 25") - before, i >= 25 ? 1 : 0);
    }
    QCOMPARE(face.history().size(), 25);
    QVERIFY(face.history().first().contains(">5</span>") || face.history().first().contains("\">5"));
    QVERIFY(face.history().last().contains("\">29"));
}

void TstTwitchChatbox::fontsForNewLinesOnly()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    for (int i = 0; i < 10; ++i)
        face.updateChatboxContent({entry({text("n")}, {text("m")})});
    face.updateFontSize(28);
    face.updateFontFamily("Serif");
    face.updateChatboxContent({entry({text("n")}, {text("m")})});
    const QStringList lines = face.history();
    for (int i = 0; i < 10; ++i)
        QVERIFY(lines.at(i).contains("font-family: Arial; font-size: 20px") && !lines.at(i).contains("28px"));
    QVERIFY(lines.at(10).contains("font-family: Serif; font-size: 28px"));
}

void TstTwitchChatbox::clearAndQueuedViewUpdate()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    face.updateChatboxContent({entry({text("a")}, {text("first")})});
    // The view changes only when the event loop runs.
    QVERIFY(!face.chatView()->toPlainText().contains("first"));
    QTRY_VERIFY(face.chatView()->toPlainText().contains("first"));
    face.clearChatboxContent();
    QCOMPARE(face.document(), WidgetIconTwitchLiveChatbox::kEmptyDocument);
    QVERIFY(face.history().isEmpty());
    QVERIFY(face.chatView()->toPlainText().trimmed().isEmpty());
    face.updateChatboxContent({entry({text("b")}, {text("second")})});
    QCOMPARE(face.history().size(), 1);
    QVERIFY(face.history().first().contains("#d8d828"));  // the colour goes on
    QTRY_VERIFY(face.chatView()->toPlainText().contains("second"));
}

void TstTwitchChatbox::statusOverlay()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    QVERIFY(face.overlayShown());
    QCOMPARE(face.statusText(), QString());
    face.updateChatboxContent({entry({text("a")}, {text("kept")})});
    face.updateStatus(TiwtchLiveStatus::Ready);
    QVERIFY(!face.overlayShown());
    QCOMPARE(face.statusText(), QStringLiteral("Hello, let's chat!"));
    face.updateStatus(TiwtchLiveStatus::Connecting);
    QVERIFY(face.overlayShown());
    QCOMPARE(face.statusText(), QStringLiteral("Connecting…"));
    face.updateStatus(2);
    QCOMPARE(face.statusText(), QStringLiteral("Select an Account"));
    face.updateStatus(5);
    QCOMPARE(face.statusText(), QStringLiteral("Select an Account"));
    QVERIFY(face.overlayShown());
    QCOMPARE(face.history().size(), 1);
}

void TstTwitchChatbox::layouts_data()
{
    QTest::addColumn<int>("actionLayout");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("overlay");
    QTest::newRow("0: 2 x 4") << 0 << QSize(308, 456) << QPoint(34, 83);
    QTest::newRow("1: 2 x 2") << 1 << QSize(308, 224) << QPoint(34, 7);
    QTest::newRow("2: 3 x 4") << 2 << QSize(466, 456) << QPoint(113, 83);
    QTest::newRow("3: 4 x 3") << 3 << QSize(624, 340) << QPoint(192, 45);
    QTest::newRow("9: 2 x 4") << 9 << QSize(308, 456) << QPoint(34, 83);
}

void TstTwitchChatbox::layouts()
{
    QFETCH(int, actionLayout);
    QFETCH(QSize, size);
    QFETCH(QPoint, overlay);
    PluginTwitchLiveChatbox action(actionLayout);
    QWidget* face = action.pluginWidget();
    QCOMPARE(face->size(), size);
    QCOMPARE(face->findChild<QWidget*>("widgetStatus")->geometry(), QRect(overlay, QSize(240, 170)));
    QCOMPARE(face->findChild<QWidget*>("background")->size(), size);
    QCOMPARE(action.face()->chatView()->size(), size);
    QCOMPARE(action.propertyWidget()->size(), QSize(824, 234));
}

void TstTwitchChatbox::imagesDownloadedOnce()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    m_images.clearRequests();
    const QString emote = m_images.url("/emote.png").toString();
    const QString badge = m_images.url("/badge.png").toString();
    const QJsonArray batch{entry({img(badge), text("ann")}, {text("x "), img(emote)}),
                           entry({text("bob")}, {img(emote)})};
    face.updateChatboxContent(batch);
    QCOMPARE(face.pendingBatches(), 1);
    QVERIFY(face.history().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(face.history().size(), 2, kWaitMs);
    // Listed twice for download in one batch, registered once.
    QCOMPARE(m_images.requests().size(), 3);
    const QString file = ChatboxSessionManager::getInstance()->urlToFilename(QUrl(emote));
    QVERIFY(QFile::exists(file));
    QVERIFY(face.history().at(0).contains(QStringLiteral("<img src=\"%1\"/>\r").arg(ChatboxSessionManager::getInstance()->urlToFilename(QUrl(badge)))));
    QVERIFY(face.history().at(0).contains(QStringLiteral("<img src=\"%1\"></img>").arg(file)));
    QVERIFY(face.history().at(1).contains(QStringLiteral("<img src=\"%1\"></img>").arg(file)));
    // Known now: the next batch renders at once.
    face.updateChatboxContent({entry({}, {img(emote)})});
    QCOMPARE(face.history().size(), 3);
    QCOMPARE(m_images.requests().size(), 3);
}

void TstTwitchChatbox::failedImageTriedAgain()
{
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    m_images.clearRequests();
    const QString missing = m_images.url("/missing.png").toString();
    face.updateChatboxContent({entry({}, {img(missing)})});
    QTRY_COMPARE_WITH_TIMEOUT(face.history().size(), 1, kWaitMs);
    QVERIFY(face.history().first().contains("<img src=\"\"></img>"));
    QVERIFY(!ChatboxSessionManager::getInstance()->isUrlExisted(QUrl(missing)));
    face.updateChatboxContent({entry({}, {img(missing)})});
    QTRY_COMPARE_WITH_TIMEOUT(face.history().size(), 2, kWaitMs);
    QCOMPARE(m_images.requests().size(), 2);
}

void TstTwitchChatbox::faceDeletedWhileDownloading()
{
    auto face = std::make_unique<WidgetIconTwitchLiveChatbox>(PluginMultiLayout::Layout2x2);
    m_images.clearRequests();
    const QString hanging = m_images.url("/hang.png").toString();
    face->updateChatboxContent({entry({}, {img(hanging)})});
    // Another batch renders meanwhile, in its own order.
    face->updateChatboxContent({entry({text("now")}, {})});
    QCOMPARE(face->history().size(), 1);
    QCOMPARE(face->pendingBatches(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_images.requests().size() >= 1, kWaitMs);
    face.reset();
    QTest::qWait(200);
}

void TstTwitchChatbox::hangingDownloadRendersAfterTimeout()
{
    // 30 s of the downloader's bound at this scale: 300 ms.
    OrvClock::setScale(0.01);
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    const QString hanging = m_images.url("/hang.png").toString();
    face.updateChatboxContent({entry({text("late")}, {img(hanging)})});
    QVERIFY(face.history().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(face.history().size(), 1, kWaitMs);
    OrvClock::setScale(kScale);
    QCOMPARE(face.pendingBatches(), 0);
    QVERIFY(face.history().first().contains("<img src=\"\"></img>"));
    QVERIFY(!ChatboxSessionManager::getInstance()->isUrlExisted(QUrl(hanging)));
}

// ---- panel

void TstTwitchChatbox::panelFontLists()
{
    WidgetPropertyTwitchLiveChatbox panel;
    QComboBox* sizes = panel.fontSizeBox();
    QCOMPARE(sizes->count(), 3);
    const QList<QPair<QString, int>> expected{{"Standard", 20}, {"Middle", 24}, {"Big", 28}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sizes->itemText(i), expected.at(i).first);
        QCOMPARE(sizes->itemData(i).toInt(), expected.at(i).second);
    }
    QCOMPARE(sizes->currentText(), QStringLiteral("Standard"));
    // The database's families by their plain names: no "[Foundry]" tag.
    const QStringList families = OrvFontFamilies::families();
    QCOMPARE(panel.fontFamilyBox()->count(), families.size());
    for (int i = 0; i < panel.fontFamilyBox()->count(); ++i)
        QVERIFY2(!panel.fontFamilyBox()->itemText(i).contains('['), qPrintable(panel.fontFamilyBox()->itemText(i)));
    if (!families.isEmpty()) {
        QCOMPARE(panel.fontFamilyBox()->currentText(), families.first());
        QCOMPARE(panel.fontFamilyBox()->itemData(0).toString(), families.first());
    }
    QSignalSpy size(&panel, &WidgetPropertyTwitchLiveChatbox::fontSizeChanged);
    QSignalSpy family(&panel, &WidgetPropertyTwitchLiveChatbox::fontFamilyTextChanged);
    panel.activeFontSize("Middle");
    QCOMPARE(sizes->currentText(), QStringLiteral("Middle"));
    panel.activeFontSize("Mittel");  // a text of another language
    QCOMPARE(sizes->currentText(), QStringLiteral("Middle"));
    // A stored family the machine lacks (the default "Arial" on a fresh
    // Linux machine) is still shown: put first and selected, without a signal.
    panel.activeFontFamily("No Such Family 9z");
    QCOMPARE(panel.fontFamilyBox()->currentText(), QStringLiteral("No Such Family 9z"));
    QCOMPARE(panel.fontFamilyBox()->currentIndex(), 0);
    QCOMPARE(panel.fontFamilyBox()->count(), families.size() + 1);
    panel.activeFontFamily("No Such Family 9z");
    QCOMPARE(panel.fontFamilyBox()->count(), families.size() + 1);
    if (!families.isEmpty()) {
        panel.activeFontFamily(families.last());
        QCOMPARE(panel.fontFamilyBox()->currentText(), families.last());
    }
    QCOMPARE(size.size(), 0);
    QCOMPARE(family.size(), 0);
    sizes->setCurrentIndex(2);  // as the user's choice
    QCOMPARE(size.size(), 1);
    QCOMPARE(size.first().at(0).toString(), QStringLiteral("Big"));
    QCOMPARE(size.first().at(1).toInt(), 28);
    if (families.size() > 1) {
        panel.fontFamilyBox()->setCurrentIndex(2);  // families.at(1), after the inserted one
        QCOMPARE(family.size(), 1);
        QCOMPARE(family.first().first().toString(), families.at(1));
    }
}

void TstTwitchChatbox::panelAccountOperations()
{
    WidgetPropertyTwitchLiveChatbox panel;
    QCOMPARE(panel.size(), QSize(824, 234));
    QVERIFY(panel.noticeShown());
    QCOMPARE(panel.findChild<QLabel*>("lblTitleStatus")->text(), QStringLiteral("Invalid selection, please try again."));
    QCOMPARE(panel.findChild<QLabel*>("lblFontFamily")->text(), QStringLiteral("Font"));
    QCOMPARE(panel.findChild<QLabel*>("lblFontSize")->text(), QStringLiteral("Size"));
    QVERIFY(panel.styleSheet().contains("component_btn_addnew_block_b_d.png"));
    QSignalSpy chosen(&panel, &WidgetPropertyTwitchLiveChatbox::accountTextChanged);
    QSignalSpy login(&panel, &WidgetPropertyTwitchLiveChatbox::loginAccount);
    panel.updateAccountList("a");
    panel.updateAccountList("a");
    panel.updateAccountList("A");
    QCOMPARE(panel.accountBox()->count(), 2);
    panel.activeAccount("A");
    QCOMPARE(panel.accountBox()->currentText(), QStringLiteral("A"));
    QVERIFY(!panel.noticeShown());
    panel.disableAccount();
    QCOMPARE(panel.accountBox()->currentIndex(), -1);
    QCOMPARE(panel.accountBox()->count(), 2);
    QVERIFY(panel.noticeShown());
    panel.activeAccount("nobody");
    QCOMPARE(panel.accountBox()->currentIndex(), -1);
    QVERIFY(!panel.noticeShown());
    QCOMPARE(chosen.size(), 0);
    panel.disableAccount();
    panel.accountBox()->setCurrentIndex(0);  // the user's choice leaves the note
    QCOMPARE(chosen.size(), 1);
    QVERIFY(panel.noticeShown());
    panel.clearAccount();
    QCOMPARE(panel.accountBox()->count(), 0);
    QCOMPARE(chosen.size(), 1);
    QTest::mouseClick(panel.findChild<QPushButton*>("btnLogin"), Qt::LeftButton);
    QCOMPARE(login.size(), 1);
}

// ---- action

void TstTwitchChatbox::payload_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonObject defaults{{"version", 1},
                               {"titlelist", QJsonArray{""}},
                               {"iconlist", QJsonArray{PluginTwitchLiveChatbox::kDefaultIcon}},
                               {"username", ""},
                               {"font_family", "Arial"},
                               {"font_size", "Standard"},
                               {"font_size_value", 20}};
    QTest::newRow("default") << QJsonObject{} << defaults;
    QTest::newRow("empty payload") << QJsonObject{{"payload", QJsonObject{}}} << defaults;
    QTest::newRow("only username")
        << QJsonObject{{"payload", QJsonObject{{"username", "b"}}}}
        << QJsonObject{{"version", 1},      {"titlelist", QJsonArray{}}, {"iconlist", QJsonArray{}}, {"username", "b"},
                       {"font_family", ""}, {"font_size", ""},           {"font_size_value", 0}};
    QTest::newRow("stored")
        << QJsonObject{{"payload", QJsonObject{{"version", 3}, {"titlelist", QJsonArray{"T"}}, {"iconlist", QJsonArray{"i.png"}},
                                               {"username", "a"}, {"font_family", "Serif"}, {"font_size", "Big"},
                                               {"font_size_value", 28}}}}
        << QJsonObject{{"version", 1},           {"titlelist", QJsonArray{"T"}}, {"iconlist", QJsonArray{"i.png"}},
                       {"username", "a"},        {"font_family", "Serif"},       {"font_size", "Big"},
                       {"font_size_value", 28}};
    QTest::newRow("preset wins")
        << QJsonObject{{"preset", QJsonObject{{"titlelist", QJsonArray{"P"}}, {"username", "x"}}},
                       {"payload", QJsonObject{{"username", "b"}}}}
        << QJsonObject{{"version", 1},           {"titlelist", QJsonArray{"P"}}, {"iconlist", QJsonArray{}},
                       {"username", ""},         {"font_family", "Arial"},       {"font_size", "Standard"},
                       {"font_size_value", 20}};
}

void TstTwitchChatbox::payload()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QJsonObject, expected);
    PluginTwitchLiveChatbox action(0);
    QVERIFY(action.init("chat-1", settings));
    QCOMPARE(action.payloadJson(), expected);
    QCOMPARE(action.selectedAccount(), expected.value("username").toString());
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    QJsonObject out;
    action.eventReceived({{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"}}}}, out);
    QCOMPARE(out, QJsonObject({{"success", true}}));
    QCOMPARE(sent.size(), 1);
    const QJsonObject report = sent.first().first().toJsonObject();
    QCOMPARE(report.value("target").toString(), QStringLiteral("chat-1"));
    QCOMPARE(report.value("event").toObject().value("payload").toObject(), expected);
    action.eventReceived({{"event", QJsonObject{{"type", "orv.kx.plugin.event.key.up"}}}}, out);
    QCOMPARE(sent.size(), 1);
}

void TstTwitchChatbox::greetingAndAccountPass()
{
    auto action = ready();
    QVERIFY(action);
    // The greeting subscribed the three subjects in order, before the token query.
    QCOMPARE(m_rcc->clients().size(), 1);
    QCOMPARE(m_rcc->clients().first().subjects,
             QStringList({KxRemoteSubjects::kSubjectTwitchTokenEvents, KxRemoteSubjects::kSubjectClearTwitchAccountsEvents,
                          KxRemoteSubjects::kSubjectTwitchLiveEvents}));
    QTRY_COMPARE(action->face()->statusText(), QStringLiteral("Connecting…"));
    QVERIFY(action->face()->overlayShown());
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    push(tokenMessage("b", "acct-b", kAccessB), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    push(tokenMessage("a", "acct-a", kAccessA), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    QTRY_COMPARE_WITH_TIMEOUT(chatQueries().size(), 2, kWaitMs);
    QCOMPARE(chatQueries().at(0).value("userName").toString(), QStringLiteral("a"));
    QCOMPARE(chatQueries().at(0).value("accountId").toString(), QStringLiteral("acct-a"));
    QCOMPARE(chatQueries().at(0).value("accessToken").toString(), kAccessA);
    QCOMPARE(chatQueries().at(1).value("userName").toString(), QStringLiteral("b"));
    QCOMPARE(action->selectedAccount(), QStringLiteral("a"));
    QCOMPARE(sent.size(), 1);
    const QJsonObject report = sent.first().first().toJsonObject();
    QCOMPARE(report.value("event").toObject().value("payload").toObject().value("username").toString(), QStringLiteral("a"));
    QVERIFY(!QJsonDocument(report).toJson().contains("cloud-access"));
    QVERIFY(!action->face()->overlayShown());
    QCOMPARE(action->panel()->accountBox()->currentText(), QStringLiteral("a"));
}

void TstTwitchChatbox::storedAccountAndOtherLines()
{
    auto action = ready({{"payload", QJsonObject{{"username", "b"}, {"font_family", "Arial"}, {"font_size_value", 20}}}});
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    push(tokenMessage("a", "acct-a", kAccessA), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    push(tokenMessage("b", "acct-b", kAccessB), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    QTRY_COMPARE_WITH_TIMEOUT(chatQueries().size(), 2, kWaitMs);
    QTRY_VERIFY(!action->face()->overlayShown());
    QCOMPARE(action->panel()->accountBox()->count(), 2);
    QCOMPARE(action->panel()->accountBox()->currentText(), QStringLiteral("b"));
    QCOMPARE(sent.size(), 0);
    push(chatPush("a", {entry({text("x")}, {text("for a")})}), KxRemoteSubjects::kSubjectTwitchLiveEvents);
    push(chatPush("B", {entry({text("x")}, {text("for B")})}), KxRemoteSubjects::kSubjectTwitchLiveEvents);
    push(chatPush("b", {entry({text("y")}, {text("for b")})}), KxRemoteSubjects::kSubjectTwitchLiveEvents);
    QTRY_COMPARE(action->face()->history().size(), 1);
    QVERIFY(action->face()->history().first().contains("for b"));
    // Broken and other frames are ignored.
    push(QJsonObject{{"task", KxRemoteCommands::kUpdateChatContent}, {"params", "x"}}, KxRemoteSubjects::kSubjectTwitchLiveEvents);
    push(QJsonObject{{"task", "other"}}, KxRemoteSubjects::kSubjectTwitchLiveEvents);
    push(chatPush("b", {entry({text("y")}, {text("again")})}), KxRemoteSubjects::kSubjectTwitchLiveEvents);
    QTRY_COMPARE(action->face()->history().size(), 2);
}

void TstTwitchChatbox::pickingAnAccount()
{
    auto action = ready();
    QVERIFY(action);
    push(tokenMessage("a", "acct-a", kAccessA), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    push(tokenMessage("b", "acct-b", kAccessB), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    QTRY_COMPARE_WITH_TIMEOUT(chatQueries().size(), 2, kWaitMs);
    push(chatPush("a", {entry({text("x")}, {text("old")})}), KxRemoteSubjects::kSubjectTwitchLiveEvents);
    QTRY_COMPARE(action->face()->history().size(), 1);
    action->face()->updateStatus(TiwtchLiveStatus::Connecting);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QComboBox* box = action->panel()->accountBox();
    box->setCurrentIndex(box->findText("b"));
    QVERIFY(action->face()->history().isEmpty());
    QVERIFY(!action->face()->overlayShown());
    QTRY_COMPARE(chatQueries().size(), 3);
    QCOMPARE(chatQueries().last().value("userName").toString(), QStringLiteral("b"));
    QCOMPARE(chatQueries().last().value("accountId").toString(), QStringLiteral("acct-b"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("payload").toObject().value("username"),
             QJsonValue("b"));
    // Fonts chosen in the panel: stored and used for new lines.
    action->panel()->fontSizeBox()->setCurrentIndex(2);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(action->payloadJson().value("font_size").toString(), QStringLiteral("Big"));
    QCOMPARE(action->payloadJson().value("font_size_value").toInt(), 28);
    push(chatPush("b", {entry({text("y")}, {text("new")})}), KxRemoteSubjects::kSubjectTwitchLiveEvents);
    QTRY_COMPARE(action->face()->history().size(), 1);
    QVERIFY(action->face()->history().first().contains("font-size: 28px"));
}

void TstTwitchChatbox::noAccountAndRemoval()
{
    auto action = ready({{"payload", QJsonObject{{"username", "gone"}}}});
    QVERIFY(action);
    push(tokenMessage("a", "acct-a", kAccessA), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    QTRY_COMPARE_WITH_TIMEOUT(chatQueries().size(), 1, kWaitMs);
    // The stored account is not linked: select an account.
    QTRY_COMPARE(action->face()->statusText(), QStringLiteral("Select an Account"));
    QCOMPARE(action->panel()->accountBox()->currentIndex(), -1);
    QVERIFY(action->panel()->noticeShown());
    push(QJsonObject{{"task", KxRemoteCommands::kClearTwitchAccount}}, KxRemoteSubjects::kSubjectClearTwitchAccountsEvents);
    QTRY_VERIFY(action->accountTable().isEmpty());
    QCOMPARE(action->panel()->accountBox()->count(), 0);
    QCOMPARE(action->face()->statusText(), QStringLiteral("Select an Account"));
    action->face()->updateStatus(TiwtchLiveStatus::Ready);
    push(QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken}, {"params", QJsonObject{{"noAccount", true}}}},
         KxRemoteSubjects::kSubjectTwitchTokenEvents);
    QTRY_VERIFY(action->face()->overlayShown());
    QCOMPARE(action->face()->statusText(), QStringLiteral("Select an Account"));
    QCOMPARE(action->selectedAccount(), QStringLiteral("gone"));
}

void TstTwitchChatbox::endToEndFixtureLines()
{
    TwitchLiveServices services;
    services.init(m_rcc.get());
    using Line = FakeTwitchChatPages::Line;
    m_pages.setPicture("/kappa.png");
    Line plain;
    plain.name = "Ann";
    plain.text = "hello <b>";
    plain.emote = m_pages.url("/kappa.png");
    m_pages.setChatPage("/chat-a", {plain});
    m_cloud.setRelatedUrls("acct-a", QStringLiteral("https://www.twitch.tv/a"), m_pages.url("/chat-a"));
    auto action = ready();
    QVERIFY(action);
    push(tokenMessage("a", "acct-a", kAccessA), KxRemoteSubjects::kSubjectTwitchTokenEvents);
    QTRY_VERIFY_WITH_TIMEOUT(action->face()->document().contains("hello &lt;b&gt;"), kWaitMs * 4);
    const QString line = action->face()->history().first();
    QVERIFY(line.contains("Ann"));
    const QString file = ChatboxSessionManager::getInstance()->urlToFilename(QUrl(m_pages.url("/kappa.png")));
    QVERIFY(!file.isEmpty());
    QVERIFY(line.contains(QStringLiteral("<img src=\"%1\"></img>").arg(file)));
    QTRY_VERIFY(action->face()->chatView()->toPlainText().contains("hello <b>"));
    action.reset();
    services.deinit();
}

void TstTwitchChatbox::noLogLineHoldsAToken()
{
    for (const QString& line : LogCapture::lines())
        for (const QString& token : {kAccessA, kAccessB})
            QVERIFY2(!line.contains(token), qPrintable(line));
}

ORV_WEBENGINE_TEST_MAIN(TstTwitchChatbox)
#include "tst_twitch_chatbox.moc"
