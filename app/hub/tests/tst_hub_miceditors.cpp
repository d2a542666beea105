// The microphone effect editors end to end: the real effect chain panel on a
// stand-in DSP page, the UI facade, the application object with its own DSP
// profile facade after the connection's DSP set-up, the DSP profile store in
// a temporary home and a ZD77 on the virtual bus. Every change is made by a
// click on an editor's control and read back from the controller's audio-core
// frames and the store's file.

#include "HubEffectMarker.h"
#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "profiles/profileservices/DspProfileController.h"
#include "records/AppEventIds.h"
#include "settings/OrvPlistFormat.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteRunSecret.h"
#include "ui/mic/WidgetMicAudioEffect.h"
#include "ui/mic/WidgetMicCompressor.h"
#include "ui/mic/WidgetMicEcho.h"
#include "ui/mic/WidgetMicEqualizer.h"
#include "ui/mic/WidgetMicNoiseGate.h"
#include "ui/mic/WidgetMicReverb.h"
#include "ui/mic/testsupport/MicEffectsTestPage.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "KxCommandServerAccess.h"
#include "OrvClock.h"
#include "StoredSettings.h"
#include "ZdSim.h"
#include "ZdSimSettings.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <cmath>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBMICED0077");

// Audio-core opcodes of the effect frames.
constexpr quint8 kEchoReverbFrame = 0x94;
constexpr quint8 kNoiseGateFrame = 0x9E;
constexpr quint8 kCompressorFrame = 0x9F;
constexpr quint8 kEqBandFrame = 0xA3;
constexpr int kParamsAt = 4;

qint16 param16(const QByteArray& frame, int at)
{
    return qint16(quint8(frame.at(kParamsAt + at)) | (quint8(frame.at(kParamsAt + at + 1)) << 8));
}

template <typename T>
T* control(QWidget* editor, const char* name)
{
    T* found = editor->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s in the editor", name);
    return found;
}

void click(QWidget* editor, const char* name)
{
    QTest::mouseClick(control<QPushButton>(editor, name), Qt::LeftButton);
}

} // namespace

class TestHubMicEditors : public QObject
{
    Q_OBJECT

public:
    explicit TestHubMicEditors(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void setupFillsTheEditors();
    void compressorRatioStep();
    void noiseGateThresholdStep();
    void echoStep();
    void restoresComeBackAsSetups();
    void emptyProfileIdIsDropped();
    void eqBandStep();
    void eqRestoreComesBackAsReset();
    void reverbStep();
    void effectCommandFromALocalClient();

private:
    ZdSim::ControllerPtr controller() const { return ZdSim::Bus::instance().find(kSerial); }
    // The frames with `opcode` the controller took while `act` ran.
    QList<QByteArray> framesDuring(quint8 opcode, const std::function<void()>& act);
    // The stored JSON map `key` of the current profile in the store's file
    // (inside the array `array` at `index` when an array is named).
    QVariantMap stored(const QString& key, const QString& array = QString(), int index = 0);
    // The same below nested arrays, each named with its index.
    QVariantMap storedIn(const QString& key, const QList<QPair<QString, int>>& arrays);
    // The band numbers of equaliser frames, in order.
    static QList<int> bandsOf(const QList<QByteArray>& frames);
    // The equaliser with its switch on, on its tab.
    WidgetMicEqualizer* equalizerOn();

    MainController& m_app;
    MicEffectsTestPage* m_page = nullptr;
    EasyDspProfileHelper* m_dsp = nullptr;
    QString m_profile;
    // The shipped default profile's equaliser gains, by preset.
    QList<QList<int>> m_defaultEq;
};

void TestHubMicEditors::initTestCase()
{
    m_app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        w.registerPage(MainWindow::PAGE_ZD77_DSP,
                       [](QWidget* container) -> QWidget* { return new MicEffectsTestPage(container); });
    });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(HubTest::connectZd77(m_app, kSerial));
    QVERIFY(m_app.deviceController()->hasAudioEffectInterface());

    UiController* ui = m_app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    m_page = qobject_cast<MicEffectsTestPage*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_DSP));
    QVERIFY(m_page);
    ui->setupWidgetZd77Dsp(m_page, {});
    m_page->setParent(nullptr);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));

    // The connection's DSP set-up: the facade over the profile service.
    m_app.initRemoteCommandController();
    m_app.initKxProfile();
    QVERIFY(m_app.profileController());
    m_app.initMicDspProfiles();
    m_dsp = dynamic_cast<EasyDspProfileHelper*>(m_app.dspProfiles());
    QVERIFY(m_dsp);
    m_profile = m_dsp->lastUsed();
    QVERIFY(!m_profile.isEmpty());
    for (int p = 0; p < 5; ++p) {
        QList<KxEffect::Equalizer> bands;
        QVERIFY(m_dsp->getEqPreset(m_profile, p, bands));
        QList<int> gains;
        for (const KxEffect::Equalizer& b : bands)
            gains << b.gain;
        m_defaultEq << gains;
    }
}

