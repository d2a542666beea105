// The system audio knob actions and their device control offscreen: the
// control over the in-memory host audio (devices added by each case), and
// the output and input actions against the real command server on
// 127.0.0.1, the test publishing the ZD44 dealer's knob notifications (in
// the dealer's form) and
// recording the knob commands the server forwards. The poll timer is
// stopped and ticked by hand so each case sees exactly one tick at a time.

#include "ActionsTestSupport.h"
#include "TestHome.h"

#include "actions/frame/ActionReconnect.h"
#include "actions/knob/KnobAudioWidgets.h"
#include "actions/knob/MacVolumeControlApi.h"
#include "actions/knob/PluginKnobAudio.h"

#include "HostAudio.h"
#include "OrvClock.h"
#include "widgets/BaseKnobIconWidget.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace HandlerTest;
using namespace ActionsTest;
using HostAudio::Direction;
using HostAudio::Property;

namespace {

// The subject serves both directions of a case: publish() sends on it, and ready() looks for a
// server client subscribed to it. The other three constants are command names that commands()
// filters the recorded traffic by.
const QString kKnobSubject = QStringLiteral("remote.subject.knob.events");
const QString kColour = QStringLiteral("UpdateKnobPluginColor");
const QString kValue = QStringLiteral("UpdateKnobPluginValue");
const QString kIntrinsic = QStringLiteral("UpdateKnobPluginIntrinsicData");

// One instance serves the whole process, so devices and injected failures outlive the case that
// made them until init() clears them.
HostAudio::System& host()
{
    return HostAudio::System::instance();
}

// The streams alone decide the direction: with both flags set the device counts as an input and as
// an output under one id.
HostAudio::ObjectId addDevice(const QString& name, bool input, bool output)
{
    HostAudio::DeviceSetup setup;
    setup.name = name;
    // The random suffix keeps the uid apart from the name, so a case can add two devices called
    // "Dup" and still have two distinct devices.
    setup.uid = name + QStringLiteral("-uid-%1").arg(QRandomGenerator::global()->generate());
    HostAudio::StreamSetup stream;
    stream.format = HostAudio::StreamFormat::floatNonInterleaved(48000, 2);
    stream.available = {stream.format};
    if (input)
        setup.inputStreams = {stream};
    if (output)
        setup.outputStreams = {stream};
    return host().addDevice(setup);
}

// The status of the read is dropped. The start value -1 lies outside the 0 to 1 range of a volume,
// so it cannot pass for a level a case has set.
float scalarOf(HostAudio::ObjectId id, Direction d = Direction::Output)
{
    float v = -1;
    host().volume(id, d, v);
    return v;
}

// Starts from false, so a true result can only have come from the host.
bool mutedOf(HostAudio::ObjectId id, Direction d = Direction::Output)
{
    bool m = false;
    host().mute(id, d, m);
    return m;
}

// The ZD44 dealer's knob notifications, as it publishes them.
namespace Notification {
// Builds the envelope shared by the notifications. The helpers below have "Params" in their names
// but return this whole message, task included, ready for publish().
QJsonObject make(const char* task, QJsonObject params)
{
    return QJsonObject{{"task", QLatin1String(task)}, {"params", params}};
}
QJsonObject getValueChangedParams(const QString& id, int value)
{
    return make("NotificationKnobPluginValueChanged", {{"pluginId", id}, {"value", value}});
}
QJsonObject getClickedParams(const QString& id)
{
    return make("NotificationKnobPluginClicked", {{"pluginId", id}, {"clicked", true}});
}
QJsonObject getUpdateColorParams(const QString& id)
{
    return make("NotificationKnobPluginUpdateColor", {{"pluginId", id}});
}
QJsonObject getUpdateKnobParams(const QString& id)
{
    return make("NotificationKnobPluginUpdateIntrinsicData", {{"pluginId", id}});
}
} // namespace Notification

} // namespace

// One server and one dispatcher serve all cases, while each case creates its own devices and
// actions. Where a case works with a live action the order matters: wait for ready(), tick with
// poll(), then wait for the commands, which cross a real socket and so arrive later than the call
// that caused them.
class TestActionsKnob : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // MacVolumeControlApi
    void controlDirections();
    void controlNames();
    void controlReadVolume_data();
    void controlReadVolume();
    void controlWriteVolume_data();
    void controlWriteVolume();
    void controlFailures();

    // The actions
    void newActionGreetsAndPolls();
    void notificationsForOthersAreIgnored_data();
    void notificationsForOthersAreIgnored();
    void turnWhileMutedUnmutesAndColours();
    void clicksWithinOneTickSendOneState();
    void pluggingReadsTheListOnly();
    void colourFromTheViewIsSentWhileUsable();
    void choosingADeviceReportsItInFull();
    void otherDirectionAndVanishingDevices();
    void inputActionDrivesAnInputDevice();
    void payloadReaders();

    // The views
    void views();

