// The filter and snapshot keys of the camera plug-in on the loopback fake
// engine through the real shared connector: object and message ids, the
// request frame, the press with its camera switch and the engine's
// read-back, the pending-press release, the run states with the key's LED
// on a real command server, the payloads, the filter panel's camera list and
// warnings, and the snapshot key's presses, payload and warnings; a filter
// and an effect key of two cameras taking turns with the engine's camera.

#include "engine/COptivoConnector.h"
#include "engine/OptivoClient.h"
#include "eptz/OptivoEptzClient.h"
#include "knobs/PluginOptivoImage.h"
#include "keys/PluginOptivoFilter.h"
#include "keys/WidgetIconPluginOptivoFilter.h"
#include "keys/WidgetPropertyPluginOptivoFilter.h"
#include "keys/PluginOptivoSnapshot.h"
#include "keys/WidgetIconPluginOptivoEffect.h"
#include "keys/WidgetIconPluginOptivoRtxEffect.h"
#include "ui_WidgetIconPluginOptivoEffect.h"
#include "keys/WidgetIconPluginOptivoSnapshot.h"
#include "keys/WidgetPropertyPluginOptivoSnapshot.h"
#include "ui_WidgetIconPluginOptivoSnapshot.h"
#include "ui_WidgetPropertyPluginOptivoSnapshot.h"
#include "ui_WidgetIconPluginOptivoFilter.h"
#include "ui_WidgetPropertyPluginOptivoFilter.h"

#include "keys/OptivoKeyPictures.h"

#include "../../../sdk/tests/WidgetTestSupport.h"
#include "FakeOptivoEngine.h"
#include "FileDialogAnswer.h"
#include "widgets/DialogIconBuilder.h"
#include "widgets/DialogIconEditMenu.h"
#include "TestHome.h"
#include "remote/RemoteCommandController.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QScopeGuard>
#include <QtCore/QJsonDocument>
#include <QtCore/QTranslator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMovie>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QPushButton>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>

#include <array>
#include <functional>
#include <memory>

using namespace OrvPluginOptivo;

