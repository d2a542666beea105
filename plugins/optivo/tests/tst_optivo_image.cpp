// The image knob action on the loopback fake engine through the connector
// OptivoClient holds, its host messages on a real command server: the
// request chain and its ids, which replies count, knob turns with the camera
// switch, the range clamp and the echo guard, presses, the slider's
// gathered writes, the warnings, the engine's events, and the panel.

#include "engine/COptivoConnector.h"
#include "engine/OptivoCameraSelection.h"
#include "engine/OptivoClient.h"
#include "knobs/PluginOptivoImage.h"
#include "knobs/WidgetIconOptivoImage.h"
#include "knobs/WidgetPropertyOptivoImage.h"

#include "FakeOptivoEngine.h"
#include "TestHome.h"
#include "remote/RemoteCommandController.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTranslator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>

#include <memory>

using namespace OrvPluginOptivo;
using Image = PluginOptivoImage;

namespace {

QJsonObject videoProp(const char* name, int min, int max, int def, int value, bool automatic = false)
{
    return QJsonObject{{"name", name},      {"min", min},       {"max", max},    {"default", def},
                       {"auto", automatic}, {"disable", false}, {"value", value}};
}

FakeOptivoEngine::Camera camera(const QString& id, const QString& name, const QJsonArray& properties)
{
    FakeOptivoEngine::Camera c;
    c.id = id;
    c.name = name;
    c.videoProperties = properties;
    return c;
}

QJsonObject payload(const QString& device, const QString& propertyName)
{
    return QJsonObject{{"version", 1},       {"titlelist", QJsonArray{"Video"}}, {"color", "#ff0000"},
                       {"deviceId", device}, {"deviceName", "Cam One"},          {"propertyName", propertyName}};
}

QJsonObject hostMessage(const QString& task, const QJsonObject& params)
{
    return QJsonObject{{"task", task}, {"params", params}};
}

QJsonObject turn(const QString& id, int value)
{
    return hostMessage(KxRemoteCommands::kNotificationKnobPluginValueChanged,
                       QJsonObject{{"pluginId", id}, {"value", value}});
}

QJsonObject press(const QString& id)
{
    return hostMessage(KxRemoteCommands::kNotificationKnobPluginClicked,
                       QJsonObject{{"pluginId", id}, {"clicked", true}});
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// What the action's knob delegate sent the command server, task by task.
class HostRecorder : public QObject
{
public:
    HostRecorder()
    {
        connect(&server, &RemoteCommandController::eventDidDispatch, this,
                [this](QWebSocket*, const QJsonObject& m) { sent.append(m); });
    }
    QList<QJsonObject> params(const QString& task) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : sent)
            if (m.value("task") == task)
                out.append(m.value("params").toObject());
        return out;
    }
    RemoteCommandController server;
    QList<QJsonObject> sent;
};

} // namespace

class TestOptivoImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chainFillsTablesAndStoresTheFirstChoices();
    void apiVersionThreshold_data();
    void apiVersionThreshold();
    void repliesThatChangeNothing_data();
    void repliesThatChangeNothing();
    void greetingAndHostMessagesForOthers();
    void turnSwitchesTheCameraFirstAndIsClamped();
    void echoGuardIgnoresOtherValuesAndExpires();
    void pressRestoresTheDefault();
    void sliderMovesGiveOneWrite();
    void changesWhileTheValueIsRead_data();
    void changesWhileTheValueIsRead();
    void warnings();
    void propertyEvents();
    void deviceEventsEachRefreshAfter650ms();
    void panelEditsAreStored();
    void storedColourIsTheChosenSwatch_data();
    void storedColourIsTheChosenSwatch();
    void panelListsAndSilentUpdates();
    void panelShowsTheAutomaticMode();
    void sliderHandleShowsTheSliderState();

private:
    // An action with the given stored payload, once its chain has settled.
    std::unique_ptr<Image> readyAction(const QString& id, const QJsonObject& stored);
    // Waits until the engine has heard nothing for half a second.
    void settle();
    QList<FakeOptivoEngine::Frame> requests(const QString& type) const { return m_engine->requests(type); }
    // The requests carrying one of this action's ids (base + step).
    QList<FakeOptivoEngine::Frame> own(const QString& type, int step) const;

    std::unique_ptr<FakeOptivoEngine> m_engine;
    quint32 m_base = 0;
};

void TestOptivoImage::initTestCase()
{
    useTemporaryHome();
    auto* translator = new QTranslator(this);
    QVERIFY(translator->load(QStringLiteral(":/Optivo/language_en_US.qm")));
    QCoreApplication::installTranslator(translator);
}

void TestOptivoImage::init()
{
    OrvClock::setScale(0.05);
    m_engine = std::make_unique<FakeOptivoEngine>();
    QVERIFY(m_engine->listen());
    m_engine->setCameras(
        {camera("c1", "Cam One",
                {videoProp("gain", 0, 100, 50, 10), videoProp("brightness", 0, 255, 128, 100),
                 videoProp("whiteBalance", 2800, 6500, 4600, 4600, true)}),
         camera("c2", "Cam Two", {videoProp("sharpness", -64, 64, 0, 8), videoProp("contrast", -64, 64, 0, 3)})});
    m_engine->setCurrentCamera("c2");
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.optivoEngineUrl = m_engine->url();
    CloudServiceUrlManager::setSettings(hosts);
    // The next user of the connectors is number 3: the action's ids are 3000 + n.
    g_nextObjId_Optivo = 2;
    m_base = 3000;
}

void TestOptivoImage::cleanup()
{
    OptivoClient::deleteInstance();
    m_engine.reset();
    OrvClock::setScale(1.0);
}

