// The application object's widget-store, package, software-version and
// firmware-file events and their follow-ups, with a ZD77 on the virtual bus,
// the real plug-in system and profile service in a temporary home, recording
// pages and popups and a recording store.

#include "HubTestSupport.h"
#include "PackageFixture.h"

#include "device/DeviceController.h"
#include "hub/AppWindows.h"
#include "hub/MainControllerStore.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInValidator.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogAutoInstallPackageHint.h"
#include "ui/dialogs/DialogKxTransitionEffect.h"
#include "ui/dialogs/DialogPackageInstallWindow.h"
#include "ui/dialogs/DialogProfileActionMenu.h"
#include "ui/dialogs/DialogProfileEventMessage.h"
#include "ui/dialogs/DialogProfileImport.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "StoreWrites.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace HubTest;
using Error = LocalPackageValueObject::Error;

namespace {

const QString kSerial = QStringLiteral("HUBSTORE0077");

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "orv.hub")
        g_log << text;
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

bool logged(const QString& part)
{
    for (const QString& line : std::as_const(g_log))
        if (line.contains(part))
            return true;
    return false;
}

class RecordingStore : public IWidgetStoreInstaller
{
public:
    QObject* eventSource() override { return nullptr; }
    void setLanguage(int) override {}
    void setBearerAccessToken(const QString&) override {}
    void doFirstQueryList() override {}
    void doInstall(const QString& id) override { calls << "doInstall:" + id; }
    void doInstallTriggerFromWeb(const QString& id) override { calls << "doInstallTriggerFromWeb:" + id; }
    void doUpdate(const QString& id) override { calls << "doUpdate:" + id; }
    void doCancel(const QString& id, bool update) override
    {
        calls << QStringLiteral("doCancel:%1:%2").arg(id).arg(update);
    }
    void doCancel(const QString& id) override { calls << QStringLiteral("doCancel:%1").arg(id); }
    void doUninstall(const QString& id, std::function<void(int)> done) override
    {
        calls << "doUninstall:" + id;
        removal = std::move(done);
    }
    void doHotkeyProfileDownload(const QString& id) override { calls << "doHotkeyProfileDownload:" + id; }
    void doAudioProfileDownload(const QString& id) override { calls << "doAudioProfileDownload:" + id; }
    void doHotkeyProfileFileRemove(const QString&) override {}
    void doAudioProfileFileRemove(const QString&) override {}
    void suspendCurrentPackageTask() override {}
    bool isPackageExisting(const QString& id) override { return known.contains(id); }
    QString getPackageDisplayName(const QString& id) override { return known.value(id); }
    void setGaSetting(bool) override {}
    void setLocalManager(KxVantorPluginSystem*) override {}
    bool notShowInstallHint() override { return noInstallHint; }
    void installHintSetting(bool dontAsk) override { calls << QStringLiteral("installHintSetting:%1").arg(dontAsk); }
    bool notShowRemoveHint() override { return false; }
    void removeHintSetting(bool dontAsk) override { calls << QStringLiteral("removeHintSetting:%1").arg(dontAsk); }
    QTime getLastUninstallTime() override { return lastUninstall; }
    void recordLastUninstallTime() override
    {
        calls << "recordLastUninstallTime";
        lastUninstall = QTime::currentTime();
    }

    QStringList calls;
    QMap<QString, QString> known; // id -> display name
    bool noInstallHint = false;
    QTime lastUninstall;
    std::function<void(int)> removal;
};

// Catches the addresses opened with QDesktopServices.
class OpenedLinks : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

QVariantList importSlots(const QString& path, const QString& name, const QJsonObject& context)
{
    return OrvSlotList::build(
        {{OrvSlotList::PackageName, name}, {OrvSlotList::PackagePath, path}, {OrvSlotList::RequestContext, context}});
}

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class TestHubStore : public QObject
{
    Q_OBJECT

public:
    explicit TestHubStore(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Without a controller.
    void versionFollowUpsRunOnce();
    void withoutDeviceNothingStarts();
    void removalWithoutControllerOnlyCloses();
    void softwareListFile();
    void firmwareFiles_data();
    void firmwareFiles();
    void importFailureTexts_data();
    void importFailureTexts();
    void newVersionDialogStartsMinimisedOnce();
    void forcedUpdateClosedAlwaysQuits();

    // With a ZD77.
    void connectController();
    void storeLink_data();
    void storeLink();
    void packageDetailOrSettingsPage();
    void packageWindowSteps();
    void installRequestAsksFirst();
    void storeProfileRequest_data();
    void storeProfileRequest();
    void removalDebounceAndCallback();
    void importAfterUnzipped();
    void importSdkV2Package();
    void autoInstallCheck();
    void autoInstallAnswer();
    void programsInstallWindowCancels();

private:
    RecordingPopup* lastPopup(UiPopupFactory::Kind kind) { return m_popups.last(kind); }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    RecordingStore m_store;
    UiRecordingPopups m_popups;
    OpenedLinks m_links;
    QTemporaryDir m_work;
};

void TestHubStore::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true"));
    g_previous = qInstallMessageHandler(capture);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_links, "open");

    HubNeighbours n;
    n.analytics = &m_analytics;
    n.widgetStore = &m_store;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
    ZdSim::Bus::instance().reset();
}

void TestHubStore::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestHubStore::init()
{
    g_log.clear();
    m_analytics.events.clear();
    m_store.calls.clear();
    m_store.lastUninstall = QTime();
    m_links.urls.clear();
    m_popups.answers.clear();
    m_popups.storePage()->calls.clear();
}

