// The account linking of the built library (opened by the application's
// loader from build/Frameworks) over a recording command router, the Spotify
// fake in its thread and the cloud fake's relay page. The test drives the
// dialogs as a user does; the browser is a URL handler that follows the
// redirects. Time scaled.

#include "SpotifyLibraryTestSupport.h"

#include "plugins/builtin/BuiltInRuntimeLoader.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

using namespace SpotifyTest;
using namespace SpotifyLibraryTest;

namespace {

const QString kId = QLatin1String(FakeSpotifyService::kClientId);

// The system browser: keeps the address and, when asked, walks it.
class Browser : public QObject
{
    Q_OBJECT
public:
    QNetworkAccessManager manager;
    QList<QUrl> opened;
    bool follow = true;
public slots:
    void open(const QUrl& url)
    {
        opened << url;
        if (!follow)
            return;
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
};

// The visible top-level dialog of that class name, or null.
QDialog* shownDialog(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Runs `act` once on the dialog named `name` when it shows (polled from the
// event loop, which the flow's own waits run).
class WhenShown : public QObject
{
public:
    WhenShown(const char* name, std::function<bool(QDialog*)> act) : m_name(name), m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QDialog* d = shownDialog(m_name); d && m_act(d))
                m_timer.stop();
        });
        m_timer.start(20);
    }

private:
    const char* m_name;
    std::function<bool(QDialog*)> m_act;
    QTimer m_timer;
};

// The client-info dialog filled (or kept) and ended with OK, Cancel.
bool answerClientInfo(QDialog* d, const QString& id, const QString& secret, bool ok = true)
{
    auto* editId = d->findChild<QLineEdit*>(QStringLiteral("editClientId"));
    auto* editSecret = d->findChild<QLineEdit*>(QStringLiteral("editClientSecret"));
    if (!id.isNull()) {
        editId->clear();
        QTest::keyClicks(editId, id);
    }
    if (!secret.isNull()) {
        editSecret->clear();
        QTest::keyClicks(editSecret, secret);
    }
    QTest::mouseClick(d->findChild<QPushButton*>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel")), Qt::LeftButton);
    return true;
}

} // namespace

class TestSpotifyLinking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void addNewLinksTheAccount();
    void invalidCredentialsChangeNothing();
    void terminateInTheBrowser_data();
    void terminateInTheBrowser();
    void terminateWhileTheProfileLoads();
    void refusedProfileFails();
    void updateShowsTheStoredClient();

private:
    void startService(bool withAccount);
    QList<QJsonObject> uiUpdates() const;

    std::unique_ptr<BuiltInRuntimeLoader> m_loader;
    std::unique_ptr<ThreadedServices> m_services;
    std::unique_ptr<RecordingRcc> m_rcc;
    Browser m_browser;
};

void TestSpotifyLinking::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.spotify.*.debug=true"));
    QStandardPaths::setTestModeEnabled(true);
    OrvClock::setScale(0.1);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
}

void TestSpotifyLinking::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    for (const QString& line : LogCapture::lines())
        for (const QString& secret : QStringList{kSeedAccess, kSeedRefresh, kSecret, QStringLiteral("fake-spotify-access-"),
                                                 QStringLiteral("fake-spotify-refresh-"), QLatin1String(FakeSpotifyService::kCode)})
            QVERIFY2(!line.contains(secret), qPrintable(line));
}

void TestSpotifyLinking::init()
{
    m_browser.follow = true;
    m_browser.opened.clear();
    m_services = std::make_unique<ThreadedServices>();
    QVERIFY(m_services->start());
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setAccessToken(kSeedAccess);
        f.setRefreshToken(kSeedRefresh);
        return true;
    });
    m_rcc = std::make_unique<RecordingRcc>();
    m_loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("BridgeSpotify"), QStringLiteral("com.orvane.spotify"));
    QVERIFY(m_loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    m_loader->setup(0, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), 0);
}

void TestSpotifyLinking::cleanup()
{
    m_loader->stopService();
    m_loader.reset();
    m_rcc.reset();
    m_services.reset();
}

void TestSpotifyLinking::startService(bool withAccount)
{
    const QJsonObject record = withAccount ? storedRecord() : QJsonObject();
    m_rcc->stored = record;
    m_loader->startService(m_rcc.get(), record);
}

