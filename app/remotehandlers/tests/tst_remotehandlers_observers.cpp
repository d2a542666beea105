// The hub's observers of the profile controller and the plug-in system, its
// folder providers, deferred follow-ups and SystemInfo follow-up, and the
// completion of a package import, against a recording application object
// and recording neighbours.

#include "HandlerTestSupport.h"
#include "NeighbourFakes.h"
#include "TestHome.h"

#include "base/OrvCredentialStore.h"
#include "records/AppEventIds.h"
#include "remotehandlers/HubObservers.h"
#include "remotehandlers/PackageImportCompletion.h"
#include "settings/CommonSettingController.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <memory>

using namespace HandlerTest;

namespace {

// Catches the links the application opens.
class LinkCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

QMutex g_logMutex;
QStringList g_log;
void captureLog(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_logMutex);
    g_log << QStringLiteral("%1 %2").arg(int(type)).arg(text);
}

// The events as "id:value" texts.
QStringList eventTexts(const QList<QPair<int, QVariant>>& events)
{
    QStringList out;
    for (const auto& [id, value] : events) {
        const QString v =
            value.metaType() == QMetaType::fromType<QJsonObject>() ? compact(value.toJsonObject()) : value.toString();
        out << QStringLiteral("%1:%2").arg(id).arg(v);
    }
    return out;
}

} // namespace

class TestObservers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void archiveResults_data();
    void archiveResults();
    void pluginAnalytics();
    void userEvents();
    void folderProviders();
    void packageChanges_data();
    void packageChanges();
    void followUps();
    void quitClosesThenEnds();
    void followUpsDropWithTheirOwner();
    void systemInfo();
    void importSucceeded_data();
    void importSucceeded();
    void importFailed_data();
    void importFailed();

private:
    OrvMemoryCredentialStore m_credentials;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    QStringList m_log;
    std::unique_ptr<NeighbourFakes::Store> m_store;
    std::unique_ptr<NeighbourFakes::SystemInfo> m_info;
    std::unique_ptr<HubObservers> m_observers;
    LinkCatcher m_links;
};

void TestObservers::initTestCase()
{
    OrvCredentialStore::setInstance(&m_credentials);
    OrvClock::setScale(0.2);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_links, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_links, "open");
}

void TestObservers::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    OrvCredentialStore::setInstance(nullptr);
}

void TestObservers::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    m_log.clear();
    m_links.opened.clear();
    m_host = std::make_unique<Host>();
    m_ui = std::make_unique<Ui>();
    m_host->uiFacade = m_ui.get();
    m_host->settingsController = CommonSettingController::getInstance();
    m_store = std::make_unique<NeighbourFakes::Store>(m_log);
    m_info = std::make_unique<NeighbourFakes::SystemInfo>(m_log);
    m_host->store = m_store.get();
    m_host->systemInformation = m_info.get();
    m_observers = std::make_unique<HubObservers>(*m_host);
}

void TestObservers::cleanup()
{
    m_observers.reset();
    m_host.reset();
    m_ui.reset();
    m_store.reset();
    m_info.reset();
    m_home.reset();
}

void TestObservers::archiveResults_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<int>("event");
    QTest::newRow("import hot-key") << "import.hotkey.profile" << 350;
    QTest::newRow("export hot-key") << "export.hotkey.profile" << 348;
    QTest::newRow("import dsp") << "import.dsp.profile" << 354;
    QTest::newRow("export dsp") << "export.dsp.profile" << 352;
    QTest::newRow("other task") << "import.mixer.profile" << -1;
    QTest::newRow("case differs") << "Import.dsp.profile" << -1;
    QTest::newRow("no task") << "" << -1;
}

void TestObservers::archiveResults()
{
    QFETCH(QString, task);
    QFETCH(int, event);
    QJsonObject result{{"success", QJsonObject{{"id", "p1"}}}};
    if (!task.isEmpty())
        result.insert("task", task);
    m_observers->archiveFinished(result);
    if (event < 0) {
        QVERIFY(m_host->events.isEmpty());
        return;
    }
    QCOMPARE(eventTexts(m_host->events), QStringList{QStringLiteral("%1:%2").arg(event).arg(compact(result))});
}

