// The camera knob actions on the loopback fake engine through the real
// shared connector, their host messages on a real command server: the
// greeting's knob range and colour, coalesced knob turns with the camera
// switch, refused turns, presses, the faces' looks and engine replies, the
// panels' chooser, slider, warnings and focus modes, and the connector's
// lifetime with knob faces.

#include "OptivoDll.h"
#include "engine/COptivoConnector.h"
#include "keys/WidgetIconPluginOptivoSnapshot.h"
#include "knobs/PluginKnobOptivoFocus.h"
#include "knobs/PluginKnobOptivoKey.h"
#include "knobs/WidgetIconKnobOptivoFocus.h"
#include "knobs/WidgetPropertyKnobOptivoFocus.h"
#include "knobs/PluginKnobOptivoZoom.h"
#include "ui_WidgetPropertyKnobOptivoFocus.h"
#include "ui_WidgetPropertyKnobOptivoZoom.h"
#include "knobs/WidgetIconKnobOptivoZoom.h"
#include "knobs/WidgetPropertyKnobOptivoZoom.h"

#include "FakeOptivoEngine.h"
#include "TestHome.h"
#include "remote/RemoteCommandController.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTranslator>
#include <QtWidgets/QLabel>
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

QString text(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson()); }

// An engine reply to the face's request n.
void reply(OptivoCameraKeyFace* face, int n, QJsonObject o)
{
    o.insert("status", "ok");
    o.insert("message-id", face->objId() * 1000 + n);
    QMetaObject::invokeMethod(face, "onMessage", Q_ARG(QString, text(o)));
}

const QString kDeviceList = QStringLiteral(
    "{\"request-type\":\"UpdateDeviceList\",\"data\":[{\"id\":\"b\",\"name\":\"B\"},{\"id\":\"a\",\"name\":\"A\"}]}");

QString supportReply(bool supported)
{
    return text(QJsonObject{{"request-type", "UpdateSupportFunction"}, {"data", supported}});
}

// The engine's state as the face passes it on, everything usable.
void engineUsable(OptivoKnobPanel& panel)
{
    panel.OptivoStateChanged(4);
    panel.onSupportApiVersionChanged(true);
    panel.onGraphRunningChanged(true);
    panel.onSupportModeChanged(true);
}

// A zoom or a focus knob action "k1" on camera c1 (zoom 150, manual focus
// 50 of 0 to 255) beside c2 (zoom 300, manual focus 204), c1 the engine's
// current camera, and the host's command server its greeting reaches.
struct CameraKnob
{
    explicit CameraKnob(bool focus) : focus(focus) {}

    // The cameras, and the action made, once the server listens.
    bool start(FakeOptivoEngine& engine)
    {
        FakeOptivoEngine::Camera c1 = camera("c1", "Cam One");
        c1.focusMode = QStringLiteral("manual");
        c1.zoom = 150;
        FakeOptivoEngine::Camera c2 = camera("c2", "Cam Two");
        c2.focusMode = QStringLiteral("manual");
        c2.zoom = 300;
        c2.focusValue = 204;
        engine.setCameras({c1, c2});
        engine.setCurrentCamera("c1");
        if (!server.init())
            return false;
        if (focus)
            focusKnob.init("k1", QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{"Fix", "Auto", "Focus"}},
                                                                     {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                                                                     {"function", 0}, {"value", 1}}}});
        else
            zoom.init("k1", QJsonObject{{"payload", zoomPayload("c1", 150)}});
        return true;
    }
    OptivoKnobFace* face() { return focus ? static_cast<OptivoKnobFace*>(focusKnob.face()) : zoom.face(); }
    OptivoKnobPanel* panel() { return focus ? static_cast<OptivoKnobPanel*>(focusKnob.panel()) : zoom.panel(); }
    int knobValue() const { return focus ? focusKnob.knobValue() : zoom.knobValue(); }
    void host(const QJsonObject& m)
    {
        if (focus)
            focusKnob.onHostMessage(m);
        else
            zoom.onHostMessage(m);
    }
    // A camera's value in the knob's units (the focus's once its range is read).
    int knobUnits(int engineValue) { return focus ? focusKnob.face()->toKnob(engineValue) : engineValue; }
    int engineUnits(int knobValue) { return focus ? focusKnob.face()->toEngine(knobValue) : knobValue; }
    QString readRequest() const { return focus ? "getManualFocusValue" : "getZoomValue"; }
    QString writeRequest() const { return focus ? "setManualFocusValue" : "setZoomValue"; }

    const bool focus;
    RemoteCommandController server;
    PluginKnobOptivoZoom zoom;
    PluginKnobOptivoFocus focusKnob;
};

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
    void zoomReplyOfTheOldCameraAfterASwitch();
    void zoomTurnRefusedWhenNotUsable();
    void zoomEngineValues_data();
    void zoomEngineValues();
    void zoomPanelSliderAndChooser();
    void zoomPanelOfflineCamera();
    void panelWarnings_data();
    void panelWarnings();
    void focusDefaultsAndMapping();
    void focusModeReplies_data();
    void focusModeReplies();
    void focusTurnInAutoSwitchesToManual();
    void focusPressAndRefocus();
    void focusReplyOfTheOldCameraAfterASwitch();
    void focusPanelModes();
    void focusPanelTitlesAndSupport();
    void turnWhileAnotherCameraIsRead_data();
    void turnWhileAnotherCameraIsRead();
    void turnNotDoneShowsTheCameraValue_data();
    void turnNotDoneShowsTheCameraValue();
    void knobFacesKeepTheConnector();