QList<QByteArray> TestHubMicEditors::framesDuring(quint8 opcode, const std::function<void()>& act)
{
    const qsizetype start = effectMarker(controller());
    if (start < 0)
        return {};
    act();
    const qsizetype end = effectMarker(controller());
    QList<QByteArray> out;
    const QList<QByteArray> frames = controller()->audioCoreFrames();
    for (qsizetype i = start + 1; i < end && i < frames.size(); ++i)
        if (frames[i].size() > kParamsAt && quint8(frames[i][3]) == opcode)
            out << frames[i];
    return out;
}

QVariantMap TestHubMicEditors::stored(const QString& key, const QString& array, int index)
{
    if (array.isEmpty())
        return storedIn(key, {});
    return storedIn(key, {{array, index}});
}

QVariantMap TestHubMicEditors::storedIn(const QString& key, const QList<QPair<QString, int>>& arrays)
{
    // The file as the store writer left it (QSettings keys: an array's
    // entries are numbered from 1).
    const QSettings::SettingsMap file = StoredSettings::read(DspProfileController::storeFilePath());
    const QString profiles = QStringLiteral("ProfileInfo/ArrayProfile/");
    const int count = file.value(profiles + QStringLiteral("size")).toInt();
    QVariantMap value;
    for (int p = 1; p <= count; ++p) {
        const QString profile = profiles + QString::number(p) + QLatin1Char('/');
        if (file.value(profile + QStringLiteral("ProfileId")).toString() != m_profile)
            continue;
        QString path = profile;
        for (const auto& [array, index] : arrays)
            path += array + QLatin1Char('/') + QString::number(index + 1) + QLatin1Char('/');
        value = file.value(path + key).toMap();
    }
    return value;
}

QList<int> TestHubMicEditors::bandsOf(const QList<QByteArray>& frames)
{
    QList<int> bands;
    for (const QByteArray& f : frames)
        bands << quint8(f.at(kParamsAt));
    return bands;
}

WidgetMicEqualizer* TestHubMicEditors::equalizerOn()
{
    m_page->panel()->setMicCorePage(AudioMixer::MIC_CORE_EQUALIZER);
    WidgetMicEqualizer* eq = m_page->equalizer();
    auto* on = control<QCheckBox>(eq, "ckbEq");
    if (!on->isChecked())
        QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, QPoint(8, on->height() / 2));
    return eq;
}

// The set-up shows the shipped default profile in every editor.
void TestHubMicEditors::setupFillsTheEditors()
{
    QVERIFY(m_page->calls.contains(QStringLiteral("setupMicCoreData")));
    WidgetMicCompressor* c = m_page->compressor();
    QCOMPARE(control<QSlider>(c, "sliderThreshold")->value(), -18);
    QCOMPARE(control<QSlider>(c, "sliderRatio")->value(), 75);
    QCOMPARE(control<QLineEdit>(c, "edReleaseTime")->text(), QStringLiteral("150"));
    QVERIFY(control<QSlider>(c, "sliderRatio")->isEnabled());
    WidgetMicNoiseGate* g = m_page->noiseGate();
    QCOMPARE(control<QSlider>(g, "sliderOpenThreshold")->value(), -40);
    QCOMPARE(control<QLineEdit>(g, "edReleaseTime")->text(), QStringLiteral("700"));
    WidgetMicEcho* e = m_page->echo();
    QCOMPARE(control<QSlider>(e, "sliderDelay")->value(), 150);
    QCOMPARE(control<QLineEdit>(e, "edLevel")->text(), QStringLiteral("-12"));
    // The default profile's echo is off.
    QVERIFY(!control<QSlider>(e, "sliderDelay")->isEnabled());
}

