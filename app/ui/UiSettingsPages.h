#pragma once
// The pages the settings dialog (DialogVantorSettingCtrl) hosts but other work
// builds, and the record of makers through which the program hands them to
// the dialog. Each page is a QWidget that implements its interface below and
// raises eventDidDispatch(QObject*, int, const QVariant&); the dialog never
// names a page class. A kind without a maker leaves its slot empty: the
// dialog's forwarders and loaders then do nothing for it.
//
// Implemented by: the ZD77 hardware page, the output, linked-accounts,
// OBS/Streamlabs connection, feedback and interactive-light pages ("hardware
// and settings pages"), and the ZD44 hardware page ("ZD44 panel editor and
// settings"). Each registers its maker in AppWindows.

#include "device/LedSetting.h"
#include "device/Zd77KnobButton.h"
#include "records/AudioMixerRecords.h"

#include "CloudAccountRecords.h"
#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class IAppVersionCheck;
class QJsonObject;
class QWidget;
class UiPopupFactory;

// The audio output page (settings page 1, ZD77).
class IOutputSettingsPage
{
public:
    virtual ~IOutputSettingsPage() = default;
    virtual void setAudioFormatList(const QList<KxSdk::AudioFormat>& formats) = 0;
    virtual void setCurrentAudioFormat(const KxSdk::AudioFormat& format) = 0;
    virtual void setLineOutSources(const QList<Zd77KnobButton::MIXER>& sources) = 0;
    virtual void setCurrentLineOutSource(Zd77KnobButton::MIXER source) = 0;
    virtual void setMicSources(const QList<AudioMixer::MicSource>& sources) = 0;
    virtual void setCurrentMicSource(AudioMixer::MicSource source) = 0;
    virtual void updateHeadphonesVolume(int volume) = 0;
    virtual void updateLineooutVolume(int volume) = 0; // spelled as the page names it
};

// What both hardware lighting pages (settings page 5) offer. The init
// operations show values without raising change events; the background list
// may come back as event 319 with the completed list.
class IHardwareSettingsPage
{
public:
    virtual ~IHardwareSettingsPage() = default;
    virtual void initPanelSleepData(int seconds) = 0;
    virtual void initPanelBrightData(int bright) = 0;
    virtual void initPanelGridTransparencyData(int transparency) = 0;
    virtual void initPanelGridHideData(bool hide) = 0;
    virtual void initPanelTouchEffect(bool enable) = 0;
    virtual void initPanelBgListData(QList<QString> paths) = 0;
    virtual void initPanelBgSettingData(QString setting) = 0;
    virtual void setPowerSavingDisable() = 0;
    virtual void setPowerSaving20Min() = 0;
};

// The ZD77 hardware page; raises 319, 321 and 322 (a LedSetting of the
// function keys) among others.
class IZd77HardwarePage : public IHardwareSettingsPage
{
public:
    virtual void initFnkeyData(LedSetting leftTop, LedSetting rightTop, LedSetting leftBottom,
                               LedSetting rightBottom) = 0;
    virtual void initKnobData(LedSetting master, LedSetting audience) = 0;
    virtual void initAuraData(LedSetting aura) = 0;
};

// The ZD44 hardware page; raises 319 and 323 (one QColor for the four knobs)
// among others.
class IZd44HardwarePage : public IHardwareSettingsPage
{
public:
    // mode 0 lock, 1 constant.
    virtual void initKnobData(int mode, const LedSetting& a, const LedSetting& b, const LedSetting& c,
                              const LedSetting& d) = 0;
    // One knob's {"id", "color"}.
    virtual void updateKnobData(const QJsonObject& knob) = 0;
};

// The linked-accounts page (settings page 4).
class IMemberSettingsPage
{
public:
    virtual ~IMemberSettingsPage() = default;
    virtual void appendAccount(AccountInfo account) = 0;
    virtual void resetMembershipAccountList() = 0;
    virtual void updateSpotifyWarning(bool warn) = 0;
};

// The OBS (settings page 2) and Streamlabs Desktop (page 3) connection page.
// OBS raises 308 when edited and 307 when applied, with [port, two texts];
// Streamlabs 309 and 306 with [token, port].
class IConnectionSettingsPage
{
public:
    virtual ~IConnectionSettingsPage() = default;
    virtual void updateObsSocketData(int port, QString password, QString address) = 0;
    virtual void updateSlobsData(QString token, int port) = 0;
    virtual void updateObsConnectMessage(bool connected, bool enabled) = 0;
    virtual void obsApply() = 0;
    virtual void slobsApply() = 0;
    virtual void restoreObsSocketData() = 0;
    virtual void resoreSlobsData() = 0; // spelled as the page names it
};

// The feedback page (settings page 9).
class IFeedbackSettingsPage
{
public:
    virtual ~IFeedbackSettingsPage() = default;
    // 0 analytics consent (bool), 1 beta-release consent (bool), 2 disable the
    // confirm button (int 0).
    virtual void execute(QObject* sender, int event, const QVariant& data) = 0;
    // True when the report form is complete.
    virtual bool isReportSendable() = 0;
    // Asks the form to confirm and send.
    virtual void feedbackRequired() = 0;
};

// The interactive lighting page (settings page 6, ZD77 only).
class IInteractiveSettingsPage
{
public:
    virtual ~IInteractiveSettingsPage() = default;
    virtual void initInteractiveState(bool enable, bool streamFirst) = 0;
    virtual void initInteractiveData(const LedSetting& stream, const LedSetting& record) = 0;
};

// The makers of the hosted pages other work builds, one per page kind. A maker
// takes the page area as parent and the UI facade's popup factory, and gives a
// new page that implements the interface of its kind. The version check is the
// dialog's own (made once with the dialog).
struct SettingsDialogPages
{
    using Maker = std::function<QWidget*(QWidget* parent, UiPopupFactory& popups)>;

    Maker output;       // IOutputSettingsPage
    Maker zd77Hardware; // IZd77HardwarePage
    Maker zd44Hardware; // IZd44HardwarePage
    Maker member;       // IMemberSettingsPage
    Maker obs;          // IConnectionSettingsPage, OBS form
    Maker streamlabs;   // IConnectionSettingsPage, Streamlabs form
    Maker feedback;     // IFeedbackSettingsPage
    Maker interactive;  // IInteractiveSettingsPage
    std::function<std::unique_ptr<IAppVersionCheck>()> versionCheck;
};
