// The store window offscreen with its page served by the fake cloud on
// 127.0.0.1: the page's script reaches "OrvOwner" through qwebchannel.js,
// asks for installs and reads the token, consent and installed packages;
// results update the real item model and come back as hub events and bridge
// signals; clicked links go to the URL handler and only the cloud's own
// pages get the bridge.

#include "FakeCloudService.h"
#include "LoopbackHttpServer.h"
#include "WebEngineTestMain.h"

#include "ui/store/JsInterface.h"
#include "ui/store/StoreEnginePage.h"
#include "ui/store/StoreWebView.h"
#include "WebViewAccess.h"
#include "ui/store/WidgetStoreMainPage.h"

#include "cloud/store/WidgetStoreSourceModel.h"
#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtGui/QDesktopServices>
#include <QtGui/QStandardItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;
const QString kStorePath = QStringLiteral("/en/widgetstore/corvalen/widget_list_web.html/");
const QString kDetailPath = QStringLiteral("/en/widgetstore/corvalen/widget_detail_web.html");

// The pages beside this test: the store page takes the bridge in
// setupWebChannel, keeps what it read and every signal it received, and has
// links in the page, in a frame and into a new tab; the foreign page would
// take the bridge if it were offered. "%CLIENT%" becomes qwebchannel.js.
QByteArray pageFile(const char* name, const QByteArray& client)
{
    QFile file(QStringLiteral(STORE_TEST_PAGES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no test page %s", name);
    return file.readAll().replace("%CLIENT%", client);
}

class OpenedLinks : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

WidgetStore::ItemMajorData record(const QString& key, const QString& name, const QString& version, bool installed,
                                  bool needUpdate, bool removable)
{
    WidgetStore::ItemMajorData item;
    item.packageUuid = key;
    item.packageId = key + QStringLiteral("-id");
    item.name = name;
    item.version = version;
    item.didDownload = installed;
    item.needUpdate = needUpdate;
    item.removable = removable;
    return item;
}

QByteArray compact(const QJsonValue& value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The hidden views of new tabs that still exist.
int hiddenViews(const QWidget* keep)
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<QWebEngineView*>(widget) && widget != keep)
            ++count;
    return count;
}

} // namespace

class TestStoreWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void bridgeShape();
    void bridgeBeforeAndAfterSignIn();
    void installedPackages();
    void pageRequests_data();
    void pageRequests();
    void hooksMissingDropRequests();
    void installResults_data();
    void installResults();
    void removeAndCancelResults_data();
    void removeAndCancelResults();
    void badResultsIgnored();
    void resultReachesPage();
    void clickedLinks_data();
    void clickedLinks();
    void newTabLinkIsHandedOver();
    void reloadRegistersAgain();
    void secondInitDoesNothing();
    void otherOriginRefused();
    void detailPageCarriesTokenInHeader();
    void failedLoadRegistersNothing();

private:
    QVariant evaluate(const QString& script);
    bool waitForBridge();
    void rebuildModel(const QList<WidgetStore::ItemMajorData>& records);
    QList<QPair<int, QVariant>> events() const;

    FakeCloudService m_cloud;
    LoopbackHttpServer m_foreign;
    OpenedLinks m_links;
    QByteArray m_client;
    std::shared_ptr<WidgetStoreSourceModel> m_model;
    QPointer<WidgetStoreMainPage> m_window;
    std::unique_ptr<QSignalSpy> m_events;
};

QVariant TestStoreWindow::evaluate(const QString& script)
{
    QVariant result;
    bool done = false;
    engineView(m_window->webView())->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        qWarning("script gave no result in time");
    return result;
}

bool TestStoreWindow::waitForBridge()
{
    return QTest::qWaitFor([this] { return evaluate(QStringLiteral("window.bridgeReady === true")).toBool(); },
                           kWaitMs);
}

void TestStoreWindow::rebuildModel(const QList<WidgetStore::ItemMajorData>& records)
{
    m_model->clear();
    m_model->clearItems();
    for (const WidgetStore::ItemMajorData& item : records) {
        m_model->appendRow(new QStandardItem);
        m_model->addItem(item.packageUuid, item);
    }
}

QList<QPair<int, QVariant>> TestStoreWindow::events() const
{
    QList<QPair<int, QVariant>> list;
    for (const QList<QVariant>& args : *m_events) {
        if (args.at(0).value<QObject*>() != m_window.data())
            qWarning("an event with another sender");
        list << qMakePair(args.at(1).toInt(), args.at(2));
    }
    return list;
}

