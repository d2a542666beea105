// The system audio knob actions end to end: the application object with the
// real profile service, knob controller and command server, the real ZD44
// panel editor and a ZD44 on the virtual bus, the actions registered as the
// program registers them. The knob profile's default output action is given
// a device of the in-memory host audio through its property view; a turn
// and a press of the knob on the virtual controller reach that device, and
// the action's knob commands reach the controller's wire.

#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "device/Zd44Dealer.h"
#include "hub/BuiltInActions.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd44panel/Zd44PanelPages.h"

#include "HostAudio.h"
#include "ZdSimInput.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBKNOB00044");
const QString kFirmware = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");
const QString kDevice = QStringLiteral("Studio Speakers");
constexpr int kOutputKnob = 1; // the default output action's slot

QList<QByteArray> writes()
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == kSerial)
            out << r.data;
    return out;
}

bool startsWith(const QByteArray& report, std::initializer_list<int> head)
{
    int i = 0;
    for (int b : head)
        if (i >= report.size() || quint8(report.at(i++)) != quint8(b))
            return false;
    return true;
}

// The colours (r, g, b) written to the knob's LED, in order.
QList<QColor> ledColours(int knob)
{
    QList<QColor> out;
    for (const QByteArray& w : writes())
        if (startsWith(w, {0x01, 0x10, 0xC0, 0x0A, 0x01, knob}) && w.size() > 9)
            out << QColor(quint8(w[7]), quint8(w[8]), quint8(w[9]));
    return out;
}

// The values written to the knob's value register, in order.
QList<int> valueWrites(int knob)
{
    QList<int> out;
    for (const QByteArray& w : writes())
        if (startsWith(w, {0x01, 0x10, 0x40 + 2 * knob, 0x02}) && w.size() > 5)
            out << (quint8(w[4]) | (quint8(w[5]) << 8));
    return out;
}

float volumeOf(HostAudio::ObjectId id)
{
    float v = -1;
    HostAudio::System::instance().volume(id, HostAudio::Direction::Output, v);
    return v;
}

bool mutedOf(HostAudio::ObjectId id)
{
    bool m = false;
    HostAudio::System::instance().mute(id, HostAudio::Direction::Output, m);
    return m;
}

} // namespace

class TestHubActionsKnob : public QObject
{
    Q_OBJECT

public:
    explicit TestHubActionsKnob(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase() { HostAudio::System::instance().removeAllDevices(); }
    void knobTurnAndPressDriveTheDevice();

private:
    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    ZdSim::ControllerPtr m_device;
    HostAudio::ObjectId m_speakers = 0;
};

void TestHubActionsKnob::initTestCase()
{
    HostAudio::System::instance().removeAllDevices();
    // Two output devices: the list shows the first while the action has none,
    // so the user's pick of the second is a change.
    HostAudio::DeviceSetup setup;
    HostAudio::StreamSetup stream;
    stream.format = HostAudio::StreamFormat::floatNonInterleaved(48000, 2);
    stream.available = {stream.format};
    setup.outputStreams = {stream};
    setup.name = QStringLiteral("Desk Monitor");
    setup.uid = QStringLiteral("desk-monitor");
    HostAudio::System::instance().addDevice(setup);
    setup.name = kDevice;
    setup.uid = QStringLiteral("studio-speakers");
    m_speakers = HostAudio::System::instance().addDevice(setup);
    HostAudio::System::instance().setVolume(m_speakers, HostAudio::Direction::Output, 0.2f);
    HostAudio::System::instance().setMute(m_speakers, HostAudio::Direction::Output, true);

    registerBuiltInActions();
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        Zd44PanelPages::registerPages(w);
    });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
    ZdSim::Bus::instance().reset();
    m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("plug zd44 ") + kSerial + QLatin1Char(' ') + kFirmware),
             QStringLiteral("ok"));
    m_device = ZdSim::Bus::instance().find(kSerial);
    QVERIFY(m_device);
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, kSerial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    m_app.openDeviceByThread(id);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.uiController()->deviceType() == 2, 30000);
}

void TestHubActionsKnob::knobTurnAndPressDriveTheDevice()
{
    auto* dealer = dynamic_cast<Zd44Dealer*>(m_app.deviceController()->getKxDeviceDealer(DEVICE_ZD44));
    QVERIFY(dealer);
    QTRY_VERIFY_WITH_TIMEOUT(dealer->knobController(), 10000);
    IKnobController* knobs = dealer->knobController();
    // The knob profile's defaults, made on first use: the output action on knob B.
    QString knob;
    QTRY_VERIFY_WITH_TIMEOUT(!(knob = knobs->queryKnobId(kOutputKnob, QString())).isEmpty(), 10000);
    QWidget* view = knobs->queryKnobPropertyWidget(knob);
    QVERIFY(view);
    auto* devices = view->findChild<QComboBox*>(QStringLiteral("cbOutput"));
    QVERIFY(devices);
    // The poll lists the model's output device; the user picks it.
    QTRY_VERIFY_WITH_TIMEOUT(devices->findText(kDevice) >= 0, 10000);
    QCOMPARE(devices->findText(kDevice), 1);
    devices->setCurrentIndex(1);
    // The action is subscribed: the dealer's range request sets the knob's range and mode.
    const auto subscribed = [this] {
        int n = 0;
        for (const RemoteClient& c : m_app.commandServer()->clients())
            n += c.subjects.contains(QStringLiteral("remote.subject.knob.events"));
        return n >= 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(subscribed(), 10000);
    m_app.commandServer()->sendSubjectMessage(QStringLiteral("remote.subject.knob.events"),
                                              Zd44Dealer::Notification::getUpdateKnobParams(knob));
    // The muted device shows as a black knob.
    QTRY_VERIFY_WITH_TIMEOUT(!ledColours(kOutputKnob).isEmpty() && ledColours(kOutputKnob).last() == QColor(Qt::black),
                             10000);
    ZdSim::Bus::instance().clearLog();

    // A turn to 35: the device's volume, unmuted; the knob takes its colour.
    m_device->injectInput(ZdSim::InputReport().knobCount(kOutputKnob, 35).bytes());
    QTRY_VERIFY_WITH_TIMEOUT(!mutedOf(m_speakers), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(volumeOf(m_speakers), 0.35f, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ledColours(kOutputKnob).contains(QColor(0, 0, 255)), 10000);
    // The knob already stands at 35; a volume changed elsewhere reaches the
    // knob's value register with the next tick.
    HostAudio::System::instance().setVolume(m_speakers, HostAudio::Direction::Output, 0.6f);
    QTRY_COMPARE_WITH_TIMEOUT(valueWrites(kOutputKnob), QList<int>{60}, 10000);

    // A press mutes; the next tick turns the knob black.
    ZdSim::Bus::instance().clearLog();
    m_device->injectInput(ZdSim::InputReport().knobPush(quint8(1 << kOutputKnob)).bytes());
    m_device->injectInput(ZdSim::InputReport().bytes());
    QTRY_VERIFY_WITH_TIMEOUT(mutedOf(m_speakers), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ledColours(kOutputKnob), QList<QColor>{QColor(Qt::black)}, 10000);
    QCOMPARE(volumeOf(m_speakers), 0.6f);
}

ORV_HUB_TEST_MAIN(TestHubActionsKnob, 0.2)
#include "tst_hub_actions_knob.moc"
