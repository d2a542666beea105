/*
 * Maps drop-down indexes to backing lists and reports choices and volumes as signals. The page
 * first hands over the lists, which refills the boxes with their handlers disconnected, and then
 * sets the current values, which runs with the handlers connected. The index handlers are the
 * single place where a selection becomes a reported value, whether the user or a setter moved it.
 * Sliders work the other way round: setting them from outside blocks their signals, so the label
 * has to be written separately.
 */
#include "ui/settings/WidgetSettingLineOut.h"

#include "constants/ApiKeyWord.h"

#include "ui_WidgetSettingLineOut.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QListView>

WidgetSettingLineOut::WidgetSettingLineOut(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetSettingLineOut)
{
    m_ui->setupUi(this);
    for (QWidget* w : QList<QWidget*>{m_ui->cbSampling, m_ui->cbSource, m_ui->cbMicSource, m_ui->sliderHeadphones,
                                      m_ui->sliderLineout})
        w->installEventFilter(this);
    // The combo box takes ownership of the view it is given.
    for (QComboBox* combo : {m_ui->cbSampling, m_ui->cbSource, m_ui->cbMicSource})
        combo->setView(new QListView(combo));

    // Placeholders until the page hands its lists; none of them is backed.
    m_ui->cbSampling->addItems({tr("LAB_SET_OUTPUT_SR_48HZ"), tr("LAB_SET_OUTPUT_SR_96HZ")});
    m_ui->cbSource->addItems({ApiKeyWord::CREATORS_MIX, ApiKeyWord::AUDIENCE_MIX, ApiKeyWord::CHAT_MIC});
    m_ui->cbMicSource->addItems({tr("LAB_SET_MIC_PURE_MIC"), tr("LAB_SET_MIC_EFFECT_MIC")});

    // Connected after the placeholders are added, so adding them calls no handler. Choosing one
    // later reports nothing either, since the backing lists are still empty and the index check
    // fails.
    connectCombos(true);
    // Runs for changes by the user; updateHeadphonesVolume blocks this signal and sets the label
    // itself. A value of 35 shows as "35%".
    connect(m_ui->sliderHeadphones, &QSlider::valueChanged, this, [this](int v) {
        m_ui->lblHeadphonesValue->setText(QStringLiteral("%1%").arg(v));
        emit onHeadphonesVolumeChenaged(v);
    });
    connect(m_ui->sliderLineout, &QSlider::valueChanged, this, [this](int v) {
        m_ui->lblLineoutValue->setText(QStringLiteral("%1%").arg(v));
        emit onLineoutVolumeChenaged(v);
    });
}

WidgetSettingLineOut::~WidgetSettingLineOut()
{
    delete m_ui;
}

QString WidgetSettingLineOut::formatText(const KxSdk::AudioFormat& format)
{
    // The casts give whole numbers, for example "24bit 48000Hz". The same text serves as the
    // search key in setCurrentFormat, so entries and lookups must both be built here.
    return QStringLiteral("%1bit %2Hz").arg(int(format.bitsPerChannel)).arg(quint64(format.sampleRate));
}

// Switches the three selection handlers together. The unique connection keeps a repeated call with
// true from making a handler run twice, and the disconnect names each slot, so other listeners of
// the boxes stay connected.
void WidgetSettingLineOut::connectCombos(bool on)
{
    if (on) {
        connect(m_ui->cbSampling, &QComboBox::currentIndexChanged, this,
                &WidgetSettingLineOut::onCurrentAudioFormatChanged, Qt::UniqueConnection);
        connect(m_ui->cbSource, &QComboBox::currentIndexChanged, this,
                &WidgetSettingLineOut::onCurrentSourceIndexChanged, Qt::UniqueConnection);
        connect(m_ui->cbMicSource, &QComboBox::currentIndexChanged, this,
                &WidgetSettingLineOut::onCurrentMicSourceIndexChanged, Qt::UniqueConnection);
    } else {
        disconnect(m_ui->cbSampling, &QComboBox::currentIndexChanged, this,
                   &WidgetSettingLineOut::onCurrentAudioFormatChanged);
        disconnect(m_ui->cbSource, &QComboBox::currentIndexChanged, this,
                   &WidgetSettingLineOut::onCurrentSourceIndexChanged);
        disconnect(m_ui->cbMicSource, &QComboBox::currentIndexChanged, this,
                   &WidgetSettingLineOut::onCurrentMicSourceIndexChanged);
    }
}

