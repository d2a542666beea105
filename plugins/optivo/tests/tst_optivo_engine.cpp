// The webcam engine's connector against the fake engine over loopback
// WebSockets, the camera warnings, the ePTZ messages, the ePTZ state manager
// and the preset images.
#include "engine/COptivoConnector.h"
#include "engine/OptivoClient.h"
#include "engine/PluginOptivoWarnings.h"
#include "eptz/OptivoEptzClient.h"
#include "eptz/OptivoEptzImageHelper.h"
#include "eptz/OptivoEptzMessages.h"
#include "eptz/OptivoEptzStateManager.h"

#include "FakeOptivoEngine.h"
#include "TestHome.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "StoreWrites.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using OrvPluginOptivo::COptivoConnector;
using Camera = FakeOptivoEngine::Camera;

namespace {

// This is the folder cleanup() deletes from, so the tests below read it through OrvPaths rather
// than spelling out a path.
QString dataFolder()
{
    return OrvPaths::path(OrvPaths::Data);
}

// Text that is not a JSON object gives an empty object here, so a malformed message fails the
// value checks that follow and does not stop the run.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The support flags are left at the fake's defaults. startUpExchange() reads all four of them back
// as true, and threeCameras() switches single ones off.
Camera cam(const QString& id)
{
    Camera c;
    c.id = id;
    c.name = QStringLiteral("Camera ") + id;
    return c;
}

// The request types and message ids the engine received from `from` on.
QStringList sent(const FakeOptivoEngine& engine, int from = 0)
{
    // A frame becomes a line such as "getApiVersion 56". toString() gives an empty string for a
    // JSON number, so a message id sent as a number shows up as "getApiVersion " and fails the
    // comparison.
    QStringList out;
    for (const auto& f : engine.framesFrom(from))
        out << f.requestType() + QLatin1Char(' ') + f.object.value(QStringLiteral("message-id")).toString();
    return out;
}

// Gives the picture as base64 text, the form saveImage() takes. The ARGB32 format keeps an alpha
// channel in the PNG.
QString png(int w, int h, QColor color = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// The CRC-32 that ends a PNG chunk, worked out bit by bit. saveImageRefuses_data() needs it after
// changing header bytes, because a wrong checksum would get the picture refused for another reason
// than its size.
quint32 crc32(const QByteArray& data)
{
    quint32 c = 0xffffffffu;
    for (char byte : data) {
        c ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xedb88320u : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// Like png(), but for a picture made by the caller and in a format of its choice. saveImage() uses
// it for a JPEG.
QString encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each test function and around each row of its data. The connectors the tests make are locals, so
// they are gone before cleanup() drops the engine they were linked to.
class TestOptivoEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Must stay the first test. It expects the process-wide id counter at its starting value, and
    // an earlier test that took an id would shift the numbers.
    void objectIdsRiseFromTwo();
    void warningTexts_data();
    void warningTexts();
    void eptzMessages();
    void presetRule_data();
    void presetRule();
    void supportContract();
    void apiGate_data();
    void apiGate();
    void refusedRequests_data();
    void refusedRequests();
    void requestsWhileLinkDown();
    void badInput_data();
    void badInput();
    void faceEffectReply();
    void pseudoReplies();
    void optivoClientHoldsOneConnector();

    void startUpExchange();
    void arProfileMode();
    void stoppedGraph();
    void retryOnce();
    void threeCameras();
    void userRepliesAndEvents_data();
    void userRepliesAndEvents();
    void deviceChangeNotCoalesced();
    void longDeviceListIsBounded();
    void closeCycle();
    void refusedConnection();
    void portChange();

    void stateManagerPresets();
    void stateManagerTimers();
    void stateManagerTables();
    void saveImage();
    void saveImageRefuses_data();
    void saveImageRefuses();
    void resizedPixmap_data();
    void resizedPixmap();

private:
    // A connector linked to the engine, its start-up exchange done.
    std::unique_ptr<COptivoConnector> linked(int* fromFrame = nullptr);

    // Made new by init() for each run, so the frames, attempts and answers recorded in one test or
    // data row never count in the next.
    std::unique_ptr<FakeOptivoEngine> m_engine;
};

void TestOptivoEngine::initTestCase()
{
    // A home of its own: parallel runs never share the preset image folders.
    useTemporaryHome();
    // cleanup() removes a folder tree below this path, so the whole run stops here if the path is
    // not inside the test home.
    QVERIFY(dataFolder().contains(QStringLiteral(".qttest")));
    // Every request is logged at debug level; the tests need not show them.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.optivo.debug=false"));
    // The 1000 ms delay timer and the 5000 ms image timers run five times faster.
    OrvClock::setScale(0.2);
}

// The engine has to listen before its address goes into the settings, and the settings have to be
// in place before a test builds a connector, since a new connector already has its link address.
// The other service addresses are read first and written back unchanged.
void TestOptivoEngine::init()
{
    m_engine = std::make_unique<FakeOptivoEngine>();
    QVERIFY(m_engine->listen());
    m_engine->setCameras({cam(QStringLiteral("c1"))});
    m_engine->setCurrentCamera(QStringLiteral("c1"));
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.optivoEngineUrl = m_engine->url();
    CloudServiceUrlManager::setSettings(hosts);
}

void TestOptivoEngine::cleanup()
{
    m_engine.reset();
    // Preset pictures outlive a test on disk. saveImageRefuses() checks the exact list of files in
    // a camera's folder, so each row has to start without any.
    QVERIFY(StoreWrites::removeFolder(dataFolder() + QStringLiteral("/optivo_eptz")));
}

// Gives null when onOpen does not come within five seconds. The QVERIFY macros return without a
// value and cannot be used in here, so each caller checks the pointer itself.
std::unique_ptr<COptivoConnector> TestOptivoEngine::linked(int* fromFrame)
{
    auto connector = std::make_unique<COptivoConnector>();
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    // The count is taken before the connection starts, so framesFrom() with this number begins at
    // the connector's first start-up frame.
    if (fromFrame)
        *fromFrame = m_engine->frameCount();
    connector->ConnectToOptivo();
    if (!open.wait(5000))
        return nullptr;
    return connector;
}

// Ids come from one counter for the process, while deleteObj() works per connector and returns how
// many ids that connector still holds. Here a takes 2 and 4 and b takes 3, so a goes down to 1 and
// then 0, and b goes straight to 0. Ids given back are not used again: the next one is 5.
void TestOptivoEngine::objectIdsRiseFromTwo()
{
    // The first id of the process, then rising across two connectors.
    COptivoConnector a;
    COptivoConnector b;
    QCOMPARE(a.getObjId(), qint64(2));
    QCOMPARE(b.getObjId(), qint64(3));
    QCOMPARE(a.getObjId(), qint64(4));
    QCOMPARE(a.deleteObj(), 1);
    QCOMPARE(a.deleteObj(), 0);
    QCOMPARE(b.deleteObj(), 0);
    QCOMPARE(COptivoConnector().getObjId(), qint64(5));
    // A big id times 1000 stays exact.
    g_nextObjId_Optivo = qint64(1) << 40;
    COptivoConnector c;
    const qint64 id = c.getObjId();
    QSignalSpy rx(&c, &COptivoConnector::onRxMessage);
    // No link is open. The connector answers from its own cache and emits onRxMessage during the
    // call, which is why the spy can be read on the next line without waiting.
    c.getDeviceList(id);
    QCOMPARE(parse(rx.at(0).at(0).toString()).value(QStringLiteral("message-id")).toInteger(), id * 1000 + 10);
}

// Types 0 to 4 have a label. The value 5 and numbers outside the list give an empty text, which a
// caller can take as nothing to show.
void TestOptivoEngine::warningTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("launch") << 0 << "LAB_OPTIVO_ERROR_LAUNCH";
    QTest::newRow("third party") << 1 << "LAB_OPTIVO_ERROR_THIRD_PARTY";
    QTest::newRow("AR") << 2 << "LAB_OPTIVO_ERROR_NOT_SUPPORT_AR";
    QTest::newRow("support") << 3 << "LAB_OPTIVO_ERROR_SUPPORT";
    QTest::newRow("change") << 4 << "LAB_OPTIVO_ERROR_CHANGE";
    QTest::newRow("none") << 5 << QString();
    QTest::newRow("above") << 6 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestOptivoEngine::warningTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    // The cast lets the rows pass numbers such as 6 and -1, so the lookup has to cope with values
    // on both sides of its list.
    const QString got = PluginOptivoWarnings::getWarningText(static_cast<PluginOptivoWarnings::WarningType>(type));
    QCOMPARE(got, text);
    QCOMPARE(got.isEmpty(), text.isEmpty());
}

// Checks the JSON that the ePTZ request builders produce, with no connection involved. The message
// id travels as a string, while flags and indexes keep their JSON types.
void TestOptivoEngine::eptzMessages()
{
    namespace E = Optivo::ePTZ;
    const QString id = QString::number(1000000);
    QCOMPARE(id, QStringLiteral("1000000"));
    const QJsonObject enable = E::setEnableEptz(id, false);
    QCOMPARE(enable.value(QStringLiteral("request-type")).toString(), QStringLiteral("setEnableEptz"));
    QCOMPARE(enable.value(QStringLiteral("message-id")).toString(), id);
    QVERIFY(enable.value(QStringLiteral("enable")).isBool());
    // The default given to toBool() is true, the opposite of what is expected, so a missing key or
    // a value of another type fails here and does not pass as false.
    QCOMPARE(enable.value(QStringLiteral("enable")).toBool(true), false);
    // Compact form: the JSON literal, not a string.
    QVERIFY(QJsonDocument(enable).toJson(QJsonDocument::Compact).contains("\"enable\":false"));

    const QJsonObject preset = E::setEptzPresetIndex(id, 3);
    // isDouble() is how Qt tells a JSON number from a string. A quoted "3" would fail here.
    QVERIFY(preset.value(QStringLiteral("index")).isDouble());
    QCOMPARE(preset.value(QStringLiteral("index")).toInt(), 3);
    const QJsonObject image = E::getEptzImage(id, QStringLiteral("d1"), 6);
    QCOMPARE(image.value(QStringLiteral("id")).toString(), QStringLiteral("d1"));
    QVERIFY(image.value(QStringLiteral("index")).isDouble());
    QCOMPARE(E::setEptzMode(id, QStringLiteral("manual")).value(QStringLiteral("mode")).toString(), QStringLiteral("manual"));

    // Each builder names its request and only the keys it takes.
    const QList<QPair<QJsonObject, QStringList>> builders = {
        {E::getDeviceList(id), {"getDeviceList"}},
        {E::isSupportEptz(id, "d"), {"isSupportEptz", "id"}},
        {E::isOptivoGraphRunning(id), {"isOptivoGraphRunning"}},
        {E::getEptzMode(id, "d"), {"getEptzMode", "id"}},
        {E::updateEptzImage(id, "d"), {"updateEptzImage", "id"}},
        {E::setCurrentDevice(id, "d"), {"setCurrentDevice", "id"}},
        {E::getCurrentDevice(id), {"getCurrentDevice"}},
        {E::getEptzPresetIndex(id, "d"), {"getEptzPresetIndex", "id"}},
        {E::currentProfileMode(id), {"currentProfileMode"}},
    };
    for (const auto& [o, keys] : builders) {
        QCOMPARE(o.value(QStringLiteral("request-type")).toString(), keys.first());
        // Two keys, the request type and the message id, are in each message, and the list adds
        // one entry per further key. For isSupportEptz that is 2 + 2 - 1 = 3, for getDeviceList 2
        // + 1 - 1 = 2. An extra key in a builder breaks the count.
        QCOMPARE(o.size(), 2 + keys.size() - 1);
        if (keys.size() > 1)
            QCOMPARE(o.value(QStringLiteral("id")).toString(), QStringLiteral("d"));
    }
    // The mode name is a text for the engine, not the name of the enum value: Preset6 gives
    // "manual", while Manual itself gives an empty text, as does the number 7.
    QCOMPARE(E::modeName(E::Preset6), QStringLiteral("manual"));
    QCOMPARE(E::modeName(E::AiFraming), QStringLiteral("zc66aiframing"));
    QVERIFY(E::modeName(E::Manual).isEmpty());
    QVERIFY(E::modeName(7).isEmpty());
}

void TestOptivoEngine::presetRule_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("preset");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("6") << 6 << true;
    QTest::newRow("7") << 7 << false;
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("100") << 100 << false;
}

// Preset indexes run from 1 to 6 with both ends included. The state manager keeps to the same
// range when it collects presets and stores picture paths.
void TestOptivoEngine::presetRule()
{
    QFETCH(int, index);
    QFETCH(bool, preset);
    QCOMPARE(Optivo::ePTZ::isPresetIndex(index), preset);
}

void TestOptivoEngine::supportContract()
{
    // The call operator returns a new record read from the JSON, and a key that is not there
    // leaves its flag false.
    const SupportEptzContract none = SupportEptzContract()(QJsonObject());
    QVERIFY(!none.manual && !none.autoframing && !none.speakertracking && !none.zc66aiframing && !none.osd
            && !none.pause && !none.sensitivity);
    SupportEptzContract filled;
    filled.manual = true;
    // The record it is called on is not read.
    QVERIFY(!filled(QJsonObject{{"manual", "true"}}).manual);
    // Only a JSON true switches a flag on. The number 1 given for pause counts as false, as does
    // the string "true" in the check before.
    const SupportEptzContract some =
        SupportEptzContract()(QJsonObject{{"manual", true}, {"speakertracking", true}, {"pause", 1}, {"osd", true}});
    QVERIFY(some.manual && some.speakertracking && some.osd);
    QVERIFY(!some.autoframing && !some.zc66aiframing && !some.pause && !some.sensitivity);
}

// The rows put the limit at 2.4 and compare part by part as numbers. 2.10 passes because 10 is
// more than 4, although as text "10" sorts before "4". A third part changes nothing: 2.4.1 passes
// and 2.3.99 fails. Both major and minor have to be there and be numbers, so "3" and "2." are
// refused.
void TestOptivoEngine::apiGate_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("ok");
    QTest::newRow("2.4") << "2.4" << true;
    QTest::newRow("2.10") << "2.10" << true;
    QTest::newRow("3.0") << "3.0" << true;
    QTest::newRow("2.3") << "2.3" << false;
    QTest::newRow("2.4.1") << "2.4.1" << true;
    QTest::newRow("2.3.99") << "2.3.99" << false;
    QTest::newRow("10.0") << "10.0" << true;
    QTest::newRow("one part") << "3" << false;
    QTest::newRow("empty") << "" << false;
    // This is the text getApiVersion() returns while there is no link, so a connector without a
    // link never passes the gate.
    QTest::newRow("INVALID") << "INVALID" << false;
    QTest::newRow("letters") << "x.9" << false;
    QTest::newRow("empty minor") << "2." << false;
}