QList<FakeOptivoEngine::Frame> TestOptivoImage::own(const QString& type, int step) const
{
    QList<FakeOptivoEngine::Frame> out;
    for (const auto& f : m_engine->requests(type))
        if (f.object.value("message-id") == QJsonValue(QString::number(m_base + step)))
            out.append(f);
    return out;
}

void TestOptivoImage::settle()
{
    int seen = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const int now = m_engine->frameCount();
            if (now != seen) {
                seen = now;
                return false;
            }
            return true;
        }(),
        10000);
    // QTRY polls every 50 ms; ten quiet polls in a row.
    for (int quiet = 0; quiet < 10; ++quiet) {
        QTest::qWait(50);
        if (m_engine->frameCount() != seen) {
            seen = m_engine->frameCount();
            quiet = -1;
        }
    }
}

std::unique_ptr<Image> TestOptivoImage::readyAction(const QString& id, const QJsonObject& stored)
{
    auto action = std::make_unique<Image>();
    action->init(id, stored.isEmpty() ? QJsonObject() : QJsonObject{{"payload", stored}});
    [&] { QTRY_VERIFY_WITH_TIMEOUT(action->isReady() && action->syncState() == Image::OPTIVO_ONLINE, 10000); }();
    settle();
    return action;
}

// A new action: the first camera and its first image property are chosen and
// stored; the engine's table keeps only the image properties.
void TestOptivoImage::chainFillsTablesAndStoresTheFirstChoices()
{
    HostRecorder host;
    QVERIFY(host.server.init());
    m_engine->setApiVersion("2.4.1");
    auto action = std::make_unique<Image>();
    QSignalSpy settings(action.get(), &KXPlugin::eventSent);
    QCOMPARE(action->messageIdBase(), m_base);
    action->init("i1", QJsonObject());
    QCOMPARE(action->payload().titleList, QStringList{"Video"});
    QCOMPARE(action->face()->title(), QStringLiteral("Video"));
    QCOMPARE(action->payload().color, QStringLiteral("#ff0000"));
    QTRY_VERIFY_WITH_TIMEOUT(action->isReady() && action->syncState() == Image::OPTIVO_ONLINE, 10000);
    settle();

    // The engine's "2.4.1" passed: the graph was asked under the action's id.
    QVERIFY(action->apiVersionSupported());
    QVERIFY(!own("isOptivoGraphRunning", 4).isEmpty());
    // Compact requests with the id as text.
    const QList<FakeOptivoEngine::Frame> support = own("getSupportVideoProperty", 13);
    QVERIFY(!support.isEmpty());
    QCOMPARE(support.first().text,
             compact(QJsonObject{{"request-type", "getSupportVideoProperty"}, {"message-id", "3013"}, {"id", "c1"}}));

    QCOMPARE(action->payload().deviceId, QStringLiteral("c1"));
    QCOMPARE(action->payload().deviceName, QStringLiteral("Cam One"));
    QCOMPARE(action->payload().propertyName, QStringLiteral("brightness"));
    QCOMPARE(action->videoProperties().keys(), QStringList{"brightness"});
    const OptivoVideoProperty b = action->videoProperties().value("brightness");
    QCOMPARE(b.title, QStringLiteral("Brightness"));
    QCOMPARE(b.step, 12);
    QCOMPARE(b.defaultValue, 128);
    QCOMPARE(b.value, 100);
    QVERIFY(!b.disabled);
    QCOMPARE(action->devices().keys(), (QStringList{"c1", "c2"}));
    // Both choices reached the host's settings.
    QVERIFY(!settings.isEmpty());
    const QJsonObject stored =
        settings.last().first().toJsonObject().value("event").toObject().value("payload").toObject();
    QCOMPARE(stored, (QJsonObject{{"version", 1},
                                  {"titlelist", QJsonArray{"Video"}},
                                  {"color", "#ff0000"},
                                  {"deviceId", "c1"},
                                  {"deviceName", "Cam One"},
                                  {"propertyName", "brightness"}}));

    // Panel, face and host knob show the property's range and value.
    QCOMPARE(action->panel()->slider()->minimum(), 0);
    QCOMPARE(action->panel()->slider()->maximum(), 255);
    QCOMPARE(action->panel()->slider()->value(), 100);
    QCOMPARE(action->panel()->propertyList()->currentText(), QStringLiteral("Brightness"));
    QCOMPARE(action->face()->knobMaximum(), 255);
    QCOMPARE(action->face()->knobValue(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(!host.params(KxRemoteCommands::kUpdateKnobPluginIntrinsicData).isEmpty(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(
        host.params(KxRemoteCommands::kUpdateKnobPluginIntrinsicData).last(),
        (QJsonObject{{"pluginId", "i1"}, {"minimum", 0}, {"maximum", 255}, {"value", 100}, {"step", 12}}), 5000);
}

void TestOptivoImage::apiVersionThreshold_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("supported");
    QTest::newRow("2.4.1") << "2.4.1" << true;
    QTest::newRow("2.3.99") << "2.3.99" << false;
    QTest::newRow("1.99") << "1.99" << false;
    QTest::newRow("2.10") << "2.10" << true;
    QTest::newRow("3.0") << "3.0" << true;
    QTest::newRow("no dot, major 3") << "3" << true;
    QTest::newRow("no dot, major 2") << "2" << false;
    QTest::newRow("not a number") << "x.9" << false;
    QTest::newRow("too big") << "2.99999999999" << false;
}

// Replies handed to an action whose connector has no engine.
void TestOptivoImage::apiVersionThreshold()
{
    QFETCH(QString, version);
    QFETCH(bool, supported);
    m_engine->stop();
    Image action;
    action.init("i1", QJsonObject());
    action.onSocketMessageReceived(compact({{"status", "ok"}, {"message-id", 56}, {"version", version}}));
    QCOMPARE(action.apiVersionSupported(), supported);
    // The same under the action's own id; another id does nothing.
    action.onSocketMessageReceived(compact({{"status", "ok"}, {"message-id", 4056}, {"version", "9.9"}}));
    QCOMPARE(action.apiVersionSupported(), supported);
    action.onSocketMessageReceived(compact({{"status", "ok"}, {"message-id", 3056}, {"version", "9.9"}}));
    QVERIFY(action.apiVersionSupported());
}

void TestOptivoImage::repliesThatChangeNothing_data()
{
    QTest::addColumn<QString>("text");
    const QJsonArray contrastOnly{QJsonObject{{"name", "contrast"}, {"min", 0}, {"max", 10}}};
    QTest::newRow("id as text") << compact({{"status", "ok"}, {"message-id", "3013"}, {"properties", contrastOnly}});
    QTest::newRow("status error") << compact({{"status", "error"}, {"message-id", 3013}, {"properties", contrastOnly}});
    QTest::newRow("no status") << compact({{"message-id", 3013}, {"properties", contrastOnly}});
    QTest::newRow("another user") << compact({{"status", "ok"}, {"message-id", 4013}, {"properties", contrastOnly}});
    QTest::newRow("fractional id") << compact({{"status", "ok"}, {"message-id", 3013.5}, {"properties", contrastOnly}});
    QTest::newRow("array") << QStringLiteral("[{\"status\":\"ok\",\"message-id\":3013}]");
    QTest::newRow("broken") << QStringLiteral("{\"status\":\"ok\",\"message-id\":3013,");
    QTest::newRow("devices for another user")
        << compact({{"status", "ok"}, {"message-id", 2010}, {"devices", QJsonArray{}}});
}

void TestOptivoImage::repliesThatChangeNothing()
{
    QFETCH(QString, text);
    m_engine->stop();
    Image action;
    action.init("i1", QJsonObject{{"payload", payload("c1", "brightness")}});
    action.onSocketMessageReceived(compact({{"status", "ok"},
                                            {"message-id", 3010},
                                            {"devices", QJsonArray{QJsonObject{{"id", "c1"}, {"name", "Cam One"}}}}}));
    action.onSocketMessageReceived(
        compact({{"status", "ok"},
                 {"message-id", 3013},
                 {"properties", QJsonArray{videoProp("brightness", 0, 255, 128, 0), videoProp("gain", 0, 1, 0, 0)}}}));
    QCOMPARE(action.videoProperties().keys(), QStringList{"brightness"});
    QCOMPARE(action.devices().keys(), QStringList{"c1"});

    action.onSocketMessageReceived(text);
    QCOMPARE(action.videoProperties().keys(), QStringList{"brightness"});
    QCOMPARE(action.videoProperties().value("brightness").maximum, 255);
    QCOMPARE(action.devices().keys(), QStringList{"c1"});
    QCOMPARE(action.payload().propertyName, QStringLiteral("brightness"));
}

// The greeting gives the host range, subscription and colour; knob messages
// for another action or without params change nothing.
void TestOptivoImage::greetingAndHostMessagesForOthers()
{
    HostRecorder host;
    QVERIFY(host.server.init());
    m_engine->stop();
    Image action;
    action.init("i1", QJsonObject{{"payload", payload("c1", "brightness")}});
    QTRY_VERIFY_WITH_TIMEOUT(!host.params(KxRemoteCommands::kUpdateKnobPluginColor).isEmpty(), 5000);
    QCOMPARE(host.params(KxRemoteCommands::kUpdateKnobPluginColor).first(),
             (QJsonObject{{"pluginId", "i1"}, {"color", "#ff0000"}}));
    // The engine is down: the knob shows 0 ... 100 around 50 until a property is read.
    QCOMPARE(host.params(KxRemoteCommands::kUpdateKnobPluginIntrinsicData).value(0),
             (QJsonObject{{"pluginId", "i1"}, {"minimum", 0}, {"maximum", 100}, {"value", 50}, {"step", 5}}));

    // Subscribed to the knob events: a turn published there while the engine
    // is down snaps back to the action's value.
    const qsizetype before = host.sent.size();
    host.server.sendSubjectMessage(KxRemoteSubjects::kSubjectKnobEvents, turn("i1", 60));
    QTRY_COMPARE_WITH_TIMEOUT(host.params(KxRemoteCommands::kUpdateKnobPluginValue).size(), 1, 5000);
    QCOMPARE(host.params(KxRemoteCommands::kUpdateKnobPluginValue).first(),
             (QJsonObject{{"pluginId", "i1"}, {"value", 0}}));
    // Nothing for others, nothing without params or pluginId.
    action.onHostMessage(turn("other", 60));
    action.onHostMessage(QJsonObject{{"task", KxRemoteCommands::kNotificationKnobPluginValueChanged}});
    action.onHostMessage(
        hostMessage(KxRemoteCommands::kNotificationKnobPluginUpdateColor, QJsonObject{{"pluginId", "x"}}));
    action.onHostMessage(hostMessage(KxRemoteCommands::kNotificationKnobPluginUpdateIntrinsicData, QJsonObject{}));
    action.onHostMessage(QJsonObject{{"task", 7}});
    // The answer to a colour request of its own comes after them all.
    action.onHostMessage(
        hostMessage(KxRemoteCommands::kNotificationKnobPluginUpdateColor, QJsonObject{{"pluginId", "i1"}}));
    QTRY_COMPARE_WITH_TIMEOUT(host.params(KxRemoteCommands::kUpdateKnobPluginColor).size(), 2, 5000);
    QCOMPARE(host.sent.size(), before + 2); // the snap-back and this colour
    // The setting button opens the host's hardware page.
    emit action.panel()->settingButtonClicked();
    QTRY_VERIFY_WITH_TIMEOUT(!host.params(KxRemoteCommands::kLaunchSettingPage).isEmpty(), 5000);
    QCOMPARE(host.params(KxRemoteCommands::kLaunchSettingPage).first(), (QJsonObject{{"page", 6}}));
}

void TestOptivoImage::turnSwitchesTheCameraFirstAndIsClamped()
{
    // The stored property is not offered by c1: its first image property replaces it.
    auto action = readyAction("i1", payload("c1", "sharpness"));
    QCOMPARE(action->payload().propertyName, QStringLiteral("brightness"));
    QCOMPARE(action->engineDeviceId(), QStringLiteral("c2"));

    const int framesBefore = m_engine->frameCount();
    action->onHostMessage(turn("i1", 60));
    QCOMPARE(action->pendingTask(), int(Image::SET_VIDEO_PROPERTY));
    QTRY_COMPARE_WITH_TIMEOUT(own("setVideoProperty", 15).size(), 1, 5000);
    QStringList order;
    for (const auto& f : m_engine->framesFrom(framesBefore))
        if (f.requestType().startsWith("set"))
            order << f.requestType();
    QCOMPARE(order, (QStringList{"setCurrentDevice", "setVideoProperty"}));
    QCOMPARE(own("setCurrentDevice", 12).first().object.value("id"), QJsonValue("c1"));
    const QJsonObject write = own("setVideoProperty", 15).first().object;
    QCOMPARE(write, (QJsonObject{{"request-type", "setVideoProperty"},
                                 {"message-id", "3015"},
                                 {"name", "brightness"},
                                 {"value", 60},
                                 {"auto", false}}));
    QCOMPARE(action->pendingTask(), int(Image::NO_TASK));
    QCOMPARE(action->face()->knobValue(), 60);
    QCOMPARE(action->panel()->slider()->value(), 60);
    QTRY_COMPARE_WITH_TIMEOUT(action->engineDeviceId(), QStringLiteral("c1"), 5000);

    // The cameras agree now, yet another sender of the plug-in may select
    // another camera at any time: each write selects its camera again, in
    // its turn. Beyond the range it carries the bound.
    action->onHostMessage(turn("i1", 300));
    QTRY_COMPARE_WITH_TIMEOUT(own("setVideoProperty", 15).size(), 2, 5000);
    QCOMPARE(own("setVideoProperty", 15).last().object.value("value").toInt(), 255);
    QCOMPARE(own("setCurrentDevice", 12).size(), 2);
    action->onHostMessage(turn("i1", -20));
    QTRY_COMPARE_WITH_TIMEOUT(own("setVideoProperty", 15).size(), 3, 5000);
    QCOMPARE(own("setVideoProperty", 15).last().object.value("value").toInt(), 0);
}

// After a turn only the engine's report of that value counts, until it came
// or a second has passed.
void TestOptivoImage::echoGuardIgnoresOtherValuesAndExpires()
{
    HostRecorder host;
    QVERIFY(host.server.init());
    m_engine->setCurrentCamera("c1");
    auto action = readyAction("i1", payload("c1", "brightness"));
    const auto event = [](int value) {
        return compact({{"event-type", "videoPropertyParamChange"},
                        {"id", "c1"},
                        {"name", "brightness"},
                        {"value", value},
                        {"auto", false}});
    };
    // Handed in at once, so that no report of the engine comes between.
    m_engine->setAnswer("setVideoProperty", FakeOptivoEngine::Answer::Silent);
    action->onHostMessage(turn("i1", 60));
    action->onSocketMessageReceived(event(55));
    action->onSocketMessageReceived(event(58));
    QCOMPARE(action->videoProperties().value("brightness").value, 60);
    QCOMPARE(action->face()->knobValue(), 60);
    QVERIFY(action->echoGuardSet());
    action->onSocketMessageReceived(event(60));
    QVERIFY(!action->echoGuardSet());
    action->onSocketMessageReceived(event(70));
    QCOMPARE(action->face()->knobValue(), 70);

    // An engine that rounds: 80 becomes 81, which the guard holds back; a
    // second later the engine's own changes show again.
    m_engine->setAnswer("setVideoProperty", FakeOptivoEngine::Answer::Ok);
    m_engine->setVideoPropertyWriteOffset(1);
    action->onHostMessage(turn("i1", 80));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->camera("c1")->videoProperties.at(1).toObject().value("value").toInt(), 81,
                              5000);
    QTRY_VERIFY_WITH_TIMEOUT(!action->echoGuardSet(), 5000);
    m_engine->setVideoProperty("c1", "brightness", 90, false);
    QTRY_COMPARE_WITH_TIMEOUT(action->face()->knobValue(), 90, 5000);
    QCOMPARE(action->panel()->slider()->value(), 90);
    QTRY_VERIFY_WITH_TIMEOUT(host.params(KxRemoteCommands::kUpdateKnobPluginValue)
                                 .contains(QJsonObject({{"pluginId", "i1"}, {"value", 90}})),
                             5000);
}

void TestOptivoImage::pressRestoresTheDefault()
{
    HostRecorder host;
    QVERIFY(host.server.init());
    m_engine->setCurrentCamera("c1");
    auto action = readyAction("i1", payload("c1", "brightness"));
    action->onHostMessage(
        hostMessage(KxRemoteCommands::kNotificationKnobPluginClicked, QJsonObject{{"pluginId", "i1"}}));
    action->onHostMessage(press("other"));
    QTest::qWait(100);
    QVERIFY(own("setVideoProperty", 15).isEmpty());

    action->onHostMessage(press("i1"));
    QTRY_COMPARE_WITH_TIMEOUT(own("setVideoProperty", 15).size(), 1, 5000);
    QCOMPARE(own("setVideoProperty", 15).first().object.value("value").toInt(), 128);
    QCOMPARE(action->face()->knobValue(), 128);
    QCOMPARE(action->panel()->slider()->value(), 128);
    QTRY_VERIFY_WITH_TIMEOUT(host.params(KxRemoteCommands::kUpdateKnobPluginValue)
                                 .contains(QJsonObject({{"pluginId", "i1"}, {"value", 128}})),
                             5000);
}

void TestOptivoImage::sliderMovesGiveOneWrite()
{
    HostRecorder host;
    QVERIFY(host.server.init());
    m_engine->setCurrentCamera("c1");
    auto action = readyAction("i1", payload("c1", "brightness"));
    // Initialised again, the action still takes each move once.
    QVERIFY(action->init("i1", QJsonObject{{"payload", payload("c1", "brightness")}}));
    settle();
    const qsizetype valuesBefore = host.params(KxRemoteCommands::kUpdateKnobPluginValue).size();
    QSlider* slider = action->panel()->slider();
    for (int v = 10; v <= 100; v += 10)
        slider->setValue(v);
    QCOMPARE(action->face()->knobValue(), 100);
    QTRY_COMPARE_WITH_TIMEOUT(host.params(KxRemoteCommands::kUpdateKnobPluginValue).size(), valuesBefore + 10, 5000);
    QCOMPARE(host.params(KxRemoteCommands::kUpdateKnobPluginValue).value(valuesBefore).value("value").toInt(), 10);
    QTRY_COMPARE_WITH_TIMEOUT(own("setVideoProperty", 15).size(), 1, 5000);
    QCOMPARE(own("setVideoProperty", 15).first().object.value("value").toInt(), 100);
    QTest::qWait(400);
    QCOMPARE(own("setVideoProperty", 15).size(), 1);
}

void TestOptivoImage::changesWhileTheValueIsRead_data()
{
    // Steps, each handed to the action at once, one after the other: "list"
    // the camera's property list read again (brightness 0 ... 255, default
    // 128), "turn N" the knob turned to N (the host's knob stood at 100),
    // "press", "slider N", "answer N" the engine's answer to the value read,
    // "refuse" its error answer, "expire" the wait for an answer passes,
    // "gone" / "listed" a camera list without / with the camera, "selected"
    // the engine's answer to the knob's camera selection handled (the knob
    // gives the selection back once its writes are answered). The writes
    // the engine gets, in order. A change that is dropped sends the host's
    // knob back to the camera's value (100), so that a turn after it moves
    // from there: to 115 is +15, and the camera lands on 115.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("writes");
    QTest::newRow("a turn waits for the value") << QStringList{"list", "turn 60", "answer 100"} << QList<int>{60};
    QTest::newRow("a write on its way waits with its value")
        << QStringList{"turn 60", "list", "selected", "answer 100"} << QList<int>{60};
    QTest::newRow("turns add up on the value read")
        << QStringList{"list", "turn 105", "turn 110", "turn 120", "answer 90"} << QList<int>{110};
    QTest::newRow("a press sets the default") << QStringList{"list", "turn 110", "press", "answer 90"}
                                              << QList<int>{128};
    QTest::newRow("turns add to a press") << QStringList{"list", "press", "turn 133", "answer 90"} << QList<int>{133};
    QTest::newRow("the slider sets its value") << QStringList{"list", "slider 70", "answer 90"} << QList<int>{70};
    QTest::newRow("the last read's answer counts")
        << QStringList{"list", "turn 110", "list", "answer 80", "answer 90"} << QList<int>{100};
    QTest::newRow("a refused read drops the turn")
        << QStringList{"list", "turn 110", "refuse", "turn 115", "answer 100"} << QList<int>{115};
    QTest::newRow("an unanswered read drops the turn")
        << QStringList{"list", "turn 110", "expire", "turn 115", "answer 100"} << QList<int>{115};
    QTest::newRow("the camera leaving drops the turn")
        << QStringList{"list", "turn 110", "gone", "listed", "turn 115", "answer 100"} << QList<int>{115};
}

// While the property list is read again the camera's value is not known:
// nothing is written from a guess, and what the user does meanwhile is
// applied to the value once it is read, so that the camera keeps the last
// change. Each write first makes the knob's camera the engine's current one.
void TestOptivoImage::changesWhileTheValueIsRead()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, writes);
    auto action = readyAction("i1", payload("c1", "brightness"));
    QCOMPARE(action->videoProperties().value("brightness").value, 100);
    QVERIFY(action->valueKnown());
    // Only the test answers the value reads.
    m_engine->setAnswer("getVideoProperty", FakeOptivoEngine::Answer::Silent);
    const auto reply = [&](const QJsonObject& fields) {
        QJsonObject o = fields;
        o.insert("status", "ok");
        action->onSocketMessageReceived(compact(o));
    };
    const auto devices = [](const QStringList& ids) {
        QJsonArray out;
        for (const QString& id : ids)
            out.append(QJsonObject{{"id", id}, {"name", id == "c1" ? "Cam One" : "Cam Two"}});
        return out;
    };
    for (const QString& step : std::as_const(steps)) {
        const QString verb = step.section(' ', 0, 0);
        const int n = step.section(' ', 1, 1).toInt();
        if (verb == "list")
            reply({{"message-id", 3013}, {"properties", QJsonArray{videoProp("brightness", 0, 255, 128, 0)}}});
        else if (verb == "turn")
            action->onHostMessage(turn("i1", n));
        else if (verb == "press")
            action->onHostMessage(press("i1"));
        else if (verb == "slider")
            action->panel()->slider()->setValue(n);
        else if (verb == "answer")
            reply({{"message-id", 3014}, {"value", n}, {"auto", false}});
        else if (verb == "refuse")
            action->onSocketMessageReceived(compact({{"status", "error"}, {"message-id", 3014}}));
        else if (verb == "expire")
            QTRY_VERIFY_WITH_TIMEOUT(!action->valueReadOut(), 10000);
        else if (verb == "gone")
            reply({{"message-id", 3010}, {"devices", devices({"c2"})}});
        else if (verb == "listed")
            reply({{"message-id", 3010}, {"devices", devices({"c1", "c2"})}});
        else if (verb == "selected")
            QTRY_VERIFY_WITH_TIMEOUT(!OptivoCameraSelection::holds(action.get()), 10000);
        else
            QFAIL(qPrintable("unknown step " + step));
    }
    const auto written = [&] {
        QList<int> out;
        for (const auto& f : own("setVideoProperty", 15))
            out.append(f.object.value("value").toInt());
        return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(written().size() >= writes.size(), 5000);
    settle();
    QCOMPARE(written(), writes);
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->camera("c1")->videoProperties.at(1).toObject().value("value").toInt(),
                              writes.last(), 5000);
    // Every write acted on the knob's camera, and the knob shows its value.
    for (const auto& f : own("setVideoProperty", 15))
        QCOMPARE(f.current, QStringLiteral("c1"));
    QCOMPARE(action->face()->knobValue(), writes.last());
    QVERIFY(action->valueKnown());
}

