// The web view of package pages and its page bridge "__OrvOwner": the GET
// and its answers against a loopback HTTP server, the bridge only for pages
// of the package's own folder, and the pop-up window of a new tab.

#include "PackageLogCapture.h"

#include "LoopbackHttpServer.h"
#include "WebEngineTestMain.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "plugins/packagesystem/PackageWebEngineView.h"
#include "WebViewAccess.h"
#include "plugins/packagesystem/WebChannelImpl.h"

#include "OrvClock.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEngineNewWindowRequest>
#include <QtWebEngineCore/QWebEnginePage>

namespace {

constexpr int kWaitMs = 20000;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A page of the package: takes the bridge in setupWebChannel, counts the
// registrations and keeps every answer of "__OrvOwner".
const char kBridgePage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<script>%CLIENT%</script>
<script>
window.answers = [];
window.registrations = 0;
function setupWebChannel() {
  window.registrations += 1;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    window.owner = channel.objects.__OrvOwner;
    window.owner.response.connect(function (message) { window.answers.push(message); });
    window.bridgeReady = true;
  });
}
</script></head><body>bridge</body></html>)";

// A remote page that tries to reach the bridge from its first script.
const char kRemotePage[] = R"(<!DOCTYPE html><html><head><script src="/qwebchannel.js"></script><script>
window.reached = 'no';
if (typeof qt !== 'undefined' && qt.webChannelTransport)
  new QWebChannel(qt.webChannelTransport, function (channel) {
    window.reached = Object.keys(channel.objects).join(',') || 'empty';
  });
</script></head><body>remote</body></html>)";

// Runs a script in the view's page and waits for its result.
QVariant evaluate(QWebEngineView* view, const QString& script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        qWarning("script gave no result in time");
    return result;
}

QVariant evaluate(PackageWebEngineView* view, const QString& script)
{
    return evaluate(engineView(&view->view()), script);
}

bool waitForLoad(QSignalSpy& spy, int count = 1)
{
    return QTest::qWaitFor([&] { return spy.count() >= count; }, kWaitMs);
}

// A package view in a host window; records the window requests its view
// left unhandled and the pop-up made for a new tab. Deletes the view with it.
class RecordingView
{
public:
    explicit RecordingView(QWidget* host) : view(PackageWebEngineView::make(host))
    {
        QObject::connect(view, &PackageWebEngineView::popupMade, view,
                         [this](PackageWebEngineView* popup) { made = popup; });
        QObject::connect(engine()->page(), &QWebEnginePage::newWindowRequested, view,
                         [this](QWebEngineNewWindowRequest& request) { asked << request.destination(); });
    }
    ~RecordingView()
    {
        if (view)
            view->deleteView();
    }
    PackageWebEngineView* operator->() const { return view; }
    PackageWebEngineView* get() const { return view; }
    QWebEngineView* engine() const { return engineView(&view->view()); }

    QPointer<PackageWebEngineView> view;
    QList<QWebEngineNewWindowRequest::DestinationType> asked;
    QPointer<PackageWebEngineView> made;
};

// A JSON string literal of the text.
QString quoted(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The answer with its members in the order event, url, payload.
QString answer(const QString& url, const QString& payload)
{
    QString text = QStringLiteral("{\"event\":\"__cros__get__\",\"url\":") + quoted(url);
    if (!payload.isNull())
        text += QStringLiteral(",\"payload\":") + payload;
    return text + QLatin1Char('}');
}

QString failure(const QString& url)
{
    return answer(url, QStringLiteral("[]"));
}

} // namespace

class TestPackagesWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void requestAnswers_data();
    void requestAnswers();
    void requestSendsJsonGet();
    void silentServerTimesOut();
    void bridgeOffersTwoMethods();

    void packagePageReachesBridge();
    void otherPagesGetNoBridge_data();
    void otherPagesGetNoBridge();

    void newWindowTypes_data();
    void newWindowTypes();
    void popupBridgeFollowsItsPage();
    void popupClosedByScriptIsDeleted();