void TestOptivoEngine::apiGate()
{
    QFETCH(QString, version);
    QFETCH(bool, ok);
    QCOMPARE(COptivoConnector::CheckApiVersion(version), ok);
}

// A request needs a type and an id that reads as a number above zero. Each row breaks one of the
// two and leaves the other valid.
void TestOptivoEngine::refusedRequests_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("id");
    QTest::newRow("zero") << "getApiVersion" << "0";
    QTest::newRow("negative") << "getApiVersion" << "-3";
    QTest::newRow("not a number") << "getApiVersion" << "x5";
    QTest::newRow("empty id") << "getApiVersion" << "";
    QTest::newRow("empty type") << "" << "56";
}

// The overload that takes a socket reports through its result whether the request was acceptable.
// The refusals are checked on a live link, so a request that slipped through would really reach
// the engine and be counted.
void TestOptivoEngine::refusedRequests()
{
    QFETCH(QString, type);
    QFETCH(QString, id);
    int from = 0;
    auto connector = linked(&from);
    QVERIFY(connector);
    const int before = m_engine->frameCount();
    QVERIFY(!connector->sendOptivoRequest(nullptr, type, id));
    QWebSocket* none = nullptr;
    QVERIFY(!connector->sendOptivoRequest(none, type, id, QJsonObject{{"id", "c1"}}));
    // A valid request after them is the next frame the engine sees.
    QVERIFY(connector->sendOptivoRequest(nullptr, QStringLiteral("takeSnapshot"), QStringLiteral("2001")));
    connector->sendOptivoRequest(QStringLiteral("{\"request-type\":\"takeSnapshot\",\"message-id\":\"2002\"}"));
    // Frames on one link arrive in the order they were sent. A refused request that had been sent
    // would sit at the first place, where the next line expects 2002.
    QTRY_COMPARE(m_engine->frameCount(), before + 1);
    QCOMPARE(m_engine->framesFrom(before).at(0).object.value("message-id").toString(), QStringLiteral("2002"));
}

