#pragma once
// The messages of the webcam engine's ePTZ endpoint ("/Optivo"): request
// names, one builder per request, the ePTZ modes, the key's switch options,
// the preset rule and the support-flag record. Requests are compact JSON
// objects with "request-type", "message-id" (decimal text) and their keys.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace Optivo::ePTZ {

inline constexpr char GET_DEVICE[] = "getDeviceList";
inline constexpr char IS_SUPPORTEPTZ[] = "isSupportEptz";
inline constexpr char IS_GRAPHRUNNING[] = "isOptivoGraphRunning";
inline constexpr char SET_EPTZMODE[] = "setEptzMode";
inline constexpr char SET_EPTZPRESETINDEX[] = "setEptzPresetIndex";
inline constexpr char SET_ENABLE_EPTZ[] = "setEnableEptz";
inline constexpr char GET_EPTZMODE[] = "getEptzMode";
inline constexpr char GET_EPTZIMAGE[] = "getEptzImage";
inline constexpr char UPDATE_EPTZIMAGE[] = "updateEptzImage";
inline constexpr char SET_CURRENTDEVICE[] = "setCurrentDevice";
inline constexpr char GET_CURRENTDEVICE[] = "getCurrentDevice";
inline constexpr char GET_EPTZPRESETINDEX[] = "getEptzPresetIndex";
inline constexpr char CURRENT_PROFILE_MODE[] = "currentProfileMode";

// The path the ePTZ client appends to the engine's address.
inline constexpr char kEndpointPath[] = "/Optivo";

enum Mode : int {
    Manual = 0, // manual framing, preset not yet known (never sent)
    Preset1 = 1,
    Preset2 = 2,
    Preset3 = 3,
    Preset4 = 4,
    Preset5 = 5,
    Preset6 = 6,
    AutoFraming = 100,
    SpeakerTracking = 200,
    AiFraming = 300,
};

// The ePTZ key's enable switch.
enum SwitchOption : int { Toggle = 0, On = 1, Off = 2 };

// True for the six preset positions 1 to 6.
bool isPresetIndex(int index);

// The "mode" text setEptzMode sends for a mode: "manual" for the presets,
// "autoframing", "speakertracking", "zc66aiframing"; empty for any other
// value (nothing is sent then).
QString modeName(int mode);

QJsonObject getDeviceList(const QString& messageId);
QJsonObject isSupportEptz(const QString& messageId, const QString& deviceId);
QJsonObject isOptivoGraphRunning(const QString& messageId);
QJsonObject setEptzMode(const QString& messageId, const QString& mode);
QJsonObject setEptzPresetIndex(const QString& messageId, int index);
QJsonObject setEnableEptz(const QString& messageId, bool enable);
QJsonObject getEptzMode(const QString& messageId, const QString& deviceId);
QJsonObject getEptzImage(const QString& messageId, const QString& deviceId, int index);
QJsonObject updateEptzImage(const QString& messageId, const QString& deviceId);
QJsonObject setCurrentDevice(const QString& messageId, const QString& deviceId);
QJsonObject getCurrentDevice(const QString& messageId);
QJsonObject getEptzPresetIndex(const QString& messageId, const QString& deviceId);
QJsonObject currentProfileMode(const QString& messageId);

} // namespace Optivo::ePTZ

// A camera's ePTZ capabilities, read from its support object: each flag is
// the key of the same name as a JSON bool (anything else reads false).
struct SupportEptzContract
{
    bool manual = false;
    bool autoframing = false;
    bool speakertracking = false;
    bool zc66aiframing = false;
    bool osd = false;
    bool pause = false;
    bool sensitivity = false;

    SupportEptzContract operator()(const QJsonObject& support) const;
};