void TestOptivoImage::warnings()
{
    // The engine is down.
    m_engine->stop();
    {
        Image action;
        action.init("i1", QJsonObject{{"payload", payload("c1", "brightness")}});
        WidgetPropertyOptivoImage* panel = action.panel();
        QCOMPARE(panel->warningLine()->text(), QStringLiteral("Launch Optivo"));
        QVERIFY(!panel->deviceList()->isEnabled() && !panel->propertyList()->isEnabled());
        QVERIFY(!panel->slider()->isEnabled() && !panel->autoCheckBox()->isEnabled());
        QCOMPARE(action.face()->knobValue(), 0);
        QVERIFY(!action.face()->iconShown());
    }
    OptivoClient::deleteInstance();
    QVERIFY(m_engine->listen());
    g_nextObjId_Optivo = 2;

    // A stored camera the engine does not list.
    HostRecorder host;
    QVERIFY(host.server.init());
    Image action;
    action.init("i2", QJsonObject{{"payload", QJsonObject{{"deviceId", "old"},
                                                          {"deviceName", "Old Camera"},
                                                          {"propertyName", "brightness"}}}});
    WidgetPropertyOptivoImage* panel = action.panel();
    const QString changed = QStringLiteral("The data has been changed and cannot be linked .");
    QTRY_COMPARE_WITH_TIMEOUT(panel->warningLine()->text(), changed, 10000);
    settle();
    QCOMPARE(panel->warningLine()->text(), changed);
    QVERIFY(!action.isReady());
    QVERIFY(panel->deviceList()->isEnabled());
    QVERIFY(!panel->propertyList()->isEnabled() && !panel->slider()->isEnabled());
    QComboBox* list = panel->deviceList();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(list->currentText(), QStringLiteral("Old Camera"));
    QCOMPARE(list->itemData(2).toString(), QStringLiteral("INVALID_DATA"));
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    QVERIFY(model);
    QCOMPARE(model->item(2)->flags(), Qt::NoItemFlags);
    QCOMPARE(list->property("placeholder").toBool(), true);
    QVERIFY(own("getVideoProperty", 14).isEmpty());
    // Turns snap back, presses do nothing.
    action.onHostMessage(turn("i2", 60));
    action.onHostMessage(press("i2"));
    QTRY_COMPARE_WITH_TIMEOUT(host.params(KxRemoteCommands::kUpdateKnobPluginValue).size(), 1, 5000);
    QCOMPARE(host.params(KxRemoteCommands::kUpdateKnobPluginValue).first().value("value").toInt(), 0);
    QTest::qWait(100);
    QVERIFY(own("setVideoProperty", 15).isEmpty() && own("setCurrentDevice", 12).isEmpty());

    // Picking a listed camera drops the grey row, stores the camera and reads its properties.
    QSignalSpy settings(&action, &KXPlugin::eventSent);
    list->setCurrentIndex(1);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->property("placeholder").toBool(), false);
    QCOMPARE(action.payload().deviceId, QStringLiteral("c2"));
    QCOMPARE(action.payload().deviceName, QStringLiteral("Cam Two"));
    QVERIFY(!settings.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(action.videoProperties().keys(), (QStringList{"contrast", "sharpness"}), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(action.isReady() && action.syncState() == Image::OPTIVO_ONLINE, 5000);
    QCOMPARE(action.payload().propertyName, QStringLiteral("contrast"));
    QCOMPARE(action.videoProperties().value("contrast").step, 6);
    QVERIFY(panel->warningLine()->isHidden());
}

void TestOptivoImage::propertyEvents()
{
    m_engine->setCurrentCamera("c1");
    auto action = readyAction("i1", payload("c1", "brightness"));
    // Another camera, another property: nothing.
    for (const QJsonObject& e :
         {QJsonObject{{"id", "c2"}, {"name", "brightness"}}, QJsonObject{{"id", "c1"}, {"name", "gain"}}}) {
        QJsonObject event = e;
        event.insert("event-type", "videoPropertyParamChange");
        event.insert("value", 7);
        action->onSocketMessageReceived(compact(event));
    }
    QCOMPARE(action->videoProperties().value("brightness").value, 100);
    QCOMPARE(action->face()->knobValue(), 100);

    // Another program changes it: face, panel and table follow.
    m_engine->setVideoProperty("c1", "brightness", 40, false);
    QTRY_COMPARE_WITH_TIMEOUT(action->face()->knobValue(), 40, 5000);
    QCOMPARE(action->panel()->slider()->value(), 40);

    // The engine disables the property: re-read, the disabled look, and
    // turns snap back.
    m_engine->setVideoPropertyDisabled("c1", "brightness", true);
    QTRY_VERIFY_WITH_TIMEOUT(action->videoProperties().value("brightness").disabled, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(action->panel()->warningLine()->text(),
                              QStringLiteral("Warning: This feature is currently disabled."), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(action->face()->icon(), QString::fromLatin1(WidgetIconOptivoImage::kDisableIcon), 5000);
    QVERIFY(action->face()->iconShown());
    QCOMPARE(action->face()->knobValue(), 100);
    QCOMPARE(action->face()->colorName(), QStringLiteral("#000000"));
    QVERIFY(!action->panel()->slider()->isEnabled());
    settle();
    action->onHostMessage(turn("i1", 20));
    QTest::qWait(100);
    QVERIFY(own("setVideoProperty", 15).isEmpty());
}

void TestOptivoImage::deviceEventsEachRefreshAfter650ms()
{
    m_engine->setCurrentCamera("c1");
    auto action = readyAction("i1", payload("c1", "brightness"));
    const qsizetype before = own("getCurrentLayoutDeviceList", 10).size();
    QList<qint64> sentAt;
    for (int i = 0; i < 3; ++i) {
        sentAt << m_engine->now();
        m_engine->sendEvent(QJsonObject{{"event-type", "deviceChange"}});
        QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(own("getCurrentLayoutDeviceList", 10).size(), before + 3, 5000);
    const QList<FakeOptivoEngine::Frame> lists = own("getCurrentLayoutDeviceList", 10).mid(before);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(
            lists.at(i).atMs >= sentAt.at(i) + 650,
            qPrintable(QStringLiteral("request %1 at %2, event at %3").arg(i).arg(lists.at(i).atMs).arg(sentAt.at(i))));
    // An event for the action's camera reads its properties again.
    const qsizetype supports = own("getSupportVideoProperty", 13).size();
    m_engine->sendEvent(QJsonObject{{"event-type", "enableVideoPropertyChange"}, {"id", "c2"}});
    m_engine->sendEvent(QJsonObject{{"event-type", "enableVideoPropertyChange"}, {"id", "c1"}});
    QTRY_COMPARE_WITH_TIMEOUT(own("getSupportVideoProperty", 13).size(), supports + 1, 5000);
}

void TestOptivoImage::panelEditsAreStored()
{
    HostRecorder host;
    QVERIFY(host.server.init());
    m_engine->stop();
    Image action;
    QSignalSpy settings(&action, &KXPlugin::eventSent);
    action.init("i1", QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{"One", "Two", "Three"}},
                                                          {"color", "#112233"},
                                                          {"deviceId", "c1"}}}});
    QCOMPARE(action.payload().titleList, (QStringList{"One", "Two", "Three"}));
    QCOMPARE(action.face()->title(), QStringLiteral("One"));
    QCOMPARE(action.face()->colorName(), QStringLiteral("#112233"));

    WidgetPropertyOptivoImage* panel = action.panel();
    emit panel->propertyParamChanged("titlelist", QVariantList{0, "Glow"});
    QCOMPARE(action.payload().titleList, (QStringList{"Glow", "Two", "Three"}));
    QCOMPARE(action.face()->title(), QStringLiteral("Glow"));
    QCOMPARE(settings.size(), 1);
    // A short list is ignored.
    emit panel->propertyParamChanged("titlelist", QVariantList{0});
    emit panel->propertyParamChanged("unknown", 1);
    QCOMPARE(settings.size(), 1);

    emit panel->propertyParamChanged("color", QColor(Qt::green));
    QCOMPARE(action.payload().color, QStringLiteral("#00ff00"));
    QCOMPARE(settings.size(), 2);
    QCOMPARE(settings.last().first().toJsonObject().value("target").toString(), QStringLiteral("i1"));
    QTRY_VERIFY_WITH_TIMEOUT(host.params(KxRemoteCommands::kUpdateKnobPluginColor)
                                 .contains(QJsonObject({{"pluginId", "i1"}, {"color", "#00ff00"}})),
                             5000);

    QJsonObject reply;
    action.eventReceived(QJsonObject{{"anything", 1}}, reply);
    QCOMPARE(reply, (QJsonObject{{"success", true}}));
    // Empty stored objects give the defaults.
    action.initWithPreset(QJsonObject());
    QCOMPARE(action.payload().titleList, QStringList{"Video"});
    QCOMPARE(action.payload().color, QStringLiteral("#ff0000"));
}