void TestObservers::pluginAnalytics()
{
    m_observers->pluginAnalytics(QStringLiteral("TwitchChat"),
                                 parse(R"({"Result":"Sent","count":3,"on":true,"sub":{"a":1}})"));
    QCOMPARE(m_host->analytics.size(), 1);
    QCOMPARE(m_host->analytics.first().first, QStringLiteral("TwitchChat"));
    const QMap<QString, QString> expected{{"Result", "Sent"}, {"count", ""}, {"on", ""}, {"sub", ""}};
    QCOMPARE(m_host->analytics.first().second, expected);
}

void TestObservers::userEvents()
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    settings->setFileDialogDir(QStringLiteral("/before"));
    m_observers->userEvent(parse(R"({"task":"iconFolderChanged","folder":"/icons/new"})"));
    QCOMPARE(settings->getFileDialogDir(), QStringLiteral("/icons/new"));
    QCOMPARE(m_host->analytics.size(), 1);
    QCOMPARE(m_host->analytics.first().first, QStringLiteral("ChangeHotkeyIcon"));

    // Another spelling only logs, critically.
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    m_observers->userEvent(parse(R"({"task":"IconFolderChanged","folder":"/elsewhere"})"));
    m_observers->userEvent(parse(R"({"task":7})"));
    qInstallMessageHandler(previous);
    QCOMPARE(settings->getFileDialogDir(), QStringLiteral("/icons/new"));
    QCOMPARE(m_host->analytics.size(), 1);
    QCOMPARE(
        g_log.filter(QString::number(int(QtCriticalMsg)) + " [MainController] KxVantorPluginSystem::userEvent").size(),
        2);

    m_observers->userEvent(parse(R"({"task":"buildIcon"})"));
    QCOMPARE(m_links.opened, QList<QUrl>{QUrl(CloudServiceUrlManager::getIconBuilderUrl())});
    QCOMPARE(m_host->analytics.last().first, QStringLiteral("OpenHotkeyIconBuilder"));

    // Without the settings store the folder is not stored, the usage still counted.
    m_host->settingsController = nullptr;
    m_observers->userEvent(parse(R"({"task":"iconFolderChanged","folder":"/x"})"));
    QCOMPARE(settings->getFileDialogDir(), QStringLiteral("/icons/new"));
    QCOMPARE(m_host->analytics.size(), 3);
}

void TestObservers::folderProviders()
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    const auto icon = m_observers->iconFolderProvider();
    const auto dsp = m_observers->dspFolderProvider();

    // An empty remembered folder leaves the dialog's own, with the warning.
    settings->setFileDialogDir(QString());
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    QString folder = QStringLiteral("/plugin/choice");
    icon(folder);
    QString dspFolder = QStringLiteral("/dsp/choice");
    dsp(dspFolder);
    qInstallMessageHandler(previous);
    QCOMPARE(folder, QStringLiteral("/plugin/choice"));
    QCOMPARE(dspFolder, QStringLiteral("/dsp/choice"));
    const QString warning = QString::number(int(QtWarningMsg)) + " ";
    QCOMPARE(g_log.filter(warning + "m_pluginSystem CommonSettingController::getFileDialogDir get empty path").size(),
             1);
    QCOMPARE(g_log.filter(warning + "CommonSettingController::getFileDialogDir get empty path").size(), 1);

    // The remembered folder, once there is one, wins.
    m_observers->userEvent(parse(R"({"task":"iconFolderChanged","folder":"/remembered"})"));
    icon(folder);
    dsp(dspFolder);
    QCOMPARE(folder, QStringLiteral("/remembered"));
    QCOMPARE(dspFolder, QStringLiteral("/remembered"));

    // Without the settings store, nothing changes.
    m_host->settingsController = nullptr;
    folder = QStringLiteral("/mine");
    icon(folder);
    QCOMPARE(folder, QStringLiteral("/mine"));
}

