// Device-related settings: first-run flags and setting-page records, LED and
// colour settings, screen and interactive lights, audio routing.
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "settings/CommonSettingStore.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iterator>

using namespace CommonSettingStore;
namespace Keys = CommonSettingKeys;

namespace {

int clampBrightness(int value)
{
    return qBound(CommonSettingController::kBrightnessMin, value, CommonSettingController::kBrightnessMax);
}

} // namespace

// --- model first-run flags and setting-page data ---------------------------

bool CommonSettingController::getZd77FirstRun() { return flag(Keys::Zd77FirstRun); }
void CommonSettingController::setZd77FirstRun(bool on) { set(Keys::Zd77FirstRun, on); }
bool CommonSettingController::getZd77ForceRun() { return flag(Keys::Zd77ForceRun); }
void CommonSettingController::setZd77ForceRun(bool on) { set(Keys::Zd77ForceRun, on); }
int CommonSettingController::getZd77TutorialPage() { return number(Keys::Zd77TutorialPage); }
void CommonSettingController::setZd77TutorialPage(int page) { set(Keys::Zd77TutorialPage, page); }
bool CommonSettingController::getZd44FirstRun() { return flag(Keys::Zd44FirstRun); }
void CommonSettingController::setZd44FirstRun(bool on) { set(Keys::Zd44FirstRun, on); }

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
    if (index < 0 || index >= int(std::size(Keys::kLedRecords)))
        return QString();
    return text(*Keys::kLedRecords[index]);
}

void CommonSettingController::setLedSetting(LED_SETTING_ID id, const QString& text)
{
    const int index = int(id);
    if (index < 0 || index >= int(std::size(Keys::kLedRecords))) {
        qCWarning(lcSettings) << "[CommonSettingController][setLedSetting] refused: no light record with id" << index;
        return;
    }
    set(*Keys::kLedRecords[index], text);
}

QString CommonSettingController::getFnKeyRTColor(const QString& defaultColor) { return textOr(Keys::FnKeyRTColor, defaultColor); }
QString CommonSettingController::getFnKeyLBColor(const QString& defaultColor) { return textOr(Keys::FnKeyLBColor, defaultColor); }
QString CommonSettingController::getFnKeyRBColor(const QString& defaultColor) { return textOr(Keys::FnKeyRBColor, defaultColor); }
void CommonSettingController::setFnKeyRTColor(QString color) { set(Keys::FnKeyRTColor, color); }
void CommonSettingController::setFnKeyLBColor(QString color) { set(Keys::FnKeyLBColor, color); }
void CommonSettingController::setFnKeyRBColor(QString color) { set(Keys::FnKeyRBColor, color); }
QString CommonSettingController::getKnobAudienceColor() { return text(Keys::KnobAudienceColor); }
void CommonSettingController::setKnobAudienceColor(QString color) { set(Keys::KnobAudienceColor, color); }
int CommonSettingController::getZd44KnobMode() const { return number(Keys::Zd44KnobMode); }
void CommonSettingController::setZd44KnobMode(int mode) { set(Keys::Zd44KnobMode, mode); }
QString CommonSettingController::getZd44KnobAColor(const QString& defaultColor) { return textOr(Keys::Zd44KnobAColor, defaultColor); }
QString CommonSettingController::getZd44KnobBColor(const QString& defaultColor) { return textOr(Keys::Zd44KnobBColor, defaultColor); }
QString CommonSettingController::getZd44KnobCColor(const QString& defaultColor) { return textOr(Keys::Zd44KnobCColor, defaultColor); }
QString CommonSettingController::getZd44KnobDColor(const QString& defaultColor) { return textOr(Keys::Zd44KnobDColor, defaultColor); }
void CommonSettingController::setZd44KnobAColor(QString color) { set(Keys::Zd44KnobAColor, color); }
void CommonSettingController::setZd44KnobBColor(QString color) { set(Keys::Zd44KnobBColor, color); }
void CommonSettingController::setZd44KnobCColor(QString color) { set(Keys::Zd44KnobCColor, color); }
void CommonSettingController::setZd44KnobDColor(QString color) { set(Keys::Zd44KnobDColor, color); }
QString CommonSettingController::getZd44KnobProfileDefault() { return text(Keys::Zd44KnobProfileDefault); }
void CommonSettingController::setZd44KnobProfileDefault(QString profileId) { set(Keys::Zd44KnobProfileDefault, profileId); }

