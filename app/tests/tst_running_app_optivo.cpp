// The running program with the delivered camera plug-in library (from
// build/Frameworks) and the fake webcam engine, whose address is in the
// private home's common settings: plugging a ZD77 loads the library and
// starts its camera service; each camera key stored on a function key runs
// on the virtual controller's key against the engine; quitting ends cleanly.

#include "RunningAppHarness.h"

#include "FakeOptivoEngine.h"
#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"
#include "ZdSimInput.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString kSerial = QStringLiteral("SIMCAM0000001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

const QString kZd44Serial = QStringLiteral("SIMCAM0000044");
const QString kZd44Targets = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");

// The engine in a thread of its own, so that it answers while the test
// blocks on the control channel.
class Engine : public FakeOptivoEngine
{
public:
    bool start()
    {
        Camera c1;
        c1.id = QStringLiteral("c1");
        c1.name = QStringLiteral("Cam One");
        c1.videoProperties = QJsonArray{QJsonObject{{"name", "brightness"}, {"min", 0}, {"max", 255}, {"default", 128},
                                                    {"auto", false}, {"disable", false}, {"value", 100}}};
        setCameras({c1});
        return listen();
    }
};

class EngineThread : public FakeThread<Engine>
{
public:
    bool writeUrl(const QString& file) const
    {
        return call([&](Engine& e) { return e.writeEngineUrl(file); });
    }
    int eptzLinks() const
    {
        int n = 0;
        call([&](Engine& e) {
            n = e.eptzLinkCount();
            return true;
        });
        return n;
    }
    // The requests of the main endpoint of one type.
    int count(const QString& type) const
    {
        int n = 0;
        call([&](Engine& e) {
            n = int(e.requests(type).size());
            return true;
        });
        return n;
    }
    // The last request of the main endpoint of one type.
    QJsonObject last(const QString& type) const
    {
        QJsonObject o;
        call([&](Engine& e) {
            const auto frames = e.requests(type);
            if (!frames.isEmpty())
                o = frames.last().object;
            return true;
        });
        return o;
    }
    QStringList mainTypesFrom(int from) const
    {
        QStringList out;
        call([&](Engine& e) {
            for (const auto& f : e.framesFrom(from)) {
                if (!f.eptz)
                    out.append(f.requestType());
            }
            return true;
        });
        return out;
    }
    // The values of the main endpoint's "setVideoProperty" requests for a property.
    QList<int> videoWrites(const QString& name) const
    {
        QList<int> out;
        call([&](Engine& e) {
            for (const auto& f : e.requests(QStringLiteral("setVideoProperty")))
                if (f.object.value(QStringLiteral("name")).toString() == name)
                    out.append(f.object.value(QStringLiteral("value")).toInt());
            return true;
        });
        return out;
    }
    // The camera's brightness (its first video property) as the engine has it.
    int brightness(const QString& camera) const
    {
        int v = -1;
        call([&](Engine& e) {
            v = e.camera(camera)->videoProperties.at(0).toObject().value(QStringLiteral("value")).toInt();
            return true;
        });
        return v;
    }
    // The engine says that the camera's properties changed, as it does when
    // they are changed from outside: a knob reads them and its value again.
    bool announcePropertyChange(const QString& camera) const
    {
        return call([&](Engine& e) {
            e.sendEvent(QJsonObject{{"event-type", "enableVideoPropertyChange"}, {"id", camera}});
            return true;
        });
    }
    int frameCount() const
    {
        int n = 0;
        call([&](Engine& e) {
            n = e.frameCount();
            return true;
        });
        return n;
    }
    // The main endpoint's requests from index `from` on.
    QList<FakeOptivoEngine::Frame> mainFramesFrom(int from) const
    {
        QList<FakeOptivoEngine::Frame> out;
        call([&](Engine& e) {
            for (const auto& f : e.framesFrom(from))
                if (!f.eptz)
                    out.append(f);
            return true;
        });
        return out;
    }
    bool filtersOn(const QString& camera) const
    {
        return call([&](Engine& e) { return e.camera(camera) && e.camera(camera)->filtersEnabled; });
    }
    void hold() const
    {
        call([](Engine& e) {
            e.hold();
            return true;
        });
    }
    void holdFrom(const QString& type) const
    {
        call([&](Engine& e) {
            e.holdFrom(type);
            return true;
        });
    }
    void holdEvents(const QString& type) const
    {
        call([&](Engine& e) {
            e.holdEvents(type);
            return true;
        });
    }
    void releaseHeld() const
    {
        call([](Engine& e) {
            e.releaseHeld();
            return true;
        });
    }
    // The main endpoint's links that asked which camera is current
    // ("getCurrentDevice") in the frames from `from` on.
    QSet<int> linksAskingTheCurrentCamera(int from) const
    {
        QSet<int> out;
        call([&](Engine& e) {
            for (const auto& f : e.framesFrom(from))
                if (!f.eptz && f.requestType() == QLatin1String("getCurrentDevice"))
                    out.insert(f.link);
            return true;
        });
        return out;
    }
    // "<type> on <camera>" of every request of the given types from frame
    // `from` on, with the engine's current camera when it came (both
    // endpoints).
    QStringList actedOn(int from, const QStringList& types) const
    {
        QStringList out;
        call([&](Engine& e) {
            for (const auto& f : e.framesFrom(from))
                if (types.contains(f.requestType()))
                    out.append(f.requestType() + QStringLiteral(" on ") + f.current);
            return true;
        });
        return out;
    }
    qint64 now() const
    {
        qint64 t = -1;
        call([&](Engine& e) {
            t = e.now();
            return true;
        });
        return t;
    }
    // The ePTZ requests that set something, in order, with their objects.
    QList<QJsonObject> eptzSets() const
    {
        QList<QJsonObject> out;
        call([&](Engine& e) {
            for (const auto& f : e.eptzRequests()) {
                if (f.requestType().startsWith(QLatin1String("set")))
                    out.append(f.object);
            }
            return true;
        });
        return out;
    }
};

// What a camera sender's log line says once a press (or a knob's turn) acts
// (PressOutcomeNote).
const QString kPressActs = QStringLiteral("a press acts");
const QString kTurnOrPressActs = QStringLiteral("a turn or press acts");

// The key of a camera face's log lines: its class and camera.
QString faceKey(const char* face, const char* camera)
{
    return QStringLiteral("[OrvPluginOptivo::%1] %2").arg(QLatin1String(face), QLatin1String(camera));
}

// The dealer's line of a knob action's range, which the action sends once
// it has asked for the knob's events.
QString knobGreeting(const QString& knob)
{
    return QStringLiteral("onUpdateKnobPluginIntrinsicData(const QJsonObject &) ") + knob;
}

// The object id of the face that sent a request (its message id is the
// object id x 1000 + a local id).
int senderOf(const FakeOptivoEngine::Frame& f)
{
    return f.object.value(QStringLiteral("message-id")).toString().toInt() / 1000;
}

