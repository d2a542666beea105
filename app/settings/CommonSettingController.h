#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "CloudAccountRecords.h"
#include "KxEffect.h"

class OrvSettings;
struct CloudServiceSettings;

// The application's settings store. It keeps no state: every operation opens
// the settings file it needs, enters one group, reads with its own default or
// writes and flushes, and releases the file again, so a value read is always
// the value on disk and a value written is on disk when the call returns.
// Every key, with its group, type and default, is declared once in
// CommonSettingKeys.h; a write the file does not take is logged ("orv.settings").
//
// Files (all in OrvPaths::Config):
//   "CommonSetting.plist"        the common settings, groups below
//   "VANTOR_Configuration.plist" "VANTOR Configuration": "Version", "LogLevels"
//   "log_level"                  plain text: the user's log-level filter
//   "SpotifyConfiguration.plist" the Spotify account record
//   "GoogleAnalytics.plist"      the analytics track id
class CommonSettingController
{
public:
    enum LED_SETTING_ID { LED_BUTTON = 0, LED_KNOB = 1, LED_AURA = 2, LED_RECORD = 3, LED_STREAM = 4 };

    static CommonSettingController* getInstance();

    // --- store, files and version record -----------------------------------
    bool init();
    void createCommonSettingsFile();
    QString getVersion() const;
    void setVersion(const QString& version);
    void getLogLevels(QString& levels);
    void getUserLogLevel(QString& levels);
    // The filter in force: the user's level file when it names one, else the
    // file's "LogLevels".
    QString logFilter();
    int getNasMode();
    OrvSettings* getSettings() const;
    OrvSettings* getConfigurations() const;
    QString getStandardPath();

    static QString settingsFolder();
    static QString commonSettingsFilePath();
    static QString configurationFilePath();
    static QString userLogLevelFilePath();
    static QString spotifyFilePath();
    static QString googleAnalyticsFilePath();

    // --- interface state, tips and preferences -----------------------------
    QString getFileDialogDir();
    void setFileDialogDir(const QString& dir);
    int getWidgetsPage(QString profileId);
    void setWidgetsPage(QString profileId, int page);
    void deleteWidgetsPage(QString profileId);
    bool getEngineeringMode();
    void setEngineeringMode(bool on);
    bool getPluginDeleteTip();
    void setPluginDeleteTip(bool on);
    bool getPluginOverwriteTip();
    void setPluginOverwriteTip(bool on);
    int getLanguage();
    void setLanguage(int index);
    bool getUserBetaRelease();
    void setUserBetaRelease(bool on);
    int getMultiLayout(QString categoryId);
    void setMultiLayout(QString categoryId, int layout);
    bool getSidebarExpand(QString categoryId);
    void setSidebarExpand(QString categoryId, bool expanded);
    int getWindowHeight();
    void updateWindowHeight(int height);
    int getCloseWindowType();
    void setCloseWindowType(int type);
    QList<bool> getZd77GuideWatched();
    void setZd77GuideWatched(QVariant value);
    QString getSkipNotifyVersion();
    void setSkipNotifyVersion(QString version);
    QString getPackagePath();
    void setPackagePath(QString path);
    QString getReportCounter4Feedback();
    void setReportCounter4FeedbackCounter(const QString& counter);
    QString getReportLastTime4Feedback();
    void setReportLastTime4Feedback(const QString& day);
    QString getReportCounter4Feedback(QString key);
    void setReportCounter4Feedback(QString key, QString value);
    int getCdnAccountVersion(QString account);
    void setCdnAccountVersion(QString account, int version);
    QString getTouchType(QString serialNumber);
    void setTouchType(QString serialNumber, QString touchVid);
    bool getAutoInstallPackageNoAsk();
    void setAutoInstallPackageNoAsk(bool on);
    bool getSkipAutoInstallPackageNoAsk();
    void setSkipAutoInstallPackageNoAsk(bool on);

    // --- model first-run flags and setting-page data -----------------------
    bool getZd77FirstRun();
    void setZd77FirstRun(bool on);
    bool getZd77ForceRun();
    void setZd77ForceRun(bool on);
    int getZd77TutorialPage();
    void setZd77TutorialPage(int page);
    bool getZd44FirstRun();
    void setZd44FirstRun(bool on);
    QVariant getZd77SettingPageData();
    QVariant getZd44SettingPageData();

    // --- LED, key and knob colours -----------------------------------------
    QString getLedSetting(LED_SETTING_ID id);
    void setLedSetting(LED_SETTING_ID id, const QString& text);
    QString getFnKeyRTColor(const QString& defaultColor);
    QString getFnKeyLBColor(const QString& defaultColor);
    QString getFnKeyRBColor(const QString& defaultColor);
    void setFnKeyRTColor(QString color);
    void setFnKeyLBColor(QString color);
    void setFnKeyRBColor(QString color);
    QString getKnobAudienceColor();
    void setKnobAudienceColor(QString color);
    int getZd44KnobMode() const;
    void setZd44KnobMode(int mode);
    QString getZd44KnobAColor(const QString& defaultColor);
    QString getZd44KnobBColor(const QString& defaultColor);
    QString getZd44KnobCColor(const QString& defaultColor);
    QString getZd44KnobDColor(const QString& defaultColor);
    void setZd44KnobAColor(QString color);
    void setZd44KnobBColor(QString color);
    void setZd44KnobCColor(QString color);
    void setZd44KnobDColor(QString color);
    QString getZd44KnobProfileDefault();
    void setZd44KnobProfileDefault(QString profileId);