void TestHubMicEditors::compressorRatioStep()
{
    WidgetMicCompressor* c = m_page->compressor();
    const int before = control<QSlider>(c, "sliderRatio")->value();
    const QList<QByteArray> frames = framesDuring(kCompressorFrame, [&] { click(c, "btnRatioUp"); });
    QCOMPARE(frames.size(), 1);
    const double ratio = (before + 1) / 100.0;
    // The second stage: threshold at 8, ratio at 10 (x 4096); the first
    // stage comes from the profile unchanged.
    QCOMPARE(param16(frames.first(), 10), qint16(std::trunc(ratio * 4096.0)));
    QCOMPARE(param16(frames.first(), 8), qint16(-18 * 256));
    QCOMPARE(param16(frames.first(), 2), qint16(1 * 4096));
    KxEffect::DynamicRangeCompression stage;
    QVERIFY(m_dsp->getDrc(m_profile, 1, stage));
    QCOMPARE(stage.ratio, ratio);
    QCOMPARE(stored(QStringLiteral("DrcJson"), QStringLiteral("ArrayDrc"), 1).value(QStringLiteral("ratio")).toDouble(),
             ratio);
}

void TestHubMicEditors::noiseGateThresholdStep()
{
    WidgetMicNoiseGate* g = m_page->noiseGate();
    const int open = control<QSlider>(g, "sliderOpenThreshold")->value() - 1;
    // The device layer sends a new gate twice (the device takes it reliably
    // only so), each with the thresholds on the device's own scale.
    const QList<QByteArray> first = framesDuring(kNoiseGateFrame, [&] { click(g, "btnThreshDown"); });
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.at(0), first.at(1));
    const QByteArray& f = first.first();
    QCOMPARE(param16(f, 6), qint16(0)); // attack debounce
    // The hub hands the gate over with a wet ratio of 0 (and stores it so);
    // the device layer sends every gate with a wet ratio of 1.0.
    QCOMPARE(param16(f, 14), qint16(32767));
    QVERIFY(param16(f, 0) > param16(f, 2));
    const QList<QByteArray> second = framesDuring(kNoiseGateFrame, [&] { click(g, "btnThreshDown"); });
    QCOMPARE(second.size(), 2);
    QVERIFY(param16(second.first(), 0) < param16(f, 0));

    KxEffect::NoiseGate gate;
    QVERIFY(m_dsp->getNoiseGate(m_profile, gate));
    QCOMPARE(gate.openThreshold, double(open - 1));
    QCOMPARE(gate.closeThreshold, double(open - 7));
    QCOMPARE(gate.wetRatio, 0.0);
    QCOMPARE(gate.attackDebonce, 0);
    const QVariantMap json = stored(QStringLiteral("NoiseGateJson"));
    QCOMPARE(json.value(QStringLiteral("openThreshold")).toDouble(), double(open - 1));
    QCOMPARE(json.value(QStringLiteral("closeThreshold")).toDouble(), double(open - 7));
}

void TestHubMicEditors::echoStep()
{
    WidgetMicEcho* e = m_page->echo();
    auto* echoSwitch = control<QCheckBox>(e, "ckbEcho");
    QTest::mouseClick(echoSwitch, Qt::LeftButton, Qt::NoModifier, QPoint(8, echoSwitch->height() / 2));
    QVERIFY(m_dsp->isEchoEnabled(m_profile));
    const int delay = control<QSlider>(e, "sliderDelay")->value() + 1;
    const QList<QByteArray> frames = framesDuring(kEchoReverbFrame, [&] { click(e, "btnDelayUp"); });
    QCOMPARE(frames.size(), 1);
    QCOMPARE(quint8(frames.first().at(kParamsAt + 5)), quint8(255)); // dry gain 0 dB
    KxEffect::Echo echo;
    QVERIFY(m_dsp->getEcho(m_profile, echo));
    QCOMPARE(echo.delay, delay);
    QCOMPARE(echo.dryGain, 0);
    const QVariantMap json = stored(QStringLiteral("EchoJson"));
    QCOMPARE(json.value(QStringLiteral("delay")).toInt(), delay);
    QCOMPARE(json.value(QStringLiteral("dryGain")).toInt(), 0);
}

