// The application object's microphone and microphone effect handlers with a
// ZD77 on the virtual bus, the real profile service behind a DSP profile
// facade in a temporary home and a recording DSP page.

#include "HubEffectMarker.h"
#include "HubSubscriber.h"
#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerData.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimSettings.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtGui/QImage>
#include <QtTest/QTest>

using namespace HubTest;

namespace {

// The test device's one identity: initTestCase() connects it under this serial, controller() finds
// it on the bus by it, and lastRegisterWrite() filters the transfer log with it.
const QString kSerial = QStringLiteral("HUBMIC000077");

// The application object with a DSP profile facade over its profile service
// (the connection flow makes the program's own).
class MicTestApp : public MainController
{
public:
    using MainController::MainController;
    // Clearing withFacade makes the hub see no profile facade at all, while tests can still read
    // the store through the facade member itself.
    IDspProfiles* dspProfiles() override { return withFacade ? &facade : nullptr; }

    // Usable only once initTestCase() has given it the profile controller. It is public so that
    // tests can seed and check stored values without going through an event.
    EasyDspProfileHelper facade;
    bool withFacade = true;
};

// Records the downloaded files the store is asked to remove.
class RecordingStore : public IWidgetStoreInstaller
{
public:
    QObject* eventSource() override { return nullptr; }
    void setLanguage(int) override {}
    void setBearerAccessToken(const QString&) override {}
    void doFirstQueryList() override {}
    void doInstall(const QString&) override {}
    void doInstallTriggerFromWeb(const QString&) override {}
    void doUpdate(const QString&) override {}
    void doCancel(const QString&, bool) override {}
    void doUninstall(const QString&, std::function<void(int)>) override {}
    void doHotkeyProfileDownload(const QString&) override {}
    void doAudioProfileDownload(const QString&) override {}
    void doHotkeyProfileFileRemove(const QString&) override {}
    // The one store request that is kept; the path is noted and no file is touched, so the paths
    // in importResult() need not exist.
    void doAudioProfileFileRemove(const QString& path) override { removed << path; }
    void suspendCurrentPackageTask() override {}
    bool isPackageExisting(const QString&) override { return false; }
    QString getPackageDisplayName(const QString&) override { return {}; }
    void setGaSetting(bool) override {}
    void setLocalManager(KxVantorPluginSystem*) override {}
    bool notShowInstallHint() override { return true; }
    void installHintSetting(bool) override {}
    bool notShowRemoveHint() override { return true; }
    void removeHintSetting(bool) override {}
    QTime getLastUninstallTime() override { return {}; }
    void recordLastUninstallTime() override {}

    // Grows over the whole run, since one store object serves all tests. A test that compares it
    // clears it first.
    QStringList removed;
};

// Builds the positional list the microphone events carry: profile id at 21, input type at 32, the
// XLR, 48 V and 6.3 mm steps at 33 to 35 and the shown gain text at 36. Slots left unset are
// invalid variants.
QVariantList micList(const QString& profile, int type, int xlr, int phantom, int jack, const QString& text)
{
    QVariantList l(51);
    l[21] = profile;
    l[32] = type;
    l[33] = xlr;
    l[34] = phantom;
    l[35] = jack;
    l[36] = text;
    return l;
}

} // namespace

