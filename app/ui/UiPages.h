#pragma once
// The operations that the UI facade (UiController) and the main window call on
// each page. A page class derives from QWidget and implements its interface;
// the facade keeps each page as a QPointer<QWidget> plus that interface, so a
// page deleted elsewhere is simply missing.
//
// Implemented by: the ZD77 panel editor (device panel editor view), the ZD44
// panel editor (ZD44 panel editor and settings), the microphone DSP page (ZD77
// microphone DSP editors), the settings dialog (settings dialog shell), the
// login, information and firmware-information pages (hardware and settings
// pages), the multi-action editor (multi-action sequencer and editor), the
// store page (widget store), and the drawer and loading page (window shell).
// Until a page class exists, the main window gives no page for its id.

#include "device/Zd77KnobButton.h"
#include "records/AudioMixerRecords.h"

#include "CloudAccountRecords.h"

#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class IMultiActionDelegate; // the delegate of one multi-action (multi-action sequencer)
class QByteArray;
class QColor;
class QImage;
class QJsonObject;
class QWidget;
class UiPopupFactory;

// What both panel editors offer under the same names.
class IPanelPage
{
public:
    virtual ~IPanelPage() = default;

    virtual void initUi() = 0;
    // The facade's factory, handed over when it takes the page; the panel
    // makes its dialogs through it (its profile action menu at once).
    virtual void setPopupFactory(UiPopupFactory* factory) = 0;
    virtual void deletePluginById(QString id) = 0;
    virtual void needUpgradePackageId(QString id) = 0;
    virtual void removeNeedUpgradePackageId(QString id) = 0;
    virtual void cancelUpdatingPackageId(const QString& id) = 0;
    // An empty handler stops the delivery of rendered panel frames.
    virtual void setFrameHandler(std::function<void(QByteArray)> handler) = 0;
    virtual void updateWidgetProfile(QString id) = 0;
    virtual void setupPluginInfo(QWidget* view, bool show) = 0;
    virtual void triggerScreenPlugin(int column, int row) = 0;
    virtual void setWidgetsBg(QImage image) = 0;
    virtual void switchWidgetsPage(int page) = 0;
    virtual void switchWidgetsPage(AudioMixer::PageNumber page) = 0;
    virtual QString getPluginIdWithPos(int column, int row) const = 0;
    virtual void setTouchEffect(bool enable) = 0;
    virtual void triggerTouchEffect(float x, float y) = 0;
    virtual void updateDeviceConnected(bool connected) = 0;
    virtual void upgradingPackage(QString id, int percent) = 0;
};

// The ZD77 panel editor (page 202).
class IZd77PanelPage : public IPanelPage
{
public:
    virtual void hideProfileGroup() = 0;
    // Switch the look and raise 74 (hot-key) or 75 (mixer).
    virtual void switchHotkeyModeStyle() = 0;
    virtual void switchMixerModeStyle() = 0;
    virtual void setupWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index) = 0;
    virtual void setupWidgetProfileContent(QList<QList<QVariant>> content, QString id) = 0;
    virtual void setupPluginPos(QWidget* widget, int x, int y, int page) = 0;
    virtual void setupBorderTransparency(int value, bool hide) = 0;
    virtual void setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) = 0;
    virtual void triggerFunctionKeyPlugin(int key) = 0;
    virtual void onFunctionKeyLedRender() = 0;
    virtual void updateFunctionKeyLedSetting(int mode, QColor key0, QColor key1, QColor key2, QColor key3) = 0;
    virtual void updateKnobAudioLevel(int mixer, QString channel, int level) = 0;
    virtual void updateOutputAudioLevel(int output, int level) = 0;
    virtual void updateMixerDeck(int deck) = 0;
    virtual void updateWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list) = 0;
    virtual void setupMixerProfiles(QList<AudioMixer::MixerProfiles> list, int index) = 0;
    virtual void updateMixerProfile(QString id) = 0;
    virtual void setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> content) = 0;
    virtual void updateMixerCurrentModeAndOutput(int mode, int output) = 0;
    virtual void restoreUserParams(int mode, bool deleteTip, bool overwriteTip) = 0;
    virtual void updateUserParams(bool deleteTip, bool overwriteTip) = 0;
    virtual void updateWidgetsPage(int page) = 0;
    virtual void updateAudioRoutingData(const AudioMixer::AudioRoutingTable& table) = 0;
    virtual void hideRoutingTable() = 0;
    virtual void restorePluginInfo() = 0;
    virtual void updateMicMonitor(bool on) = 0;
    virtual bool getMicMonitor() = 0;
    virtual AudioMixer::PluginAudioMixerNode getCurrentMixerData() = 0;
    virtual AudioMixer::PluginAudioMixerNode getMixerData(int deck) = 0;
    virtual int getCurrentMixerDeck() = 0;
    virtual int getFunctionKeyPosWithId(const QString& id) = 0;
    virtual QString getFunctionKeyIdWithPos(int pos) = 0;
    virtual QImage getFunctionKeySnapshot(int key) = 0;
    virtual void setupMixerDashboardColor(const QColor& color) = 0;
    virtual void setupAudioMixerDashboardVolume(int mix, int channel, int volume) = 0;
    virtual void setupAudioMixerDashboardMuted(int mix, int channel, bool muted) = 0;
    virtual void setupMixerBarVolume(int mix, int channel, int volume) = 0;
    virtual void setupMixerBarMuted(int mix, int channel, bool muted) = 0;
    virtual void suspendRendering() = 0;
    virtual void resumeRendering() = 0;
};