private:
    // Wraps the raw action at once, so it is freed on every path. The running number gives each
    // action its own id (knob-1, knob-2 and so on), so a notification meant for an earlier action
    // does not match a later one.
    std::unique_ptr<PluginKnobAudio> make(PluginKnobAudio* action, const QJsonObject& payload)
    {
        std::unique_ptr<PluginKnobAudio> owned(action);
        owned->init(QStringLiteral("knob-%1").arg(++m_next), QJsonObject{{"payload", payload}});
        // Stopped only after init(), so that from here on a tick happens only when a case calls
        // poll().
        owned->pollTimer()->stop();
        return owned;
    }
    // Without an argument the action gets an empty "payload" object and falls back to its
    // defaults, which newActionGreetsAndPolls checks.
    std::unique_ptr<PluginKnobAudio> makeOutput(const QJsonObject& payload = {})
    {
        return make(new PluginKnobAudioOutput(), payload);
    }
    // The action is greeted and subscribed; its greeting colour is taken.
    bool ready(PluginKnobAudio* action)
    {
        // Three waits in a row, each with its own kWaitMs limit: greeted, subscribed, first colour
        // received. A notification published before the subscription exists would be lost, so
        // cases that rely on one must get past this first.
        if (!QTest::qWaitFor([&] { return action->reconnect()->isGreeted(); }, kWaitMs))
            return false;
        const bool subscribed = QTest::qWaitFor(
            [&] {
                // Any subscribed client satisfies this search, not just the given action, so
                // another live action would end the wait early.
                for (const RemoteClient& c : m_rcc->clients())
                    if (c.subjects.contains(kKnobSubject))
                        return true;
                return false;
            },
            kWaitMs);
        // Looks at everything recorded so far, so the dispatcher must hold no older colour command
        // when ready() is called.
        return subscribed && QTest::qWaitFor([&] { return !commands(kColour).isEmpty(); }, kWaitMs);
    }
    // Addressed to the subject and not to one client: each subscribed action receives it and has
    // to compare the pluginId itself.
    void publish(const QJsonObject& notification) { m_rcc->sendSubjectMessage(kKnobSubject, notification); }
    // The "params" of every knob command of one name so far.
    QList<QJsonObject> commands(const QString& task) const
    {
        // Parsed afresh from the recorded text on each call, which lets the QTRY macros call it
        // repeatedly while frames are still arriving.
        QList<QJsonObject> out;
        for (const QString& m : m_dispatcher->named(task))
            out << parse(m).value("params").toObject();
        return out;
    }
    // Keeps arrival order and repeats, so comparing the whole list also proves that no extra
    // colour was sent.
    QStringList colours() const
    {
        QStringList out;
        for (const QJsonObject& p : commands(kColour))
            out << p.value("color").toString();
        return out;
    }
    // As with colours(), one entry per command. A missing or non-numeric "value" would read as 0.
    QList<int> values() const
    {
        QList<int> out;
        for (const QJsonObject& p : commands(kValue))
            out << p.value("value").toInt();
        return out;
    }
    // Time for frames on loopback to arrive (used only where nothing should).
    void settle() { QTest::qWait(150); }
    // An action on a usable device, its state shown (ticks 1 and 2).
    std::unique_ptr<PluginKnobAudio> steadyOn(const QString& device)
    {
        // Title, colour and device are fixed here because later checks rely on them, such as the
        // blue #0000ff after unmuting and the "Out" title in the stored settings.
        auto action = makeOutput(QJsonObject{{"titlelist", QJsonArray{"Out"}}, {"color", "#0000ff"},
                                             {"deviceName", device}});
        // The null result carries the failure out, since the QVERIFY macros cannot return from a
        // function with a result. Callers therefore test the pointer before using it.
        if (!ready(action.get()))
            return nullptr;
        // Two ticks are needed: the first meets a new device count and reads only the list, the
        // second reads volume and mute and sends them to the knob.
        action->poll();
        action->poll();
        // Commands from the second tick may still be on their way. Clearing without this pause
        // would let them arrive later and be counted as the case's own.
        settle();
        m_dispatcher->clear();
        return action;
    }

    QTemporaryDir m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    // The server gets this as a raw pointer. Members are destroyed in reverse order, the
    // dispatcher before the server, which is why cleanupTestCase() resets the server explicitly.
    std::unique_ptr<RecordingDispatcher> m_dispatcher;
    int m_next = 0;
};

// Runs once, before the first case. The temporary home comes first so that it is in place when the
// server initialises.
void TestActionsKnob::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    OrvClock::setScale(0.01);
    // Label texts are looked up by keys such as LAB_NO_DEVICE_FOUND, and cases compare the English
    // result, for example "Output Device". The translator must therefore be installed before any
    // widget is built; the application owns it.
    auto* english = new QTranslator(qApp);
    QVERIFY(english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(english);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<RecordingDispatcher>();
    // Commands are recorded only from this point, and the dispatcher has to outlive the server it
    // is attached to.
    m_rcc->attachDispatcher(m_dispatcher.get());
}

void TestActionsKnob::cleanupTestCase()
{
    // The server goes while the dispatcher it points to is still alive.
    m_rcc.reset();
    host().removeAllDevices();
}

// Qt Test calls this before each case and before each data row. It matters because
// controlDirections and controlNames end with failures still injected, and because devices are
// left behind by the cases.
void TestActionsKnob::init()
{
    host().clearFailures();
    host().removeAllDevices();
    m_dispatcher->clear();
}

// ---------------------------------------------------------------- control

