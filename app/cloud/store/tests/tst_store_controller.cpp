// The store controller with the real cloud delegate against the fake cloud
// on 127.0.0.1, a recording store window and, but for one case, no plug-in
// system: the refresh schedule, the list filtered into the model, the events
// of an install from its start to the unpacked package, the refusal of a busy
// key, a failed download reported as a cancellation, the profile downloads
// with their delay, the removal without a plug-in system, a plug-in system
// replaced before the update list, the language codes and the token kept out
// of the log. Real files in a temporary home; time scaled.

#include "cloud/store/WidgetStoreController.h"
#include "cloud/store/WidgetStoreData.h"

#include "StoreTestSupport.h"

#include "FakeCloudService.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"
#include "records/AppEventIds.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/PluginSystemParts.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using StoreTest::LogCapture;
using StoreTest::RecordingWindow;

namespace {

// The same value serves as package_uuid in the served list, as the argument of the controller
// calls and as the name of the folder below Temp into which the package is unpacked.
const QString kClock = QStringLiteral("0f3c2a9e-5b7d-4e21-9c3a-7d1e2f4a6b8c");
const QString kWinOnly = QStringLiteral("1a2b3c4d-5e6f-4a8b-9c0d-1e2f3a4b5c6d");
// listIntoModel() serves this key in its list and expects the controller to leave it out of the
// model.
const QString kHidden = QStringLiteral("a13e6ca4-1132-40fa-b83f-15b53bab9527");
const QString kToken = QStringLiteral("member-token-77d1");
// Delays of the code under test shrink by this factor, so a case that must outlast one multiplies
// it too: int(3000 * kScale) + 50 is 60 + 50 = 110 ms of real time.
constexpr double kScale = 0.02;

QJsonObject package(const QString& key, const QString& name, const QString& id, const QString& url)
{
    return StoreTest::listEntry(key, name, id, QStringLiteral("1.2"), url);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, so a new case has to be
// declared there to run. init() and cleanup() surround every case and every data row, which gives
// each of them a fresh controller and an empty recording window.
class TestStoreController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void language_data();
    void language();
    void refreshSchedule();
    void listIntoModel();
    void installEndToEnd();
    void failedDownloadIsACancellation();
    void profileDownloads();
    void removalWithoutPluginSystem();
    void pluginSystemReplacedBeforeTheUpdateList();
    void badInputChangesNothing();

private:
    // Events of the controller in order.
    QList<QPair<int, QVariant>> m_events;
    // Keeps the order and the length of m_events, so an index found here is valid there as well.
    // indexOf() gives -1 for an event that did not come, which at() must not be given; the cases
    // therefore count or wait for an id before they look up its data.
    QList<int> ids() const
    {
        QList<int> out;
        for (const auto& e : m_events)
            out << e.first;
        return out;
    }
    // Sets the answer but sends nothing. A case calls it before the query that is to receive the
    // list.
    void serveList(const QJsonArray& packages);

    QTemporaryDir m_home;
    QTemporaryDir m_work;
    FakeCloudService m_cloud;
    // Held by pointer because the handler may be installed only after the test library has set its
    // own, and a plain member would be constructed before that.
    std::unique_ptr<LogCapture> m_log;
    QByteArray m_archive;
    RecordingWindow m_window;
    // Declared last, so that it would be destroyed before m_window and m_cloud. The controller
    // holds the address of the window it was given.
    std::unique_ptr<WidgetStoreController> m_store;
};

void TestStoreController::initTestCase()
{
    // The home is switched first, before anything here asks OrvPaths for a folder, so that the
    // cases work in the temporary folder.
    QVERIFY(useTemporaryHome(m_home));
    m_log = std::make_unique<LogCapture>();
    // A debug line of a disabled category does not reach the message handler, and the counts of
    // LogCapture would then miss it.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.cloud.store.debug=true"));
    OrvClock::setScale(kScale);
    QVERIFY(m_cloud.start());
    // The redirection follows start(), when the server is listening. From here on the package list
    // request goes to the fake cloud.
    m_cloud.pointCloudHostsAt();
    const QString source = m_work.filePath(QStringLiteral("package"));
    QDir().mkpath(source);
    QFile config(source + "/PackageConfig.json");
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("{\"name\":\"Clock\"}");
    // QFile buffers what is written. Without the close, zip could read an empty file in the next
    // step.
    config.close();
    const QString zip = m_work.filePath(QStringLiteral("Clock.corvalenApp"));
    QProcess process;
    process.setWorkingDirectory(source);
    // Run inside the package folder with "." as its argument, so the entry names are relative to
    // it. PackageConfig.json thus lies at the root of the archive, where installEndToEnd() looks
    // for it after unpacking.
    process.start(QStringLiteral("/usr/bin/zip"), {QStringLiteral("-r"), QStringLiteral("-q"), zip, QStringLiteral(".")});
    QVERIFY(process.waitForFinished(20000) && process.exitCode() == 0);
    QFile archive(zip);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    // The bytes are kept in memory because the fake cloud serves them as the body of a route.
    m_archive = archive.readAll();
}

// Runs before every case and data row. What the last case recorded is dropped before the new
// controller exists, so its first log lines, events and window calls already belong to the new
// case.
void TestStoreController::init()
{
    LogCapture::clear();
    m_cloud.clearRequests();
    m_events.clear();
    // Assigning a new object empties the records but keeps the address, which is what the
    // controller is given below.
    m_window = RecordingWindow();
    // No download of the case before is written into this one's folder.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Downloads)));
    QDir(OrvPaths::path(OrvPaths::Temp)).removeRecursively();
    m_store = std::make_unique<WidgetStoreController>();
    m_store->setWindow(&m_window);
    // Connected before a case can call the controller, so m_events holds the events from the first
    // one on. The controller lives in the same thread, so the lambda runs during the emit, and
    // events sent within a call can be checked right after it.
    connect(m_store.get(), &WidgetStoreController::eventDidDispatch, this,
            [this](QObject*, int id, const QVariant& data) { m_events << qMakePair(id, data); });
    m_store->setBearerAccessToken(kToken);
}

// Ends the controller while the window and the fake cloud still exist. Qt Test calls this after a
// failed case too, so its work does not run on into the next one.
void TestStoreController::cleanup()
{
    m_store.reset();
}

void TestStoreController::serveList(const QJsonArray& packages)
{
    m_cloud.setReply(FakeCloudService::packageListPath(), QJsonObject{{"packages", packages}});
}

// The codes are tied to the indexes 0 to 5. The last two rows lie just outside that range, above
// and below, and expect English.
void TestStoreController::language_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::newRow("traditional Chinese") << 0 << "zh-hant";
    QTest::newRow("English") << 1 << "en";
    QTest::newRow("Japanese") << 2 << "ja";
    QTest::newRow("Korean") << 3 << "ko";
    QTest::newRow("simplified Chinese") << 4 << "zh-hans";
    QTest::newRow("German") << 5 << "de";
    QTest::newRow("unknown") << 6 << "en";
    QTest::newRow("negative") << -1 << "en";
}