void TestHubStore::withoutDeviceNothingStarts()
{
    m_store.known.insert(QStringLiteral("pkg.other"), QStringLiteral("Other"));
    m_app.eventReceived(&m_app, EVENT_OPEN_STORE_AND_SELECT_ITEM,
                        QStringLiteral("corvalen://package/install/pkg.other"));
    QVERIFY(logged(QStringLiteral("[Open Widget Store and select item][Device is not connected, finished]")));
    QVERIFY(m_store.calls.isEmpty());
    QVERIFY(m_popups.storePage()->calls.isEmpty());

    g_log.clear();
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED,
                        importSlots(m_work.path(), QStringLiteral("x"), QJsonObject()));
    QVERIFY(logged(QStringLiteral("[EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED][finish since device not connected]")));
    QVERIFY(!logged(QStringLiteral("Package Path")));

    // 84 without a device keeps the queue it had.
    m_app.clearAutoInstallQueue();
    m_app.appendAutoInstallPackage(QStringLiteral("queued"));
    m_app.eventReceived(&m_app, EVENT_CHECK_AUTO_INTALL_PACKAGE, true);
    QVERIFY(logged(QStringLiteral("[EVENT_CHECK_AUTO_INTALL_PACKAGE][device not connected]")));
    QCOMPARE(m_app.autoInstallQueue(), QStringList{QStringLiteral("queued")});
    m_app.clearAutoInstallQueue();
}

void TestHubStore::removalWithoutControllerOnlyCloses()
{
    m_popups.answers[UiPopupFactory::StoreRemoveHint] = {QDialog::Accepted};
    m_app.eventReceived(&m_app, UNINSTALL_PACKAGE, QJsonObject{{"packageId", "pkg.gone"}, {"packageName", "Gone"}});
    QVERIFY(m_app.uiController()->isShowingRemovingWindow());
    QVERIFY(m_store.removal);
    m_store.removal(201);
    QVERIFY(logged(QStringLiteral("m_deviceController->getKxDeviceDealer()->initPluginCategory()")));
    QVERIFY(!m_analytics.names().contains(QStringLiteral("StorePackageUninstall")));
    QVERIFY(!m_popups.storePage()->calls.join(' ').contains(QStringLiteral("handleRemoveResult")));
    QVERIFY(!m_app.uiController()->isShowingRemovingWindow());
    QCOMPARE(m_store.calls.last(), QStringLiteral("recordLastUninstallTime"));
}

void TestHubStore::softwareListFile()
{
    const QString folder = OrvPaths::path(OrvPaths::Diagnostics);
    QVERIFY(folder.endsWith(QStringLiteral("/CorvalenAppSystemAndLog")));
    QVERIFY(HubStoreHandlers::writeSoftwareList(folder, QStringLiteral("Editor 1.0\nPlayer 2.1\n")));
    QFile file(folder + QStringLiteral("/softwares_version.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Editor 1.0\nPlayer 2.1\n"));
    file.close();
    // Rewritten at every scan.
    QVERIFY(HubStoreHandlers::writeSoftwareList(folder, QStringLiteral("short")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("short"));

    // A folder that cannot hold the file: the warning and no file.
    const QString blocked = m_work.filePath(QStringLiteral("blocked"));
    writeFile(blocked, "a file where the folder should be");
    g_log.clear();
    QVERIFY(!HubStoreHandlers::writeSoftwareList(blocked, QStringLiteral("x")));
    QVERIFY(logged(QStringLiteral("[SoftwareScannerThread][Could not open softwares_version.txt]")));
    QVERIFY(!QFileInfo::exists(blocked + QStringLiteral("/softwares_version.txt")));
}

void TestHubStore::firmwareFiles_data()
{
    QTest::addColumn<QString>("file");        // relative to the root
    QTest::addColumn<QStringList>("removed"); // relative to the root
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<bool>("inDownloads");

    QTest::newRow("file and folder") << "fw.zip" << QStringList{"fw.zip", "fw"} << QStringList{} << true;
    QTest::newRow("no suffix") << "fwimage" << QStringList{"fwimage"} << QStringList{"fwimage.d"} << true;
    QTest::newRow("dotted parent") << "a.b/fw.zip" << QStringList{"a.b/fw.zip", "a.b/fw"}
                                   << QStringList{"a.b", "a.b/other"} << true;
    QTest::newRow("outside working folders") << "fw.zip" << QStringList{} << QStringList{"fw.zip", "fw"} << false;
}

void TestHubStore::firmwareFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, kept);
    QFETCH(bool, inDownloads);

    QTemporaryDir outside;
    const QString root =
        inDownloads ? OrvPaths::ensure(OrvPaths::Downloads) + QStringLiteral("/fwtest") : outside.path();
    QDir(root).removeRecursively();
    const QString path = root + QLatin1Char('/') + file;
    writeFile(path, "image");
    const QFileInfo info(path);
    if (!info.suffix().isEmpty())
        writeFile(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("/part.bin"), "x");
    writeFile(root + QStringLiteral("/fwimage.d/keep"), "x");
    writeFile(root + QStringLiteral("/a.b/other/keep"), "x");

    m_app.eventReceived(&m_app, EVENT_TYPE_FW_UPDATE_DONE, path);
    for (const QString& r : removed)
        QVERIFY2(!QFileInfo::exists(root + QLatin1Char('/') + r), qPrintable(r));
    for (const QString& k : kept)
        QVERIFY2(QFileInfo::exists(root + QLatin1Char('/') + k), qPrintable(k));
    QVERIFY(QFileInfo::exists(root));
    if (inDownloads)
        QDir(root).removeRecursively();
}

void TestHubStore::importFailureTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unusual");

    QTest::newRow("1004") << 1004 << ""
                          << "LAB_POPUP_TITLE_IMPORT_INCOMPATIBLE"
                          << "LAB_POPUP_IMPORT_INCOMPATIBLE_IFO1" << false;
    QTest::newRow("2103 pair") << 2103 << "Twitch;2.0"
                               << "LAB_POPUP_IMPORT_PLUGIN_INCOMPATIBLE_IFO1"
                               << "LAB_POPUP_IMPORT_PLUGIN_INCOMPATIBLE_IFO2" << false;
    QTest::newRow("2103 os") << 2103 << "12.0"
                             << "LAB_POPUP_IMPORT_OS_OLD_IFO1"
                             << "LAB_POPUP_IMPORT_OS_OLD_IFO2" << false;
    QTest::newRow("2203") << 2203 << ""
                          << "LAB_POPUP_IMPORT_SDK_ERROR_IFO1"
                          << "LAB_POPUP_IMPORT_SDK_ERROR_IFO2" << false;
    QTest::newRow("3005 pair") << 3005 << "Spotify;1.5"
                               << "LAB_POPUP_IMPORT_PLUGIN_INCOMPATIBLE_IFO1"
                               << "LAB_POPUP_IMPORT_PLUGIN_INCOMPATIBLE_IFO2" << false;
    QTest::newRow("2205 version") << 2205 << ""
                                  << "LAB_POPUP_IMPORT_CV_VERSION_IFO1"
                                  << "LAB_POPUP_IMPORT_CV_VERSION_IFO2" << false;
    QTest::newRow("unknown") << -1 << ""
                             << "LAB_POPUP_TITLE_IMPORT_INCOMPATIBLE"
                             << "LAB_POPUP_IMPORT_INCOMPATIBLE_IFO1" << true;
}

