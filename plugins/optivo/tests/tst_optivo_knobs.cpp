// The camera knob actions on the loopback fake engine through the real
// shared connector, their host messages on a real command server: the
// greeting's knob range and colour, coalesced knob turns with the camera
// switch, refused turns, presses, and the panel's slider.

#include "engine/COptivoConnector.h"
#include "knobs/PluginKnobOptivoKey.h"
#include "knobs/PluginKnobOptivoZoom.h"
#include "knobs/WidgetIconKnobOptivoZoom.h"
#include "knobs/WidgetPropertyKnobOptivoZoom.h"

#include "FakeOptivoEngine.h"
#include "TestHome.h"
#include "remote/RemoteCommandController.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSlider>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>

#include <memory>

using namespace OrvPluginOptivo;

namespace {

FakeOptivoEngine::Camera camera(const QString& id, const QString& name)
{
    FakeOptivoEngine::Camera c;
    c.id = id;
    c.name = name;
    return c;
}

QJsonObject zoomPayload(const QString& device, int value)
{
    return QJsonObject{{"titlelist", QJsonArray{"Zoom", "Zoom"}}, {"color", "#0000ff"}, {"DeviceId", device},
                       {"DeviceName", "Cam One"}, {"value", value}};
}

QJsonObject turn(const QString& id, int value)
{
    return QJsonObject{{"task", KxRemoteCommands::kNotificationKnobPluginValueChanged},
                       {"params", QJsonObject{{"pluginId", id}, {"value", value}}}};
}

QJsonObject paramsOf(const QJsonObject& m)
{
    return m.contains("params") ? m.value("params").toObject() : m;
}

} // namespace

class TestOptivoKnobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void zoomGreetingGivesRangeAndColour();
    void zoomTurnsAreCoalescedAfterTheCameraSwitch();
    void zoomTurnRefusedWhenNotUsable();
    void zoomPanelSlider();

private:
    QList<FakeOptivoEngine::Frame> requests(const QString& type) const { return m_engine->requests(type); }
    std::unique_ptr<FakeOptivoEngine> m_engine;
};

void TestOptivoKnobs::initTestCase() { useTemporaryHome(); }

void TestOptivoKnobs::init()
{
    OrvClock::setScale(0.05);
    m_engine = std::make_unique<FakeOptivoEngine>();
    QVERIFY(m_engine->listen());
    m_engine->setCameras({camera("c1", "Cam One"), camera("c2", "Cam Two")});
    m_engine->setCurrentCamera("c2");
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.optivoEngineUrl = m_engine->url();
    CloudServiceUrlManager::setSettings(hosts);
}

void TestOptivoKnobs::cleanup()
{
    QVERIFY(!g_OptivoConnector);
    m_engine.reset();
    OrvClock::setScale(1.0);
}

void TestOptivoKnobs::zoomGreetingGivesRangeAndColour()
{
    RemoteCommandController server;
    QVERIFY(server.init());
    QList<QJsonObject> sent;
    connect(&server, &RemoteCommandController::eventDidDispatch, this,
            [&](QWebSocket*, const QJsonObject& m) { sent.append(m); });
    PluginKnobOptivoZoom action;
    QSignalSpy settings(&action, &KXPlugin::eventSent);
    action.init("z1", QJsonObject{{"payload", zoomPayload("c1", 250)}});
    QCOMPARE(action.knobValue(), 100); // until the greeting
    auto find = [&](const QString& task) {
        for (const QJsonObject& m : sent)
            if (m.value("task") == task)
                return paramsOf(m);
        return QJsonObject();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!find(KxRemoteCommands::kUpdateKnobPluginIntrinsicData).isEmpty(), 5000);
    QCOMPARE(find(KxRemoteCommands::kUpdateKnobPluginColor),
             (QJsonObject{{"pluginId", "z1"}, {"color", "#0000ff"}}));
    QCOMPARE(find(KxRemoteCommands::kUpdateKnobPluginIntrinsicData),
             (QJsonObject{{"pluginId", "z1"}, {"minimum", 100}, {"maximum", 400}, {"value", 250}, {"step", 15}}));
    QCOMPARE(action.knobValue(), 250);
    QCOMPARE(settings.count(), 0); // starting reports nothing

    // A turn for another knob, or without params, changes nothing.
    action.onHostMessage(turn("other", 300));
    action.onHostMessage(QJsonObject{{"task", KxRemoteCommands::kNotificationKnobPluginValueChanged}});
    QCOMPARE(action.knobValue(), 250);
}