void TestObservers::packageChanges_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("autoInstalling");
    QTest::addColumn<bool>("dealer");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("raised");
    auto json = [](const char* text) { return QVariant(parse(QString::fromUtf8(text))); };
    QTest::newRow("200 installed") << json(R"({"task":200})") << false << true << QStringList{"initPluginCategory()"}
                                   << QStringList();
    QTest::newRow("200 without dealer") << json(R"({"task":200,"payload":{}})") << false << false
                                        << QStringList{"initPluginCategory()"} << QStringList();
    QTest::newRow("202 known package") << json(R"({"task":202,"payload":{"packageId":"pk","progress":40}})") << false
                                       << true
                                       << QStringList{"updatePackageInstallWindowIdAndTitle(pk,Clock)",
                                                      "upgradingPackage(pk,40)"}
                                       << QStringList();
    QTest::newRow("202 unknown package") << json(R"({"task":202,"payload":{"packageId":"zz","progress":"x"}})") << false
                                         << true << QStringList{"upgradingPackage(zz,0)"} << QStringList();
    QTest::newRow("203 two ids") << json(R"({"task":203,"payload":{"updateList":["a","b"]}})") << false << true
                                 << QStringList{"needUpgradePackageId(a)", "needUpgradePackageId(b)",
                                                "showWidgetStoreUpgradeTip(true)"}
                                 << QStringList();
    QTest::newRow("203 empty list") << json(R"({"task":203,"payload":{"updateList":[]}})") << false << true
                                    << QStringList{"showWidgetStoreUpgradeTip(false)"} << QStringList();
    QTest::newRow("204 not updating") << json(R"({"task":204,"payload":{"requester":"pk","doingUpdate":false}})")
                                      << false << true << QStringList()
                                      << QStringList{
                                             R"(2054:{"payload":{"doingUpdate":false,"requester":"pk"},"task":204})"};
    QTest::newRow("204 updating, automatic installation")
        << json(R"({"task":204,"payload":{"requester":"pk","doingUpdate":true}})") << true << true
        << QStringList{"cancelUpdatingPackageId(pk)", "setAutoInstalling(false)", "hidePackageInstallWindow()"}
        << QStringList{R"(2054:{"payload":{"doingUpdate":true,"requester":"pk"},"task":204})"};
    QTest::newRow("204 without requester")
        << json(R"({"task":204,"payload":{"doingUpdate":true}})") << true << true << QStringList() << QStringList();
    QTest::newRow("201 ignored") << json(R"({"task":201,"payload":{"packageId":"pk"}})") << false << true
                                 << QStringList() << QStringList();
    QTest::newRow("code as text") << json(R"({"task":"200"})") << false << true << QStringList() << QStringList();
    QTest::newRow("empty object") << json("{}") << false << true << QStringList() << QStringList();
    QTest::newRow("not an object") << QVariant(QStringLiteral("200")) << false << true << QStringList()
                                   << QStringList();
    QTest::newRow("variant map") << QVariant(
        QVariantMap{{"task", 203}, {"payload", QVariantMap{{"updateList", QVariantList{"m"}}}}})
                                 << false << true
                                 << QStringList{"needUpgradePackageId(m)", "showWidgetStoreUpgradeTip(true)"}
                                 << QStringList();
}

void TestObservers::packageChanges()
{
    QFETCH(QVariant, value);
    QFETCH(bool, autoInstalling);
    QFETCH(bool, dealer);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, raised);
    m_store->names.insert("pk", "Clock");
    m_host->autoInstalling = autoInstalling;
    m_host->autoQueue = {"q1", "q2"};
    m_host->dealer = dealer;
    m_observers->packageChangeObserver()(value);
    QStringList all = m_host->calls + m_ui->calls;
    QStringList ordered;
    // Host and UI calls interleave; compare as one set in the expected order.
    for (const QString& c : calls)
        if (all.removeOne(c))
            ordered << c;
    QCOMPARE(ordered, calls);
    QCOMPARE(all, QStringList());
    QCOMPARE(eventTexts(m_host->raised), raised);
    QCOMPARE(m_host->autoQueue.isEmpty(), autoInstalling && !calls.isEmpty());
}