// All tests share one application object and one profile store, and they run in the order of the
// slot declarations. What a test stores, creates or deletes stays in place for the next ones, so
// each test seeds the values it depends on or reads the current ones first.
class TestHubMic : public QObject
{
    Q_OBJECT

public:
    explicit TestHubMic(MicTestApp& app) : m_app(app) {}

private slots:
    void initTestCase();
    void init();
    void pgaMapping_data();
    void pgaMapping();
    void micGainStoredAndShown();
    void micGainOnTheWire_data();
    void micGainOnTheWire();
    void compressorKeepsFirstStage();
    void eqBandsKeepStoredShape();
    void echoRestoreGivesTheEditorAResetRecord();
    void switchesAndPresetsStored();
    void effectNoticeForSwitchesAndPresetsOnly();
    void withoutFacadeOrOtherSenderNothingChanges();
    // DSP profiles.
    void createdProfileHasTheDefaultDevice();
    void deletingTheCurrentSwitchesToTheLastRemaining();
    void newIconReportedWithoutParameters_data();
    void newIconReportedWithoutParameters();
    void importResult();
    void exportThenImportDownloaded();

private:
    // Asks the facade each time, so the answer changes once an event creates, switches or deletes
    // a profile. Copy it beforehand when the earlier id is still needed.
    QString profile() { return m_app.facade.lastUsed(); }
    // Delivers an event with the application object as its own sender, by a direct call. Checks on
    // the stored values can therefore follow at once, while those on the wire or on sockets have
    // to poll.
    void send(int id, const QVariant& data) { m_app.eventReceived(&m_app, id, data); }
    ZdSim::ControllerPtr controller() const
    {
        return ZdSim::Bus::instance().find(kSerial);
    }

    // The list for the profile events: title at 2 and profile id at 21, the same id slot micList()
    // uses.
    QVariantList profileEvent(const QString& id, const QString& title)
    {
        QVariantList l(22);
        l[2] = title;
        l[21] = id;
        return l;
    }
    // Returns the ids in the order the facade lists them, which the tests use for index and "last
    // remaining" checks. A reply without a "success" array gives an empty list.
    QStringList dspIds()
    {
        QJsonObject reply;
        m_app.facade.list(reply);
        QStringList ids;
        for (const QJsonValue& v : reply.value("success").toArray())
            ids << v.toObject().value("id").toString();
        return ids;
    }

    MicTestApp& m_app;
    RecordingPage* m_dsp = nullptr;
    RecordingStore m_store;
    RecordingAnalytics m_analytics;
};

// Runs once before all tests. The order matters: the device is connected and the DSP page fetched
// before the profile service is started, and the facade can be bound only after initKxProfile()
// has produced a controller.
void TestHubMic::initTestCase()
{
    HubNeighbours n;
    n.widgetStore = &m_store;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);

    QVERIFY(HubTest::connectZd77(m_app, kSerial));
    QVERIFY(m_app.deviceController()->hasKxMicInterface());
    QVERIFY(m_app.deviceController()->hasAudioEffectInterface());

    UiController* ui = m_app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    QWidget* page = m_app.getWidgetById(MainWindow::PAGE_ZD77_DSP);
    ui->setupWidgetZd77Dsp(page, {});
    // The cast gives null if the window made some other page class, so the check below also proves
    // that the recording pages were registered.
    m_dsp = dynamic_cast<RecordingPage*>(page);
    QVERIFY(m_dsp);

    m_app.initRemoteCommandController();
    m_app.initKxProfile();
    QVERIFY(m_app.profileController());
    m_app.facade.setProfileController(m_app.profileController());
    // Makes one profile current before the first test. The id must not be empty, because an event
    // with an empty id is treated as naming no profile.
    m_app.facade.switchToDefaultProfile();
    QVERIFY(!profile().isEmpty());
}

// Runs before each test function and again before each data row. It does not reset the profile
// store, the analytics or the removed files; tests that count those clear them themselves.
void TestHubMic::init()
{
    m_app.withFacade = true;
    m_dsp->calls.clear();
}

void TestHubMic::pgaMapping_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("boost");
    // The XLR and 48 V rows fit a turning point at step 32: below it the cut is 32 - step (32 - 20
    // = 12), above it the boost is 2 * (step - 32), so step 40 gives 16. The 6.3 mm rows have no
    // cut and a boost of twice the step.
    QTest::newRow("xlr 20") << int(AudioMixer::MIC_TYPE_XLR) << 20 << 12 << 0;
    QTest::newRow("xlr 40") << int(AudioMixer::MIC_TYPE_XLR) << 40 << 0 << 16;
    QTest::newRow("48v 31") << int(AudioMixer::MIC_TYPE_XLR_48V) << 31 << 1 << 0;
    QTest::newRow("48v 32") << int(AudioMixer::MIC_TYPE_XLR_48V) << 32 << 0 << 0;
    QTest::newRow("6.3mm 10") << int(AudioMixer::MIC_TYPE_63MM) << 10 << 0 << 20;
    QTest::newRow("6.3mm 0") << int(AudioMixer::MIC_TYPE_63MM) << 0 << 0 << 0;
}

