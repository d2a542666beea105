// The partner action: its settings, its launch on the command server's
// greeting (a real command server; the fixture widget program and page in a
// package folder of the test's own), the package requests that reach it
// through the plug-in system's eventReceivedV2, the application events, the
// edits of its property panel, and one run end to end over the package server
// and the widget connection controller.

#include "plugins/widgetpackage/PluginPartnerAction.h"
#include "plugins/widgetpackage/WidgetPackageController.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "plugins/EmptyPackageSystem.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/PluginSystemParts.h"
#include "plugins/api/IWidgetPackageSystem.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "remote/RemoteCommandController.h"

#include "constants/KxWidgetProtocol.h"
#include "constants/OrvKxPluginEventType.h"

#include "JsonLines.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineWidgets/QWebEngineView>

#include "ModuleFolderForTests.h"
#include "WebViewAccess.h"
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtNetwork/QHostAddress>
#include <QtWebSockets/QWebSocketServer>

#include <cerrno>
#include <csignal>
#include <memory>

#include "ControllerBehindServer.h"
#include "WidgetPackageTestLog.h"

namespace Type = OrvKxPluginEventType;

namespace {

constexpr int kWaitMs = 15000;
const QString kId = QStringLiteral("X");

template<typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

QByteArray png(const QColor& color)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QJsonObject rpc(const QString& method, const QJsonObject& payload, bool withParams = true)
{
    QJsonObject request{{"jsonrpc", "2.0"}, {"method", method}, {"id", 1}};
    if (withParams)
        request.insert("params", QJsonObject{{"id", kId}, {"payload", payload}});
    return request;
}

QJsonObject appEvent(const QString& type, const QJsonObject& payload = {})
{
    return QJsonObject{{"target", kId}, {"event", QJsonObject{{"type", type}, {"payload", payload}}}};
}

const QStringList kStateTitles{"zero", "one", "two"};
const QList<QColor> kStateColours{Qt::red, Qt::green, Qt::blue};

// A package folder with one widget: three state pictures, an icon, the
// fixture program and page, and a file outside the package.
struct Package
{
    QTemporaryDir root;
    QString folder() const { return root.filePath("widgets/pkg.v1"); }
    QString widget() const { return folder() + "/widget"; }
    QString record() const { return root.filePath("record.jsonl"); }
    QString outsideProgram() const { return root.filePath("outside/orv-fixture-v1-widget"); }

    Package()
    {
        for (int i = 0; i < 3; ++i)
            writeFile(widget() + QStringLiteral("/s%1.png").arg(i), png(kStateColours.at(i)));
        writeFile(widget() + "/icon.png", png(Qt::yellow));
        QFile page(QStringLiteral(V1_FIXTURE_PAGE));
        page.open(QIODevice::ReadOnly);
        writeFile(widget() + "/index.html", page.readAll());
        writeFile(widget() + "/index.php", "<?php ?>");
        const QByteArray config = QJsonDocument(QJsonObject{{"record", record()}}).toJson();
        for (const QString& program : {widget() + "/bin/orv-fixture-v1-widget", outsideProgram()}) {
            QDir().mkpath(QFileInfo(program).path());
            QFile::copy(QStringLiteral(V1_FIXTURE_PROGRAM), program);
            writeFile(QFileInfo(program).path() + "/fixture.json", config);
        }
    }

    WidgetConfig config(int states, const QString& format = QString(), const QString& target = QString()) const
    {
        WidgetConfig made;
        made.category = "com.test.v1.widget";
        made.title = "Title";
        made.icon = widget() + "/icon.png";
        made.width = 1;
        made.height = 1;
        made.format = format;
        made.target = target.isEmpty() ? QString() : widget() + "/" + target;
        made.propertyPath = widget() + "/";
        for (int i = 0; i < states; ++i)
            made.states.append(WidgetState{i, kStateTitles.at(i), widget() + QStringLiteral("/s%1.png").arg(i)});
        return made;
    }

