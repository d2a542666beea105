#pragma once
// The one door of the application object, the device event dealers and the
// command-server handlers to the user interface (it implements the dealers'
// IDeviceDealerUi and the handlers' IRemoteHandlerUi). It holds the pages the main
// window makes (without owning them), owns the settings dialog and the pop-up
// windows it opens, forwards each call to the page that fits the connected
// model, and is the junction of the event bus: every page's eventDidDispatch
// reaches eventReceived, which handles the menu and page events 52, 63, 69 to 77
// and 80 itself and re-raises every other id with the facade as sender.
//
// A call that does not fit the connected model is ignored, answers its
// default or logs a warning "[operation]" with the device type. A page that is
// not there (its class not built yet, or deleted) is skipped.

#include "device/IDeviceDealerUi.h"
#include "records/IRemoteHandlerUi.h"
#include "records/AudioMixerRecords.h"

#include "CloudAccountRecords.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class IMultiActionDelegate;
class MainWindow;
class QImage;
class UiPopupFactory;

class UiController : public QObject, public IDeviceDealerUi, public IRemoteHandlerUi
{
    Q_OBJECT

public:
    explicit UiController(QObject* parent = nullptr);
    ~UiController() override;

    // The connected model (KxDeviceType), written on every device connection
    // before any set-up call for that device.
    void setDeviceType(int type);
    int deviceType() const;

    // The main window behind getWidgetMixerCurrentMixerNumber and showMask.
    void setMainWindow(MainWindow* window);
    // Makes the settings dialog and the pop-up windows; nothing is registered
    // until the dialogs' own work registers its makers.
    UiPopupFactory& popupFactory();

    // Page set-up.
    void setupVantorSetting();
    void setupWidgetDrawer(QWidget* drawer, int height, QString packageFolder);
    void setupWidgetZd77Panel(QWidget* page);
    void setupWidgetZd77Dsp(QWidget* page, std::function<void(QString&)> folderGetter);
    void setupWidgetZd44Panel(QWidget* page);
    bool isWidgetZd77PanelExisted() const;
    bool isWidgetZd44PanelExisted() const;
    void destoryWidgetZd77Panel();
    void destoryWidgetZd44Panel();
    void setupWidgetLoginAndSignUp(QWidget* page);
    void setupWidgetLoading(QWidget* page);
    void setupWidgetVantorInfo(QWidget* page);
    void setupWidgetUpgradeFirmwareInfo(QWidget* page);
    void setupWidgetMultiActionEditor(QWidget* page);
    void setupWidgetStoreMainPage(bool gaEnabled);

    // Page switch.
    void showWidgetById(int pageId, const QVariant& data = QVariant());
    void switchWidgetMultiActionEditor();
    void gotoDspMicMode();

    // Settings dialog.
    void openVantorSetting();
    void closeVantorSetting();
    void switchSettingPage(int page) override;
    void setupVantorSettingData(const QVariant& data);
    void querySoftwareVersion();
    void updateObsState(bool connected, bool enabled) override;
    void updateSpotifyWarning(bool warn);
    void updateZd44KnobData(const QVariant& data) override;
    void showUpgradeTip(bool show);
    void initLanguage(int index);
    void initUserGa(bool enable);
    void initUserBetaRelease(bool enable);
    void disableFeedbackConfirmButton();
    void updateCloseWindowType(int type);
    void updateMembershipSettingProfile(const Profile& profile);
    void updateMembershipSettingAccountList(const QList<AccountInfo>& accounts, const QString& loginType);
    void updateWebSocketData(const QVariant& data);
    void updateAppAttr();
    void setupAudioFormatList(QList<KxSdk::AudioFormat> formats) override;
    void setupAudioFormat(const KxSdk::AudioFormat& format) override;
    void setupLineOutSources(const QList<Zd77KnobButton::MIXER>& sources);
    void setupLineOutSource(const Zd77KnobButton::MIXER& source) override;
    void setupMicSources(const QList<AudioMixer::MicSource>& sources);
    void setupMicSource(const AudioMixer::MicSource& source) override;
    void setPowerSavingDisable();
    void setPowerSaving20Min();
    void updateGuideWatched(QList<bool> watched);