void TestHubMic::pgaMapping()
{
    QFETCH(int, input);
    QFETCH(int, step);
    QFETCH(int, cut);
    QFETCH(int, boost);
    const MainController::PgaGain gain = MainController::pgaGainFor(AudioMixer::MicType(input), step);
    QCOMPARE(gain.cut, cut);
    QCOMPARE(gain.boost, boost);
}

void TestHubMic::micGainStoredAndShown()
{
    // One gain event carries the steps of all three inputs, and all three are stored, not just the
    // XLR one. The text goes to the mixer data's routing table instead of the profile.
    send(EVENT_CHANGE_MIC_XLR_GAIN, micList(profile(), 0, 20, 5, 7, QStringLiteral("-12")));
    DspProfilePrivate::Mic mic;
    QVERIFY(m_app.facade.getMic(profile(), mic));
    QCOMPARE(mic.xlrGain, 20);
    QCOMPARE(mic.gain48v, 5);
    QCOMPARE(mic.gain63mm, 7);
    QCOMPARE(m_app.audioMixerData().routingTable.micGainText, QStringLiteral("-12"));

    send(EVENT_CHANCE_MIC_TPYE, micList(profile(), 2, 0, 0, 0, QString()));
    QCOMPARE(m_app.facade.getMicType(profile()), 2);

    // A short list: the profile id reads empty, nothing is stored anywhere.
    send(EVENT_CHANGE_MIC_63MM_GAIN, QVariantList{1, 2});
    // Still 20 also shows that the type event above, which carried 0 in each gain slot, changed
    // the type alone.
    QVERIFY(m_app.facade.getMic(profile(), mic));
    QCOMPARE(mic.xlrGain, 20);
}

// The last value written to a controller register (-1 when never written).
int lastRegisterWrite(quint8 reg)
{
    int value = -1;
    // Walks the whole log and lets later matches overwrite earlier ones. A match starts 0x01,
    // 0x10, the register, 0x01, with the value in byte 4; the size test comes first so that no
    // short record is indexed past its end.
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == kSerial && r.data.size() > 4 && quint8(r.data[0]) == 0x01 && quint8(r.data[1]) == 0x10
            && quint8(r.data[2]) == reg && quint8(r.data[3]) == 0x01)
            value = quint8(r.data[4]);
    return value;
}

void TestHubMic::micGainOnTheWire_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("boost");
    // The core takes cuts up to 8 only: step 20's cut of 12 never reaches
    // the wire (the mapping itself is checked above).
    QTest::newRow("xlr 28") << int(EVENT_CHANGE_MIC_XLR_GAIN) << 28 << 4 << 0;
    // Keep neighbouring rows different in their cut and boost pair: the log is not cleared between
    // rows, so a pair equal to the previous row's would already match before the new write
    // arrives.
    QTest::newRow("xlr 40") << int(EVENT_CHANGE_MIC_XLR_GAIN) << 40 << 0 << 16;
    QTest::newRow("6.3mm 10") << int(EVENT_CHANGE_MIC_63MM_GAIN) << 10 << 0 << 20;
    QTest::newRow("+48V 31") << int(EVENT_CHANGE_MIC_48V_GAIN) << 31 << 1 << 0;
}

