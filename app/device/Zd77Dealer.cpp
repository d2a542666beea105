/*
 * Routes numbered bus events to ZD77 handlers and runs the set-up for a connected controller. The
 * four output settings (line-out source, mic source, headphone and line-out volume) meet in
 * outputChanged, which stores the value, sends it to the device, updates the mixer record and
 * refreshes the routing view. initDeviceInterface raises the stored settings as those same events,
 * then applies the audio format, the knobs and the level reports. Event 128 fills the settings
 * pointer, and outputChanged does nothing while that pointer is null.
 */
#include "device/Zd77Dealer.h"

#include "base/GaSizeEvents.h"
#include "device/DeviceController.h"
#include "device/DeviceLog.h"
#include "device/IDeviceDealerHub.h"
#include "device/IDeviceDealerUi.h"
#include "device/MixerEventSlot.h"
#include "records/AudioMixerData.h"
#include "records/OrvSlotList.h"
#include "remote/RemoteCommandController.h"
#include "records/IDealerResultParser.h"
#include "records/IProfileTaskRunner.h"
#include "settings/CommonSettingController.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "KxTypes.h"
#include "records/AnalyticsNames.h"

Zd77Dealer::Zd77Dealer() = default;

void Zd77Dealer::setup(IDeviceDealerHub* hub, DeviceController* deviceController)
{
    m_mainController = hub;
    m_deviceController = deviceController;
}

void Zd77Dealer::clean()
{
    KxDeviceDealer::clean();
}

// Wraps the single key and value in a map for the hub; without a hub the report is dropped.
void Zd77Dealer::analytics(const QString& name, const QString& key, const QString& value)
{
    if (m_mainController)
        m_mainController->updateGoogleAnalytics(name, {{key, value}});
}

// True means the event was dealt with here. Events 128 and 256 return false although they have a
// case of their own, so the caller gets the same answer for them as for an unknown id.
bool Zd77Dealer::eventProcessed(int eventId, const QVariant& data, AudioMixerData& mixerData)
{
    static const char* const kContext = "virtual bool Zd77Dealer::eventProcessed(int, const QVariant&, AudioMixerData&)";
    switch (eventId) {
    case 128:
        m_settings = CommonSettingController::getInstance();
        return false;
    case 254:
        qCDebug(lcOrvDevice, "[%s] DEVICE_EVENT_BTN_KEY_PRESS %d", kContext, data.toInt());
        ZD77FunctionKeyPressed(data);
        return true;
    case 255:
        qCDebug(lcOrvDevice, "[%s] DEVICE_EVENT_BTN_KEY_RELEASE %d", kContext, data.toInt());
        // One release drives two handlers, release first and click second. The click is run from
        // here; event 256 is only logged.
        ZD77FunctionKeyReleased(data);
        ZD77FunctionKeyClicked(data);
        return true;
    case 256:
        qCDebug(lcOrvDevice, "[%s] DEVICE_EVENT_BTN_CLICKED %d", kContext, data.toInt());
        return false;
    case 258:
        ZD77ScreenPressed(data);
        return true;
    case 259:
        if (m_mainController)
            m_mainController->triggerTouchEffect(data);
        return true;
    case 260:
        ZD77ScreenReleased(data);
        return true;
    case 261:
        qCDebug(lcOrvDevice, "[%s] DEVICE_EVENT_SCREEN_TRIGGERED", kContext);
        ZD77ScreenTriggered(data);
        return true;
    case 262:
        ZD77ScreenGesture(data);
        return true;
    case 265:
        ZD77MixerPeakChanged(data, mixerData);
        return true;
    case 267:
        ZD77FunctionKeyLEDRender(data);
        return true;
    case 326:
        ZD77LEDInteractiveChanged(data);
        return true;
    case 327:
        ZD77LEDInteractiveOrderChanged(data);
        return true;
    case 329:
        ZD77KnobLineOutSourceChanged(data, mixerData);
        return true;
    case 330:
        ZD77KnobMicSourceChanged(data, mixerData);
        return true;
    case 331:
        ZD77KnobHeadphoneVolumeChanged(data, mixerData);
        return true;
    case 332:
        ZD77KnobLineOutVolumeChanged(data, mixerData);
        return true;
    case 503:
        qCDebug(lcOrvDevice, "[%s] EVENT_CHANGE_DECK_AUDIO_MUTED", kContext);
        ZD77KnobChangeDeckAudioMuted(data, mixerData);
        return true;
    case 504:
        qCDebug(lcOrvDevice, "[%s] EVENT_CHANGE_DECK_AUDIO_VOLUME", kContext);
        ZD77KnobChangeDeckAudioVolume(data, mixerData);
        return true;
    case 505:
        qCDebug(lcOrvDevice, "[%s] EVENT_CHANGE_KNOB_AUDIO_MUTED", kContext);
        ZD77KnobChangeAudioMuted(data, mixerData);
        return true;
    case 506:
        qCDebug(lcOrvDevice, "[%s] EVENT_CHANGE_KNOB_AUDIO_VOLUME_%d", kContext,
                OrvSlotList::value(data, 1).toInt());
        ZD77KnobChangeAudioVolume(data, mixerData);
        return true;
    case 507:
        qCDebug(lcOrvDevice, "[%s] EVENT_CHANGE_KNOB_%d_MIC_MONITOR_%d", kContext, OrvSlotList::value(data, 1).toInt(),
                OrvSlotList::value(data, 19).toInt());
        ZD77KnobChangeMicMonitor(data, mixerData);
        return true;
    case 508:
        ZD77KnobCancelAudioMutedByVolume(data, mixerData);
        return true;
    case 509:
        qCDebug(lcOrvDevice, "[%s] EVENT_CHANCE_AUDIO_MIXER_MODE_%d_AND_NUMBER_%d", kContext,
                OrvSlotList::value(data, 26).toInt(), OrvSlotList::value(data, 23).toInt());
        ZD77KnobChangeAudioMixerModeDeck(data, mixerData);
        return true;
    default:
        return false;
    }
}