    std::unique_ptr<PluginPartnerAction> action(const WidgetConfig& config, int port = 52000) const
    {
        auto made = std::make_unique<PluginPartnerAction>();
        made->m_category = config.category;
        made->setPartnerActionInfo(config);
        made->setPackageServerPort(port);
        made->setPackage("pkg.v1", folder());
        made->setLaunchToken("token-of-X");
        return made;
    }

    QList<QJsonObject> recorded() const
    {
        return TestSupport::jsonLines(record());
    }
    QList<QJsonObject> recordedStarts() const
    {
        QList<QJsonObject> starts;
        for (const QJsonObject& line : recorded())
            if (line.contains("args"))
                starts.append(line);
        return starts;
    }
};

QString faceTitle(PluginPartnerAction& action)
{
    return child<QLabel>(action.pluginWidget(), "lblTitle")->text();
}

QColor faceIconColour(PluginPartnerAction& action)
{
    const QPixmap shown = child<QLabel>(action.pluginWidget(), "lblIcon")->pixmap();
    return shown.isNull() ? QColor() : shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
}

// The SDK v1 runtime as the plug-in system sees it: it holds the test's
// actions and answers requestActionPtr with them.
class RecordingLegacy : public EmptyLegacySdkV1
{
public:
    bool contains(const QString& id) override { return actions.contains(id); }
    KXPlugin* requestActionPtr(const QString& id) override
    {
        asked.append(id);
        return actions.value(id);
    }
    QMap<QString, KXPlugin*> actions;
    QStringList asked;
};

// A plug-in system whose SDK v1 runtime is the recording one.
struct PluginSystem
{
    RecordingLegacy* legacy = nullptr;
    std::unique_ptr<KxVantorPluginSystem> system;

    PluginSystem()
    {
        PluginSystemParts parts = PluginSystemParts::standIns();
        parts.makeLegacySdkV1 = [this](KxVantorPluginSystem*, IPackageServerAgent*, IPluginViewPresenter*) {
            auto made = std::make_unique<RecordingLegacy>();
            legacy = made.get();
            return std::unique_ptr<ILegacySdkV1>(std::move(made));
        };
        system = std::make_unique<KxVantorPluginSystem>(parts);
    }
};

QJsonValue pageGlobal(QWebEnginePage* page, const QString& script)
{
    QJsonValue result;
    bool done = false;
    page->runJavaScript(QStringLiteral("JSON.stringify(%1)").arg(script), [&](const QVariant& value) {
        result = QJsonDocument::fromJson(QStringLiteral("{\"v\":%1}").arg(value.toString()).toUtf8())
                     .object()
                     .value("v");
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        return QJsonValue(QStringLiteral("<no answer>"));
    return result;
}

bool processGone(qint64 pid)
{
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

} // namespace

class TestPartnerAction : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void settings_data();
    void settings();
    void titleStyle();
    void launchProgram();
    void launchNothing_data();
    void launchNothing();
    void launchPage();
    void packageRequests();
    void effectsAndImages();
    void applicationEvents();
    void panelEdits();
    void endToEnd();

private:
    std::unique_ptr<RemoteCommandController> m_server;
};

void TestPartnerAction::initTestCase()
{
    g_previous = qInstallMessageHandler(captureLog);
    m_server = std::make_unique<RemoteCommandController>(nullptr, nullptr, QByteArrayLiteral("partner-run-secret"));
    QVERIFY(m_server->init());
}

void TestPartnerAction::init()
{
    g_log.clear();
}

void TestPartnerAction::cleanupTestCase()
{
    m_server.reset();
    qInstallMessageHandler(g_previous);
}

void TestPartnerAction::settings_data()
{
    QTest::addColumn<int>("states");
    QTest::addColumn<QJsonObject>("initObject");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QJsonObject>("payload");

    const QJsonArray five{"a", "b", "c", "d", "e"};
    const QJsonObject saved{{"volume", 5}};
    QTest::newRow("no states") << 0 << QJsonObject() << QStringList{"Title"} << QJsonObject();
    QTest::newRow("defaults") << 3 << QJsonObject() << kStateTitles << QJsonObject();
    QTest::newRow("empty payload") << 3 << QJsonObject{{"payload", QJsonObject()}} << kStateTitles << QJsonObject();
    QTest::newRow("five saved titles")
        << 3 << QJsonObject{{"payload", QJsonObject{{"titlelist", five}, {"iconlist", five}, {"payload", saved}}}}
        << QStringList{"a", "b", "c"} << saved;
    QTest::newRow("two saved titles")
        << 3 << QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{"a", "b"}}, {"payload", 7}}}}
        << QStringList{"a", "b", "two"} << QJsonObject();
    QTest::newRow("preset")
        << 3 << QJsonObject{{"preset", QJsonObject{{"titlelist", QJsonArray{"p"}}, {"iconlist", QJsonArray{"q"}}}}}
        << QStringList{"p"} << QJsonObject();
}