namespace {

QString text(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

void feed(QObject* face, const QJsonObject& message)
{
    QMetaObject::invokeMethod(face, "onMessage", Q_ARG(QString, text(message)));
}

FakeOptivoEngine::Camera camera(const QString& id, const QString& name, bool filtersOn = false)
{
    FakeOptivoEngine::Camera c;
    c.id = id;
    c.name = name;
    c.filtersEnabled = filtersOn;
    return c;
}

QJsonObject filterPayload(const QString& device, int function)
{
    return QJsonObject{{"TitleTextOn", "Filter"}, {"TitleTextOff", "Filter Off"},
                       {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_filter_on.svg"},
                       {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_filter_off.svg"},
                       {"DeviceId", device}, {"DeviceName", "Cam"}, {"HotkeyFun", function}};
}

} // namespace

class TestOptivoKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void apiVersions_data();
    void apiVersions();
    void idsFramesAndTheSharedConnector();
    void pressSwitchesTheFilters();
    void pendingPressIsReleased();
    void runStatesAndLed();
    void payloads_data();
    void payloads();
    void panelCameraList();
    void snapshotPresses();
    void gifSizes_data();
    void gifSizes();
    void picturesOnFaceAndPanel();
    void animationsGoWithTheFace();
    void fakeEngineEffects();
    void effectFacePress();
    void effectFaceWithoutEffect();
    void camerasTakeTurnsOnOneLink();
    void everyCameraIsQueried_data();
    void everyCameraIsQueried();
    void everySenderActsOnItsCamera_data();
    void everySenderActsOnItsCamera();
    void snapshotPayloadAndWarnings();

private:
    QList<FakeOptivoEngine::Frame> requests(const QString& type) const { return m_engine->requests(type); }

    std::unique_ptr<FakeOptivoEngine> m_engine;
    QTranslator m_translator;
};

void TestOptivoKeys::initTestCase()
{
    useTemporaryHome();
    QVERIFY(m_translator.load(QStringLiteral(":/Optivo/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestOptivoKeys::init()
{
    OrvClock::setScale(0.05);
    m_engine = std::make_unique<FakeOptivoEngine>();
    QVERIFY(m_engine->listen());
    m_engine->setCameras({camera("c1", "Cam One", true), camera("c2", "Cam Two")});
    m_engine->setCurrentCamera("c2");
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.optivoEngineUrl = m_engine->url();
    CloudServiceUrlManager::setSettings(hosts);
}

void TestOptivoKeys::cleanup()
{
    // Every face of a test is gone: so is the shared connector.
    QVERIFY(!g_OptivoConnector);
    m_engine.reset();
    OrvClock::setScale(1.0);
}

void TestOptivoKeys::apiVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("2.4") << "2.4" << true;
    QTest::newRow("2.4.9") << "2.4.9" << true;
    QTest::newRow("2.10") << "2.10" << true;
    QTest::newRow("3.0") << "3.0" << true;
    QTest::newRow("3 without minor") << "3" << true;
    QTest::newRow("2.3.99") << "2.3.99" << false;
    QTest::newRow("0.0") << "0.0" << false;
    QTest::newRow("2 without minor") << "2" << false;
    QTest::newRow("text") << "x.y" << false;
}

void TestOptivoKeys::apiVersions()
{
    QFETCH(QString, version);
    QFETCH(bool, accepted);
    QCOMPARE(OptivoCameraKeyFace::CheckApiVersion(version), accepted);
}

void TestOptivoKeys::idsFramesAndTheSharedConnector()
{
    const qint64 firstId = g_nextObjId_Optivo + 1;
    auto first = std::make_unique<WidgetIconPluginOptivoFilter>();
    QVERIFY(g_OptivoConnector);
    QCOMPARE(first->objId(), int(firstId));
    QSignalSpy firstState(first.get(), &OptivoCameraKeyFace::connectStateChange);
    QTRY_COMPARE_WITH_TIMEOUT(firstState.count(), 1, 5000);
    QCOMPARE(firstState.first().first().toInt(), 1);

    // The second face joins the existing connector and polls the link.
    COptivoConnector* shared = g_OptivoConnector;
    auto second = std::make_unique<WidgetIconPluginOptivoFilter>();
    QCOMPARE(g_OptivoConnector, shared);
    QCOMPARE(second->objId(), int(firstId) + 1);
    QVERIFY(second->isConnected()); // the link is already up
    QSignalSpy secondState(second.get(), &OptivoCameraKeyFace::connectStateChange);
    QTRY_COMPARE_WITH_TIMEOUT(secondState.count(), 1, 5000);

    // The request frame: indented, the id as a string, the type beside the
    // parameters.
    const int from = m_engine->frameCount();
    QVERIFY(first->sendOptivoRequest("getFiltersValue", "19", QJsonObject{{"id", "c1"}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->framesFrom(from).size(), 1, 3000);
    const FakeOptivoEngine::Frame frame = m_engine->framesFrom(from).first();
    QVERIFY(frame.text.contains(QLatin1Char('\n')));
    QCOMPARE(frame.object.value("message-id"), QJsonValue(QString::number(firstId * 1000 + 19)));
    QCOMPARE(frame.object.value("request-type"), QJsonValue("getFiltersValue"));
    QCOMPARE(frame.object.value("id"), QJsonValue("c1"));
    for (const char* bad : {"0", "-3", "12a", ""})
        QVERIFY2(!first->sendOptivoRequest("getFiltersValue", QLatin1String(bad)), bad);
    QVERIFY(!first->sendOptivoRequest(QString(), "19"));

    // The engine's answer (c1's filters are on) is taken...
    QTRY_VERIFY_WITH_TIMEOUT(first->isStateOn(), 3000);
    // ...and of other frames only the number of this face's own id.
    const int own = int(firstId) * 1000 + 19;
    feed(first.get(), QJsonObject{{"status", "ok"}, {"message-id", own + 1000}, {"enable", false}});
    feed(first.get(), QJsonObject{{"status", "ok"}, {"message-id", QString::number(own)}, {"enable", false}});
    feed(first.get(), QJsonObject{{"status", "error"}, {"message-id", own}, {"enable", false}});
    feed(first.get(), QJsonObject{{"status", "ok"}, {"message-id", 19}, {"enable", false}});
    QVERIFY(first->isStateOn());
    feed(first.get(), QJsonObject{{"status", "ok"}, {"message-id", own}, {"enable", false}});
    QVERIFY(!first->isStateOn());

    // The engine closes: state 0, requests blocked and dropped.
    QSignalSpy closed(first.get(), &OptivoCameraKeyFace::connectStateChange);
    m_engine->stop();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
    QCOMPARE(closed.first().first().toInt(), 0);
    QVERIFY(first->requestsBlocked());
    QCOMPARE(first->runState(), 0);

    // The last key face deletes the connector; the next one makes a new one
    // with the next id.
    first.reset();
    QVERIFY(g_OptivoConnector);
    second.reset();
    QVERIFY(!g_OptivoConnector);
    auto third = std::make_unique<WidgetIconPluginOptivoFilter>();
    QCOMPARE(third->objId(), int(firstId) + 2);
    third.reset();
}

void TestOptivoKeys::pressSwitchesTheFilters()
{
    PluginOptivoFilter action;
    action.init("key-1", QJsonObject{{"payload", filterPayload("c1", 1)}});
    WidgetIconPluginOptivoFilter* face = action.face();
    QTRY_COMPARE_WITH_TIMEOUT(face->runState(), 4, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(face->isStateOn(), 3000);
    QVERIFY(action.isConnected());
    const QString base = QString::number(face->objId() * 1000);

    int from = m_engine->frameCount();
    QCOMPARE(action.onAppTriggeredEvent({}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!requests("setEnableFilters").isEmpty(), 3000);
    // The face's own requests (the connector follows the engine's switch on
    // the same link): the switch names no camera, so it follows the
    // engine's word that c1 is current.
    QStringList order;
    for (const auto& f : m_engine->framesFrom(from))
        if (f.object.value("message-id").toString().toInt() / 1000 == face->objId())
            order.append(f.requestType());
    QCOMPARE(order.mid(0, 3), (QStringList{"setCurrentDevice", "getCurrentDevice", "setEnableFilters"}));
    QCOMPARE(requests("setCurrentDevice").last().object.value("id"), QJsonValue("c1"));
    QCOMPARE(requests("setCurrentDevice").last().object.value("message-id"), QJsonValue(QString::number(face->objId() * 1000 + 12)));
    QCOMPARE(requests("setEnableFilters").last().object.value("enable"), QJsonValue(false));
    QCOMPARE(requests("setEnableFilters").last().object.value("message-id"), QJsonValue(QString::number(face->objId() * 1000 + 18)));
    // The engine's change comes back as a read of the filters: the off look.
    QTRY_VERIFY_WITH_TIMEOUT(!face->isStateOn(), 3000);
    QVERIFY(face->form()->imgPluginImageOff->isVisible() || !face->form()->imgPluginImageOff->isHidden());
    QVERIFY(face->form()->imgPluginImage->isHidden());

    // Key function "on" sends true also while on.
    action.panel()->form()->radioButtonPluginOn->click();
    QCOMPARE(action.payload().hotkeyFunction, 2);
    m_engine->setFilters("c1", true);
    QTRY_VERIFY_WITH_TIMEOUT(face->isStateOn(), 3000);
    const int sets = requests("setEnableFilters").size();
    action.onAppTriggeredEvent({});
    QTRY_COMPARE_WITH_TIMEOUT(requests("setEnableFilters").size(), sets + 1, 3000);
    QCOMPARE(requests("setEnableFilters").last().object.value("enable"), QJsonValue(true));
    Q_UNUSED(from)
    Q_UNUSED(base)
}

void TestOptivoKeys::pendingPressIsReleased()
{
    PluginOptivoFilter action;
    action.init("key-2", QJsonObject{{"payload", filterPayload("c1", 1)}});
    WidgetIconPluginOptivoFilter* face = action.face();
    QTRY_COMPARE_WITH_TIMEOUT(face->runState(), 4, 8000);
    m_engine->setAnswer("setCurrentDevice", FakeOptivoEngine::Answer::Silent);
    const int before = requests("setCurrentDevice").size();
    face->exeAction();
    face->exeAction(); // before the answer: ignored
    QTRY_COMPARE_WITH_TIMEOUT(requests("setCurrentDevice").size(), before + 1, 3000);
    QVERIFY(face->isPressPending());
    // No answer at all: the time-out (2 s, scaled) frees the key.
    QTRY_VERIFY_WITH_TIMEOUT(!face->isPressPending(), 3000);
    face->exeAction();
    QTRY_COMPARE_WITH_TIMEOUT(requests("setCurrentDevice").size(), before + 2, 3000);
    // An error answer frees it too, and sends no switch.
    m_engine->setAnswer("setCurrentDevice", FakeOptivoEngine::Answer::Error);
    QTRY_VERIFY_WITH_TIMEOUT(!face->isPressPending(), 3000);
    const int sets = requests("setEnableFilters").size();
    face->exeAction();
    QTRY_VERIFY_WITH_TIMEOUT(!face->isPressPending(), 3000);
    QCOMPARE(requests("setEnableFilters").size(), sets);
    m_engine->setAnswer("setCurrentDevice", FakeOptivoEngine::Answer::Ok);
}

void TestOptivoKeys::runStatesAndLed()
{
    RemoteCommandController server;
    QVERIFY(server.init());
    QList<QJsonObject> led;
    QList<QJsonObject> colour;
    connect(&server, &RemoteCommandController::eventDidDispatch, this, [&](QWebSocket*, const QJsonObject& m) {
        if (m.value("task") == KxRemoteCommands::kUpdateFunctionKeyLedLevel && m.value("sender") == QLatin1String("led-key"))
            led.append(m);
        if (m.value("task") == KxRemoteCommands::kUpdateFunctionKeyImageColor && m.value("sender") == QLatin1String("led-key"))
            colour.append(m);
    });

    // Run state 4: level 100, the colour refresh after it.
    {
        PluginOptivoFilter action;
        action.init("led-key", QJsonObject{{"payload", filterPayload("c1", 1)}});
        QTRY_COMPARE_WITH_TIMEOUT(action.face()->runState(), 4, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(!led.isEmpty() && led.last().value("level").toInt() == 100, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!colour.isEmpty(), 3000);
        QVERIFY(!action.face()->form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
        const int levels = led.size();
        QMetaObject::invokeMethod(action.face(), "updateRunTimeUi");
        QMetaObject::invokeMethod(action.face(), "updateRunTimeUi");
        QTest::qWait(100);
        QCOMPARE(led.size(), levels); // same state: not sent again

        // The graph stops: run state 1, the mark, level 0; a press still goes.
        m_engine->setGraphRunning(false);
        QTRY_COMPARE_WITH_TIMEOUT(action.face()->runState(), 1, 5000);
        QVERIFY(action.face()->form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
        QTRY_VERIFY_WITH_TIMEOUT(led.last().value("level").toInt() == 0, 3000);
        const int presses = requests("setCurrentDevice").size();
        action.onAppTriggeredEvent({});
        QTRY_COMPARE_WITH_TIMEOUT(requests("setCurrentDevice").size(), presses + 1, 3000);
        m_engine->setGraphRunning(true);
    }
    // Run state 5: the camera is not listed; presses are ignored.
    {
        PluginOptivoFilter action;
        action.init("led-key", QJsonObject{{"payload", filterPayload("c9", 1)}});
        QTRY_COMPARE_WITH_TIMEOUT(action.face()->runState(), 5, 8000);
        QVERIFY(action.face()->form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
        const int presses = requests("setCurrentDevice").size();
        action.onAppTriggeredEvent({});
        QTest::qWait(200);
        QCOMPARE(requests("setCurrentDevice").size(), presses);
        // The engine cannot say whether an unknown camera has filters: the
        // support warning comes first.
        QCOMPARE(action.panel()->form()->lblUnconnectWarning->text(), QStringLiteral("This widget is not supported."));
    }
}

void TestOptivoKeys::payloads_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("actionTitle");
    QTest::addColumn<int>("function");
    const QStringList defaults{"Filter", "Filter Off"};
    QTest::newRow("nothing") << QJsonObject() << defaults << "Filter" << 1;
    QTest::newRow("empty payload") << QJsonObject{{"payload", QJsonObject()}} << defaults << "Filter" << 1;
    QTest::newRow("payload without function or title")
        << QJsonObject{{"payload", QJsonObject{{"TitleTextOn", "A"}, {"TitleTextOff", "B"}}}}
        << QStringList{"A", "B"} << "A" << 0;
    QTest::newRow("preset before payload")
        << QJsonObject{{"preset", QJsonObject{{"title list", QJsonArray{"P"}}, {"hotkey function", 3}}},
                       {"payload", filterPayload("c1", 2)}}
        << QStringList{"P", "Filter Off"} << "P" << 3;
    QTest::newRow("preset with an empty title list")
        << QJsonObject{{"preset", QJsonObject{{"title list", QJsonArray()}}}} << defaults << "" << 0;
}

void TestOptivoKeys::payloads()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QStringList, titles);
    QFETCH(QString, actionTitle);
    QFETCH(int, function);
    PluginOptivoFilter action;
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    action.init("p", settings);
    QCOMPARE(action.payload().titleList, titles);
    QCOMPARE(action.actionTitle(), actionTitle);
    QCOMPARE(action.payload().hotkeyFunction, function);
    QCOMPARE(action.payload().iconList.size(), 2);
    QCOMPARE(sent.count(), 0); // starting reports nothing
    const QJsonObject json = action.payload().toJson();
    QCOMPARE(json.size(), 10);
    QCOMPARE(json.value("version").toInt(), 1);

    // Editing the off title makes it the action title; a did-receive-settings
    // event reports once, 500 ms later.
    action.panel()->form()->offTabClickArea->click();
    QTest::keyClicks(action.panel()->form()->txtEditPluginTitleOff, "x");
    QCOMPARE(action.actionTitle(), titles.at(1) + "x");
    QCOMPARE(sent.count(), 1);
    QJsonObject out;
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.did.receive.settings"}}}}, out);
    QCOMPARE(sent.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 2, 3000);
    const QJsonObject event = sent.last().first().toJsonObject();
    QCOMPARE(event.value("target").toString(), QStringLiteral("p"));
    QCOMPARE(event.value("event").toObject().value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(event.value("event").toObject().value("payload").toObject().value("TitleTextOff").toString(), titles.at(1) + "x");
    // A source above 1 is not handled at all.
    QJsonObject untouched{{"k", 1}};
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.key.down"}}}}, untouched, 2);
    QCOMPARE(untouched, (QJsonObject{{"k", 1}}));
}

void TestOptivoKeys::panelCameraList()
{
    const QJsonObject list{{"data", QJsonArray{QJsonObject{{"id", "b"}, {"name", "Cam B"}},
                                               QJsonObject{{"id", "a"}, {"name", "Cam A"}},
                                               QJsonObject{{"id", "x"}, {"name", ""}}}}};
    // Nothing stored: the lowest id is adopted, the three signals in order.
    {
        WidgetPropertyPluginOptivoFilter panel;
        QStringList order;
        connect(&panel, &WidgetPropertyPluginOptivoFilter::requestUpdateSupportFuncions, this, [&](QString) { order << "support"; });
        connect(&panel, &WidgetPropertyPluginOptivoFilter::deviceIdChanged, this, [&](QString id, QString) { order << "device " + id; });
        connect(&panel, &WidgetPropertyPluginOptivoFilter::iconButtonFunctionDidChanged, this, [&](int f) { order << QString::number(f); });
        panel.onDeviceListChanged(QStringLiteral("{\"data\":[]}"));
        QVERIFY(order.isEmpty()); // an empty list adopts nothing
        panel.onDeviceListChanged(text(list));
        QCOMPARE(panel.form()->comboBoxPluginDeviceList->count(), 2);
        QCOMPARE(panel.form()->comboBoxPluginDeviceList->itemText(0), QStringLiteral("Cam A"));
        QCOMPARE(order, (QStringList{"support", "device a", "1"}));
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("Launch Optivo"));
        QVERIFY(!panel.form()->comboBoxPluginDeviceList->isEnabled());
    }
    // A stored camera not listed: one grey, unselectable row; the warning
    // once the engine is usable; a real pick removes the row.
    {
        WidgetPropertyPluginOptivoFilter panel;
        QJsonObject payload{{"deviceId", "gone"}, {"deviceName", "Old Cam"}, {"iconFun", 3}};
        panel.showWidgetUi(payload);
        QVERIFY(panel.form()->radioButtonPluginOff->isChecked());
        panel.onDeviceListChanged(text(list));
        panel.onDeviceListChanged(text(list)); // again: still one offline row
        QComboBox* box = panel.form()->comboBoxPluginDeviceList;
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), QStringLiteral("Old Cam"));
        QCOMPARE(qobject_cast<QStandardItemModel*>(box->model())->item(2)->flags(), Qt::ItemFlags());
        panel.OptivoStateChanged(1);
        panel.onSupportApiVersionChanged(true);
        panel.onGraphRunningChanged(true);
        panel.onSupportModeChanged(true);
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("This widget is not supported."));
        QVERIFY(!panel.form()->radioButtonPluginToggle->isEnabled());
        QVERIFY(box->isEnabled());
        panel.onReplyRequest(text(QJsonObject{{"request-type", "UpdateSupportFunction"}, {"data", true}}));
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("The data has been changed and cannot be linked ."));
        QSignalSpy picked(&panel, &WidgetPropertyPluginOptivoFilter::deviceIdChanged);
        box->setCurrentIndex(1);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().at(0).toString(), QStringLiteral("b"));
        QCOMPARE(box->count(), 2);
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QString());
        // Texts that are no object change nothing.
        panel.onDeviceListChanged(QStringLiteral("[1]"));
        panel.onReplyRequest(QStringLiteral("nope"));
        QCOMPARE(box->count(), 2);
    }
}

void TestOptivoKeys::snapshotPresses()
{
    PluginOptivoSnapshot action;
    action.init("snap", QJsonObject());
    WidgetIconPluginOptivoSnapshot* face = action.face();
    QTRY_COMPARE_WITH_TIMEOUT(face->runState(), 4, 8000);
    QVERIFY(action.isConnected());
    const QJsonValue id(QString::number(face->objId() * 1000 + 49));
    const int before = requests("takeSnapshot").size();
    for (int i = 0; i < 3; ++i)
        action.onAppTriggeredEvent({});
    QTRY_COMPARE_WITH_TIMEOUT(requests("takeSnapshot").size(), before + 3, 3000);
    for (const auto& f : requests("takeSnapshot").mid(before))
        QCOMPARE(f.object.value("message-id"), id);
    QVERIFY(!face->form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));

    // Graph stopped: the mark, but a press still goes out.
    m_engine->setGraphRunning(false);
    QTRY_COMPARE_WITH_TIMEOUT(face->runState(), 1, 5000);
    QVERIFY(face->form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
    action.onAppTriggeredEvent({});
    QTRY_COMPARE_WITH_TIMEOUT(requests("takeSnapshot").size(), before + 4, 3000);

    // The engine gone: nothing is sent, and the key gives no feedback.
    QSignalSpy closed(face, &OptivoCameraKeyFace::connectStateChange);
    m_engine->stop();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
    QVERIFY(!action.isConnected());
    action.onAppTriggeredEvent({});
    QVERIFY(!action.isConnected()); // a run does not pretend the link is up
    QVERIFY(!face->sendOptivoRequest("takeSnapshot", "49") || face->requestsBlocked());
    m_engine->listen();
    QTest::qWait(100);
    QCOMPARE(requests("takeSnapshot").size(), before + 4);
}

void TestOptivoKeys::snapshotPayloadAndWarnings()
{
    {
        PluginOptivoSnapshot action;
        action.init("s", QJsonObject{{"payload", QJsonObject()}});
        QCOMPARE(action.payload().titleList, QStringList{"Capture"});
        QCOMPARE(action.actionTitle(), QStringLiteral("Capture"));
        QCOMPARE(action.actionIconFilePath(), QStringLiteral(":/Optivo/images/mainpage_btn_optivo_snapshot.svg"));
    }
    {
        // A filter's payload: its keys are neither read nor written.
        PluginOptivoSnapshot action;
        action.init("s", QJsonObject{{"payload", filterPayload("c1", 2)}});
        QCOMPARE(action.payload().toJson().keys(),
                 (QStringList{"ImageOnFilename", "TitleTextOn", "actionTitle", "displayView", "version"}));
        QCOMPARE(action.actionTitle(), QStringLiteral("Filter"));
        // An empty preset list is completed from the defaults.
        PluginOptivoSnapshot preset;
        preset.init("s", QJsonObject{{"preset", QJsonObject{{"title list", QJsonArray()}, {"icon list", QJsonArray()}}}});
        QCOMPARE(preset.payload().titleList, QStringList{"Capture"});
        QCOMPARE(preset.payload().iconList.size(), 1);
    }
    WidgetPropertyPluginOptivoSnapshot panel;
    QJsonObject payload{{"titleOn", "Snap"}};
    panel.showWidgetUi(payload);
    QCOMPARE(panel.form()->txtEditPluginTitle->text(), QStringLiteral("Snap"));
    QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("Launch Optivo"));
    panel.OptivoStateChanged(1);
    QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("Software version out of date, please update Optivo."));
    panel.onSupportApiVersionChanged(true);
    panel.onGraphRunningChanged(true);
    QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("This widget will be disabled when using VTuber Profile."));
    panel.onSupportModeChanged(true);
    QCOMPARE(panel.form()->lblUnconnectWarning->text(), QString());
    QVERIFY(panel.form()->txtEditPluginTitle->isEnabled() && panel.form()->btnPluginImageEdit->isEnabled());
    QSignalSpy title(&panel, &WidgetPropertyPluginOptivoSnapshot::titleDidChange);
    QTest::keyClicks(panel.form()->txtEditPluginTitle, "!");
    QCOMPARE(title.count(), 1);
    QCOMPARE(panel.form()->lblPluginImageText->text(), QStringLiteral("Snap!"));
    panel.setActionModeState();
    QVERIFY(panel.form()->txtEditPluginTitle->isReadOnly());
    QVERIFY(panel.form()->btnPluginImageEdit->isHidden() && panel.form()->btnTextEdit->isHidden());
}

void TestOptivoKeys::gifSizes_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide on the face") << QSize(300, 100) << QSize(150, 108) << QSize(150, 50);
    QTest::newRow("tall on the face") << QSize(100, 200) << QSize(150, 108) << QSize(54, 108);
    QTest::newRow("face-sized") << QSize(150, 108) << QSize(150, 108) << QSize(150, 108);
    QTest::newRow("wide in the panel") << QSize(150, 54) << QSize(75, 54) << QSize(75, 27);
    QTest::newRow("narrow in the panel") << QSize(50, 54) << QSize(75, 54) << QSize(50, 54);
}