void TestStoreController::language()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    // Moves the controller to Japanese first, so a fallback to English shows as a change. Without
    // it the rows 6 and -1 would also pass if the call were ignored and English were the starting
    // value.
    m_store->setLanguage(2);
    m_store->setLanguage(index);
    QCOMPARE(m_store->language(), code);
    QCOMPARE(m_window.calls.last(), "setLanguage:" + code);
}

// Failures lengthen the interval step by step up to a limit, and a success sets it back. The case
// drives the first three failures through real requests and the rest through the timer method
// directly.
void TestStoreController::refreshSchedule()
{
    m_cloud.server().setRoute(FakeCloudService::packageListPath(), 500, "down", "text/plain");
    QList<int> intervals;
    for (int i = 0; i < 3; ++i) {
        m_store->doForceQueryList();
        // The failure arrives through the event loop. The interval may be read only after the
        // counter has moved, otherwise it would still be that of the round before.
        QVERIFY(QTest::qWaitFor([&] { return m_store->packageListRetryTimes() == i + 1; }, 10000));
        intervals << m_store->packageListRefreshIntervalMs();
    }
    // Each failure adds 300000 ms, so the third one gives 3 * 300000 = 900000.
    QCOMPARE(intervals, (QList<int>{300000, 600000, 900000}));
    QVERIFY(m_store->isPackageListRefreshActive());
    // Eleven more failures make fourteen. Fourteen steps would be 14 * 300000 = 4200000 ms, which
    // is past the limit of one hour checked below.
    for (int i = 3; i < 14; ++i)
        m_store->updatePackageListRefreshTimer(false);
    QCOMPARE(m_store->packageListRefreshIntervalMs(), 3600000);
    QVERIFY(m_store->cloudModel()->rowCount() == 0);  // a failed list changes no model

    serveList({});
    m_store->doFirstQueryList();
    QVERIFY(QTest::qWaitFor([&] { return m_store->packageListRetryTimes() == 0; }, 10000));
    // After a success the next refresh is a day away: 24 * 3600 * 1000 ms.
    QCOMPARE(m_store->packageListRefreshIntervalMs(), 86400000);
    const int lists = m_cloud.hitCount(FakeCloudService::packageListPath());
    m_store->doFirstQueryList();  // loaded: nothing is sent
    QTest::qWait(100);
    QCOMPARE(m_cloud.hitCount(FakeCloudService::packageListPath()), lists);
}

