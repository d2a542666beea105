// The widget store end to end: the application object with a ZD77 on the
// virtual bus, the real member account client and the real store controller
// with its cloud delegate against the fake cloud on 127.0.0.1, the real
// plug-in system with the fixture package program packed as a store archive,
// recording pages and popups and a recording store window. A login hands
// the token to the store, whose list request carries it; the list is marked
// with what the plug-in system has installed and outdated; an install runs
// from the store's request to the store page's result; a failed update and a
// declined install reach the plug-in system and the window as cancellations;
// a removal answers 201; a disconnect drops a running download unreported;
// and no log line holds the token. Time scaled.

#include "HubTestSupport.h"
#include "PackageFixture.h"
#include "StoreTestSupport.h"

#include "cloud/account/NetworkProbe.h"
#include "cloud/account/CloudMemberController.h"
#include "cloud/store/WidgetStoreController.h"
#include "cloud/store/WidgetStoreData.h"
#include "hub/MainControllerStore.h"
#include "plugins/KxVantorPluginSystem.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "FakeCloudService.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace HubTest;
using StoreTest::listEntry;
using StoreTest::LogCapture;
using StoreTest::RecordingWindow;

namespace {

const QString kSerial = QStringLiteral("HUBFLOW00077");
// The fixture package's key, in its manifest and in the store's list.
const QString kFixture = QStringLiteral("6d0b7c52-3f1e-4a9b-8c2d-5e4f3a2b1c0d");
const QString kOther = QStringLiteral("9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b");
const QString kWinOnly = QStringLiteral("1a2b3c4d-5e6f-4a8b-9c0d-1e2f3a4b5c6d");
const QString kHidden = QStringLiteral("a13e6ca4-1132-40fa-b83f-15b53bab9527");
const QString kArchivePath = QStringLiteral("/files/Fixture.corvalenApp");
constexpr double kScale = 0.01;

RecordingPopup::Answer accepted()
{
    RecordingPopup::Answer answer;
    answer.execResult = QDialog::Accepted;
    return answer;
}

RecordingPopup::Answer rejected()
{
    RecordingPopup::Answer answer;
    answer.execResult = QDialog::Rejected;
    return answer;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class TestHubStoreFlow : public QObject
{
    Q_OBJECT

public:
    explicit TestHubStoreFlow(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase();

    void loginHandsTheTokenToTheStore();
    void connectController();
    void installEndToEnd();
    void listMarksInstalledAndOutdated();
    void failedUpdateAndDeclineAreCancellations();
    void removalAnswers201();
    void profileDownloadReachesTheImport();
    void disconnectDropsTheRunningTask();

private:
    void serveList(const QJsonArray& packages)
    {
        m_cloud.setReply(FakeCloudService::packageListPath(), QJsonObject{{"packages", packages}});
    }
    // Queries the list and waits until the window was asked to load it.
    bool loadList();
    QList<int> storeEvents() const
    {
        QList<int> ids;
        for (const auto& e : m_storeEvents)
            ids << e.first;
        return ids;
    }
    // The payloads of one package-change task, in order.
    QList<QJsonObject> changes(int task) const
    {
        QList<QJsonObject> out;
        for (const QVariant& v : m_changes) {
            const QJsonObject m = v.toJsonObject();
            if (m.value(QStringLiteral("task")).toInt() == task)
                out << m.value(QStringLiteral("payload")).toObject();
        }
        return out;
    }
    QString archiveUrl() const { return m_cloud.baseUrl() + kArchivePath; }

    MainController& m_app;
    QTemporaryDir m_work;
    FakeCloudService m_cloud;
    std::unique_ptr<LogCapture> m_log;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    RecordingWindow m_window;
    std::unique_ptr<CloudMemberController> m_member;
    std::unique_ptr<NetworkProbe> m_probe;
    std::unique_ptr<WidgetStoreController> m_store;
    QList<QPair<int, QVariant>> m_storeEvents;
    std::shared_ptr<KxVantorPluginSystem> m_plugins;
    int m_monitor = -1;
    QList<QVariant> m_changes;
};

void TestHubStoreFlow::initTestCase()
{
    m_log = std::make_unique<LogCapture>();
    QLoggingCategory::setFilterRules(
        QStringLiteral("orv.cloud.store.debug=true\norv.cloud.account.debug=true\norv.hub.debug=true"));
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();

    // The fixture package as the store delivers it: the program, its icons
    // and its manifest, zipped with the program's mode kept.
    const QString source = m_work.filePath(QStringLiteral("package"));
    for (const char* name : {"icon.png", "w.png", "s0.png"})
        writeFile(source + QLatin1Char('/') + QLatin1String(name), "x");
    QVERIFY(!PackageFixture::makeProgram(source, QJsonObject{{"exitOnLeave", true}}).isEmpty());
    writeFile(source + QStringLiteral("/PackageConfig.json"),
              QStringLiteral(R"({
        "UUID": "%1", "Name": "Fixture", "Description": "A fixture", "Author": "Orvane",
        "Version": "1.0.0", "URL": "https://example.com", "Icon": "icon.png",
        "Runtime": {"mac": {"type": "bin", "target": "bin/fixture", "MinimumVersion": "0"}},
        "CorvalenApp": {"SDKVersion": 2, "MinimumVersion": "1.1.0"},
        "Widgets": [{"UUID": "com.orvane.storefixture.w", "Name": "W", "Icon": "w.png",
                     "States": [{"Image": "s0.png", "Title": "Off"}]}]})")
                  .arg(kFixture)
                  .toUtf8());
    const QString zip = m_work.filePath(QStringLiteral("Fixture.corvalenApp"));
    QProcess process;
    process.setWorkingDirectory(source);
    process.start(QStringLiteral("/usr/bin/zip"), {QStringLiteral("-r"), QStringLiteral("-q"), zip, QStringLiteral(".")});
    QVERIFY(process.waitForFinished(20000) && process.exitCode() == 0);
    QFile archive(zip);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    m_cloud.server().setRoute(kArchivePath, 200, archive.readAll());

    m_member = std::make_unique<CloudMemberController>();
    m_probe = std::make_unique<NetworkProbe>();
    m_store = std::make_unique<WidgetStoreController>();
    m_store->setWindow(&m_window);
    connect(m_store.get(), &WidgetStoreController::eventDidDispatch, this,
            [this](QObject*, int id, const QVariant& data) { m_storeEvents << qMakePair(id, data); });

    HubNeighbours n;
    n.analytics = &m_analytics;
    n.cloudAccount = m_member.get();
    n.networkProbe = m_probe.get();
    n.widgetStore = m_store.get();
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
}

void TestHubStoreFlow::cleanupTestCase()
{
    if (m_plugins && m_monitor > 0)
        m_plugins->ignorePackageChanges(m_monitor);
    m_plugins.reset();
    // The whole run's log: no line carries the member's token. The test
    // library's handler goes back first, while it still logs: the
    // application object writes its last lines after the run.
    const QString log = LogCapture::lines().join(QLatin1Char('\n'));
    m_log.reset();
    if (m_app.settings())
        m_app.settings()->clearAccessTokenInfo();
    QVERIFY(!log.contains(QLatin1String(FakeCloudService::kAccessToken)));
    QVERIFY(!log.contains(QLatin1String(FakeCloudService::kRefreshToken)));
}

bool TestHubStoreFlow::loadList()
{
    const qsizetype loads = m_window.calls.count(QStringLiteral("loadWebView"));
    m_store->doForceQueryList();
    return QTest::qWaitFor([&] { return m_window.calls.count(QStringLiteral("loadWebView")) > loads; }, 10000);
}

// A login (370) ends, once the account list is in, with the token handed to
// the store and the first list query, which carries it. Without a
// controller there is no plug-in system: the list shows default flags.
void TestHubStoreFlow::loginHandsTheTokenToTheStore()
{
    QString error;
    QString found;
    OrvCredentialStore* keychain = OrvCredentialStore::instance();
    if (keychain->write(QStringLiteral("probe/entry"), QStringLiteral("x"), &error) != OrvCredentialStore::Result::Ok
        || keychain->read(QStringLiteral("probe/entry"), found) != OrvCredentialStore::Result::Ok)
        QSKIP("no Secret Service (run through scripts/test.sh)");
    keychain->remove(QStringLiteral("probe/entry"));

    serveList({listEntry(kFixture, "Fixture", "com.orvane.storefixture.mac", "1.0.0", archiveUrl()),
               listEntry(kHidden, "Hidden", "com.orvane.hidden", "1.0", archiveUrl()),
               listEntry(kWinOnly, "Win tool", "com.orvane.tool.win", "1.0", archiveUrl())});
    QVariantList login(32);
    login[30] = QString::fromLatin1(FakeCloudService::kEmail);
    login[31] = QStringLiteral("pw-Secret-1");
    m_app.eventReceived(&m_app, EVENT_MEMBER_LOGIN, login);

    QVERIFY(QTest::qWaitFor([&] { return m_window.calls.contains(QStringLiteral("loadWebView")); }, 15000));
    const auto lists = m_cloud.requests(FakeCloudService::packageListPath());
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.first().headers.value("authorization"), QByteArray("Bearer ") + FakeCloudService::kAccessToken);
    QVERIFY(m_window.calls.contains(QStringLiteral("setBearerAccessToken")));

    const auto model = m_store->cloudModel();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(LogCapture::count(QStringLiteral("[original list size] 3")), 1);
    QCOMPARE(LogCapture::count(QStringLiteral("[filter list size] 2")), 1);
    QVERIFY(m_store->isPackageExisting(kFixture));
    QVERIFY(!m_store->isPackageExisting(kWinOnly));
    QVERIFY(!model->getItem(kFixture)->didDownload && !model->getItem(kFixture)->needUpdate);
    QVERIFY(QTest::qWaitFor([&] { return storeEvents().contains(EVENT_STORE_FIRST_LIST_LOADED); }, 5000));

    // A later token (a refresh, another login) queries nothing once loaded.
    m_app.updateWidgetStoreToken();
    QTest::qWait(50);
    QCOMPARE(m_cloud.hitCount(FakeCloudService::packageListPath()), 1);
}

void TestHubStoreFlow::connectController()
{
    QVERIFY(connectZd77(m_app, kSerial));
    m_app.uiController()->setDeviceType(DEVICE_ZD77);
    m_app.initRemoteCommandController();
    m_app.initKxProfile();
    m_plugins = m_app.pluginSystem();
    QVERIFY(m_plugins);
    QCOMPARE(m_store->getLocalManager(), m_plugins.get());
    m_monitor = m_plugins->monitorPackageChanges([this](QVariant change) { m_changes << change; });
}

// The store's install request runs to the store page's result: 2001, the
// confirmation (yes), 2053 with progress 0 to the plug-in system and the
// window, the archive downloaded and unpacked, 2055, the hub's install
// through the plug-in system, and the result to the store page. A second
// install of the key meanwhile is refused.
void TestHubStoreFlow::installEndToEnd()
{
    serveList({listEntry(kFixture, "Fixture", "com.orvane.storefixture.mac", "1.0.0", archiveUrl()),
               listEntry(kOther, "Other", "com.orvane.other.mac", "9.9", archiveUrl())});
    QVERIFY(loadList());
    // Nothing installed: no flag, and an empty update list 3000 ms later,
    // although the plug-in system counts an absent package as outdated.
    const auto model = m_store->cloudModel();
    for (const QString& key : {kFixture, kOther})
        QVERIFY(!model->getItem(key)->didDownload && !model->getItem(key)->needUpdate);
    QVERIFY(QTest::qWaitFor([&] { return !changes(203).isEmpty(); }, 5000));
    QCOMPARE(changes(203).last(), (QJsonObject{{"updateList", QJsonArray()}}));

    m_changes.clear();
    m_window.progress.clear();
    m_storeEvents.clear();
    m_popups.storePage()->calls.clear();
    m_popups.answers[UiPopupFactory::StoreInstallHint] = accepted();
    // The program registers in its own process: the install's waits at full length.
    OrvClock::setScale(1.0);
    m_store->doInstallTriggerFromWeb(kFixture);
    QCOMPARE(storeEvents().value(0), int(EVENT_STORE_INSTALL_PACKAGE));
    QCOMPARE(storeEvents().count(EVENT_PACKAGE_START_INSTALL), 1);
    QCOMPARE(m_storeEvents.at(storeEvents().indexOf(EVENT_PACKAGE_START_INSTALL)).second.toJsonObject(),
             (QJsonObject{{"packageId", kFixture}, {"packageName", "Fixture"}}));
    QCOMPARE(m_window.progress.value(0), WidgetStore::getProgressParams(kFixture, 0, 0));
    QCOMPARE(changes(202).value(0), (QJsonObject{{"packageId", kFixture}, {"progress", 0}}));
    m_store->doInstall(kFixture);
    QCOMPARE(LogCapture::count(QStringLiteral("[WidgetStoreController][doInstall][package is processing]")), 1);
    QCOMPARE(storeEvents().count(EVENT_PACKAGE_START_INSTALL), 1);

    const bool received = QTest::qWaitFor(
        [&] { return m_popups.storePage()->calls.contains(QStringLiteral("handleReceiveWidget()")); }, 60000);
    OrvClock::setScale(kScale);
    QVERIFY2(received, qPrintable(m_popups.storePage()->calls.join(' ')));
    const QVariantList unpacked =
        m_storeEvents.at(storeEvents().indexOf(EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED)).second.toList();
    QCOMPARE(unpacked.size(), 100);
    QCOMPARE(unpacked.at(37).toString(), QStringLiteral("Fixture"));
    QCOMPARE(unpacked.at(39).toString(), WidgetStore::getDownloadTempPath(kFixture));
    QCOMPARE(changes(202).last().value("progress").toInt(), 100);
    QVERIFY(changes(204).isEmpty());
    // Installed from the store (the analytics result names it), by the plug-in system.
    QCOMPARE(m_analytics.events.last().first, QStringLiteral("StorePackageInstall"));
    QCOMPARE(m_analytics.events.last().second.value(QStringLiteral("Result")), QStringLiteral("Widget Stroe"));
    QVERIFY(m_plugins->isPackageExisting(kFixture, nullptr));
    QVERIFY(StoreWrites::fileExists(OrvPaths::path(OrvPaths::Packages) + QLatin1Char('/') + kFixture));
    // Booked as the store's delivery (a package from a local file is not).
    bool read = false;
    const QByteArray repo = StoreWrites::fileBytes(OrvPaths::path(OrvPaths::Packages) + QStringLiteral("/packages.repo"), &read);
    QVERIFY(read);
    const QJsonArray booked = QJsonDocument::fromJson(repo).object().value("packages").toArray();
    QCOMPARE(booked.size(), 1);
    QCOMPARE(booked.first().toObject().value("uuid").toString(), kFixture);
    QVERIFY(booked.first().toObject().value("delivered").toBool());
}

// With the package installed at 1.0.0, a list offering 1.0.1 marks it
// installed and outdated, and names it in the update list posted 3000 ms
// later; a package not installed stays unmarked.
void TestHubStoreFlow::listMarksInstalledAndOutdated()
{
    m_changes.clear();
    serveList({listEntry(kWinOnly, "Win tool", "com.orvane.tool.win", "1.0", archiveUrl()),
               listEntry(kFixture, "Fixture", "com.orvane.storefixture.mac", "1.0.1", archiveUrl()),
               listEntry(kOther, "Other", "com.orvane.other.mac", "9.9", archiveUrl())});
    QVERIFY(loadList());
    const auto model = m_store->cloudModel();
    const auto fixture = model->getItem(kFixture);
    QVERIFY(fixture->didDownload);
    QVERIFY(fixture->needUpdate);
    QVERIFY(fixture->removable);
    QVERIFY(!model->getItem(kOther)->didDownload && !model->getItem(kOther)->needUpdate);
    QVERIFY(model->hasAnyUpdateItem());
    QVERIFY(m_store->isPackageExisting(kFixture));
    QVERIFY(!m_store->isPackageExisting(kWinOnly));
    QVERIFY(QTest::qWaitFor([&] { return !changes(203).isEmpty(); }, 5000));
    QCOMPARE(changes(203), (QList<QJsonObject>{QJsonObject{{"updateList", QJsonArray{kFixture}}}}));
    // The first list's 2060 was the only one.
    QVERIFY(storeEvents().count(EVENT_STORE_FIRST_LIST_LOADED) == 0);
}

// The package is installed and outdated: a failed update download and an
// install the user declines both end as a cancellation of an update, for the
// plug-in system (204) and the window alike.
void TestHubStoreFlow::failedUpdateAndDeclineAreCancellations()
{
    m_changes.clear();
    m_window.cancels.clear();
    m_cloud.server().setRoute(kArchivePath, 404, "gone", "text/plain");
    m_store->doUpdate(kFixture);
    QVERIFY(storeEvents().contains(EVENT_PACKAGE_START_UPDATE));
    QVERIFY(QTest::qWaitFor([&] { return !m_window.cancels.isEmpty(); }, 10000));
    const QJsonObject cancelled = WidgetStore::getCancelParams(kFixture, true);
    QCOMPARE(m_window.cancels, QList<QJsonObject>{cancelled});
    QCOMPARE(changes(204), QList<QJsonObject>{cancelled});

    // The hub's decline of 2001 cancels with the worked-out flag.
    m_popups.answers[UiPopupFactory::StoreInstallHint] = rejected();
    m_app.eventReceived(&m_app, EVENT_STORE_INSTALL_PACKAGE,
                        QJsonObject{{"packageId", kFixture}, {"packageName", "Fixture"}});
    QCOMPARE(m_window.cancels.size(), 2);
    QCOMPARE(m_window.cancels.last(), cancelled);
    QCOMPARE(changes(204).size(), 2);
    // A package not installed is no update.
    m_app.eventReceived(&m_app, EVENT_STORE_INSTALL_PACKAGE, QJsonObject{{"packageId", kOther}, {"packageName", "Other"}});
    QCOMPARE(m_window.cancels.last(), WidgetStore::getCancelParams(kOther, false));

    // A record without a cloud version: a failed download of the installed
    // package is still asked about (an update), a cancel is not.
    serveList({QJsonObject{{"name", "Fixture"}, {"package_uuid", kFixture}, {"package_id", "com.orvane.storefixture.mac"},
                           {"package_url", archiveUrl()}}});
    QVERIFY(loadList());
    m_store->doUpdate(kFixture);
    QVERIFY(QTest::qWaitFor([&] { return m_window.cancels.size() == 4; }, 10000));
    QCOMPARE(m_window.cancels.last(), cancelled);
    m_app.eventReceived(&m_app, EVENT_STORE_INSTALL_PACKAGE,
                        QJsonObject{{"packageId", kFixture}, {"packageName", "Fixture"}});
    QCOMPARE(m_window.cancels.last(), WidgetStore::getCancelParams(kFixture, false));
}

// The hub's removal (2002, confirmed) goes through the plug-in system, which
// removes the fixture package and answers 201: the store page hears of it.
void TestHubStoreFlow::removalAnswers201()
{
    m_popups.storePage()->calls.clear();
    m_analytics.events.clear();
    m_popups.answers[UiPopupFactory::StoreRemoveHint] = accepted();
    OrvClock::setScale(1.0);
    m_app.eventReceived(&m_app, UNINSTALL_PACKAGE, QJsonObject{{"packageId", kFixture}, {"packageName", "Fixture"}});
    const bool removed = QTest::qWaitFor(
        [&] { return m_popups.storePage()->calls.contains(QStringLiteral("handleRemoveResult()")); }, 30000);
    OrvClock::setScale(kScale);
    QVERIFY2(removed, qPrintable(m_popups.storePage()->calls.join(' ')));
    QVERIFY(!m_app.uiController()->isShowingRemovingWindow());
    // The analytics event of a 201, named from the store's list.
    QCOMPARE(m_analytics.names().count(QStringLiteral("StorePackageUninstall")), 1);
    QCOMPARE(m_analytics.events.last().second.value(QStringLiteral("Name")), QStringLiteral("Fixture"));
    QVERIFY(!m_plugins->isPackageExisting(kFixture, nullptr));
    QVERIFY(StoreWrites::fileAbsent(OrvPaths::path(OrvPaths::Packages) + QLatin1Char('/') + kFixture));
}

// A hot-key profile from the store: two requests within 100 ms raise 83
// twice and download once; the stored file goes to the profile import, which
// refuses a file that is no profile.
void TestHubStoreFlow::profileDownloadReachesTheImport()
{
    const QString path = QStringLiteral("/profiles/Night.orvHotkey");
    m_cloud.server().setRoute(path, 200, "not a profile");
    m_storeEvents.clear();
    m_store->doHotkeyProfileDownload(m_cloud.baseUrl() + path);
    m_store->doHotkeyProfileDownload(m_cloud.baseUrl() + path);
    QCOMPARE(storeEvents(), (QList<int>{EVENT_SHOW_PROFILE_IMPORTING_WINDOW, EVENT_SHOW_PROFILE_IMPORTING_WINDOW}));
    QVERIFY(QTest::qWaitFor([&] { return storeEvents().contains(EVENT_HOTKEY_PROFILE_DOWNLOADED); }, 10000));
    const QString stored = WidgetStore::getDownloadFolderPath() + QStringLiteral("Night.orvHotkey");
    QCOMPARE(m_storeEvents.last().second.toJsonObject(), (QJsonObject{{"path", stored}}));
    QCOMPARE(m_cloud.hitCount(path), 1);
    // The hub's import task names the stored file.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList tasks = LogCapture::lines().filter(QStringLiteral("\"task\":\"import.hotkey.profile\""));
            return !tasks.filter(stored).isEmpty();
        },
        10000));
    QVERIFY(LogCapture::waitFor(QStringLiteral("RESULT_IMPORT_HOTKEY_PROFILE")));
}