void TestStoreWindow::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_links, "open");
    QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    m_client = script.readAll();
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    m_cloud.server().setRoute(kStorePath, 200, pageFile("store_page.html", m_client), "text/html");
    m_cloud.server().setRoute(kDetailPath, 200, pageFile("store_page.html", m_client), "text/html");
    QVERIFY(m_foreign.listen());
    m_foreign.setRoute(QStringLiteral("/foreign.html"), 200,
                       pageFile("foreign_page.html", m_client), "text/html");

    m_model = std::make_shared<WidgetStoreSourceModel>();
    m_window = WidgetStoreMainPage::getInstance();
    QCOMPARE(WidgetStoreMainPage::getInstance(), m_window.data());
    QCOMPARE(m_window->size(), QSize(880, 760));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Corvalen"));
    QVERIFY(!m_window->parentWidget());
    m_window->setCloudModel(m_model);
    m_window->setLanguage(QStringLiteral("en"));
    m_window->setWebDetailPageUrlGetter(
        [this](const QString& key) { return m_cloud.baseUrl() + kDetailPath + QStringLiteral("?pkid=") + key; });
    m_events = std::make_unique<QSignalSpy>(m_window.data(), &WidgetStoreMainPage::eventDidDispatch);
    QSignalSpy loads(engineView(m_window->webView()), &QWebEngineView::loadFinished);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->loadWebView();
    QVERIFY(loads.wait(kWaitMs));
    QCOMPARE(loads.at(0).at(0).toBool(), true);
    QVERIFY(waitForBridge());
}

void TestStoreWindow::cleanupTestCase()
{
    delete m_window.data();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestStoreWindow::init()
{
    m_events->clear();
    m_links.urls.clear();
    rebuildModel({record("k1", "Clock", "1.10", true, false, true), record("k2", "Timer", "2.0", false, false, true),
                  record("k3", "Chat", "1.2.0", true, true, false)});
}

// What the page sees: six signals and seven methods, nothing else.
void TestStoreWindow::bridgeShape()
{
    const QMetaObject* meta = &JsInterface::staticMetaObject;
    QStringList methods;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        methods << QString::number(int(m.methodType())) + QLatin1Char(' ') + QString::fromLatin1(m.methodSignature());
    }
    QCOMPARE(methods, (QStringList{"1 installFinished(QJsonObject)", "1 uninstallFinished(QJsonObject)",
                                   "1 updateFinished(QJsonObject)", "1 downloadFinished(QJsonObject)",
                                   "1 accessTokenReceived(QJsonObject)", "1 gaSettingReceived(QJsonObject)",
                                   "0 getAccessToken()", "0 getGaSetting()", "0 getInstalledPackages()",
                                   "0 install(QJsonObject)", "0 uninstall(QJsonObject)", "0 update(QJsonObject)",
                                   "0 profileDownload(QJsonObject)"}));
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 0);
}

void TestStoreWindow::bridgeBeforeAndAfterSignIn()
{
    QCOMPARE(evaluate(QStringLiteral("JSON.stringify(window.firstToken)")).toString(), QStringLiteral(R"({"token":""})"));
    QCOMPARE(evaluate(QStringLiteral("JSON.stringify(window.firstGa)")).toString(), QStringLiteral(R"({"accept":false})"));
    evaluate(QStringLiteral("window.received = []"));
    m_window->setBearerAccessToken(QStringLiteral("member-token-1"));
    m_window->setGaSetting(true);
    QVERIFY(QTest::qWaitFor([this] { return evaluate(QStringLiteral("window.received.length")).toInt() >= 2; }, kWaitMs));
    QCOMPARE(evaluate(QStringLiteral("JSON.stringify(window.received)")).toString(),
             QStringLiteral(R"([{"signal":"accessTokenReceived","payload":{"token":"member-token-1"}},)"
                            R"({"signal":"gaSettingReceived","payload":{"accept":true}}])"));
    evaluate(QStringLiteral("window.owner.getAccessToken(function (v) { window.latest = JSON.stringify(v); })"));
    QVERIFY(QTest::qWaitFor([this] { return evaluate(QStringLiteral("window.latest")).toString() ==
                                            QLatin1String(R"({"token":"member-token-1"})"); }, kWaitMs));
    m_window->setBearerAccessToken(QString());
    m_window->setGaSetting(false);
}