// A true result means that the request was well formed, not that it was delivered. None of these
// calls opens a link either; that is left to ConnectToOptivo().
void TestOptivoEngine::requestsWhileLinkDown()
{
    m_engine->setRefuseConnections(true);
    COptivoConnector connector;
    QVERIFY(!connector.bIsConnected());
    QCOMPARE(connector.getApiVersion(), QStringLiteral("INVALID"));
    // Logged and true, but nothing leaves.
    QVERIFY(connector.sendOptivoRequest(nullptr, QStringLiteral("getApiVersion"), QStringLiteral("56")));
    // The extra values repeat the keys "message-id" and "request-type", so this also covers
    // parameters that clash with the message's own fields.
    QVERIFY(connector.sendOptivoRequest(nullptr, QStringLiteral("isSupportFilters"), QStringLiteral("2017"),
                                        QJsonObject{{"id", "c1"}, {"message-id", "1"}, {"request-type", "x"}}));
    connector.sendOptivoRequest(QStringLiteral("{\"request-type\":\"takeSnapshot\",\"message-id\":\"2002\"}"));
    connector.executeCommand(QStringLiteral("{}"));
    connector.setNewCurrentDevice(QStringLiteral("c1"));
    // Sending and connecting need the event loop. Without this wait the two checks below would
    // hold even if something had been queued.
    QTest::qWait(100);
    QCOMPARE(m_engine->frameCount(), 0);
    QVERIFY(m_engine->attempts().isEmpty());
}

// Most rows carry an id the connector uses for its own requests: 56 for the version, 10 for the
// list, 11 for the current camera and 32 for ePTZ support. One part of each message is wrong, so a
// reply matched by its id alone would change state.
void TestOptivoEngine::badInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << "not json {";
    QTest::newRow("array") << "[1,2,3]";
    QTest::newRow("empty object") << "{}";
    // Requests carry their id as a string, but a reply counts only with a number. The version 9.9
    // would show in getApiVersion() if this one were taken.
    QTest::newRow("string id") << R"({"status":"ok","message-id":"56","version":"9.9"})";
    // 56.5 must not be cut down to 56 and then be read as the version reply.
    QTest::newRow("fractional id") << R"({"status":"ok","message-id":56.5,"version":"9.9"})";
    QTest::newRow("no devices") << R"({"status":"ok","message-id":10})";
    QTest::newRow("devices not an array") << R"({"status":"ok","message-id":10,"devices":{"id":"c1"}})";
    QTest::newRow("no status value") << R"({"status":"","message-id":56,"version":"9.9"})";
    // The reply is well formed, but no support query is running, so there is no camera its flag
    // could belong to.
    QTest::newRow("support while idle") << R"({"status":"ok","message-id":32,"support":true})";
    QTest::newRow("error without text") << R"({"status":"error","message-id":11})";
    QTest::newRow("event not a string") << R"({"event-type":17,"id":"c1"})";
    // 1e300 does not fit into a 64-bit integer, so the id has to be checked before it is
    // converted.
    QTest::newRow("huge id") << R"({"status":"ok","message-id":1e300})";
}

void TestOptivoEngine::badInput()
{
    QFETCH(QString, text);
    COptivoConnector connector;
    QSignalSpy raw(&connector, &COptivoConnector::onReplyReceived);
    QSignalSpy rx(&connector, &COptivoConnector::onRxMessage);
    QSignalSpy notes(&connector, &COptivoConnector::replyRequest);
    QSignalSpy open(&connector, &COptivoConnector::onOpen);
    // The message goes straight into the handler, without a link. The raw text is passed on
    // through onReplyReceived before or regardless of the parsing, and nothing else may come of
    // it.
    connector.onMessage(text);
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw.at(0).at(0).toString(), text);
    QCOMPARE(notes.size(), 0);
    QCOMPARE(open.size(), 0);
    QCOMPARE(connector.getApiVersion(), QStringLiteral("INVALID"));
    QVERIFY(connector.cachedDeviceList().isEmpty());
    // A huge id is no user's either.
    QCOMPARE(rx.size(), 0);
}

// The engine's reply with id 24 holds no camera id. The connector takes the camera from the
// getFaceEffectIndex request made before it, and emits a signal only for a value that differs from
// the last one known for that camera.
void TestOptivoEngine::faceEffectReply()
{
    COptivoConnector connector;
    QSignalSpy state(&connector, &COptivoConnector::updateDeviceFaceEffectState);
    QSignalSpy type(&connector, &COptivoConnector::updateDeviceFaceEffectType);
    const QString reply = R"({"status":"ok","message-id":24,"enable":true,"index":3})";
    // Without a remembered camera nothing changes.
    connector.onMessage(reply);
    QCOMPARE(state.size() + type.size(), 0);
    // The null socket means nothing is sent, but the request still leaves its camera "c1" behind
    // for the reply that follows.
    QVERIFY(connector.sendOptivoRequest(nullptr, "getFaceEffectIndex", "2024", QJsonObject{{"id", "c1"}}));
    connector.onMessage(reply);
    QCOMPARE(state.size(), 1);
    QCOMPARE(state.at(0).at(0).toString(), QStringLiteral("c1"));
    QCOMPARE(state.at(0).at(1).toBool(), true);
    QCOMPARE(type.at(0).at(1).toInt(), 3);
    // The same values again: nothing; a new index only the type.
    QVERIFY(connector.sendOptivoRequest(nullptr, "getFaceEffectIndex", "3044", QJsonObject{{"id", "c1"}}));
    connector.onMessage(reply);
    QCOMPARE(state.size(), 1);
    QCOMPARE(type.size(), 1);
    QVERIFY(connector.sendOptivoRequest(nullptr, "getFaceEffectIndex", "44", QJsonObject{{"id", "c1"}}));
    // A reply without an index counts as index 0. That differs from the 3 stored before, so the
    // type is told again, while the unchanged enable flag is not.
    connector.onMessage(R"({"status":"ok","message-id":24,"enable":true})");
    QCOMPARE(state.size(), 1);
    QCOMPARE(type.size(), 2);
    QCOMPARE(type.at(1).at(1).toInt(), 0);
}

// getDeviceList() and getCurrentDevice() are answered from the cache in the shape of an engine
// reply, so a user handles both alike. The id is the object's id times 1000 plus the request's
// number: 7 gives 7010 for the list and 7011 for the current camera.
void TestOptivoEngine::pseudoReplies()
{
    COptivoConnector connector;
    QSignalSpy rx(&connector, &COptivoConnector::onRxMessage);
    connector.getDeviceList(7);
    connector.getCurrentDevice(7);
    QCOMPARE(rx.size(), 2);
    const QJsonObject list = parse(rx.at(0).at(0).toString());
    // The id is a number here, as in the engine's replies, although requests carry it as a string.
    QVERIFY(list.value("message-id").isDouble());
    QCOMPARE(list.value("message-id").toInteger(), 7010);
    QCOMPARE(list.value("status").toString(), QStringLiteral("ok"));
    QVERIFY(list.value("devices").isArray());
    const QJsonObject current = parse(rx.at(1).at(0).toString());
    QCOMPARE(current.value("message-id").toInteger(), 7011);
    QCOMPARE(current.value("id").toString(), QString());
    // Indented JSON.
    QVERIFY(rx.at(0).at(0).toString().contains(QLatin1String("\n    \"")));
}

// The connector is shared: the holder keeps one reference and each caller gets another. Deleting
// the holder drops only its own reference.
void TestOptivoEngine::optivoClientHoldsOneConnector()
{
    auto a = OptivoClient::getInstance()->getOptivoConnector();
    QCOMPARE(OptivoClient::getInstance()->getOptivoConnector(), a);
    QVERIFY(a);
    QVERIFY(!a->bIsConnected());
    QCOMPARE(a->port(), int(m_engine->port()));
    OptivoClient::deleteInstance();
    // The caller's copy outlives the holder.
    QCOMPARE(a.use_count(), 1);
    // Comparing the pointers proves something only because a is still alive. Had it been freed,
    // the new connector could have been given the same address.
    QVERIFY(OptivoClient::getInstance()->getOptivoConnector() != a);
    // Leaves no instance behind, because it would hold the address of an engine that cleanup() is
    // about to remove.
    OptivoClient::deleteInstance();
}