// A restore comes back through the facade as a new setup with the default
// profile's values before the click handler returns.
void TestHubMicEditors::restoresComeBackAsSetups()
{
    WidgetMicCompressor* c = m_page->compressor();
    click(c, "btnThreshDown");
    click(c, "btnOutputGainDown");
    QCOMPARE(control<QSlider>(c, "sliderThreshold")->value(), -19);
    QSignalSpy spy(m_page, &MicEffectsTestPage::eventDidDispatch);
    m_page->calls.clear();
    click(c, "btnRestoreCompressor");
    QCOMPARE(m_page->calls, QStringList{QStringLiteral("resetCompressorData")});
    // The new setup's on/off event is raised inside the restore's own
    // delivery, so the spy (connected after the facade) sees it first.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(1).toInt(), int(EVENT_COMPRESSOR_ENABLE));
    QCOMPARE(spy.at(1).at(1).toInt(), int(EVENT_COMPRESSOR_RESTORE));
    QCOMPARE(spy.at(1).at(2).value<AudioMixer::MicCompressor>().threshold, -19.0);
    const auto back = spy.at(0).at(2).value<AudioMixer::MicCompressor>();
    QVERIFY(back.enabled);
    QCOMPARE(back.threshold, -18.0);
    QCOMPARE(back.ratio, 75.0);
    QCOMPARE(back.attackTime, 5);
    QCOMPARE(back.releaseTime, 150);
    QCOMPARE(back.outputGain, 6);
    QCOMPARE(control<QSlider>(c, "sliderThreshold")->value(), -18);
    QCOMPARE(control<QLineEdit>(c, "edOutputGain")->text(), QStringLiteral("6"));
    KxEffect::DynamicRangeCompression stage;
    QVERIFY(m_dsp->getDrc(m_profile, 1, stage));
    QCOMPARE(stage.ratio, 0.75);

    WidgetMicEcho* e = m_page->echo();
    // The editor's dry-gain values are not reset: they come back as they went.
    AudioMixer::MicEcho shown = m_app.getMicEffectData(m_profile).echo;
    shown.dryGainMin = -96;
    shown.dryGain = -6;
    e->setupEcho(shown);
    click(e, "btnLevelDown");
    spy.clear();
    click(e, "btnRestoreEcho");
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(1).toInt(), int(EVENT_ECHO_ENABLE));
    const auto echo = spy.at(0).at(2).value<AudioMixer::MicEcho>();
    QVERIFY(echo.enabled);
    QCOMPARE(echo.level, -12);
    QCOMPARE(echo.delay, 150);
    QCOMPARE(echo.dryGain, -6);
    QCOMPARE(echo.dryGainMin, -96);
    QCOMPARE(control<QLineEdit>(e, "edDelay")->text(), QStringLiteral("150"));
    QCOMPARE(control<QLineEdit>(e, "edDryGain")->text(), QStringLiteral("-6"));

    WidgetMicNoiseGate* g = m_page->noiseGate();
    spy.clear();
    click(g, "btnRestoreNoiseGate");
    QCOMPARE(spy.size(), 2);
    QCOMPARE(control<QSlider>(g, "sliderOpenThreshold")->value(), -40);
}

// A record that names no profile (an editor that was never filled) reaches
// neither the store nor the controller.
void TestHubMicEditors::emptyProfileIdIsDropped()
{
    KxEffect::DynamicRangeCompression before;
    QVERIFY(m_dsp->getDrc(m_profile, 1, before));
    AudioMixer::MicCompressor record;
    record.ratio = 10;
    record.attackTime = 3;
    record.releaseTime = 3;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("empty profile id dropped 1056")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("empty profile id dropped 1054")));
    const QList<QByteArray> frames = framesDuring(kCompressorFrame, [&] {
        emit m_page->eventDidDispatch(m_page, EVENT_COMPRESSOR_PARAMS, QVariant::fromValue(record));
        emit m_page->eventDidDispatch(m_page, EVENT_COMPRESSOR_ENABLE, QVariant::fromValue(record));
    });
    QVERIFY(frames.isEmpty());
    KxEffect::DynamicRangeCompression after;
    QVERIFY(m_dsp->getDrc(m_profile, 1, after));
    QCOMPARE(after.ratio, before.ratio);
    QVERIFY(m_dsp->isDrcEnabled(m_profile));
}