void TestHubStore::importFailureTexts()
{
    QFETCH(int, code);
    QFETCH(QString, detail);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, unusual);

    const QList<Error> errors{Error{code, QStringLiteral("message"), QString(), detail}, Error{7, "second", "", ""}};
    const int before = m_popups.count(UiPopupFactory::StoreInvalid);
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_FAIL, QVariant::fromValue(errors));
    QCOMPARE(m_popups.count(UiPopupFactory::StoreInvalid), before + 1);
    QCOMPARE(logged(QStringLiteral("[EVENT_IMPORT_PACKAGE_FAIL][Not usual cases]")), unusual);
    QVERIFY(logged(QStringLiteral("Import package errors: 2")));

    const QPair<QString, QString> texts =
        HubStoreHandlers::importFailureTexts(Error{code, QStringLiteral("message"), QString(), detail});
    QCOMPARE(texts.first, title);
    QVERIFY2(texts.second.startsWith(text), qPrintable(texts.second));

    // An empty list shows nothing.
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_FAIL, QVariant::fromValue(QList<Error>()));
    QCOMPARE(m_popups.count(UiPopupFactory::StoreInvalid), before + 1);
}

void TestHubStore::versionFollowUpsRunOnce()
{
    RaisedEvents raised(m_app);
    m_app.settings()->setSkipNotifyVersion(QStringLiteral("2.0.0"));
    const int dialogs = m_popups.count(UiPopupFactory::NewVersionNotice);

    // 803 with an empty payload schedules nothing.
    m_app.eventReceived(&m_app, EVENT_NEW_VERSION_DIALOG_CLOSED, QJsonObject());
    // The skipped version: nothing shown, 84 once, 1000 ms later.
    m_app.eventReceived(&m_app, NEWER_VERSION_FOUND, QStringList{QStringLiteral("2.0.0"), QStringLiteral("notes")});
    QCOMPARE(raised.count(EVENT_CHECK_AUTO_INTALL_PACKAGE), 0);
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(EVENT_CHECK_AUTO_INTALL_PACKAGE), 1, 5000);
    QCOMPARE(m_popups.count(UiPopupFactory::NewVersionNotice), dialogs);
    QCOMPARE(raised.events.last().second, QVariant(true));
    QTRY_VERIFY(logged(QStringLiteral("[EVENT_CHECK_AUTO_INTALL_PACKAGE][device not connected]")));

    // Once 84 has run, 803 to 805 schedule nothing.
    m_app.eventReceived(&m_app, EVENT_NEW_VERSION_DIALOG_CLOSED,
                        QJsonObject{{"hint", true}, {"version", "2.1.0"}, {"openSite", true}});
    m_app.eventReceived(&m_app, EVENT_NO_NEW_VERSION, QVariant());
    m_app.eventReceived(&m_app, NEWER_VERSION_FOUND, QStringList{QStringLiteral("2.1.0"), QString()});
    QTest::qWait(OrvClock::scaled(1500) + 50);
    QCOMPARE(raised.count(EVENT_CHECK_AUTO_INTALL_PACKAGE), 1);
    QCOMPARE(m_app.settings()->getSkipNotifyVersion(), QStringLiteral("2.1.0"));
    QCOMPARE(m_links.urls.size(), 1);
    QCOMPARE(m_popups.count(UiPopupFactory::NewVersionNotice), dialogs); // 2.1.0 is now skipped
}

void TestHubStore::newVersionDialogStartsMinimisedOnce()
{
    // A handler set of its own, made for a run started at log-in.
    HubStoreHandlers handlers(m_app, true);
    handlers.newerVersionFound(QStringList{QStringLiteral("3.0.0"), QStringLiteral("n")});
    RecordingPopup* notice = lastPopup(UiPopupFactory::NewVersionNotice);
    QVERIFY(notice);
    QVERIFY(notice->windowState() & Qt::WindowMinimized);
    notice->done(QDialog::Rejected);
    handlers.newerVersionFound(QStringList{QStringLiteral("3.0.0"), QStringLiteral("n")});
    RecordingPopup* second = lastPopup(UiPopupFactory::NewVersionNotice);
    QVERIFY(second && second != notice);
    QVERIFY(!(second->windowState() & Qt::WindowMinimized));
    second->done(QDialog::Rejected);
}

void TestHubStore::forcedUpdateClosedAlwaysQuits()
{
    RaisedEvents raised(m_app);
    // Recorded on its way; the quit itself is not run in the test.
    m_app.setRoute(EVENT_QUIT_DELAYED, MainController::RouteSender::None, [](QObject*, int, const QVariant&) {});
    m_app.eventReceived(&m_app, EVENT_FORCE_UPDATE_DIALOG_CLOSED, QVariant());
    QCOMPARE(raised.count(EVENT_QUIT_DELAYED), 1);
    QVERIFY(m_links.urls.isEmpty());
    m_app.eventReceived(&m_app, EVENT_FORCE_UPDATE_DIALOG_CLOSED, QJsonObject{{"openSite", true}});
    QCOMPARE(raised.count(EVENT_QUIT_DELAYED), 2);
    QCOMPARE(m_links.urls.size(), 1);
    m_app.setRoute(EVENT_QUIT_DELAYED, MainController::RouteSender::None, {});
}