void TestObservers::followUps()
{
    QElapsedTimer clock;
    clock.start();
    m_observers->scheduleHideProfileSwitchWindow();
    m_observers->scheduleCheckAutoInstall();
    m_observers->scheduleMultiActionEditor(QStringLiteral("ma-9"));
    m_observers->scheduleGroupPluginEvent(QVariant(QStringList{"a", "b"}));
    m_observers->scheduleAccountSettingDialog(2);
    m_observers->scheduleDspImport(QVariant(parse(R"({"path":"/in/profile.zip","id":"ignored"})")));
    struct ImportDsp : HandlerTest::Dsp
    {
        void importProfile(const QString& path, const QString& id) override { imports << path + "|" + id; }
        QStringList imports;
    } importer;
    m_host->dsp = &importer;

    QVERIFY(QTest::qWaitFor([&] { return m_host->raised.size() == 1; }, kWaitMs));
    const qint64 at84 = clock.elapsed();
    QCOMPARE(eventTexts(m_host->raised), QStringList{"84:false"});
    QVERIFY(at84 >= OrvClock::scaled(HubObservers::kCheckAutoInstallDelayMs));
    QVERIFY(QTest::qWaitFor([&] { return m_host->raised.size() == 2; }, kWaitMs));
    QVERIFY(clock.elapsed() >= OrvClock::scaled(HubObservers::kHideProfileSwitchDelayMs));
    QCOMPARE(eventTexts(m_host->raised), (QStringList{"84:false", "82:0"}));
    QCOMPARE(importer.imports, QStringList{"/in/profile.zip|"});
    QCOMPARE(m_host->calls, QStringList{"showMultiActionEditor(ma-9)"});
    QCOMPARE(m_host->events.size(), 1);
    QCOMPARE(m_host->events.first().first, int(PLUGIN_TASK_CREATE_GROUP_PLUGIN));
    QCOMPARE(m_host->events.first().second.toStringList(), (QStringList{"a", "b"}));
    QCOMPARE(m_ui->calls, QStringList{"showAccountSettingDialog(2)"});
}

void TestObservers::quitClosesThenEnds()
{
    QElapsedTimer clock;
    clock.start();
    m_observers->scheduleQuit();
    QVERIFY(QTest::qWaitFor([&] { return m_host->calls.size() == 2; }, kWaitMs));
    QVERIFY(clock.elapsed() >= OrvClock::scaled(HubObservers::kQuitDelayMs));
    QCOMPARE(m_host->calls, (QStringList{"closeDevice()", "exitEventLoop(0)"}));
}

void TestObservers::followUpsDropWithTheirOwner()
{
    m_observers->scheduleQuit();
    m_observers->scheduleCheckAutoInstall();
    m_observers.reset();
    QTest::qWait(int(OrvClock::scaled(HubObservers::kQuitDelayMs)) + 100);
    QVERIFY(m_host->calls.isEmpty());
    QVERIFY(m_host->raised.isEmpty());
}

void TestObservers::systemInfo()
{
    m_info->values = {{"OS", "Debian 12"}, {"CPU", "x86"}};
    CommonSettingController* settings = CommonSettingController::getInstance();

    settings->setUserGa(true);
    m_observers->systemInfoCollected();
    QCOMPARE(m_log, (QStringList{"collectAll()", "startSoftwareScan()"}));
    QCOMPARE(m_host->analytics.size(), 1);
    QCOMPARE(m_host->analytics.first().first, QStringLiteral("SystemInfo"));
    QCOMPARE(m_host->analytics.first().second, m_info->values);

    // Without consent: collected and scanned, nothing sent.
    settings->setUserGa(false);
    m_observers->systemInfoCollected();
    QCOMPARE(m_log.size(), 4);
    QCOMPARE(m_host->analytics.size(), 1);

    // Without the collectors nothing runs.
    m_host->systemInformation = nullptr;
    settings->setUserGa(true);
    m_observers->systemInfoCollected();
    QCOMPARE(m_log.size(), 4);
    QCOMPARE(m_host->analytics.size(), 1);
}