void TestHubMic::micGainOnTheWire()
{
    QFETCH(int, event);
    QFETCH(int, step);
    QFETCH(int, cut);
    QFETCH(int, boost);
    // Only the step of the event's own input counts.
    const int other = 63;
    // The row's step goes into the slot that belongs to the event and 63 into the other two.
    // Reading the wrong slot would show up: an XLR step of 63 would mean a boost of 62, which no
    // row expects.
    const QVariantList data = micList(profile(), 0, event == EVENT_CHANGE_MIC_XLR_GAIN ? step : other,
                                      event == EVENT_CHANGE_MIC_48V_GAIN ? step : other,
                                      event == EVENT_CHANGE_MIC_63MM_GAIN ? step : other, QStringLiteral("g"));
    send(event, data);
    constexpr quint8 kAttenuation = 0x23;
    constexpr quint8 kPreamp = 0x1F;
    // Both registers are tested in one condition because they are separate writes: one may already
    // hold its new value while the other still has the previous row's.
    QTRY_VERIFY_WITH_TIMEOUT(lastRegisterWrite(kAttenuation) == cut && lastRegisterWrite(kPreamp) == boost, 5000);
}

void TestHubMic::compressorKeepsFirstStage()
{
    // Seeds the first stage with values unlike those sent below, so that an event writing to the
    // wrong stage is noticed.
    KxEffect::DynamicRangeCompression first;
    first.threshold = -20.0;
    first.ratio = 3.0;
    first.attackTime = 7;
    QVERIFY(m_app.facade.setDrc(profile(), 0, first));

    AudioMixer::MicCompressor view;
    view.profileId = profile();
    view.threshold = -10.0;
    // The editor's ratio is in hundredths: 250 is stored as 2.5.
    view.ratio = 250.0;
    view.attackTime = 3;
    view.releaseTime = 40;
    view.outputGain = 4;
    send(EVENT_COMPRESSOR_PARAMS, QVariant::fromValue(view));

    KxEffect::DynamicRangeCompression stage;
    QVERIFY(m_app.facade.getDrc(profile(), 1, stage));
    QCOMPARE(stage.ratio, 2.5);
    QCOMPARE(stage.threshold, -10.0);
    QCOMPARE(stage.releaseTime, 40);
    QVERIFY(m_app.facade.getDrc(profile(), 0, stage));
    QCOMPARE(stage.threshold, -20.0);
    QCOMPARE(stage.ratio, 3.0);
    // The output gain is kept beside the two stages, not inside them, and has its own getter.
    int gain = 0;
    QVERIFY(m_app.facade.getDrcGain(profile(), gain));
    QCOMPARE(gain, 4);
}

void TestHubMic::eqBandsKeepStoredShape()
{
    // The editor record holds only gains for the bands, so type, frequency and Q must survive from
    // what is stored. Band 3 of preset 1 is given a recognisable shape to prove it.
    KxEffect::Equalizer shaped;
    shaped.type = 6;
    shaped.frequency = 1000;
    shaped.q = 1.4;
    QVERIFY(m_app.facade.setEqualizer(profile(), 1, 3, shaped));

    AudioMixer::MicEQ view;
    view.profileId = profile();
    view.presetIndex = 1;
    view.band3 = 5;
    view.band7 = -4;
    // Band numbers count from 0, so band7 is the last of the eight; band3 lands in the band that
    // was shaped above.
    send(EVENT_EQ_BANDS, QVariant::fromValue(view));

    KxEffect::Equalizer band;
    QVERIFY(m_app.facade.getEqualizer(profile(), 1, 3, band));
    QCOMPARE(band.type, 6);
    QCOMPARE(band.frequency, 1000);
    QCOMPARE(band.q, 1.4);
    QCOMPARE(band.gain, 5);
    QVERIFY(m_app.facade.getEqualizer(profile(), 1, 7, band));
    QCOMPARE(band.gain, -4);
    // All eight bands reach the controller.
    QTRY_COMPARE_WITH_TIMEOUT(ZdSim::deviceSettings(*controller()).eqBands.size(), 8, 5000);
}

