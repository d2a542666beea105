/*
 * Translates between the enum values callers use and the texts the line-out form shows. The
 * setters turn mixers and microphone sources into texts through m_mixNames and m_micSourceNames;
 * the form reports a selection as text, which is looked up backwards in the same table and raised
 * as an int on eventDidDispatch. Formats and volumes pass through untranslated. The backward
 * lookup needs the texts within a table to differ.
 */
#include "ui/settings/WidgetVantorSettingOutput.h"

#include "records/AppEventIds.h"
#include "ui/settings/WidgetSettingLineOut.h"

#include "constants/ApiKeyWord.h"

#include "ui_WidgetVantorSettingOutput.h"

#include <optional>

namespace {

// The keys of `table` whose text is `text`, first in key order; nullopt when
// no entry has it.
template <typename Key>
std::optional<Key> keyOf(const QMap<Key, QString>& table, const QString& text)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.value() == text)
            return it.key();
    return std::nullopt;
}

// Keeps the order of `keys` and drops those without an entry: MIXER_2 followed by MIXER_0 gives
// the chat mic text, then the creators mix text.
template <typename Key>
QList<QString> textsOf(const QMap<Key, QString>& table, const QList<Key>& keys)
{
    QList<QString> out;
    for (Key key : keys)
        if (table.contains(key))
            out << table.value(key);
    return out;
}

} // namespace

WidgetVantorSettingOutput::WidgetVantorSettingOutput(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetVantorSettingOutput)
{
    m_ui->setupUi(this);
    WidgetSettingLineOut* bed = m_ui->bed;
    connect(bed, &WidgetSettingLineOut::onAudioFormatChanged, this, &WidgetVantorSettingOutput::onAudioFormatChanged);
    connect(bed, &WidgetSettingLineOut::onSourceChanged, this, &WidgetVantorSettingOutput::onAudioSourceChanged);
    connect(bed, &WidgetSettingLineOut::onMicSourceChanged, this, &WidgetVantorSettingOutput::onMicSourceChanged);
    connect(bed, &WidgetSettingLineOut::onHeadphonesVolumeChenaged, this,
            &WidgetVantorSettingOutput::onHeadphonesVolumeChenaged);
    connect(bed, &WidgetSettingLineOut::onLineoutVolumeChenaged, this,
            &WidgetVantorSettingOutput::onLineoutVolumeChenaged);

    // Filled before the form gets its lists, so a selection the form reports from then on can be
    // looked up.
    m_mixNames = {{Zd77KnobButton::MIXER_0, ApiKeyWord::CREATORS_MIX},
                  {Zd77KnobButton::MIXER_1, ApiKeyWord::AUDIENCE_MIX},
                  {Zd77KnobButton::MIXER_2, ApiKeyWord::CHAT_MIC}};
    // Translated once, here. The form's texts are matched against these same strings, so changing
    // the wording on one side only would stop the lookup from finding them.
    m_micSourceNames = {{AudioMixer::MIC_SOURCE_PURE, tr("LAB_SET_MIC_PURE_MIC")},
                        {AudioMixer::MIC_SOURCE_EFFECT, tr("LAB_SET_MIC_EFFECT_MIC")}};

    bed->setMixers(m_mixNames.values());
    bed->setMicSources(m_micSourceNames.values());
}

WidgetVantorSettingOutput::~WidgetVantorSettingOutput()
{
    delete m_ui;
}

WidgetSettingLineOut* WidgetVantorSettingOutput::form() const
{
    return m_ui->bed;
}

// An empty list leaves the form's present formats in place; the source setters below have no such
// check and pass an empty list on.
void WidgetVantorSettingOutput::setAudioFormatList(const QList<KxSdk::AudioFormat>& formats)
{
    if (!formats.isEmpty())
        m_ui->bed->setAudioFormats(formats);
}

void WidgetVantorSettingOutput::setCurrentAudioFormat(const KxSdk::AudioFormat& format)
{
    m_ui->bed->setCurrentFormat(format);
}

void WidgetVantorSettingOutput::setLineOutSources(const QList<Zd77KnobButton::MIXER>& sources)
{
    m_ui->bed->setMixers(textsOf(m_mixNames, sources));
}

// A mixer without an entry in the table reaches the form as an empty string.
void WidgetVantorSettingOutput::setCurrentLineOutSource(Zd77KnobButton::MIXER source)
{
    m_ui->bed->setCurrentSource(m_mixNames.value(source));
}

void WidgetVantorSettingOutput::setMicSources(const QList<AudioMixer::MicSource>& sources)
{
    m_ui->bed->setMicSources(textsOf(m_micSourceNames, sources));
}

void WidgetVantorSettingOutput::setCurrentMicSource(AudioMixer::MicSource source)
{
    m_ui->bed->setCurrentMicSource(m_micSourceNames.value(source));
}

void WidgetVantorSettingOutput::updateHeadphonesVolume(int volume)
{
    m_ui->bed->updateHeadphonesVolume(volume);
}

void WidgetVantorSettingOutput::updateLineooutVolume(int volume)
{
    m_ui->bed->updateLineooutVolume(volume);
}

// The whole format travels in the QVariant, so a receiver has to read it back as
// KxSdk::AudioFormat, not as an int like the sources.
void WidgetVantorSettingOutput::onAudioFormatChanged(KxSdk::AudioFormat format)
{
    emit eventDidDispatch(this, SETTING_EVENT_AUDIO_FORMAT, QVariant::fromValue(format));
}

// A text outside the table raises nothing. For the creators mix text, keyOf finds MIXER_0 and its
// int value is raised; the optional keeps a key of value 0 distinct from "not found".
void WidgetVantorSettingOutput::onAudioSourceChanged(QString source)
{
    if (const auto mix = keyOf(m_mixNames, source))
        emit eventDidDispatch(this, SETTING_EVENT_LINE_OUT_SOURCE, int(*mix));
}

void WidgetVantorSettingOutput::onMicSourceChanged(QString source)
{
    if (const auto mic = keyOf(m_micSourceNames, source))
        emit eventDidDispatch(this, SETTING_EVENT_MIC_SOURCE, int(*mic));
}

// The volume is forwarded as the form reports it, with no clamping, and each report raises one
// event.
void WidgetVantorSettingOutput::onHeadphonesVolumeChenaged(int volume)
{
    emit eventDidDispatch(this, SETTING_EVENT_HEADPHONE_VOLUME, volume);
}

void WidgetVantorSettingOutput::onLineoutVolumeChenaged(int volume)
{
    emit eventDidDispatch(this, SETTING_EVENT_LINE_OUT_VOLUME, volume);
}