QJsonObject filterPayload(const QString& title, const QString& camera)
{
    return QJsonObject{{"version", 1},
                       {"TitleTextOn", title},
                       {"TitleTextOff", title + " Off"},
                       {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_filter_on.svg"},
                       {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_filter_off.svg"},
                       {"actionTitle", title},
                       {"DeviceId", camera},
                       {"DeviceName", camera},
                       {"HotkeyFun", 1}};
}

QJsonObject effectPayload(const QString& title, const QString& camera)
{
    return QJsonObject{{"version", 1},
                       {"TitleTextOn", title},
                       {"TitleTextOff", title + " Off"},
                       {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_effect_on.svg"},
                       {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_effect_off.svg"},
                       {"actionTitle", title},
                       {"DeviceId", camera},
                       {"DeviceName", camera},
                       {"EffectId", 3},
                       {"EffectName", "Effect 3"},
                       {"HotkeyFun", 1}};
}

// "type camera-or-value" of the camera selections and filter switches of
// the frames, each with the face that sent it: "3 setCurrentDevice c1",
// "3 setEnableFilters true".
QStringList selectionsAndSwitches(const QList<FakeOptivoEngine::Frame>& frames)
{
    QStringList out;
    for (const auto& f : frames) {
        if (f.requestType() == QLatin1String("setCurrentDevice"))
            out.append(QStringLiteral("%1 setCurrentDevice %2").arg(senderOf(f)).arg(f.object.value("id").toString()));
        else if (f.requestType() == QLatin1String("setEnableFilters"))
            out.append(QStringLiteral("%1 setEnableFilters %2")
                           .arg(senderOf(f))
                           .arg(f.object.value("enable").toBool() ? "true" : "false"));
    }
    return out;
}

// Two streams side by side for `ms` of the test's clock: `turn` at once and
// then at gaps drawn from `turnGap`, `other` first and then at gaps drawn
// from `otherGap` (ms, both ends included). False as soon as one fails.
bool twoStreams(QRandomGenerator& random, int ms, QPair<int, int> turnGap, QPair<int, int> otherGap,
                const std::function<bool()>& turn, const std::function<bool()>& other)
{
    QElapsedTimer clock;
    clock.start();
    qint64 nextTurn = 0;
    qint64 nextOther = random.bounded(otherGap.first, otherGap.second + 1);
    while (clock.elapsed() < ms) {
        const qint64 due = std::min(nextTurn, nextOther);
        if (clock.elapsed() < due)
            QTest::qWait(int(due - clock.elapsed()));
        if (clock.elapsed() >= nextTurn) {
            if (!turn())
                return false;
            nextTurn = clock.elapsed() + random.bounded(turnGap.first, turnGap.second + 1);
        }
        if (clock.elapsed() >= nextOther) {
            if (!other())
                return false;
            nextOther = clock.elapsed() + random.bounded(otherGap.first, otherGap.second + 1);
        }
    }
    return true;
}

// The centre of a touch cell of the panel (columns and rows of 158 x 116).
QPoint cellCentre(int column, int row)
{
    return QRect(9 + column * 158, 10 + row * 116, 150, 108).center();
}

QJsonObject eptzPayload(const QString& camera)
{
    return QJsonObject{{"version", 1},
                       {"titlelist", QJsonArray{"ePTZ Off", "ePTZ"}},
                       {"iconlist", QJsonArray{":/Optivo/images/mainpage_btn_optivo_eptz_off.svg",
                                               ":/Optivo/images/mainpage_btn_optivo_eptz_on.svg"}},
                       {"deviceId", camera},
                       {"deviceName", camera},
                       {"mode", 3},
                       {"option", 0},
                       {"liveFeed", false}};
}

QJsonObject imagePayload(const QString& camera)
{
    return QJsonObject{{"version", 1},        {"titlelist", QJsonArray{"Video"}}, {"color", "#ff0000"},
                       {"deviceId", camera}, {"deviceName", camera},             {"propertyName", "brightness"}};
}

// The requests of each camera sender of the program that act on the
// engine's current camera.
const QMap<QString, QStringList>& actingRequests()
{
    static const QMap<QString, QStringList> acting{{"filter", {"setEnableFilters"}},
                                                   {"effect", {"setEnableFaceEffect", "setFaceEffectIndex"}},
                                                   {"eptz", {"setEnableEptz", "setEptzMode", "setEptzPresetIndex"}},
                                                   {"image", {"setVideoProperty"}}};
    return acting;
}

} // namespace

class TestRunningAppOptivo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void controllerStartsTheCameraService();
    void eptzKeySwitchesTheCamera();
    void filterAndSnapshotKeys();
    void filterKeysTakeTurnsWithTheCamera();
    void effectKey();
    void zoomAndFocusKnobsOnTheZd44();
    void imageKnobOnTheZd44();
    void imageKnobKeepsTheLastTurnWhileItsPropertiesAreReadAgain();
    void imageKnobShowsTheCameraValueAfterATurnNotDone_data();
    void imageKnobShowsTheCameraValueAfterATurnNotDone();
    void sendersOfTwoCamerasTakeTurns_data();
    void sendersOfTwoCamerasTakeTurns();
    void imageKnobSelectsItsCameraAgainAfterAnOutsideSwitch();
    void imageKnobWritesOnItsCameraWhileTheEngineSwitchesAtRandom_data();
    void imageKnobWritesOnItsCameraWhileTheEngineSwitchesAtRandom();
    void eptzKeyActsOnItsCameraAfterAnOutsideSwitchInItsPause_data();
    void eptzKeyActsOnItsCameraAfterAnOutsideSwitchInItsPause();
    void cameraKeysActOnTheirCameraWhileTheEngineSwitchesAtRandom_data();
    void cameraKeysActOnTheirCameraWhileTheEngineSwitchesAtRandom();
    void cameraKeyPressNotDoneWhileAnotherCameraStaysCurrent_data();
    void cameraKeyPressNotDoneWhileAnotherCameraStaysCurrent();
    void longCameraListLeavesKeysAnswering();
    void cleanupTestCase();

private:
    // The program of the turn-taking rows: a ZD44 with the camera senders
    // of both cameras on its cells and knobs, each seen to work once.
    bool startSendersProgram();
    // Ends it, which exits with 0.
    void stopSendersProgram();
    // Makes `camera` the engine's current one from outside the program (as
    // the engine's own window does) and waits until the program has heard
    // of it: each of its links that follows the current camera asks again
    // which it is. True at once when it already was the current one.
    bool switchCameraFromOutside(const QString& camera);
    // What a sender ("filter c1", "eptz c2", "image c1", ...) is given by a
    // user: a tap of its cell, a turn of its knob.
    bool act(const QString& sender);
    // Turns knob `knob` of the ZD44 by `delta` counts.
    bool turnKnob(int knob, int delta);
    bool tapCell(int column);
    bool storeKnobProfile(const QList<QPair<QString, QJsonObject>>& knobs, int firstKnob = 0) const;
    // The program with the image knob of c1's brightness on knob 0 of the
    // ZD44 (the engine's address stored before), started and the ZD44
    // plugged, until the knob says that a turn acts and the controller's
    // knob stands where the camera's brightness (100) is, as the program set
    // it: the turns count from there, as a knob's turns do.
    void startWithTheImageKnob();
    // Unplugs the ZD44 (the program sees it leave), then ends the program, which exits with 0.
    void unplugZd44AndStop();
    // The program started from now on runs at real time, until the guard goes.
    auto realTimeInTheProgram()
    {
        m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
        return qScopeGuard([this] {
            m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QString::number(RunningAppHarness::kTimeScale));
        });
    }
    QStringList command(const QString& line) { return m_run.command(line); }
    bool pressKey(const QString& serial, int key) { return pressFunctionKey(m_run, serial, key); }
    // A press of knob `knob` and its release.
    bool pushKnob(const QString& serial, int knob)
    {
        return pressAndRelease(m_run, serial, ZdSim::InputReport().knobPush(quint8(1u << knob)).bytes());
    }

    RunningAppHarness m_run;
    QProcess m_app;
    // Kept from one row of the turn-taking table to the next.
    std::unique_ptr<EngineThread> m_engine;
    bool m_sendersRunning = false;
    QMap<int, quint16> m_knobCount; // the raw count each knob was last given
};

void TestRunningAppOptivo::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
}

void TestRunningAppOptivo::cleanup()
{
    // The turn-taking rows share one program while they pass.
    if (m_sendersRunning && !QTest::currentTestFailed()
        && (QTest::currentTestFunction() == QLatin1String("sendersOfTwoCamerasTakeTurns")
            || QTest::currentTestFunction() == QLatin1String("imageKnobSelectsItsCameraAgainAfterAnOutsideSwitch")
            || QTest::currentTestFunction() == QLatin1String("imageKnobWritesOnItsCameraWhileTheEngineSwitchesAtRandom")
            || QTest::currentTestFunction() == QLatin1String("eptzKeyActsOnItsCameraAfterAnOutsideSwitchInItsPause")
            || QTest::currentTestFunction()
                   == QLatin1String("cameraKeysActOnTheirCameraWhileTheEngineSwitchesAtRandom")
            || QTest::currentTestFunction()
                   == QLatin1String("cameraKeyPressNotDoneWhileAnotherCameraStaysCurrent")))
        return;
    m_sendersRunning = false;
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(LoadWait::scaled(5000));
    }
    m_engine.reset();
}

void TestRunningAppOptivo::cleanupTestCase()
{
    stopSendersProgram();
}

void TestRunningAppOptivo::stopSendersProgram()
{
    if (!m_sendersRunning)
        return;
    m_sendersRunning = false;
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_engine.reset();
}

bool TestRunningAppOptivo::switchCameraFromOutside(const QString& camera)
{
    const int mark = m_engine->frameCount();
    bool changed = false;
    if (!m_engine->call([&](Engine& e) {
            changed = e.currentCamera() != camera;
            e.setCurrentCamera(camera);
            return true;
        }))
        return false;
    if (!changed)
        return true;
    const QSet<int> followers = m_engine->linksAskingTheCurrentCamera(0);
    if (LoadWait::until([&] { return m_engine->linksAskingTheCurrentCamera(mark).contains(followers); }, 30000))
        return true;
    qWarning() << "links that follow the current camera:" << followers
               << "; asked since the switch:" << m_engine->linksAskingTheCurrentCamera(mark);
    return false;
}

void TestRunningAppOptivo::controllerStartsTheCameraService()
{
    FakeOptivoEngine engine;
    QVERIFY(engine.listen());
    QVERIFY(engine.writeEngineUrl(m_run.commonSettingFile()));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("OptivoDll::startService"), 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("OptivoService::init"), 5000), qPrintable(m_run.logTail()));
    QVERIFY(!m_run.log().contains(QStringLiteral("OptivoService::init NO RCC connection!!")));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppOptivo::eptzKeySwitchesTheCamera()
{
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    const QJsonObject payload{{"version", 1},
                              {"titlelist", QJsonArray{"ePTZ Off", "ePTZ"}},
                              {"iconlist", QJsonArray{":/Optivo/images/mainpage_btn_optivo_eptz_off.svg",
                                                      ":/Optivo/images/mainpage_btn_optivo_eptz_on.svg"}},
                              {"deviceId", "c1"}, {"deviceName", "Cam One"}, {"mode", 3}, {"option", 0},
                              {"liveFeed", false}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-eptz-0"), QStringLiteral("com.orvane.optivo.eptz"), payload, 0}}));
    const RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // The stored key's first connect-state query opens the service's ePTZ link.
    QVERIFY2(LoadWait::until([&] { return engine.eptzLinks() > 0; }, 30000), qPrintable(m_run.logTail()));

    // The key works once the camera's support has come in: one press then.
    const auto presetSet = [&] {
        for (const QJsonObject& o : engine.eptzSets()) {
            if (o.value("request-type").toString() == QLatin1String("setEptzPresetIndex"))
                return true;
        }
        return false;
    };
    QVERIFY2(m_run.waitForPressOutcome(QStringLiteral("[PluginOptivoEptz] run-eptz-0"), kPressActs, from),
             qPrintable(m_run.logTail()));
    QVERIFY(pressKey(kSerial, 0));
    QVERIFY2(LoadWait::until(presetSet, 30000), qPrintable(m_run.logTail()));
    const QList<QJsonObject> sets = engine.eptzSets();
    QStringList types;
    for (const QJsonObject& o : sets)
        types.append(o.value("request-type").toString());
    QCOMPARE(types, (QStringList{"setCurrentDevice", "setEnableEptz", "setEptzMode", "setEptzPresetIndex"}));
    QCOMPARE(sets.at(0).value("id").toString(), QStringLiteral("c1"));
    QCOMPARE(sets.at(1).value("enable").toBool(), true);
    QCOMPARE(sets.at(2).value("mode").toString(), QStringLiteral("manual"));
    QCOMPARE(sets.at(3).value("index").toInt(), 3);

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppOptivo::filterAndSnapshotKeys()
{
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    const QJsonObject payload{{"version", 1}, {"TitleTextOn", "Filter"}, {"TitleTextOff", "Filter Off"},
                              {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_filter_on.svg"},
                              {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_filter_off.svg"},
                              {"actionTitle", "Filter"}, {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                              {"HotkeyFun", 1}};
    const QJsonObject snapshot{{"version", 1}, {"TitleTextOn", "Capture"},
                               {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_snapshot.svg"},
                               {"actionTitle", "Capture"}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-filter-1"), QStringLiteral("com.orvane.optivo.filter"), payload, 1},
                                {QStringLiteral("run-snapshot-2"), QStringLiteral("com.orvane.optivo.snapshot"), snapshot, 2}}));
    const RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // The key's face asks the engine whether its camera has filters.
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("isSupportFilters")) > 0; }, 30000),
             qPrintable(m_run.logTail()));

    // One press of each key, once its face says that a press acts.
    QVERIFY2(m_run.waitForPressOutcome(faceKey("WidgetIconPluginOptivoFilter", "c1"), kPressActs, from),
             qPrintable(m_run.logTail()));
    const int frames = engine.frameCount();
    QVERIFY(pressKey(kSerial, 1));
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("setEnableFilters")) > 0; }, 30000),
             qPrintable(m_run.logTail()));
    const QStringList types = engine.mainTypesFrom(frames);
    const qsizetype select = types.indexOf(QStringLiteral("setCurrentDevice"));
    QVERIFY2(select >= 0 && select < types.indexOf(QStringLiteral("setEnableFilters")), qPrintable(types.join(' ')));

    // Key 2 (the third key: column 0, row 1) takes a snapshot.
    QVERIFY2(m_run.waitForPressOutcome(faceKey("WidgetIconPluginOptivoSnapshot", "no camera"), kPressActs, from),
             qPrintable(m_run.logTail()));
    QVERIFY(pressKey(kSerial, 2));
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("takeSnapshot")) > 0; }, 30000),
             qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// Two filter keys of two cameras, a snapshot key and an effect key on one