void Zd77Dealer::initDeviceInterface(AudioMixerData& mixerData)
{
    // Takes the process-wide store directly, so the stored values can be read even while
    // m_settings is still null.
    CommonSettingController* settings = CommonSettingController::getInstance();
    if (m_uiController && m_mainController) {
        const int lineOut = settings->getLineoutSource();
        m_uiController->setupLineOutSource(static_cast<Zd77KnobButton::MIXER>(lineOut));
        // The UI is set first, then the stored value goes out as event 329, which eventProcessed
        // hands to outputChanged, the same route a later change takes. The mic source and the two
        // volumes follow the same scheme with 330, 331 and 332.
        m_mainController->raiseEvent(329, QVariant(lineOut));
        // Only 0 and 1 have names of their own; every other stored number is reported as the last
        // one.
        analytics(GaEvent::AudioLineOutSource, GaParam::Result,
                  lineOut == 0   ? QStringLiteral("Creator Mix")
                  : lineOut == 1 ? QStringLiteral("Audience Mix")
                                 : QStringLiteral("Chat Mic"));

        const int mic = settings->getMicSource();
        m_uiController->setupMicSource(static_cast<AudioMixer::MicSource>(mic));
        m_mainController->raiseEvent(330, QVariant(mic));
        analytics(GaEvent::AudioChatMicSource, GaParam::Result,
                  mic == 0   ? QStringLiteral("Mic without effects")
                  : mic == 1 ? QStringLiteral("Mic with Effects")
                             : QStringLiteral("Chat Mic"));

        const int headphones = settings->getHeadphonesVolume();
        m_mainController->raiseEvent(331, QVariant(headphones));
        analytics(GaEvent::AudioHeadphones, GaParam::Value, QString::number(headphones));

        const int lineOutVolume = settings->getLineoutVolume();
        m_mainController->raiseEvent(332, QVariant(lineOutVolume));
        analytics(GaEvent::AudioLineOut, GaParam::Value, QString::number(lineOutVolume));
    }
    initAudioFormat();
    initKnob(mixerData);
    // Level reports are switched on last, after the sources, volumes, format and knobs have been
    // dealt with, and only when the controller has a mic interface.
    if (m_deviceController && m_deviceController->hasKxMicInterface())
        m_deviceController->setMixerLevelEnable(true);
}