// Follows a complete start: version, graph state, profile mode, current camera, camera list, then
// four support queries for the camera. One onOpen is emitted for the whole exchange.
void TestOptivoEngine::startUpExchange()
{
    auto connector = std::make_unique<COptivoConnector>();
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    QSignalSpy support(connector.get(), &COptivoConnector::supportModeChanged);
    QSignalSpy graph(connector.get(), &COptivoConnector::graphRunningChanged);
    QSignalSpy notes(connector.get(), &COptivoConnector::replyRequest);
    QCOMPARE(connector->linkUrl().toString(), m_engine->url() + QStringLiteral("/?uid=fr"));
    connector->ConnectToOptivo();
    QVERIFY(open.wait(5000));
    // The extra time lets a second onOpen or a stray request arrive, so the exact counts below can
    // catch them.
    QTest::qWait(100);
    QCOMPARE(open.size(), 1);
    QCOMPARE(m_engine->pathsSeen(), QStringList{QStringLiteral("/?uid=fr")});
    QVERIFY(connector->bIsConnected());
    QCOMPARE(connector->getApiVersion(), QStringLiteral("2.4"));
    // The number after each type is its message id. These ids stay below 1000, whereas the ids of
    // users' requests start higher because their object id is multiplied by 1000.
    QCOMPARE(sent(*m_engine),
             (QStringList{"getApiVersion 56", "isOptivoGraphRunning 4", "currentProfileMode 55", "getCurrentDevice 11",
                          "getCurrentLayoutDeviceList 10", "isSupportFilters 17", "isSupportFaceEffect 21",
                          "isSupportBackgroundRemove 42", "isSupportEptz 32"}));
    const auto frames = m_engine->frames();
    // The engine's frames are indented JSON.
    QVERIFY(frames.at(0).text.contains(QLatin1String("\n    \"message-id\": \"56\"")));
    // Frames 5 to 8 are the support chain. Each of the four names its camera, as the replies are
    // matched to the camera being queried.
    for (int i = 5; i < 9; ++i)
        QCOMPARE(frames.at(i).object.value("id").toString(), QStringLiteral("c1"));
    // The support chain starts 500 ms after the device list.
    QVERIFY2(frames.at(5).atMs - frames.at(4).atMs >= 500,
             qPrintable(QString::number(frames.at(5).atMs - frames.at(4).atMs)));
    QCOMPARE(support.size(), 1);
    QCOMPARE(support.at(0).at(0).toBool(), true);
    QCOMPARE(graph.size(), 1);
    QVERIFY(connector->isGraphRunning());
    QVERIFY(connector->isSupportMode());
    QCOMPARE(connector->cachedCurrentDeviceId(), QStringLiteral("c1"));
    // The flags stand in the order in which they are queried: filters, face effect, background
    // remove, ePTZ. The same positions become list0 to list3 in the answer to a user.
    QCOMPARE(connector->supportEntry("c1"), (QList<bool>{true, true, true, true}));

    QStringList kinds;
    for (const auto& n : notes)
        kinds << parse(n.at(0).toString()).value("request-type").toString();
    QCOMPARE(kinds, (QStringList{"currentDeviceId", "deviceList"}));
    // A note about the whole list names no single camera and carries "999" in that field. The
    // faceEffectListChange event below does the same.
    QCOMPARE(parse(notes.at(1).at(0).toString()).value("deviceId").toString(), QStringLiteral("999"));

    // A complete entry answers at once.
    notes.clear();
    connector->clientGetDeviceSupportFunctions("c1");
    // The answer is emitted inside the call, so no wait is needed. Nothing has to be asked of the
    // engine once the four flags are there.
    QCOMPARE(notes.size(), 1);
    const QJsonObject answer = parse(notes.at(0).at(0).toString());
    QCOMPARE(answer, (QJsonObject{{"request-type", "SupportFunctions"}, {"deviceId", "c1"}, {"list0", true},
                                  {"list1", true}, {"list2", true}, {"list3", true}}));
}

// With profile mode 2 the exchange ends after the third request: no camera is asked for and
// support mode stays off. onOpen still comes, so a listener learns of the link in this mode too.
void TestOptivoEngine::arProfileMode()
{
    m_engine->setProfileMode(2);
    auto connector = std::make_unique<COptivoConnector>();
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    QSignalSpy support(connector.get(), &COptivoConnector::supportModeChanged);
    connector->ConnectToOptivo();
    QVERIFY(open.wait(5000));
    QTest::qWait(100);
    QCOMPARE(sent(*m_engine), (QStringList{"getApiVersion 56", "isOptivoGraphRunning 4", "currentProfileMode 55"}));
    // Support mode starts as false, and a signal is sent only on a change, so finding it false
    // again emits nothing.
    QCOMPARE(support.size(), 0);
    QVERIFY(!connector->isSupportMode());

    // The profile changes to one the actions may use, then back.
    m_engine->setProfileMode(1);
    QTRY_COMPARE(support.size(), 1);
    QCOMPARE(support.at(0).at(0).toBool(), true);
    m_engine->setProfileMode(2);
    QTRY_COMPARE(support.size(), 2);
    QCOMPARE(support.at(1).at(0).toBool(), false);
    // Profile changes on an open link switch support mode but do not count as a new opening.
    QCOMPARE(open.size(), 1);
}

// A stopped graph still gives onOpen on the first link, but not after a reconnect. Once the graph
// starts, the exchange goes on to the camera queries and the second onOpen follows.
void TestOptivoEngine::stoppedGraph()
{
    m_engine->setGraphRunning(false);
    auto connector = std::make_unique<COptivoConnector>();
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    QSignalSpy graph(connector.get(), &COptivoConnector::graphRunningChanged);
    connector->ConnectToOptivo();
    QVERIFY(open.wait(5000));
    QCOMPARE(graph.size(), 0);
    // After a reconnect a stopped graph gives no second onOpen.
    m_engine->closeAllLinks();
    // The second request for the graph state shows that the connector has linked again by itself.
    // The wait after it gives a wrong onOpen time to appear.
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->requests("isOptivoGraphRunning").size(), 2, 5000);
    QTest::qWait(200);
    QCOMPARE(open.size(), 1);
    // The graph starts: the engine's event brings the rest of the exchange.
    m_engine->setGraphRunning(true);
    QTRY_COMPARE(graph.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->requests("isSupportEptz").size(), 1, 5000);
    QTRY_COMPARE(open.size(), 2);
}

// An error reply makes the connector send the matching request again, but only once in a row, so
// an engine that keeps failing is not flooded. The count of getCurrentDevice requests goes from 1
// to 2, stays at 2 for the next error, and reaches 3 only after an ok reply has armed the retry
// again.
void TestOptivoEngine::retryOnce()
{
    int from = 0;
    // The engine must stay silent on this request. A normal ok answer to the repeated one would
    // arm the retry again, and the second error would no longer be the second in a row.
    m_engine->setAnswer("getCurrentDevice", FakeOptivoEngine::Answer::Silent);
    auto connector = linked(&from);
    QVERIFY(connector);
    auto count = [this] { return m_engine->requests("getCurrentDevice").size(); };
    QCOMPARE(count(), 1);
    const QString error = R"({"status":"error","error":"busy","message-id":11})";
    m_engine->sendToAll(error);
    QTRY_COMPARE(count(), 2);
    QCOMPARE(m_engine->requests("getCurrentDevice").last().object.value("message-id").toString(), QStringLiteral("11"));
    // The second error in a row sends nothing.
    m_engine->sendToAll(error);
    m_engine->sendToAll(R"({"status":"ok","message-id":3000})"); // a user's reply does not re-arm
    m_engine->sendEvent(QJsonObject{{"event-type", "faceEffectListChange"}});
    // The spy may be made after the sends, because the connector reads its socket only when the
    // event loop runs inside wait(). The event is a marker: messages keep their order, so once its
    // note is out the error before it has been handled as well.
    QSignalSpy notes(connector.get(), &COptivoConnector::replyRequest);
    QVERIFY(notes.wait(2000));
    QCOMPARE(count(), 2);
    // An ok reply re-arms it; error ids without a mapped request send nothing.
    m_engine->sendToAll(R"({"status":"error","error":"busy","message-id":3})");
    QTRY_COMPARE(m_engine->requests("getDeviceList").size(), 1);
    m_engine->sendToAll(R"({"status":"ok","message-id":0})");
    // Id 56 is the version request of the start-up, which has no request to repeat. The last line
    // of the test confirms that getApiVersion was sent only once.
    m_engine->sendToAll(R"({"status":"error","error":"busy","message-id":56})");
    m_engine->sendToAll(R"({"status":"ok","message-id":0})");
    m_engine->sendToAll(error);
    QTRY_COMPARE(count(), 3);
    QTest::qWait(100);
    QCOMPARE(m_engine->requests("getApiVersion").size(), 1);
}