void TestOptivoImage::storedColourIsTheChosenSwatch_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("swatch");
    QTest::newRow("orange of the row") << "#ff7d00"
                                       << "btnColor_02";
    QTest::newRow("green of the row") << "#00ff00"
                                      << "btnColor_03";
    QTest::newRow("default red") << "#ff0000"
                                 << "btnColor_01";
    // A colour the row does not hold leaves the row's selection as it was.
    QTest::newRow("outside the row") << "#ff9900"
                                     << "btnColor_01";
}

void TestOptivoImage::storedColourIsTheChosenSwatch()
{
    QFETCH(QString, stored);
    QFETCH(QString, swatch);
    m_engine->stop();
    Image action;
    action.init("i1", QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{"Video"}}, {"color", stored}}}});
    QCOMPARE(action.face()->colorName(), stored);
    auto* chosen = action.panel()->findChild<QPushButton*>(swatch);
    QVERIFY(chosen);
    QVERIFY(chosen->isChecked());
}

void TestOptivoImage::panelListsAndSilentUpdates()
{
    WidgetPropertyOptivoImage panel;
    QSignalSpy params(&panel, &WidgetPropertyOptivoImage::propertyParamChanged);
    QSignalSpy values(&panel, &WidgetPropertyOptivoImage::sliderValueChanged);
    QVERIFY(!panel.setCurrentDevice("a", "A")); // nothing listed yet
    QCOMPARE(panel.deviceList()->count(), 0);
    panel.refreshDeviceList({{"a", "Cam A"}, {"b", "Cam B"}});
    OptivoVideoProperty hue;
    hue.name = "hue";
    hue.title = "Hue";
    OptivoVideoProperty contrast;
    contrast.name = "contrast";
    contrast.title = "Contrast";
    panel.refreshPropertyList({contrast, hue});
    QVERIFY(panel.setCurrentDevice("", ""));
    QCOMPARE(panel.deviceList()->currentIndex(), 0);
    QVERIFY(panel.setCurrentDevice("b", "Cam B"));
    QCOMPARE(panel.currentDeviceName(), QStringLiteral("Cam B"));
    hue.minimum = -10;
    hue.maximum = 10;
    hue.value = 4;
    hue.disabled = false;
    panel.setCurrentProperty(hue);
    panel.setParameterValue(7);
    panel.setAuto(false);
    QCOMPARE(panel.propertyList()->currentText(), QStringLiteral("Hue"));
    QCOMPARE(panel.slider()->value(), 7);
    QCOMPARE(params.count(), 0);
    QCOMPARE(values.count(), 0);

    // A missing camera: the grey row once; a second call leaves no selection.
    QVERIFY(!panel.setCurrentDevice("gone", "Gone Cam"));
    QCOMPARE(panel.deviceList()->count(), 3);
    QCOMPARE(panel.deviceList()->currentText(), QStringLiteral("Gone Cam"));
    QVERIFY(!panel.setCurrentDevice("gone", "Gone Cam"));
    QCOMPARE(panel.deviceList()->count(), 3);
    QCOMPARE(panel.deviceList()->currentIndex(), -1);
    QCOMPARE(params.count(), 0);

    // The user's picks.
    panel.deviceList()->setCurrentIndex(0);
    QCOMPARE(params.count(), 1);
    QCOMPARE(params.first().at(0).toString(), QStringLiteral("deviceId"));
    QCOMPARE(params.first().at(1).toList(), (QVariantList{"Cam A", "a"}));
    QCOMPARE(panel.deviceList()->count(), 2);
    panel.propertyList()->setCurrentIndex(0);
    QCOMPARE(params.count(), 2);
    QCOMPARE(params.last().at(1).toString(), QStringLiteral("contrast"));

    // A drag: every value and once more on release.
    QSlider* slider = panel.slider();
    slider->setSliderDown(true);
    slider->setSliderPosition(1);
    slider->setSliderPosition(2);
    slider->setSliderDown(false);
    QCOMPARE(values.count(), 3);
    QCOMPARE(values.last().first().toInt(), 2);
}