// The controller leaves while a download runs: the task is dropped without a
// result or a cancellation, and the key is free again.
void TestHubStoreFlow::disconnectDropsTheRunningTask()
{
    LoopbackHttpServer::Route hanging;
    hanging.hang = true;
    m_cloud.server().setRoute(kArchivePath, hanging);
    m_window.cancels.clear();
    m_changes.clear();
    const int hits = m_cloud.hitCount(kArchivePath);
    m_store->doInstall(kFixture);
    QVERIFY(QTest::qWaitFor([&] { return m_cloud.hitCount(kArchivePath) > hits; }, 10000));

    // The controller leaves the bus and the device manager reports it.
    ZdSim::Bus::instance().unplug(kSerial);
    m_app.onDeviceLeft(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial));
    QVERIFY(LogCapture::waitFor(QStringLiteral("[WidgetStoreCloudServiceDelegate][suspendPackageTask] 1"), 15000));
    QTest::qWait(200);
    QVERIFY(m_window.cancels.isEmpty());
    QVERIFY(changes(204).isEmpty());
    const int installs = storeEvents().count(EVENT_PACKAGE_START_INSTALL);
    m_store->doInstall(kFixture);
    QCOMPARE(storeEvents().count(EVENT_PACKAGE_START_INSTALL), installs + 1);
    m_store->suspendCurrentPackageTask();
}

// One application object per process, in a temporary home; timers run at a
// hundredth of their time.
int main(int argc, char** argv)
{
    useTemporaryHome();
    OrvClock::setScale(kScale);
    MainController app(argc, argv, QStringLiteral("orv.hub.test.storeflow"), false);
    TestHubStoreFlow test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_storeflow.moc"