private:
    // A view of the package folder that has loaded the page.
    std::unique_ptr<RecordingView> loadedView(const QUrl& url);
    QString packageFile(const QString& name) const { return m_package.filePath(name); }

    QTemporaryDir m_package;
    QTemporaryDir m_elsewhere;
    // The views live in one window: a view that is a window of its own takes
    // seconds to load a page offscreen.
    std::unique_ptr<QWidget> m_host;
    LoopbackHttpServer m_server;
};

void TestPackagesWebView::initTestCase()
{
    QVERIFY(m_package.isValid());
    QVERIFY(m_elsewhere.isValid());
    QVERIFY(m_server.listen());
    QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QByteArray client = script.readAll();
    // The pages carry the channel's client inline.
    const QByteArray bridgePage = QByteArray(kBridgePage).replace("%CLIENT%", client);
    for (const QTemporaryDir* dir : {&m_package, &m_elsewhere}) {
        QVERIFY(writeFile(dir->filePath(QStringLiteral("qwebchannel.js")), client));
        QVERIFY(writeFile(dir->filePath(QStringLiteral("bridge.html")), bridgePage));
    }
    QVERIFY(writeFile(packageFile(QStringLiteral("two.html")), bridgePage));
    QVERIFY(writeFile(packageFile(QStringLiteral("data.json")), "[1,2]"));
    m_server.setRoute(QStringLiteral("/remote.html"), 200, "<html><body>remote</body></html>", "text/html");
    m_server.setRoute(QStringLiteral("/qwebchannel.js"), 200, client, "text/javascript");
    m_server.setRoute(QStringLiteral("/remote-bridge.html"), 200, kRemotePage, "text/html");
    m_host = std::make_unique<QWidget>();
    m_host->resize(320, 220);
    m_host->show();
    PackageLogCapture::start();
}

void TestPackagesWebView::cleanupTestCase()
{
    m_host.reset();
    PackageLogCapture::stop();
}

void TestPackagesWebView::requestAnswers_data()
{
    QTest::addColumn<QString>("path"); // on the server; empty: `url` as it is
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("payload"); // compact; "none": no member; "fail": the failure form

    QTest::newRow("404") << "/missing" << "" << 404 << QByteArray("[1]") << "fail";
    QTest::newRow("array") << "/array" << "" << 200 << QByteArray("[1,2]") << "[1,2]";
    QTest::newRow("object") << "/object" << "" << 200 << QByteArray(R"({"a":{"b":1}})") << R"({"a":{"b":1}})";
    QTest::newRow("number") << "/number" << "" << 200 << QByteArray("42") << "none";
    QTest::newRow("empty body") << "/empty" << "" << 200 << QByteArray() << "none";
    QTest::newRow("not json") << "/text" << "" << 200 << QByteArray("<html>") << "none";
    QTest::newRow("over 4 MiB") << "/large" << "" << 200
                                << QByteArray("[") + QByteArray(WebChannelImpl::kMaxReplyBytes, ' ') + "1]"
                                << "fail";
    QTest::newRow("invalid address") << "" << "http://[::1" << 0 << QByteArray() << "fail";
    QTest::newRow("no scheme") << "" << "array" << 0 << QByteArray() << "fail";
    QTest::newRow("file") << "" << "file:///etc/hostname" << 0 << QByteArray() << "fail";
    QTest::newRow("data") << "" << "data:application/json,[1,2]" << 0 << QByteArray() << "fail";
    QTest::newRow("qrc") << "" << "qrc:///qtwebchannel/qwebchannel.js" << 0 << QByteArray() << "fail";
}