void TestOptivoKeys::gifSizes()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, box);
    QFETCH(QSize, shown);
    QCOMPARE(OptivoKeyPictures::movieSize(frame, box), shown);
}

void TestOptivoKeys::picturesOnFaceAndPanel()
{
    QTemporaryDir dir;
    const auto writeGif = [&](const QString& name, int w, int h) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(WidgetTest::gifBytes(w, h, {{0, 0, w, h, 1}, {0, 0, w, h, 2}}));
        return f.fileName();
    };
    const QString wide = writeGif("wide.gif", 300, 100);
    const QString capitals = writeGif("still.GIF", 300, 100);
    const QString tall = writeGif("tall.gif", 100, 200);

    PluginOptivoFilter action;
    action.init("pics", QJsonObject());
    WidgetIconPluginOptivoFilter* face = action.face();
    face->setImage(wide);
    QVERIFY(face->movieOn());
    QCOMPARE(face->movieOn()->scaledSize(), QSize(150, 50));
    const QPointer<QMovie> first = face->movieOn();
    face->setImage(tall);
    QCOMPARE(face->movieOn()->scaledSize(), QSize(54, 108));
    QTRY_VERIFY(!first); // the replaced animation is released
    face->setOffImage(capitals); // not "gif": a still picture
    QVERIFY(!face->movieOff());
    QVERIFY(!face->form()->imgPluginImageOff->pixmap().isNull());
    face->setOffImage(dir.filePath("none.png")); // no file: unchanged
    QVERIFY(!face->form()->imgPluginImageOff->pixmap().isNull());

    // A picture picked on the off tab goes to the off preview and the off
    // face, through the real menu, file dialog and icon builder.
    QImage picture(300, 216, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString picked = dir.filePath("picked.png");
    QVERIFY(picture.save(picked));
    WidgetPropertyPluginOptivoFilter* panel = action.panel();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    panel->form()->offTabClickArea->click();
    QVERIFY(panel->form()->imgPluginImage->isHidden());
    const qint64 onPicture = panel->form()->imgPluginImage->pixmap().cacheKey();
    QSignalSpy on(panel, &WidgetPropertyPluginOptivoFilter::imageDidChange);
    QSignalSpy off(panel, &WidgetPropertyPluginOptivoFilter::imageOffDidChange);
    WidgetTest::ModalAnswer<DialogIconEditMenu> menu(
        [](DialogIconEditMenu* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnLocalDisk"))->click(); });
    TestSupport::answerFileDialog(picked);
    WidgetTest::ModalAnswer<DialogIconBuilder> builder(
        [](DialogIconBuilder* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); });
    panel->form()->btnPluginImageEdit->click();
    QVERIFY(menu.answered());
    QVERIFY(builder.answered());
    QCOMPARE(on.count(), 0);
    QCOMPARE(off.count(), 1);
    QCOMPARE(action.payload().iconList.at(1), off.first().first().toString());
    QVERIFY(!panel->form()->imgPluginImageOff->pixmap().isNull());
    QCOMPARE(panel->form()->imgPluginImage->pixmap().cacheKey(), onPicture); // the on preview is as it was
    panel->hide();
}

namespace {

// Shows an animated picture on each picture of a face of type Face, then
// deletes the face: the animations go with it.
template<typename Face>
void checkAnimationsGoWithTheFace(const QString& gif)
{
    auto face = std::make_unique<Face>();
    QList<QPointer<QMovie>> movies;
    face->setImage(gif);
    movies.append(face->template findChild<QLabel*>(QStringLiteral("imgPluginImage"))->movie());
    if constexpr (requires { face->setOffImage(gif); }) {
        face->setOffImage(gif);
        movies.append(face->template findChild<QLabel*>(QStringLiteral("imgPluginImageOff"))->movie());
    }
    for (const QPointer<QMovie>& movie : std::as_const(movies))
        QVERIFY2(movie && movie->state() == QMovie::Running, Face::staticMetaObject.className());
    face.reset();
    for (const QPointer<QMovie>& movie : std::as_const(movies))
        QVERIFY2(!movie, Face::staticMetaObject.className());
}

} // namespace

void TestOptivoKeys::animationsGoWithTheFace()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("moving.gif"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(WidgetTest::gifBytes(30, 20, {{0, 0, 30, 20, 1}, {0, 0, 30, 20, 2}}));
    f.close();
    checkAnimationsGoWithTheFace<WidgetIconPluginOptivoFilter>(f.fileName());
    if (QTest::currentTestFailed())
        return;
    checkAnimationsGoWithTheFace<WidgetIconPluginOptivoEffect>(f.fileName());
    if (QTest::currentTestFailed())
        return;
    checkAnimationsGoWithTheFace<WidgetIconPluginOptivoRtxEffect>(f.fileName());
    if (QTest::currentTestFailed())
        return;
    checkAnimationsGoWithTheFace<WidgetIconPluginOptivoSnapshot>(f.fileName());
}

// The fake engine's face effects and background removal, which the effect
// keys use: the list, the settings on the current or a named camera, and one
// event per change.
void TestOptivoKeys::fakeEngineEffects()
{
    QWebSocket link;
    QList<QJsonObject> got;
    connect(&link, &QWebSocket::textMessageReceived, this,
            [&](const QString& t) { got.append(QJsonDocument::fromJson(t.toUtf8()).object()); });
    QSignalSpy open(&link, &QWebSocket::connected);
    link.open(QUrl(m_engine->url() + QStringLiteral("/?uid=fr")));
    QVERIFY(open.wait(3000));
    int id = 100;
    const auto ask = [&](const QString& type, const QJsonObject& params = {}) {
        QJsonObject o = params;
        o.insert("request-type", type);
        o.insert("message-id", QString::number(++id));
        link.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson()));
        const int want = id;
        QJsonObject reply;
        // No answer in time leaves the reply empty, which the checks catch.
        (void)QTest::qWaitFor([&] {
            for (const QJsonObject& m : std::as_const(got))
                if (m.value("message-id").toInt() == want)
                    reply = m;
            return !reply.isEmpty();
        }, 3000);
        return reply;
    };
    const auto events = [&](const QString& type) {
        int n = 0;
        for (const QJsonObject& m : std::as_const(got))
            n += m.value("event-type").toString() == type ? 1 : 0;
        return n;
    };
    QCOMPARE(ask("getSupportEffects", QJsonObject{{"id", "c1"}}).value("effects").toArray().size(), 4);
    QCOMPARE(ask("getSupportEffects").value("status").toString(), QStringLiteral("ok")); // the current camera
    // The current camera is c2: enable and index act on it.
    ask("setEnableFaceEffect", QJsonObject{{"enable", true}});
    ask("setFaceEffectIndex", QJsonObject{{"index", 3}});
    QTRY_COMPARE_WITH_TIMEOUT(events("faceEffectParamChange"), 2, 3000);
    const QJsonObject face = ask("getFaceEffectIndex", QJsonObject{{"id", "c2"}});
    QCOMPARE(face.value("enable").toBool(), true);
    QCOMPARE(face.value("index").toInt(), 3);
    QCOMPARE(ask("getFaceEffectIndex", QJsonObject{{"id", "c1"}}).value("enable").toBool(), false);
    ask("setFaceEffectIndex", QJsonObject{{"index", 3}}); // no change, no event
    ask("setEnableBackgroundRemove", QJsonObject{{"id", "c1"}, {"enable", true}});
    ask("setBackgroundRemoveMode", QJsonObject{{"id", "c1"}, {"mode", "transparency"}});
    QTRY_COMPARE_WITH_TIMEOUT(events("backgroundRemoveParamChange"), 2, 3000);
    const QJsonObject rtx = ask("getBackgroundRemoveMode", QJsonObject{{"id", "c1"}});
    QCOMPARE(rtx.value("enable").toBool(), true);
    QCOMPARE(rtx.value("mode").toString(), QStringLiteral("transparency"));
    QCOMPARE(ask("getBackgroundRemoveMode", QJsonObject{{"id", "nope"}}).value("status").toString(),
             QStringLiteral("error"));
    // A test's setter announces too.
    m_engine->setFaceEffect("c1", true, 1);
    QTRY_COMPARE_WITH_TIMEOUT(events("faceEffectParamChange"), 3, 3000);
    QCOMPARE(events("faceEffectParamChange"), 3);
}