// Three entries go in and two come out in their served order. The Windows-only entry stays in the
// model as a row although isPackageExisting() denies it, so a row in the model does not mean that
// the package counts as existing.
void TestStoreController::listIntoModel()
{
    const QString cdn = m_cloud.baseUrl() + "/files/";
    serveList({package(kClock, "Clock", "com.orvane.clock.mac", cdn + "Clock.corvalenApp"),
               package(kHidden, "Hidden", "com.orvane.hidden", cdn + "Hidden.corvalenApp"),
               package(kWinOnly, "Win tool", "com.orvane.tool.win", cdn + "Tool.corvalenApp")});
    m_store->doFirstQueryList();
    // The loadWebView call is the sign that the list has been handled; the model is read after it.
    // The other cases that need a list wait for the same call.
    QVERIFY(QTest::qWaitFor([&] { return m_window.calls.contains("loadWebView"); }, 10000));
    QCOMPARE(m_cloud.requests(FakeCloudService::packageListPath()).at(0).headers.value("authorization"),
             "Bearer " + kToken.toLatin1());
    const auto model = m_store->cloudModel();
    QCOMPARE(m_window.model, model);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0, 0), WidgetStoreSourceModel::PackageUuidRole).toString(), kClock);
    QCOMPARE(model->data(model->index(1, 0), WidgetStoreSourceModel::PackageUuidRole).toString(), kWinOnly);
    QVERIFY(m_store->isPackageExisting(kClock));
    QVERIFY(!m_store->isPackageExisting(kWinOnly));   // listed, never existing
    QVERIFY(!m_store->isPackageExisting(kHidden));
    QCOMPARE(m_store->getPackageDisplayName(kClock), QStringLiteral("Clock"));
    // Without a plug-in system: nothing installed, nothing to update.
    QVERIFY(!model->getItem(kClock)->didDownload && !model->getItem(kClock)->needUpdate);
    QCOMPARE(LogCapture::count(QStringLiteral("[original list size] 3")), 1);
    QCOMPARE(LogCapture::count(QStringLiteral("[filter list size] 2")), 1);
    // The window gets a function instead of an address: given the package key, it returns a page
    // URL that carries the package id as pkid.
    QVERIFY(m_window.getter(kClock).contains(QStringLiteral("pkid=com.orvane.clock.mac")));

    // Event 2060 once, two scaled seconds after the first list.
    QVERIFY(QTest::qWaitFor([&] { return ids().contains(2060); }, 5000));
    m_store->doForceQueryList();
    QVERIFY(QTest::qWaitFor([&] { return m_window.calls.count("loadWebView") == 2; }, 10000));
    // 60 + 50 = 110 ms, well beyond the 2000 * 0.02 = 40 ms after which a second event 2060 would
    // be due.
    QTest::qWait(int(3000 * kScale) + 50);
    QCOMPARE(ids().count(2060), 1);
    QVERIFY(!LogCapture::lines().join('\n').contains(kToken));
}