void TestHubMic::echoRestoreGivesTheEditorAResetRecord()
{
    KxEffect::Echo changed;
    // A value to recognise: if 99 is still stored after the restore, the defaults were not written
    // back.
    changed.delay = 99;
    changed.gain = 3;
    QVERIFY(m_app.facade.setEcho(profile(), changed));
    AudioMixer::MicEcho view;
    // Only the profile id is filled in; the values to restore come from the hub's side, not from
    // the event.
    view.profileId = profile();
    // The two markers fence off the frames this event causes, so echo frames sent by earlier tests
    // are not counted.
    const qsizetype start = effectMarker(controller());
    QVERIFY(start >= 0);
    send(EVENT_ECHO_RESTORE, QVariant::fromValue(view));
    // The restored echo reaches the controller.
    const qsizetype end = effectMarker(controller());
    QVERIFY(end > start);
    QVERIFY(coreFramesBetween(controller(), start, end, {0x94}) > 0);
    KxEffect::Echo echo;
    QVERIFY(m_app.facade.getEcho(profile(), echo));
    QVERIFY(echo.delay != 99);
    QCOMPARE(m_dsp->calls.size(), 1);
    QVERIFY(m_dsp->calls.first().startsWith(QStringLiteral("resetEchoData(")));
}

void TestHubMic::switchesAndPresetsStored()
{
    AudioMixer::MicNoiseGate gate;
    gate.profileId = profile();
    // The opposite of the stored state, so the check cannot pass unless the event really changed
    // something.
    gate.enabled = !m_app.facade.isNoiseGateEnabled(profile());
    send(EVENT_NOISE_GATE_ENABLE, QVariant::fromValue(gate));
    QCOMPARE(m_app.facade.isNoiseGateEnabled(profile()), gate.enabled);

    AudioMixer::MicReverb reverb;
    reverb.profileId = profile();
    reverb.presetIndex = 2;
    // Room size is in hundredths too, so 5000 is stored as 50.0, and level becomes the stored
    // gain. Wet gain -2 and mode 0 are not in the record sent here; the handler supplies them.
    reverb.roomSize = 5000;
    reverb.level = -3;
    send(EVENT_REVERB_PRESET, QVariant::fromValue(reverb));
    QCOMPARE(m_app.facade.getReverbIndex(profile()), 2);
    KxEffect::Reverb stored;
    QVERIFY(m_app.facade.getReverb(profile(), 2, stored));
    QCOMPARE(stored.roomSize, 50.0);
    QCOMPARE(stored.wetGain, -2);
    QCOMPARE(stored.mode, 0.0);
    QCOMPARE(stored.gain, -3);
}

void TestHubMic::effectNoticeForSwitchesAndPresetsOnly()
{
    Subscriber actions;
    QVERIFY(m_app.commandServer());
    QVERIFY(actions.start(*m_app.commandServer(), {QStringLiteral("remote.subject.mixer.effect")}));
    AudioMixer::MicReverb reverb;
    reverb.profileId = profile();
    reverb.presetIndex = 1;
    send(EVENT_REVERB_PARAMS, QVariant::fromValue(reverb));
    // Runs the event loop for a while, so that a notice sent by mistake has time to arrive before
    // the list is checked for being empty.
    QTest::qWait(50);
    QVERIFY(actions.messages.isEmpty());
    send(EVENT_REVERB_PRESET, QVariant::fromValue(reverb));
    QTRY_COMPARE_WITH_TIMEOUT(actions.messages.size(), 1, 5000);
    // The notice says only that something changed; it names neither the effect nor the profile.
    QCOMPARE(actions.messages.first(), (QJsonObject{{"task", "remote.command.subject.message"}}));
    AudioMixer::MicEQ eq;
    eq.profileId = profile();
    eq.enabled = true;
    send(EVENT_EQ_ENABLE, QVariant::fromValue(eq));
    QTRY_COMPARE_WITH_TIMEOUT(actions.messages.size(), 2, 5000);
    QVERIFY(m_app.facade.getEqEnabled(profile()));
}