// Three cameras: the first is queried at once, each other one waits its turn
// for a tick of the delay timer after the query before it ended; none is
// left out. Users asking for all three before the answers are in each get
// their camera's own flags.
void TestOptivoEngine::threeCameras()
{
    Camera c1 = cam("c1");
    c1.supportFilters = false;
    Camera c2 = cam("c2");
    c2.supportFaceEffect = false;
    Camera c3 = cam("c3");
    c3.supportBackgroundRemove = false;
    c3.supportEptz = false;
    m_engine->setCameras({c1, c2, c3});
    auto connector = std::make_unique<COptivoConnector>();
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    QList<QJsonObject> answers;
    connect(connector.get(), &COptivoConnector::replyRequest, this, [&](const QString& text) {
        const QJsonObject o = parse(text);
        if (o.value("request-type") == QLatin1String("SupportFunctions"))
            answers.append(o);
    });
    // The keys ask for all three while the first camera's query runs,
    // before any flag is in.
    bool asked = false;
    // This runs while the engine is receiving the first isSupportFilters request, so all the
    // questions are in before any flag has been answered. The asked flag keeps it to that one
    // frame.
    connect(m_engine.get(), &FakeOptivoEngine::frameReceived, this, [&](int index) {
        if (asked || m_engine->frames().at(index).requestType() != QLatin1String("isSupportFilters"))
            return;
        asked = true;
        // c2 is asked for twice, yet three answers are expected in total: waiting questions are
        // kept once per camera.
        for (const char* id : {"c3", "c2", "c1", "c2"})
            connector->clientGetDeviceSupportFunctions(QLatin1String(id));
    });
    connector->ConnectToOptivo();
    QVERIFY(open.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, 5000);
    // Twice the scaled delay is 400 ms, enough for another timer tick to start a query or send an
    // answer that should not be there.
    QTest::qWait(2 * OrvClock::scaled(COptivoConnector::kDelayTimerMs));
    QCOMPARE(open.size(), 1);

    // On the engine: each camera's chain once, in the list's order, each
    // after the one before it ended, every step naming its camera.
    const auto queries = m_engine->requests("isSupportFilters");
    const auto eptz = m_engine->requests("isSupportEptz");
    QCOMPARE(queries.size(), 3);
    QCOMPARE(eptz.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("c%1").arg(i + 1);
        QCOMPARE(queries.at(i).object.value("id").toString(), id);
        QCOMPARE(eptz.at(i).object.value("id").toString(), id);
        QCOMPARE(m_engine->requests("isSupportFaceEffect").at(i).object.value("id").toString(), id);
        QCOMPARE(m_engine->requests("isSupportBackgroundRemove").at(i).object.value("id").toString(), id);
        // The last step of one camera has to be on the engine before the first step of the next.
        // Overlapping chains could put a flag on the wrong camera.
        if (i > 0)
            QVERIFY(queries.at(i).atMs > eptz.at(i - 1).atMs);
    }
    QCOMPARE(connector->supportEntry("c1"), (QList<bool>{false, true, true, true}));
    QCOMPARE(connector->supportEntry("c2"), (QList<bool>{true, false, true, true}));
    QCOMPARE(connector->supportEntry("c3"), (QList<bool>{true, true, false, false}));

    // To the users: one answer per camera asked for, each with its own flags;
    // the first two once the first chain the timer started ended, the third
    // after its own.
    QStringList order;
    for (const QJsonObject& answer : std::as_const(answers)) {
        const QString id = answer.value("deviceId").toString();
        order << id;
        const QList<bool> entry = connector->supportEntry(id);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(answer.value(QStringLiteral("list%1").arg(i)), QJsonValue(entry.at(i)));
    }
    // c3 was asked for first but comes last, since its flags are not in yet when the first two are
    // answered. c1 is complete earlier, but its answer waits for the end of c2's chain and goes
    // out with it.
    QCOMPARE(order, (QStringList{"c2", "c1", "c3"}));

    // With every entry complete, a user is answered at once and nothing is
    // queried again.
    answers.clear();
    connector->clientGetDeviceSupportFunctions("c2");
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().value("list1"), QJsonValue(false));
    QTest::qWait(2 * OrvClock::scaled(COptivoConnector::kDelayTimerMs));
    QCOMPARE(m_engine->requests("isSupportFilters").size(), 3);

    // A camera that is not listed is never queried: its users are answered
    // with what there is, no flag, at the end of the next chain.
    connector->clientGetDeviceSupportFunctions("c9");
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 5000);
    QCOMPARE(answers.last().value("deviceId").toString(), QStringLiteral("c9"));
    QVERIFY(!answers.last().contains("list0"));
    // The question about c9 starts a new round over the listed cameras, so the three queries made
    // before become six. The loop below makes sure that none of them names c9.
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->requests("isSupportEptz").size(), 6, 5000);
    QVERIFY(m_engine->requests("isSupportFilters").size() == 6);
    for (const auto& query : m_engine->requests("isSupportFilters"))
        QVERIFY(query.object.value("id").toString() != QLatin1String("c9"));
}

// Each row pairs an event of the engine with the note the users get. The note takes over the
// event's camera id, except for the face effect list, whose note carries "999" although the event
// names c1.
void TestOptivoEngine::userRepliesAndEvents_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("deviceId");
    QTest::newRow("face effect") << "faceEffectParamChange" << "EventFaceEffectChanged" << "c1";
    QTest::newRow("rtx") << "backgroundRemoveParamChange" << "EventRtxEffectChanged" << "c1";
    QTest::newRow("filters") << "filtersParamChange" << "EventFilterChanged" << "c1";
    QTest::newRow("face effect list") << "faceEffectListChange" << "EventFaceEffectListChange" << "999";
    QTest::newRow("focus") << "focusParamChange" << "EventFocusParamChange" << "c1";
    QTest::newRow("zoom") << "zoomParamChange" << "EventZoomParamChange" << "c1";
}

void TestOptivoEngine::userRepliesAndEvents()
{
    QFETCH(QString, event);
    QFETCH(QString, note);
    QFETCH(QString, deviceId);
    auto connector = linked();
    QVERIFY(connector);
    QSignalSpy rx(connector.get(), &COptivoConnector::onRxMessage);
    QSignalSpy notes(connector.get(), &COptivoConnector::replyRequest);
    QSignalSpy raw(connector.get(), &COptivoConnector::onReplyReceived);
    // A user's reply, with an event type that is not handled for it.
    const QString user = R"({"status":"ok","message-id":2010,"devices":[],"event-type":"zoomParamChange","id":"c1"})";
    m_engine->sendToAll(user);
    QVERIFY(rx.wait(2000));
    QCOMPARE(rx.at(0).at(0).toString(), user);
    QCOMPARE(connector->cachedDeviceList().size(), 1);
    QCOMPARE(notes.size(), 0);

    m_engine->sendEvent(QJsonObject{{"event-type", event}, {"id", "c1"}});
    QVERIFY(notes.wait(2000));
    QCOMPARE(notes.size(), 1);
    QCOMPARE(parse(notes.at(0).at(0).toString()),
             (QJsonObject{{"request-type", note}, {"deviceId", deviceId}}));
    // Both messages appear in the raw signal, the user's reply and the event. onRxMessage stays at
    // one, since an event is not a reply to a user.
    QCOMPARE(raw.size(), 2);
    QCOMPARE(rx.size(), 1);
}