// The ZD44 panel editor (page 204).
class IZd44PanelPage : public IPanelPage
{
public:
    virtual void setupZd44WidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index) = 0;
    virtual void setupZd44WidgetProfileContent(QList<QList<QVariant>> content, QString id) = 0;
    virtual void setupZd44PluginPos(QWidget* widget, int x, int y, int page) = 0;
    virtual void setupZd44BorderTransparency(int value, bool hide) = 0;
    virtual void setupZd44PluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) = 0;
    virtual void setupZd44KnobCategory(const QList<AudioMixer::PluginKnobNode>& list) = 0;
    virtual void setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index) = 0;
    virtual void setupZd44KnobPos(QWidget* widget, int x) = 0;
    virtual void createZd44KnobPos(QWidget* widget, int x) = 0;
    virtual void setupKnobInfo(QWidget* widget) = 0;
    virtual QList<AudioMixer::KnobProfiles> getKnobProfiles() = 0;
    virtual void switchKnobProfile(QString id) = 0;
    virtual void restoreZd44UserParams(int page, bool skipDelete, bool skipOverlay) = 0;
};

// The ZD77 microphone DSP page (page 203).
class IDspPage
{
public:
    virtual ~IDspPage() = default;

    // The getter writes the folder to start file dialogs in.
    virtual void setFolderGetter(std::function<void(QString&)> getter) = 0;
    // The facade's factory, handed over when it takes the page; the page
    // makes its profile action menu through it on the first menu click.
    virtual void setPopupFactory(UiPopupFactory* factory) = 0;
    virtual void setupMicDspProfiles(QList<AudioMixer::MicDspProfiles> list, int index) = 0;
    virtual void updateDspProfile(const QString& id) = 0;
    virtual void getMicTypeAndGain(QString& micType, int& gain) = 0;
    virtual void setupMicDspData(AudioMixer::MicDspData data) = 0;
    virtual void setupMicCoreData(AudioMixer::MicCoreData data) = 0;
    virtual void updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value) = 0;
    virtual void resetNoiseGateData(AudioMixer::MicNoiseGate data) = 0;
    virtual void resetCompressorData(AudioMixer::MicCompressor data) = 0;
    virtual void resetEchoData(AudioMixer::MicEcho data) = 0;
    virtual void resetReverbData(AudioMixer::MicReverb data) = 0;
    virtual void resetEqData(AudioMixer::MicEQ data) = 0;
};

// The settings dialog (made by the popup factory, owned by the facade).
class ISettingsDialogPage
{
public:
    virtual ~ISettingsDialogPage() = default;

