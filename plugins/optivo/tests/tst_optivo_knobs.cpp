// The camera knob actions on the loopback fake engine through the real
// shared connector, their host messages on a real command server: the
// greeting's knob range and colour, coalesced knob turns with the camera
// switch, refused turns, presses, and the panel's slider.

#include "engine/COptivoConnector.h"
#include "knobs/PluginKnobOptivoFocus.h"
#include "knobs/PluginKnobOptivoKey.h"
#include "knobs/WidgetIconKnobOptivoFocus.h"
#include "knobs/WidgetPropertyKnobOptivoFocus.h"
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
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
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
    c.focusMax = 255;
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
    void focusDefaultsAndMapping();
    void focusTurnInAutoSwitchesToManual();
    void focusPressAndRefocus();
    void focusPanelRadios();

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

void TestOptivoKnobs::focusDefaultsAndMapping()
{
    PluginKnobOptivoFocus action;
    action.init("f1", QJsonObject());
    QCOMPARE(action.payload().titleList, (QStringList{"Fix", "Auto", "Focus"}));
    QCOMPARE(action.payload().function, 1);
    QCOMPARE(action.payload().value, 1);
    QCOMPARE(action.knobValue(), 1);
    // No camera chosen: the first listed camera, then its range 0 ... 255.
    QTRY_COMPARE_WITH_TIMEOUT(action.payload().deviceId, QStringLiteral("c1"), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(action.face()->rangeKnown(), 8000);
    WidgetIconKnobOptivoFocus* face = action.face();
    QCOMPARE(face->toEngine(1), 0);
    QCOMPARE(face->toEngine(100), 253);
    QCOMPARE(face->toKnob(255), 100); // clamped to the knob's top
    QCOMPARE(face->toKnob(0), 1);
    QCOMPARE(face->toKnob(-40), 1);
}

void TestOptivoKnobs::focusTurnInAutoSwitchesToManual()
{
    m_engine->setCurrentCamera("c1");
    PluginKnobOptivoFocus action;
    action.init("f1", QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{"Fix", "Auto", "Focus"}},
                                                          {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                                                          {"function", 1}, {"value", 1}}}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 4, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(action.face()->focusMode(), 1, 5000); // the engine reports auto
    QTRY_VERIFY_WITH_TIMEOUT(action.face()->rangeKnown(), 5000);
    action.onHostMessage(QJsonObject{{"task", KxRemoteCommands::kNotificationKnobPluginValueChanged},
                                     {"params", QJsonObject{{"pluginId", "f1"}, {"value", 100}}}});
    // Manual at once, the value 200 ms later.
    QCOMPARE(requests("setManualFocusValue").size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!requests("setFocusMode").isEmpty(), 3000);
    QCOMPARE(requests("setFocusMode").first().object.value("mode"), QJsonValue("manual"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("setManualFocusValue").size(), 1, 3000);
    QCOMPARE(requests("setManualFocusValue").first().object.value("value").toInt(), 253);
    QVERIFY(requests("setFocusMode").first().atMs <= requests("setManualFocusValue").first().atMs);
}

void TestOptivoKnobs::focusPressAndRefocus()
{
    FakeOptivoEngine::Camera c1 = camera("c1", "Cam One");
    c1.focusMode = QStringLiteral("manual");
    m_engine->setCameras({c1});
    m_engine->setCurrentCamera("c1");
    PluginKnobOptivoFocus action;
    QSignalSpy settings(&action, &KXPlugin::eventSent);
    action.init("f1", QJsonObject{{"payload", QJsonObject{{"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                                                          {"function", 0}, {"value", 1}}}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 4, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(action.face()->rangeKnown(), 5000);
    QCOMPARE(action.face()->focusMode(), 0);

    // Refocus from manual: auto, after the engine's auto report "once", then nothing.
    action.face()->onRefocus();
    QTRY_COMPARE_WITH_TIMEOUT(int(requests("setFocusMode").size()), 2, 5000);
    QCOMPARE(requests("setFocusMode").at(0).object.value("mode"), QJsonValue("auto"));
    QCOMPARE(requests("setFocusMode").at(1).object.value("mode"), QJsonValue("once"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->camera("c1")->focusMode, QStringLiteral("once"), 3000);
    QTest::qWait(500);
    QCOMPARE(int(requests("setFocusMode").size()), 2);

    // A press: auto, and the stored function 1.
    settings.clear();
    action.onHostMessage(QJsonObject{{"task", KxRemoteCommands::kNotificationKnobPluginClicked},
                                     {"params", QJsonObject{{"pluginId", "f1"}, {"clicked", true}}}});
    QTRY_COMPARE_WITH_TIMEOUT(int(requests("setFocusMode").size()), 3, 3000);
    QCOMPARE(requests("setFocusMode").last().object.value("mode"), QJsonValue("auto"));
    QCOMPARE(action.payload().function, 1);
    QVERIFY(!settings.isEmpty());
}

void TestOptivoKnobs::focusPanelRadios()
{
    WidgetPropertyKnobOptivoFocus panel;
    QSignalSpy modes(&panel, &WidgetPropertyKnobOptivoFocus::focusModeChanged);
    panel.show();
    panel.radio(2)->click();
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.first().first().toInt(), 2);
    QVERIFY(panel.refocusButton()->isVisible());
    panel.onFocusReply(QStringLiteral("{\"request-type\":\"UpdateFocusMode\",\"data\":0}"));
    QVERIFY(panel.radio(0)->isChecked());
    QCOMPARE(modes.count(), 1); // silently
    panel.setFocusMode(3);
    QVERIFY(panel.radio(0)->isChecked());
    panel.setSliderValue(0);
    panel.setSliderValue(101);
    QCOMPARE(panel.slider()->value(), 1);
}

QTEST_MAIN(TestOptivoKnobs)
#include "tst_optivo_knobs.moc"