void TestStoreWindow::installedPackages()
{
    const auto fromPage = [this] {
        evaluate(QStringLiteral("window.packages = null; window.owner.getInstalledPackages(function (v) "
                                "{ window.packages = JSON.stringify(v); })"));
        QString text;
        QTest::qWaitFor([&] {
            text = evaluate(QStringLiteral("window.packages")).toString();
            return !text.isEmpty();
        }, kWaitMs);
        return text;
    };
    QCOMPARE(fromPage(), QStringLiteral(R"([{"packageId":"k1","removable":true,"updatable":false},)"
                                        R"({"packageId":"k3","removable":false,"updatable":true}])"));
    m_model->setItemDidDownload(QStringLiteral("k1"), false);
    m_model->setItemDidDownload(QStringLiteral("k3"), false);
    QCOMPARE(fromPage(), QStringLiteral("[]"));
}

void TestStoreWindow::pageRequests_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("event");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("install") << "window.owner.install({packageId: 'k1', extra: 1})" << int(EVENT_STORE_INSTALL_PACKAGE)
                             << QByteArray(R"({"packageId":"k1","packageName":"Clock"})");
    QTest::newRow("install, unknown key") << "window.owner.install({packageId: 'nope'})"
                                          << int(EVENT_STORE_INSTALL_PACKAGE)
                                          << QByteArray(R"({"packageId":"nope","packageName":""})");
    QTest::newRow("install, no key") << "window.owner.install({})" << int(EVENT_STORE_INSTALL_PACKAGE)
                                     << QByteArray(R"({"packageId":"","packageName":""})");
    QTest::newRow("install, key not text") << "window.owner.install({packageId: 7})"
                                           << int(EVENT_STORE_INSTALL_PACKAGE)
                                           << QByteArray(R"({"packageId":"","packageName":""})");
    QTest::newRow("uninstall") << "window.owner.uninstall({packageId: 'k3'})" << int(UNINSTALL_PACKAGE)
                               << QByteArray(R"({"packageId":"k3","packageName":"Chat"})");
    QTest::newRow("update") << "window.owner.update({packageId: 'k3', name: 'x'})" << int(EVENT_STORE_UPDATE_PACKAGE)
                            << QByteArray(R"({"packageId":"k3"})");
    QTest::newRow("profile") << "window.owner.profileDownload({name: 'P', type: 'hotkey', url: 'https://c/p.zip', "
                                "more: {deep: [1]}})"
                             << int(EVENT_STORE_DOWNLOAD_PROFILE)
                             << QByteArray(R"({"more":{"deep":[1]},"name":"P","type":"hotkey","url":"https://c/p.zip"})");
}

void TestStoreWindow::pageRequests()
{
    QFETCH(QString, script);
    QFETCH(int, event);
    QFETCH(QByteArray, data);
    evaluate(script);
    QVERIFY(QTest::qWaitFor([this] { return !m_events->isEmpty(); }, kWaitMs));
    QTest::qWait(20);
    const QList<QPair<int, QVariant>> raised = events();
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.at(0).first, event);
    QCOMPARE(compact(raised.at(0).second.toJsonObject()), data);
}

void TestStoreWindow::hooksMissingDropRequests()
{
    JsInterface bridge;
    QTest::ignoreMessage(QtWarningMsg, "Forget to set install function");
    QTest::ignoreMessage(QtWarningMsg, "Forget to set uninstall function");
    QTest::ignoreMessage(QtWarningMsg, "Forget to set update function");
    QTest::ignoreMessage(QtWarningMsg, "Forget to set profileDownload function");
    bridge.install({{"packageId", "k1"}});
    bridge.uninstall({{"packageId", "k1"}});
    bridge.update({{"packageId", "k1"}});
    bridge.profileDownload({{"name", "p"}});
    QCOMPARE(bridge.getInstalledPackages(), QJsonArray());
    // A setter swaps its hook in.
    QStringList calls;
    bridge.setInstallProcess([&](const QJsonObject& o) { calls << "first:" + o.value("packageId").toString(); });
    bridge.setInstallProcess([&](const QJsonObject& o) { calls << "second:" + o.value("packageId").toString(); });
    bridge.install({{"packageId", "k1"}});
    QCOMPARE(calls, QStringList{"second:k1"});
}