void TestActionsKnob::controlDirections()
{
    // One device per combination of directions, so each list below must hold two of the three.
    const auto both = addDevice("Both", true, true);
    const auto mic = addDevice("Mic", true, false);
    const auto spk = addDevice("Speakers", false, true);
    MacVolumeControlApi api;
    // The entry already present shows whether the call appends to the list or replaces it.
    QList<QString> out{"held"};
    api.getOutputDeviceList(out);
    QCOMPARE(out, (QList<QString>{"held", "Both", "Speakers"})); // appends, system order
    QList<QString> in;
    api.getInputDeviceList(in);
    QCOMPARE(in, (QList<QString>{"Both", "Mic"}));
    // Start values that cannot be real counts, so the comparisons prove that both variables were
    // written.
    int outCount = -7, inCount = -7;
    api.getOutputDeviceCount(outCount);
    api.getInputDeviceCount(inCount);
    QCOMPARE(outCount, 2);
    QCOMPARE(inCount, 2);
    QCOMPARE(api.getOutputDeviceIdByName("Both"), both);
    QCOMPARE(api.getInputDeviceIdByName("Both"), both);
    // The name exists but only as an input, so a lookup is limited to devices of its own
    // direction.
    QCOMPARE(api.getOutputDeviceIdByName("Mic"), MacVolumeControlApi::kNoDevice);
    QCOMPARE(api.getInputDeviceIdByName("Mic"), mic);
    QCOMPARE(api.getInputDeviceIdByName("Speakers"), MacVolumeControlApi::kNoDevice);
    QCOMPARE(api.getOutputDeviceIdByName("Speakers"), spk);

    // An unreadable device list leaves list and count alone.
    host().injectFailure(1, Property::Devices, true, false);
    // Two output devices are still present, so a successful read would turn this 9 into 2.
    int held = 9;
    api.getOutputDeviceCount(held);
    QCOMPARE(held, 9);
    QList<QString> untouched{"x"};
    api.getOutputDeviceList(untouched);
    QCOMPARE(untouched, QList<QString>{"x"});
}

// Rules for names: the first device in system order wins among equals, case matters, and a device
// with an unreadable name stays in the list as an empty string. That last rule keeps the list as
// long as the count, three entries here.
void TestActionsKnob::controlNames()
{
    const auto first = addDevice("Dup", false, true);
    addDevice("Dup", false, true);
    const auto nameless = addDevice("Secret", false, true);
    host().injectFailure(nameless, Property::DeviceName, true, false);
    MacVolumeControlApi api;
    QCOMPARE(api.getOutputDeviceIdByName("Dup"), first);
    QCOMPARE(api.getOutputDeviceIdByName("dup"), MacVolumeControlApi::kNoDevice);
    QCOMPARE(api.getOutputDeviceIdByName("Secret"), MacVolumeControlApi::kNoDevice);
    QCOMPARE(api.getDeviceName(nameless), QString());
    QList<QString> names;
    api.getOutputDeviceList(names);
    QCOMPARE(names, (QList<QString>{"Dup", "Dup", ""}));
    // An empty name is matched like any other, so it finds the device whose name cannot be read
    // and does not yield kNoDevice.
    QCOMPARE(api.getOutputDeviceIdByName(QString()), nameless);
    int count = 0;
    api.getOutputDeviceCount(count);
    QCOMPARE(count, 3);
}

// Reading rounds to the nearest percent. 0.999 is 99.9 percent and reads as 100, where cutting off
// would give 99; 0.994 is 99.4 percent and reads as 99; 0.004 reads as 0.
void TestActionsKnob::controlReadVolume_data()
{
    QTest::addColumn<float>("scalar");
    QTest::addColumn<int>("read");
    QTest::newRow("0.999") << 0.999f << 100;
    QTest::newRow("0.994") << 0.994f << 99;
    QTest::newRow("0.5") << 0.5f << 50;
    QTest::newRow("0.004") << 0.004f << 0;
    QTest::newRow("0.0") << 0.0f << 0;
}

void TestActionsKnob::controlReadVolume()
{
    QFETCH(float, scalar);
    QFETCH(int, read);
    const auto id = addDevice("Dev", true, true);
    // A status of 0 means the host took the value. Checking it here keeps a failed setup from
    // looking like a rounding error.
    QCOMPARE(host().setVolume(id, Direction::Output, scalar), 0);
    QCOMPARE(host().setVolume(id, Direction::Input, scalar), 0);
    MacVolumeControlApi api;
    QCOMPARE(api.getOutputVolume(id), read);
    QCOMPARE(api.getInputVolume(id), read);
}

// Writing divides by 100 after limiting the number to 0 through 100: 50 becomes 0.5, 130 becomes
// 1.0 and -20 becomes 0.0.
void TestActionsKnob::controlWriteVolume_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<float>("written");
    QTest::newRow("50") << 50 << 0.5f;
    QTest::newRow("100") << 100 << 1.0f;
    QTest::newRow("0") << 0 << 0.0f;
    QTest::newRow("130 clamps") << 130 << 1.0f;
    QTest::newRow("-20 clamps") << -20 << 0.0f;
}

void TestActionsKnob::controlWriteVolume()
{
    QFETCH(int, volume);
    QFETCH(float, written);
    const auto id = addDevice("Dev", true, true);
    // No row expects 0.25, so a write that did nothing fails in every row.
    host().setVolume(id, Direction::Output, 0.25f);
    host().setVolume(id, Direction::Input, 0.25f);
    MacVolumeControlApi api;
    api.setOutputVolume(id, volume);
    api.setInputVolume(id, volume);
    QCOMPARE(scalarOf(id), written);
    QCOMPARE(scalarOf(id, Direction::Input), written);
}

