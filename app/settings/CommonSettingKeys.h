#pragma once
// Every key of the settings store, declared once: the file it lives in, its
// group, its key, its type (the template argument) and the value a read gives
// when it is absent. Keys and groups are spelled exactly as the stored files
// spell them, misspellings included ("knobAudieceColor").
//
// A key with an empty group name lives in a group given per call (a profile
// id); one with an empty key name is a family whose key is given per call (an
// id). A text key without a default takes the caller's.

#include <cstddef>

namespace CommonSettingKeys {

enum class File { Common, Configuration, Spotify, GoogleAnalytics };

// The value types of the table.
struct Text { const char* absent; };   // QString; null: the caller's default
struct List {};                        // a list; absent: empty
struct Secret {};                      // lives in the credential store; the file keeps ""

template <class T>
struct Key
{
    File file;
    const char* group;
    const char* key;
    T absent;
};

using TextKey = Key<Text>;
using IntKey = Key<int>;
using BoolKey = Key<bool>;
using ListKey = Key<List>;
using SecretKey = Key<Secret>;

// ---------------------------------------------------------------- groups
namespace Group {
inline constexpr char Configuration[] = "VANTOR Configuration";
inline constexpr char Property[] = "PROPERTY";
inline constexpr char Screen[] = "SCREEN";
inline constexpr char Led[] = "LED";
inline constexpr char Audio[] = "AUDIO";
inline constexpr char Zd44[] = "ZD44";
inline constexpr char Streamlabs[] = "STREAMLABS";
inline constexpr char Obs[] = "OBSWEBSOCKETS";
inline constexpr char Token[] = "TOKEN";
inline constexpr char UserGa[] = "USERGA";
inline constexpr char GaOneDay[] = "GAV4_ONE_DAY";
inline constexpr char App[] = "AppConfiguration";
inline constexpr char BetaRelease[] = "USERBETARELEASE";
inline constexpr char Tip[] = "TIP";
inline constexpr char Layouts[] = "LAYOUTS";
inline constexpr char Expand[] = "EXPAND";
inline constexpr char WindowHeight[] = "WINDOW_H";
inline constexpr char CdnAccountVersion[] = "CDN_ACCOUNT_VERSION";
inline constexpr char TouchType[] = "TOUCH_TYPE";
inline constexpr char Feedback[] = "FEEDBACK";
inline constexpr char VersionNotify[] = "NEW_VERSION_NOTIFY";
inline constexpr char PackageImport[] = "PACKAGE_IMPORT_PATH";
inline constexpr char CloseWindow[] = "CLOSE_WINDOW_TYPE";
inline constexpr char GuideWatched[] = "ZD77_GUIDE_WATCHED";
inline constexpr char AutoInstall[] = "AUTO_INSTALL_PACKAGE";
inline constexpr char Spotify[] = "SPOTIFY";
inline constexpr char GoogleAnalytics[] = "GroupGoogleAnalytics";
inline constexpr char CloudHosts[] = "CloudHosts";
inline constexpr char PerProfile[] = "";   // a microphone-effect profile's own group
} // namespace Group

// The common file's fixed groups; any other top-level group is a profile's.
inline constexpr const char* kFixedGroups[] = {
    Group::Property, Group::Screen, Group::Led, Group::Audio, Group::Zd44, Group::Streamlabs, Group::Obs,
    Group::Token, Group::UserGa, Group::GaOneDay, Group::App, Group::BetaRelease, Group::Tip, Group::Layouts,
    Group::Expand, Group::WindowHeight, Group::CdnAccountVersion, Group::TouchType, Group::Feedback,
    Group::VersionNotify, Group::PackageImport, Group::CloseWindow, Group::GuideWatched, Group::AutoInstall,
    Group::CloudHosts,
};

constexpr File C = File::Common;

// ---------------------------------------------------------------- VANTOR_Configuration.plist
inline constexpr TextKey Version{File::Configuration, Group::Configuration, "Version", {""}};
inline constexpr TextKey LogLevels{File::Configuration, Group::Configuration, "LogLevels", {""}};

// ---------------------------------------------------------------- CommonSetting.plist
// PROPERTY
inline constexpr TextKey Created{C, Group::Property, "created", {""}};
inline constexpr BoolKey Zd77FirstRun{C, Group::Property, "firstRun", true};
inline constexpr BoolKey Zd77ForceRun{C, Group::Property, "forceRun", true};
inline constexpr IntKey Zd77TutorialPage{C, Group::Property, "tutorialPage", 11};
inline constexpr BoolKey Zd44FirstRun{C, Group::Property, "zd44FirstRun", true};
inline constexpr BoolKey EngineeringMode{C, Group::Property, "engineeringMode", false};
inline constexpr TextKey FileDialogDir{C, Group::Property, "fileDialogDir", {""}};
inline constexpr IntKey NasMode{C, Group::Property, "nasMode", 1};
inline constexpr IntKey WidgetsPage{C, Group::Property, "", 2};        // per profile id
// interface state and preferences
inline constexpr BoolKey PluginDeleteTip{C, Group::Tip, "tip", false};
inline constexpr BoolKey PluginOverwriteTip{C, Group::Tip, "overwrite", false};
inline constexpr IntKey Language{C, Group::App, "Language", -1};
inline constexpr BoolKey UserBetaRelease{C, Group::BetaRelease, "userBetaRelease", false};
inline constexpr IntKey MultiLayout{C, Group::Layouts, "", 0};         // per category id
inline constexpr BoolKey SidebarExpand{C, Group::Expand, "", true};    // per category id
inline constexpr IntKey WindowHeight{C, Group::WindowHeight, "height", 913};
inline constexpr IntKey CloseWindowType{C, Group::CloseWindow, "CLOSE_WINDOW_TYPE", 0};
inline constexpr ListKey Zd77GuideWatched{C, Group::GuideWatched, "ZD77_GUIDE_WATCHED", {}};
inline constexpr TextKey SkipNotifyVersion{C, Group::VersionNotify, "SKIP", {"0"}};
inline constexpr TextKey PackagePath{C, Group::PackageImport, "PACKAGE_PATH", {""}};
inline constexpr TextKey Feedback{C, Group::Feedback, "", {""}};      // per report key
inline constexpr char kReportCounter[] = "ReportCounter";
inline constexpr char kReportLastTime[] = "ReportLastTime";
inline constexpr IntKey CdnAccountVersion{C, Group::CdnAccountVersion, "", 1}; // per account
inline constexpr TextKey TouchType{C, Group::TouchType, "", {"57"}};  // per serial number
inline constexpr BoolKey AutoInstallPackageNoAsk{C, Group::AutoInstall, "AutoInstallPackageNoAsk", false};
inline constexpr BoolKey SkipAutoInstallPackageNoAsk{C, Group::AutoInstall, "SkipAutoInstallPackageNoAsk", false};
// LED: the five light records (LED_SETTING_ID order), colours, interactive lights
inline constexpr TextKey LedButton{C, Group::Led, "button",
                                   {R"({"color":"#0000ff","mode":2,"peakEnable":false,"section":1,"speed":0})"}};
inline constexpr TextKey LedKnob{C, Group::Led, "knob",
                                 {R"({"color":"#007dff","mode":8,"peakEnable":false,"section":2,"speed":0})"}};
inline constexpr TextKey LedAura{C, Group::Led, "aura",
                                 {R"({"color":"#0000ff","mode":7,"peakEnable":false,"section":3,"speed":6})"}};
inline constexpr TextKey LedRecord{C, Group::Led, "record",
                                   {R"({"color":"#ff0000","mode":3,"peakEnable":false,"section":3,"speed":6})"}};
inline constexpr TextKey LedStream{C, Group::Led, "stream",
                                   {R"({"color":"#0000ff","mode":3,"peakEnable":false,"section":3,"speed":6})"}};
inline constexpr const TextKey* kLedRecords[] = {&LedButton, &LedKnob, &LedAura, &LedRecord, &LedStream};
inline constexpr TextKey FnKeyRTColor{C, Group::Led, "FnKeyRTColor", {nullptr}};
inline constexpr TextKey FnKeyLBColor{C, Group::Led, "FnKeyLBColor", {nullptr}};
inline constexpr TextKey FnKeyRBColor{C, Group::Led, "FnKeyRBColor", {nullptr}};
inline constexpr TextKey KnobAudienceColor{C, Group::Led, "knobAudieceColor", {"#FF7d00"}};
inline constexpr BoolKey EnableInteractive{C, Group::Led, "enableInteractive", true};
inline constexpr BoolKey StreamFirst{C, Group::Led, "isStreamFirst", true};
// ZD44 knobs
inline constexpr IntKey Zd44KnobMode{C, Group::Zd44, "Zd44KnobMode", 0};
inline constexpr TextKey Zd44KnobAColor{C, Group::Zd44, "Zd44KnobAColor", {nullptr}};
inline constexpr TextKey Zd44KnobBColor{C, Group::Zd44, "Zd44KnobBColor", {nullptr}};
inline constexpr TextKey Zd44KnobCColor{C, Group::Zd44, "Zd44KnobCColor", {nullptr}};
inline constexpr TextKey Zd44KnobDColor{C, Group::Zd44, "Zd44KnobDColor", {nullptr}};
inline constexpr TextKey Zd44KnobProfileDefault{C, Group::Zd44, "knobProfileIdDefault", {""}};
// SCREEN
inline constexpr IntKey PowerSaving{C, Group::Screen, "powerSaving", 1200};
inline constexpr IntKey ScreenBrightness{C, Group::Screen, "brightness", 100};
inline constexpr IntKey ScreenGridAlpha{C, Group::Screen, "gridAlpha", 50};
inline constexpr BoolKey ScreenGridAutoHide{C, Group::Screen, "gridAutoHide", false};
inline constexpr TextKey ScreenBgThemes{C, Group::Screen, "bgThemes", {"0"}};
inline constexpr TextKey ScreenBgSetting{
    C, Group::Screen, "bgSetting",
    {R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":"","powerSaving":0})"}};
inline constexpr BoolKey TouchEffect{C, Group::Screen, "touchEffect", true};
// AUDIO
inline constexpr TextKey AudioSampleRate{C, Group::Audio, "sampleRate",
                                         {R"({"channel":2,"depth":24,"sampleRate":48000})"}};
inline constexpr IntKey LineoutSource{C, Group::Audio, "lineoutSource", 1};
inline constexpr IntKey MicSource{C, Group::Audio, "micSource", 1};
inline constexpr IntKey HeadphonesVolume{C, Group::Audio, "headphonesVolume", 85};
inline constexpr IntKey LineoutVolume{C, Group::Audio, "lineoutVolume", 85};
inline constexpr IntKey MicType{C, Group::Audio, "micType", 0};
inline constexpr IntKey MicGain{C, Group::Audio, "micGain", 15};       // seeded; no reader
inline constexpr IntKey MicXLRGain{C, Group::Audio, "micXLRGain", 40};
inline constexpr IntKey Mic48vGain{C, Group::Audio, "mic48vGain", 20};
inline constexpr IntKey Mic63mmGain{C, Group::Audio, "mic63mmGain", 0};
// services
inline constexpr SecretKey StreamlabsToken{C, Group::Streamlabs, "token", {}};
inline constexpr IntKey StreamlabsPort{C, Group::Streamlabs, "port", -1};
inline constexpr IntKey ObsPort{C, Group::Obs, "port", -1};
inline constexpr SecretKey ObsPassword{C, Group::Obs, "password", {}};
inline constexpr TextKey ObsIpAddress{C, Group::Obs, "ipAddress", {"127.0.0.1"}};
// cloud sign-in
inline constexpr TextKey TokenUserId{C, Group::Token, "userId", {""}};
inline constexpr SecretKey TokenAccessToken{C, Group::Token, "accessToken", {}};
inline constexpr SecretKey TokenRefreshToken{C, Group::Token, "refreshToken", {}};
inline constexpr TextKey TokenEmail{C, Group::Token, "email", {""}};
inline constexpr TextKey TokenExpireOn{C, Group::Token, "expireOn", {""}};
inline constexpr TextKey TokenLoginType{C, Group::Token, "loginType", {""}};
inline constexpr BoolKey KeepLoginAccount{C, Group::Token, "keepLoginAccount", true};
// hosts of the web services and programs the application and the plug-ins
// talk to (production values; tests point them at 127.0.0.1): a family whose
// keys, defaults and members are the rows of the SDK's CloudHostTable
inline constexpr TextKey CloudHost{C, Group::CloudHosts, "", {nullptr}};
// the support mailbox the feedback reports name
inline constexpr TextKey CloudSupportMailbox{C, Group::CloudHosts, "supportMailbox", {"support@orvane.com"}};
// the installer address of the test cloud environment and the publisher a
// companion installer must be signed by
inline constexpr TextKey SoftwareTestInstallerUrl{
    C, Group::CloudHosts, "softwareTestInstallerUrl",
    {"http://software-test.orvane.com/download/Orvane_Corvalen_Installer.dmg"}};
inline constexpr TextKey InstallerPublisher{C, Group::CloudHosts, "installerPublisher", {"Orvane Technology"}};
inline constexpr TextKey CloudClientId{C, Group::CloudHosts, "clientId", {""}};
// the base address of the analytics collection service
inline constexpr TextKey CloudAnalyticsUrl{C, Group::CloudHosts, "analyticsUrl", {"https://www.google-analytics.com"}};
inline constexpr SecretKey CloudClientSecret{C, Group::CloudHosts, "clientSecret", {}};
// analytics
inline constexpr BoolKey UserGa{C, Group::UserGa, "userGa", false};
inline constexpr ListKey GaV4OneDayEvents{C, Group::GaOneDay, "GAV4_ONE_DAY", {}};

// ---------------------------------------------------------------- microphone effects (per profile)
inline constexpr BoolKey EchoEnable{C, Group::PerProfile, "echoEnable", false};
inline constexpr BoolKey ReverbEnable{C, Group::PerProfile, "reverbEnable", false};
inline constexpr BoolKey NoiseGateEnable{C, Group::PerProfile, "noiseGateEnable", false};
inline constexpr BoolKey DrcEnable{C, Group::PerProfile, "drcEnable", false};
inline constexpr BoolKey EqEnable{C, Group::PerProfile, "eqEnable", false};
inline constexpr TextKey EchoRecord{C, Group::PerProfile, "echo", {"0"}};
inline constexpr IntKey ReverbPresetId{C, Group::PerProfile, "reverbPresetId", 1};
inline constexpr TextKey ReverbRecord{C, Group::PerProfile, "", {"0"}};   // per preset: kReverbKey
inline constexpr char kReverbKey[] = "reverb%1";                          // %1 the preset
inline constexpr TextKey NoiseGateRecord{C, Group::PerProfile, "noiseGate", {"0"}};
inline constexpr TextKey Drc1Record{C, Group::PerProfile, "drc1", {"0"}};
inline constexpr TextKey Drc2Record{C, Group::PerProfile, "drc2", {"0"}};
inline constexpr IntKey DrcOutGain{C, Group::PerProfile, "drcOutGain", 0};
inline constexpr IntKey EqPresetId{C, Group::PerProfile, "eqPresetId", 0};
inline constexpr TextKey EqRecord{C, Group::PerProfile, "", {"0"}};       // per preset and band: kEqKey
inline constexpr char kEqKey[] = "eq%1_b%2";                              // %1 the preset, %2 the band

// ---------------------------------------------------------------- SpotifyConfiguration.plist
inline constexpr IntKey SpotifyVersion{File::Spotify, Group::Spotify, "version", 0};
inline constexpr TextKey SpotifyUserId{File::Spotify, Group::Spotify, "user id", {""}};
inline constexpr TextKey SpotifyUserEmail{File::Spotify, Group::Spotify, "user email", {""}};
inline constexpr TextKey SpotifyUserName{File::Spotify, Group::Spotify, "user name", {""}};
inline constexpr SecretKey SpotifyAccessToken{File::Spotify, Group::Spotify, "access token", {}};
inline constexpr SecretKey SpotifyRefreshToken{File::Spotify, Group::Spotify, "refresh token", {}};
inline constexpr TextKey SpotifyProduct{File::Spotify, Group::Spotify, "product", {""}};
inline constexpr TextKey SpotifyClientId{File::Spotify, Group::Spotify, "client id", {""}};  // base64 in the file
inline constexpr SecretKey SpotifyClientSecret{File::Spotify, Group::Spotify, "client secret", {}}; // base64 legacy copy

// ---------------------------------------------------------------- GoogleAnalytics.plist
inline constexpr TextKey GoogleAnalyticsTrackId{File::GoogleAnalytics, Group::GoogleAnalytics, "TrackId", {""}};

} // namespace CommonSettingKeys