void TestStoreWindow::installResults_data()
{
    QTest::addColumn<QString>("cloudVersion"); // of k2 in the model
    QTest::addColumn<QJsonObject>("result");
    QTest::addColumn<QList<int>>("raised");
    QTest::addColumn<bool>("anyUpdate"); // data of 2059
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("installed"); // k2 afterwards
    QTest::addColumn<bool>("needUpdate");

    const QList<int> outdated{EVENT_PACKAGE_NEED_UPGRADE, EVENT_STORE_UPGRADE_TIP};
    const QList<int> dontNeed{EVENT_IMPORT_PACKAGE_DONT_NEED_UPDATE, EVENT_STORE_UPGRADE_TIP};
    auto result = [](QJsonObject o) {
        o.insert("requester", "k2");
        return o;
    };
    QTest::newRow("lower than cloud") << "1.3" << result({{"success", true}, {"progressType", 0}, {"version", "1.2"}})
                                      << outdated << true << "installFinished"
                                      << QByteArray(R"({"packageId":"k2","success":true,"updatable":true})") << true
                                      << true;
    QTest::newRow("1.2 against 1.10") << "1.10" << result({{"success", true}, {"progressType", 0}, {"version", "1.2"}})
                                      << outdated << true << "installFinished"
                                      << QByteArray(R"({"packageId":"k2","success":true,"updatable":true})") << true
                                      << true;
    QTest::newRow("1.2 against 1.2.0") << "1.2.0" << result({{"success", true}, {"progressType", 0}, {"version", "1.2"}})
                                       << dontNeed << true << "installFinished"
                                       << QByteArray(R"({"packageId":"k2","success":true})") << true << false;
    QTest::newRow("empty version") << "1.0" << result({{"success", true}, {"progressType", 0}, {"version", ""}})
                                   << outdated << true << "installFinished"
                                   << QByteArray(R"({"packageId":"k2","success":true,"updatable":true})") << true
                                   << true;
    QTest::newRow("no version") << "1.0" << result({{"success", true}, {"progressType", 0}})
                                << QList<int>{EVENT_STORE_UPGRADE_TIP} << true << "installFinished"
                                << QByteArray(R"({"packageId":"k2","success":true})") << true << false;
    QTest::newRow("update done") << "1.0" << result({{"success", true}, {"progressType", 2}})
                                 << QList<int>{EVENT_STORE_UPGRADE_TIP} << true << "updateFinished"
                                 << QByteArray(R"({"packageId":"k2","success":true})") << true << false;
    QTest::newRow("install failed") << "1.0" << result({{"success", false}, {"progressType", 0}}) << QList<int>{}
                                    << true << "installFinished" << QByteArray(R"({"packageId":"k2","success":false})")
                                    << false << false;
    QTest::newRow("update failed") << "1.0" << result({{"success", false}, {"progressType", 2}}) << QList<int>{}
                                   << true << "updateFinished"
                                   << QByteArray(R"({"packageId":"k2","success":false,"updatable":true})") << false
                                   << false;
    QTest::newRow("type out of range") << "1.0" << result({{"success", true}, {"progressType", 7}, {"version", "0.1"}})
                                       << QList<int>{EVENT_STORE_UPGRADE_TIP} << true << "" << QByteArray() << false
                                       << false;
    QTest::newRow("type out of range, failed") << "1.0" << result({{"success", false}, {"progressType", -1}})
                                               << QList<int>{} << true << "" << QByteArray() << false << false;
}

void TestStoreWindow::installResults()
{
    QFETCH(QString, cloudVersion);
    QFETCH(QJsonObject, result);
    QFETCH(QList<int>, raised);
    QFETCH(bool, anyUpdate);
    QFETCH(QString, signal);
    QFETCH(QByteArray, payload);
    QFETCH(bool, installed);
    QFETCH(bool, needUpdate);
    rebuildModel({record("k1", "Clock", "1.0", true, false, true), record("k2", "Timer", cloudVersion, false, false, true),
                  record("k3", "Chat", "1.0", true, true, false)});
    JsInterface* bridge = m_window->bridge();
    QSignalSpy installs(bridge, &JsInterface::installFinished);
    QSignalSpy updates(bridge, &JsInterface::updateFinished);
    QSignalSpy removes(bridge, &JsInterface::uninstallFinished);
    m_window->handleReceiveWidget(result);

    QList<int> ids;
    for (const auto& event : events()) {
        ids << event.first;
        if (event.first == EVENT_STORE_UPGRADE_TIP)
            QCOMPARE(event.second.toBool(), anyUpdate);
        else
            QCOMPARE(event.second.toString(), QStringLiteral("k2"));
    }
    QCOMPARE(ids, raised);
    QSignalSpy* spy = signal == QLatin1String("installFinished") ? &installs
                      : signal == QLatin1String("updateFinished") ? &updates
                                                                  : nullptr;
    QCOMPARE(installs.size() + updates.size() + removes.size(), spy ? 1 : 0);
    if (spy)
        QCOMPARE(compact(spy->at(0).at(0).toJsonObject()), payload);
    QCOMPARE(m_model->getItem(QStringLiteral("k2"))->didDownload, installed);
    QCOMPARE(m_model->getItem(QStringLiteral("k2"))->needUpdate, needUpdate);
}