// Each deviceChange event has its own delay and leads to its own list request. Two events 200 ms
// apart overlap within that delay, and a shared timer would have turned them into one request.
void TestOptivoEngine::deviceChangeNotCoalesced()
{
    auto connector = linked();
    QVERIFY(connector);
    const int lists = m_engine->requests("getCurrentLayoutDeviceList").size();
    const qint64 first = m_engine->now();
    m_engine->sendEvent(QJsonObject{{"event-type", "deviceChange"}, {"id", "c2"}, {"action", "add"}});
    QTest::qWait(200);
    const qint64 second = m_engine->now();
    m_engine->sendEvent(QJsonObject{{"event-type", "deviceChange"}, {"id", "c2"}, {"action", "remove"}});
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->requests("getCurrentLayoutDeviceList").size(), lists + 2, 5000);
    const auto requests = m_engine->requests("getCurrentLayoutDeviceList");
    // The index lists is the first request after the start-up ones. Event and request times both
    // come from the engine's clock and can be subtracted, and each request is measured from the
    // event that caused it.
    QVERIFY(requests.at(lists).atMs - first >= COptivoConnector::kEventDebounceMs);
    QVERIFY(requests.at(lists + 1).atMs - second >= COptivoConnector::kEventDebounceMs);
    // "selectDeviceChange" asks for the current camera only.
    const int before = m_engine->frameCount();
    m_engine->sendEvent(QJsonObject{{"event-type", "selectDeviceChange"}, {"id", "c1"}});
    QTRY_COMPARE(m_engine->frameCount(), before + 1);
    QCOMPARE(sent(*m_engine, before), QStringList{"getCurrentDevice 11"});
}

// An engine that lists 150,000 cameras beyond its two: the main link's
// connector and the ePTZ client keep the first 64 of the list, each with a
// warning, and the first cameras are queried as ever.
void TestOptivoEngine::longDeviceListIsBounded()
{
    m_engine->setCameras({cam(QStringLiteral("c1")), cam(QStringLiteral("c2"))});
    m_engine->setListPadding(150000);
    // The expected warnings have to be announced before the lists arrive. Qt Test also fails the
    // test if an announced message never comes, so these lines check the warnings too. The count
    // is 150000 + 2 = 150002.
    QTest::ignoreMessage(QtWarningMsg, "[COptivoConnector][device list][150002 listed, the first 64 kept, the rest dropped]");
    QTest::ignoreMessage(QtWarningMsg, "[OptivoEptzClient][device list][150002 listed, the first 64 kept, the rest dropped]");
    auto connector = std::make_unique<COptivoConnector>();
    connector->ConnectToOptivo();
    OptivoEptzClient eptz;
    QSignalSpy eptzList(&eptz, &OptivoEptzClient::deviceListChanged);
    eptz.init(m_engine->url());
    QTRY_COMPARE_WITH_TIMEOUT(connector->cachedDeviceList().size(), 64, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!eptzList.isEmpty(), 20000);
    QCOMPARE(eptz.getDeviceList().size(), 64);
    for (const QJsonArray& list : {connector->cachedDeviceList(), eptz.getDeviceList()}) {
        QCOMPARE(list.at(0).toObject().value("id").toString(), QStringLiteral("c1"));
        QCOMPARE(list.at(1).toObject().value("id").toString(), QStringLiteral("c2"));
        // Entry 63 is the last of the 64. The two real cameras come first, which leaves room for
        // 62 of the padded ones, and the id ends in that number.
        QCOMPARE(list.at(63).toObject().value("id").toString(), QStringLiteral("usb#vid_2e1a&pid_4c02#6&1f0&000062"));
    }
    // The first camera's flags come in; the second waits its turn.
    QTRY_COMPARE_WITH_TIMEOUT(connector->supportEntry("c1").size(), 4, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(connector->supportEntry("c2").size(), 4, 5000);
}

// Goes through losing the link, the repeated attempts, a new link and the deletion. What was
// learnt about the engine's cameras and version is dropped with the link, whereas graph and
// support mode are kept.
void TestOptivoEngine::closeCycle()
{
    auto connector = linked();
    QVERIFY(connector);
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    QSignalSpy close(connector.get(), &COptivoConnector::onClose);
    QSignalSpy support(connector.get(), &COptivoConnector::supportModeChanged);
    QSignalSpy graph(connector.get(), &COptivoConnector::graphRunningChanged);

    m_engine->setRefuseConnections(true);
    const int attemptsBefore = m_engine->attempts().size();
    m_engine->closeAllLinks();
    QVERIFY(close.wait(2000));
    QVERIFY(!connector->bIsConnected());
    QCOMPARE(connector->getApiVersion(), QStringLiteral("INVALID"));
    QVERIFY(connector->cachedDeviceList().isEmpty());
    QVERIFY(connector->cachedCurrentDeviceId().isEmpty());
    QVERIFY(connector->supportEntry("c1").isEmpty());
    // Graph and support mode keep their values.
    QVERIFY(connector->isGraphRunning());
    QVERIFY(connector->isSupportMode());

    // Refused attempts every 500 ms on the engine's clock.
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->attempts().size() >= attemptsBefore + 3, 5000);
    const auto attempts = m_engine->attempts().mid(attemptsBefore);
    for (int i = 1; i < attempts.size(); ++i)
        QVERIFY2(attempts.at(i) - attempts.at(i - 1) >= COptivoConnector::kReconnectMs,
                 qPrintable(QString::number(attempts.at(i) - attempts.at(i - 1))));
    // onClose comes for each failed attempt as well, not only for the loss of a working link. A
    // listener has to expect it several times in a row.
    QVERIFY(close.size() >= 3);

    // The engine listens again: the whole exchange reruns, one onOpen.
    const int from = m_engine->frameCount();
    m_engine->setRefuseConnections(false);
    QVERIFY(open.wait(5000));
    QTest::qWait(200);
    QCOMPARE(open.size(), 1);
    QCOMPARE(sent(*m_engine, from).first(), QStringLiteral("getApiVersion 56"));
    QCOMPARE(m_engine->requests("isSupportEptz").size(), 2);
    QCOMPARE(connector->getApiVersion(), QStringLiteral("2.4"));
    // The new exchange finds the same graph state and support mode as before. Because both were
    // kept over the loss of the link, there is no change to tell.
    QCOMPARE(support.size(), 0);
    QCOMPARE(graph.size(), 0);

    // Deleting a linked connector schedules no attempt.
    const int links = m_engine->attempts().size();
    connector.reset();
    // 700 ms is longer than the 500 ms between attempts, so a reconnect timer that survived the
    // connector would show up as one more attempt.
    QTest::qWait(700);
    QCOMPARE(m_engine->attempts().size(), links);
}

// Here nothing listens on the port, unlike in closeCycle(), where the engine itself turns the
// connections away. Each attempt then gives onConnectRefused as well as onClose, and the connector
// goes on trying until the engine is back.
void TestOptivoEngine::refusedConnection()
{
    // Read before stop(), because the engine has to come back on the same port: the connector
    // keeps trying the address it was built with.
    const quint16 port = m_engine->port();
    m_engine->stop();
    auto connector = std::make_unique<COptivoConnector>();
    QSignalSpy refused(connector.get(), &COptivoConnector::onConnectRefused);
    QSignalSpy close(connector.get(), &COptivoConnector::onClose);
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    connector->ConnectToOptivo();
    QTRY_VERIFY_WITH_TIMEOUT(refused.size() >= 2, 5000);
    QVERIFY(close.size() >= 2);
    // The engine starts again on its port.
    QVERIFY(m_engine->listen(port));
    QCOMPARE(m_engine->port(), port);
    QVERIFY(open.wait(5000));
}

// Setting another port on a linked connector is enough to move it. It links to the new engine by
// itself, without another ConnectToOptivo(), and keeps the path and the uid. The camera "x" exists
// only on the second engine, so seeing it proves that the whole exchange ran there.
void TestOptivoEngine::portChange()
{
    auto connector = linked();
    QVERIFY(connector);
    FakeOptivoEngine other;
    other.setCameras({cam("x")});
    QVERIFY(other.listen());
    connector->setWebsocketPortNumber(other.port());
    QCOMPARE(connector->port(), int(other.port()));
    QSignalSpy open(connector.get(), &COptivoConnector::onOpen);
    QVERIFY(open.wait(5000));
    QCOMPARE(other.pathsSeen(), QStringList{QStringLiteral("/?uid=fr")});
    QCOMPARE(connector->cachedCurrentDeviceId(), QStringLiteral("x"));
}