// A band step sends the eight bands of the edited preset and stores them.
void TestHubMicEditors::eqBandStep()
{
    WidgetMicEqualizer* eq = equalizerOn();
    QVERIFY(m_dsp->getEqEnabled(m_profile));
    const int preset = control<QComboBox>(eq, "cbPresets")->currentIndex();
    auto* slider = control<QSlider>(eq, "slider1kHz");
    const bool down = slider->value() > slider->minimum();
    const int gain = slider->value() + (down ? -1 : 1);
    const QList<QByteArray> frames =
        framesDuring(kEqBandFrame, [&] { click(eq, down ? "btn1kHzDown" : "btn1kHzUp"); });
    QCOMPARE(bandsOf(frames), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    KxEffect::Equalizer band;
    QVERIFY(m_dsp->getEqualizer(m_profile, preset, 4, band));
    QCOMPARE(band.gain, gain);
    QCOMPARE(m_dsp->getEqIndex(m_profile), preset);
    const QPair<QString, int> presetArray{QStringLiteral("ArrayEq"), preset};
    QCOMPARE(storedIn(QStringLiteral("EqJson"), {presetArray, {QStringLiteral("ArrayEqBds"), 4}})
                 .value(QStringLiteral("gain"))
                 .toInt(),
             gain);
    // The other bands are the preset's own, unchanged.
    for (int b : {0, 7})
        QCOMPARE(storedIn(QStringLiteral("EqJson"), {presetArray, {QStringLiteral("ArrayEqBds"), b}})
                     .value(QStringLiteral("gain"))
                     .toInt(),
                 m_defaultEq.at(preset).at(b));
    // The controller holds the last frame of each band: the edited one differs
    // from what the same step back sends.
    const QByteArray edited = ZdSim::deviceSettings(*controller()).eqBands.value(4);
    const QList<QByteArray> back =
        framesDuring(kEqBandFrame, [&] { click(eq, down ? "btn1kHzUp" : "btn1kHzDown"); });
    QCOMPARE(back.size(), 8);
    QVERIFY(back.at(4) != edited);
    QCOMPARE(back.at(0), frames.at(0));
}

// The restore answer comes back as resetEq with the default gains of the
// preset, the switch on, and no band event.
void TestHubMicEditors::eqRestoreComesBackAsReset()
{
    WidgetMicEqualizer* eq = equalizerOn();
    const int preset = control<QComboBox>(eq, "cbPresets")->currentIndex();
    click(eq, "btn50HzUp");
    click(eq, "btn16kHzDown");
    QSignalSpy spy(m_page, &MicEffectsTestPage::eventDidDispatch);
    m_page->calls.clear();
    click(eq, "btnRestoreEq");
    QCOMPARE(m_page->calls, QStringList{QStringLiteral("resetEqData")});
    QList<int> ids;
    for (const QList<QVariant>& e : spy)
        ids << e.at(1).toInt();
    QCOMPARE(ids, QList<int>{EVENT_EQ_RESTORE});
    const char* sliders[] = {"slider50Hz", "slider100Hz", "slider250Hz", "slider500Hz",
                             "slider1kHz", "slider4kHz",  "slider8kHz",  "slider16kHz"};
    QList<int> shown;
    for (const char* name : sliders)
        shown << control<QSlider>(eq, name)->value();
    QCOMPARE(shown, m_defaultEq.at(preset));
    QVERIFY(control<QCheckBox>(eq, "ckbEq")->isChecked());
    QVERIFY(control<QSlider>(eq, "slider50Hz")->isEnabled());
    QList<KxEffect::Equalizer> bands;
    QVERIFY(m_dsp->getEqPreset(m_profile, preset, bands));
    QCOMPARE(bands.size(), 8);
    QCOMPARE(bands.first().gain, m_defaultEq.at(preset).first());
}

// A reverb step stores the preset under its index with wet gain -2 and sends
// the room size in metres.
void TestHubMicEditors::reverbStep()
{
    m_page->panel()->setMicCorePage(AudioMixer::MIC_CORE_REVERB);
    WidgetMicReverb* r = m_page->reverb();
    auto* on = control<QCheckBox>(r, "ckbReverb");
    if (!on->isChecked())
        QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, QPoint(8, on->height() / 2));
    QVERIFY(m_dsp->isReverbEnabled(m_profile));
    const int preset = control<QComboBox>(r, "cbPresets")->currentIndex();
    auto* room = control<QSlider>(r, "sliderRoomSize");
    const bool up = room->value() < room->maximum();
    const int size = room->value() + (up ? 1 : -1);
    const QList<QByteArray> frames =
        framesDuring(kEchoReverbFrame, [&] { click(r, up ? "btnRoomSizeUp" : "btnRoomSizeDown"); });
    QCOMPARE(frames.size(), 1);
    const QByteArray& f = frames.first();
    const qint64 sizePos = qint64(std::trunc((size / 100.0) * (-22050.0) / 340.0 + 1500.0));
    QCOMPARE(quint8(f.at(kParamsAt + 18)), quint8(sizePos & 0xFF));
    QCOMPARE(quint8(f.at(kParamsAt + 19)), quint8((sizePos >> 8) & 0xFF));
    QCOMPARE(quint8(f.at(kParamsAt + 6)), quint8(qint64(std::trunc(std::pow(10.0, -2 / 20.0) * 128.0))));
    KxEffect::Reverb kept;
    QVERIFY(m_dsp->getReverb(m_profile, preset, kept));
    QCOMPARE(kept.roomSize, size / 100.0);
    QCOMPARE(kept.wetGain, -2);
    QCOMPARE(m_dsp->getReverbIndex(m_profile), preset);
    const QVariantMap json = stored(QStringLiteral("ReverbJson"), QStringLiteral("ArrayReverb"), preset);
    QCOMPARE(json.value(QStringLiteral("roomSize")).toDouble(), size / 100.0);
    QCOMPARE(json.value(QStringLiteral("wetGain")).toInt(), -2);
}