void TestHubStore::connectController()
{
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77"));
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(list) == 0 && list.contains(id), 5000);
    bool connected = false;
    m_app.setRoute(DEVICE_EVENT_DEVICE_CONNECTED, MainController::RouteSender::None,
                   [&connected](QObject*, int, const QVariant&) { connected = true; });
    m_app.deviceController()->setDeviceManager(manager);
    m_app.openDeviceByThread(id);
    QTRY_VERIFY_WITH_TIMEOUT(connected, 20000);
    m_app.setRoute(DEVICE_EVENT_DEVICE_CONNECTED, MainController::RouteSender::None, {});
    m_app.deviceController()->createDeviceInterface(id, QStringLiteral("ZD77"), &m_app);
    m_app.uiController()->setDeviceType(DEVICE_ZD77);
    m_app.initRemoteCommandController();
    m_app.initKxProfile();
    QVERIFY(m_app.deviceController()->isDeviceConnected());
    QVERIFY(m_app.pluginSystem());
    QVERIFY(m_app.deviceController()->getKxDeviceDealer());
}

void TestHubStore::storeLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("storeCalls");
    QTest::addColumn<QString>("pageCall"); // on the store page, empty: none
    QTest::addColumn<bool>("asked");

    const QString pkg = QStringLiteral("corvalen://package/install/");
    const QString hotkey = QStringLiteral("corvalen://profile/hotkey/install/");
    QTest::newRow("other package, confirmed")
        << pkg + "pkg.other" << true << QStringList{"doInstallTriggerFromWeb:pkg.other", "installHintSetting:0"}
        << "showDetailInfoPage(pkg.other)" << true;
    QTest::newRow("other package, declined")
        << pkg + "pkg.other" << false << QStringList{} << "showDetailInfoPage(pkg.other)" << true;
    QTest::newRow("hot-key profile, confirmed")
        << hotkey + "hk42" << true << QStringList{"doHotkeyProfileDownload:hk42", "installHintSetting:0"} << "" << true;
    QTest::newRow("hot-key profile, declined") << hotkey + "hk42" << false << QStringList{} << "" << true;
    QTest::newRow("dot-dot id") << pkg + "%2e%2e%2fdlls" << true << QStringList{} << "" << false;
    QTest::newRow("too long id") << pkg + QString(200, QLatin1Char('a')) << true << QStringList{} << "" << false;
}

void TestHubStore::storeLink()
{
    QFETCH(QString, link);
    QFETCH(bool, confirm);
    QFETCH(QStringList, storeCalls);
    QFETCH(QString, pageCall);
    QFETCH(bool, asked);

    // Even with "do not ask" chosen on the store page, a link asks.
    m_store.noInstallHint = true;
    m_popups.answers[UiPopupFactory::StoreInstallHint] = {confirm ? int(QDialog::Accepted) : int(QDialog::Rejected)};
    m_popups.storePage()->calls.clear();
    const int before = m_popups.count(UiPopupFactory::StoreInstallHint);
    m_app.eventReceived(&m_app, EVENT_OPEN_STORE_AND_SELECT_ITEM, link);
    m_store.noInstallHint = false;

    QStringList calls = m_store.calls;
    calls.sort();
    storeCalls.sort();
    QCOMPARE(calls, storeCalls);
    QCOMPARE(m_popups.count(UiPopupFactory::StoreInstallHint) - before, asked ? 1 : 0);
    if (pageCall.isEmpty())
        QVERIFY(!m_popups.storePage()->calls.join(' ').contains(QStringLiteral("showDetailInfoPage")));
    else
        QVERIFY2(m_popups.storePage()->calls.contains(pageCall), qPrintable(m_popups.storePage()->calls.join(' ')));
}

void TestHubStore::packageDetailOrSettingsPage()
{
    QList<QVariant> pages;
    m_app.setRoute(EVENT_SWITCH_SETTING_PAGE, MainController::RouteSender::None,
                   [&pages](QObject*, int, const QVariant& data) { pages << data; });
    m_store.known.insert(QStringLiteral("pkg.known"), QStringLiteral("Known"));
    m_app.eventReceived(&m_app, EVENT_SHOW_STORE_PACKAGE_DETAIL, QStringLiteral("pkg.known"));
    QVERIFY(m_popups.storePage()->calls.join(' ').contains(QStringLiteral("showDetailInfoPage(pkg.known)")));

    // Not in the store: the dialog left with cancel changes nothing.
    m_popups.answers[UiPopupFactory::StoreNotExist] = {0, false, false, true};
    m_app.eventReceived(&m_app, EVENT_SHOW_STORE_PACKAGE_DETAIL, QStringLiteral("pkg.missing"));
    // Left otherwise: settings page 9, 200 ms later.
    m_popups.answers[UiPopupFactory::StoreNotExist] = {0, false, false, false};
    m_app.eventReceived(&m_app, EVENT_SHOW_STORE_PACKAGE_DETAIL, QStringLiteral("pkg.missing"));
    QVERIFY(pages.isEmpty());
    QTRY_COMPARE(pages.size(), 1);
    QCOMPARE(pages.first(), QVariant(int(9)));
    QTest::qWait(OrvClock::scaled(400));
    QCOMPARE(pages.size(), 1);
    m_app.setRoute(EVENT_SWITCH_SETTING_PAGE, MainController::RouteSender::None, {});
}

void TestHubStore::packageWindowSteps()
{
    // Empty payload and empty id: warnings only.
    m_app.eventReceived(&m_app, EVENT_PACKAGE_START_INSTALL, QJsonObject());
    QVERIFY(logged(QStringLiteral("JSON empty, finish")));
    m_app.eventReceived(&m_app, EVENT_PACKAGE_START_UPDATE, QJsonObject{{"packageId", ""}, {"x", 1}});
    QVERIFY(logged(QStringLiteral("packageId in JSON is empty, finish")));

    m_store.known.insert(QStringLiteral("pkg.win"), QStringLiteral("Window Package"));
    m_app.eventReceived(&m_app, EVENT_PACKAGE_START_INSTALL,
                        QJsonObject{{"packageId", "pkg.win"}, {"selectFromLocalFile", true}});
    RecordingPopup* window = lastPopup(UiPopupFactory::PackageInstallWindow);
    QVERIFY(window);
    const QString calls = window->calls.join(' ');
    QVERIFY2(calls.contains(QStringLiteral("updatePackageIdAndName(pkg.win,Window Package)")), qPrintable(calls));
    QVERIFY(calls.contains(QStringLiteral("isDoingUpdate(0)")));
    QVERIFY(calls.contains(QStringLiteral("updateFullInstallationCount(1)")));
    QCOMPARE(window->installState, 1);
    QVERIFY(!m_popups.storePage()->isEnabled());

    // A failed installation empties the queue and frees the store page.
    m_app.appendAutoInstallPackage(QStringLiteral("queued"));
    m_app.eventReceived(&m_app, EVENT_PACKAGE_INSTALL_FAIL, QJsonObject{{"packageId", "pkg.win"}});
    QVERIFY(m_app.autoInstallQueue().isEmpty());
    QVERIFY(m_popups.storePage()->isEnabled());
}