void TestStoreWindow::removeAndCancelResults_data()
{
    QTest::addColumn<bool>("cancel"); // else a removal
    QTest::addColumn<QJsonObject>("result");
    QTest::addColumn<QList<int>>("raised");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("installed"); // k3 afterwards (installed, outdated at start)
    QTest::addColumn<bool>("needUpdate");
    QTest::newRow("removed") << false << QJsonObject{{"requester", "k3"}, {"progressType", 1}}
                             << QList<int>{EVENT_STORE_UPGRADE_TIP} << "uninstallFinished"
                             << QByteArray(R"({"packageId":"k3"})") << false << false;
    QTest::newRow("removal of type 0") << false << QJsonObject{{"requester", "k3"}}
                                       << QList<int>{EVENT_STORE_UPGRADE_TIP} << "" << QByteArray() << true << true;
    QTest::newRow("cancelled install") << true << QJsonObject{{"requester", "k3"}, {"doingUpdate", false}}
                                       << QList<int>{} << "installFinished"
                                       << QByteArray(R"({"packageId":"k3","success":false})") << true << true;
    QTest::newRow("cancelled update") << true << QJsonObject{{"requester", "k3"}, {"doingUpdate", true}}
                                      << QList<int>{} << "updateFinished"
                                      << QByteArray(R"({"packageId":"k3","success":false,"updatable":true})") << true
                                      << true;
}

void TestStoreWindow::removeAndCancelResults()
{
    QFETCH(bool, cancel);
    QFETCH(QJsonObject, result);
    QFETCH(QList<int>, raised);
    QFETCH(QString, signal);
    QFETCH(QByteArray, payload);
    QFETCH(bool, installed);
    QFETCH(bool, needUpdate);
    JsInterface* bridge = m_window->bridge();
    QSignalSpy installs(bridge, &JsInterface::installFinished);
    QSignalSpy updates(bridge, &JsInterface::updateFinished);
    QSignalSpy removes(bridge, &JsInterface::uninstallFinished);
    if (cancel)
        m_window->handleCancelResult(result);
    else
        m_window->handleRemoveResult(result);
    QList<int> ids;
    for (const auto& event : events())
        ids << event.first;
    QCOMPARE(ids, raised);
    if (!raised.isEmpty())
        QCOMPARE(events().last().second.toBool(), needUpdate);
    QSignalSpy* spy = signal == QLatin1String("installFinished")   ? &installs
                      : signal == QLatin1String("updateFinished")  ? &updates
                      : signal == QLatin1String("uninstallFinished") ? &removes
                                                                     : nullptr;
    QCOMPARE(installs.size() + updates.size() + removes.size(), spy ? 1 : 0);
    if (spy)
        QCOMPARE(compact(spy->at(0).at(0).toJsonObject()), payload);
    QCOMPARE(m_model->getItem(QStringLiteral("k3"))->didDownload, installed);
    QCOMPARE(m_model->getItem(QStringLiteral("k3"))->needUpdate, needUpdate);
}