// --- screen and interactive lights ------------------------------------------

int CommonSettingController::getPowerSaving() { return number(Keys::PowerSaving); }
void CommonSettingController::setPowerSaving(int seconds) { set(Keys::PowerSaving, seconds); }

// The panel takes brightness 1..100: what is stored or read is kept inside
// that range, so an absent key no longer yields the out-of-range 150.
int CommonSettingController::getScreenBrightness() { return clampBrightness(number(Keys::ScreenBrightness)); }
void CommonSettingController::setScreenBrightness(int brightness) { set(Keys::ScreenBrightness, clampBrightness(brightness)); }
int CommonSettingController::getScreenGridAlpha() { return number(Keys::ScreenGridAlpha); }
void CommonSettingController::setScreenGridAlpha(int alpha) { set(Keys::ScreenGridAlpha, alpha); }
bool CommonSettingController::getScreenGridAutoHide() { return flag(Keys::ScreenGridAutoHide); }
void CommonSettingController::setScreenGridAutoHide(bool on) { set(Keys::ScreenGridAutoHide, on); }

QList<QString> CommonSettingController::getScreenBgThemes()
{
    const QJsonObject object = QJsonDocument::fromJson(text(Keys::ScreenBgThemes).toUtf8()).object();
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
    set(Keys::ScreenBgThemes, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

QString CommonSettingController::getScreenBgSetting() { return text(Keys::ScreenBgSetting); }
void CommonSettingController::setScreenBgSetting(const QString& text) { set(Keys::ScreenBgSetting, text); }
bool CommonSettingController::getTouchEffect() { return flag(Keys::TouchEffect); }
void CommonSettingController::setTouchEffect(bool on) { set(Keys::TouchEffect, on); }
bool CommonSettingController::getEnableInteractive() { return flag(Keys::EnableInteractive); }
void CommonSettingController::setEnableInteractive(bool on) { set(Keys::EnableInteractive, on); }
bool CommonSettingController::getStreamFirst() { return flag(Keys::StreamFirst); }
void CommonSettingController::setStreamFirst(bool on) { set(Keys::StreamFirst, on); }

// --- audio routing and microphone input -------------------------------------

QString CommonSettingController::getAudioSampleRate() { return text(Keys::AudioSampleRate); }
void CommonSettingController::setAudioSampleRate(const QString& text) { set(Keys::AudioSampleRate, text); }
int CommonSettingController::getLineoutSource() { return number(Keys::LineoutSource); }
void CommonSettingController::setLineoutSource(int source) { set(Keys::LineoutSource, source); }
int CommonSettingController::getMicSource() { return number(Keys::MicSource); }
void CommonSettingController::setMicSource(int source) { set(Keys::MicSource, source); }
int CommonSettingController::getHeadphonesVolume() { return number(Keys::HeadphonesVolume); }
void CommonSettingController::setHeadphonesVolume(int volume) { set(Keys::HeadphonesVolume, volume); }
int CommonSettingController::getLineoutVolume() { return number(Keys::LineoutVolume); }
void CommonSettingController::setLineoutVolume(int volume) { set(Keys::LineoutVolume, volume); }
int CommonSettingController::getMicType() { return number(Keys::MicType); }
void CommonSettingController::setMicType(int type) { set(Keys::MicType, type); }
int CommonSettingController::getMicXLRGain() { return number(Keys::MicXLRGain); }
void CommonSettingController::setMicXLRGain(int gain) { set(Keys::MicXLRGain, gain); }
int CommonSettingController::getMic48vGain() { return number(Keys::Mic48vGain); }
void CommonSettingController::setMic48vGain(int gain) { set(Keys::Mic48vGain, gain); }
int CommonSettingController::getMic63mmGain() { return number(Keys::Mic63mmGain); }
void CommonSettingController::setMic63mmGain(int gain) { set(Keys::Mic63mmGain, gain); }