// Fills the UI's format list from the device, then selects and applies the stored format. If the
// device gives no list, the stored format is not applied either.
void Zd77Dealer::initAudioFormat()
{
    if (!m_deviceController)
        return;
    QList<KxSdk::AudioFormat> formats;
    if (!m_deviceController->getAudioFormats(formats))
        return;
    if (m_uiController)
        m_uiController->setupAudioFormatList(formats);
    // The store keeps the format as JSON text, for example
    // {"sampleRate":48000,"depth":24,"channel":2}. Empty text, text that is not a JSON object, or
    // an object lacking one of the three keys ends the method without setting a format. The
    // example is reported as "24bit 48000Hz".
    const QString text = CommonSettingController::getInstance()->getAudioSampleRate();
    if (text.isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject obj = doc.object();
    if (!obj.contains(QLatin1String("sampleRate")) || !obj.contains(QLatin1String("depth"))
        || !obj.contains(QLatin1String("channel")))
        return;
    KxSdk::AudioFormat format;
    format.sampleRate = quint32(obj.value(QLatin1String("sampleRate")).toInteger());
    format.bitsPerChannel = quint8(obj.value(QLatin1String("depth")).toInteger());
    format.channelsPerFrame = quint8(obj.value(QLatin1String("channel")).toInteger());
    if (m_uiController)
        m_uiController->setupAudioFormat(format);
    m_deviceController->setSampleRate(&format);
    analytics(GaEvent::AudioSampleRate, GaParam::Result,
              QStringLiteral("%1bit %2Hz").arg(format.bitsPerChannel).arg(format.sampleRate));
}

// Queries the plug-in catalogue, shows it and reports the chosen widget sizes. Returns false only
// when the profile controller or the parser is absent; an empty catalogue still counts as success.
bool Zd77Dealer::initPluginCategory()
{
    if (!m_profileController)
        return false;
    // Checked before the query, so no task is run whose result could not be parsed.
    if (!m_parser) {
        qCWarning(lcOrvDevice) << "[Zd77Dealer::initPluginCategory] no result parser handed over";
        return false;
    }
    QJsonObject result;
    m_profileController->executeTask(m_pluginTaskCommand.queryPluginCategory(), result);
    const QList<AudioMixer::PluginHotKeyNode> catalogue = m_parser->parserPluginCategory(DEVICE_ZD77, result, m_settings);
    if (m_uiController)
        m_uiController->setupPluginCategory(catalogue);
    // This loop only reports; the UI already has the catalogue. An action is passed over when it
    // has no layouts, when its category maps to no size event, or when its width and height give
    // no size name.
    for (const AudioMixer::PluginHotKeyNode& node : catalogue) {
        for (const AudioMixer::PluginHotKeySub& sub : node.subs) {
            if (sub.layouts.isEmpty())
                continue;
            const QString event = GaSizeEvents::parseSizeEventFromCategory(sub.category);
            if (event.isEmpty())
                continue;
            // A stored choice outside the action's layouts names no size.
            if (sub.layoutIndex < 0 || sub.layoutIndex >= sub.layouts.size())
                continue;
            const AudioMixer::PluginHotKeyLayout& layout = sub.layouts.at(sub.layoutIndex);
            const QString size = GaSizeEvents::parserMultiLayoutSize(layout.w, layout.h);
            if (!size.isEmpty())
                analytics(event, GaParam::Result, size);
        }
    }
    return true;
}

QVariant Zd77Dealer::getSettingPageData() const
{
    return m_settings ? m_settings->getZd77SettingPageData() : QVariant();
}

// Either flag is enough to ask for the tutorial. Without settings the answer is true, so
// executeTutorial then takes its first-run branch.
bool Zd77Dealer::getFirstRun() const
{
    if (!m_settings)
        return true;
    return m_settings->getZd77FirstRun() || m_settings->getZd77ForceRun();
}

// Shows either the full tutorial or the news since the stored page, and then records page 14 as
// seen. With both flags clear and page 9 stored, the news dialog opens for 9 and 14 is written;
// the next call finds 14 and returns at once.
void Zd77Dealer::executeTutorial()
{
    // getFirstRun answers true when m_settings is null, so this branch must still have a store in
    // which to clear the flags.
    CommonSettingController* settings = m_settings ? m_settings : CommonSettingController::getInstance();
    if (getFirstRun()) {
        if (m_uiController)
            m_uiController->showDialogZd77Tutorial();
        // Both flags are cleared because getFirstRun joins them with "or": one left set would
        // bring the tutorial back at the next call.
        settings->setZd77FirstRun(false);
        settings->setZd77ForceRun(false);
    } else {
        const int page = settings->getZd77TutorialPage();
        if (page == 14)
            return;
        if (m_uiController)
            m_uiController->showDialogZd77WhatsNew(page);
    }
    // Reached from both branches, so somebody who has just had the full tutorial is not shown the
    // news dialog on the next call.
    settings->setZd77TutorialPage(14);
}

void Zd77Dealer::initZD77Driver()
{
    qCDebug(lcOrvDevice) << "[MainController][initZD77Driver]";
    macOSInitZD77Driver();
}

void Zd77Dealer::macOSInitZD77Driver()
{
    if (!m_deviceController)
        return;
    // Status 0 installs the driver and goes on to the activation guide, status 1 goes straight to
    // the guide, and any other status ends here without either.
    const int status = m_deviceController->getDriverInstallStatus();
    if (status == 0)
        m_deviceController->installDriver(QCoreApplication::applicationDirPath());
    else if (status != 1)
        return;
    if (m_mainWindow)
        m_mainWindow->runDriverActivationGuide();
}

// Brings the UI back after a package install: plug-in info and catalogue first, then the mask is
// lifted and the store page enabled. The next queued package is asked for last, so its own window
// changes are not undone by these steps.
void Zd77Dealer::refreshWhenPackageInstalled()
{
    if (m_uiController)
        m_uiController->restorePluginInfo();
    // The result is ignored on purpose of the flow below: the mask has to go away even when the
    // catalogue could not be queried.
    initPluginCategory();
    if (m_mainWindow)
        m_mainWindow->showMask(false);
    if (m_uiController)
        m_uiController->enableWidgetStoreMainPage(true);
    if (m_mainController) {
        m_mainController->updateAutoInstallingProgress();
        m_mainController->InstallNextPackageOrHidePackageInstallWindow();
    }
}

void Zd77Dealer::ZD77KnobLineOutSourceChanged(const QVariant& data, AudioMixerData& mixerData)
{
    outputChanged(Output::LineOutSource, data, mixerData);
}

void Zd77Dealer::ZD77KnobMicSourceChanged(const QVariant& data, AudioMixerData& mixerData)
{
    outputChanged(Output::MicSource, data, mixerData);
}

void Zd77Dealer::ZD77KnobHeadphoneVolumeChanged(const QVariant& data, AudioMixerData& mixerData)
{
    outputChanged(Output::HeadphoneVolume, data, mixerData);
}

void Zd77Dealer::ZD77KnobLineOutVolumeChanged(const QVariant& data, AudioMixerData& mixerData)
{
    outputChanged(Output::LineOutVolume, data, mixerData);
}

// Applies one output setting to the store, the device and the record, in that order. The check at
// the top comes before the store is touched, so a value that cannot be sent to the device is not
// saved by this method either.
void Zd77Dealer::outputChanged(Output output, const QVariant& data, AudioMixerData& mixerData)
{
    if (!m_settings || !m_deviceController || !m_deviceController->hasKnobInterface())
        return;
    const int value = data.toInt();
    switch (output) {
    case Output::LineOutSource:
        m_settings->setLineoutSource(value);
        m_deviceController->setLineOutSource(static_cast<Zd77KnobButton::MIXER>(value));
        mixerData.lineOutSource = value;
        break;
    case Output::MicSource:
        m_settings->setMicSource(value);
        m_deviceController->setMicSource(static_cast<AudioMixer::MicSource>(value));
        mixerData.micSource = value;
        break;
    case Output::HeadphoneVolume:
        m_settings->setHeadphonesVolume(value);
        m_deviceController->setHeadphoneVolume(value);
        qCDebug(lcOrvDevice) << "Headphone Volume 1-1" << value;
        mixerData.headphoneVolume = value;
        break;
    case Output::LineOutVolume:
        m_settings->setLineoutVolume(value);
        m_deviceController->setLineOutVolume(value);
        qCDebug(lcOrvDevice) << "Lineout Volume 1-1" << value;
        mixerData.lineOutVolume = value;
        break;
    }
    // Must follow the switch, which has just changed the record, and precede the UI update, which
    // reads the routing table from the same record.
    mixerData.syncChannelStates();
    if (m_uiController)
        m_uiController->updateAudioRoutingData(mixerData.routingTable);
}

// Passes one mix's level report on to the knob meters and to the remote side. The two are
// independent: without a UI the remote message is still sent, and the other way round.
void Zd77Dealer::ZD77MixerPeakChanged(const QVariant& data, AudioMixerData& mixerData)
{
    const int mixer = OrvSlotList::value(data, MixerEventSlot::Deck).toInt();
    const int output = OrvSlotList::value(data, MixerEventSlot::OutputLevel).toInt();
    const QVariant levelsValue = OrvSlotList::value(data, MixerEventSlot::Levels);
    // A payload without a MixerLevel is not dropped; a default-constructed one takes its place and
    // the receivers are updated from that.
    const KxSdk::MixerLevel levels =
        levelsValue.canConvert<KxSdk::MixerLevel>() ? levelsValue.value<KxSdk::MixerLevel>() : KxSdk::MixerLevel();
    // Field order of a report: system, game, chat, mic, line in, console.
    const int system = levels.level[0];
    const int game = levels.level[1];
    const int chat = levels.level[2];
    const int mic = levels.level[3];
    const int lineIn = levels.level[4];
    const int console = levels.level[5];

    if (m_uiController) {
        // With mixer mode 0 the mic meter is fed only by the report of mix 1 and is drawn under
        // mix 0; the mic level in mix 0's own report is left out. In other modes each report feeds
        // the mic meter of its own mix. The other five levels go to the reporting mix in every
        // mode.
        if (mixerData.mixerMode != 0)
            m_uiController->updateKnobAudioLevel(mixer, QStringLiteral("mic"), mic);
        else if (mixer == 1)
            m_uiController->updateKnobAudioLevel(0, QStringLiteral("mic"), mic);
        m_uiController->updateKnobAudioLevel(mixer, QStringLiteral("line_in"), lineIn);
        m_uiController->updateKnobAudioLevel(mixer, QStringLiteral("console"), console);
        m_uiController->updateKnobAudioLevel(mixer, QStringLiteral("system"), system);
        m_uiController->updateKnobAudioLevel(mixer, QStringLiteral("game"), game);
        m_uiController->updateKnobAudioLevel(mixer, QStringLiteral("chat"), chat);
    }
    if (m_rcc) {
        // The remote side gets part 1 for mix 0 and part 2 for any other mix while the mode is 1,
        // and part 0 in the remaining modes, whichever mix reported.
        const int part = mixerData.mixerMode == 1 ? (mixer == 0 ? 1 : 2) : 0;
        // The levels are sent in another order than they arrive: a report of 10, 20, 30, 40, 50,
        // 60 goes out as 40, 50, 60, 10, 20, 30. Receivers depend on position, since the array
        // carries no names.
        const QJsonObject params{{QStringLiteral("part"), part},
                                 {QStringLiteral("output"), output},
                                 {QStringLiteral("levels"), QJsonArray{mic, lineIn, console, system, game, chat}}};
        m_rcc->sendSubjectMessage(QStringLiteral("remote.subject.audio.mixer.params"),
                                  QJsonObject{{QStringLiteral("method"),
                                               QStringLiteral("NotificationAudioMixerPeakUpdated")},
                                              {QStringLiteral("params"), params}});
    }
}