// Empty objects are ignored; a result for a key the model lacks marks
// nothing and counts as current.
void TestStoreWindow::badResultsIgnored()
{
    QSignalSpy installs(m_window->bridge(), &JsInterface::installFinished);
    m_window->handleReceiveWidget({});
    m_window->handleRemoveResult({});
    m_window->handleCancelResult({});
    QVERIFY(events().isEmpty());
    QVERIFY(installs.isEmpty());

    m_window->handleReceiveWidget({{"requester", "ghost"}, {"success", true}, {"progressType", 0}, {"version", "9"}});
    QCOMPARE(events().size(), 2);
    QCOMPARE(events().at(0).first, int(EVENT_IMPORT_PACKAGE_DONT_NEED_UPDATE));
    QCOMPARE(events().at(0).second.toString(), QStringLiteral("ghost"));
    QCOMPARE(events().at(1).first, int(EVENT_STORE_UPGRADE_TIP));
    QCOMPARE(events().at(1).second.toBool(), true); // k3 still outdated
    QCOMPARE(m_model->getItem(QStringLiteral("ghost"))->didDownload, false);
    QCOMPARE(m_model->rowCount(), 3);
}

void TestStoreWindow::resultReachesPage()
{
    evaluate(QStringLiteral("window.received = []"));
    m_window->handleReceiveWidget({{"requester", "k2"}, {"success", true}, {"progressType", 0}, {"version", "1.0"}});
    QVERIFY(QTest::qWaitFor([this] { return evaluate(QStringLiteral("window.received.length")).toInt() == 1; }, kWaitMs));
    QCOMPARE(evaluate(QStringLiteral("JSON.stringify(window.received[0])")).toString(),
             QStringLiteral(R"({"signal":"installFinished","payload":{"packageId":"k2","success":true,"updatable":true}})"));
}

void TestStoreWindow::clickedLinks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("url");
    // Where the link is on the page, as "x,y" in CSS pixels.
    QTest::newRow("page") << "(function () { var r = document.getElementById('out').getBoundingClientRect();"
                             " return (r.left + 4) + ',' + (r.top + 4); })()"
                          << "https://www.example.test/page?x=1";
    QTest::newRow("frame") << "(function () { var f = document.getElementById('frame').getBoundingClientRect();"
                              " var r = document.getElementById('frame').contentDocument.getElementById('inner')"
                              ".getBoundingClientRect(); return (f.left + r.left + 4) + ',' + (f.top + r.top + 4); })()"
                           << "https://www.example.test/framed";
}

void TestStoreWindow::clickedLinks()
{
    QFETCH(QString, script);
    QFETCH(QString, url);
    auto* page = m_window->webView()->widget()->findChild<StoreEnginePage*>();
    QVERIFY(page);
    QSignalSpy opened(page, &StoreEnginePage::openUrlFinished);
    const QUrl before = m_window->webView()->url();
    // A real click of the user: a script's click() is no link click.
    const QStringList at = evaluate(script).toString().split(QLatin1Char(','));
    QCOMPARE(at.size(), 2);
    QWidget* input = m_window->webView()->widget()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(int(at.at(0).toDouble()), int(at.at(1).toDouble())));
    QVERIFY(opened.wait(kWaitMs));
    QCOMPARE(opened.at(0).at(0).toString(), url);
    QCOMPARE(m_links.urls, QList<QUrl>{QUrl(url)});
    QTest::qWait(50);
    QCOMPARE(m_window->webView()->url(), before);
    QVERIFY(evaluate(QStringLiteral("window.bridgeReady === true")).toBool());
}