void TestPartnerAction::settings()
{
    QFETCH(int, states);
    QFETCH(QJsonObject, initObject);
    QFETCH(QStringList, titles);
    QFETCH(QJsonObject, payload);
    Package package;
    auto action = package.action(package.config(states));
    QVERIFY(action->init(kId, initObject));

    QCOMPARE(action->stateCount(), states);
    QCOMPARE(action->settings().titles, titles);
    QCOMPARE(action->settings().payload, payload);
    QCOMPARE(faceTitle(*action), titles.first());

    const QJsonObject object = action->settingsObject();
    QCOMPARE(object.keys(), QStringList({"displayView", "icon_height", "icon_width", "iconlist", "payload", "titlelist",
                                         "version"}));
    QCOMPARE(object.value("version").toInt(), 1);
    QCOMPARE(object.value("titlelist").toArray(), QJsonArray::fromStringList(titles));
    if (states == 0) {
        QCOMPARE(action->settings().icons, QStringList{package.widget() + "/icon.png"});
        QCOMPARE(faceIconColour(*action), QColor(Qt::yellow));
    }
    if (QByteArray(QTest::currentDataTag()) == "five saved titles")
        QCOMPARE(action->settings().icons, QStringList({"a", "b", "c"}));
}

void TestPartnerAction::titleStyle()
{
    Package package;
    WidgetConfig config = package.config(1);
    config.titleViewAttribute.bold = true;
    config.titleViewAttribute.size = 30;

    auto plain = package.action(config);
    plain->init(kId, {});
    QCOMPARE(plain->settings().displayView, KxDisplayViewAttribute());

    config.titleViewEditable = true;
    auto styled = package.action(config);
    styled->init(kId, {});
    QCOMPARE(styled->settings().displayView, config.titleViewAttribute);
    // A saved style wins over the configuration's.
    KxDisplayViewAttribute saved;
    saved.italic = true;
    styled->initWithPayload({{"displayView", KxDisplayViewAttribute::toJson(saved)}});
    QCOMPARE(styled->settings().displayView, saved);
}