void TestOptivoImage::panelShowsTheAutomaticMode()
{
    WidgetPropertyOptivoImage panel;
    panel.setAdvanceOptions({"whiteBalance", "exposure"});
    panel.show();
    QSignalSpy autos(&panel, &WidgetPropertyOptivoImage::autoStateChanged);
    OptivoVideoProperty exposure;
    exposure.name = "exposure";
    exposure.maximum = 10;
    exposure.isAuto = true;
    exposure.disabled = false;
    panel.setCurrentProperty(exposure);
    QVERIFY(panel.autoCheckBox()->isVisible() && panel.autoLabel()->isVisible());
    QVERIFY(panel.autoCheckBox()->isChecked());
    QVERIFY(!panel.slider()->isEnabled());
    QCOMPARE(autos.count(), 0);
    panel.autoCheckBox()->click();
    QCOMPARE(autos.count(), 1);
    QCOMPARE(autos.first().first().toBool(), false);

    OptivoVideoProperty brightness;
    brightness.name = "brightness";
    brightness.maximum = 255;
    brightness.disabled = false;
    panel.setCurrentProperty(brightness);
    QVERIFY(!panel.autoCheckBox()->isVisible() && !panel.autoLabel()->isVisible());
    QVERIFY(panel.slider()->isEnabled());
    QVERIFY(!panel.autoCheckBox()->isChecked());
    QCOMPARE(autos.count(), 1);
    // A record without data is disabled.
    panel.setCurrentProperty(OptivoVideoProperty());
    QVERIFY(!panel.slider()->isEnabled());
    QCOMPARE(panel.warningLine()->text(), QStringLiteral("Warning: This feature is currently disabled."));
}

