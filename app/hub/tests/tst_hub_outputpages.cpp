// The output and interactive-light pages inside the program: the program's
// own settings dialog with its registered pages, the real UI facade and a
// ZD77 on the virtual bus, connected as the program connects it (which fills
// both pages). A choice on the output page is stored by the dealer or the hub,
// applied to the controller and kept in CommonSetting.plist; the aura light
// follows the applications that report streaming and recording over the
// command server, and the page's switch.

#include "../../ui/zd77panel/tests/Zd77PanelHubSupport.h"
#include "ProgramSettingsDialog.h"

#include "hub/AppWindows.h"
#include "records/AudioMixerData.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteRunSecret.h"
#include "settings/CommonSettingController.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetSettingLineOut.h"
#include "ui/settings/WidgetVantorSettingInteractive.h"
#include "ui/settings/WidgetVantorSettingOutput.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "HostAudioFixture.h"
#include "KxCommandServerAccess.h"
#include "PlistPy.h"
#include "ZdSimPanel.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("OUT77PAGE01");

QList<QByteArray> writes()
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        if (r.serial == kSerial && r.kind == ZdSim::TransferRecord::SetFeature)
            out << r.data;
    return out;
}

// The colour of the last aura write, "#rrggbb".
QString lastAura()
{
    const QList<QByteArray> all = writes();
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const QByteArray& w = all[i];
        if (w.startsWith(QByteArray::fromHex("0110e00a")) && w.size() > 13)
            return QColor(quint8(w[11]), quint8(w[12]), quint8(w[13])).name();
    }
    return QString();
}

QStringList texts(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QString ledText(LedSetting::LED_MODE mode, const char* colour, int speed)
{
    LedSetting s(LedSetting::SECTION_AROUND);
    s.setMode(mode);
    s.setColor(QColor(QLatin1String(colour)));
    s.setSpeed(speed);
    return s.toString();
}

} // namespace