void TestHubStore::installRequestAsksFirst()
{
    // Declined: the store cancels, nothing installs.
    m_popups.answers[UiPopupFactory::StoreInstallHint] = {QDialog::Rejected};
    m_app.eventReceived(&m_app, EVENT_STORE_INSTALL_PACKAGE, QJsonObject{{"packageId", "p1"}, {"packageName", "One"}});
    QCOMPARE(m_store.calls, QStringList{QStringLiteral("doCancel:p1")});
    // Accepted with "do not ask again".
    m_store.calls.clear();
    m_popups.answers[UiPopupFactory::StoreInstallHint] = {QDialog::Accepted, false, true};
    m_app.eventReceived(&m_app, EVENT_STORE_INSTALL_PACKAGE, QJsonObject{{"packageId", "p1"}, {"packageName", "One"}});
    QCOMPARE(m_store.calls, (QStringList{QStringLiteral("installHintSetting:1"), QStringLiteral("doInstall:p1")}));
    // Empty requests are ignored.
    m_store.calls.clear();
    for (int id : {int(EVENT_STORE_INSTALL_PACKAGE), int(UNINSTALL_PACKAGE), int(EVENT_STORE_UPDATE_PACKAGE),
                   int(EVENT_STORE_CANCEL_PACKAGE), int(EVENT_STORE_DOWNLOAD_PROFILE)})
        m_app.eventReceived(&m_app, id, QJsonObject());
    QVERIFY(m_store.calls.isEmpty());
}

void TestHubStore::storeProfileRequest_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("event");
    QTest::newRow("hot-key") << "hotkey" << QStringList{"doHotkeyProfileDownload:https://cdn.test/p.zip"}
                             << "StoreHotkeyProfileImport";
    QTest::newRow("microphone") << "audioEffect" << QStringList{"doAudioProfileDownload:https://cdn.test/p.zip"}
                                << "StoreMicProfileImport";
    QTest::newRow("other type") << "skin" << QStringList{} << "";
    QTest::newRow("case differs") << "Hotkey" << QStringList{} << "";
}

// The store page asks for a profile: its address is downloaded and the
// request reported under the profile's name.
void TestHubStore::storeProfileRequest()
{
    QFETCH(QString, type);
    QFETCH(QStringList, calls);
    QFETCH(QString, event);
    m_app.eventReceived(&m_app, EVENT_STORE_DOWNLOAD_PROFILE,
                        QJsonObject{{"name", "Night Stream"}, {"type", type}, {"url", "https://cdn.test/p.zip"}});
    QCOMPARE(m_store.calls, calls);
    if (event.isEmpty()) {
        QVERIFY(m_analytics.events.isEmpty());
        return;
    }
    QCOMPARE(m_analytics.names(), QStringList{event});
    QCOMPARE(m_analytics.events.first().second, (QMap<QString, QString>{{"Name", "Night Stream"}}));
}

void TestHubStore::removalDebounceAndCallback()
{
    const QJsonObject request{{"packageId", "pkg.rm"}, {"packageName", "Removable"}};
    m_store.known.insert(QStringLiteral("pkg.rm"), QStringLiteral("Removable"));

    // Declined, then again at once: the second is refused by the interval.
    m_popups.answers[UiPopupFactory::StoreRemoveHint] = {QDialog::Rejected};
    const int asked = m_popups.count(UiPopupFactory::StoreRemoveHint);
    m_app.eventReceived(&m_app, UNINSTALL_PACKAGE, request);
    QCOMPARE(m_store.calls,
             (QStringList{QStringLiteral("doCancel:pkg.rm"), QStringLiteral("recordLastUninstallTime")}));
    m_app.eventReceived(&m_app, UNINSTALL_PACKAGE, request);
    QVERIFY(logged(
        QStringLiteral("[MainController][UNINSTALL_PACKAGE][The time interval between two events is too close]")));
    QCOMPARE(m_popups.count(UiPopupFactory::StoreRemoveHint), asked + 1);
    QCOMPARE(m_store.calls.size(), 2);

    // Accepted after the interval: mask, disabled store page, removing window, callback.
    m_store.calls.clear();
    m_store.lastUninstall = QTime::currentTime().addMSecs(-(HubStoreHandlers::kRemoveIntervalMs + 50));
    m_popups.answers[UiPopupFactory::StoreRemoveHint] = {QDialog::Accepted};
    m_popups.storePage()->calls.clear();
    m_app.eventReceived(&m_app, UNINSTALL_PACKAGE, request);
    QCOMPARE(m_store.calls, (QStringList{QStringLiteral("removeHintSetting:0"), QStringLiteral("doUninstall:pkg.rm")}));
    QVERIFY(m_app.uiController()->isShowingRemovingWindow());
    QVERIFY(!m_popups.storePage()->isEnabled());
    // While the window shows, another request is refused.
    m_app.eventReceived(&m_app, UNINSTALL_PACKAGE, request);
    QVERIFY(logged(QStringLiteral("[MainController][UNINSTALL_PACKAGE][There is a package being removed]")));

    // 201 with a ZD77: catalogue, store page, support list, analytics; window closed.
    m_store.removal(201);
    QVERIFY(m_popups.storePage()->calls.join(' ').contains(QStringLiteral("handleRemoveResult")));
    QCOMPARE(m_analytics.names().count(QStringLiteral("StorePackageUninstall")), 1);
    QCOMPARE(m_analytics.events.last().second.value(QStringLiteral("Name")), QStringLiteral("Removable"));
    QVERIFY(!logged(QStringLiteral("initPluginCategory()")));
    QVERIFY(!m_app.uiController()->isShowingRemovingWindow());
    QVERIFY(m_popups.storePage()->isEnabled());
    QCOMPARE(m_store.calls.last(), QStringLiteral("recordLastUninstallTime"));

    // Another code only closes the window and re-enables the page.
    m_store.lastUninstall = QTime::currentTime().addMSecs(-(HubStoreHandlers::kRemoveIntervalMs + 50));
    m_analytics.events.clear();
    m_popups.storePage()->calls.clear();
    m_app.eventReceived(&m_app, UNINSTALL_PACKAGE, request);
    m_store.removal(500);
    QVERIFY(m_analytics.events.isEmpty());
    QVERIFY(!m_popups.storePage()->calls.join(' ').contains(QStringLiteral("handleRemoveResult")));
    QVERIFY(!m_app.uiController()->isShowingRemovingWindow());
    QVERIFY(m_popups.storePage()->isEnabled());
}