void TestStoreController::installEndToEnd()
{
    const QString url = m_cloud.baseUrl() + "/files/Clock.corvalenApp";
    m_cloud.server().setRoute(QStringLiteral("/files/Clock.corvalenApp"), 200, m_archive);
    serveList({package(kClock, "Clock", "com.orvane.clock.mac", url)});
    m_store->doFirstQueryList();
    QVERIFY(QTest::qWaitFor([&] { return m_window.calls.contains("loadWebView"); }, 10000));

    // Both calls are made without a return to the event loop, so the first task cannot have
    // finished when the second is refused. The refusal leaves a log line and sends no second event
    // 2053.
    m_store->doInstall(kClock);
    m_store->doInstall(kClock);  // busy: refused
    QCOMPARE(LogCapture::count(QStringLiteral("[WidgetStoreController][doInstall][package is processing]")), 1);
    QCOMPARE(ids().count(2053), 1);
    QCOMPARE(m_events.at(ids().indexOf(2053)).second.toJsonObject(),
             (QJsonObject{{"packageId", kClock}, {"packageName", "Clock"}}));
    QCOMPARE(m_window.progress.first(), WidgetStore::getProgressParams(kClock, 0, 0));

    QVERIFY(QTest::qWaitFor([&] { return ids().contains(2055); }, 15000));
    const QVariantList list = m_events.at(ids().indexOf(2055)).second.toList();
    // Event 2055 carries a list of fixed length whose position gives an entry its meaning: 37 is
    // the name, 39 the folder and 40 the result object. The other 97 entries are invalid variants,
    // which the count of valid ones below confirms.
    QCOMPARE(list.size(), 100);
    QCOMPARE(list.at(37).toString(), QStringLiteral("Clock"));
    const QString folder = OrvPaths::filePath(OrvPaths::Temp, kClock);
    QCOMPARE(list.at(39).toString(), folder);
    QCOMPARE(list.at(40).toJsonObject(), WidgetStore::getDownloadResultParams(102, 0, kClock, folder, true));
    int valid = 0;
    for (const QVariant& entry : list)
        valid += entry.isValid() ? 1 : 0;
    QCOMPARE(valid, 3);
    QCOMPARE(m_window.progress.last().value("progress").toInt(), 100);
    QVERIFY(StoreWrites::fileExists(folder + "/PackageConfig.json"));
    QVERIFY(m_window.cancels.isEmpty());
}

// No route is set for the missing file, so the transfer fails. The window then hears of it through
// the cancel call and not through event 2055, which stands for a package that was unpacked.
void TestStoreController::failedDownloadIsACancellation()
{
    serveList({package(kClock, "Clock", "com.orvane.clock.mac", m_cloud.baseUrl() + "/files/Missing.corvalenApp")});
    m_store->doFirstQueryList();
    QVERIFY(QTest::qWaitFor([&] { return m_window.calls.contains("loadWebView"); }, 10000));
    m_store->doUpdate(kClock);
    // An update announces itself with event 2052, where an install sends 2053.
    QCOMPARE(ids().count(2052), 1);
    QVERIFY(QTest::qWaitFor([&] { return !m_window.cancels.isEmpty(); }, 10000));
    QCOMPARE(m_window.cancels, QList<QJsonObject>{WidgetStore::getCancelParams(kClock, false)});
    QVERIFY(!ids().contains(2055));
    // The key is free again; a cancel by the user reports too.
    m_store->doCancel(kClock);
    QCOMPARE(m_window.cancels.size(), 2);
}

void TestStoreController::profileDownloads()
{
    const QString a = m_cloud.baseUrl() + "/profiles/A.orvProfile";
    const QString b = m_cloud.baseUrl() + "/profiles/B.orvProfile";
    m_cloud.server().setRoute(QStringLiteral("/profiles/A.orvProfile"), 200, "a");
    m_cloud.server().setRoute(QStringLiteral("/profiles/B.orvProfile"), 200, "b");
    // The same URL twice gives two events 83 but one request, while a different URL is dropped
    // without an event as long as the first is pending.
    m_store->doHotkeyProfileDownload(a);
    m_store->doHotkeyProfileDownload(a);
    m_store->doHotkeyProfileDownload(b);  // another one pending: dropped
    QCOMPARE(ids(), (QList<int>{83, 83}));
    QVERIFY(QTest::qWaitFor([&] { return ids().contains(349); }, 10000));
    const QString stored = OrvPaths::path(OrvPaths::Downloads) + "/A.orvProfile";
    QCOMPARE(m_events.last().second.toJsonObject(), (QJsonObject{{"path", stored}}));
    QCOMPARE(m_cloud.hitCount(QStringLiteral("/profiles/A.orvProfile")), 1);
    QCOMPARE(m_cloud.hitCount(QStringLiteral("/profiles/B.orvProfile")), 0);

    // The audio kind runs on its own, and fails on its own.
    m_store->doAudioProfileDownload(m_cloud.baseUrl() + "/profiles/none.orvProfile");
    QVERIFY(QTest::qWaitFor([&] { return ids().contains(354); }, 10000));
    QCOMPARE(m_events.last().second.toJsonObject(), (QJsonObject{{"error", "download not success"}}));

    // Until the file is removed the delegate refuses the next hot-key file.
    m_store->doHotkeyProfileDownload(b);
    // The refusal comes from the delegate, which the controller calls after a delay. The line is
    // therefore waited for and not counted at once.
    QVERIFY(LogCapture::waitFor(QStringLiteral("hotkeyProfileDownloadDealer is processing")));
    m_store->doHotkeyProfileFileRemove(stored);
    QVERIFY(StoreWrites::fileAbsent(stored));
    m_store->doHotkeyProfileDownload(b);
    QVERIFY(QTest::qWaitFor([&] { return ids().count(349) == 1 && m_cloud.hitCount("/profiles/B.orvProfile") == 1; },
                            10000));
}