void TestPackagesWebView::requestAnswers()
{
    QFETCH(QString, path);
    QFETCH(QString, url);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, payload);
    if (!path.isEmpty()) {
        if (status != 404)
            m_server.setRoute(path, status, body, "application/json");
        url = m_server.url(path).toString();
    }
    m_server.clearRequests();
    WebChannelImpl bridge;
    QSignalSpy answers(&bridge, &WebChannelImpl::response);
    bridge.requestJson(url);
    QVERIFY(answers.isEmpty()); // always later, never inside the call
    QVERIFY(answers.wait(kWaitMs));
    const QString message = answers.at(0).at(0).toString();
    if (payload == QLatin1String("fail"))
        QCOMPARE(message, failure(url));
    else if (payload == QLatin1String("none"))
        QCOMPARE(message, answer(url, QString()));
    else
        QCOMPARE(message, answer(url, payload));
    if (path.isEmpty())
        QVERIFY(m_server.requests().isEmpty());
    QTest::qWait(20);
    QCOMPARE(answers.count(), 1);
}

void TestPackagesWebView::requestSendsJsonGet()
{
    m_server.setRoute(QStringLiteral("/headers"), 200, "{}", "application/json");
    m_server.clearRequests();
    WebChannelImpl bridge;
    QSignalSpy answers(&bridge, &WebChannelImpl::response);
    bridge.requestJson(m_server.url(QStringLiteral("/headers?x=1")).toString());
    QVERIFY(answers.wait(kWaitMs));
    QCOMPARE(m_server.requests().size(), 1);
    const LoopbackHttpServer::Request request = m_server.requests().at(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, QByteArray("/headers?x=1"));
    QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QVERIFY(!request.headers.contains("origin"));
}

void TestPackagesWebView::silentServerTimesOut()
{
    LoopbackHttpServer::Route hang;
    hang.hang = true;
    m_server.setRoute(QStringLiteral("/hang"), hang);
    const double scale = OrvClock::scale();
    OrvClock::setScale(0.02); // 5000 ms -> 100 ms
    WebChannelImpl bridge;
    QSignalSpy answers(&bridge, &WebChannelImpl::response);
    const QString url = m_server.url(QStringLiteral("/hang")).toString();
    bridge.requestJson(url);
    const bool answered = answers.wait(kWaitMs);
    OrvClock::setScale(scale);
    QVERIFY(answered);
    QCOMPARE(answers.at(0).at(0).toString(), failure(url));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning doCrosGet")));
}

void TestPackagesWebView::bridgeOffersTwoMethods()
{
    const QMetaObject& meta = WebChannelImpl::staticMetaObject;
    QStringList own;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        own << QString::fromLatin1(meta.method(i).methodSignature());
    QCOMPARE(own, (QStringList{"response(QString)", "requestJson(QString)"}));
    QCOMPARE(meta.method(meta.methodOffset()).methodType(), QMetaMethod::Signal);

}

std::unique_ptr<RecordingView> TestPackagesWebView::loadedView(const QUrl& url)
{
    auto view = std::make_unique<RecordingView>(m_host.get());
    (*view)->setPackageFolder(m_package.path());
    view->engine()->resize(120, 80);
    view->engine()->show();
    QSignalSpy loaded(view->engine(), &QWebEngineView::loadFinished);
    (*view)->load(url);
    if (!waitForLoad(loaded) || !loaded.at(0).at(0).toBool())
        return nullptr;
    return view;
}

