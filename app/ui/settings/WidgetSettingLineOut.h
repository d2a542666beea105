#pragma once
// The form of the audio output page: the sample format of the controller's
// USB audio, the mix that feeds the line output, what the "Chat Mic" mix
// carries, and the headphone and line-out volumes. It knows plain texts and
// formats only: each drop-down stands for a backing list it is given (entry i
// for element i), and a choice is reported only when it moves to an entry
// that list backs. Values set from outside report what a user's choice would
// when they change a selection; volumes set from outside report nothing.

#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QComboBox;
class QSlider;
class Ui_WidgetSettingLineOut;

class WidgetSettingLineOut : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetSettingLineOut(QWidget* parent = nullptr);
    ~WidgetSettingLineOut() override;

    // "%1bit %2Hz": bit depth and sample rate (the channel count is not shown).
    static QString formatText(const KxSdk::AudioFormat& format);

    // Refill a drop-down from the list; nothing is reported.
    void setAudioFormats(const QList<KxSdk::AudioFormat>& formats);
    void setMixers(const QList<QString>& mixers);
    void setMicSources(const QList<QString>& sources);

    // Select the first entry with the value's text. A format no entry shows
    // is not kept; a text is kept as the current value either way.
    void setCurrentFormat(const KxSdk::AudioFormat& format);
    void setCurrentSource(const QString& source);
    void setCurrentMicSource(const QString& source);

    // Set a slider without reporting; the label shows the value as given.
    void updateHeadphonesVolume(int volume);
    void updateLineooutVolume(int volume); // spelled as the page names it

    KxSdk::AudioFormat currentFormat() const { return m_currentFormat; }
    QString currentSource() const { return m_currentMixer; }
    QString currentMicSource() const { return m_currentMicSource; }

    // Swallows wheel events on the drop-downs and sliders.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void onAudioFormatChanged(KxSdk::AudioFormat format);
    void onSourceChanged(QString source);
    void onMicSourceChanged(QString source);
    void onHeadphonesVolumeChenaged(int volume); // spelled as the page names it
    void onLineoutVolumeChenaged(int volume);

public slots:
    void onCurrentAudioFormatChanged(int index);
    void onCurrentSourceIndexChanged(int index);
    void onCurrentMicSourceIndexChanged(int index);

private:
    void connectCombos(bool on);
    static void refill(QComboBox* combo, const QStringList& texts);
    static void selectText(QComboBox* combo, const QString& text);
    static void setQuietly(QSlider* slider, int volume);

    Ui_WidgetSettingLineOut* m_ui = nullptr;
    QList<KxSdk::AudioFormat> m_formats;
    KxSdk::AudioFormat m_currentFormat;
    QList<QString> m_mixers;
    QString m_currentMixer;
    QList<QString> m_micSources;
    QString m_currentMicSource;
};