QList<QJsonObject> TestSpotifyLinking::uiUpdates() const
{
    QList<QJsonObject> out;
    for (const QJsonObject& e : m_rcc->dispatched)
        if (e.value("task").toString() == QLatin1String("remote.command.spotify.login.ui.update"))
            out << e;
    return out;
}

// "addNew": credentials, the browser's walk, the profile; the new record is
// stored and published twice with "params" true. The wait blocks (the event
// dispatcher goes to sleep), it does not spin.
void TestSpotifyLinking::addNewLinksTheAccount()
{
    startService(false);
    int blocks = 0;
    const QMetaObject::Connection sleeping = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                                     this, [&blocks] { ++blocks; });
    WhenShown info("DialogSpotifyClientInfo", [](QDialog* d) { return answerClientInfo(d, kId, kSecret); });
    // The browser walks only once the wait has slept a few times.
    m_browser.follow = false;
    int blocksInBrowserPhase = -1;
    WhenShown waiting("DialogSpotifyWaiting", [&](QDialog*) {
        if (m_browser.opened.isEmpty())
            return false;
        if (blocksInBrowserPhase < 0)
            blocksInBrowserPhase = blocks;
        if (blocks < blocksInBrowserPhase + 3)
            return false;
        m_browser.follow = true;
        m_browser.open(m_browser.opened.first());
        return true;
    });
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "addNew"}}, reply);
    disconnect(sleeping);
    QVERIFY(reply.isEmpty());
    QCOMPARE(m_browser.opened.size(), 2);  // the service's, then the walk
    QVERIFY(blocksInBrowserPhase >= 0);

    const QString access = m_services->spotify.call([](FakeSpotifyService& f) { return f.accessToken(); });
    QCOMPARE(m_rcc->stored.value(KxSpotify::kFieldAccessToken).toString(), access);
    QCOMPARE(m_rcc->stored.value(KxSpotify::kFieldClientSecret).toString(), kSecret);
    QCOMPARE(m_rcc->stored.value(KxSpotify::kFieldUserId).toString(), QStringLiteral("fake-user-1"));
    // The linking's two, and the one of the change to authorised.
    const QList<QJsonObject> pushes = m_rcc->pushesOf("SpotifyQueryAuthorizationState");
    QCOMPARE(pushes.size(), 3);
    for (const QJsonObject& p : pushes)
        QCOMPARE(p.value("params"), QJsonValue(true));
    const QJsonObject refreshed{{"task", "remote.command.spotify.login.ui.update"},
                                {"ui_show_spotify_warning", false}, {"should_refresh_cdn_list", true}};
    QCOMPARE(uiUpdates(), (QList<QJsonObject>{refreshed, refreshed}));
    QVERIFY(!shownDialog("DialogSpotifyWaiting"));
}

// Cancel, or OK with a field empty: the line, no login, nothing stored.
void TestSpotifyLinking::invalidCredentialsChangeNothing()
{
    startService(false);
    LogCapture::clear();
    WhenShown info("DialogSpotifyClientInfo", [](QDialog* d) { return answerClientInfo(d, kId, QString()); });
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "addNew"}}, reply);
    QCOMPARE(LogCapture::count("User enter invalid client id or client secret"), 1);
    QCOMPARE(m_rcc->stores, 0);
    QVERIFY(m_browser.opened.isEmpty());
}

void TestSpotifyLinking::terminateInTheBrowser_data()
{
    QTest::addColumn<bool>("withAccount");
    QTest::newRow("no account before") << false;
    QTest::newRow("an account before") << true;
}