    virtual void initUi() = 0;
    virtual void switchSettingPage(int page) = 0;
    virtual void initData(int deviceType, const QVariant& data) = 0;
    virtual void querySoftwareVersion() = 0;
    virtual void updateObsState(bool connected, bool enabled) = 0;
    virtual void updateSpotifyWarning(bool warn) = 0;
    virtual void updateZd44KnobData(const QVariant& data) = 0;
    virtual void showUpgradeTip(bool show) = 0;
    virtual void setCurrentLanguage(int index) = 0;
    virtual void initGA(bool enable) = 0;
    virtual void initBeta(bool enable) = 0;
    virtual void disableFeedbackConfirmButton() = 0;
    virtual void updateCloseWindowType(int type) = 0;
    virtual void updateUserName(const QString& name) = 0;
    virtual void updateUserEmail(const QString& email) = 0;
    virtual void setLoginByOrvane() = 0;
    virtual void setLoginByFacebook() = 0;
    virtual void resetMembershipAccountList() = 0;
    virtual void setMembershipAccountList(const QList<AccountInfo>& accounts) = 0;
    virtual void setWebSocketData(const QVariant& data) = 0;
    virtual void updateAppAttr() = 0;
    virtual void setAudioFormatList(QList<KxSdk::AudioFormat> formats) = 0;
    virtual void setCurrentAudioFormat(const KxSdk::AudioFormat& format) = 0;
    virtual void setLineOutSources(const QList<Zd77KnobButton::MIXER>& sources) = 0;
    virtual void setCurrentLineOutSource(int source) = 0;
    virtual void setMicSources(const QList<AudioMixer::MicSource>& sources) = 0;
    virtual void setCurrentMicSource(int source) = 0;
    virtual void setPowerSavingDisable() = 0;
    virtual void setPowerSaving20Min() = 0;
    virtual void updateGuideWatched(QList<bool> watched) = 0;
};

// The member login page (page 205).
class ILoginPage
{
public:
    virtual ~ILoginPage() = default;

    virtual void showLoginErrorMsg() = 0;
    virtual void updateKeepLoginAccount(bool keep) = 0;
    virtual void updateLoginAccount(QString account) = 0;
};

// The loading and firmware-update page (pages 207 to 209).
class ILoadingPage
{
public:
    virtual ~ILoadingPage() = default;

    virtual void setMessage(const QString& title, const QString& info) = 0;
    virtual void playUpgradeGif(int deviceType) = 0;
    virtual void updateFwProgress(int percent) = 0;
};

// The device and software information page (page 214).
class IInfoPage
{
public:
    virtual ~IInfoPage() = default;

    virtual void setStackPage(AudioMixer::VantorInfoEvent event) = 0;
    virtual void setSerialNumber(QString serial) = 0;
};

// The firmware-update information page (page 213).
class IFirmwareInfoPage
{
public:
    virtual ~IFirmwareInfoPage() = default;

    virtual void setStackPage(AudioMixer::FirmwareUpgrageEvent event, int deviceType) = 0;
};

// The multi-action editor (page 215); raises 80 when the user leaves it.
class IMultiActionEditorPage
{
public:
    virtual ~IMultiActionEditorPage() = default;

    virtual void initSideList(const QList<AudioMixer::PluginHotKeyNode>& list) = 0;
    virtual bool isEditing() const = 0;
    virtual void setDelegate(IMultiActionDelegate* delegate) = 0;
    virtual void setPropertyView(QWidget* view) = 0;
    virtual void setCurrentPropertyViewPackageId(const QString& id) = 0;
    virtual void showStoreButton() = 0;
    virtual void hideStoreButton() = 0;
    // Where the page gets its leave question (MultiActionLeave); without one
    // the question counts as declined.
    virtual void setPopupFactory(UiPopupFactory* factory) = 0;
};

// The widget store's single window.
class IStorePage
{
public:
    virtual ~IStorePage() = default;

    virtual void setGaSetting(bool enable) = 0;
    virtual void showDetailInfoPage(const QString& id) = 0;
    virtual void handleReceiveWidget(const QJsonObject& result) = 0;
    virtual void handleRemoveResult(const QJsonObject& result) = 0;
};

// The left drawer menu (page 200).
class IDrawerPage
{
public:
    virtual ~IDrawerPage() = default;

    // Run by the main window on every request for page 200.
    virtual void initUi(QWidget* container, int deviceType) = 0;
    virtual void updateDrawerScroll(int value) = 0;
    virtual void updateDrawerHeight(int height) = 0;
    virtual void updatePackagePath(QString folder) = 0;
    virtual void showUpgradeTip(bool show) = 0;
    virtual void showWidgetStoreUpgradeTip(bool show) = 0;
    virtual void setMenuDsp() = 0;
    virtual void setMenuHotkey() = 0;
    virtual void setMenuMixer() = 0;
    virtual QWidget* getParentWidget() = 0;
};