void TestHubMic::withoutFacadeOrOtherSenderNothingChanges()
{
    const bool before = m_app.facade.isEchoEnabled(profile());
    AudioMixer::MicEcho view;
    view.profileId = profile();
    view.enabled = !before;
    // Calls the effect handler directly because send() always passes the application object as
    // sender. The record asks for the opposite echo state, so an accepted event would be visible.
    QObject stranger;
    m_app.eventReceived_audioEffectChangeEvent(&stranger, EVENT_ECHO_ENABLE, QVariant::fromValue(view));
    m_app.withFacade = false;
    send(EVENT_ECHO_ENABLE, QVariant::fromValue(view));
    send(EVENT_CHANGE_MIC_XLR_GAIN, micList(profile(), 0, 1, 1, 1, QStringLiteral("x")));
    // Needed before the malformed events below: without a facade they would be ignored for that
    // reason, and their wrong type would go untested.
    m_app.withFacade = true;
    QCOMPARE(m_app.facade.isEchoEnabled(profile()), before);
    // Not the record of the effect: dropped, neither stored nor sent. Echo
    // (0x94) and equaliser band (0xA3) frames the controller accepted between
    // two markers: none.
    const qsizetype start = effectMarker(controller());
    QVERIFY(start >= 0);
    send(EVENT_ECHO_PARAMS, QStringLiteral("garbage"));
    // An echo record under an equaliser event id: a valid type, but not the one this event
    // expects.
    send(EVENT_EQ_BANDS, QVariant::fromValue(AudioMixer::MicEcho{}));
    QCOMPARE(m_app.facade.isEchoEnabled(profile()), before);
    const qsizetype end = effectMarker(controller());
    QVERIFY(end > start);
    QCOMPARE(coreFramesBetween(controller(), start, end, {0x94, 0xA3}), 0);
}

void TestHubMic::createdProfileHasTheDefaultDevice()
{
    const QString before = profile();
    // Creating needs only a title; the id is left empty and the new profile becomes the current
    // one.
    send(EVENT_PROFILE_DSP_CREATE, profileEvent(QString(), QStringLiteral("Studio")));
    const QString created = profile();
    QVERIFY(created != before);
    QCOMPARE(m_app.facade.getTitle(created), QStringLiteral("Studio"));
    QCOMPARE(m_app.facade.getDeviceName(created), QStringLiteral("Orvane ZM55"));
    QCOMPARE(m_app.facade.getDeviceIcon(created), QStringLiteral(":/images/img_dsp_default_zm55.png"));
    // Loading the image shows that the resource is built in and readable, not merely that the path
    // is the right text.
    QVERIFY(!QImage(m_app.facade.getDeviceIcon(created)).isNull());
    QVERIFY(m_dsp->calls.contains(QStringLiteral("setupMicDspProfiles(%1,%2)")
                                      .arg(dspIds().size())
                                      .arg(dspIds().indexOf(created))));
    // The export result is not this handler's.
    m_dsp->calls.clear();
    send(RESULT_EXPORT_DSP_PROFILE, QVariant(QJsonObject{{"success", QJsonObject{}}}));
    QVERIFY(m_dsp->calls.isEmpty());
    QCOMPARE(profile(), created);
}

void TestHubMic::deletingTheCurrentSwitchesToTheLastRemaining()
{
    // Two new profiles next to the existing one guarantee at least three, so that after the
    // deletion "last remaining" differs from "only remaining".
    send(EVENT_PROFILE_DSP_CREATE, profileEvent(QString(), QStringLiteral("One")));
    send(EVENT_PROFILE_DSP_CREATE, profileEvent(QString(), QStringLiteral("Two")));
    const QStringList ids = dspIds();
    QVERIFY(ids.size() >= 3);
    const QString victim = ids.first();
    // The victim is made current first, since only that forces a switch. With ids A, B, C,
    // deleting A leaves B, C in order and makes C current.
    send(EVENT_PROFILE_DSP_SWITCH, profileEvent(victim, QString()));
    QCOMPARE(profile(), victim);
    // Drops what the create and switch events reported, leaving only the deletion's own report to
    // compare.
    m_analytics.events.clear();
    send(EVENT_PROFILE_DSP_DELETE, profileEvent(victim, QStringLiteral("One")));
    QStringList remaining = ids;
    remaining.removeAll(victim);
    QCOMPARE(dspIds(), remaining);
    QCOMPARE(profile(), remaining.last());
    // Reported once, after the list was set up again, by the requested title.
    QCOMPARE(m_analytics.names().last(), QStringLiteral("MicProfileUninstall"));
    QCOMPARE(m_analytics.paramsOf(QStringLiteral("MicProfileUninstall")),
             (QList<QMap<QString, QString>>{{{"Name", "One"}}}));
}