// The tables join an action to its camera and preset index. For a camera they give the presets in
// use, sorted and without duplicates: a1 and a2 both use 3 and a3 uses 1, which makes {1, 3}.
// Index 100 is left out as it is no preset, but its action still counts among the five devices.
// Camera ids are case-sensitive.
void TestOptivoEngine::stateManagerPresets()
{
    OptivoEptzStateManager m;
    m.updatePluginTables("a1", "X", 3);
    m.updatePluginTables("a2", "X", 3);
    m.updatePluginTables("a3", "X", 1);
    m.updatePluginTables("b1", "Y", 5);
    m.updatePluginTables("a4", "X", 100);
    QCOMPARE(m.getPresetIndexs("X"), (QList<int>{1, 3}));
    QCOMPARE(m.getPresetIndexs("Y"), (QList<int>{5}));
    QCOMPARE(m.getPresetIndexs("x"), QList<int>());
    QCOMPARE(m.getDevices().size(), 5);

    // updateTimer() creates one stopped timer per camera in use. Ticking begins only with a start
    // call.
    m.updateTimer();
    QVERIFY(m.timerOf("X") && m.timerOf("Y"));
    QVERIFY(!m.timerOf("X")->isActive());
    QSignalSpy tick(&m, &OptivoEptzStateManager::notifyImageTimerTimeout);
    m.startAllTimer();
    // Disabled: ticks emit nothing and the timer keeps running.
    QTest::qWait(int(OrvClock::scaled(OptivoEptzStateManager::kImageTimerMs)) + 200);
    QCOMPARE(tick.size(), 0);
    QVERIFY(m.timerOf("X")->isActive());
    m.updateDeviceEnableState("X", true);
    QVERIFY(tick.wait(5000));
    const QJsonObject params = tick.at(0).at(0).toJsonObject();
    QCOMPARE(params, (QJsonObject{{"deviceId", "X"}, {"updatePresetIndexs", QJsonArray{1, 3}}}));
    // QJsonObject sorts its keys, so "deviceId" comes first in the text whatever the order of
    // insertion.
    QVERIFY(QJsonDocument(params).toJson(QJsonDocument::Compact).startsWith("{\"deviceId\""));
    m.stopAllTimer();
    QVERIFY(!m.timerOf("X")->isActive() && !m.timerOf("Y")->isActive());
}

void TestOptivoEngine::stateManagerTimers()
{
    OptivoEptzStateManager m;
    m.updatePluginTables("a1", "X", 2);
    m.updatePluginTables("b1", "Y", 0);
    m.updateTimer();
    QTimer* x = m.timerOf("X");
    m.updateTimer();
    // A repeated updateTimer() keeps the timer it finds. A new one would lose its running state
    // and leave this pointer dangling.
    QCOMPARE(m.timerOf("X"), x);
    QCOMPARE(x->objectName(), QStringLiteral("X"));
    QVERIFY(!x->isSingleShot());
    QCOMPARE(x->interval(), int(OrvClock::scaled(5000)));
    // One connection only: a tick with the camera enabled emits once.
    m.updateDeviceEnableState("X", true);
    QSignalSpy tick(&m, &OptivoEptzStateManager::notifyImageTimerTimeout);
    // Fires the timer's signal directly, so the tick needs neither a running timer nor a wait. A
    // second connection made by the second updateTimer() would give two signals here.
    QVERIFY(QMetaObject::invokeMethod(x, "timeout", Qt::DirectConnection));
    QCOMPARE(tick.size(), 1);
    // A call that is not a timer's tick does nothing.
    m.onImageTimerTimeout();
    QCOMPARE(tick.size(), 1);

    // A camera timer created while others run stays stopped.
    m.startAllTimer();
    m.updatePluginTables("c1", "Z", 4);
    m.updateTimer();
    QVERIFY(m.timerOf("Z") && !m.timerOf("Z")->isActive());
    m.startPresetImageTimer("Z");
    QVERIFY(m.timerOf("Z")->isActive());
    // An id without a timer is ignored. The call has to return without touching anything.
    m.startPresetImageTimer("none");

    // Moving the action leaves X without users: its timer goes at the next
    // updateTimer; removing Y's last action deletes Y's at once.
    m.updatePluginTables("a1", "Z", 2);
    QVERIFY(m.timerOf("X"));
    QCOMPARE(m.getPresetIndexs("X"), QList<int>());
    QCOMPARE(m.getPresetIndexs("Z"), (QList<int>{2, 4}));
    m.updateTimer();
    QVERIFY(!m.timerOf("X"));
    m.removeUnusedData("b1");
    QVERIFY(!m.timerOf("Y"));
    QVERIFY(m.timerOf("Z")->isActive());
    // One entry per action, not per camera: a1 and c1 both use Z now, so it is listed twice.
    QCOMPARE(m.getDevices(), (QList<QString>{"Z", "Z"}));

    // A delayed start: nothing for 0 or less, a start later otherwise.
    m.stopAllTimer();
    m.delayStartAllTimer(0);
    m.delayStartAllTimer(-5);
    QTest::qWait(50);
    QVERIFY(!m.timerOf("Z")->isActive());
    m.delayStartAllTimer(20);
    QTRY_VERIFY(m.timerOf("Z")->isActive());
    auto later = std::make_unique<OptivoEptzStateManager>();
    // The manager is destroyed with a start still pending. The 30 ms wait lets the 10 ms delay run
    // out, and the late start must not reach the deleted object.
    later->delayStartAllTimer(10);
    later.reset();
    QTest::qWait(30);
}

// Checks the tables one by one, above all what they give for a camera they do not know: -1 for the
// mode, false for the enable state, and an empty path or object for the others.
void TestOptivoEngine::stateManagerTables()
{
    OptivoEptzStateManager m;
    QCOMPARE(m.getCurrentDeviceMode("X"), -1);
    QVERIFY(!m.isEnabled("X"));
    m.updateDeviceEnableState("", true);
    // isRecordingEnabled() tells whether the camera has an entry at all, and getRecordingEnabled()
    // gives the stored value. X set to false therefore has the first true and the second false. An
    // empty id gets no entry here, though the mode table below accepts one.
    QVERIFY(!m.isRecordingEnabled(""));
    m.updateDeviceEnableState("X", false);
    QVERIFY(m.isRecordingEnabled("X"));
    QVERIFY(!m.getRecordingEnabled("X"));
    m.updateDeviceEnableState("X", true);
    QVERIFY(m.isEnabled("X") && m.getRecordingEnabled("X"));
    m.updateDeviceCurrentMode("", 200);
    QCOMPARE(m.getCurrentDeviceMode(""), 200);

    QCOMPARE(m.getStoredImagePath("X", 2), QString());
    m.updateDeviceImagePath("X", 2, "/p/2.png");
    QCOMPARE(m.getStoredImagePath("X", 2), QStringLiteral("/p/2.png"));
    QCOMPARE(m.getStoredImagePath("X", 3), QString());
    // Paths are kept only for presets 1 to 6. An index of 0, 7 or -1 is dropped and leaves the
    // path stored for preset 2 as it was.
    m.updateDeviceImagePath("X", 0, "/p/0.png");
    QCOMPARE(m.getStoredImagePath("X", 0), QString());
    m.updateDeviceImagePath("X", 7, "/p/7.png");
    QCOMPARE(m.getStoredImagePath("X", 7), QString());
    m.updateDeviceImagePath("X", -1, "/p/-1.png");
    QCOMPARE(m.getStoredImagePath("X", 2), QStringLiteral("/p/2.png"));

    m.addDeviceSupportOption("X", QJsonObject{{"manual", true}});
    // A second call replaces the camera's options and does not merge them, so "manual" is gone
    // afterwards.
    m.addDeviceSupportOption("X", QJsonObject{{"autoframing", true}});
    QCOMPARE(m.getSupportOptions("X"), (QJsonObject{{"autoframing", true}}));
    m.removeDeviceSupportOption("X");
    m.removeDeviceSupportOption("X");
    QVERIFY(m.getSupportOptions("X").isEmpty());
    m.updatePresetIndexTable("a", 3);
    // The 7 is no preset, but it still ends the earlier 3. If the old entry had stayed, the list
    // below would show 3.
    m.updatePresetIndexTable("a", 7);
    m.updateCorrespondingDeviceTable("a", "X");
    QCOMPARE(m.getPresetIndexs("X"), QList<int>());
    m.removePluginFromCorrespondingDeviceTable("nobody");
    m.removePluginFromPresetIndexTable("nobody");
}