    // Drawer.
    void updateDrawerHeight(int height);
    void showWidgetStoreUpgradeTip(bool show);

    // Both panels, by model.
    void deletePluginById(QString id);
    void needUpgradePackageId(QString id);
    void removeNeedUpgradePackageId(QString id);
    void cancelUpdatingPackageId(const QString& id);
    void setFrameHandler(std::function<void(QByteArray)> handler);
    void setupWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index);
    void updateWidgetProfile(QString id) override;
    void setupWidgetsProfileContent(QList<QList<QVariant>> content, QString id);
    void setupPluginPos(QWidget* widget, int x, int y, int page);
    void setupPluginInfo(QWidget* view, bool show);
    void triggerScreenPlugin(int column, int row) override;
    void setWidgetsBg(QImage image);
    void switchWidgetsPage(int page) override;
    void switchWidgetsPage(AudioMixer::PageNumber page);
    // The page by its number (IRemoteHandlerUi).
    void showWidgetsPage(int page) override;
    void setupBorderTransparency(int value, bool hide);
    QString getPluginIdWithPos(int column, int row) override;
    void setTouchEffect(bool enable);
    void triggerTouchEffect(float x, float y);
    void updateDeviceConnected(bool connected);
    void upgradingPackage(QString id, int percent);
    void setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) override;

    // ZD77 panel only.
    void triggerFunctionKeyPlugin(int key) override;
    void onFunctionKeyRender() override;
    void updateFunctionKeyLedSetting(int mode, QColor key0, QColor key1, QColor key2, QColor key3) override;
    void updateKnobAudioLevel(int mixer, QString channel, int level) override;
    void updateOutputAudioLevel(int output, int level);
    void updateMixerDeck(int deck) override;
    void updateWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list);
    void setupMixerProfiles(QList<AudioMixer::MixerProfiles> list, int index);
    void updateMixerProfile(QString id) override;
    void setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> content) override;
    void updateMixerCurrentModeAndOutput(int mode, int output) override;
    void restoreUserParams(int mode, bool deleteTip, bool overwriteTip);
    void updateUserParams(bool deleteTip, bool overwriteTip);
    void updateWidgetsPage(int page);
    void updateAudioRoutingData(AudioMixer::AudioRoutingTable table) override;
    void hideRoutingTable();
    void restorePluginInfo() override;
    void updateMicMonitor(bool on) override;
    bool getMicMonitor() override;
    AudioMixer::PluginAudioMixerNode getCurrentMixerData();
    AudioMixer::PluginAudioMixerNode getMixerData(int deck) override;
    int getCurrentMixerDeck();
    int getFunctionKeyPosWithId(const QString& id) override;
    QString getFunctionKeyIdWithPos(int pos) override;
    void setupMixerDashboardColor(const QColor& color) override;
    void setupMixerDashboardVolume(int mix, int channel, int volume) override;
    void setupMixerDashboardMuted(int mix, int channel, bool muted) override;
    void setupMixerBarVolume(int mix, int channel, int volume) override;
    void setupMixerBarMuted(int mix, int channel, bool muted) override;

    // ZD44 panel only.
    void setupKnobCategory(const QList<AudioMixer::PluginKnobNode>& list) override;
    void setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index) override;
    void setupKnobPos(QWidget* widget, int x) override;
    void createKnobPos(QWidget* widget, int x) override;
    void setupKnobInfo(QWidget* widget) override;
    QList<AudioMixer::KnobProfiles> getKnobProfiles() override;
    void switchKnobProfile(QString id) override;

    // DSP page.
    void setupMicDspProfiles(QList<AudioMixer::MicDspProfiles> list, int index);
    void updateDspProfile(const QString& id);
    void getMicTypeAndGain(QString& micType, int& gain);
    void setupMicDspData(AudioMixer::MicDspData data);
    void setupMicCoreData(AudioMixer::MicCoreData data);
    void updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value) override;
    void resetNoiseGateData(AudioMixer::MicNoiseGate data);
    void resetCompressorData(AudioMixer::MicCompressor data);
    void resetEchoData(AudioMixer::MicEcho data);
    void resetReverbData(AudioMixer::MicReverb data);
    void resetEqData(AudioMixer::MicEQ data);

    // Other pages.
    void showLoginErrorMsg();
    void updateFwProgress(int percent);
    void setVantorInfoStackPage(AudioMixer::VantorInfoEvent event);
    void setSerialNumber(QString serial);
    void setFirmwareInfoStackPage(AudioMixer::FirmwareUpgrageEvent event);
    void initWidgetMultiActionEditorData(IMultiActionDelegate* delegate);
    void setupMultiActionPluginInfo(QWidget* view, const QString& packageId, bool storeOffer);

    // Store page.
    void openWidgetStoreMainPage();
    void hideWidgetStoreMainPage();
    void enableWidgetStoreMainPage(bool enable) override;
    void openWidgetStorePageAndShowDetail(const QString& packageId);
    void openWidgetStorePageAndShowHotkeyProfile();
    void openWidgetStorePageAndShowAudioProfile();
    void widgetStoreReceiveWidgets(const QJsonObject& result);
    void widgetStoreRemoveWidgets(const QJsonObject& result);

    // System sleep.
    void notifySystemSleep();
    void notifySystemWakeup();
    void openSystemVolume();

    // Package installation.
    void showPackageInstallWindow(const QString& packageId, const QString& title, bool isUpdate);
    void updatePackageInstallWindowIdAndTitle(const QString& packageId, const QString& title);
    void updatePackageInstallWindowProgress(int percent);
    void updatePackageInstallWindowFullInstallationCount(int count);
    void updatePackageInstallWindowFullInstallationProgress();
    void hidePackageInstallWindow();
    void showPackageInstalledHint();
    void hidePackageInstalledHint();
    void showAutoInstallListWindow(const QString& profileName, const QList<QString>& packages);
    void hideAutoInstallListWindow();

    // Profile import and switch.
    void showProfileImportingWindow();
    void showProfileImportEndWindow(bool success, const QJsonObject& result);
    void hideProfileImportingWindow();
    void showProfileSwitchWindow();
    void hideProfileSwitchWindow();
    void showPackageRemovingWindow();
    void hidePackageRemovingWindow();
    bool isShowingRemovingWindow() const;

    // Windows in general.
    void hideAllDialogs();
    void showNewVersionDialog(const QString& version, const QString& notes, bool startMinimised, bool forced);
    void showEcoSystemInstaller(int kind);
    void showMultiDevWarningMessage();
    void showDialogZd77Tutorial() override;
    void showDialogZd77WhatsNew(int page) override;
    void showDialogZd44Tutorial() override;

    // Feedback results: modal message dialogs with one OK button.
    void showFeedbackLimitReached();
    void showFeedbackNoResponse();
    void showFeedbackSendSuccess();
    void showFeedbackSendFail();

    // Account hints.
    void showAccountSettingDialog(int accountType);
    bool showReloginDialog(QString name);

    // Store confirmations.
    bool showWidgetStoreInstallHintDialog(const QString& name, bool& noAskAgain);
    bool showWidgetStoreRemoveHintDialog(const QString& name, bool& noAskAgain);
    bool showWidgetStoreNotExistDialog();
    void showWidgetStoreInvalidDialog(const QString& first, const QString& second);

    // The main window's part of the dealers' interface.
    int getWidgetMixerCurrentMixerNumber() override;
    void showMask(bool show) override;
    void runDriverActivationGuide() override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    void eventReceived(QObject* sender, int eventId, const QVariant& data);

private:
    void connectEvents(QObject* source);
    void bringToFront(QWidget* window);
    bool initInstallWindow();
    void queryVersionOnce();
    void onAutoInstallFinished(int result);
    void onImportFinished(int result);
    void onNewVersionFinished(int result);
    int execMessage(const char* title, const char* icon, const char* first, const char* second);
    bool runStoreConfirm(int kind, const QString& name, bool& noAskAgain);

    struct Impl;
    std::unique_ptr<Impl> d;
};