// The slider's handle is drawn as the zoom and focus panels draw theirs: the
// live white and orange picture while the value can be dragged, the dimmed
// grey one while the slider is disabled (automatic mode, no data).
void TestOptivoImage::sliderHandleShowsTheSliderState()
{
    WidgetPropertyOptivoImage panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Pixels of the live handle's white ring and of the disabled handle's grey.
    const auto handle = [&panel] {
        const QImage shot = panel.slider()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPair<int, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y) & 0xFFFFFF;
                counts.first += pixel == 0xFFFFFF;
                counts.second += pixel == 0x5C5C5C;
            }
        return counts;
    };
    OptivoVideoProperty brightness;
    brightness.name = "brightness";
    brightness.maximum = 255;
    brightness.disabled = false;
    panel.setCurrentProperty(brightness);
    QVERIFY(panel.slider()->isEnabled());
    auto [live, dimmed] = handle();
    QVERIFY2(live > 0 && dimmed == 0, qPrintable(QStringLiteral("live %1, dimmed %2").arg(live).arg(dimmed)));

    panel.setCurrentProperty(OptivoVideoProperty());
    QVERIFY(!panel.slider()->isEnabled());
    std::tie(live, dimmed) = handle();
    QVERIFY2(live == 0 && dimmed > 0, qPrintable(QStringLiteral("live %1, dimmed %2").arg(live).arg(dimmed)));
}

QTEST_MAIN(TestOptivoImage)
#include "tst_optivo_image.moc"