// Failures show up only through return values: an unreadable volume is -3 and an unreadable mute
// counts as not muted. The device is muted first, so the later false cannot be its real state.
void TestActionsKnob::controlFailures()
{
    const auto id = addDevice("Dev", false, true);
    MacVolumeControlApi api;
    api.setOutputMute(id, true);
    QVERIFY(api.getOutputMute(id));
    // Unreadable mute and volume; a write the device refuses reports nothing.
    host().injectFailure(id, Property::Mute, true, false);
    // The two flags stand for reading and writing. Volume fails both ways, while mute above fails
    // only when read.
    host().injectFailure(id, Property::Volume, true, true);
    QVERIFY(!api.getOutputMute(id));
    QCOMPARE(api.getOutputVolume(id), -3);
    api.setOutputVolume(id, 80);
    // Must come before scalarOf(), which reads the same volume property and would otherwise hit
    // the injected read failure.
    host().clearFailures();
    QVERIFY(scalarOf(id) != 0.8f);
    // No device (-1): reads fail, writes do nothing.
    const unsigned int none = MacVolumeControlApi::kNoDevice;
    QCOMPARE(api.getOutputVolume(none), -3);
    QCOMPARE(api.getInputVolume(none), -3);
    QVERIFY(!api.getOutputMute(none));
    // The one real device is still muted from the start of the case, so the mutedOf() check below
    // would catch this unmute landing on it by mistake.
    api.setOutputMute(none, false);
    api.setInputVolume(none, 10);
    QVERIFY(mutedOf(id));
    // Input operations on a device without input streams fail.
    QCOMPARE(api.getInputVolume(id), -3);
}

// ---------------------------------------------------------------- actions

void TestActionsKnob::newActionGreetsAndPolls()
{
    // Two outputs and one input, so a list of two names shows that the microphone was left out.
    addDevice("Speakers", false, true);
    addDevice("Headphones", false, true);
    addDevice("Mic", true, false);
    auto action = makeOutput();
    const QString id = action->m_id;
    // An empty payload yields the defaults: the direction as title, blue, and no chosen device.
    QCOMPARE(action->payload().titleList, QStringList{"Output"});
    QCOMPARE(action->payload().color, QStringLiteral("#0000ff"));
    QCOMPARE(action->chosenDevice(), QString());
    QVERIFY(ready(action.get()));
    // The greeting answers with the range and the payload colour: requests
    // published before the action was connected never reached it.
    const QList<QJsonObject> ranges = commands(kIntrinsic);
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.first().value("pluginId").toString(), id);
    QCOMPARE(ranges.first().value("minimum").toInt(), 0);
    QCOMPARE(ranges.first().value("maximum").toInt(), 100);
    QCOMPARE(ranges.first().value("step").toInt(), 5);
    QCOMPARE(commands(kColour), (QList<QJsonObject>{{{"pluginId", id}, {"color", "#0000ff"}}}));
    // The greeting's commands are dropped so that the next checks count only what the ticks send.
    m_dispatcher->clear();

    // Tick 1: the device list only.
    action->poll();
    auto* list = child<QComboBox>(action->propertyWidget(), "cbOutput");
    // The tick that finds the count changed, here from none to two, fills the list and stops
    // there. The device state waits for the next tick.
    QCOMPARE(action->deviceNames(), (QStringList{"Speakers", "Headphones"}));
    QCOMPARE(list->count(), 2);
    settle();
    QVERIFY(m_dispatcher->received.isEmpty());

    // Tick 2: no device is unavailable: black and 0.
    action->poll();
    // The knob is sent 0 although knobValue() holds -3. The negative codes are internal states,
    // and only the answer to a range request carries them.
    QTRY_COMPARE_WITH_TIMEOUT(values(), QList<int>{0}, kWaitMs);
    // Compared without waiting, so this relies on the colour arriving no later than the value
    // awaited above.
    QCOMPARE(colours(), QStringList{"#000000"});
    QVERIFY(!action->isDeviceAvailable());
    QCOMPARE(action->knobValue(), -3);
    // Nothing changed: tick 3 sends nothing.
    action->poll();
    settle();
    // The two are the black and the 0 of tick 2. A tick sends only what differs from what was last
    // shown.
    QCOMPARE(m_dispatcher->received.size(), 2);

    // A range request and a colour request.
    m_dispatcher->clear();
    publish(Notification::getUpdateKnobParams(id));
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kIntrinsic).size(), 1, kWaitMs);
    // Compares the exact text, not parsed fields. QJsonObject writes its keys in sorted order,
    // which makes the string predictable, and the value is the raw -3 of an unavailable device.
    QCOMPARE(m_dispatcher->named(kIntrinsic).first(),
             QStringLiteral("{\"params\":{\"maximum\":100,\"minimum\":0,\"pluginId\":\"%1\",\"step\":5,\"value\":-3},"
                            "\"task\":\"UpdateKnobPluginIntrinsicData\"}")
                 .arg(id));
    publish(Notification::getUpdateColorParams(id));
    // The answer is the colour currently shown, black, and not the blue held in the payload.
    QTRY_COMPARE_WITH_TIMEOUT(colours(), QStringList{"#000000"}, kWaitMs);
}