void TestOptivoKnobs::zoomTurnsAreCoalescedAfterTheCameraSwitch()
{
    PluginKnobOptivoZoom action;
    QSignalSpy settings(&action, &KXPlugin::eventSent);
    action.init("z1", QJsonObject{{"payload", zoomPayload("c1", 100)}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 4, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(action.face()->runState(), 4, 8000);

    // Three turns within 200 ms: one write with the last value, after the
    // engine's current camera became the knob's.
    action.onHostMessage(turn("z1", 200));
    action.onHostMessage(turn("z1", 230));
    action.onHostMessage(turn("z1", 250));
    QCOMPARE(action.panel()->slider()->value(), 250);
    QTRY_COMPARE_WITH_TIMEOUT(requests("setZoomValue").size(), 1, 5000);
    QCOMPARE(requests("setZoomValue").first().object.value("id"), QJsonValue("c1"));
    QCOMPARE(requests("setZoomValue").first().object.value("value").toInt(), 250);
    QVERIFY(!requests("setCurrentDevice").isEmpty());
    QVERIFY(requests("setCurrentDevice").last().atMs <= requests("setZoomValue").first().atMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->camera("c1")->zoom, 250, 3000);

    // A press: zoom 100 and the stored value 100.
    settings.clear();
    action.onHostMessage(QJsonObject{{"task", KxRemoteCommands::kNotificationKnobPluginClicked},
                                     {"params", QJsonObject{{"pluginId", "z1"}, {"clicked", true}}}});
    QTRY_COMPARE_WITH_TIMEOUT(requests("setZoomValue").size(), 2, 5000);
    QCOMPARE(requests("setZoomValue").last().object.value("value").toInt(), 100);
    QVERIFY(!settings.isEmpty());
    const QJsonObject event = settings.first().first().toJsonObject().value("event").toObject();
    QCOMPARE(event.value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(event.value("payload").toObject().value("value").toInt(), 100);
}

void TestOptivoKnobs::zoomTurnRefusedWhenNotUsable()
{
    RemoteCommandController server;
    QVERIFY(server.init());
    QList<QJsonObject> values;
    bool greeted = false;
    connect(&server, &RemoteCommandController::eventDidDispatch, this, [&](QWebSocket*, const QJsonObject& m) {
        if (m.value("task") == KxRemoteCommands::kUpdateKnobPluginValue)
            values.append(paramsOf(m));
        if (m.value("task") == KxRemoteCommands::kUpdateKnobPluginIntrinsicData)
            greeted = true;
    });
    PluginKnobOptivoZoom action;
    // A camera the engine does not list: run state 5.
    action.init("z2", QJsonObject{{"payload", zoomPayload("gone", 100)}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 5, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(greeted, 5000);
    action.onHostMessage(turn("z2", 300));
    QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);
    QCOMPARE(values.first(), (QJsonObject{{"pluginId", "z2"}, {"value", 100}}));
    QCOMPARE(action.panel()->slider()->value(), 100);
    QTest::qWait(300);
    QVERIFY(requests("setZoomValue").isEmpty());
}

void TestOptivoKnobs::zoomPanelSlider()
{
    WidgetPropertyKnobOptivoZoom panel;
    QSignalSpy params(&panel, &WidgetPropertyKnobOptivoZoom::propertyParamChanged);
    panel.setSliderValue(250);
    panel.setSliderValue(99);
    panel.setSliderValue(401);
    QCOMPARE(panel.slider()->value(), 250);
    QCOMPARE(params.count(), 0); // moved without reporting

    // The first list with nothing stored adopts the lowest id.
    QStringList order;
    connect(&panel, &WidgetPropertyKnobOptivoZoom::requestUpdateSupportFuncions, this,
            [&](QString) { order << "support"; });
    connect(&panel, &WidgetPropertyKnobOptivoZoom::deviceIdChanged, this,
            [&](QString id, QString) { order << id; });
    panel.onDeviceListChanged(QStringLiteral("{\"data\":[{\"id\":\"b\",\"name\":\"B\"},{\"id\":\"a\",\"name\":\"A\"}]}"));
    QCOMPARE(order, (QStringList{"support", "a"}));
    QCOMPARE(panel.deviceBox()->itemText(0), QStringLiteral("A"));
    panel.onDeviceListChanged(QStringLiteral("not json"));
    QCOMPARE(panel.deviceBox()->count(), 2);
}

QTEST_MAIN(TestOptivoKnobs)
#include "tst_optivo_knobs.moc"