class TestHubOutputPages : public QObject
{
    Q_OBJECT

public:
    explicit TestHubOutputPages(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void connectionFillsOutputPage();
    void audienceMixReachesDealerAndController();
    void headphoneKeyReachesControllerAndFile();
    void sampleRateStoredAndApplied();
    void priorityEndToEnd();

private:
    template <typename T>
    T* out(const char* name)
    {
        return DialogTest::part<T>(*m_output, name);
    }
    template <typename T>
    T* inter(const char* name)
    {
        return DialogTest::part<T>(*m_interactive, name);
    }
    void openPage(const char* sideButton)
    {
        QTest::mouseClick(m_dialog->findChild<QPushButton*>(QLatin1String(sideButton)), Qt::LeftButton);
    }
    void send(const QString& app, const QString& function, bool status);

    MainController& m_app;
    RecordingAnalytics m_analytics;
    CommonSettingController* m_settings = nullptr;
    DialogVantorSettingCtrl* m_dialog = nullptr;
    WidgetVantorSettingOutput* m_output = nullptr;
    WidgetVantorSettingInteractive* m_interactive = nullptr;
    ZdSim::ControllerPtr m_device;
    QWebSocket m_client;
};

void TestHubOutputPages::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        Zd77PanelPages::registerPages(w);
    });
    m_app.setUiSetup([](UiController& ui) { AppWindows::registerDialogs(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_settings = m_app.settings();
    QVERIFY(m_settings);
    // Stored before the connection: the Creator Mix on the line out, the
    // microphone without effects on the chat mic.
    m_settings->setLineoutSource(0);
    m_settings->setMicSource(0);
    // Three lights the controller tells apart, and record first.
    m_settings->setLedSetting(CommonSettingController::LED_STREAM, ledText(LedSetting::MODE_CONSTANT, "#00ff00", 6));
    m_settings->setLedSetting(CommonSettingController::LED_RECORD, ledText(LedSetting::MODE_CONSTANT, "#ff00ff", 6));
    m_settings->setLedSetting(CommonSettingController::LED_AURA, ledText(LedSetting::MODE_CONSTANT, "#0000ff", 6));
    m_settings->setStreamFirst(false);
    m_app.initMainUi();
    m_dialog = programDialog();
    QVERIFY(m_dialog);
    m_output = m_dialog->findChild<WidgetVantorSettingOutput*>();
    QVERIFY(m_output);

    ZdSim::Bus::instance().reset();
    m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    // The controller's USB audio device with its formats, as the host publishes it.
    HostAudioFixture::publishController(kSerial);
    m_device = Zd77PanelHub::plugZd77(kSerial);
    ZdSim::PanelReceiver receiver(m_device);
    QVERIFY(Zd77PanelHub::openWhenListed(m_app, kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(receiver.frames().size() >= 1, 30000);
    m_interactive = m_dialog->findChild<WidgetVantorSettingInteractive*>();
    QVERIFY(m_interactive);

    m_app.eventReceived(&m_app, EVENT_OPEN_SETTINGS, 0);
    QVERIFY(m_dialog->isVisible());
    openPage("btnOutput");
    QVERIFY(m_output->isVisible());
}

void TestHubOutputPages::connectionFillsOutputPage()
{
    QList<KxSdk::AudioFormat> formats;
    QVERIFY(m_app.deviceController()->getAudioFormats(formats));
    QVERIFY(!formats.isEmpty());
    QStringList expected;
    for (const KxSdk::AudioFormat& f : formats)
        expected << WidgetSettingLineOut::formatText(f);
    auto* sampling = out<QComboBox>("cbSampling");
    QTRY_COMPARE_WITH_TIMEOUT(texts(sampling), expected, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(out<QComboBox>("cbSource")->currentText(), QStringLiteral("Creator Mix"), 5000);
    QCOMPARE(out<QComboBox>("cbMicSource")->currentIndex(), 0);
    QCOMPARE(out<QSlider>("sliderHeadphones")->value(), m_settings->getHeadphonesVolume());
    QCOMPARE(out<QSlider>("sliderLineout")->value(), m_settings->getLineoutVolume());
}

void TestHubOutputPages::audienceMixReachesDealerAndController()
{
    ZdSim::Bus::instance().clearLog();
    QVERIFY(DialogTest::chooseItem(out<QComboBox>("cbSource"), 1));
    QCOMPARE(out<QComboBox>("cbSource")->currentText(), QStringLiteral("Audience Mix"));
    QCOMPARE(m_settings->getLineoutSource(), 1);
    QCOMPARE(m_app.audioMixerData().lineOutSource, 1);
    // The controller's line-out source register: queued, behind what the
    // connection's set-up still has queued (its paced lights and effect
    // frames).
    QTRY_COMPARE_WITH_TIMEOUT(m_device->registers(0x10, 0x14, 1), QByteArray(1, '\x01'), 30000);

    QVERIFY(DialogTest::chooseItem(out<QComboBox>("cbMicSource"), 1));
    QCOMPARE(m_settings->getMicSource(), 1);
}

void TestHubOutputPages::headphoneKeyReachesControllerAndFile()
{
    auto* slider = out<QSlider>("sliderHeadphones");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(m_settings->getHeadphonesVolume(), 0);
    // The controller's headphone step (read on the controller: this thread
    // never waits for it).
    QTRY_COMPARE_WITH_TIMEOUT(m_device->registers(0x10, 0x3C, 1), QByteArray(1, '\0'), 5000);
    const QJsonObject file = PlistPy::read(CommonSettingController::commonSettingsFilePath());
    QCOMPARE(file.value(QStringLiteral("AUDIO.headphonesVolume")).toArray(),
             (QJsonArray{QStringLiteral("integer"), 0}));

    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(m_settings->getHeadphonesVolume(), 1);
}

void TestHubOutputPages::sampleRateStoredAndApplied()
{
    QList<KxSdk::AudioFormat> formats;
    QVERIFY(m_app.deviceController()->getAudioFormats(formats));
    int index = -1;
    for (int i = 0; i < formats.size(); ++i)
        if (formats.at(i).sampleRate == 96000)
            index = i;
    if (index < 0)
        QSKIP("the virtual controller offers no 96000 Hz format");
    const KxSdk::AudioFormat chosen = formats.at(index);
    auto* sampling = out<QComboBox>("cbSampling");
    if (sampling->currentIndex() == index)
        QVERIFY(DialogTest::chooseItem(sampling, index == 0 ? 1 : 0));
    QVERIFY(DialogTest::chooseItem(sampling, index));

    const QJsonObject stored = QJsonDocument::fromJson(m_settings->getAudioSampleRate().toUtf8()).object();
    QCOMPARE(stored.value(QStringLiteral("sampleRate")).toInt(), 96000);
    QCOMPARE(stored.value(QStringLiteral("depth")).toInt(), int(chosen.bitsPerChannel));
    QCOMPARE(stored.value(QStringLiteral("channel")).toInt(), int(chosen.channelsPerFrame));
    KxSdk::AudioFormat applied;
    QTRY_VERIFY_WITH_TIMEOUT(m_app.deviceController()->getSampleRate(&applied) && applied.sampleRate == 96000, 5000);
}

void TestHubOutputPages::send(const QString& app, const QString& function, bool status)
{
    const QJsonObject message{{QStringLiteral("task"), QStringLiteral("remote.command.update.function.key.led.App.Control")},
                              {QStringLiteral("appName"), app},
                              {QStringLiteral("functionName"), function},
                              {QStringLiteral("status"), status}};
    // The light writes of the steps before (queued, one every 250 ms) are
    // done before the log starts anew.
    for (int i = 0; i < 20; ++i) {
        ZdSim::Bus::instance().clearLog();
        QTest::qWait(600);
        if (lastAura().isEmpty())
            break;
    }
    m_client.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void TestHubOutputPages::priorityEndToEnd()
{
    // The page was filled with the stored lights and the priority.
    QVERIFY(inter<QRadioButton>("rbRecord")->isChecked());
    QCOMPARE(inter<QComboBox>("cbStreamMode")->currentIndex(), 1);
    QVERIFY(inter<QPushButton>("btnStreamColor_03")->isChecked());
    QVERIFY(inter<QPushButton>("btnRecordColor_09")->isChecked());

    openPage("btnInteractive");
    QVERIFY(m_interactive->isVisible());
    auto* on = inter<QCheckBox>("ckbInteractive");
    if (!on->isChecked())
        QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(10, on->height() / 2));
    QVERIFY(m_settings->getEnableInteractive());

    RemoteCommandController* server = m_app.commandServer();
    QVERIFY(server);
    m_client.open(KxCommandServerAccess::makeRequest(server->listeningPort(), RemoteRunSecret::value()));
    QTRY_COMPARE_WITH_TIMEOUT(m_client.state(), QAbstractSocket::ConnectedState, 5000);

    send(QStringLiteral("obs"), QStringLiteral("STREAM"), true);
    QTRY_COMPARE_WITH_TIMEOUT(lastAura(), QStringLiteral("#00ff00"), 5000);
    // Both active with stream-first off: the record light.
    QVERIFY(!m_settings->getStreamFirst());
    send(QStringLiteral("obs"), QStringLiteral("RECORD"), true);
    QTRY_COMPARE_WITH_TIMEOUT(lastAura(), QStringLiteral("#ff00ff"), 5000);

    // The page's switch off (325 false) returns to the aura setting.
    ZdSim::Bus::instance().clearLog();
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(10, on->height() / 2));
    QVERIFY(!m_settings->getEnableInteractive());
    QTRY_COMPARE_WITH_TIMEOUT(lastAura(), QStringLiteral("#0000ff"), 5000);

    // Back on; "stream" in lower case changes nothing: still the record light.
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(10, on->height() / 2));
    QTRY_COMPARE_WITH_TIMEOUT(lastAura(), QStringLiteral("#ff00ff"), 5000);
    send(QStringLiteral("obs"), QStringLiteral("stream"), false);
    QTest::qWait(600);
    QCOMPARE(lastAura(), QString()); // nothing lit again
    // Recording ends: streaming (the lower-case message removed nothing) shows.
    send(QStringLiteral("obs"), QStringLiteral("RECORD"), false);
    QTRY_COMPARE_WITH_TIMEOUT(lastAura(), QStringLiteral("#00ff00"), 5000);
    m_client.close();
}

ORV_HUB_TEST_MAIN(TestHubOutputPages, 0.2)
#include "tst_hub_outputpages.moc"