// page, the engine's answers held at the racy moments: every press selects
// its camera and switches that camera's filters, one press after the other
// whatever the answers' order, and a toggle pressed before the engine has
// announced the last switch still switches the other way.
void TestRunningAppOptivo::filterKeysTakeTurnsWithTheCamera()
{
    // Real time in the program: the engine's answers are held for a while,
    // which its press time-out must not end.
    const auto restoreScale = realTimeInTheProgram();
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.call([](Engine& e) {
        FakeOptivoEngine::Camera c1;
        c1.id = QStringLiteral("c1");
        c1.name = QStringLiteral("Cam One");
        FakeOptivoEngine::Camera c2;
        c2.id = QStringLiteral("c2");
        c2.name = QStringLiteral("Cam Two");
        e.setCameras({c1, c2});
        return true;
    }));
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    const QJsonObject snapshot{{"version", 1},
                               {"TitleTextOn", "Capture"},
                               {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_snapshot.svg"},
                               {"actionTitle", "Capture"}};
    const QJsonObject effect{{"version", 1},
                             {"TitleTextOn", "Effect"},
                             {"TitleTextOff", "Effect Off"},
                             {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_effect_on.svg"},
                             {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_effect_off.svg"},
                             {"actionTitle", "Effect"},
                             {"DeviceId", "c1"},
                             {"DeviceName", "Cam One"},
                             {"EffectId", 3},
                             {"EffectName", "Effect 3"},
                             {"HotkeyFun", 1}};
    QVERIFY(m_run.storeActions(
        {{QStringLiteral("run-filter-c2"), QStringLiteral("com.orvane.optivo.filter"), filterPayload("Two", "c2"), 0},
         {QStringLiteral("run-filter-c1"), QStringLiteral("com.orvane.optivo.filter"), filterPayload("One", "c1"), 1},
         {QStringLiteral("run-snapshot"), QStringLiteral("com.orvane.optivo.snapshot"), snapshot, 2},
         {QStringLiteral("run-effect-c1"), QStringLiteral("com.orvane.optivo.effect"), effect, 3}}));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    const auto press = [this](int key) { return pressKey(kSerial, key); };

    // Ready: once the link's own support queries of both cameras are done
    // (the last "isSupportEptz" of the link, id 32), each filter face has
    // asked for its camera's support and, told yes, read its filters.
    QMap<QString, int> faceOf; // camera -> the object id of its filter face
    const auto ready = [&] {
        const QList<FakeOptivoEngine::Frame> frames = engine.mainFramesFrom(0);
        qsizetype linkDone = -1;
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (frames.at(i).requestType() == QLatin1String("isSupportEptz")
                && frames.at(i).object.value("message-id").toString() == QLatin1String("32"))
                linkDone = i;
        if (linkDone < 0)
            return false;
        QMap<QString, int> asked;
        faceOf.clear();
        for (qsizetype i = linkDone + 1; i < frames.size(); ++i) {
            const auto& f = frames.at(i);
            const QString camera = f.object.value("id").toString();
            if (f.requestType() == QLatin1String("isSupportFilters"))
                asked.insert(camera, senderOf(f));
            else if (f.requestType() == QLatin1String("getFiltersValue") && asked.value(camera) == senderOf(f))
                faceOf.insert(camera, senderOf(f));
        }
        return faceOf.size() == 2;
    };
    QVERIFY2(LoadWait::until(ready, 30000), qPrintable(m_run.logTail()));
    const QString one = QString::number(faceOf.value("c1"));
    const QString two = QString::number(faceOf.value("c2"));

    // The engine's answers are held as the c1 key selects its camera; the
    // c2 key is pressed meanwhile. The snapshot, which selects no camera,
    // shows that the program has taken both presses.
    // The log holds the runs of the cases before too.
    const QString releaseOne = QStringLiteral("DEVICE_EVENT_BTN_KEY_RELEASE 1");
    const qsizetype releasesBefore = m_run.log().count(releaseOne);
    int from = engine.frameCount();
    engine.hold();
    QVERIFY(press(1));
    QVERIFY(LoadWait::until([&] { return !selectionsAndSwitches(engine.mainFramesFrom(from)).isEmpty(); }, 10000));
    QVERIFY(press(0));
    QVERIFY(press(2));
    QVERIFY(LoadWait::until([&] { return engine.count(QStringLiteral("takeSnapshot")) > 0; }, 10000));
    engine.releaseHeld();
    const QStringList turns{one + " setCurrentDevice c1", one + " setEnableFilters true", two + " setCurrentDevice c2",
                            two + " setEnableFilters true"};
    QVERIFY2(LoadWait::until([&] { return selectionsAndSwitches(engine.mainFramesFrom(from)).size() >= 4; }, 10000),
             qPrintable(selectionsAndSwitches(engine.mainFramesFrom(from)).join(", ")));
    QCOMPARE(selectionsAndSwitches(engine.mainFramesFrom(from)), turns);
    QVERIFY(engine.filtersOn("c1"));
    QVERIFY(engine.filtersOn("c2"));
    // Each change is read back by the face of its camera.
    const auto readBack = [&](const QString& face, const QString& camera, int since) {
        return LoadWait::until(
            [&] {
                for (const auto& f : engine.mainFramesFrom(since))
                    if (f.requestType() == QLatin1String("getFiltersValue") && QString::number(senderOf(f)) == face
                        && f.object.value("id").toString() == camera)
                        return true;
                return false;
            },
            10000);
    };
    QVERIFY(readBack(one, "c1", from));
    QVERIFY(readBack(two, "c2", from));

    // The engine announces its changes late: the c1 key, pressed twice
    // before, still switches off and then on again. Each press comes once
    // the program has taken the key's last release.
    const auto releaseTaken = [&](qsizetype releases) {
        return m_run.waitForLogCount(releaseOne, releasesBefore + releases - 1, 10000);
    };
    from = engine.frameCount();
    engine.holdEvents(QStringLiteral("filtersParamChange"));
    QVERIFY2(releaseTaken(1), qPrintable(m_run.logTail()));
    QVERIFY(press(1));
    QVERIFY(LoadWait::until([&] { return selectionsAndSwitches(engine.mainFramesFrom(from)).size() == 2; }, 10000));
    QVERIFY2(releaseTaken(2), qPrintable(m_run.logTail()));
    QVERIFY(press(1));
    QVERIFY2(LoadWait::until([&] { return selectionsAndSwitches(engine.mainFramesFrom(from)).size() >= 4; }, 10000),
             qPrintable(selectionsAndSwitches(engine.mainFramesFrom(from)).join(", ")));
    QCOMPARE(selectionsAndSwitches(engine.mainFramesFrom(from)),
             (QStringList{one + " setCurrentDevice c1", one + " setEnableFilters false", one + " setCurrentDevice c1",
                          one + " setEnableFilters true"}));
    const int announced = engine.frameCount();
    engine.releaseHeld();
    QVERIFY(readBack(one, "c1", announced));
    QVERIFY(engine.filtersOn("c1"));

    // A key pressed again while the engine has not yet answered its last
    // switch: the press is the key's next one. It selects the camera once
    // that answer has come and switches back, and the key goes on working.
    // The filter key (its filters on) and the effect key (its effect off).
    const QString releaseEffect = QStringLiteral("DEVICE_EVENT_BTN_KEY_RELEASE 3");
    // "<type> <enable>" of the requests of `type` from frame `since` on, and
    // the selections, all of the camera c1.
    const auto switchesOf = [&](const QString& type, int since) {
        QStringList out;
        for (const auto& f : engine.mainFramesFrom(since)) {
            if (f.requestType() == QLatin1String("setCurrentDevice"))
                out.append(QStringLiteral("select ") + f.object.value("id").toString());
            else if (f.requestType() == type)
                out.append(type + (f.object.value("enable").toBool() ? " true" : " false"));
        }
        return out;
    };
    struct Key
    {
        int key;
        QString release;
        QString type;
    };
    for (const Key& k : {Key{1, releaseOne, QStringLiteral("setEnableFilters")},
                         Key{3, releaseEffect, QStringLiteral("setEnableFaceEffect")}}) {
        const QString on = k.type + QStringLiteral(" true");
        const QString off = k.type + QStringLiteral(" false");
        const QString round = QStringLiteral("key %1").arg(k.key);
        const auto releaseTakenOf = [&](qsizetype count) {
            return LoadWait::until([&] { return m_run.log().count(k.release) >= count; }, 10000);
        };
        // The key's releases taken so far, once the last one is.
        const qsizetype taken = m_run.log().count(k.release);
        from = engine.frameCount();
        engine.holdFrom(k.type);
        QVERIFY(press(k.key));
        QVERIFY2(LoadWait::until([&] { return switchesOf(k.type, from).size() == 2; }, 10000),
                 qPrintable(round + ": " + switchesOf(k.type, from).join(", ")));
        const QString first = switchesOf(k.type, from).value(1);
        QVERIFY(press(k.key));
        // Its answer is released once the program has taken the second press.
        QVERIFY2(releaseTakenOf(taken + 2), qPrintable(m_run.logTail()));
        QCOMPARE(switchesOf(k.type, from), (QStringList{"select c1", first}));
        engine.releaseHeld();
        const QStringList twice{"select c1", first, "select c1", first == on ? off : on};
        QVERIFY2(LoadWait::until([&] { return switchesOf(k.type, from).size() >= 4; }, 10000),
                 qPrintable(round + ": " + switchesOf(k.type, from).join(", ")));
        QCOMPARE(switchesOf(k.type, from), twice);
        // And the key answers its next press.
        from = engine.frameCount();
        QVERIFY(releaseTakenOf(taken + 2));
        QVERIFY(press(k.key));
        QVERIFY2(LoadWait::until([&] { return switchesOf(k.type, from).size() >= 2; }, 10000),
                 qPrintable(round + ": " + switchesOf(k.type, from).join(", ")));
        QCOMPARE(switchesOf(k.type, from), (QStringList{"select c1", first}));
    }

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppOptivo::effectKey()
{
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    const QJsonObject payload{{"version", 1}, {"TitleTextOn", "Effect"}, {"TitleTextOff", "Effect Off"},
                              {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_effect_on.svg"},
                              {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_effect_off.svg"},
                              {"actionTitle", "Effect"}, {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                              {"EffectId", 3}, {"EffectName", "Effect 3"}, {"HotkeyFun", 1}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-effect-3"), QStringLiteral("com.orvane.optivo.effect"), payload, 3}}));
    const RunningAppHarness::LogMark logFrom = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // The key's face asks the engine whether its camera has face effects.
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("isSupportFaceEffect")) > 0; }, 30000),
             qPrintable(m_run.logTail()));

    QVERIFY2(m_run.waitForPressOutcome(faceKey("WidgetIconPluginOptivoEffect", "c1"), kPressActs, logFrom),
             qPrintable(m_run.logTail()));
    const int from = engine.frameCount();
    QVERIFY(pressKey(kSerial, 3));
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("setFaceEffectIndex")) > 0; }, 30000),
             qPrintable(m_run.logTail()));
    // The engine's change event is read back by the face.
    QVERIFY2(LoadWait::until([&] { return engine.mainTypesFrom(from).contains(QStringLiteral("getFaceEffectIndex")); },
                             10000),
             qPrintable(engine.mainTypesFrom(from).join(' ')));
    const QStringList types = engine.mainTypesFrom(from);
    const qsizetype select = types.indexOf(QStringLiteral("setCurrentDevice"));
    const qsizetype enable = types.indexOf(QStringLiteral("setEnableFaceEffect"));
    const qsizetype index = types.indexOf(QStringLiteral("setFaceEffectIndex"));
    QVERIFY2(select >= 0 && select < enable && enable < index, qPrintable(types.join(' ')));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppOptivo::unplugZd44AndStop()
{
    const int left = m_run.log().count(QStringLiteral("Device left"));
    QCOMPARE(command(QStringLiteral("unplug ") + kZd44Serial), QStringList{QStringLiteral("ok")});
    QVERIFY(LoadWait::until([&] { return m_run.log().count(QStringLiteral("Device left")) > left; }, 20000));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// The home's knob profile: one, current, with the given camera knob actions
// on knobs 0, 1, ...
bool TestRunningAppOptivo::storeKnobProfile(const QList<QPair<QString, QJsonObject>>& knobs, int firstKnob) const
{
    const QString folder = m_run.configFolder() + QStringLiteral("/knob_profiles/");
    if (!QDir().mkpath(folder))
        return false;
    {
        QSettings s(folder + QStringLiteral("knobprofilelist.plist"), OrvPlistFormat::format());
        s.setValue(QStringLiteral("Common/default_profile_id"), QStringLiteral("run-camera-knobs"));
        s.setValue(QStringLiteral("Common/recent_profile_id"), QStringLiteral("run-camera-knobs"));
        s.setValue(QStringLiteral("Common/profile_version"), 1);
        s.beginGroup(QStringLiteral("Profile ID List"));
        s.beginWriteArray(QStringLiteral("Profile Id"), 1);
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("profile_id"), QStringLiteral("run-camera-knobs"));
        s.setValue(QStringLiteral("title"), QStringLiteral("Camera"));
        s.endArray();
        s.endGroup();
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    {
        // The ZD44 has used this profile before: it is not restored to the defaults.
        QSettings common(m_run.commonSettingFile(), OrvPlistFormat::format());
        common.setValue(QStringLiteral("ZD44/knobProfileIdDefault"), QStringLiteral("run-camera-knobs"));
        common.sync();
        if (common.status() != QSettings::NoError)
            return false;
    }
    QSettings s(folder + QStringLiteral("run-camera-knobs.plist"), OrvPlistFormat::format());
    s.beginWriteArray(QStringLiteral("Content"), int(knobs.size()));
    for (int i = 0; i < knobs.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("id"), QStringLiteral("run-camera-knob-%1").arg(i));
        s.setValue(QStringLiteral("category"), knobs.at(i).first);
        s.setValue(QStringLiteral("type"), QStringLiteral("knob"));
        s.setValue(QStringLiteral("slot"), QStringLiteral("knob"));
        s.setValue(QStringLiteral("page"), 0);
        s.setValue(QStringLiteral("x"), firstKnob + i);
        s.setValue(QStringLiteral("y"), 0);
        s.setValue(QStringLiteral("w"), 1);
        s.setValue(QStringLiteral("h"), 1);
        s.setValue(QStringLiteral("payload"), QJsonDocument(knobs.at(i).second).toJson(QJsonDocument::Compact));
    }
    s.endArray();
    s.sync();
    return s.status() == QSettings::NoError;
}

