// Device-related settings: first-run flags and setting-page records, LED and
// colour settings, screen and interactive lights, audio routing.
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "settings/OrvSettingsAccess.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace OrvSettingsAccess;

namespace {

QString common()
{
    return CommonSettingController::commonSettingsFilePath();
}

const QString kProperty = QStringLiteral("PROPERTY");
const QString kLed = QStringLiteral("LED");
const QString kZd44 = QStringLiteral("ZD44");
const QString kScreen = QStringLiteral("SCREEN");
const QString kAudio = QStringLiteral("AUDIO");

struct LedEntry
{
    const char* key;
    const char* absentText;
};

const LedEntry kLedEntries[] = {
    {"button", R"({"color":"#0000ff","mode":2,"peakEnable":false,"section":1,"speed":0})"},
    {"knob", R"({"color":"#007dff","mode":8,"peakEnable":false,"section":2,"speed":0})"},
    {"aura", R"({"color":"#0000ff","mode":7,"peakEnable":false,"section":3,"speed":6})"},
    {"record", R"({"color":"#ff0000","mode":3,"peakEnable":false,"section":3,"speed":6})"},
    {"stream", R"({"color":"#0000ff","mode":3,"peakEnable":false,"section":3,"speed":6})"},
};

const char kDefaultBgSetting[] =
    R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":"","powerSaving":0})";

int clampBrightness(int value)
{
    return qBound(CommonSettingController::kBrightnessMin, value, CommonSettingController::kBrightnessMax);
}

} // namespace

// --- model first-run flags and setting-page data ---------------------------

bool CommonSettingController::getZd77FirstRun()
{
    return read(common(), kProperty, QStringLiteral("firstRun"), true).toBool();
}

void CommonSettingController::setZd77FirstRun(bool on)
{
    write(common(), kProperty, QStringLiteral("firstRun"), on);
}

bool CommonSettingController::getZd77ForceRun()
{
    return read(common(), kProperty, QStringLiteral("forceRun"), true).toBool();
}

void CommonSettingController::setZd77ForceRun(bool on)
{
    write(common(), kProperty, QStringLiteral("forceRun"), on);
}

int CommonSettingController::getZd77TutorialPage()
{
    return read(common(), kProperty, QStringLiteral("tutorialPage"), 11).toInt();
}

void CommonSettingController::setZd77TutorialPage(int page)
{
    write(common(), kProperty, QStringLiteral("tutorialPage"), page);
}

bool CommonSettingController::getZd44FirstRun()
{
    return read(common(), kProperty, QStringLiteral("zd44FirstRun"), true).toBool();
}

void CommonSettingController::setZd44FirstRun(bool on)
{
    write(common(), kProperty, QStringLiteral("zd44FirstRun"), on);
}

namespace {

QHash<QString, QVariant> panelMap(CommonSettingController* s)
{
    QHash<QString, QVariant> panel;
    panel.insert(QStringLiteral("sleep"), s->getPowerSaving());
    panel.insert(QStringLiteral("bright"), s->getScreenBrightness());
    panel.insert(QStringLiteral("transparency"), s->getScreenGridAlpha());
    panel.insert(QStringLiteral("hide"), s->getScreenGridAutoHide());
    panel.insert(QStringLiteral("panelBgList"), QVariant::fromValue(s->getScreenBgThemes()));
    panel.insert(QStringLiteral("setting"), s->getScreenBgSetting());
    panel.insert(QStringLiteral("touchEffect"), s->getTouchEffect());
    return panel;
}

} // namespace

QVariant CommonSettingController::getZd77SettingPageData()
{
    const QString defaultColor = QStringLiteral("#0000ff");
    QHash<QString, QVariant> fnKey;
    fnKey.insert(QStringLiteral("fnKeyLTString"), getLedSetting(LED_BUTTON));
    fnKey.insert(QStringLiteral("fnKeyRTColor"), getFnKeyRTColor(defaultColor));
    fnKey.insert(QStringLiteral("fnKeyLBColor"), getFnKeyLBColor(defaultColor));
    fnKey.insert(QStringLiteral("fnKeyRBColor"), getFnKeyRBColor(defaultColor));

    QHash<QString, QVariant> knob;
    knob.insert(QStringLiteral("knobMasterString"), getLedSetting(LED_KNOB));
    knob.insert(QStringLiteral("audienceColor"), getKnobAudienceColor());

    QHash<QString, QVariant> aura;
    aura.insert(QStringLiteral("auraString"), getLedSetting(LED_AURA));

    const QHash<QString, QVariant> panel = panelMap(this);

    QHash<QString, QVariant> interactive;
    interactive.insert(QStringLiteral("enableInteractive"), getEnableInteractive());
    interactive.insert(QStringLiteral("isStreamFirst"), getStreamFirst());
    interactive.insert(QStringLiteral("streamLedString"), getLedSetting(LED_STREAM));
    interactive.insert(QStringLiteral("recordLedString"), getLedSetting(LED_RECORD));

    QHash<QString, QVariant> output;
    output.insert(QStringLiteral("hpVolume"), getHeadphonesVolume());
    output.insert(QStringLiteral("lineoutVolume"), getLineoutVolume());

    QHash<QString, QVariant> record;
    record.insert(QStringLiteral("FnKey"), fnKey);
    record.insert(QStringLiteral("Knob"), knob);
    record.insert(QStringLiteral("Aura"), aura);
    record.insert(QStringLiteral("Panel"), panel);
    record.insert(QStringLiteral("Interactive"), interactive);
    record.insert(QStringLiteral("Output"), output);
    record.insert(QStringLiteral("Obs"), getObsWebSocketInfoJson());
    record.insert(QStringLiteral("Slobs"), getSlobsWebSocketInfoJson());
    return record;
}

QVariant CommonSettingController::getZd44SettingPageData()
{
    const QString defaultColor = QStringLiteral("#0000ff");
    QHash<QString, QVariant> knob;
    knob.insert(QStringLiteral("knobMode"), getZd44KnobMode());
    knob.insert(QStringLiteral("knobA"), getZd44KnobAColor(defaultColor));
    knob.insert(QStringLiteral("knobB"), getZd44KnobBColor(defaultColor));
    knob.insert(QStringLiteral("knobC"), getZd44KnobCColor(defaultColor));
    knob.insert(QStringLiteral("knobD"), getZd44KnobDColor(defaultColor));

    QHash<QString, QVariant> record;
    record.insert(QStringLiteral("Knob"), knob);
    record.insert(QStringLiteral("Panel"), panelMap(this));
    record.insert(QStringLiteral("Obs"), getObsWebSocketInfoJson());
    record.insert(QStringLiteral("Slobs"), getSlobsWebSocketInfoJson());
    return record;
}

// --- LED, key and knob colours ----------------------------------------------

QString CommonSettingController::getLedSetting(LED_SETTING_ID id)
{
    const int index = int(id);
    if (index < 0 || index > 4)
        return QString();
    const LedEntry& e = kLedEntries[index];
    return read(common(), kLed, QLatin1String(e.key), QString::fromLatin1(e.absentText)).toString();
}

void CommonSettingController::setLedSetting(LED_SETTING_ID id, const QString& text)
{
    const int index = int(id);
    if (index < 0 || index > 4) {
        qCWarning(lcSettings) << "[CommonSettingController][setLedSetting] refused: no light record with id" << index;
        return;
    }
    write(common(), kLed, QLatin1String(kLedEntries[index].key), text);
}

QString CommonSettingController::getFnKeyRTColor(const QString& defaultColor)
{
    return read(common(), kLed, QStringLiteral("FnKeyRTColor"), defaultColor).toString();
}

QString CommonSettingController::getFnKeyLBColor(const QString& defaultColor)
{
    return read(common(), kLed, QStringLiteral("FnKeyLBColor"), defaultColor).toString();
}

QString CommonSettingController::getFnKeyRBColor(const QString& defaultColor)
{
    return read(common(), kLed, QStringLiteral("FnKeyRBColor"), defaultColor).toString();
}

void CommonSettingController::setFnKeyRTColor(QString color)
{
    write(common(), kLed, QStringLiteral("FnKeyRTColor"), color);
}

void CommonSettingController::setFnKeyLBColor(QString color)
{
    write(common(), kLed, QStringLiteral("FnKeyLBColor"), color);
}

void CommonSettingController::setFnKeyRBColor(QString color)
{
    write(common(), kLed, QStringLiteral("FnKeyRBColor"), color);
}

QString CommonSettingController::getKnobAudienceColor()
{
    return read(common(), kLed, QStringLiteral("knobAudieceColor"), QStringLiteral("#FF7d00")).toString();
}

void CommonSettingController::setKnobAudienceColor(QString color)
{
    write(common(), kLed, QStringLiteral("knobAudieceColor"), color);
}

int CommonSettingController::getZd44KnobMode() const
{
    return read(common(), kZd44, QStringLiteral("Zd44KnobMode"), 0).toInt();
}

void CommonSettingController::setZd44KnobMode(int mode)
{
    write(common(), kZd44, QStringLiteral("Zd44KnobMode"), mode);
}

QString CommonSettingController::getZd44KnobAColor(const QString& defaultColor)
{
    return read(common(), kZd44, QStringLiteral("Zd44KnobAColor"), defaultColor).toString();
}

QString CommonSettingController::getZd44KnobBColor(const QString& defaultColor)
{
    return read(common(), kZd44, QStringLiteral("Zd44KnobBColor"), defaultColor).toString();
}

QString CommonSettingController::getZd44KnobCColor(const QString& defaultColor)
{
    return read(common(), kZd44, QStringLiteral("Zd44KnobCColor"), defaultColor).toString();
}

QString CommonSettingController::getZd44KnobDColor(const QString& defaultColor)
{
    return read(common(), kZd44, QStringLiteral("Zd44KnobDColor"), defaultColor).toString();
}

void CommonSettingController::setZd44KnobAColor(QString color)
{
    write(common(), kZd44, QStringLiteral("Zd44KnobAColor"), color);
}

void CommonSettingController::setZd44KnobBColor(QString color)
{
    write(common(), kZd44, QStringLiteral("Zd44KnobBColor"), color);
}

void CommonSettingController::setZd44KnobCColor(QString color)
{
    write(common(), kZd44, QStringLiteral("Zd44KnobCColor"), color);
}

void CommonSettingController::setZd44KnobDColor(QString color)
{
    write(common(), kZd44, QStringLiteral("Zd44KnobDColor"), color);
}

QString CommonSettingController::getZd44KnobProfileDefault()
{
    return read(common(), kZd44, QStringLiteral("knobProfileIdDefault"), QString()).toString();
}

void CommonSettingController::setZd44KnobProfileDefault(QString profileId)
{
    write(common(), kZd44, QStringLiteral("knobProfileIdDefault"), profileId);
}

// --- screen and interactive lights ------------------------------------------

int CommonSettingController::getPowerSaving()
{
    return read(common(), kScreen, QStringLiteral("powerSaving"), 1200).toInt();
}

void CommonSettingController::setPowerSaving(int seconds)
{
    write(common(), kScreen, QStringLiteral("powerSaving"), seconds);
}

// The panel takes brightness 1..100: what is stored or read is kept inside
// that range, so an absent key no longer yields the out-of-range 150.
int CommonSettingController::getScreenBrightness()
{
    return clampBrightness(read(common(), kScreen, QStringLiteral("brightness"), kBrightnessMax).toInt());
}

void CommonSettingController::setScreenBrightness(int brightness)
{
    write(common(), kScreen, QStringLiteral("brightness"), clampBrightness(brightness));
}

int CommonSettingController::getScreenGridAlpha()
{
    return read(common(), kScreen, QStringLiteral("gridAlpha"), 50).toInt();
}

void CommonSettingController::setScreenGridAlpha(int alpha)
{
    write(common(), kScreen, QStringLiteral("gridAlpha"), alpha);
}

bool CommonSettingController::getScreenGridAutoHide()
{
    return read(common(), kScreen, QStringLiteral("gridAutoHide"), false).toBool();
}

void CommonSettingController::setScreenGridAutoHide(bool on)
{
    write(common(), kScreen, QStringLiteral("gridAutoHide"), on);
}

QList<QString> CommonSettingController::getScreenBgThemes()
{
    const QString text = read(common(), kScreen, QStringLiteral("bgThemes"), 0).toString();
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    QList<QString> themes;
    for (const QJsonValue& value : object.value(QStringLiteral("themes")).toArray())
        themes.append(value.toVariant().toString());
    return themes;
}

void CommonSettingController::addScreenBgThemes(const QList<QString>& themes)
{
    QJsonArray array;
    for (const QString& theme : themes)
        array.append(theme);
    QJsonObject object;
    object.insert(QStringLiteral("themes"), array);
    write(common(), kScreen, QStringLiteral("bgThemes"),
          QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

QString CommonSettingController::getScreenBgSetting()
{
    return read(common(), kScreen, QStringLiteral("bgSetting"), QString::fromLatin1(kDefaultBgSetting)).toString();
}

void CommonSettingController::setScreenBgSetting(const QString& text)
{
    write(common(), kScreen, QStringLiteral("bgSetting"), text);
}

bool CommonSettingController::getTouchEffect()
{
    return read(common(), kScreen, QStringLiteral("touchEffect"), true).toBool();
}

void CommonSettingController::setTouchEffect(bool on)
{
    write(common(), kScreen, QStringLiteral("touchEffect"), on);
}

bool CommonSettingController::getEnableInteractive()
{
    return read(common(), kLed, QStringLiteral("enableInteractive"), true).toBool();
}

void CommonSettingController::setEnableInteractive(bool on)
{
    write(common(), kLed, QStringLiteral("enableInteractive"), on);
}

bool CommonSettingController::getStreamFirst()
{
    return read(common(), kLed, QStringLiteral("isStreamFirst"), true).toBool();
}

void CommonSettingController::setStreamFirst(bool on)
{
    write(common(), kLed, QStringLiteral("isStreamFirst"), on);
}

// --- audio routing and microphone input -------------------------------------

QString CommonSettingController::getAudioSampleRate()
{
    return read(common(), kAudio, QStringLiteral("sampleRate"),
                QStringLiteral(R"({"channel":2,"depth":24,"sampleRate":48000})"))
        .toString();
}

void CommonSettingController::setAudioSampleRate(const QString& text)
{
    write(common(), kAudio, QStringLiteral("sampleRate"), text);
}

#define ORV_INT_AUDIO_KEY(getter, setter, key, absent)                                         \
    int CommonSettingController::getter()                                                      \
    {                                                                                          \
        return read(common(), kAudio, QStringLiteral(key), absent).toInt();                    \
    }                                                                                          \
    void CommonSettingController::setter(int value)                                            \
    {                                                                                          \
        write(common(), kAudio, QStringLiteral(key), value);                                   \
    }

ORV_INT_AUDIO_KEY(getLineoutSource, setLineoutSource, "lineoutSource", 1)
ORV_INT_AUDIO_KEY(getMicSource, setMicSource, "micSource", 1)
ORV_INT_AUDIO_KEY(getHeadphonesVolume, setHeadphonesVolume, "headphonesVolume", 85)
ORV_INT_AUDIO_KEY(getLineoutVolume, setLineoutVolume, "lineoutVolume", 85)
ORV_INT_AUDIO_KEY(getMicType, setMicType, "micType", 0)
ORV_INT_AUDIO_KEY(getMicXLRGain, setMicXLRGain, "micXLRGain", 40)
ORV_INT_AUDIO_KEY(getMic48vGain, setMic48vGain, "mic48vGain", 20)
ORV_INT_AUDIO_KEY(getMic63mmGain, setMic63mmGain, "mic63mmGain", 0)

#undef ORV_INT_AUDIO_KEY