void TestHubStore::importAfterUnzipped()
{
    RaisedEvents raised(m_app);
    const QString root = m_work.filePath(QStringLiteral("imports"));

    // No configuration: 2056 with the finder's error; a store update also cancels.
    QDir().mkpath(root + QStringLiteral("/empty/sub"));
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED,
                        importSlots(root + QStringLiteral("/empty"), QStringLiteral("e"),
                                    QJsonObject{{"progressType", 2}, {"requester", "pkg.up"}}));
    QVERIFY(logged(QStringLiteral("Can't find any folders with correct config inside")));
    QCOMPARE(raised.count(EVENT_STORE_CANCEL_PACKAGE), 1);
    QCOMPARE(raised.count(EVENT_IMPORT_PACKAGE_FAIL), 1);
    QTRY_VERIFY(m_store.calls.contains(QStringLiteral("doCancel:pkg.up:1")));
    QVERIFY(!logged(QStringLiteral("Package Context")));

    // A library folder whose manifest fails its check: 2056 with the
    // validator's error, nothing imported.
    writeFile(root + QStringLiteral("/lib/CategoryConfig.json"), "{}");
    g_log.clear();
    raised.events.clear();
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED,
                        importSlots(root + QStringLiteral("/lib"), QStringLiteral("lib"), QJsonObject()));
    QCOMPARE(raised.count(EVENT_STORE_CANCEL_PACKAGE), 0);
    QCOMPARE(raised.count(EVENT_IMPORT_PACKAGE_FAIL), 1);
    QVERIFY(!raised.events.last().second.value<QList<Error>>().isEmpty());
    QVERIFY(!logged(QStringLiteral("Package Context")));

    // A library package from a local file that passes its checks: only the
    // -1 error, and the texts of an unusual case.
    BuiltInValidator::setProbeProgram(QStringLiteral(PLUGIN_PROBE));
    const QString good = root + QStringLiteral("/good");
    writeFile(
        good + QStringLiteral("/CategoryConfig.json"),
        QJsonDocument(QJsonObject{
                          {"category", "com.orvane.fixture"},
                          {"title", "LAB_FIXTURE_PACKAGE"},
                          {"library", QJsonObject{{"source", "Good"}, {"versionName", "1.2.3"}, {"versionCode", 7}}},
                          {"dependency", QJsonObject{{"mac", "11.0"}, {"minApp", "1.1.2.48"}, {"minSdk", 4}}},
                      })
            .toJson());
    QVERIFY(QFile::copy(QStringLiteral(PLUGIN_FIXTURE_LIBRARY), good + QStringLiteral("/libGood.so")));
    g_log.clear();
    raised.events.clear();
    // The library probe runs in its own process: its bound at full length, so
    // that a busy machine does not turn the check into a timeout.
    const double scale = OrvClock::scale();
    OrvClock::setScale(1.0);
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED,
                        importSlots(good, QStringLiteral("good"), QJsonObject()));
    OrvClock::setScale(scale);
    QVERIFY(logged(QStringLiteral("Not support import libarary packages in RELEASE build")));
    QCOMPARE(raised.count(EVENT_IMPORT_PACKAGE_FAIL), 1);
    const QList<Error> only = raised.events.last().second.value<QList<Error>>();
    QCOMPARE(only.size(), 1);
    QCOMPARE(only.first().code, -1);
    QCOMPARE(only.first().message, QStringLiteral("Invalid action in RELEASE build"));
    QVERIFY(logged(QStringLiteral("[EVENT_IMPORT_PACKAGE_FAIL][Not usual cases]")));
    QVERIFY(!logged(QStringLiteral("Package Context")));

    // A widget package from a local file without an id: asked first; declined, nothing imported.
    writeFile(root + QStringLiteral("/v1/package.json"), R"({"name":"Widget"})");
    const QVariantList local = importSlots(root + QStringLiteral("/v1"), QStringLiteral("Local"), QJsonObject());
    m_popups.answers[UiPopupFactory::StoreInstallHint] = {QDialog::Rejected};
    g_log.clear();
    const int asked = m_popups.count(UiPopupFactory::StoreInstallHint);
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED, local);
    QCOMPARE(m_popups.count(UiPopupFactory::StoreInstallHint), asked + 1);
    QVERIFY(!logged(QStringLiteral("Package Context")));

    // Confirmed: imported with a new id without braces and version 1.0.0.0.
    m_popups.answers[UiPopupFactory::StoreInstallHint] = {QDialog::Accepted};
    m_app.eventReceived(&m_app, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED, local);
    QString context;
    for (const QString& line : std::as_const(g_log))
        if (line.contains(QStringLiteral("Package Context")))
            context = line;
    QVERIFY2(
        QRegularExpression(QStringLiteral("Package Context \"[0-9a-f]{8}-[0-9a-f-]{27}\" \"Local\" \"1\\.0\\.0\\.0\""))
            .match(context)
            .hasMatch(),
        qPrintable(context));

    // An SDK v2 package is checked by the package validator against the given
    // OS version: a complete one goes on to the import.
    HubStoreHandlers handlers(m_app, false);
    handlers.setOsVersion(QStringLiteral("14.2"));
    const QString v2 = root + QStringLiteral("/v2");
    for (const char* name : {"icon.png", "bin/sample", "w.png", "s0.png"})
        writeFile(v2 + QLatin1Char('/') + QLatin1String(name), "x");
    writeFile(v2 + QStringLiteral("/PackageConfig.json"), R"({
        "UUID": "com.orvane.sample", "Name": "Sample", "Description": "A sample", "Author": "Orvane",
        "Version": "1.0.0", "URL": "https://example.com", "Icon": "icon.png",
        "Runtime": {"mac": {"type": "bin", "target": "bin/sample", "MinimumVersion": "14.0"}},
        "CorvalenApp": {"SDKVersion": 2, "MinimumVersion": "1.1.0"},
        "Widgets": [{"UUID": "com.orvane.sample.w", "Name": "W", "Icon": "w.png",
                     "States": [{"Image": "s0.png", "Title": "Off"}]}]})");
    g_log.clear();
    raised.events.clear();
    handlers.importPackageAfterUnzipped(&m_app, importSlots(v2, QStringLiteral("v2"), QJsonObject()));
    QVERIFY(!logged(QStringLiteral("SDK v2 packages cannot be checked")));
    QVERIFY(logged(QStringLiteral("Package Context \"com.orvane.sample\"")));

    // One whose manifest is {} fails with the validator's first error.
    const QString empty = root + QStringLiteral("/v2empty");
    writeFile(empty + QStringLiteral("/PackageConfig.json"), "{}");
    g_log.clear();
    raised.events.clear();
    handlers.importPackageAfterUnzipped(&m_app, importSlots(empty, QStringLiteral("v2empty"), QJsonObject()));
    QCOMPARE(raised.count(EVENT_IMPORT_PACKAGE_FAIL), 1);
    const QList<Error> refused = raised.events.last().second.value<QList<Error>>();
    QCOMPARE(refused.size(), 9);
    QCOMPARE(refused.first().code, 2004);
    QCOMPARE(refused.first().message, QStringLiteral("Missing 'UUID' field."));
    QVERIFY(!logged(QStringLiteral("Package Context")));
}

