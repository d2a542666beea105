/*
 * Builds each engine request from a small base object holding the type and message id, to which a
 * builder adds the camera's "id" and its own key where it needs them. The builders only assemble:
 * arguments go in as given, so a caller tests a preset with isPresetIndex and turns a mode into
 * text with modeName before building. In the other direction, the support record's call operator
 * turns an engine object into plain flags.
 */
#include "OptivoEptzMessages.h"

namespace Optivo::ePTZ {

namespace {

QJsonObject request(const char* type, const QString& messageId)
{
    return QJsonObject{{QStringLiteral("request-type"), QLatin1String(type)},
                       {QStringLiteral("message-id"), messageId}};
}

QJsonObject withDevice(const char* type, const QString& messageId, const QString& deviceId)
{
    QJsonObject o = request(type, messageId);
    o.insert(QStringLiteral("id"), deviceId);
    return o;
}

} // namespace

// Relies on Preset1 to Preset6 being consecutive: 1 and 6 pass, while 0 (Manual), 7 and 100
// (AutoFraming) do not. The state manager uses this same test for its preset and image tables.
bool isPresetIndex(int index)
{
    return index >= Preset1 && index <= Preset6;
}

QString modeName(int mode)
{
    // Presets are caught before the switch, so 3 gives "manual", while 0 (Manual itself) falls to
    // the default and gives the empty text.
    if (isPresetIndex(mode))
        return QStringLiteral("manual");
    switch (mode) {
    case AutoFraming:
        return QStringLiteral("autoframing");
    case SpeakerTracking:
        return QStringLiteral("speakertracking");
    case AiFraming:
        return QStringLiteral("zc66aiframing");
    default:
        return QString();
    }
}

QJsonObject getDeviceList(const QString& messageId) { return request(GET_DEVICE, messageId); }
QJsonObject isSupportEptz(const QString& messageId, const QString& deviceId) { return withDevice(IS_SUPPORTEPTZ, messageId, deviceId); }
QJsonObject isOptivoGraphRunning(const QString& messageId) { return request(IS_GRAPHRUNNING, messageId); }

QJsonObject setEptzMode(const QString& messageId, const QString& mode)
{
    QJsonObject o = request(SET_EPTZMODE, messageId);
    o.insert(QStringLiteral("mode"), mode);
    return o;
}

QJsonObject setEptzPresetIndex(const QString& messageId, int index)
{
    QJsonObject o = request(SET_EPTZPRESETINDEX, messageId);
    o.insert(QStringLiteral("index"), index);
    return o;
}

QJsonObject setEnableEptz(const QString& messageId, bool enable)
{
    QJsonObject o = request(SET_ENABLE_EPTZ, messageId);
    o.insert(QStringLiteral("enable"), enable);
    return o;
}

QJsonObject getEptzMode(const QString& messageId, const QString& deviceId) { return withDevice(GET_EPTZMODE, messageId, deviceId); }

QJsonObject getEptzImage(const QString& messageId, const QString& deviceId, int index)
{
    QJsonObject o = withDevice(GET_EPTZIMAGE, messageId, deviceId);
    o.insert(QStringLiteral("index"), index);
    return o;
}

QJsonObject updateEptzImage(const QString& messageId, const QString& deviceId) { return withDevice(UPDATE_EPTZIMAGE, messageId, deviceId); }
QJsonObject setCurrentDevice(const QString& messageId, const QString& deviceId) { return withDevice(SET_CURRENTDEVICE, messageId, deviceId); }
QJsonObject getCurrentDevice(const QString& messageId) { return request(GET_CURRENTDEVICE, messageId); }
QJsonObject getEptzPresetIndex(const QString& messageId, const QString& deviceId) { return withDevice(GET_EPTZPRESETINDEX, messageId, deviceId); }
QJsonObject currentProfileMode(const QString& messageId) { return request(CURRENT_PROFILE_MODE, messageId); }

} // namespace Optivo::ePTZ

// Fills a new record and leaves the object it is called on unchanged. For {"manual": true, "osd":
// 1} manual is true, but osd stays false because 1 is a number, not a JSON bool.
SupportEptzContract SupportEptzContract::operator()(const QJsonObject& support) const
{
    auto flag = [&support](const char* key) { return support.value(QLatin1String(key)).toBool(false); };
    SupportEptzContract c;
    c.manual = flag("manual");
    c.autoframing = flag("autoframing");
    c.speakertracking = flag("speakertracking");
    c.zc66aiframing = flag("zc66aiframing");
    c.osd = flag("osd");
    c.pause = flag("pause");
    c.sensitivity = flag("sensitivity");
    return c;
}