namespace {

// The path saveImage tells once the picture is written (empty: refused).
QString savedImage(const OptivoEptzImageHelper& helper, const QString& base64, const QString& deviceId, int index)
{
    QObject context;
    bool told = false;
    QString path;
    helper.saveImage(base64, deviceId, index, &context, [&](const QString& saved) {
        told = true;
        path = saved;
    });
    if (!QTest::qWaitFor([&told] { return told; }, 10000))
        return QStringLiteral("(not told)");
    return path;
}

} // namespace

// The folder name is the hash of the camera id with seed 0, written as a number, so characters of
// the id never get into the path. The file is named after the preset index, here 3.png.
void TestOptivoEngine::saveImage()
{
    OptivoEptzImageHelper helper;
    const QString path = savedImage(helper, png(40, 30), "cam 1", 3);
    const QString folder = dataFolder() + "/optivo_eptz/" + QString::number(quint64(qHash(QStringLiteral("cam 1"), 0)));
    QCOMPARE(path, folder + "/3.png");
    QImage first(path);
    QCOMPARE(first.size(), QSize(40, 30));
    // The second save replaces the first.
    QCOMPARE(savedImage(helper, png(20, 10, Qt::blue), "cam 1", 3), path);
    QImage second(path);
    QCOMPARE(second.size(), QSize(20, 10));
    QCOMPARE(second.pixelColor(0, 0), QColor(Qt::blue));
    // JPEG is taken and stored as PNG; another camera has its own folder.
    QImage jpeg(8, 8, QImage::Format_RGB32);
    jpeg.fill(Qt::green);
    const QString other = savedImage(helper, encoded(jpeg, "JPEG"), "cam 2", 6);
    QVERIFY(!other.isEmpty());
    QVERIFY(!other.startsWith(folder));
    QFile file(other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first bytes are the PNG signature, which shows that the JPEG was converted and not just
    // stored under a .png name.
    QVERIFY(file.read(8).startsWith("\x89PNG"));
}

// Inputs that must not be stored: another format, unreadable text, an incomplete picture, and
// pictures or texts above the size limits.
void TestOptivoEngine::saveImageRefuses_data()
{
    QTest::addColumn<QString>("base64");
    QImage gif(4, 4, QImage::Format_RGB32);
    gif.fill(Qt::red);
    // Qt can read GIF but has no writer for it, so the file is spelled out. The literal macro
    // keeps the full length, where a plain C string would end at the first zero byte.
    const QByteArray gifBytes = QByteArrayLiteral("GIF89a\x04\x00\x04\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,"
                                                  "\x00\x00\x00\x00\x04\x00\x04\x00\x00\x02\x04\x84\x8f\xa9\x06\x00;");
    QTest::newRow("gif") << QString::fromLatin1(gifBytes.toBase64());
    QTest::newRow("broken base64") << "iVBORw0KGgo!!!";
    QTest::newRow("empty") << "";
    // 40 base64 characters are 30 bytes. The signature and the IHDR chunk take 8 + 25 = 33, so the
    // text breaks off inside the checksum of the first chunk.
    QTest::newRow("truncated png") << png(30, 30).left(40);
    QTest::newRow("too wide") << png(4097, 1);
    // A huge picture is refused by its header, before it is decoded: IHDR's
    // width and height (bytes 16..23) say 32512 x 32512, its CRC fixed.
    QByteArray header = QByteArray::fromBase64(png(1, 1).toLatin1());
    // Each size is four bytes with the highest first: 00 00 7f 00 is 127 * 256 = 32512.
    header[16] = 0; header[17] = 0; header[18] = char(0x7f); header[19] = 0;
    header[20] = 0; header[21] = 0; header[22] = char(0x7f); header[23] = 0;
    // The checksum covers the chunk's type and data but not its length field: 4 + 13 = 17 bytes
    // from offset 12. It is stored from byte 29 on, highest byte first.
    const quint32 crc = crc32(header.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        header[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
    QTest::newRow("huge header") << QString::fromLatin1(header.toBase64());
    // One group of four characters past the limit, so the length stays valid for base64 while
    // exceeding what is accepted.
    QTest::newRow("over 16 MiB") << QString(OptivoEptzImageHelper::kMaxBase64Bytes + 4, QLatin1Char('A'));
}

// Each bad input is tried on a preset that already has a picture and on one that has none. The
// first must keep its file, and the second must not get one.
void TestOptivoEngine::saveImageRefuses()
{
    QFETCH(QString, base64);
    OptivoEptzImageHelper helper;
    // A stored picture stays as it was.
    const QString path = savedImage(helper, png(5, 5), "cam", 1);
    QVERIFY(!path.isEmpty());
    QCOMPARE(savedImage(helper, base64, "cam", 1), QString());
    QCOMPARE(QImage(path).size(), QSize(5, 5));
    QCOMPARE(savedImage(helper, base64, "cam", 2), QString());
    QVERIFY(StoreWrites::fileAbsent(OptivoEptzImageHelper::folderOf("cam") + "/2.png"));
    // The full listing also catches leftovers under other names, such as a partly written file.
    QCOMPARE(StoreWrites::entries(OptivoEptzImageHelper::folderOf("cam"), {}, QDir::Files), QStringList{"1.png"});
    // The refusal is told after the call, on the context's thread, and not at
    // all once the context is gone.
    bool told = false;
    auto* context = new QObject;
    helper.saveImage(base64, "cam", 2, context, [&told](const QString&) { told = true; });
    QVERIFY(!told);
    // The context is deleted before the event loop has run again, so an answer still on its way
    // has to be dropped. sendPostedEvents() delivers what was already queued.
    delete context;
    QCoreApplication::sendPostedEvents();
    QVERIFY(!told);
}

// The picture is scaled by the smaller of the two ratios and centred. For 300x100 in 150x108 these
// are 0.5 and 1.08, giving 150x50 with (108 - 50) / 2 = 29 above. Halves are rounded down: (54 -
// 25) / 2 is 14 and (100 - 25) / 2 is 37. A picture smaller than the box is enlarged, 10x10 to
// 20x20.
void TestOptivoEngine::resizedPixmap_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("300x100 in 150x108") << QSize(300, 100) << QSize(150, 108) << QRect(0, 29, 150, 50);
    QTest::newRow("300x100 in 75x54") << QSize(300, 100) << QSize(75, 54) << QRect(0, 14, 75, 25);
    QTest::newRow("tall") << QSize(50, 200) << QSize(100, 100) << QRect(37, 0, 25, 100);
    QTest::newRow("small grows") << QSize(10, 10) << QSize(40, 20) << QRect(10, 0, 20, 20);
}

// Checks the drawn area at its centre and two corners, then the pixels just outside it. The result
// has the size of the box, not that of the scaled picture.
void TestOptivoEngine::resizedPixmap()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(QRect, drawn);
    // An opaque picture (no alpha channel) still gets transparent margins.
    QImage image(source, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QPixmap out = OptivoEptzImageHelper().getResizedPixmap(QPixmap::fromImage(image), box);
    QCOMPARE(out.size(), box);
    const QImage result = out.toImage();
    QCOMPARE(result.pixelColor(drawn.center()), QColor(Qt::red));
    QCOMPARE(result.pixelColor(drawn.topLeft()).alpha(), 255);
    QCOMPARE(result.pixelColor(drawn.bottomRight()).alpha(), 255);
    // Margins lie either above and below or at the sides, depending on which side of the box
    // limits the scale. Without the test for zero, the pixel at -1 would be outside the image.
    if (drawn.top() > 0) {
        QCOMPARE(result.pixelColor(drawn.left(), drawn.top() - 1).alpha(), 0);
        QCOMPARE(result.pixelColor(drawn.left(), drawn.bottom() + 1).alpha(), 0);
    }
    if (drawn.left() > 0)
        QCOMPARE(result.pixelColor(drawn.left() - 1, drawn.top()).alpha(), 0);
    // A null picture gives a null result, and the empty box does no harm.
    QVERIFY(OptivoEptzImageHelper().getResizedPixmap(QPixmap(), QSize()).isNull());
}

// QPixmap needs a GUI application object, which this macro creates when the test is linked with Qt
// GUI. The variant without a GUI would not do for resizedPixmap().
QTEST_MAIN(TestOptivoEngine)
#include "tst_optivo_engine.moc"