// Without a plug-in system the callback gets 500 before the call returns. With an empty key it is
// not called at all, so the number of codes stays at one.
void TestStoreController::removalWithoutPluginSystem()
{
    QList<int> codes;
    m_store->doUninstall(kClock, [&](int code) { codes << code; });
    QCOMPARE(codes, QList<int>{500});
    m_store->doUninstall(QString(), [&](int code) { codes << code; });
    QCOMPARE(codes.size(), 1);
    m_store->notifyStoreMainPagePackageDidRemoved(WidgetStore::getRemoveParams(kClock, 1));
    QCOMPARE(m_window.removals.size(), 1);
}

// The update list goes to the plug-in system set when it is posted: one
// deleted after the list is never reached, its successor is; a cancel
// while none is set reaches the window only.
void TestStoreController::pluginSystemReplacedBeforeTheUpdateList()
{
    // Held by pointer so that it can be destroyed in the middle of the case, while the controller
    // still has it set.
    auto first = std::make_unique<KxVantorPluginSystem>(PluginSystemParts::standIns());
    KxVantorPluginSystem second(PluginSystemParts::standIns());
    QList<QJsonObject> seen;
    second.monitorPackageChanges([&seen](QVariant change) { seen << change.toJsonObject(); });
    m_store->setLocalManager(first.get());
    serveList({package(kClock, "Clock", "com.orvane.clock.mac", m_cloud.baseUrl() + "/files/Clock.corvalenApp")});
    m_store->doFirstQueryList();
    QVERIFY(QTest::qWaitFor([&] { return m_window.calls.contains("loadWebView"); }, 10000));
    // Nothing is installed with the stand-in parts.
    QVERIFY(!m_store->cloudModel()->getItem(kClock)->didDownload);
    first.reset();
    // The controller must notice the destruction by itself; nobody has told it to let go of the
    // first system.
    QCOMPARE(m_store->getLocalManager(), nullptr);
    m_store->doCancel(kClock);  // no plug-in system: the window only
    QCOMPARE(m_window.cancels.size(), 1);
    m_store->setLocalManager(&second);
    QVERIFY(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    // The list is delivered with an empty updateList, since nothing is installed that could be
    // updated.
    QCOMPARE(seen.first(), (QJsonObject{{"task", 203}, {"payload", QJsonObject{{"updateList", QJsonArray()}}}}));
    // The second system is a local that ends with this method, while the controller lives on until
    // cleanup().
    m_store->setLocalManager(nullptr);
}

// Empty keys and URLs, and a result without its "success" field, must leave no event and no call
// to the window. The checks follow directly, so this covers what happens during the calls
// themselves.
void TestStoreController::badInputChangesNothing()
{
    m_store->doInstall(QString());
    m_store->doUpdate(QString());
    m_store->doCancel(QString());
    m_store->doCancel(QString(), true);
    m_store->doHotkeyProfileDownload(QString());
    m_store->doAudioProfileFileRemove(QString());
    m_store->notifyOutsidePackageDidDownload(QJsonObject{{"requester", kClock}});  // no "success"
    QVERIFY(m_events.isEmpty());
    QVERIFY(m_window.cancels.isEmpty() && m_window.progress.isEmpty());
    m_store->setLocalManager(nullptr);
    m_store->suspendCurrentPackageTask();
    QCOMPARE(LogCapture::count(QStringLiteral("[suspendPackageTask] 0")), 1);
    // Without a window the controller goes on.
    m_store->setWindow(nullptr);
    m_store->setGaSetting(true);
    // The key is in no list of this fresh controller and there is no window to tell, yet an event
    // still has to come.
    m_store->doInstall(kClock);
    QVERIFY(QTest::qWaitFor([&] { return !m_events.isEmpty(); }, 1000));
}

// Creates a QCoreApplication without a GUI, which gives the network code and the waits their event
// loop.
QTEST_GUILESS_MAIN(TestStoreController)
#include "tst_store_controller.moc"