void WidgetSettingLineOut::refill(QComboBox* combo, const QStringList& texts)
{
    // Clearing moves the index to -1, and the first insertion selects entry 0 unless the box has a
    // placeholder text. Callers therefore disconnect the handlers first.
    combo->clear();
    for (const QString& text : texts)
        combo->addItem(text);
}

void WidgetSettingLineOut::setAudioFormats(const QList<KxSdk::AudioFormat>& formats)
{
    // Left connected, the refill would report entry 0 of the new list as if it had been chosen.
    // The stored current format is not touched here, so setCurrentFormat should follow.
    connectCombos(false);
    m_formats = formats;
    QStringList texts;
    for (const KxSdk::AudioFormat& f : formats)
        texts << formatText(f);
    refill(m_ui->cbSampling, texts);
    connectCombos(true);
}

void WidgetSettingLineOut::setMixers(const QList<QString>& mixers)
{
    connectCombos(false);
    m_mixers = mixers;
    refill(m_ui->cbSource, mixers);
    connectCombos(true);
}

void WidgetSettingLineOut::setMicSources(const QList<QString>& sources)
{
    connectCombos(false);
    m_micSources = sources;
    refill(m_ui->cbMicSource, sources);
    connectCombos(true);
}

void WidgetSettingLineOut::selectText(QComboBox* combo, const QString& text)
{
    // A text without an entry leaves the selection alone. After a refill with A and B, A is
    // already selected: selecting A reports nothing, selecting B does.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index); // live: a changed selection reports
}

void WidgetSettingLineOut::setCurrentFormat(const KxSdk::AudioFormat& format)
{
    const int index = m_ui->cbSampling->findText(formatText(format), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return; // a format no entry offers is not taken as the current one
    // Stored before the selection moves. If the index changes, the handler runs inside
    // setCurrentIndex and replaces this value with the list's own element, which may differ in
    // what the text does not show.
    m_currentFormat = format;
    m_ui->cbSampling->setCurrentIndex(index);
}

void WidgetSettingLineOut::setCurrentSource(const QString& source)
{
    m_currentMixer = source;
    selectText(m_ui->cbSource, source);
}

void WidgetSettingLineOut::setCurrentMicSource(const QString& source)
{
    m_currentMicSource = source;
    selectText(m_ui->cbMicSource, source);
}

void WidgetSettingLineOut::onCurrentAudioFormatChanged(int index)
{
    // Rejects -1, the index of an empty box, and entries beyond the list, such as the initial
    // placeholders.
    if (index < 0 || index >= m_formats.size())
        return;
    m_currentFormat = m_formats.at(index);
    emit onAudioFormatChanged(m_currentFormat);
}

void WidgetSettingLineOut::onCurrentSourceIndexChanged(int index)
{
    if (index < 0 || index >= m_mixers.size())
        return;
    // Stored before the signal, so a receiver that calls currentSource() already gets the new mix.
    m_currentMixer = m_mixers.at(index);
    emit onSourceChanged(m_currentMixer);
}

void WidgetSettingLineOut::onCurrentMicSourceIndexChanged(int index)
{
    if (index < 0 || index >= m_micSources.size())
        return;
    m_currentMicSource = m_micSources.at(index);
    emit onMicSourceChanged(m_currentMicSource);
}

void WidgetSettingLineOut::setQuietly(QSlider* slider, int volume)
{
    // Blocks all signals of the slider until the function returns, then restores the earlier
    // state. The slider limits the value to its own range.
    const QSignalBlocker blocker(slider);
    slider->setValue(volume);
}

void WidgetSettingLineOut::updateHeadphonesVolume(int volume)
{
    setQuietly(m_ui->sliderHeadphones, volume);
    m_ui->lblHeadphonesValue->setText(QStringLiteral("%1%").arg(volume));
}

void WidgetSettingLineOut::updateLineooutVolume(int volume)
{
    setQuietly(m_ui->sliderLineout, volume);
    m_ui->lblLineoutValue->setText(QStringLiteral("%1%").arg(volume));
}

bool WidgetSettingLineOut::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps a wheel turn over a box or slider from changing its value, and so from reporting a
    // choice. The filter sits on the boxes themselves, not on their popup lists.
    if (event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}