// Each row is a message the action must drop. The rows that contain "@" get the action's real id
// later, so there the task alone is the reason to drop them.
void TestActionsKnob::notificationsForOthersAreIgnored_data()
{
    QTest::addColumn<QJsonObject>("notification");
    QTest::newRow("another id") << Notification::getValueChangedParams("other", 40);
    QTest::newRow("case differs") << Notification::getClickedParams("KNOB-X");
    QTest::newRow("no params") << json(R"({"task":"NotificationKnobPluginValueChanged"})");
    QTest::newRow("params not an object") << json(R"({"task":"NotificationKnobPluginClicked","params":3})");
    QTest::newRow("no pluginId") << json(R"({"task":"NotificationKnobPluginUpdateColor","params":{"value":3}})");
    QTest::newRow("no task") << json(R"({"params":{"pluginId":"@"}})");
    QTest::newRow("unknown task") << json(R"({"task":"NotificationKnobPluginOther","params":{"pluginId":"@"}})");
}

void TestActionsKnob::notificationsForOthersAreIgnored()
{
    QFETCH(QJsonObject, notification);
    const auto dev = addDevice("Speakers", false, true);
    host().setVolume(dev, Direction::Output, 0.5f);
    auto action = steadyOn("Speakers");
    QVERIFY(action);
    // "@" stands for the action's own id.
    QJsonObject params = notification.value("params").toObject();
    // If "params" is missing or is no object, toObject() yields an empty object, the comparison
    // fails and the malformed message goes out unchanged.
    if (params.value("pluginId") == QJsonValue("@")) {
        params.insert("pluginId", action->m_id);
        notification.insert("params", params);
    }
    publish(notification);
    // A colour request of its own marks the point where the notification was handled.
    publish(Notification::getUpdateColorParams(action->m_id));
    // Both messages take the same route in order, so once the colour answer is here the first one
    // has been handled. Exactly one command may exist; a reaction to the row's message would make
    // it two.
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->received.size(), 1, kWaitMs);
    settle();
    QCOMPARE(m_dispatcher->received.size(), 1);
    // The level set at the start still holds. Had the row with value 40 been accepted, this would
    // read 0.4.
    QCOMPARE(scalarOf(dev), 0.5f);
    QVERIFY(!mutedOf(dev));
}