// Terminated while the browser waits: the backup is stored, the warning mark
// follows whether a client was stored before, the receiver stops listening.
void TestSpotifyLinking::terminateInTheBrowser()
{
    QFETCH(bool, withAccount);
    startService(withAccount);
    m_browser.follow = false;
    WhenShown info("DialogSpotifyClientInfo", [withAccount](QDialog* d) {
        return answerClientInfo(d, withAccount ? QString() : kId, withAccount ? QString() : kSecret);
    });
    WhenShown waiting("DialogSpotifyWaiting", [this](QDialog* d) {
        if (m_browser.opened.isEmpty())
            return false;
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        return true;
    });
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", withAccount ? "update" : "addNew"}}, reply);
    QCOMPARE(m_browser.opened.size(), 1);
    QCOMPARE(m_rcc->stores, 1);
    QJsonObject backup = withAccount ? storedRecord() : QJsonObject();
    QCOMPARE(m_rcc->stored.value(KxSpotify::kFieldClientId).toString(), backup.value(KxSpotify::kFieldClientId).toString());
    QCOMPARE(m_rcc->stored.value(KxSpotify::kFieldUserId).toString(), backup.value(KxSpotify::kFieldUserId).toString());
    QCOMPARE(uiUpdates(), (QList<QJsonObject>{QJsonObject{{"task", "remote.command.spotify.login.ui.update"},
                                                          {"ui_show_spotify_warning", !withAccount},
                                                          {"should_refresh_cdn_list", false}}}));
    // The receiver of the login (the port in the address's state) is closed.
    const QString state = QUrlQuery(m_browser.opened.first()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(QUrl(state).port()));
    QVERIFY(!probe.waitForConnected(2000));
}

// Terminated while the profile loads: the backup is stored exactly once and
// the late answer changes nothing.
void TestSpotifyLinking::terminateWhileTheProfileLoads()
{
    startService(false);
    LoopbackHttpServer::Route hang;
    hang.hang = true;
    m_services->spotify.call([hang](FakeSpotifyService& f) {
        f.setReply("/v1/me", hang);
        return true;
    });
    WhenShown info("DialogSpotifyClientInfo", [](QDialog* d) { return answerClientInfo(d, kId, kSecret); });
    WhenShown waiting("DialogSpotifyWaiting", [](QDialog* d) {
        auto* bar = d->findChild<QProgressBar*>(QStringLiteral("progressBar"));
        if (!bar || !bar->isVisible())
            return false;  // still the browser phase
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        return true;
    });
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "addNew"}}, reply);
    QCOMPARE(m_rcc->stores, 1);
    QCOMPARE(m_rcc->stored.value(KxSpotify::kFieldAccessToken).toString(), QString());
    QTest::qWait(200);
    QCOMPARE(m_rcc->stores, 1);
}

// A refused profile: the failed phase, the warning mark, no link.
void TestSpotifyLinking::refusedProfileFails()
{
    startService(false);
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setReply("/v1/me", route(403, R"({"error":{"status":403,"message":"no"}})"));
        return true;
    });
    LogCapture::clear();
    WhenShown info("DialogSpotifyClientInfo", [](QDialog* d) { return answerClientInfo(d, kId, kSecret); });
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "addNew"}}, reply);
    QCOMPARE(LogCapture::count("Phase 2 Error"), 1);
    QCOMPARE(uiUpdates(), (QList<QJsonObject>{QJsonObject{{"task", "remote.command.spotify.login.ui.update"},
                                                          {"ui_show_spotify_warning", true},
                                                          {"should_refresh_cdn_list", false}}}));
    QCOMPARE(m_rcc->stores, 0);
    QCOMPARE(LogCapture::count(QStringLiteral("[Spotify] \"") + kId + QLatin1Char('"')), 1);
}

// "update" shows the stored client id and the secret masked; OK without
// edits logs in again.
void TestSpotifyLinking::updateShowsTheStoredClient()
{
    startService(true);
    QString shownId;
    QString shownSecret;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    WhenShown info("DialogSpotifyClientInfo", [&](QDialog* d) {
        shownId = d->findChild<QLineEdit*>(QStringLiteral("editClientId"))->text();
        auto* secret = d->findChild<QLineEdit*>(QStringLiteral("editClientSecret"));
        shownSecret = secret->text();
        mode = secret->echoMode();
        return answerClientInfo(d, QString(), QString());
    });
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "update"}}, reply);
    QCOMPARE(shownId, kId);
    QCOMPARE(shownSecret, kSecret);
    QCOMPARE(mode, QLineEdit::Password);
    QCOMPARE(m_browser.opened.size(), 1);
    QVERIFY(m_rcc->stores >= 1);
    QCOMPARE(m_rcc->stored.value(KxSpotify::kFieldClientId).toString(), kId);
    QCOMPARE(m_rcc->pushesOf("SpotifyQueryAuthorizationState").last().value("params"), QJsonValue(true));
}

QTEST_MAIN(TestSpotifyLinking)
#include "tst_spotify_linking.moc"