void TestPackagesWebView::packagePageReachesBridge()
{
    auto view = loadedView(QUrl::fromLocalFile(packageFile(QStringLiteral("bridge.html"))));
    QVERIFY(view);
    (*view)->enableWebChannel();
    QPointer<WebChannelImpl> first = (*view)->webChannel();
    QVERIFY(first);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(view->get(), "window.bridgeReady === true").toBool(), kWaitMs);

    m_server.setRoute(QStringLiteral("/list"), 200, "[1,2]", "application/json");
    const QString url = m_server.url(QStringLiteral("/list")).toString();
    view->engine()->page()->runJavaScript(QStringLiteral("window.owner.requestJson('%1')").arg(url));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->get(), "window.answers.join('|')").toString(),
                              answer(url, QStringLiteral("[1,2]")),
                              kWaitMs);
    // The page sees the two members and nothing to delete the object with.
    QCOMPARE(evaluate(view->get(), "typeof window.owner.requestJson + ',' + typeof window.owner.response.connect")
                 .toString(),
             QStringLiteral("function,function"));

    // The page cannot delete the object it was given.
    view->engine()->page()->runJavaScript(QStringLiteral("window.owner.deleteLater()"));
    QTest::qWait(100);
    QVERIFY(first);

    // Again: a new object replaces the first on the page, which is deleted.
    (*view)->enableWebChannel();
    QVERIFY(!first);
    QVERIFY((*view)->webChannel());
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->get(), "window.registrations").toInt(), 2, kWaitMs);
    view->engine()->page()->runJavaScript(QStringLiteral("window.answers = []; window.owner.requestJson('file:///etc/hostname')"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->get(), "window.answers.join('|')").toString(),
                              failure(QStringLiteral("file:///etc/hostname")), kWaitMs);
}

void TestPackagesWebView::otherPagesGetNoBridge_data()
{
    QTest::addColumn<bool>("remote");
    QTest::newRow("file of another folder") << false;
    QTest::newRow("remote page") << true;
}

void TestPackagesWebView::otherPagesGetNoBridge()
{
    QFETCH(bool, remote);
    const QUrl url = remote ? m_server.url(QStringLiteral("/remote.html"))
                            : QUrl::fromLocalFile(m_elsewhere.filePath(QStringLiteral("bridge.html")));
    auto view = loadedView(url);
    QVERIFY(view);
    (*view)->enableWebChannel();
    QVERIFY(!(*view)->webChannel());
    QVERIFY(!view->engine()->page()->webChannel());
    QTest::qWait(100);
    QCOMPARE(evaluate(view->get(), "(typeof qt) + ',' + String(window.registrations)").toString(),
             remote ? QStringLiteral("undefined,undefined") : QStringLiteral("undefined,0"));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageWebEngineView][enableWebChannel]")));
}

void TestPackagesWebView::newWindowTypes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("modifiers"); // then a real click on the link the script made
    QTest::addColumn<int>("type");
    const QString target = QStringLiteral("two.html");
    QTest::newRow("new tab") << QStringLiteral("window.open('%1')").arg(target) << 0
                             << int(QWebEngineNewWindowRequest::InNewTab);
    QTest::newRow("dialog") << QStringLiteral("window.open('%1', 'x', 'width=200,height=200')").arg(target) << 0
                            << int(QWebEngineNewWindowRequest::InNewDialog);
    const QString link = QStringLiteral(
        "var a = document.createElement('a'); a.href = '%1'; a.textContent = 'link';"
        "a.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;display:block';"
        "document.body.appendChild(a); true;").arg(target);
    QTest::newRow("background tab") << link << int(Qt::ControlModifier) << int(QWebEngineNewWindowRequest::InNewBackgroundTab);
    QTest::newRow("new window") << link << int(Qt::ShiftModifier) << int(QWebEngineNewWindowRequest::InNewWindow);
}

void TestPackagesWebView::newWindowTypes()
{
    QFETCH(QString, script);
    QFETCH(int, modifiers);
    QFETCH(int, type);
    auto view = loadedView(QUrl::fromLocalFile(packageFile(QStringLiteral("bridge.html"))));
    QVERIFY(view);
    if (modifiers) {
        QVERIFY(evaluate(view->get(), script).toBool());
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QWidget* input = view->engine()->focusProxy() ? view->engine()->focusProxy() : view->engine();
        QTest::mouseClick(input, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), QPoint(40, 40));
    } else {
        view->engine()->page()->runJavaScript(script);
    }
    // A kind the view opens nothing for comes back to the page as an
    // unhandled request; a new tab gets its pop-up.
    if (type != QWebEngineNewWindowRequest::InNewTab) {
        QTRY_VERIFY_WITH_TIMEOUT(!view->asked.isEmpty(), kWaitMs);
        QCOMPARE(int(view->asked.first()), type);
        QVERIFY(!view->made);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(view->made, kWaitMs);
    QVERIFY(view->asked.isEmpty());
    QPointer<QWidget> popup = view->made->widget();
    QVERIFY(popup);
    QVERIFY(popup->isWindow());
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->windowTitle(), QStringLiteral("Corvalen"));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    QCOMPARE(popup->geometry(), QRect(centre.x() - 300, centre.y() - 300, 600, 600));
    QVERIFY(popup->testAttribute(Qt::WA_DeleteOnClose));
    QTRY_COMPARE_WITH_TIMEOUT(view->made->url().fileName(), QStringLiteral("two.html"), kWaitMs);
    popup->close();
    QTRY_VERIFY_WITH_TIMEOUT(!popup, kWaitMs);
}