void TestStoreWindow::newTabLinkIsHandedOver()
{
    QWidget* view = m_window->webView()->widget();
    QCOMPARE(hiddenViews(view), 0);
    evaluate(QStringLiteral("document.getElementById('tab').click()"));
    QVERIFY(QTest::qWaitFor([this] { return !m_links.urls.isEmpty(); }, kWaitMs));
    QCOMPARE(m_links.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.example.test/tab"))});
    QVERIFY(QTest::qWaitFor([view] { return hiddenViews(view) == 0; }, kWaitMs));
}

void TestStoreWindow::reloadRegistersAgain()
{
    const int hits = m_cloud.hitCount(kStorePath);
    QSignalSpy loads(engineView(m_window->webView()), &QWebEngineView::loadFinished);
    engineView(m_window->webView())->reload();
    QVERIFY(loads.wait(kWaitMs));
    QCOMPARE(m_cloud.hitCount(kStorePath), hits + 1);
    QVERIFY(waitForBridge());
    QCOMPARE(evaluate(QStringLiteral("window.setups")).toInt(), 1); // a fresh document, set up again
    evaluate(QStringLiteral("window.owner.install({packageId: 'k1'})"));
    QVERIFY(QTest::qWaitFor([this] { return !m_events->isEmpty(); }, kWaitMs));
    QCOMPARE(events().at(0).first, int(EVENT_STORE_INSTALL_PACKAGE));
}

void TestStoreWindow::secondInitDoesNothing()
{
    QStringList calls;
    m_window->bridge()->setInstallProcess([&](const QJsonObject& o) { calls << o.value("packageId").toString(); });
    const int hits = m_cloud.hitCount(kStorePath);
    m_window->init();
    m_window->loadWebView();
    QTest::qWait(100);
    QCOMPARE(m_cloud.hitCount(kStorePath), hits);
    evaluate(QStringLiteral("window.owner.install({packageId: 'k1'})"));
    QVERIFY(QTest::qWaitFor([&] { return !calls.isEmpty(); }, kWaitMs));
    QCOMPARE(calls, QStringList{"k1"});
    QVERIFY(events().isEmpty());
    // Put the window's own hook back by hand (init would not).
    m_window->bridge()->setInstallProcess([this](const QJsonObject& o) {
        emit m_window->eventDidDispatch(m_window, EVENT_STORE_INSTALL_PACKAGE,
                                        QJsonObject{{"packageId", o.value("packageId").toString()},
                                                    {"packageName", m_model->getItem(o.value("packageId").toString())->name}});
    });
}

// Neither the application nor a page script takes the main frame to another
// origin, and such a page never gets the bridge.
void TestStoreWindow::otherOriginRefused()
{
    const QUrl storeUrl = engineView(m_window->webView())->page()->url();
    const QUrl foreign = m_foreign.url(QStringLiteral("/foreign.html"));
    QVERIFY(!StoreEnginePage::isStoreOrigin(foreign));
    QVERIFY(StoreEnginePage::isStoreOrigin(storeUrl));
    engineView(m_window->webView())->setUrl(foreign);
    evaluate(QStringLiteral("location.href = '%1'").arg(foreign.toString()));
    QTest::qWait(300);
    QCOMPARE(m_foreign.hitCount(QStringLiteral("/foreign.html")), 0);
    QCOMPARE(engineView(m_window->webView())->page()->url(), storeUrl);
    QVERIFY(evaluate(QStringLiteral("window.bridgeReady === true")).toBool());
}

void TestStoreWindow::detailPageCarriesTokenInHeader()
{
    m_window->setBearerAccessToken(QStringLiteral("member-token-2"));
    QSignalSpy loads(engineView(m_window->webView()), &QWebEngineView::loadFinished);
    m_window->showDetailInfoPage(QString()); // nothing
    m_window->showDetailInfoPage(QStringLiteral("k1"));
    QVERIFY(loads.wait(kWaitMs));
    const QList<LoopbackHttpServer::Request> asked = m_cloud.requests(kDetailPath);
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.last().headers.value("authorization"), QByteArray("Bearer member-token-2"));
    QVERIFY(!asked.last().target.contains("member-token-2"));
    QCOMPARE(asked.last().target, QByteArray("/en/widgetstore/corvalen/widget_detail_web.html?pkid=k1"));
    QVERIFY(waitForBridge());
    QCOMPARE(evaluate(QStringLiteral("JSON.stringify(window.firstToken)")).toString(),
             QStringLiteral(R"({"token":"member-token-2"})"));
    m_window->setBearerAccessToken(QString());
}

// A new window after the old one went; its load fails (nothing listens), it
// logs and registers nothing.
void TestStoreWindow::failedLoadRegistersNothing()
{
    delete m_window.data();
    QVERIFY(!WidgetStoreMainPage::existingInstance());
    CloudServiceSettings hosts = FakeCloudService::hostsAt(
        QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort()));
    CloudServiceUrlManager::setSettings(hosts);
    m_window = WidgetStoreMainPage::getInstance();
    QVERIFY(m_window);
    QSignalSpy loads(engineView(m_window->webView()), &QWebEngineView::loadFinished);
    QTest::ignoreMessage(QtCriticalMsg, "Widget store load url fail");
    m_window->init();
    QVERIFY(loads.wait(kWaitMs));
    QCOMPARE(loads.at(0).at(0).toBool(), false);
    QCOMPARE(evaluate(QStringLiteral("typeof qt === 'undefined' || !qt.webChannelTransport")).toBool(), true);
    m_cloud.pointCloudHostsAt();
}

ORV_WEBENGINE_TEST_MAIN(TestStoreWindow)
#include "tst_store_window.moc"