// A zoom knob for camera "c1" on knob 0 of the ZD44 and a focus knob on knob
// 1: a turn of knob 0 on the virtual controller brings the engine a zoom
// write for that camera, a press of knob 1 a focus mode request.
void TestRunningAppOptivo::zoomAndFocusKnobsOnTheZd44()
{
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    const QJsonObject zoom{{"version", 1}, {"titlelist", QJsonArray{"Zoom", "Zoom"}}, {"color", "#0000ff"},
                           {"actionTitle", "Zoom"}, {"DeviceId", "c1"}, {"DeviceName", "Cam One"}, {"value", 100}};
    const QJsonObject focus{{"version", 1}, {"titlelist", QJsonArray{"Fix", "Auto", "Focus"}}, {"color", "#0000ff"},
                            {"actionTitle", "Fix"}, {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                            {"function", 0}, {"value", 1}};
    QVERIFY(storeKnobProfile({{QStringLiteral("com.orvane.optivo.zoom"), zoom},
                              {QStringLiteral("com.orvane.optivo.focus"), focus}}));
    const RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd44 ") + kZd44Serial + QLatin1Char(' ') + kZd44Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("Device arrived: ZD44"), 20000), qPrintable(m_run.logTail()));
    // At its greeting the zoom knob gives the controller its bounds, step and value.
    QVERIFY2(m_run.waitForLog(QStringLiteral("minimum 100 maximum 400 step 15 value 100"), 30000),
             qPrintable(m_run.logTail()));

    // A turn acts once the knob follows its events (it asks for them before
    // it gives the controller its range, as above) and its face says so (its
    // engine link is open and the camera can zoom). The count is one the
    // zoom takes whether the knob's range of 100 to 400 is in place yet or
    // not (its value counts from the range's minimum).
    QVERIFY2(m_run.waitForPressOutcome(faceKey("WidgetIconKnobOptivoZoom", "c1"), kTurnOrPressActs, from),
             qPrintable(m_run.logTail()));
    QCOMPARE(command(QStringLiteral("input ") + kZd44Serial + QLatin1Char(' ')
                     + QString::fromLatin1(ZdSim::InputReport().knobCount(0, 200).bytes().toHex())),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("setZoomValue")) > 0; }, 30000),
             qPrintable(m_run.logTail()));

    // A press of knob 1 asks the engine for auto focus.
    QVERIFY2(m_run.waitForLog(knobGreeting("run-camera-knob-1"), 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForPressOutcome(faceKey("WidgetIconKnobOptivoFocus", "c1"), kTurnOrPressActs, from),
             qPrintable(m_run.logTail()));
    QVERIFY(pushKnob(kZd44Serial, 1));
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("setFocusMode")) > 0; }, 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(engine.last(QStringLiteral("setFocusMode")).value("mode").toString(), QStringLiteral("auto"));

    unplugZd44AndStop();
}