void TestPackagesWebView::popupBridgeFollowsItsPage()
{
    auto view = loadedView(QUrl::fromLocalFile(packageFile(QStringLiteral("bridge.html"))));
    QVERIFY(view);
    (*view)->setJsCodeSnippet(QStringLiteral("window.snippetRuns = (window.snippetRuns || 0) + 1;"));
    view->engine()->page()->runJavaScript(QStringLiteral("window.open('two.html')"));
    QTRY_VERIFY_WITH_TIMEOUT(view->made, kWaitMs);
    QPointer<PackageWebEngineView> popup = view->made;
    QVERIFY(popup);
    QCOMPARE(popup->packageFolder(), m_package.path());

    // A page of the package: the bridge after every load, the snippet too.
    QTRY_VERIFY_WITH_TIMEOUT(popup->webChannel(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(popup, "window.bridgeReady === true && window.snippetRuns === 1").toBool(),
                             kWaitMs);
    QPointer<WebChannelImpl> first = popup->webChannel();
    QSignalSpy loads(engineView(&popup->view()), &QWebEngineView::loadFinished);
    popup->load(QUrl::fromLocalFile(packageFile(QStringLiteral("bridge.html"))));
    QVERIFY(waitForLoad(loads));
    QTRY_VERIFY_WITH_TIMEOUT(!first, kWaitMs);
    QVERIFY(popup->webChannel());
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(popup, "window.bridgeReady === true").toBool(), kWaitMs);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug [PackageWebEngineView][createWindow][popping out] true")));

    // A remote page: no bridge, not even for its first scripts, though the
    // snippet still runs.
    popup->load(m_server.url(QStringLiteral("/remote-bridge.html")));
    QVERIFY(waitForLoad(loads, 2));
    QVERIFY(!popup->webChannel());
    QVERIFY(!engineView(&popup->view())->page()->webChannel());
    QTest::qWait(300);
    // Its channel client may connect, but finds no object on it.
    const QString reached = evaluate(popup, "window.reached + ',' + window.snippetRuns").toString();
    QVERIFY2(reached == QLatin1String("no,1") || reached == QLatin1String("empty,1"), qPrintable(reached));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageWebEngineView] bridge dropped")));
    popup->widget()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!popup, kWaitMs);
}

void TestPackagesWebView::popupClosedByScriptIsDeleted()
{
    auto view = loadedView(QUrl::fromLocalFile(packageFile(QStringLiteral("bridge.html"))));
    QVERIFY(view);
    view->engine()->page()->runJavaScript(QStringLiteral("window.opened = window.open('two.html')"));
    QTRY_VERIFY_WITH_TIMEOUT(view->made, kWaitMs);
    QPointer<PackageWebEngineView> popup = view->made;
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(popup, "window.bridgeReady === true").toBool(), kWaitMs);
    engineView(&popup->view())->page()->runJavaScript(QStringLiteral("window.close()"));
    QTRY_VERIFY_WITH_TIMEOUT(!popup, kWaitMs);
}

ORV_WEBENGINE_TEST_MAIN(TestPackagesWebView)
#include "tst_packages_webview.moc"