void TestHubStore::importSdkV2Package()
{
    // A package folder as unpacked: the fixture program, which registers
    // with the package server it is given and records what it receives.
    const QString uuid = QStringLiteral("com.orvane.fixturev2");
    const QString folder = m_work.filePath(QStringLiteral("imports/fixturev2"));
    const QString record = m_work.filePath(QStringLiteral("fixturev2.record.jsonl"));
    for (const char* name : {"icon.png", "w.png", "s0.png"})
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    QDir().mkpath(folder + QStringLiteral("/bin"));
    QVERIFY(QFile::copy(QStringLiteral(PACKAGE_FIXTURE), folder + QStringLiteral("/bin/fixture")));
    PackageFixture::ControlServer control;
    writeFile(folder + QStringLiteral("/bin/fixture.json"),
              QJsonDocument(QJsonObject{{"record", record}, {"exitOnLeave", true}, {"control", control.name()}}).toJson());
    writeFile(folder + QStringLiteral("/PackageConfig.json"), R"({
        "UUID": "com.orvane.fixturev2", "Name": "Fixture", "Description": "A fixture", "Author": "Orvane",
        "Version": "1.0.0", "URL": "https://example.com", "Icon": "icon.png",
        "Runtime": {"mac": {"type": "bin", "target": "bin/fixture", "MinimumVersion": "14.0"}},
        "CorvalenApp": {"SDKVersion": 2, "MinimumVersion": "1.1.0"},
        "Widgets": [{"UUID": "com.orvane.fixturev2.w", "Name": "W", "Icon": "w.png",
                     "States": [{"Image": "s0.png", "Title": "Off"}]}]})");

    HubStoreHandlers handlers(m_app, false);
    handlers.setOsVersion(QStringLiteral("14.2"));
    m_popups.answers[UiPopupFactory::StoreInstallHint] = {QDialog::Accepted};
    // The registration wait at full length: the program starts in its own process.
    const double scale = OrvClock::scale();
    OrvClock::setScale(1.0);
    handlers.importPackageAfterUnzipped(&m_app, importSlots(folder, QStringLiteral("fixturev2"), QJsonObject()));
    OrvClock::setScale(scale);

    // Validated, installed under the packages folder, launched and registered.
    const QString installed = OrvPaths::path(OrvPaths::Packages) + QLatin1Char('/') + uuid;
    QVERIFY(StoreWrites::fileExists(installed + QStringLiteral("/PackageConfig.json")));
    QVERIFY(QFile(record).exists());
    std::shared_ptr<KxVantorPluginSystem> plugins = m_app.pluginSystem();
    QVERIFY(plugins);
    QJsonObject categories;
    plugins->queryAllPluginCategory(categories);
    QVERIFY2(QJsonDocument(categories.value(QStringLiteral("PackageV2")).toArray()).toJson().contains("com.orvane.fixturev2.w"),
             QJsonDocument(categories).toJson().constData());

    // The package's analytics event reaches the application's analytics.
    m_analytics.events.clear();
    control.queue(uuid, QJsonObject{{"do", "send"},
                                    {"frame", QJsonObject{{"event", "__GA__"},
                                                          {"payload", QJsonObject{{"key", "fixture_used"},
                                                                                  {"params", QJsonObject{{"n", "1"}}}}}}}});
    QTRY_VERIFY(!m_analytics.events.isEmpty());
    QCOMPARE(m_analytics.events.last().first, QStringLiteral("fixture_used"));
    QCOMPARE(m_analytics.events.last().second.value(QStringLiteral("n")), QStringLiteral("1"));

    // Removed through the plug-in system: 201, the folder gone.
    int result = 0;
    OrvClock::setScale(1.0);
    plugins->uninstallPackage(uuid, [&result](int code) { result = code; });
    OrvClock::setScale(scale);
    QTRY_COMPARE(result, 201);
    QVERIFY(StoreWrites::fileAbsent(installed));
}