// An image knob for the brightness of camera "c1" on knob 2 of the ZD44: the
// knob takes the property's range and step on the wire, a turn brings the
// engine a brightness write, a press the property's default.
void TestRunningAppOptivo::imageKnobOnTheZd44()
{
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    const QJsonObject image{{"version", 1}, {"titlelist", QJsonArray{"Video"}}, {"color", "#ff0000"},
                            {"deviceId", "c1"}, {"deviceName", "Cam One"}, {"propertyName", "brightness"}};
    QVERIFY(storeKnobProfile({{QStringLiteral("com.orvane.optivo.image"), image}}, 2));
    const RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd44 ") + kZd44Serial + QLatin1Char(' ') + kZd44Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("Device arrived: ZD44"), 20000), qPrintable(m_run.logTail()));

    // Knob 2's registers: its top 255 (0x5c + 4) and step 12 (0x4e + 4).
    const QRegularExpression knob2(QStringLiteral("^set-feature \\d+ 0110(52|60)02"));
    QStringList registers;
    const bool bounded = LoadWait::until(
        [&] {
            registers = command(QStringLiteral("log ") + kZd44Serial).filter(knob2);
            return !registers.filter(QRegularExpression(QStringLiteral(" 01106002ff00"))).isEmpty()
                   && !registers.filter(QRegularExpression(QStringLiteral(" 011052020c00"))).isEmpty();
        },
        30000);
    QVERIFY2(bounded, qPrintable(registers.join(QLatin1Char('\n'))));

    // One turn, once the action has read the camera's property and says
    // that a turn acts (the knob follows its events since its greeting,
    // which came before the range above).
    QVERIFY2(m_run.waitForPressOutcome(QStringLiteral("[OrvPluginOptivo::PluginOptivoImage] run-camera-knob-0"),
                                       QStringLiteral("a turn acts"), from),
             qPrintable(m_run.logTail()));
    QCOMPARE(command(QStringLiteral("input ") + kZd44Serial + QLatin1Char(' ')
                     + QString::fromLatin1(ZdSim::InputReport().knobCount(2, 20).bytes().toHex())),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(LoadWait::until([&] { return !engine.videoWrites(QStringLiteral("brightness")).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));

    // A press writes the default.
    QVERIFY(pushKnob(kZd44Serial, 2));
    QVERIFY2(LoadWait::until([&] { return engine.videoWrites(QStringLiteral("brightness")).contains(128); }, 30000),
             qPrintable(m_run.logTail()));

    unplugZd44AndStop();
}

// The image knob of c1's brightness on knob 0 of the ZD44, with an engine
// that answers "getVideoProperty" 400 ms late and announces now and then
// that the camera's properties changed ("enableVideoPropertyChange"), so
// that the knob reads the property list and then the value again while it
// is being turned: every write carries a value the knob was turned to, and
// the last turn, made while the value is being read, is what the camera
// keeps. A turn waiting for the value when the ZD44 is unplugged is never
// written.
void TestRunningAppOptivo::imageKnobKeepsTheLastTurnWhileItsPropertiesAreReadAgain()
{
    // Real time in the program: the value's answer is late, which the
    // knob's wait for it must not take for silence.
    const auto restoreScale = realTimeInTheProgram();
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    QVERIFY(engine.call([](Engine& e) {
        e.setAnswerDelay(QStringLiteral("getVideoProperty"), 400);
        return true;
    }));
    startWithTheImageKnob();
    if (QTest::currentTestFailed())
        return;
    const QString knob = QStringLiteral("[OrvPluginOptivo::PluginOptivoImage] run-camera-knob-0");
    const QString range = knobGreeting(QStringLiteral("run-camera-knob-0")) + QStringLiteral(" minimum 0 maximum 255 step 12 value ");

    const auto brightness = [&] { return engine.brightness(QStringLiteral("c1")); };
    const auto announce = [&] { return engine.announcePropertyChange(QStringLiteral("c1")); };
    QSet<int> turnedTo;
    const auto turnTo = [&](int value) {
        turnedTo.insert(value);
        return turnKnob(0, value - m_knobCount.value(0));
    };
    const auto notTurnedTo = [&] {
        QStringList out;
        for (int v : engine.videoWrites(QStringLiteral("brightness")))
            if (!turnedTo.contains(v))
                out << QString::number(v);
        return out;
    };

    // Eight seconds of turns every 100 to 500 ms and announcements every
    // 500 to 1500 ms.
    QRandomGenerator random(195u);
    int value = 100;
    int announcements = 0;
    QVERIFY(twoStreams(
        random, 8000, {100, 500}, {500, 1500},
        [&] {
            value = std::clamp(value + int(random.bounded(1, 7)) * (random.bounded(2) ? 1 : -1), 10, 200);
            return turnTo(value);
        },
        [&] {
            ++announcements;
            return announce();
        }));
    QVERIFY2(LoadWait::until([&] { return brightness() == value; }, 30000),
             qPrintable(QStringLiteral("the camera's brightness %1, the last turn %2\n").arg(brightness()).arg(value)
                        + m_run.logTail()));

    // The last turn meets an announcement: the engine keeps its answers
    // from the value read on, and the turn is made while the value is out.
    const int reads = engine.count(QStringLiteral("getVideoProperty"));
    const int selections = engine.count(QStringLiteral("setCurrentDevice"));
    const RunningAppHarness::LogMark beforeLast = m_run.logMark();
    engine.holdFrom(QStringLiteral("getVideoProperty"));
    QVERIFY(announce());
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("getVideoProperty")) > reads; }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY(turnTo(51));
    // The turn has reached the knob: it waits for the value, or it selects
    // its camera to write.
    const QString waits = knob.section(QLatin1Char(']'), 1).trimmed() + QStringLiteral(": a turn by ");
    QVERIFY2(LoadWait::until(
                 [&] {
                     const QString since = m_run.logSinceWithoutTransfers(beforeLast, 200000);
                     return since.contains(waits) || engine.count(QStringLiteral("setCurrentDevice")) > selections;
                 },
                 30000),
             qPrintable(m_run.logTail()));
    engine.releaseHeld();
    QVERIFY2(LoadWait::until([&] { return brightness() == 51; }, 30000),
             qPrintable(QStringLiteral("the camera's brightness %1, not 51\n").arg(brightness()) + m_run.logTail()));
    // It stays so: the knob's range comes back with 51 after one more read.
    const RunningAppHarness::LogMark afterLast = m_run.logMark();
    QVERIFY(announce());
    QVERIFY2(LoadWait::until(
                 [&] {
                     return m_run.logSinceWithoutTransfers(afterLast, 200000)
                         .contains(range + QStringLiteral("51"));
                 },
                 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(brightness(), 51);
    QCOMPARE(engine.videoWrites(QStringLiteral("brightness")).last(), 51);
    qInfo() << engine.videoWrites(QStringLiteral("brightness")).size() << "writes," << turnedTo.size()
            << "values turned to," << announcements << "announcements";
    QVERIFY2(notTurnedTo().isEmpty(), qPrintable(QStringLiteral("written but never turned to: ") + notTurnedTo().join(", ")));

    // A turn waiting for the value when the ZD44 leaves is not written: the
    // connector's own question after a later event comes, and no write.
    const int readsBefore = engine.count(QStringLiteral("getVideoProperty"));
    engine.holdFrom(QStringLiteral("getVideoProperty"));
    QVERIFY(announce());
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("getVideoProperty")) > readsBefore; }, 30000),
             qPrintable(m_run.logTail()));
    const int writes = int(engine.videoWrites(QStringLiteral("brightness")).size());
    QVERIFY(turnTo(70));
    const QString leaveHandled = QStringLiteral("the controller's leave is handled");
    const qsizetype left = m_run.log().count(leaveHandled);
    QCOMPARE(command(QStringLiteral("unplug ") + kZd44Serial), QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLogCount(leaveHandled, left, 20000), qPrintable(m_run.logTail()));
    const int frames = engine.frameCount();
    engine.releaseHeld();
    QVERIFY(engine.call([](Engine& e) {
        e.sendEvent(QJsonObject{{"event-type", "graphStateChange"}});
        return true;
    }));
    const auto askedAgain = [&] {
        for (const auto& f : engine.mainFramesFrom(frames))
            if (f.requestType() == QLatin1String("isOptivoGraphRunning")
                && f.object.value(QStringLiteral("message-id")).toString() == QLatin1String("4"))
                return true;
        return false;
    };
    QVERIFY2(LoadWait::until(askedAgain, 30000), qPrintable(m_run.logTail()));
    QCOMPARE(int(engine.videoWrites(QStringLiteral("brightness")).size()), writes);
    QCOMPARE(brightness(), 51);

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppOptivo::imageKnobShowsTheCameraValueAfterATurnNotDone_data()
{
    QTest::addColumn<bool>("refused"); // the engine refuses the read, else it answers past the bound
    QTest::newRow("a refused read") << true;
    QTest::newRow("a read past the bound") << false;
}