namespace {

QJsonObject effectData(const QString& device, int effect, int function)
{
    return QJsonObject{{"uuid", "effect-key"}, {"titleOn", "Effect"}, {"titleOff", "Effect Off"},
                       {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_effect_on.svg"},
                       {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_effect_off.svg"},
                       {"deviceId", device}, {"deviceName", "Cam"}, {"effectId", effect}, {"effectName", "Crown"},
                       {"iconFun", function}};
}

} // namespace

// The effect key face on the fake: the effect list for the panel, the
// press (camera, enable, index), the engine's change read back, replies of
// other faces ignored.
void TestOptivoKeys::effectFacePress()
{
    WidgetIconPluginOptivoEffect face;
    QSignalSpy notices(&face, &OptivoCameraKeyFace::replyRequest);
    QJsonObject data = effectData("c1", 3, 1);
    face.showWidgetIconUi(data);
    QTRY_COMPARE_WITH_TIMEOUT(face.runState(), 4, 8000);
    QVERIFY(!face.isStateOn());
    QVERIFY(!face.form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
    bool listed = false;
    for (const auto& n : std::as_const(notices)) {
        const QJsonObject o = QJsonDocument::fromJson(n.first().toString().toUtf8()).object();
        if (o.value("request-type") == QLatin1String("UpdateFaceEffectTypeList"))
            listed = o.value("data").toArray().size() == 4;
    }
    QVERIFY(listed);

    const QString base = QString::number(face.objId() * 1000);
    const int from = m_engine->frameCount();
    face.exeAction();
    face.exeAction(); // busy: ignored
    QTRY_VERIFY_WITH_TIMEOUT(!requests("setFaceEffectIndex").isEmpty(), 3000);
    // The face's own requests, without the connector's.
    QStringList order;
    for (const auto& f : m_engine->framesFrom(from))
        if (f.object.value("message-id").toString().toInt() / 1000 == face.objId())
            order.append(f.requestType() + ' ' + f.object.value("message-id").toString());
    QCOMPARE(order.mid(0, 4), (QStringList{"setCurrentDevice " + QString::number(face.objId() * 1000 + 12),
                                           "getCurrentDevice " + QString::number(face.objId() * 1000 + 13),
                                           "setEnableFaceEffect " + QString::number(face.objId() * 1000 + 22),
                                           "setFaceEffectIndex " + QString::number(face.objId() * 1000 + 25)}));
    QCOMPARE(requests("setEnableFaceEffect").last().object.value("enable"), QJsonValue(true));
    QCOMPARE(requests("setFaceEffectIndex").last().object.value("index"), QJsonValue(3));
    // The engine's change: "getFaceEffectIndex" and the on look.
    QTRY_VERIFY_WITH_TIMEOUT(face.isStateOn(), 3000);
    QCOMPARE(requests("getFaceEffectIndex").last().object.value("id"), QJsonValue("c1"));
    QVERIFY(!face.form()->imgPluginImage->isHidden());
    // A reply numbered for another face changes nothing.
    QMetaObject::invokeMethod(&face, "onMessage",
                              Q_ARG(QString, text(QJsonObject{{"status", "ok"},
                                                              {"message-id", (face.objId() + 1) * 1000 + 24},
                                                              {"enable", false}, {"index", 3}})));
    QVERIFY(face.isStateOn());
    // Toggle again: off alone.
    const int enables = requests("setEnableFaceEffect").size();
    const int indexes = requests("setFaceEffectIndex").size();
    face.exeAction();
    QTRY_COMPARE_WITH_TIMEOUT(requests("setEnableFaceEffect").size(), enables + 1, 3000);
    QCOMPARE(requests("setEnableFaceEffect").last().object.value("enable"), QJsonValue(false));
    QTRY_VERIFY_WITH_TIMEOUT(!face.isStateOn(), 3000);
    QCOMPARE(requests("setFaceEffectIndex").size(), indexes);
    Q_UNUSED(base)
}

void TestOptivoKeys::effectFaceWithoutEffect()
{
    WidgetIconPluginOptivoEffect face;
    QJsonObject data = effectData("c1", -1, 1);
    face.showWidgetIconUi(data);
    QTRY_COMPARE_WITH_TIMEOUT(face.runState(), 4, 8000);
    QTest::qWait(900); // past the evaluation after the settings
    // No effect chosen: the key is unusable, though the camera is ready.
    QVERIFY(face.form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
    const int presses = requests("setCurrentDevice").size();
    face.exeAction();
    QTest::qWait(200);
    QCOMPARE(requests("setCurrentDevice").size(), presses);
    // A notice for every camera carries no support flags of this one.
    QMetaObject::invokeMethod(&face, "onReplyRequest",
                              Q_ARG(QString, text(QJsonObject{{"request-type", "SupportFunctions"}, {"deviceId", "999"},
                                                              {"list0", false}, {"list1", false}, {"list2", false},
                                                              {"list3", false}})));
    QVERIFY(face.isSupported());
    // Choosing an effect makes it usable.
    face.onFaceEffectTypeChanged("Hat", 1);
    QCOMPARE(face.effectId(), 1);
    QVERIFY(!face.form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
}

// A filter key of c1 and an effect key of c2 on one engine link, pressed
// together while the engine's answers are held: the effect key selects its
// camera only once the filter switch is answered, so each switch acts on
// its own camera; the effect key pressed twice while the engine announces
// its changes late switches off and then on.
void TestOptivoKeys::camerasTakeTurnsOnOneLink()
{
    WidgetIconPluginOptivoFilter filter;
    QJsonObject filterData{{"uuid", "filter-key"}, {"titleOn", "Filter"},     {"titleOff", "Filter Off"},
                           {"deviceId", "c1"},     {"deviceName", "Cam One"}, {"iconFun", 1}};
    filter.showWidgetIconUi(filterData);
    WidgetIconPluginOptivoEffect effect;
    QJsonObject data = effectData("c2", 3, 1);
    effect.showWidgetIconUi(data);
    QTRY_COMPARE_WITH_TIMEOUT(filter.runState(), 4, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(effect.runState(), 4, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(filter.isStateOn(), 3000); // c1's filters are on
    const QString f = QString::number(filter.objId());
    const QString e = QString::number(effect.objId());
    // The selections and switches from frame `from` on, each with its sender.
    const auto turns = [this](int from) {
        QStringList out;
        for (const auto& frame : m_engine->framesFrom(from)) {
            const QString type = frame.requestType();
            const QString sender = QString::number(frame.object.value("message-id").toString().toInt() / 1000);
            if (type == QLatin1String("setCurrentDevice"))
                out.append(sender + ' ' + type + ' ' + frame.object.value("id").toString());
            else if (type.startsWith(QLatin1String("setEnable")))
                out.append(sender + ' ' + type + (frame.object.value("enable").toBool() ? " true" : " false"));
            else if (type == QLatin1String("setFaceEffectIndex"))
                out.append(sender + ' ' + type + ' ' + QString::number(frame.object.value("index").toInt()));
        }
        return out;
    };

    int from = m_engine->frameCount();
    m_engine->hold();
    filter.exeAction();
    effect.exeAction();
    QTRY_COMPARE_WITH_TIMEOUT(turns(from), QStringList{f + " setCurrentDevice c1"}, 3000);
    QTest::qWait(50);
    QCOMPARE(turns(from), QStringList{f + " setCurrentDevice c1"}); // the effect key waits its turn
    m_engine->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(turns(from).size(), 5, 3000);
    QCOMPARE(turns(from),
             (QStringList{f + " setCurrentDevice c1", f + " setEnableFilters false", e + " setCurrentDevice c2",
                          e + " setEnableFaceEffect true", e + " setFaceEffectIndex 3"}));
    QVERIFY(!m_engine->camera("c1")->filtersEnabled);
    QVERIFY(m_engine->camera("c2")->faceEffectEnabled);
    QCOMPARE(m_engine->camera("c2")->faceEffectIndex, 3);
    QTRY_VERIFY_WITH_TIMEOUT(effect.isStateOn(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!filter.isStateOn(), 3000);

    from = m_engine->frameCount();
    m_engine->holdEvents("faceEffectParamChange");
    effect.exeAction();
    QTRY_COMPARE_WITH_TIMEOUT(turns(from).size(), 2, 3000);
    effect.exeAction();
    QTRY_COMPARE_WITH_TIMEOUT(turns(from).size(), 5, 3000);
    QCOMPARE(turns(from),
             (QStringList{e + " setCurrentDevice c2", e + " setEnableFaceEffect false", e + " setCurrentDevice c2",
                          e + " setEnableFaceEffect true", e + " setFaceEffectIndex 3"}));
    m_engine->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->camera("c2")->faceEffectEnabled, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(effect.isStateOn(), 3000);
}

void TestOptivoKeys::everyCameraIsQueried_data()
{
    // Which of the three cameras have filters.
    QTest::addColumn<QList<bool>>("filters");
    QTest::newRow("middle camera without") << QList<bool>{true, false, true};
    QTest::newRow("middle camera with") << QList<bool>{false, true, false};
}

// Three cameras: the connector queries the flags of each, the middle one
// too. Three filter keys, each moved to another camera in its panel at the
// same time, each show the filters of their new camera: the answers come
// from the connector (a key asks the engine itself only when it opens).
void TestOptivoKeys::everyCameraIsQueried()
{
    QFETCH(QList<bool>, filters);
    QList<FakeOptivoEngine::Camera> cameras;
    for (int i = 0; i < 3; ++i) {
        cameras << camera(QStringLiteral("c%1").arg(i + 1), QStringLiteral("Cam %1").arg(i + 1));
        cameras.last().supportFilters = filters.at(i);
    }
    m_engine->setCameras(cameras);
    m_engine->setCurrentCamera("c1");
    const int from = m_engine->frameCount();
    // Key k starts on camera k and moves to camera k + 1 (the last to the first).
    std::array<std::unique_ptr<PluginOptivoFilter>, 3> keys;
    for (int k = 0; k < 3; ++k) {
        keys[k] = std::make_unique<PluginOptivoFilter>();
        keys[k]->init(QStringLiteral("key-%1").arg(k),
                      QJsonObject{{"payload", filterPayload(QStringLiteral("c%1").arg(k + 1), 1)}});
    }
    const auto state = [](bool supported) { return supported ? 4 : 5; };
    for (int k = 0; k < 3; ++k)
        QTRY_COMPARE_WITH_TIMEOUT(keys[k]->face()->runState(), state(filters.at(k)), 8000);
    // The connector's own queries (message id 17): each camera once, once
    // the delay timer has passed the last one.
    const auto connectorQueries = [&] {
        QStringList ids;
        for (const auto& frame : m_engine->framesFrom(from))
            if (frame.requestType() == QLatin1String("isSupportFilters")
                && frame.object.value("message-id").toString() == QLatin1String("17"))
                ids << frame.object.value("id").toString();
        return ids;
    };
    QTRY_COMPARE_WITH_TIMEOUT(connectorQueries(), (QStringList{"c1", "c2", "c3"}), 5000);

    for (int k = 0; k < 3; ++k) {
        QComboBox* list = keys[k]->panel()->form()->comboBoxPluginDeviceList;
        const int row = list->findText(QStringLiteral("Cam %1").arg((k + 1) % 3 + 1));
        QVERIFY(row >= 0);
        list->setCurrentIndex(row);
    }
    for (int k = 0; k < 3; ++k) {
        const bool supported = filters.at((k + 1) % 3);
        QTRY_COMPARE_WITH_TIMEOUT(keys[k]->face()->runState(), state(supported), 5000);
        QCOMPARE(keys[k]->payload().deviceId, QStringLiteral("c%1").arg((k + 1) % 3 + 1));
        QCOMPARE(keys[k]->face()->form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"),
                 !supported);
        QCOMPARE(keys[k]->panel()->form()->lblUnconnectWarning->text()
                     == QLatin1String("This widget is not supported."),
                 !supported);
        QCOMPARE(keys[k]->panel()->form()->radioButtonPluginToggle->isEnabled(), supported);
    }
    // The answers were in: nothing was queried again.
    QCOMPARE(connectorQueries(), (QStringList{"c1", "c2", "c3"}));
}

void TestOptivoKeys::everySenderActsOnItsCamera_data()
{
    // "<sender> <camera>": a filter key, the ePTZ client's switch (toggle,
    // preset 3) or an image knob's turn; the second acts `gap` ms after the
    // first.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("gap");
    const QList<QPair<QString, QString>> pairs{
        {"filter c1", "eptz c2"}, {"image c1", "filter c2"}, {"eptz c1", "image c2"}};
    for (const auto& pair : pairs) {
        for (bool swapped : {false, true}) {
            const QString a = swapped ? pair.second : pair.first;
            const QString b = swapped ? pair.first : pair.second;
            for (int gap : {0, 100, 300})
                QTest::addRow("%s, then %s %d ms later", qPrintable(a), qPrintable(b), gap) << a << b << gap;
        }
    }
}

// Two senders of the plug-in on two cameras, the filter keys and knobs on
// their two links and the ePTZ client on the engine's ePTZ endpoint: every
// request that names no camera reaches the engine while its own action's
// camera is the current one, whichever acts first and however close.
void TestOptivoKeys::everySenderActsOnItsCamera()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, gap);
    const QJsonArray brightness{QJsonObject{{"name", "brightness"}, {"min", 0}, {"max", 255}, {"default", 128},
                                            {"auto", false}, {"disable", false}, {"value", 100}}};
    auto c1 = camera("c1", "Cam One");
    auto c2 = camera("c2", "Cam Two");
    c1.videoProperties = c2.videoProperties = brightness;
    m_engine->setCameras({c1, c2});

    // The requests of each sender that act on the current camera.
    const QMap<QString, QStringList> acting{{"filter", {"setEnableFilters"}},
                                            {"eptz", {"setEnableEptz", "setEptzMode", "setEptzPresetIndex"}},
                                            {"image", {"setVideoProperty"}}};
    QMap<QString, QString> cameraOf; // request type -> the camera of its action
    std::unique_ptr<WidgetIconPluginOptivoFilter> filter;
    std::unique_ptr<OptivoEptzClient> eptz;
    std::unique_ptr<PluginOptivoImage> image;
    const auto guard = qScopeGuard([&] {
        image.reset();
        OptivoClient::deleteInstance();
    });
    QStringList expected;
    QList<std::function<void()>> acts;
    for (const QString& sender : {first, second}) {
        const QString kind = sender.section(' ', 0, 0);
        const QString cam = sender.section(' ', 1, 1);
        for (const QString& type : acting.value(kind)) {
            cameraOf.insert(type, cam);
            expected << type + " on " + cam;
        }
        if (kind == QLatin1String("filter")) {
            filter = std::make_unique<WidgetIconPluginOptivoFilter>();
            QJsonObject data{{"uuid", "filter-key"}, {"titleOn", "Filter"}, {"titleOff", "Filter Off"},
                             {"deviceId", cam},      {"deviceName", cam},   {"iconFun", 1}};
            filter->showWidgetIconUi(data);
            QTRY_COMPARE_WITH_TIMEOUT(filter->runState(), 4, 8000);
            acts << [&filter] { filter->exeAction(); };
        } else if (kind == QLatin1String("eptz")) {
            eptz = std::make_unique<OptivoEptzClient>();
            eptz->init(m_engine->url());
            QTRY_VERIFY_WITH_TIMEOUT(
                !eptz->getEptzSupportParams("t", cam).value("support").toObject().isEmpty(), 8000);
            acts << [&eptz, cam] {
                eptz->manipulateOptivo(cam, Optivo::ePTZ::Mode(3), Optivo::ePTZ::Toggle, false);
            };
        } else {
            image = std::make_unique<PluginOptivoImage>();
            image->init("image-knob", QJsonObject{{"payload", QJsonObject{{"version", 1},
                                                                           {"titlelist", QJsonArray{"Video"}},
                                                                           {"deviceId", cam},
                                                                           {"deviceName", cam},
                                                                           {"propertyName", "brightness"}}}});
            QTRY_VERIFY_WITH_TIMEOUT(image->isReady() && image->syncState() == PluginOptivoImage::OPTIVO_ONLINE,
                                     8000);
            acts << [&image] {
                image->onHostMessage(QJsonObject{
                    {"task", KxRemoteCommands::kNotificationKnobPluginValueChanged},
                    {"params", QJsonObject{{"pluginId", "image-knob"}, {"value", 60}}}});
            };
        }
    }
    // The first sender starts from the other camera.
    m_engine->setCurrentCamera(first.section(' ', 1, 1) == QLatin1String("c1") ? "c2" : "c1");
    QTest::qWait(100);

    const int from = m_engine->frameCount();
    acts.at(0)();
    if (gap > 0)
        QTest::qWait(gap);
    acts.at(1)();
    const auto acted = [&] {
        QStringList out;
        for (const auto& f : m_engine->framesFrom(from))
            if (cameraOf.contains(f.requestType()))
                out << f.requestType() + " on " + f.current;
        return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(acted().size() >= expected.size(), 5000);
    QTest::qWait(100); // nothing more comes
    QStringList got = acted();
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
}

QTEST_MAIN(TestOptivoKeys)
#include "tst_optivo_keys.moc"