    // --- screen and interactive lights --------------------------------------
    static constexpr int kBrightnessMin = 1;
    static constexpr int kBrightnessMax = 100;
    int getPowerSaving();
    void setPowerSaving(int seconds);
    int getScreenBrightness();
    void setScreenBrightness(int brightness);
    int getScreenGridAlpha();
    void setScreenGridAlpha(int alpha);
    bool getScreenGridAutoHide();
    void setScreenGridAutoHide(bool on);
    QList<QString> getScreenBgThemes();
    void addScreenBgThemes(const QList<QString>& themes);
    QString getScreenBgSetting();
    void setScreenBgSetting(const QString& text);
    bool getTouchEffect();
    void setTouchEffect(bool on);
    bool getEnableInteractive();
    void setEnableInteractive(bool on);
    bool getStreamFirst();
    void setStreamFirst(bool on);

    // --- audio routing and microphone input ---------------------------------
    QString getAudioSampleRate();
    void setAudioSampleRate(const QString& text);
    int getLineoutSource();
    void setLineoutSource(int source);
    int getMicSource();
    void setMicSource(int source);
    int getHeadphonesVolume();
    void setHeadphonesVolume(int volume);
    int getLineoutVolume();
    void setLineoutVolume(int volume);
    int getMicType();
    void setMicType(int type);
    int getMicXLRGain();
    void setMicXLRGain(int gain);
    int getMic48vGain();
    void setMic48vGain(int gain);
    int getMic63mmGain();
    void setMic63mmGain(int gain);

    // --- microphone effects per profile ------------------------------------
    // A profile id names a top-level group of its own: it must be non-empty,
    // hold no "/" or "\\", and not be the name of one of the fixed groups.
    static bool isValidMicEffectProfileId(const QString& profileId);
    bool getEchoEnable(QString profileId);
    void setEchoEnable(QString profileId, bool on);
    void getEcho(QString profileId, KxEffect::Echo& echo);
    void setEcho(QString profileId, const KxEffect::Echo& echo);
    bool getReverbEnable(QString profileId);
    void setReverbEnable(QString profileId, bool on);
    void getReverbCurrentPresetId(QString profileId, int& presetId);
    void setReverbCurrentPresetId(QString profileId, int presetId);
    void getReverb(QString profileId, int preset, KxEffect::Reverb& reverb);
    void setReverb(QString profileId, int preset, const KxEffect::Reverb& reverb);
    bool getNoiseGateEnable(QString profileId);
    void setNoiseGateEnable(QString profileId, bool on);
    void getNoiseGate(QString profileId, KxEffect::NoiseGate& gate);
    void setNoiseGate(QString profileId, const KxEffect::NoiseGate& gate);
    bool getDRCEnable(QString profileId);
    void setDRCEnable(QString profileId, bool on);
    void getDRC(QString profileId, KxEffect::DynamicRangeCompression& first,
                KxEffect::DynamicRangeCompression& second, int& gain);
    void setDRC(QString profileId, const KxEffect::DynamicRangeCompression& first,
                const KxEffect::DynamicRangeCompression& second, int gain);
    bool getEqEnable(QString profileId);
    void setEqEnable(QString profileId, bool on);
    void getEQCurrentPresetId(QString profileId, int& presetId);
    void setEQCurrentPresetId(QString profileId, int presetId);
    void getEQ(QString profileId, int preset, KxEffect::Equalizer* bands);
    void setEQ(QString profileId, int preset, const KxEffect::Equalizer* bands);
    void getEQ(QString profileId, int preset, int band, KxEffect::Equalizer& eq);
    void setEQ(QString profileId, int preset, int band, const KxEffect::Equalizer& eq);
    void removeMicEffect(QString profileId);
    void copyMicEffect(QString sourceId, QString destinationId);
    void createMicEffect(QString profileId);
    bool isMicEffectExist(QString profileId);

    // --- account and service credentials -----------------------------------
    AccessTokenInfo getAccessTokenInfo();
    void setAccessTokenInfo(const AccessTokenInfo& info);
    void clearAccessTokenInfo();
    // The hosts of the web services and the cloud's client credentials (group
    // "CloudHosts"; the client secret in the credential store).
    CloudServiceSettings getCloudHosts();
    void setCloudHosts(const CloudServiceSettings& hosts);
    bool getKeepLoginAccount();
    void setKeepLoginAccount(const bool& keep);
    QString getLoginType();
    QString getLoginAccount();
    void setLoginAccount(QString account);
    void getObsWebSocketsInfo(int& port, QString& password, QString& ipAddress);
    void setObsWebSocketsInfo(int port, const QString& password, const QString& ipAddress);
    QJsonObject getObsWebSocketInfoJson();
    void getStreamlabsToken(QString& token, int& port);
    void setStreamlabsToken(const QString& token, int port);
    QJsonObject getSlobsWebSocketInfoJson();
    void setSpotifyInfo(const QJsonObject& info);
    void getSpotifyInfo(QJsonObject& info);

    // --- analytics consent and identifiers ---------------------------------
    QString getInstalledGAFileName() const;
    int getInstallUserGa();
    bool getUserGa();
    void setUserGa(bool allowed);
    void updateGaV4OneDayEvents(QList<QString> events);
    QList<QString> getGaV4OneDayEvents();
    // The base address of the analytics collection service (scheme and host).
    QString getAnalyticsUrl();
    void setAnalyticsUrl(const QString& url);
    QString getGoogleAnalyticsTrackId() const;
    void setGoogleAnalyticsTrackId(const QString& trackId);

private:
    CommonSettingController() = default;
    ~CommonSettingController() = default;
    CommonSettingController(const CommonSettingController&) = delete;
    CommonSettingController& operator=(const CommonSettingController&) = delete;
};