// A turn acts at once and on two things: it writes the volume and lifts the mute, then recolours
// the knob. The number itself is not sent back until the next tick.
void TestActionsKnob::turnWhileMutedUnmutesAndColours()
{
    const auto dev = addDevice("Speakers", false, true);
    host().setVolume(dev, Direction::Output, 0.5f);
    host().setMute(dev, Direction::Output, true);
    auto action = steadyOn("Speakers");
    QVERIFY(action);
    QVERIFY(action->isMuted());
    // -1 stands for muted, as opposed to -3 for unavailable, and it hides the real level of 50.
    QCOMPARE(action->knobValue(), -1);
    auto* face = static_cast<WidgetIconKnobAudio*>(action->pluginWidget());
    // Muted: a range request reports -1.
    publish(Notification::getUpdateKnobParams(action->m_id));
    QTRY_COMPARE_WITH_TIMEOUT(commands(kIntrinsic).size(), 1, kWaitMs);
    QCOMPARE(commands(kIntrinsic).first().value("value").toInt(), -1);
    m_dispatcher->clear();

    publish(Notification::getValueChangedParams(action->m_id, 35));
    QTRY_VERIFY_WITH_TIMEOUT(!mutedOf(dev), kWaitMs);
    QCOMPARE(scalarOf(dev), 0.35f);
    // No poll has run since the turn, so the turn itself updates the flag. A click does not, as
    // clicksWithinOneTickSendOneState shows.
    QVERIFY(!action->isMuted());
    // The knob takes its colour again at once.
    QTRY_COMPARE_WITH_TIMEOUT(colours(), QStringList{"#0000ff"}, kWaitMs);
    QVERIFY(values().isEmpty());
    // The next tick reports the new volume.
    action->poll();
    QTRY_COMPARE_WITH_TIMEOUT(values(), QList<int>{35}, kWaitMs);
    // Still a single blue: the tick sees that the colour is already shown and sends only the 35.
    QCOMPARE(colours(), QStringList{"#0000ff"});
    QVERIFY(face->findChildren<QWidget*>().size() > 0);

    // A turn without "value" sets the volume to 0.
    publish(json(QStringLiteral(R"({"task":"NotificationKnobPluginValueChanged","params":{"pluginId":"%1"}})")
                     .arg(action->m_id)
                     .toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(scalarOf(dev), 0.0f, kWaitMs);
}

// A click writes the opposite of the mute flag read at the last tick, not of the device's present
// state. Two clicks before a tick therefore both write "muted" and do not cancel out.
void TestActionsKnob::clicksWithinOneTickSendOneState()
{
    const auto dev = addDevice("Speakers", false, true);
    host().setVolume(dev, Direction::Output, 0.6f);
    auto action = steadyOn("Speakers");
    QVERIFY(action);
    QCOMPARE(action->knobValue(), 60);
    publish(Notification::getClickedParams(action->m_id));
    QTRY_VERIFY_WITH_TIMEOUT(mutedOf(dev), kWaitMs);
    publish(Notification::getClickedParams(action->m_id));
    // The device is already muted, so there is no change to wait for. Only a pause gives the
    // second click time to do harm.
    settle();
    QVERIFY(mutedOf(dev)); // the flag is updated only by the poll
    action->poll();
    QVERIFY(action->isMuted());
    QTRY_COMPARE_WITH_TIMEOUT(colours(), QStringList{"#000000"}, kWaitMs);
    // Going mute sends black alone, with no value, whereas an unavailable device sends black and
    // 0.
    QVERIFY(values().isEmpty());
    // Now the click unmutes; the tick after shows the volume in colour.
    publish(Notification::getClickedParams(action->m_id));
    QTRY_VERIFY_WITH_TIMEOUT(!mutedOf(dev), kWaitMs);
    action->poll();
    // The device's volume was 60 throughout. It is sent again because the knob value went to -1
    // while muted, so 60 counts as a change.
    QTRY_COMPARE_WITH_TIMEOUT(values(), QList<int>{60}, kWaitMs);
    QCOMPARE(colours(), (QStringList{"#000000", "#0000ff"}));
}

// The volume and the device count change before the same tick. That tick sees one device become
// two and takes only the list; the new volume of 70 goes out one tick later.
void TestActionsKnob::pluggingReadsTheListOnly()
{
    const auto dev = addDevice("Speakers", false, true);
    host().setVolume(dev, Direction::Output, 0.4f);
    auto action = steadyOn("Speakers");
    QVERIFY(action);
    host().setVolume(dev, Direction::Output, 0.7f);
    addDevice("USB Headset", true, true);
    action->poll();
    QCOMPARE(action->deviceCount(), 2);
    QCOMPARE(action->deviceNames(), (QStringList{"Speakers", "USB Headset"}));
    auto* list = child<QComboBox>(action->propertyWidget(), "cbOutput");
    QCOMPARE(list->count(), 2);
    // Refilling the list keeps the chosen device selected.
    QCOMPARE(list->currentText(), QStringLiteral("Speakers"));
    settle();
    QVERIFY(m_dispatcher->received.isEmpty());
    action->poll();
    QTRY_COMPARE_WITH_TIMEOUT(values(), QList<int>{70}, kWaitMs);
}

// A colour picked in the view is always stored in these steps, but it is forwarded to the knob
// only while the device is present and not muted.
void TestActionsKnob::colourFromTheViewIsSentWhileUsable()
{
    const auto dev = addDevice("Speakers", false, true);
    host().setVolume(dev, Direction::Output, 0.4f);
    auto action = steadyOn("Speakers");
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QWidget* view = action->propertyWidget();
    view->show();
    auto* green = view->findChild<QPushButton*>(QStringLiteral("btnColor_03"));
    QVERIFY(green);
    QTest::mouseClick(green, Qt::LeftButton);
    QCOMPARE(action->payload().color, QStringLiteral("#00ff00"));
    QCOMPARE(payloads(sent).last().value("color").toString(), QStringLiteral("#00ff00"));
    // Sent straight from the click, with no tick in between.
    QTRY_COMPARE_WITH_TIMEOUT(colours(), QStringList{"#00ff00"}, kWaitMs);

    // While muted the colour is stored but the knob stays black.
    host().setMute(dev, Direction::Output, true);
    // The mute was set on the host directly, so the action learns of it only by polling.
    action->poll();
    QTRY_COMPARE_WITH_TIMEOUT(colours(), (QStringList{"#00ff00", "#000000"}), kWaitMs);
    auto* red = view->findChild<QPushButton*>(QStringLiteral("btnColor_02"));
    QTest::mouseClick(red, Qt::LeftButton);
    QCOMPARE(sent.size(), 2);
    const QString stored = payloads(sent).last().value("color").toString();
    // The exact shade is left open. What is fixed is the stored form: a valid colour of seven
    // lower-case characters, such as #00ff00.
    QVERIFY(QColor(stored).isValid());
    QCOMPARE(stored.size(), 7);
    QCOMPARE(stored, stored.toLower());
    settle();
    QCOMPARE(colours(), (QStringList{"#00ff00", "#000000"}));
    // The set-settings event as the knob controller stores it.
    const QJsonObject event = sent.last().at(0).toJsonObject();
    QCOMPARE(event.value("target").toString(), action->m_id);
    const QJsonObject inner = event.value("event").toObject();
    QCOMPARE(inner.value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(inner.value("AppVersion").toString(), QStringLiteral("1.1.0"));
    QCOMPARE(inner.value("SDKVersion").toString(), QStringLiteral("1.0.0"));
    // Compares the whole object, so any extra or lost key fails. Changing the colour must carry
    // the title and the device along.
    QCOMPARE(inner.value("payload").toObject(),
             (QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Out"}}, {"color", stored},
                          {"deviceName", "Speakers"}}));
}

// Both devices stand at 0.4 on purpose. A tick that compared only volumes would see 40 before and
// after and send nothing, so the 40 below proves that choosing a device drops the remembered
// state.
void TestActionsKnob::choosingADeviceReportsItInFull()
{
    const auto a = addDevice("Speakers", false, true);
    const auto b = addDevice("Headphones", false, true);
    host().setVolume(a, Direction::Output, 0.4f);
    host().setVolume(b, Direction::Output, 0.4f);
    auto action = steadyOn("Speakers");
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    auto* list = child<QComboBox>(action->propertyWidget(), "cbOutput");
    // Changing the index makes the combo box emit its signals, which is how the choice reaches the
    // action.
    list->setCurrentIndex(1); // as the user's pick
    QCOMPARE(action->chosenDevice(), QStringLiteral("Headphones"));
    QCOMPARE(payloads(sent).last().value("deviceName").toString(), QStringLiteral("Headphones"));
    // Same volume as before, yet the next tick reports the new device.
    action->poll();
    QTRY_COMPARE_WITH_TIMEOUT(values(), QList<int>{40}, kWaitMs);
    // Refresh shows the held list without asking the system.
    addDevice("Late", false, true);
    QTest::mouseClick(child<QPushButton>(action->propertyWidget(), "btnRefresh"), Qt::LeftButton);
    // The system now has three outputs, but no tick has run since "Late" was added, so the held
    // list still has two.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentText(), QStringLiteral("Headphones"));
}

void TestActionsKnob::otherDirectionAndVanishingDevices()
{
    addDevice("Mic", true, false);
    const auto spk = addDevice("Speakers", false, true);
    host().setVolume(spk, Direction::Output, 0.3f);
    // A device of the other direction is never found.
    auto wrong = makeOutput(QJsonObject{{"titlelist", QJsonArray{"x"}}, {"color", "#ff0000"}, {"deviceName", "Mic"}});
    // As in steadyOn(), one tick for the list and one for the state.
    wrong->poll();
    wrong->poll();
    QVERIFY(!wrong->isDeviceAvailable());
    QCOMPARE(wrong->knobValue(), -3);
    publish(Notification::getValueChangedParams(wrong->m_id, 50));
    // Gone before steadyOn() runs, because ready() accepts any subscribed client and would
    // otherwise be satisfied by this action.
    wrong.reset();

    // The chosen device goes between ticks: unavailable, then back.
    auto action = steadyOn("Speakers");
    QVERIFY(action);
    host().removeDevice(spk);
    // One output leaves and one arrives, so the count is unchanged and the tick does not stop at
    // the list. It goes on to look up "Speakers", finds nothing and shows black and 0 in that same
    // tick.
    addDevice("Other", false, true); // the count stays
    action->poll();
    QTRY_COMPARE_WITH_TIMEOUT(values(), QList<int>{0}, kWaitMs);
    QCOMPARE(colours(), QStringList{"#000000"});
    // Turns and clicks on a missing device do nothing.
    publish(Notification::getClickedParams(action->m_id));
    publish(Notification::getValueChangedParams(action->m_id, 90));
    settle();
    QCOMPARE(action->knobValue(), -3);
}

void TestActionsKnob::inputActionDrivesAnInputDevice()
{
    const auto both = addDevice("Both", true, true);
    // Different levels for the two directions of one device, so reading or writing the wrong side
    // shows up as 90 or as a changed output.
    host().setVolume(both, Direction::Input, 0.2f);
    host().setVolume(both, Direction::Output, 0.9f);
    auto action = make(new PluginKnobAudioInput(), QJsonObject{});
    QCOMPARE(action->payload().titleList, QStringList{"Input"});
    QVERIFY(ready(action.get()));
    action->poll();
    auto* list = child<QComboBox>(action->propertyWidget(), "cbInput");
    QVERIFY(list);
    QCOMPARE(list->count(), 1);
    list->setCurrentIndex(0);
    // A combo box emits nothing when the index is already current. Emitting by hand makes sure the
    // choice is delivered even if entry 0 was selected before.
    emit list->currentTextChanged(list->currentText());
    QCOMPARE(action->chosenDevice(), QStringLiteral("Both"));
    m_dispatcher->clear();
    action->poll();
    QTRY_COMPARE_WITH_TIMEOUT(values(), QList<int>{20}, kWaitMs);
    publish(Notification::getValueChangedParams(action->m_id, 75));
    QTRY_COMPARE_WITH_TIMEOUT(scalarOf(both, Direction::Input), 0.75f, kWaitMs);
    // The input turn to 75 must leave the output level of the same device untouched.
    QCOMPARE(scalarOf(both, Direction::Output), 0.9f);
}

// Covers how settings are read: from a stored payload, from one with keys left out, and from a
// preset. No device is added and no connection awaited, since the readers need neither.
void TestActionsKnob::payloadReaders()
{
    // A stored payload; "version" and "iconlist" are not kept.
    auto stored = makeOutput(json(R"({"version":7,"titlelist":["Desk",5],"iconlist":["x"],"color":"#123456",
                                      "deviceName":"Speakers"})"));
    // The number 5 is no string and becomes an empty title, keeping its place in the list.
    QCOMPARE(stored->payload().titleList, (QStringList{"Desk", ""}));
    QCOMPARE(stored->payload().color, QStringLiteral("#123456"));
    QCOMPARE(stored->chosenDevice(), QStringLiteral("Speakers"));
    // The 7 that was read is not passed on; written settings carry version 1.
    QCOMPARE(stored->payload().toJson().value("version").toInt(), 1);
    QCOMPARE(child<QLabel>(stored->pluginWidget(), "lblTitle") ? child<QLabel>(stored->pluginWidget(), "lblTitle")->text()
                                                               : QStringLiteral("Desk"),
             QStringLiteral("Desk"));
    // Without "titlelist" the title list stays empty.
    auto bare = makeOutput(json(R"({"color":"#00ff00"})"));
    // Unlike the empty payload in newActionGreetsAndPolls, this one has content, so the missing
    // title is not filled in with "Output".
    QVERIFY(bare->payload().titleList.isEmpty());
    QCOMPARE(bare->payload().deviceName, QString());
    // A preset never sets the device.
    auto preset = std::make_unique<PluginKnobAudioOutput>();
    // Calls init() directly because make() passes its settings under "payload" and not under
    // "preset".
    preset->init("p", QJsonObject{{"preset", json(R"({"titlelist":["P"],"color":"#ff0000","deviceName":"X"})")}});
    QCOMPARE(preset->payload().titleList, QStringList{"P"});
    QCOMPARE(preset->payload().deviceName, QString());
    // eventReceived answers success and does nothing else.
    QJsonObject out;
    preset->eventReceived(actionEvent(kKeyUp), out);
    QCOMPARE(out.value("success").toBool(), true);
    // A title edit replaces the first title and is stored.
    QSignalSpy sent(preset.get(), &KXPlugin::eventSent);
    preset->onPropertyParamChanged("titlelist", QStringLiteral("Room"));
    QCOMPARE(preset->payload().titleList, QStringList{"Room"});
    QCOMPARE(sent.size(), 1);
    preset->onPropertyParamChanged("other", 1);
    // A parameter the action does not know stores nothing, so the count stays at the one event of
    // the title edit.
    QCOMPARE(sent.size(), 1);
}

// ---------------------------------------------------------------- views

void TestActionsKnob::views()
{
    // The views are built on their own, without action or server, so their names, geometry and
    // signals are checked in isolation.
    WidgetIconKnobAudioOutput face;
    QCOMPARE(face.objectName(), QStringLiteral("WidgetIconKnobAudioOutput"));
    QCOMPARE(face.size(), QSize(108, 108));
    QCOMPARE(child<BaseKnobIconWidget>(&face, "base")->geometry(), QRect(0, 0, 108, 108));

    WidgetPropertyKnobAudioOutput view;
    QCOMPARE(view.objectName(), QStringLiteral("WidgetPropertyKnobAudioOutput"));
    QCOMPARE(view.size(), QSize(808, 234));
    QCOMPARE(child<QWidget>(&view, "widgetOutput")->geometry(), QRect(256, 62, 531, 151));
    QCOMPARE(child<QLabel>(&view, "lblOutput")->text(), QStringLiteral("Output Device"));
    auto* list = child<QComboBox>(&view, "cbOutput");
    QCOMPARE(list->geometry(), QRect(0, 24, 344, 24));
    QVERIFY(qobject_cast<QListView*>(list->view()));
    QCOMPARE(child<QPushButton>(&view, "btnRefresh")->geometry(), QRect(354, 24, 24, 24));

    QSignalSpy chosen(&view, &WidgetPropertyKnobAudio::outputIndexChanged);
    QSignalSpy refreshed(&view, &WidgetPropertyKnobAudio::refreshButtonClicked);
    QSignalSpy params(&view, &WidgetPropertyKnobAudio::propertyParamChanged);
    view.updateOutputList({"A", "B"}, "B");
    QCOMPARE(list->currentText(), QStringLiteral("B"));
    QVERIFY(list->placeholderText().isEmpty());
    // A chosen device the system no longer lists still shows as the chosen
    // one (first), never another device in its place.
    view.updateOutputList({"A", "B"}, "Gone");
    // "Gone" is put in front of the two listed devices, hence three entries with index 0 selected.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->currentText(), QStringLiteral("Gone"));
    view.updateOutputList({"A", "B"}, QString());
    // With no chosen device nothing is selected, so the view does not suggest that the first
    // device is in use.
    QCOMPARE(list->currentIndex(), -1);
    // No device at all: the chosen one stays, the field says the list is empty.
    view.updateOutputList({}, "A");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentText(), QStringLiteral("A"));
    view.updateOutputList({}, QString());
    QCOMPARE(list->count(), 0);
    // The hint appears only when there is neither a device nor a chosen name. It is compared
    // through translate(), so it follows the installed language.
    QCOMPARE(list->placeholderText(), QCoreApplication::translate("QObject", "LAB_NO_DEVICE_FOUND"));
    // None of the refills above may emit this signal. Otherwise an update from a tick would look
    // like a user's pick and change the stored device.
    QCOMPARE(chosen.size(), 0);
    view.updateOutputList({"A", "B"}, "A");
    list->setCurrentIndex(1);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.last().at(0).toString(), QStringLiteral("B"));
    QTest::mouseClick(child<QPushButton>(&view, "btnRefresh"), Qt::LeftButton);
    QCOMPARE(refreshed.size(), 1);
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("btnColor_03")), Qt::LeftButton);
    QCOMPARE(params.size(), 1);
    QCOMPARE(params.last().at(0).toString(), QStringLiteral("color"));
    // The view hands out a QColor. Turning it into text such as #00ff00 is left to the action.
    QCOMPARE(params.last().at(1).value<QColor>(), QColor(0, 255, 0));

    // The input view follows the same pattern, with "Input" in place of "Output" in its object
    // names and label.
    WidgetPropertyKnobAudioInput input;
    QCOMPARE(input.objectName(), QStringLiteral("WidgetPropertyKnobAudioInput"));
    QCOMPARE(child<QLabel>(&input, "lblInput")->text(), QStringLiteral("Input Device"));
    QVERIFY(child<QComboBox>(&input, "cbInput"));
    QVERIFY(child<QWidget>(&input, "widgetInput"));
}

// Creates the QApplication the widgets need and runs the private slots in the order they are
// declared. The include below is needed because a class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(TestActionsKnob)
#include "tst_actions_knob.moc"