// The image knob of c1's brightness on knob 0 of the ZD44, turned while its
// value is read again (the camera's properties changed) and the read is
// refused or answered past the knob's bound of 2 s: the turn is not done,
// and the knob's ring on the controller goes back to the camera's value.
// The next turn, made while the value is read again (and answered), moves
// from there: the camera lands on the value the ring shows.
void TestRunningAppOptivo::imageKnobShowsTheCameraValueAfterATurnNotDone()
{
    QFETCH(bool, refused);
    // Real time in the program: the bound is the knob's 2 s.
    const auto restoreScale = realTimeInTheProgram();
    EngineThread engine;
    QVERIFY(engine.begin());
    QVERIFY(engine.writeUrl(m_run.commonSettingFile()));
    startWithTheImageKnob();
    if (QTest::currentTestFailed())
        return;
    const QString knob = QStringLiteral("[OrvPluginOptivo::PluginOptivoImage] run-camera-knob-0");

    const auto brightness = [&] { return engine.brightness(QStringLiteral("c1")); };
    const auto announce = [&] { return engine.announcePropertyChange(QStringLiteral("c1")); };
    // The value the program gives knob 0 of the controller after `text` in
    // the log since `mark` (its knob interface's line), or -1: where the
    // knob's ring stands from then on.
    const auto ringAfter = [&](const RunningAppHarness::LogMark& mark, const QString& text) {
        static const QRegularExpression given(QStringLiteral("\\[setZd44KnobValue2Buffer\\] 0 (\\d+)"));
        const QString since = m_run.logSinceWithoutTransfers(mark, 400000);
        const qsizetype at = since.indexOf(text);
        if (at < 0)
            return -1;
        int value = -1;
        for (QRegularExpressionMatchIterator it = given.globalMatch(since, at); it.hasNext();)
            value = it.next().captured(1).toInt();
        return value;
    };

    // The read fails; a turn by +12 meanwhile is not done.
    const int reads = engine.count(QStringLiteral("getVideoProperty"));
    if (refused) {
        QVERIFY(engine.call([](Engine& e) {
            e.setAnswer(QStringLiteral("getVideoProperty"), FakeOptivoEngine::Answer::Error);
            return true;
        }));
    } else {
        engine.holdFrom(QStringLiteral("getVideoProperty"));
    }
    const RunningAppHarness::LogMark beforeTurn = m_run.logMark();
    QVERIFY(announce());
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("getVideoProperty")) > reads; }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY(turnKnob(0, 12));
    const QString notDone = knob.section(QLatin1Char(']'), 1).trimmed() + QStringLiteral(": a change not done (")
                            + (refused ? QStringLiteral("the engine did not read the camera's value")
                                       : QStringLiteral("the camera's value was not read in time"));
    QVERIFY2(LoadWait::until([&] { return m_run.logSinceWithoutTransfers(beforeTurn, 400000).contains(notDone); },
                             30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(brightness(), 100);
    // The ring goes back to the camera's value.
    QVERIFY2(LoadWait::until([&] { return ringAfter(beforeTurn, notDone) == 100; }, 10000),
             qPrintable(QStringLiteral("the ring was given %1 after the turn not done; the camera has %2\n")
                            .arg(ringAfter(beforeTurn, notDone))
                            .arg(brightness())
                        + m_run.logTail()));
    // The controller's knob counts from where the program put it.
    m_knobCount.insert(0, 100);
    QCOMPARE(brightness(), 100);

    // The engine answers again, 400 ms late: a turn by +24 made while the
    // value is read lands where the ring shows.
    QVERIFY(engine.call([](Engine& e) {
        e.setAnswer(QStringLiteral("getVideoProperty"), FakeOptivoEngine::Answer::Ok);
        e.setAnswerDelay(QStringLiteral("getVideoProperty"), 400);
        return true;
    }));
    engine.releaseHeld();
    const int readsAgain = engine.count(QStringLiteral("getVideoProperty"));
    QVERIFY(announce());
    QVERIFY2(LoadWait::until([&] { return engine.count(QStringLiteral("getVideoProperty")) > readsAgain; }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY(turnKnob(0, 24));
    const int ring = m_knobCount.value(0);
    QCOMPARE(ring, 124);
    QVERIFY2(LoadWait::until([&] { return brightness() == ring; }, 30000),
             qPrintable(QStringLiteral("the camera's brightness %1, the ring %2\n").arg(brightness()).arg(ring)
                        + m_run.logTail()));
    QCOMPARE(engine.videoWrites(QStringLiteral("brightness")), QList<int>{ring});

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppOptivo::startWithTheImageKnob()
{
    QVERIFY(storeKnobProfile({{QStringLiteral("com.orvane.optivo.image"), imagePayload("c1")}}));
    m_knobCount.clear();
    const RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd44 ") + kZd44Serial + QLatin1Char(' ') + kZd44Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("Device arrived: ZD44"), 20000), qPrintable(m_run.logTail()));
    const QString greeting = knobGreeting(QStringLiteral("run-camera-knob-0"));
    QVERIFY2(m_run.waitForLog(greeting, 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForPressOutcome(QStringLiteral("[OrvPluginOptivo::PluginOptivoImage] run-camera-knob-0"),
                                       QStringLiteral("a turn acts"), from),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(greeting + QStringLiteral(" minimum 0 maximum 255 step 12 value 100"), 30000),
             qPrintable(m_run.logTail()));
    m_knobCount.insert(0, 100);
}

bool TestRunningAppOptivo::tapCell(int column)
{
    const QPoint at = cellCentre(column, 0);
    const QString input = QStringLiteral("input ") + kZd44Serial + QLatin1Char(' ');
    if (command(input + QString::fromLatin1(ZdSim::InputReport().touch(at.x(), at.y()).bytes().toHex()))
        != QStringList{QStringLiteral("ok")})
        return false;
    // A finger stays on the glass for a moment.
    QTest::qWait(20);
    return command(input + QString::fromLatin1(ZdSim::InputReport().bytes().toHex())) == QStringList{QStringLiteral("ok")};
}

// The senders of the program's profile: cells 0 to 3 of the first page the
// panel shows hold the filter key of c1, the ePTZ key of c2, the filter key
// of c2, the ePTZ key of c1 and the effect key of c1; knobs 0 and 1 the
// image knobs of c1 and c2.
bool TestRunningAppOptivo::act(const QString& sender)
{
    static const QMap<QString, int> cells{
        {"filter c1", 0}, {"eptz c2", 1}, {"filter c2", 2}, {"eptz c1", 3}, {"effect c1", 4}};
    static const QMap<QString, int> knobs{{"image c1", 0}, {"image c2", 1}};
    if (cells.contains(sender))
        return tapCell(cells.value(sender));
    const int knob = knobs.value(sender, -1);
    return knob >= 0 && turnKnob(knob, 5);
}

bool TestRunningAppOptivo::turnKnob(int knob, int delta)
{
    const quint16 raw = quint16(m_knobCount.value(knob, 40) + delta);
    m_knobCount.insert(knob, raw);
    return command(QStringLiteral("input ") + kZd44Serial + QLatin1Char(' ')
                   + QString::fromLatin1(ZdSim::InputReport().knobCount(knob, raw).bytes().toHex()))
           == QStringList{QStringLiteral("ok")};
}

bool TestRunningAppOptivo::startSendersProgram()
{
    m_engine = std::make_unique<EngineThread>();
    if (!m_engine->begin())
        return false;
    const bool cameras = m_engine->call([](Engine& e) {
        const QJsonArray brightness{QJsonObject{{"name", "brightness"}, {"min", 0}, {"max", 255}, {"default", 128},
                                                {"auto", false}, {"disable", false}, {"value", 100}}};
        FakeOptivoEngine::Camera c1;
        c1.id = QStringLiteral("c1");
        c1.name = QStringLiteral("Cam One");
        c1.videoProperties = brightness;
        FakeOptivoEngine::Camera c2 = c1;
        c2.id = QStringLiteral("c2");
        c2.name = QStringLiteral("Cam Two");
        e.setCameras({c1, c2});
        return true;
    });
    if (!cameras || !m_engine->writeUrl(m_run.commonSettingFile()))
        return false;
    const auto cell = [](const QString& id, const QString& category, const QJsonObject& payload, int column) {
        RunningAppHarness::KeyAction a{id, category, payload, column};
        a.slot = QStringLiteral("widget");
        a.page = 2;
        return a;
    };
    if (!m_run.storeActions({cell("turns-filter-c1", "com.orvane.optivo.filter", filterPayload("One", "c1"), 0),
                             cell("turns-eptz-c2", "com.orvane.optivo.eptz", eptzPayload("c2"), 1),
                             cell("turns-filter-c2", "com.orvane.optivo.filter", filterPayload("Two", "c2"), 2),
                             cell("turns-eptz-c1", "com.orvane.optivo.eptz", eptzPayload("c1"), 3),
                             cell("turns-effect-c1", "com.orvane.optivo.effect", effectPayload("Effect", "c1"), 4)})
        || !storeKnobProfile({{QStringLiteral("com.orvane.optivo.image"), imagePayload("c1")},
                              {QStringLiteral("com.orvane.optivo.image"), imagePayload("c2")}}))
        return false;
    m_knobCount.clear();
    const RunningAppHarness::LogMark from = m_run.logMark();
    if (!m_run.start(m_app) || !m_run.acceptChannel())
        return false;
    if (command(QStringLiteral("plug zd44 ") + kZd44Serial + QLatin1Char(' ') + kZd44Targets)
        != QStringList{QStringLiteral("ok")})
        return false;
    if (!m_run.waitForLog(QStringLiteral("Device arrived: ZD44"), 30000))
        return false;
    m_sendersRunning = true;
    // Each sender is used once, when the panel shows its page and the sender
    // says that it acts (its engine link, camera and support are in; a knob
    // also follows its events since its greeting): the engine sees its
    // requests.
    if (!PanelPicture::waitForFirstPicture(m_run, kZd44Serial))
        return false;
    const QMap<QString, QPair<QString, QString>> readiness{
        {"filter c1", {faceKey("WidgetIconPluginOptivoFilter", "c1"), kPressActs}},
        {"filter c2", {faceKey("WidgetIconPluginOptivoFilter", "c2"), kPressActs}},
        {"eptz c1", {QStringLiteral("[PluginOptivoEptz] turns-eptz-c1"), kPressActs}},
        {"effect c1", {faceKey("WidgetIconPluginOptivoEffect", "c1"), kPressActs}},
        {"eptz c2", {QStringLiteral("[PluginOptivoEptz] turns-eptz-c2"), kPressActs}},
        {"image c1",
         {QStringLiteral("[OrvPluginOptivo::PluginOptivoImage] run-camera-knob-0"), QStringLiteral("a turn acts")}},
        {"image c2",
         {QStringLiteral("[OrvPluginOptivo::PluginOptivoImage] run-camera-knob-1"), QStringLiteral("a turn acts")}}};
    for (const QString knob : {"run-camera-knob-0", "run-camera-knob-1"})
        if (!m_run.waitForLog(knobGreeting(knob), 30000))
            return false;
    for (const QString sender : {"filter c1", "eptz c2", "filter c2", "eptz c1", "effect c1", "image c1", "image c2"}) {
        const QStringList types = actingRequests().value(sender.section(' ', 0, 0));
        if (!m_run.waitForPressOutcome(readiness.value(sender).first, readiness.value(sender).second, from)) {
            qWarning().noquote() << sender << "never said it acts";
            return false;
        }
        const int frames = m_engine->frameCount();
        if (!act(sender))
            return false;
        if (!LoadWait::until([&] { return m_engine->actedOn(frames, types).size() >= types.size(); }, 30000)) {
            qWarning().noquote() << sender << "never reached the engine";
            return false;
        }
    }
    return true;
}

void TestRunningAppOptivo::sendersOfTwoCamerasTakeTurns_data()
{
    // "<sender> <camera>": a camera key's cell tapped or an image knob
    // turned; the second `gap` ms after the first.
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

// Two camera senders of two cameras used close together on the ZD44, each
// on its own link to the engine (the camera keys' shared one, the image
// knobs' one, the ePTZ endpoint): every request that names no camera reaches
// the engine while the camera of its own action is the current one. The
// rows share one program.
void TestRunningAppOptivo::sendersOfTwoCamerasTakeTurns()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, gap);
    if (!m_sendersRunning)
        QVERIFY2(startSendersProgram(), qPrintable(m_run.logTail()));

    QStringList types;
    QStringList expected;
    for (const QString& sender : {first, second}) {
        for (const QString& type : actingRequests().value(sender.section(' ', 0, 0))) {
            types << type;
            expected << type + QStringLiteral(" on ") + sender.section(' ', 1, 1);
        }
    }
    // The first sender starts from the other camera, and the program knows.
    QVERIFY2(switchCameraFromOutside(first.endsWith(QLatin1String("c1")) ? QStringLiteral("c2") : QStringLiteral("c1")),
             qPrintable(m_run.logTail()));

    const int from = m_engine->frameCount();
    QVERIFY(act(first));
    if (gap > 0)
        QTest::qWait(gap);
    QVERIFY(act(second));
    QVERIFY2(LoadWait::until([&] { return m_engine->actedOn(from, types).size() >= expected.size(); }, 10000),
             qPrintable(m_engine->actedOn(from, types).join(", ") + QLatin1Char('\n') + m_run.logTail()));
    QStringList got = m_engine->actedOn(from, types);
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
}

// The image knob keeps its turn with its camera while its writes are
// unanswered, and writes on without selecting again. When the engine's own
// window makes another camera current in that time, the knob's next turn
// selects its camera again before it writes: the write acts on the knob's
// camera, not on the one the user picked elsewhere.
void TestRunningAppOptivo::imageKnobSelectsItsCameraAgainAfterAnOutsideSwitch()
{
    if (!m_sendersRunning)
        QVERIFY2(startSendersProgram(), qPrintable(m_run.logTail()));
    const QStringList writes{QStringLiteral("setVideoProperty")};
    const QStringList onItsCamera{QStringLiteral("setVideoProperty on c1")};
    QVERIFY(switchCameraFromOutside(QStringLiteral("c2")));
    // Writes left unanswered: the knob holds the selection after its first.
    QVERIFY(m_engine->call([](Engine& e) {
        e.setAnswer(QStringLiteral("setVideoProperty"), FakeOptivoEngine::Answer::Silent);
        return true;
    }));
    int from = m_engine->frameCount();
    QVERIFY(act(QStringLiteral("image c1")));
    QVERIFY2(LoadWait::until([&] { return !m_engine->actedOn(from, writes).isEmpty(); }, 10000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_engine->actedOn(from, writes), onItsCamera);

    QVERIFY2(switchCameraFromOutside(QStringLiteral("c2")), qPrintable(m_run.logTail()));
    from = m_engine->frameCount();
    QVERIFY(act(QStringLiteral("image c1")));
    QVERIFY2(LoadWait::until([&] { return !m_engine->actedOn(from, writes).isEmpty(); }, 10000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_engine->actedOn(from, writes), onItsCamera);
    QVERIFY(m_engine->call([](Engine& e) {
        e.setAnswer(QStringLiteral("setVideoProperty"), FakeOptivoEngine::Answer::Ok);
        return true;
    }));
}

void TestRunningAppOptivo::imageKnobWritesOnItsCameraWhileTheEngineSwitchesAtRandom_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("the switch events name the camera") << true;
    QTest::newRow("the switch events name none") << false;
}

// The image knob of c1 turned in a steady stream while its writes are
// answered late, so that it keeps its turn with its camera, and the
// engine's own window makes c1 or c2 current at random: every write that
// reaches the engine after the knob has heard of the last switch (it asks
// which camera is current for each) acts on c1, whether the engine's switch
// events name the camera or name none. A write that was on its way when the
// engine switched cannot know of it and is not judged.
void TestRunningAppOptivo::imageKnobWritesOnItsCameraWhileTheEngineSwitchesAtRandom()
{
    QFETCH(bool, named);
    if (!m_sendersRunning)
        QVERIFY2(startSendersProgram(), qPrintable(m_run.logTail()));
    const auto restore = qScopeGuard([this] {
        m_engine->call([](Engine& e) {
            e.setSelectEventsNameCamera(true);
            e.setAnswerDelay(QStringLiteral("setVideoProperty"), 0);
            return true;
        });
    });
    QVERIFY(m_engine->call([named](Engine& e) {
        e.setSelectEventsNameCamera(named);
        e.setAnswerDelay(QStringLiteral("setVideoProperty"), 300);
        return true;
    }));
    const QStringList writes{QStringLiteral("setVideoProperty")};
    QVERIFY2(switchCameraFromOutside(QStringLiteral("c2")), qPrintable(m_run.logTail()));

    // The knob's first write names its sender (its object id).
    const int from = m_engine->frameCount();
    QVERIFY(turnKnob(0, 1));
    QVERIFY2(LoadWait::until([&] { return !m_engine->actedOn(from, writes).isEmpty(); }, 10000),
             qPrintable(m_run.logTail()));
    int knob = -1;
    for (const auto& f : m_engine->mainFramesFrom(from))
        if (f.requestType() == writes.first())
            knob = senderOf(f);
    QVERIFY(knob > 0);

    // Six seconds of turns every 50 to 180 ms and switches from outside
    // every 300 to 1000 ms, each to the camera that is not current.
    QRandomGenerator random(named ? 187u : 188u);
    int turns = 0;
    int switches = 0;
    QVERIFY(twoStreams(
        random, 6000, {50, 180}, {300, 1000}, [&] { return turnKnob(0, (turns++ % 2) ? -1 : 1); },
        [&] {
            ++switches;
            return m_engine->call([](Engine& e) {
                e.setCurrentCamera(e.currentCamera() == QLatin1String("c1") ? QStringLiteral("c2")
                                                                             : QStringLiteral("c1"));
                return true;
            });
        }));
    // A last turn to a value the stream did not write: its write comes
    // after every other one of the knob's.
    const auto knobWrites = [&] {
        QList<FakeOptivoEngine::Frame> out;
        for (const auto& f : m_engine->mainFramesFrom(from))
            if (f.requestType() == writes.first() && senderOf(f) == knob)
                out.append(f);
        return out;
    };
    QSet<int> streamed;
    for (const auto& f : knobWrites())
        streamed.insert(f.object.value(QStringLiteral("value")).toInt());
    QVERIFY(turnKnob(0, 4));
    QVERIFY2(LoadWait::until(
                 [&] {
                     const auto all = knobWrites();
                     return !all.isEmpty() && !streamed.contains(all.last().object.value("value").toInt());
                 },
                 30000),
             qPrintable(m_run.logTail()));

    // What the knob had heard when each write arrived: it asks which
    // camera is current once for each switch event and once for each
    // camera list it is given, so the asks beyond the lists it asked for
    // are the switches it had heard of at least.
    const QString asks = QString::number(qint64(knob) * 1000 + 11);
    const QString lists = QString::number(qint64(knob) * 1000 + 10);
    int asked = 0;
    int listed = 0;
    int judged = 0;
    QStringList wrong;
    QList<FakeOptivoEngine::Frame> all;
    QVERIFY(m_engine->call([&all](Engine& e) {
        all = e.frames();
        return true;
    }));
    for (int i = 0; i < all.size(); ++i) {
        const auto& f = all.at(i);
        if (f.eptz || senderOf(f) != knob)
            continue;
        const QString id = f.object.value(QStringLiteral("message-id")).toString();
        if (f.requestType() == QLatin1String("getCurrentDevice") && id == asks)
            ++asked;
        else if (f.requestType() == QLatin1String("getCurrentLayoutDeviceList") && id == lists)
            ++listed;
        if (i < from || f.requestType() != writes.first() || asked - listed < f.selectEventsSent)
            continue;
        ++judged;
        if (f.current != QLatin1String("c1"))
            wrong << QStringLiteral("%1 ms: value %2 on %3")
                         .arg(f.atMs)
                         .arg(f.object.value(QStringLiteral("value")).toInt())
                         .arg(f.current);
    }
    qInfo() << turns << "turns," << switches << "switches," << knobWrites().size() << "writes," << judged
            << "judged";
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 judged writes on another camera: %3")
                                             .arg(wrong.size())
                                             .arg(judged)
                                             .arg(wrong.join(QStringLiteral("; ")))));
    QVERIFY2(judged >= 10, qPrintable(QStringLiteral("only %1 writes judged").arg(judged)));
}

void TestRunningAppOptivo::eptzKeyActsOnItsCameraAfterAnOutsideSwitchInItsPause_data()
{
    // Whether the engine's switch events name the camera; how many of the
    // key's selections the engine's own window follows with a switch to c2
    // (-1: every one); whether the press is done then.
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("switchesAway");
    QTest::addColumn<bool>("done");
    for (bool named : {true, false}) {
        const char* events = named ? "the switch events name the camera" : "the switch events name none";
        QTest::addRow("one outside switch, %s", events) << named << 1 << true;
        QTest::addRow("an outside switch after every selection, %s", events) << named << -1 << false;
    }
}

// The ePTZ key of c1 selects its camera and sends its switch after a pause,
// on the engine's ePTZ endpoint, which hears no camera switch. When the
// engine's own window makes c2 current right after the key's selection,
// every ePTZ request of the press reaches the engine while c1 is current:
// the key finds out and selects c1 again. When the window does so after
// every selection, the key gives up after a few and sends nothing, its press
// note says the press was not done, and its next press acts on c1.
void TestRunningAppOptivo::eptzKeyActsOnItsCameraAfterAnOutsideSwitchInItsPause()
{
    QFETCH(bool, named);
    QFETCH(int, switchesAway);
    QFETCH(bool, done);
    if (!m_sendersRunning)
        QVERIFY2(startSendersProgram(), qPrintable(m_run.logTail()));
    const auto restore = qScopeGuard([this] {
        m_engine->call([](Engine& e) {
            e.setSelectEventsNameCamera(true);
            e.switchAfterEptzSelections(QString(), 0);
            return true;
        });
    });
    const QStringList types = actingRequests().value(QStringLiteral("eptz"));
    const QString key = QStringLiteral("[PluginOptivoEptz] turns-eptz-c1");
    QVERIFY2(switchCameraFromOutside(QStringLiteral("c2")), qPrintable(m_run.logTail()));
    QVERIFY(m_engine->call([named, switchesAway](Engine& e) {
        e.setSelectEventsNameCamera(named);
        e.switchAfterEptzSelections(QStringLiteral("c2"), switchesAway < 0 ? 1000 : switchesAway);
        return true;
    }));
    // The selections on the ePTZ endpoint from frame `since` on.
    const auto eptzSelections = [this](int since) {
        int n = 0;
        m_engine->call([&](Engine& e) {
            for (const auto& f : e.framesFrom(since))
                n += f.eptz && f.requestType() == QLatin1String("setCurrentDevice");
            return true;
        });
        return n;
    };
    const QStringList onC1{QStringLiteral("setEnableEptz on c1"), QStringLiteral("setEptzMode on c1"),
                           QStringLiteral("setEptzPresetIndex on c1")};

    RunningAppHarness::LogMark mark = m_run.logMark();
    int from = m_engine->frameCount();
    QVERIFY(act(QStringLiteral("eptz c1")));
    if (done) {
        QVERIFY2(LoadWait::until([&] { return m_engine->actedOn(from, types).size() >= types.size(); }, 30000),
                 qPrintable(m_run.logTail()));
        QCOMPARE(m_engine->actedOn(from, types), onC1);
        // The window's switch came between the key's first selection and
        // its requests, which followed a second selection.
        QCOMPARE(eptzSelections(from), 2);
        return;
    }
    QVERIFY2(m_run.waitForPressOutcome(key, QStringLiteral("the last press was not done"), mark),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_engine->actedOn(from, types).isEmpty(), qPrintable(m_engine->actedOn(from, types).join(", ")));
    QVERIFY(eptzSelections(from) >= 2);

    // The window leaves the camera alone again: the next press acts on c1,
    // and the key says that a press acts.
    QVERIFY(m_engine->call([](Engine& e) {
        e.switchAfterEptzSelections(QString(), 0);
        return true;
    }));
    mark = m_run.logMark();
    from = m_engine->frameCount();
    QVERIFY(act(QStringLiteral("eptz c1")));
    QVERIFY2(LoadWait::until([&] { return m_engine->actedOn(from, types).size() >= types.size(); }, 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_engine->actedOn(from, types), onC1);
    QVERIFY2(m_run.waitForPressOutcome(key, kPressActs, mark), qPrintable(m_run.logTail()));
}

void TestRunningAppOptivo::cameraKeysActOnTheirCameraWhileTheEngineSwitchesAtRandom_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("named");
    for (const char* key : {"filter c1", "effect c1"}) {
        QTest::addRow("%s, the switch events name the camera", key) << QString::fromLatin1(key) << true;
        QTest::addRow("%s, the switch events name none", key) << QString::fromLatin1(key) << false;
    }
}

// The filter key and the effect key of c1, whose switches name no camera,
// pressed in a steady stream while the engine answers their selections
// 300 ms late and its own window makes c1 or c2 current at random, announced
// on the link, before the answer too: every switch that reaches the engine
// acts on c1, unless the window switched after the engine last answered the
// key (the step the switch followed) and before the switch came, which the
// key cannot know. A press that gives up says so in its note (the next
// test).
void TestRunningAppOptivo::cameraKeysActOnTheirCameraWhileTheEngineSwitchesAtRandom()
{
    QFETCH(QString, key);
    QFETCH(bool, named);
    if (!m_sendersRunning)
        QVERIFY2(startSendersProgram(), qPrintable(m_run.logTail()));
    constexpr int kSelectionAnswerMs = 300;
    const auto restore = qScopeGuard([this] {
        m_engine->call([](Engine& e) {
            e.setSelectEventsNameCamera(true);
            e.setAnswerDelay(QStringLiteral("setCurrentDevice"), 0);
            return true;
        });
    });
    QVERIFY(m_engine->call([named](Engine& e) {
        e.setSelectEventsNameCamera(named);
        e.setAnswerDelay(QStringLiteral("setCurrentDevice"), kSelectionAnswerMs);
        return true;
    }));
    const QStringList types = actingRequests().value(key.section(' ', 0, 0));
    QVERIFY2(switchCameraFromOutside(QStringLiteral("c2")), qPrintable(m_run.logTail()));

    // Eight seconds of presses every 100 to 400 ms and switches from
    // outside every 300 to 1000 ms, each to the camera that is not current;
    // the engine's clock at each switch.
    const int from = m_engine->frameCount();
    QRandomGenerator random(named ? 191u : 192u);
    QElapsedTimer clock;
    clock.start();
    qint64 nextPress = 0;
    qint64 nextSwitch = random.bounded(300, 1001);
    int presses = 0;
    QList<qint64> switchedAt;
    while (clock.elapsed() < 8000) {
        const qint64 due = std::min(nextPress, nextSwitch);
        if (clock.elapsed() < due)
            QTest::qWait(int(due - clock.elapsed()));
        if (clock.elapsed() >= nextPress) {
            QVERIFY(act(key));
            ++presses;
            nextPress = clock.elapsed() + random.bounded(100, 401);
        }
        if (clock.elapsed() >= nextSwitch) {
            QVERIFY(m_engine->call([&switchedAt](Engine& e) {
                e.setCurrentCamera(e.currentCamera() == QLatin1String("c1") ? QStringLiteral("c2")
                                                                             : QStringLiteral("c1"));
                switchedAt.append(e.now());
                return true;
            }));
            nextSwitch = clock.elapsed() + random.bounded(300, 1001);
        }
    }
    // The window leaves the camera alone now: a last press (or the one
    // still out) acts.
    const int last = m_engine->frameCount();
    QVERIFY(act(key));
    QVERIFY2(LoadWait::until([&] { return !m_engine->actedOn(last, types).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));

    // Each switch follows the key's last selection or question which camera
    // is current: the engine answered that step at once, or the selection
    // kSelectionAnswerMs late. A switch of the window from that answer on
    // was on its way and is not judged.
    const QList<FakeOptivoEngine::Frame> frames = m_engine->mainFramesFrom(from);
    int judged = 0;
    int acting = 0;
    QStringList wrong;
    for (int i = 0; i < frames.size(); ++i) {
        const auto& r = frames.at(i);
        if (!types.contains(r.requestType()))
            continue;
        ++acting;
        const int face = senderOf(r);
        qint64 answeredAt = -1;
        for (int j = i - 1; j >= 0 && answeredAt < 0; --j) {
            const auto& p = frames.at(j);
            if (p.link != r.link || senderOf(p) != face)
                continue;
            if (p.requestType() == QLatin1String("setCurrentDevice"))
                answeredAt = p.atMs + kSelectionAnswerMs;
            else if (p.requestType() == QLatin1String("getCurrentDevice"))
                answeredAt = p.atMs;
        }
        if (answeredAt < 0
            || std::any_of(switchedAt.cbegin(), switchedAt.cend(),
                           [&](qint64 t) { return t >= answeredAt && t <= r.atMs; }))
            continue;
        ++judged;
        if (r.current != QLatin1String("c1"))
            wrong << QStringLiteral("%1 ms: %2 on %3").arg(r.atMs).arg(r.requestType(), r.current);
    }
    qInfo() << presses << "presses," << switchedAt.size() << "switches," << acting << "switch requests," << judged
            << "judged";
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 judged switches on another camera: %3")
                                             .arg(wrong.size())
                                             .arg(judged)
                                             .arg(wrong.join(QStringLiteral("; ")))));
    QVERIFY2(judged >= 5, qPrintable(QStringLiteral("only %1 switches judged").arg(judged)));
}

void TestRunningAppOptivo::cameraKeyPressNotDoneWhileAnotherCameraStaysCurrent_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("face");
    QTest::newRow("filter key") << QStringLiteral("filter c1") << QStringLiteral("WidgetIconPluginOptivoFilter");
    QTest::newRow("effect key") << QStringLiteral("effect c1") << QStringLiteral("WidgetIconPluginOptivoEffect");
}

// The engine's own window makes c2 current right after every selection on
// the main link is answered: the key of c1 selects its camera a few times,
// sends no switch, and its press note says that the press was not done; once
// the window leaves the camera alone, the next press acts on c1 and the note
// says that a press acts.
void TestRunningAppOptivo::cameraKeyPressNotDoneWhileAnotherCameraStaysCurrent()
{
    QFETCH(QString, key);
    QFETCH(QString, face);
    if (!m_sendersRunning)
        QVERIFY2(startSendersProgram(), qPrintable(m_run.logTail()));
    const auto restore = qScopeGuard([this] {
        m_engine->call([](Engine& e) {
            e.switchAfterMainSelections(QString(), 0);
            return true;
        });
    });
    const QStringList types = actingRequests().value(key.section(' ', 0, 0));
    const QString note = faceKey(face.toLatin1().constData(), "c1");
    QVERIFY(m_engine->call([](Engine& e) {
        e.switchAfterMainSelections(QStringLiteral("c2"), 1000);
        return true;
    }));
    const auto selections = [this](int since) {
        int n = 0;
        for (const auto& f : m_engine->mainFramesFrom(since))
            n += f.requestType() == QLatin1String("setCurrentDevice") && f.object.value("id").toString() == "c1";
        return n;
    };

    RunningAppHarness::LogMark mark = m_run.logMark();
    int from = m_engine->frameCount();
    QVERIFY(act(key));
    QVERIFY2(m_run.waitForPressOutcome(note, QStringLiteral("the last press was not done"), mark),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_engine->actedOn(from, types).isEmpty(), qPrintable(m_engine->actedOn(from, types).join(", ")));
    QCOMPARE(selections(from), 3);

    QVERIFY(m_engine->call([](Engine& e) {
        e.switchAfterMainSelections(QString(), 0);
        return true;
    }));
    mark = m_run.logMark();
    from = m_engine->frameCount();
    QVERIFY(act(key));
    QVERIFY2(LoadWait::until([&] { return !m_engine->actedOn(from, types).isEmpty(); }, 30000),
             qPrintable(m_run.logTail()));
    const QStringList acted = m_engine->actedOn(from, types);
    QCOMPARE(acted.filter(QStringLiteral(" on c1")), acted);
    QVERIFY2(m_run.waitForPressOutcome(note, kPressActs, mark), qPrintable(m_run.logTail()));
}

// The engine lists 150,000 cameras more than its two (9.9 MB): the program
// keeps the first ones with a warning, and a camera key pressed while the
// reply is taken in and its cameras are queried reaches the engine within
// its usual time (the engine's clock, from the press to the key's request).
void TestRunningAppOptivo::longCameraListLeavesKeysAnswering()
{
    stopSendersProgram();
    if (QTest::currentTestFailed())
        return;
    m_engine = std::make_unique<EngineThread>();
    QVERIFY(m_engine->begin());
    QVERIFY(m_engine->call([](Engine& e) {
        FakeOptivoEngine::Camera c2;
        c2.id = QStringLiteral("c2");
        c2.name = QStringLiteral("Cam Two");
        e.setCameras({e.cameras().first(), c2});
        return true;
    }));
    QVERIFY(m_engine->writeUrl(m_run.commonSettingFile()));
    QVERIFY(m_run.storeActions({{QStringLiteral("long-filter-c1"), QStringLiteral("com.orvane.optivo.filter"),
                                 filterPayload("One", "c1"), 1}}));
    const RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    const QStringList switches{QStringLiteral("setEnableFilters")};
    // A press, and the engine's time from it to the key's camera switch;
    // -1 when the switch never came.
    const auto pressTime = [&](qint64 within) -> qint64 {
        const int from = m_engine->frameCount();
        const qint64 at = m_engine->now();
        const RunningAppHarness::LogMark pressed = m_run.logMark();
        if (!pressKey(kSerial, 1))
            return -1;
        qint64 arrived = -1;
        LoadWait::until(
            [&] {
                for (const auto& f : m_engine->mainFramesFrom(from))
                    if (f.requestType() == QLatin1String("setEnableFilters")) {
                        arrived = f.atMs;
                        return true;
                    }
                return false;
            },
            int(within));
        if (arrived < 0)
            qWarning().noquote() << "the press reached no switch at the engine;" << m_run.inputTrails()
                                 << "\nthe program since the press, without its transfers:\n"
                                 << m_run.logSinceWithoutTransfers(pressed);
        return arrived < 0 ? -1 : arrived - at;
    };
    QVERIFY2(m_run.waitForPressOutcome(faceKey("WidgetIconPluginOptivoFilter", "c1"), kPressActs, from),
             qPrintable(m_run.logTail()));
    QVERIFY2(pressTime(30000) >= 0, qPrintable(m_run.logTail()));
    // The usual time: the slowest of five presses.
    qint64 usual = 0;
    for (int i = 0; i < 5; ++i) {
        const qint64 t = pressTime(10000);
        QVERIFY2(t >= 0, qPrintable(m_run.logTail()));
        usual = std::max(usual, t);
    }

    // The long list, announced as a change of the layout's cameras.
    const int before = m_engine->frameCount();
    QVERIFY(m_engine->call([](Engine& e) {
        e.setListPadding(150000);
        e.sendEvent(QJsonObject{{"event-type", "currentLayoutDeviceChange"}});
        return true;
    }));
    QVERIFY2(LoadWait::until(
                 [&] {
                     for (const auto& f : m_engine->mainFramesFrom(before))
                         if (f.requestType() == QLatin1String("getCurrentLayoutDeviceList"))
                             return true;
                     return false;
                 },
                 10000),
             qPrintable(m_run.logTail()));
    // Presses for three seconds of the engine's clock from its reply on.
    const qint64 listed = m_engine->now();
    QList<qint64> times;
    while (m_engine->now() - listed < 3000) {
        const qint64 t = pressTime(usual + 10000);
        QVERIFY2(t >= 0, qPrintable(m_run.logTail()));
        times << t;
    }
    const qint64 bound = usual + 2000;
    qInfo() << "usual press time" << usual << "ms, with the long list" << times;
    for (qint64 t : std::as_const(times))
        QVERIFY2(t <= bound, qPrintable(QStringLiteral("press times %1 ms, usual %2 ms")
                                            .arg([&] {
                                                QStringList l;
                                                for (qint64 x : std::as_const(times))
                                                    l << QString::number(x);
                                                return l.join(' ');
                                            }())
                                            .arg(usual)));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[COptivoConnector][device list][150002 listed, the first 64 kept, the "
                                             "rest dropped]"),
                              10000),
             qPrintable(m_run.logTail()));
    // Every switch acted on the key's camera, listed before the bound.
    const QStringList acted = m_engine->actedOn(0, switches);
    QVERIFY(!acted.isEmpty());
    QCOMPARE(acted.filter(QStringLiteral("on c1")).size(), acted.size());

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppOptivo)
#include "tst_running_app_optivo.moc"