void TestPartnerAction::launchProgram()
{
    // A server the program stays connected to while the test runs.
    QWebSocketServer packageServer(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    QVERIFY(packageServer.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const int port = packageServer.serverPort();
    Package package;
    auto action = package.action(package.config(1, "bin", "bin/orv-fixture-v1-widget"), port);
    action->init(kId, {});
    QTRY_VERIFY_WITH_TIMEOUT(package.recordedStarts().size() == 1, kWaitMs);
    QJsonObject start = package.recordedStarts().first();
    start.remove("pid");
    QCOMPARE(start, QJsonObject({{"args", QJsonArray{kId, QString::number(port)}}, {"token", "token-of-X"}}));
    QVERIFY(action->program());
    QCOMPARE(logMatching("debug Next step: Run ").size(), 1);
    // Its output is logged without the token.
    QTRY_COMPARE_WITH_TIMEOUT(logMatching("debug [PluginPartnerAction][Program] started X").size(), 1, kWaitMs);
    QVERIFY(g_log.filter("token-of-X").isEmpty());

    // A later greeting (a new connection of the client) starts nothing more.
    QProcess* first = action->program();
    action->init(kId, {});
    QTRY_COMPARE_WITH_TIMEOUT(logMatching("debug Response received").size(), 2, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(action->program(), first);
    QCOMPARE(package.recordedStarts().size(), 1);

    // Suspending ends the program, hides and detaches both views, and
    // starts nothing again.
    const qint64 pid = first->processId();
    QVERIFY(pid > 0 && !processGone(pid));
    QWidget host;
    action->pluginWidget()->setParent(&host);
    action->propertyWidget()->setParent(&host);
    host.show();
    action->suspend();
    QVERIFY(processGone(pid));
    QVERIFY(!action->program() && !action->isLaunched());
    QVERIFY(!action->pluginWidget()->parent() && action->pluginWidget()->isHidden());
    QVERIFY(!action->propertyWidget()->parent() && action->propertyWidget()->isHidden());
    action->init(kId, {});
    QTest::qWait(200);
    QCOMPARE(package.recordedStarts().size(), 1);
}

void TestPartnerAction::launchNothing_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("singleton");
    QTest::addColumn<QString>("logged");

    const QString program = "bin/orv-fixture-v1-widget";
    QTest::newRow("BIN") << "BIN" << program << false << "warning [PluginPartnerAction][UnknownExecutableFormat]";
    QTest::newRow("Web") << "Web" << "index.html" << false << "warning [PluginPartnerAction][UnknownExecutableFormat]";
    QTest::newRow("singleton") << "bin" << program << true << "debug Next step: Run ";
    QTest::newRow("embed") << "embed" << program << false << "debug Singleton Embed Logic Found";
    QTest::newRow("php page") << "web" << "index.php" << false << "debug [PartnerAction][LoadPluginUrl]";
    QTest::newRow("absolute") << "bin" << "<outside>" << false << "warning [PluginPartnerAction] program outside";
    QTest::newRow("dot-dot") << "bin" << "../../../outside/orv-fixture-v1-widget" << false
                             << "warning [PluginPartnerAction] program outside";
    QTest::newRow("link") << "bin" << "<link>" << false << "warning [PluginPartnerAction] program outside";
    QTest::newRow("page outside") << "web" << "../../../outside/page.html" << false
                                  << "warning [PluginPartnerAction] page outside";
}

void TestPartnerAction::launchNothing()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(bool, singleton);
    QFETCH(QString, logged);
    Package package;
    writeFile(package.root.filePath("outside/page.html"), "<p>outside</p>");
    WidgetConfig config = package.config(1, format, target);
    if (target == "<outside>")
        config.target = package.outsideProgram();
    if (target == "<link>") {
        config.target = package.widget() + "/bin/linked";
        QVERIFY(QFile::link(package.outsideProgram(), config.target));
    }
    config.singleton = singleton;
    auto action = package.action(config);
    action->init(kId, {});
    QTRY_VERIFY_WITH_TIMEOUT(action->isLaunched(), kWaitMs);

    QVERIFY(!action->program());
    QVERIFY(!action->pageView() || action->pageView()->url().isEmpty());
    const QStringList lines = logMatching(logged);
    QCOMPARE(lines.size(), 1);
    if (logged.contains("outside"))
        QVERIFY2(lines.first().contains(config.target), qPrintable(lines.first()));
    QTest::qWait(200);
    QVERIFY(package.recordedStarts().isEmpty());
}

void TestPartnerAction::launchPage()
{
    Package package;
    auto action = package.action(package.config(1, "web", "index.html"), 52000);
    action->init(kId, {});
    QTRY_VERIFY_WITH_TIMEOUT(action->isLaunched(), kWaitMs);
    QWebEngineView* view = engineView(action->pageView());
    QCOMPARE(view->parentWidget(), child<QLabel>(action->pluginWidget(), "lblIcon"));
    QCOMPARE(view->size(), QSize(1, 1));
    QWebEnginePage* page = view->page();
    QVERIFY(page->profile() != QWebEngineProfile::defaultProfile());
    QVERIFY(page->profile()->isOffTheRecord());

    const QJsonObject call{{"port", 52000}, {"id", kId}, {"method", "kx.register.widget"}, {"token", "token-of-X"}};
    QTRY_COMPARE_WITH_TIMEOUT(pageGlobal(page, "window.calls"), QJsonValue(QJsonArray{call}), kWaitMs);
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    view->reload();
    QVERIFY(loaded.wait(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(pageGlobal(page, "window.calls"), QJsonValue(QJsonArray{call, call}), kWaitMs);
}

void TestPartnerAction::packageRequests()
{
    PluginSystem plugins;
    Package package;
    auto action = package.action(package.config(3));
    action->init(kId, {});
    plugins.legacy->actions.insert(kId, action.get());
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QSignalSpy passed(action.get(), &KXPlugin::eventPassThrough);
    KxVantorPluginSystem& system = *plugins.system;

    // State 1 of three shows, nothing is saved; states outside change nothing.
    system.eventReceivedV2(rpc("kx.change.state", {{"state", 1}}));
    QCOMPARE(plugins.legacy->asked, QStringList{kId});
    QCOMPARE(action->stateIndex(), 1);
    QCOMPARE(faceTitle(*action), QStringLiteral("one"));
    QCOMPARE(faceIconColour(*action), QColor(Qt::green));
    for (int outside : {3, -1}) {
        system.eventReceivedV2(rpc("kx.change.state", {{"state", outside}}));
        QCOMPARE(action->stateIndex(), 1);
        QCOMPARE(faceTitle(*action), QStringLiteral("one"));
    }
    QCOMPARE(sent.size(), 0);

    // A method name in capitals does nothing.
    system.eventReceivedV2(rpc("KX.GET.TITLE", {}));
    QCOMPARE(passed.size(), 0);

    // The payload is saved and read back.
    system.eventReceivedV2(rpc("kx.set.payload", {{"volume", 5}}));
    QCOMPARE(sent.size(), 1);
    const QJsonObject saved = sent.first().first().toJsonObject();
    QCOMPARE(saved.value("target").toString(), kId);
    QCOMPARE(saved.value("event").toObject().value("type").toString(), Type::kSetSettingsEvent);
    QCOMPARE(saved.value("event").toObject().value("payload").toObject().value("payload").toObject(),
             QJsonObject({{"volume", 5}}));
    QCOMPARE(saved.value("event").toObject().value("payload").toObject().keys().size(), 7);
    system.eventReceivedV2(rpc("kx.get.payload", {}));
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed.last().first().toJsonObject(),
             appEvent(Type::kDidReceiveSettingsEvent, {{"payload", QJsonObject{{"volume", 5}}}}));

    // The getters hand on the titles, icons and title style.
    system.eventReceivedV2(rpc("kx.get.title", {}));
    QCOMPARE(passed.last().first().toJsonObject(),
             appEvent("kx.update.title", {{"titles", QJsonArray::fromStringList(kStateTitles)}}));
    system.eventReceivedV2(rpc("kx.get.icon", {}));
    QCOMPARE(passed.last().first().toJsonObject(),
             appEvent("kx.update.icon", {{"icons", QJsonArray::fromStringList(action->settings().icons)}}));
    system.eventReceivedV2(rpc("kx.get.text.font", {}));
    QCOMPARE(passed.last().first().toJsonObject(),
             appEvent("kx.update.text.font", {{"textFont", KxDisplayViewAttribute::toJson({})}}));

    // Without "params": an empty payload is saved; state 0 is selected.
    QJsonObject reply;
    action->eventReceived(rpc("kx.set.payload", {}, false), reply, 2);
    QCOMPARE(reply, QJsonObject({{"success", true}}));
    QCOMPARE(sent.last().first().toJsonObject().value("event").toObject().value("payload").toObject().value("payload"),
             QJsonValue(QJsonObject()));
    action->eventReceived(rpc("kx.change.state", {}, false), reply, 2);
    QCOMPARE(action->stateIndex(), 0);

    // Version 2 without "jsonrpc": success, nothing run; an unknown method
    // leaves the answer empty.
    QJsonObject bare{{"method", "kx.get.title"}};
    QJsonObject answer;
    const qsizetype before = passed.size();
    action->eventReceived(bare, answer, 2);
    QCOMPARE(answer, QJsonObject({{"success", true}}));
    QJsonObject unknown;
    action->eventReceived(rpc("kx.unknown", {}), unknown, 2);
    QCOMPARE(unknown, QJsonObject());
    QCOMPARE(passed.size(), before);

    // A preset with fewer titles and icons than states: a state beyond the
    // lists is selected without touching them.
    auto preset = package.action(package.config(3));
    preset->init(kId, {{"preset", QJsonObject{{"titlelist", QJsonArray{"p"}}, {"iconlist", QJsonArray{}}}}});
    QJsonObject dropped;
    preset->eventReceived(rpc("kx.change.state", {{"state", 2}}), dropped, 2);
    QCOMPARE(preset->stateIndex(), 2);
    QCOMPARE(faceTitle(*preset), QStringLiteral("p"));
}

void TestPartnerAction::effectsAndImages()
{
    PluginSystem plugins;
    Package package;
    auto action = package.action(package.config(3));
    action->init(kId, {});
    plugins.legacy->actions.insert(kId, action.get());
    QWidget* face = action->pluginWidget();
    face->show();
    auto* effect = child<QLabel>(face, "lblKeyPressEffect");

    plugins.system->eventReceivedV2(rpc("kx.set.keydown.effect", {}));
    QVERIFY(!effect->isHidden());
    QVERIFY(!effect->pixmap().isNull());
    plugins.system->eventReceivedV2(rpc("kx.set.keyup.effect", {}));
    QVERIFY(effect->isHidden());

    // A picture is shown at the face's next tick; text that is no picture
    // shows an empty one.
    auto* osd = child<QLabel>(face, "lblOSD");
    const QString image = "data:image/png;base64," + QString::fromLatin1(png(Qt::magenta).toBase64());
    plugins.system->eventReceivedV2(rpc("kx.set.image", {{"image", image}}));
    QTRY_VERIFY_WITH_TIMEOUT(!osd->isHidden() && !osd->pixmap().isNull(), kWaitMs);
    plugins.system->eventReceivedV2(rpc("kx.set.image", {{"image", "not a picture"}}));
    QTRY_VERIFY_WITH_TIMEOUT(osd->pixmap().isNull(), kWaitMs);
    action->updateDisplayImg(QPixmap::fromImage(QImage::fromData(png(Qt::cyan))));
    QTRY_VERIFY_WITH_TIMEOUT(!osd->pixmap().isNull(), kWaitMs);
}

void TestPartnerAction::applicationEvents()
{
    Package package;
    auto action = package.action(package.config(3));
    action->init(kId, {});
    QSignalSpy passed(action.get(), &KXPlugin::eventPassThrough);

    QCOMPARE(action->appEventTypes().size(), 5);
    QCOMPARE(action->methodNames().size(), 9);
    for (const QString& type : {Type::kKeyUpEvent, Type::kKeyDownEvent, Type::kAppTriggeredEvent, Type::kSetLanguageEvent}) {
        const QJsonObject event = appEvent(type, {{"anything", 1}});
        QJsonObject reply;
        action->eventReceived(event, reply);
        QCOMPARE(reply, QJsonObject({{"success", true}}));
        QCOMPARE(passed.last().first().toJsonObject(), event);
    }
    // Did-receive-settings hands on the stored payload, not the incoming one.
    QJsonObject reply;
    action->eventReceived(appEvent(Type::kDidReceiveSettingsEvent, {{"payload", QJsonObject{{"x", 1}}}}), reply);
    QCOMPARE(passed.last().first().toJsonObject(),
             appEvent(Type::kDidReceiveSettingsEvent, {{"payload", QJsonObject()}}));

    const qsizetype before = passed.size();
    QJsonObject unsupported;
    action->eventReceived(appEvent(Type::kDeviceDidConnectEvent), unsupported);
    QCOMPARE(unsupported, QJsonObject({{"error", "Unsupported"}}));
    QJsonObject none;
    action->eventReceived(QJsonObject{{"target", kId}}, none);
    QCOMPARE(none, QJsonObject({{"error", "Unsupported"}}));
    QJsonObject both;
    action->eventReceived(appEvent("orv.unknown"), both, 1);
    QCOMPARE(both, QJsonObject({{"error", "Unsupported"}, {"success", true}}));
    QCOMPARE(passed.size(), before);
}

void TestPartnerAction::panelEdits()
{
    Package package;
    auto action = package.action(package.config(3));
    action->init(kId, {});
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QSignalSpy passed(action.get(), &KXPlugin::eventPassThrough);
    QWidget* panel = action->propertyWidget();
    panel->show();

    // The panel selects the last state; the face shows state 0.
    auto* title = child<QLineEdit>(panel, "lineEdtPluginTitle");
    QCOMPARE(title->text(), QStringLiteral("two"));
    title->clear();
    sent.clear();
    passed.clear();
    QTest::keyClicks(title, QStringLiteral("T"));
    QCOMPARE(action->settings().titles, QStringList({"zero", "one", "T"}));
    QCOMPARE(faceTitle(*action), QStringLiteral("zero"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("payload").toObject().value("titlelist"),
             QJsonValue(QJsonArray{"zero", "one", "T"}));
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed.first().first().toJsonObject(),
             appEvent("kx.update.title", {{"titles", QJsonArray{"zero", "one", "T"}}}));
}

void TestPartnerAction::endToEnd()
{
    PluginSystem plugins;
    WidgetPackageController controller;
    controller.init();
    ControllerBehindServer behind(controller);
    KxWebSocketAgent agent;
    agent.init();
    QVERIFY(agent.port() != 0);
    agent.setupWidgetPackageSystem(&behind);
    connect(&controller, &WidgetPackageController::widgetRequest, plugins.system.get(),
            &KxVantorPluginSystem::eventReceivedV2);

    Package package;
    auto action = package.action(package.config(1, "bin", "bin/orv-fixture-v1-widget"), agent.port());
    action->setLaunchToken(controller.issueLaunchToken(kId));
    plugins.legacy->actions.insert(kId, action.get());
    connect(action.get(), &KXPlugin::eventPassThrough, &controller, &WidgetPackageController::onWidgetReceived);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    action->init(kId, {});
    QTRY_VERIFY_WITH_TIMEOUT(controller.findPlugin(kId), kWaitMs);

    QJsonObject reply;
    action->eventReceived(appEvent(Type::kKeyDownEvent), reply);
    const QJsonObject keyDown{{"jsonrpc", "2.0"}, {"method", "kx.widget.key.down"}, {"params", QJsonObject{{"id", kId}}},
                              {"id", 0}};
    QTRY_VERIFY_WITH_TIMEOUT(package.recorded().contains(QJsonObject{{"frame", keyDown}}), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, kWaitMs);
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("payload").toObject().value("payload"),
             QJsonValue(QJsonObject{{"keyDowns", 1}}));

    // Deleting the action ends its program.
    const qint64 pid = action->program()->processId();
    action.reset();
    QVERIFY(processGone(pid));
    agent.setupWidgetPackageSystem(nullptr);
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.widgetpackage.debug=true"));
    TestPartnerAction test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_partner_action.moc"