void TestHubStore::autoInstallCheck()
{
    // The current profile holds no store package: the list window is hidden.
    UiController* ui = m_app.uiController();
    ui->showAutoInstallListWindow(QStringLiteral("p"), {QStringLiteral("x")});
    RecordingPopup* list = lastPopup(UiPopupFactory::AutoInstallHint);
    QVERIFY(list && list->isVisible());
    m_app.appendAutoInstallPackage(QStringLiteral("stale"));
    m_app.eventReceived(&m_app, EVENT_CHECK_AUTO_INTALL_PACKAGE, false);
    QVERIFY(logged(QStringLiteral("[EVENT_CHECK_AUTO_INTALL_PACKAGE][list]")));
    QVERIFY(m_app.autoInstallQueue().isEmpty());
    QVERIFY(!list->isVisible());

    // The selection: in order, installed and unknown ones left out, empty ids warned.
    m_store.known = {{QStringLiteral("s1"), QStringLiteral("Store One")}, {QStringLiteral("s2"), QString()}};
    g_log.clear();
    const QJsonObject reply{{"success", QJsonArray{"s2", "", "unknown", "s1"}}};
    const QStringList queue = HubStoreHandlers::packagesToInstall(
        reply, [](const QString&) { return false; },
        [this](const QString& id) { return m_store.isPackageExisting(id); });
    QCOMPARE(queue, (QStringList{QStringLiteral("s2"), QStringLiteral("s1")}));
    QVERIFY(logged(QStringLiteral("[EVENT_CHECK_AUTO_INTALL_PACKAGE][find a empty packageId]")));
    QCOMPARE(HubStoreHandlers::packageNames(queue, &m_store),
             (QList<QString>{QStringLiteral("s2"), QStringLiteral("Store One")}));
    QVERIFY(HubStoreHandlers::packagesToInstall(
                reply, [](const QString&) { return true; }, [](const QString&) { return true; })
                .isEmpty());
    QVERIFY(HubStoreHandlers::packagesToInstall(QJsonObject{{"error", "No such profile"}}, {}, {}).isEmpty());
}

void TestHubStore::autoInstallAnswer()
{
    CommonSettingController* settings = m_app.settings();
    m_app.clearAutoInstallQueue();
    m_app.appendAutoInstallPackage(QStringLiteral("s1"));
    m_app.setAutoInstalling(false);
    // Not 1: only unmask.
    m_app.eventReceived(&m_app, EVENT_AUTO_INSTALL_DIALOG_RESULT, QJsonObject{{"DialogFinishCode", 0}});
    QVERIFY(m_store.calls.isEmpty());
    // 1 with "never install": both choices stored, nothing installed.
    m_app.eventReceived(&m_app, EVENT_AUTO_INSTALL_DIALOG_RESULT,
                        QJsonObject{{"DialogFinishCode", 1},
                                    {"SelectNoAskAndAutoInstall", true},
                                    {"SelectNoAskAndNotAutoInstall", true}});
    QVERIFY(settings->getAutoInstallPackageNoAsk());
    QVERIFY(settings->getSkipAutoInstallPackageNoAsk());
    QVERIFY(m_store.calls.isEmpty());
    QVERIFY(!m_app.isAutoInstalling());
    // 1 with install: the first queued package.
    m_app.eventReceived(&m_app, EVENT_AUTO_INSTALL_DIALOG_RESULT,
                        QJsonObject{{"DialogFinishCode", 1},
                                    {"SelectNoAskAndAutoInstall", false},
                                    {"SelectNoAskAndNotAutoInstall", false}});
    QCOMPARE(m_store.calls, QStringList{QStringLiteral("doInstall:s1")});
    QVERIFY(m_app.isAutoInstalling());
    QVERIFY(!settings->getSkipAutoInstallPackageNoAsk());
    m_app.setAutoInstalling(false);
    m_app.clearAutoInstallQueue();
}

// The program's own windows: the makers it registers for the package and
// profile windows, and the installation window's Cancel during an update run
// reaching the store as a cancelled download.
void TestHubStore::programsInstallWindowCancels()
{
    UiPopupFactory program;
    AppWindows::registerDialogs(program);
    const auto made = [&program](UiPopupFactory::Kind kind) {
        return std::unique_ptr<QDialog>(program.make(kind, {nullptr, 405, QString(), {QStringLiteral("a")}}));
    };
    QVERIFY(qobject_cast<DialogProfileImport*>(made(UiPopupFactory::ProfileImportWindow).get()));
    QVERIFY(qobject_cast<DialogAutoInstallPackageHint*>(made(UiPopupFactory::AutoInstallHint).get()));
    QVERIFY(qobject_cast<DialogPackageInstallWindow*>(made(UiPopupFactory::PackageInstallWindow).get()));
    QVERIFY(qobject_cast<DialogKxTransitionEffect*>(made(UiPopupFactory::BusyPopup).get()));
    QVERIFY(qobject_cast<DialogProfileActionMenu*>(made(UiPopupFactory::ProfileActionMenu).get()));
    QVERIFY(qobject_cast<DialogProfileEventMessage*>(made(UiPopupFactory::ProfileEventMessage).get()));

    // The running program's facade with the program's makers.
    UiController* ui = m_app.uiController();
    ui->hidePackageInstallWindow();
    AppWindows::registerDialogs(ui->popupFactory());
    m_store.calls.clear();
    ui->showPackageInstallWindow(QStringLiteral("pkg.clock"), QStringLiteral("Clock"), true);
    DialogPackageInstallWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<DialogPackageInstallWindow*>(w); found && found->isVisible())
            window = found;
    QVERIFY(window);
    window->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    QTRY_COMPARE(m_store.calls, QStringList{QStringLiteral("doCancel:pkg.clock:1")});
    QVERIFY(!window->isVisible());
    ui->hidePackageInstallWindow();
    m_popups.install(ui->popupFactory());
}

// One application object per process, in a temporary home; timers run at a
// hundredth of their time.
int main(int argc, char** argv)
{
    useTemporaryHome();
    OrvClock::setScale(0.01);
    MainController app(argc, argv, QStringLiteral("orv.hub.test.store"), false);
    TestHubStore test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_store.moc"