private:
    QList<FakeOptivoEngine::Frame> requests(const QString& type) const { return m_engine->requests(type); }
    std::unique_ptr<FakeOptivoEngine> m_engine;
    QTranslator m_translator;
};

void TestOptivoKnobs::initTestCase()
{
    useTemporaryHome();
    QVERIFY(m_translator.load(QStringLiteral(":/Optivo/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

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
    // Knob faces keep their connector reference; the library object frees
    // the connector, as here.
    delete g_OptivoConnector;
    g_OptivoConnector = nullptr;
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
    QCOMPARE(action.face()->shownTitle(), QStringLiteral("Zoom"));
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

    // Slider values outside the range or equal to the knob's change nothing.
    for (int v : {99, 401, 250})
        action.onPropertyParamChanged(PluginKnobOptivoKey::kSlider, v);
    QCOMPARE(settings.count(), 0);
    action.onPropertyParamChanged(PluginKnobOptivoKey::kSlider, 300);
    QCOMPARE(settings.count(), 1);
    QCOMPARE(action.payload().value, 300);
    QTRY_COMPARE_WITH_TIMEOUT(find(KxRemoteCommands::kUpdateKnobPluginValue),
                              (QJsonObject{{"pluginId", "z1"}, {"value", 300}}), 5000);

    // The colour row: the face, the payload and the host's knob take it.
    sent.clear();
    settings.clear();
    emit action.panel()->base()->knobColorSelected(QColor(0, 255, 0));
    QCOMPARE(action.payload().color, QStringLiteral("#00ff00"));
    QCOMPARE(action.face()->shownColor(), QColor(0, 255, 0));
    QTRY_COMPARE_WITH_TIMEOUT(find(KxRemoteCommands::kUpdateKnobPluginColor),
                              (QJsonObject{{"pluginId", "z1"}, {"color", "#00ff00"}}), 5000);
    QCOMPARE(settings.count(), 1);
    // The setting button opens the host's hardware page.
    emit action.panel()->base()->settingButtonClicked();
    QTRY_COMPARE_WITH_TIMEOUT(find(QStringLiteral("LaunchSettingPage")), (QJsonObject{{"page", 6}}), 5000);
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
    // The enabled look: the value on a ring in the knob's colour.
    WidgetIconKnobOptivoZoom* face = action.face();
    QCOMPARE(face->shownValue(), 250);
    QCOMPARE(face->shownColor(), QColor("#0000ff"));
    QVERIFY(face->shownIcon().isEmpty());
    QVERIFY(!face->disabledShown());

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
    QCOMPARE(face->shownValue(), 100);

    // Another camera in the chooser: its zoom is read, and it is stored.
    const int reads = int(requests("getZoomValue").size());
    action.panel()->deviceBox()->setCurrentIndex(1);
    QCOMPARE(action.payload().deviceId, QStringLiteral("c2"));
    const auto readOfC2 = [&] {
        const auto frames = requests("getZoomValue");
        for (int i = reads; i < frames.size(); ++i)
            if (frames.at(i).object.value("id") == QJsonValue("c2"))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(readOfC2(), 5000);
}

// The engine's reply names no camera: a read of the old camera answered after
// a switch in the chooser is neither taken for the new camera's zoom nor the
// end of the switch, and the new camera's zoom is read.
void TestOptivoKnobs::zoomReplyOfTheOldCameraAfterASwitch()
{
    m_engine->setZoom("c2", 180);
    PluginKnobOptivoZoom action;
    action.init("z1", QJsonObject{{"payload", zoomPayload("c1", 100)}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 4, 8000);
    WidgetIconKnobOptivoZoom* face = action.face();

    // The engine's zoom event for c1 makes the face read c1; that read is
    // still unanswered when the camera changes.
    m_engine->setAnswer("getZoomValue", FakeOptivoEngine::Answer::Silent);
    const int reads = int(requests("getZoomValue").size());
    m_engine->setZoom("c1", 320);
    QTRY_VERIFY_WITH_TIMEOUT(requests("getZoomValue").size() > reads, 5000);
    QCOMPARE(requests("getZoomValue").last().object.value("id"), QJsonValue("c1"));
    const int beforeSwitch = int(requests("getZoomValue").size());
    action.panel()->deviceBox()->setCurrentIndex(1);
    QCOMPARE(action.payload().deviceId, QStringLiteral("c2"));
    m_engine->setAnswer("getZoomValue", FakeOptivoEngine::Answer::Ok);
    reply(face, WidgetIconKnobOptivoZoom::kGetZoomValue, {{"value", 320}}); // c1's, late
    QVERIFY(face->knobValue() != 320);

    QTRY_COMPARE_WITH_TIMEOUT(face->knobValue(), 180, 5000);
    QCOMPARE(requests("getZoomValue").mid(beforeSwitch).last().object.value("id"), QJsonValue("c2"));
    QCOMPARE(action.panel()->slider()->value(), 180);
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
    // The disabled look: the zoom icon over a black ring at its bottom.
    WidgetIconKnobOptivoZoom* face = action.face();
    QCOMPARE(face->shownIcon(), QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_zoom_icon.svg"));
    QVERIFY(face->disabledShown());
    QCOMPARE(face->shownColor(), QColor(0, 0, 0));
    QCOMPARE(face->shownValue(), 100);
    // A press while not usable does nothing either.
    face->knobClicked();
    QTest::qWait(300);
    QVERIFY(requests("setZoomValue").isEmpty());
}

void TestOptivoKnobs::zoomEngineValues_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("shown");
    QTest::newRow("within") << 300 << 300;
    QTest::newRow("above the top") << 450 << 400;
    QTest::newRow("below the bottom") << 50 << 100;
}

void TestOptivoKnobs::zoomEngineValues()
{
    QFETCH(int, engine);
    QFETCH(int, shown);
    m_engine->setCurrentCamera("c1");
    PluginKnobOptivoZoom action;
    action.init("z1", QJsonObject{{"payload", zoomPayload("c1", 250)}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 4, 8000);
    WidgetIconKnobOptivoZoom* face = action.face();
    QSignalSpy values(face, &WidgetIconKnobOptivoZoom::updateValue);
    reply(face, WidgetIconKnobOptivoZoom::kGetZoomValue, {{"value", engine}});
    QCOMPARE(face->shownValue(), shown);
    QCOMPARE(values.count(), 1);
    QCOMPARE(action.payload().value, shown);
    QCOMPARE(action.panel()->slider()->value(), shown);
    // A reply without a value changes nothing.
    reply(face, WidgetIconKnobOptivoZoom::kGetZoomValue, {});
    QCOMPARE(values.count(), 1);

    // After a turn to 250 the engine's values on their way there are not shown.
    face->saveSliderbarOperationMode(250);
    reply(face, WidgetIconKnobOptivoZoom::kGetZoomValue, {{"value", 200}});
    reply(face, WidgetIconKnobOptivoZoom::kGetZoomValue, {{"value", 230}});
    QCOMPARE(face->shownValue(), shown);
    reply(face, WidgetIconKnobOptivoZoom::kGetZoomValue, {{"value", 250}});
    QCOMPARE(face->knobValue(), 250);
    reply(face, WidgetIconKnobOptivoZoom::kGetZoomValue, {{"value", 320}});
    QCOMPARE(face->shownValue(), 320);
}

void TestOptivoKnobs::zoomPanelSliderAndChooser()
{
    WidgetPropertyKnobOptivoZoom panel;
    QCOMPARE(panel.size(), QSize(808, 234));
    QCOMPARE(panel.form()->labelDevice->text(), QStringLiteral("Select Source"));
    QCOMPARE(panel.form()->labelZoom->text(), QStringLiteral("Zoom"));
    QCOMPARE(panel.warning()->text(), QString()); // nothing until the first evaluation
    QSignalSpy params(&panel, &WidgetPropertyKnobOptivoZoom::propertyParamChanged);
    panel.setSliderValue(250);
    panel.setSliderValue(99);
    panel.setSliderValue(401);
    QCOMPARE(panel.slider()->value(), 250);
    QCOMPARE(params.count(), 0); // moved without reporting

    // A drag reports every value, and the release once more.
    QSlider* slider = panel.slider();
    slider->setSliderDown(true);
    slider->setValue(260);
    slider->setValue(270);
    slider->setSliderDown(false);
    QCOMPARE(params.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(params.at(i).at(0).toString(), PluginKnobOptivoKey::kSlider);
    QCOMPARE(params.at(1).at(1).toInt(), 270);
    QCOMPARE(params.at(2).at(1).toInt(), 270);

    // The first list with nothing stored adopts the lowest id; the chooser's
    // own slot does not fire for it.
    QStringList order;
    connect(&panel, &WidgetPropertyKnobOptivoZoom::requestUpdateSupportFuncions, this,
            [&](QString) { order << "support"; });
    connect(&panel, &WidgetPropertyKnobOptivoZoom::deviceIdChanged, this,
            [&](QString id, QString) { order << id; });
    panel.onReplyRequest(kDeviceList);
    QCOMPARE(order, (QStringList{"support", "a"}));
    QCOMPARE(panel.deviceBox()->itemText(0), QStringLiteral("A"));
    QCOMPARE(panel.deviceBox()->currentIndex(), 0);
    // Duplicates keep the later name; empty entries give no row; bad text is ignored.
    panel.onDeviceListChanged(QStringLiteral("{\"data\":[{\"id\":\"a\",\"name\":\"A\"},{\"id\":\"a\",\"name\":\"A2\"},"
                                             "{\"id\":\"\",\"name\":\"X\"},{\"id\":\"c\",\"name\":\"\"}]}"));
    QCOMPARE(panel.deviceBox()->count(), 1);
    QCOMPARE(panel.deviceBox()->itemText(0), QStringLiteral("A2"));
    panel.onDeviceListChanged(QStringLiteral("not json"));
    panel.onDeviceListChanged(QStringLiteral("{}"));
    QCOMPARE(panel.deviceBox()->count(), 1);
    // An empty list with nothing stored adopts nothing.
    WidgetPropertyKnobOptivoZoom fresh;
    QSignalSpy chosen(&fresh, &WidgetPropertyKnobOptivoZoom::deviceIdChanged);
    fresh.onDeviceListChanged(QStringLiteral("{\"data\":[]}"));
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(fresh.deviceId(), QString());
}

void TestOptivoKnobs::zoomPanelOfflineCamera()
{
    WidgetPropertyKnobOptivoZoom panel;
    engineUsable(panel);
    QJsonObject saved{{"deviceId", "gone"}, {"deviceName", "Old Cam"}, {"value", 0}};
    panel.showWidgetUi(saved);
    QCOMPARE(panel.slider()->value(), 100); // "value" 0 leaves the slider
    QSignalSpy chosen(&panel, &WidgetPropertyKnobOptivoZoom::deviceIdChanged);
    QSignalSpy support(&panel, &WidgetPropertyKnobOptivoZoom::requestUpdateSupportFuncions);
    panel.onReplyRequest(kDeviceList);
    QComboBox* box = panel.deviceBox();
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentIndex(), 2);
    QCOMPARE(box->itemText(2), QStringLiteral("Old Cam"));
    QVERIFY(!(box->model()->flags(box->model()->index(2, 0)) & Qt::ItemIsEnabled));
    QVERIFY(box->styleSheet().contains("color: #5E5E5E; font-size"));
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(panel.warning()->text(), QStringLiteral("The data has been changed and cannot be linked ."));
    QVERIFY(box->isEnabled());
    QVERIFY(!panel.slider()->isEnabled());
    // A support reply while the camera is missing stores nothing.
    panel.onReplyRequest(supportReply(true));
    QVERIFY(!panel.functionSupported());

    // The user picks a listed camera: the offline row goes.
    box->setCurrentIndex(1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().at(0).toString(), QStringLiteral("b"));
    QCOMPARE(support.count(), 0);
    QCOMPARE(box->count(), 2);
    QVERIFY(box->styleSheet().contains("color: rgb(161,161,161); font-size"));
    QCOMPARE(panel.warning()->text(), QStringLiteral("This widget is not supported."));
    panel.onReplyRequest(supportReply(true));
    QCOMPARE(panel.warning()->text(), QString());
    QVERIFY(panel.slider()->isEnabled());
}

void TestOptivoKnobs::panelWarnings_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("api");
    QTest::addColumn<bool>("graph");
    QTest::addColumn<bool>("mode");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("chooser");
    for (bool focus : {false, true}) {
        const QByteArray p = focus ? "focus " : "zoom ";
        QTest::newRow(p + "launch") << focus << 0 << true << true << true << true << true << "Launch Optivo" << false;
        QTest::newRow(p + "old engine") << focus << 4 << false << true << true << true << true
                                        << "Software version out of date, please update Optivo." << false;
        QTest::newRow(p + "graph") << focus << 4 << true << false << true << true << true
                                   << "Optivo is not being used by any third-party software." << false;
        QTest::newRow(p + "vtuber") << focus << 4 << true << true << false << true << true
                                    << "This widget will be disabled when using VTuber Profile." << false;
        QTest::newRow(p + "missing") << focus << 4 << true << true << true << false << true
                                     << "The data has been changed and cannot be linked ." << true;
        QTest::newRow(p + "unsupported") << focus << 4 << true << true << true << true << false
                                         << "This widget is not supported." << true;
        QTest::newRow(p + "ready") << focus << 4 << true << true << true << true << true << "" << true;
    }
}

void TestOptivoKnobs::panelWarnings()
{
    QFETCH(bool, focus);
    QFETCH(int, state);
    QFETCH(bool, api);
    QFETCH(bool, graph);
    QFETCH(bool, mode);
    QFETCH(bool, listed);
    QFETCH(bool, supported);
    QFETCH(QString, warning);
    QFETCH(bool, chooser);
    std::unique_ptr<OptivoKnobPanel> panel;
    if (focus)
        panel = std::make_unique<WidgetPropertyKnobOptivoFocus>();
    else
        panel = std::make_unique<WidgetPropertyKnobOptivoZoom>();
    panel->show();
    // Everything usable first, then the one input of the row.
    engineUsable(*panel);
    QJsonObject saved{{"deviceId", "a"}, {"deviceName", "A"}, {"value", 100}, {"function", 0}};
    panel->showWidgetUi(saved);
    panel->onReplyRequest(kDeviceList);
    if (focus)
        panel->onReplyRequest(text(QJsonObject{{"request-type", "UpdateFocusSupport"}, {"dataSupportManual", true},
                                               {"dataSupportAuto", true}, {"dataSupportFix", true},
                                               {"dataIsSupportFocus", true}}));
    else
        panel->onReplyRequest(supportReply(true));
    QCOMPARE(panel->warning()->text(), QString());
    QVERIFY(panel->slider()->isEnabled());

    panel->onSupportApiVersionChanged(api);
    panel->onGraphRunningChanged(graph);
    panel->onSupportModeChanged(mode);
    if (!listed)
        panel->onReplyRequest(QStringLiteral("{\"request-type\":\"UpdateDeviceList\",\"data\":[{\"id\":\"b\",\"name\":\"B\"}]}"));
    if (!supported)
        panel->onReplyRequest(supportReply(false));
    panel->OptivoStateChanged(state);
    QCOMPARE(panel->warning()->text(), warning);
    QCOMPARE(panel->deviceBox()->isEnabled(), chooser);
    const bool ready = warning.isEmpty();
    QCOMPARE(panel->slider()->isEnabled(), ready);
    if (focus) {
        // A warning switches the mode buttons off and hides the slider row;
        // the warning's end brings back the row of the checked mode.
        auto* f = static_cast<WidgetPropertyKnobOptivoFocus*>(panel.get());
        QCOMPARE(f->radio(0)->isEnabled(), ready);
        QCOMPARE(f->radio(2)->isEnabled(), ready);
        QCOMPARE(f->slider()->isVisible(), ready);
        if (!ready) {
            panel->OptivoStateChanged(4);
            panel->onSupportApiVersionChanged(true);
            panel->onGraphRunningChanged(true);
            panel->onSupportModeChanged(true);
            panel->onReplyRequest(kDeviceList);
            panel->onReplyRequest(supportReply(true));
            QCOMPARE(panel->warning()->text(), QString());
            QVERIFY(f->slider()->isVisible());
            QVERIFY(f->radio(0)->isChecked());
        }
    }
}

void TestOptivoKnobs::focusDefaultsAndMapping()
{
    PluginKnobOptivoFocus action;
    action.init("f1", QJsonObject());
    QCOMPARE(action.payload().titleList, (QStringList{"Fix", "Auto", "Focus"}));
    QCOMPARE(action.payload().actionTitle, QStringLiteral("Fix"));
    QCOMPARE(action.payload().function, 1);
    QCOMPARE(action.payload().value, 1);
    QCOMPARE(action.knobValue(), 1);
    QCOMPARE(action.face()->shownTitle(), QStringLiteral("Auto"));
    // No camera chosen: the first listed camera, then its range 0 ... 255.
    QTRY_COMPARE_WITH_TIMEOUT(action.payload().deviceId, QStringLiteral("c1"), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(action.face()->rangeKnown(), 8000);
    WidgetIconKnobOptivoFocus* face = action.face();
    QCOMPARE(face->toEngine(1), 0);
    QCOMPARE(face->toEngine(50), 125);
    QCOMPARE(face->toEngine(100), 253);
    QCOMPARE(face->toKnob(255), 100); // clamped to the knob's top
    QCOMPARE(face->toKnob(0), 1);
    QCOMPARE(face->toKnob(-40), 1);

    // A stored payload without an action title takes the last title, a
    // preset's "knob function" is the mode.
    PluginKnobOptivoFocus::PayloadImpl payload;
    payload.setV1Payload(QJsonObject{{"titlelist", QJsonArray{"F", "A", "M"}}});
    QCOMPARE(payload.actionTitle, QStringLiteral("M"));
    QCOMPARE(payload.function, 0);
    PluginKnobOptivoFocus::PayloadImpl preset;
    preset.setPreset(QJsonObject{{"titlelist", QJsonArray{"F", "A", "M"}}, {"knob function", 2}});
    QCOMPARE(preset.function, 2);
    QCOMPARE(preset.actionTitle, QStringLiteral("M"));
}

void TestOptivoKnobs::focusModeReplies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::newRow("manual") << "manual" << 0 << "M" << "";
    QTest::newRow("auto") << "auto" << 1 << "A" << ":/Optivo/images/mainpage_btn_knob_auto_icon.svg";
    QTest::newRow("once") << "once" << 2 << "F" << ":/Optivo/images/mainpage_btn_knob_cam_focus_fix_icon.svg";
    QTest::newRow("unknown name") << "macro" << 0 << "M" << "";
}

void TestOptivoKnobs::focusModeReplies()
{
    QFETCH(QString, mode);
    QFETCH(int, number);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    FakeOptivoEngine::Camera c1 = camera("c1", "Cam One");
    // A mode the test does not use first, so that every row is a change.
    c1.focusMode = number == 1 ? QStringLiteral("manual") : QStringLiteral("auto");
    m_engine->setCameras({c1});
    m_engine->setCurrentCamera("c1");
    PluginKnobOptivoFocus action;
    action.init("f1", QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{"F", "A", "M"}},
                                                          {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                                                          {"function", 1 - qMin(number, 1)}, {"value", 1}}}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 4, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(action.face()->rangeKnown(), 5000);
    WidgetIconKnobOptivoFocus* face = action.face();
    QSignalSpy modes(face, &WidgetIconKnobOptivoFocus::focusModeChanged);
    reply(face, WidgetIconKnobOptivoFocus::kGetFocusMode, {{"mode", mode}});
    QCOMPARE(face->focusMode(), number);
    QCOMPARE(modes.count(), 1);
    QCOMPARE(action.payload().function, number);
    QCOMPARE(face->shownTitle(), title);
    QCOMPARE(face->shownIcon(), icon);
    QCOMPARE(face->focusModeIds().value(mode, -1), number);
    auto* panel = action.panel();
    QVERIFY(panel->radio(number)->isChecked());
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
    QCOMPARE(action.payload().function, 0);
    QCOMPARE(action.face()->shownTitle(), QStringLiteral("Focus"));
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
    WidgetIconKnobOptivoFocus* face = action.face();
    QCOMPARE(face->focusMode(), 0);

    // Refocus from manual: auto, after the engine's auto report "once", then
    // nothing, and neither report is passed on.
    QSignalSpy modes(face, &WidgetIconKnobOptivoFocus::focusModeChanged);
    action.panel()->refocusClicked();
    QTRY_COMPARE_WITH_TIMEOUT(int(requests("setFocusMode").size()), 2, 5000);
    QCOMPARE(requests("setFocusMode").at(0).object.value("mode"), QJsonValue("auto"));
    QCOMPARE(requests("setFocusMode").at(1).object.value("mode"), QJsonValue("once"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->camera("c1")->focusMode, QStringLiteral("once"), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!face->refocusPending(), 3000);
    QTest::qWait(500);
    QCOMPARE(int(requests("setFocusMode").size()), 2);
    QCOMPARE(modes.count(), 0);

    // A press: auto, its icon over a full ring, and the stored function 1.
    settings.clear();
    action.onHostMessage(QJsonObject{{"task", KxRemoteCommands::kNotificationKnobPluginClicked},
                                     {"params", QJsonObject{{"pluginId", "f1"}, {"clicked", true}}}});
    QTRY_COMPARE_WITH_TIMEOUT(int(requests("setFocusMode").size()), 3, 3000);
    QCOMPARE(requests("setFocusMode").last().object.value("mode"), QJsonValue("auto"));
    QCOMPARE(action.payload().function, 1);
    QCOMPARE(face->shownTitle(), QStringLiteral("Auto"));
    QCOMPARE(face->shownIcon(), QStringLiteral(":/Optivo/images/mainpage_btn_knob_auto_icon.svg"));
    QVERIFY(action.panel()->radio(1)->isChecked());
    QVERIFY(!settings.isEmpty());
    // The panel's choice of the mode already set sends nothing.
    face->onFocusModeChanged(1);
    QTest::qWait(100);
    QCOMPARE(int(requests("setFocusMode").size()), 3);
}

// As for the zoom: a focus value read of the old camera answered after a
// switch in the chooser neither lands on the knob nor ends the switch, and
// the new camera's mode, range and value are read.
void TestOptivoKnobs::focusReplyOfTheOldCameraAfterASwitch()
{
    FakeOptivoEngine::Camera c1 = camera("c1", "Cam One");
    c1.focusMode = QStringLiteral("manual");
    FakeOptivoEngine::Camera c2 = camera("c2", "Cam Two");
    c2.focusMode = QStringLiteral("manual");
    c2.focusValue = 204;
    m_engine->setCameras({c1, c2});
    m_engine->setCurrentCamera("c1");
    PluginKnobOptivoFocus action;
    action.init("f1", QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{"Fix", "Auto", "Focus"}},
                                                          {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                                                          {"function", 0}, {"value", 1}}}});
    QTRY_COMPARE_WITH_TIMEOUT(action.optivoState(), 4, 8000);
    WidgetIconKnobOptivoFocus* face = action.face();
    QTRY_VERIFY_WITH_TIMEOUT(face->rangeKnown() && !face->changeInProgress(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(face->knobValue(), face->toKnob(50), 5000);

    // The engine's focus event for c1 makes the face read c1's mode, then
    // its value; that read is still unanswered when the camera changes.
    m_engine->setAnswer("getManualFocusValue", FakeOptivoEngine::Answer::Silent);
    const int reads = int(requests("getManualFocusValue").size());
    m_engine->setFocusValue("c1", 25);
    QTRY_VERIFY_WITH_TIMEOUT(requests("getManualFocusValue").size() > reads, 5000);
    QCOMPARE(requests("getManualFocusValue").last().object.value("id"), QJsonValue("c1"));
    const int beforeSwitch = int(requests("getManualFocusValue").size());
    action.panel()->deviceBox()->setCurrentIndex(1);
    QCOMPARE(action.payload().deviceId, QStringLiteral("c2"));
    m_engine->setAnswer("getManualFocusValue", FakeOptivoEngine::Answer::Ok);
    reply(face, WidgetIconKnobOptivoFocus::kGetManualFocusValue, {{"value", 25}}); // c1's, late
    QVERIFY(face->knobValue() != face->toKnob(25));
    QVERIFY(face->changeInProgress());

    QTRY_COMPARE_WITH_TIMEOUT(face->knobValue(), face->toKnob(204), 5000);
    QVERIFY(!face->changeInProgress());
    QCOMPARE(requests("getManualFocusValue").mid(beforeSwitch).last().object.value("id"), QJsonValue("c2"));
    QCOMPARE(requests("getManualFocusRange").last().object.value("id"), QJsonValue("c2"));

    // Focus events of the new camera are followed again.
    m_engine->setFocusValue("c2", 102);
    QTRY_COMPARE_WITH_TIMEOUT(face->knobValue(), face->toKnob(102), 5000);
}

void TestOptivoKnobs::turnWhileAnotherCameraIsRead_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("write");
    QTest::newRow("zoom") << false << "getZoomValue"
                          << "setZoomValue";
    QTest::newRow("focus") << true << "getManualFocusValue"
                           << "setManualFocusValue";
}

// Another camera picked in the chooser: until its value is read the knob
// writes nothing, and turns made meanwhile move the value read by the
// distance turned. The first camera's value is never written on the other.
void TestOptivoKnobs::turnWhileAnotherCameraIsRead()
{
    QFETCH(bool, focus);
    QFETCH(QString, read);
    QFETCH(QString, write);
    CameraKnob knob(focus);
    QVERIFY(knob.start(*m_engine));
    OptivoKnobFace* face = knob.face();
    QTRY_VERIFY_WITH_TIMEOUT(face->runState() == 4 && !face->valueBeingRead(), 8000);
    const int first = knob.knobUnits(focus ? 50 : 150);
    QTRY_COMPARE_WITH_TIMEOUT(knob.knobValue(), first, 5000);
    QVERIFY(requests(write).isEmpty());

    m_engine->setAnswer(read, FakeOptivoEngine::Answer::Silent);
    const int reads = int(requests(read).size());
    knob.panel()->deviceBox()->setCurrentIndex(1);
    QCOMPARE(face->deviceId(), QStringLiteral("c2"));
    QVERIFY(face->valueBeingRead());
    // Two turns of +10 and +5 while c2's value is read.
    knob.host(turn("k1", first + 10));
    knob.host(turn("k1", first + 15));
    QTRY_VERIFY_WITH_TIMEOUT(requests(read).size() > reads, 5000);
    QCOMPARE(requests(read).last().object.value("id"), QJsonValue("c2"));
    QTest::qWait(300); // longer than the knob's write period
    QVERIFY(requests(write).isEmpty());

    const int engineValue = focus ? 204 : 300;
    reply(face, focus ? int(WidgetIconKnobOptivoFocus::kGetManualFocusValue) : int(WidgetIconKnobOptivoZoom::kGetZoomValue),
          {{"value", engineValue}});
    const int read2 = knob.knobUnits(engineValue);
    QTRY_COMPARE_WITH_TIMEOUT(requests(write).size(), 1, 5000);
    const QJsonObject written = requests(write).first().object;
    QCOMPARE(written.value("id"), QJsonValue("c2"));
    QCOMPARE(written.value("value").toInt(), knob.engineUnits(read2 + 15));
    QCOMPARE(knob.knobValue(), read2 + 15);
    QVERIFY(!face->valueBeingRead());
}

void TestOptivoKnobs::turnNotDoneShowsTheCameraValue_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("refused"); // the read refused, else never answered
    for (const bool focus : {false, true})
        for (const bool refused : {true, false})
            QTest::addRow("%s, the read %s", focus ? "focus" : "zoom", refused ? "refused" : "not answered in time")
                << focus << refused;
}

// Another camera picked in the chooser, and a turn made while its value is
// read, which is refused or not answered in time: the turn is not done, and
// the knob (the host's knob, the gauge, the panel's slider) shows again what
// it showed before it. The next turn, once the value is read, is applied to
// that value, and the knob shows where the camera landed.
void TestOptivoKnobs::turnNotDoneShowsTheCameraValue()
{
    QFETCH(bool, focus);
    QFETCH(bool, refused);
    CameraKnob knob(focus);
    // What the host's knob is given (its ring).
    QList<int> ring;
    connect(&knob.server, &RemoteCommandController::eventDidDispatch, this, [&](QWebSocket*, const QJsonObject& m) {
        if (m.value("task") == KxRemoteCommands::kUpdateKnobPluginValue
            || m.value("task") == KxRemoteCommands::kUpdateKnobPluginIntrinsicData)
            ring.append(paramsOf(m).value("value").toInt());
    });
    QVERIFY(knob.start(*m_engine));
    OptivoKnobFace* face = knob.face();
    QTRY_VERIFY_WITH_TIMEOUT(face->runState() == 4 && !face->valueBeingRead(), 8000);
    const int first = knob.knobUnits(focus ? 50 : 150);
    QTRY_COMPARE_WITH_TIMEOUT(knob.knobValue(), first, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!ring.isEmpty() && ring.last() == first, 5000);

    const QString read = knob.readRequest();
    m_engine->setAnswer(read, refused ? FakeOptivoEngine::Answer::Error : FakeOptivoEngine::Answer::Silent);
    const int reads = int(requests(read).size());
    knob.panel()->deviceBox()->setCurrentIndex(1);
    QCOMPARE(face->deviceId(), QStringLiteral("c2"));
    QVERIFY(face->valueBeingRead());
    const qsizetype ringBefore = ring.size();
    knob.host(turn("k1", first + 10));
    QCOMPARE(knob.knobValue(), first + 10);
    QTRY_VERIFY_WITH_TIMEOUT(requests(read).size() > reads, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ring.size() > ringBefore && ring.last() == first, 5000);
    QCOMPARE(knob.knobValue(), first);
    QCOMPARE(face->knobValue(), first);
    QCOMPARE(face->shownValue(), first);
    QCOMPARE(knob.panel()->slider()->value(), first);
    const QString write = knob.writeRequest();
    QVERIFY(requests(write).isEmpty());

    // The engine answers again: a turn by +5 is applied to c2's value, and
    // the knob shows the value written.
    m_engine->setAnswer(read, FakeOptivoEngine::Answer::Ok);
    knob.host(turn("k1", first + 5));
    QTRY_COMPARE_WITH_TIMEOUT(requests(write).size(), 1, 5000);
    const int landed = knob.knobUnits(focus ? 204 : 300) + 5;
    QCOMPARE(requests(write).first().object.value("value").toInt(), knob.engineUnits(landed));
    QCOMPARE(requests(write).first().object.value("id"), QJsonValue("c2"));
    QTRY_VERIFY_WITH_TIMEOUT(!ring.isEmpty() && ring.last() == landed, 5000);
    QCOMPARE(knob.knobValue(), landed);
}

void TestOptivoKnobs::focusPanelModes()
{
    WidgetPropertyKnobOptivoFocus panel;
    panel.show();
    auto* ui = panel.form();
    QCOMPARE(ui->radioButtonFixed->text(), QStringLiteral("Fix"));
    QCOMPARE(ui->labelRefocus->text(), QStringLiteral("Refocus"));
    QCOMPARE(panel.slider()->value(), 1);
    QVERIFY(panel.radio(1)->isChecked());
    // Disabled mode buttons cannot be chosen.
    QSignalSpy modes(&panel, &WidgetPropertyKnobOptivoFocus::focusModeChanged);
    panel.radio(2)->click();
    QCOMPARE(modes.count(), 0);

    engineUsable(panel);
    QJsonObject saved{{"deviceId", "a"}, {"deviceName", "A"}, {"value", 40}, {"function", 1}};
    panel.showWidgetUi(saved);
    panel.onReplyRequest(kDeviceList);
    panel.onReplyRequest(supportReply(true));
    QCOMPARE(panel.slider()->value(), 40);
    QVERIFY(panel.radio(0)->isEnabled());

    // Fix: one report, the refocus pair in the slider's row.
    panel.radio(2)->click();
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.first().first().toInt(), 2);
    QVERIFY(panel.radio(2)->isChecked());
    QVERIFY(ui->pushButtonRefocus->isVisible());
    QVERIFY(ui->labelRefocus->isVisible());
    QVERIFY(!panel.slider()->isVisible());
    QSignalSpy refocus(&panel, &WidgetPropertyKnobOptivoFocus::refocusClicked);
    ui->pushButtonRefocus->click();
    QCOMPARE(refocus.count(), 1);

    // The engine's mode report checks Manual silently.
    panel.onReplyRequest(QStringLiteral("{\"request-type\":\"UpdateFocusMode\",\"data\":0}"));
    QVERIFY(panel.radio(0)->isChecked());
    QVERIFY(panel.slider()->isVisible());
    QVERIFY(!ui->pushButtonRefocus->isVisible());
    QCOMPARE(modes.count(), 1);
    // Modes outside 0 … 2 leave the radios.
    panel.onReplyRequest(QStringLiteral("{\"request-type\":\"UpdateFocusMode\",\"data\":7}"));
    for (int bad : {3, -1}) {
        QJsonObject s{{"deviceId", "a"}, {"deviceName", "A"}, {"function", bad}};
        panel.showWidgetUi(s);
    }
    QVERIFY(panel.radio(0)->isChecked());
    QCOMPARE(modes.count(), 1);
    // The slider window.
    QSignalSpy params(&panel, &WidgetPropertyKnobOptivoFocus::propertyParamChanged);
    panel.onValueChanged(0);
    panel.onValueChanged(101);
    panel.setSliderValue(101);
    QCOMPARE(panel.slider()->value(), 40);
    panel.onValueChanged(60);
    QCOMPARE(panel.slider()->value(), 60);
    QCOMPARE(params.count(), 0);
}

void TestOptivoKnobs::focusPanelTitlesAndSupport()
{
    WidgetPropertyKnobOptivoFocus panel;
    panel.show();
    panel.setPluginTitleList({"F", "A", "M"});
    QSignalSpy params(&panel, &WidgetPropertyKnobOptivoFocus::propertyParamChanged);
    // An edit of the manual state's title (index 2) reports all three.
    emit panel.base()->knobTitleChanged(2, QStringLiteral("Sharp"));
    QCOMPARE(params.count(), 1);
    QCOMPARE(params.first().at(0).toString(), PluginKnobOptivoKey::k1);
    QCOMPARE(params.first().at(1).toStringList(), (QStringList{"F", "A", "Sharp"}));

    // The support reply: no Fix, no Manual.
    engineUsable(panel);
    QJsonObject saved{{"deviceId", "a"}, {"deviceName", "A"}, {"function", 0}};
    panel.showWidgetUi(saved);
    panel.onReplyRequest(kDeviceList);
    panel.onReplyRequest(text(QJsonObject{{"request-type", "UpdateFocusSupport"}, {"dataSupportManual", false},
                                          {"dataSupportAuto", true}, {"dataSupportFix", false},
                                          {"dataIsSupportFocus", true}}));
    QVERIFY(panel.functionSupported());
    QVERIFY(!panel.radio(2)->isVisible());
    QVERIFY(!panel.radio(2)->isEnabled());
    QVERIFY(!panel.radio(0)->isEnabled());
    QVERIFY(!panel.slider()->isVisible());
    QSignalSpy modes(&panel, &WidgetPropertyKnobOptivoFocus::focusModeChanged);
    panel.radio(2)->click();
    QCOMPARE(modes.count(), 0);

    // The focus panel takes the support flag also while the camera is missing.
    WidgetPropertyKnobOptivoFocus other;
    engineUsable(other);
    QJsonObject gone{{"deviceId", "gone"}, {"deviceName", "Gone"}};
    other.showWidgetUi(gone);
    other.onReplyRequest(supportReply(true));
    QVERIFY(other.functionSupported());
}

void TestOptivoKnobs::knobFacesKeepTheConnector()
{
    auto* library = new OptivoDll();
    {
        auto key = std::make_unique<WidgetIconPluginOptivoSnapshot>();
        auto knob = std::make_unique<WidgetIconKnobOptivoZoom>();
        QVERIFY(g_OptivoConnector);
        knob.reset();
        key.reset();
        // The last key face is gone, but a knob face has existed.
        QVERIFY(g_OptivoConnector);
    }
    delete library;
    QVERIFY(!g_OptivoConnector);
}

QTEST_MAIN(TestOptivoKnobs)
#include "tst_optivo_knobs.moc"