void TestHubMic::newIconReportedWithoutParameters_data()
{
    QTest::addColumn<QString>("chosenFile");
    QTest::newRow("chosen file") << QStringLiteral("/tmp/icons/mic.png");
    QTest::newRow("no file") << QString();
}

void TestHubMic::newIconReportedWithoutParameters()
{
    QFETCH(QString, chosenFile);
    // Uses the long list because the icon event reads past the microphone slots: the icon path is
    // at 49 and the chosen file at 50. Both rows expect the same bare event, so the chosen path is
    // not reported.
    QVariantList l(51);
    l[21] = profile();
    l[49] = QStringLiteral(":/images/img_dsp_default_zm55.png");
    l[50] = chosenFile;
    m_analytics.events.clear();
    send(EVENT_CHANGE_MIC_DEVICE_ICON, l);
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("ChangeMicIcon")});
    QVERIFY(m_analytics.events.first().second.isEmpty());
}

void TestHubMic::importResult()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("downloaded.dsp"));
    m_store.removed.clear();
    // A failed import must leave the downloaded file alone; only the success reply, which names
    // the path, leads to a removal request.
    send(RESULT_IMPORT_DSP_PROFILE, QVariant(QJsonObject{{"error", "broken archive"}}));
    QVERIFY(m_store.removed.isEmpty());
    send(RESULT_IMPORT_DSP_PROFILE, QVariant(QJsonObject{{"success", QJsonObject{{"path", path}, {"profileId", "p"}}}}));
    QCOMPARE(m_store.removed, QStringList{path});
    // Not an object at all: read as a failure.
    send(RESULT_IMPORT_DSP_PROFILE, QStringLiteral("garbage"));
    QCOMPARE(m_store.removed.size(), 1);
}

void TestHubMic::exportThenImportDownloaded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exported.dsp"));
    // The export finishes after send() returns, so the directory is polled until exactly one file
    // is there, and its real name is read back for the import.
    send(SETTING_EVENT_EXPORT_DSP_PROFILE, QVariant(QJsonObject{{"id", profile()}, {"path", path}}));
    // The archive gets the store's suffix.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(dir.path()).entryList(QDir::Files).size() == 1, 5000);
    const QString written = dir.filePath(QDir(dir.path()).entryList(QDir::Files).first());
    QVERIFY(written.startsWith(path));
    QTest::qWait(50);
    const int before = int(dspIds().size());
    send(EVENT_DSP_PROFILE_DOWNLOADED, QVariant(QJsonObject{{"path", written}}));
    QCOMPARE(int(dspIds().size()), before); // not at once
    // The exported profile is still in the store, so the import has to add a further entry instead
    // of replacing that one.
    QTRY_COMPARE_WITH_TIMEOUT(int(dspIds().size()), before + 1, 5000);
}

int main(int argc, char** argv)
{
    // The temporary home and the clock scale are set before the application object is constructed,
    // so that it starts with both in place.
    useTemporaryHome();
    OrvClock::setScale(0.02);
    MicTestApp app(argc, argv, QStringLiteral("orv.hub.test.TestHubMic"), false);
    // Holds a reference to app, so it is declared after it and is destroyed first.
    TestHubMic test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_mic.moc"