// The effect command of a local client that presents the run's secret goes
// through the command server, the hub's handler, the facade and the panel.
void TestHubMicEditors::effectCommandFromALocalClient()
{
    RemoteCommandController* server = m_app.commandServer();
    QVERIFY(server);
    QWebSocket client;
    QStringList frames;
    connect(&client, &QWebSocket::textMessageReceived, this, [&frames](const QString& f) { frames << f; });
    client.open(KxCommandServerAccess::makeRequest(server->listeningPort(), RemoteRunSecret::value()));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000); // the greeting

    // Start from the equaliser off on preset 1.
    WidgetMicEqualizer* eq = m_page->equalizer();
    m_page->updateMicCoreData(false, AudioMixer::MIC_CORE_EQUALIZER, 1);
    QVERIFY(!m_dsp->getEqEnabled(m_profile));
    QSignalSpy spy(m_page, &MicEffectsTestPage::eventDidDispatch);
    auto send = [&](const QByteArray& json) { client.sendTextMessage(QString::fromUtf8(json)); };

    const qsizetype start = effectMarker(controller());
    QVERIFY(start >= 0);
    send(R"({"task":"remote.command.update.mixer.effect","enable":true,"effectType":2,"presetId":3})");
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 5000);
    QCOMPARE(spy.at(0).at(1).toInt(), int(EVENT_EQ_ENABLE));
    QCOMPARE(spy.at(1).at(1).toInt(), int(EVENT_EQ_PRESET));
    QVERIFY(control<QCheckBox>(eq, "ckbEq")->isChecked());
    QCOMPARE(control<QComboBox>(eq, "cbPresets")->currentIndex(), 3);
    QVERIFY(m_dsp->getEqEnabled(m_profile));
    QCOMPARE(m_dsp->getEqIndex(m_profile), 3);
    const qsizetype end = effectMarker(controller());
    QList<QByteArray> bandFrames;
    const QList<QByteArray> all = controller()->audioCoreFrames();
    for (qsizetype i = start + 1; i < end; ++i)
        if (quint8(all[i][3]) == kEqBandFrame)
            bandFrames << all[i];
    QVERIFY(bandFrames.size() >= 8);
    QCOMPARE(bandsOf(bandFrames.mid(bandFrames.size() - 8)), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    QList<KxEffect::Equalizer> bands;
    QVERIFY(m_dsp->getEqPreset(m_profile, 3, bands));
    QCOMPARE(bands.first().gain, m_defaultEq.at(3).first());

    // An effect or a preset outside the chain changes nothing.
    spy.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("update.mixer.effect.*refused.*presetId 9")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("update.mixer.effect.*refused.*effectType 7")));
    send(R"({"task":"remote.command.update.mixer.effect","enable":false,"effectType":2,"presetId":9})");
    send(R"({"task":"remote.command.update.mixer.effect","enable":false,"effectType":7,"presetId":1})");
    // A later command that is served shows the two were read and dropped.
    send(R"({"task":"remote.command.update.mixer.effect","enable":true,"effectType":1,"presetId":0})");
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 5000);
    QCOMPARE(spy.at(0).at(1).toInt(), int(EVENT_COMPRESSOR_ENABLE));
    QCOMPARE(control<QComboBox>(eq, "cbPresets")->currentIndex(), 3);
    QVERIFY(control<QCheckBox>(eq, "ckbEq")->isChecked());
    QVERIFY(m_dsp->getEqEnabled(m_profile));
}

int main(int argc, char** argv)
{
    useTemporaryHome();
    OrvClock::setScale(0.02);
    MainController app(argc, argv, QStringLiteral("orv.hub.test.TestHubMicEditors"), false);
    TestHubMicEditors test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_miceditors.moc"