void TestObservers::importSucceeded_data()
{
    QTest::addColumn<bool>("fromStore");
    QTest::addColumn<bool>("dealer");
    QTest::addColumn<QString>("handedToStore");
    QTest::addColumn<QString>("result");
    const QString context = R"({"requester":"store-page","progressType":3})";
    QTest::newRow("from the widget store") << true << true << compact(parse(context)) << "Widget Stroe";
    QTest::newRow("from an import") << false << true
                                    << R"({"progressType":0,"requester":"uuid-1","success":true,"version":"1.2.0"})"
                                    << "Import";
    QTest::newRow("without a dealer") << false << false
                                      << R"({"progressType":0,"requester":"uuid-1","success":true,"version":"1.2.0"})"
                                      << "Import";
}

void TestObservers::importSucceeded()
{
    QFETCH(bool, fromStore);
    QFETCH(bool, dealer);
    QFETCH(QString, handedToStore);
    QFETCH(QString, result);
    m_host->dealer = dealer;
    QObject importer;
    auto done = PackageImportCompletion::make({"uuid-1", "Clock", "1.2.0"}, *m_host,
                                              fromStore ? m_store->eventSource() : &importer,
                                              parse(R"({"requester":"store-page","progressType":3})"));
    done(PackageImportCompletion::kInstalled);
    QCOMPARE(m_host->calls, (QStringList{"refreshWhenPackageInstalled()", "notifyPackageSupportListChange()",
                                         "refreshUnsupportedWidgets(uuid-1)"}));
    QCOMPARE(m_ui->calls, QStringList{"widgetStoreReceiveWidgets(" + handedToStore + ")"});
    QCOMPARE(m_host->analytics.size(), 1);
    QCOMPARE(m_host->analytics.first().first, QStringLiteral("StorePackageInstall"));
    QCOMPARE(m_host->analytics.first().second, (QMap<QString, QString>{{"Name", "Clock"}, {"Result", result}}));
    QVERIFY(m_log.isEmpty());
}

void TestObservers::importFailed_data()
{
    QTest::addColumn<bool>("autoInstalling");
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("store");
    QTest::newRow("outside an automatic installation")
        << false << QStringList() << QStringList{"updateAutoInstallingProgress()", "hidePackageInstallWindow()"}
        << QStringList();
    QTest::newRow("automatic, two more queued")
        << true << QStringList{"failed", "next", "last"} << QStringList{"updateAutoInstallingProgress()"}
        << QStringList{"doInstall(next)"};
    QTest::newRow("automatic, nothing more queued")
        << true << QStringList{"failed"}
        << QStringList{"updateAutoInstallingProgress()", "hidePackageInstallWindow()", "setAutoInstalling(false)"}
        << QStringList();
}

void TestObservers::importFailed()
{
    QFETCH(bool, autoInstalling);
    QFETCH(QStringList, queue);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, store);
    m_host->autoInstalling = autoInstalling;
    m_host->autoQueue = queue;
    for (int status : {400, 401, 402, 0}) {
        m_host->calls.clear();
        m_ui->calls.clear();
        m_log.clear();
        m_host->autoInstalling = autoInstalling;
        m_host->autoQueue = queue;
        auto done = PackageImportCompletion::make({"uuid-1", "Clock", "1.2.0"}, *m_host, m_store->eventSource(), {});
        done(status);
        QStringList all = m_host->calls + m_ui->calls;
        QCOMPARE(m_ui->calls.mid(0, 2), (QStringList{"showMask(false)", "enableWidgetStoreMainPage(true)"}));
        all.removeAll("showMask(false)");
        all.removeAll("enableWidgetStoreMainPage(true)");
        QStringList ordered;
        for (const QString& c : calls)
            if (all.removeOne(c))
                ordered << c;
        QCOMPARE(ordered, calls);
        QCOMPARE(all, QStringList());
        QCOMPARE(m_log, store);
        QVERIFY(m_host->analytics.isEmpty());
    }
}

QTEST_MAIN(TestObservers)
#include "tst_remotehandlers_observers.moc"
