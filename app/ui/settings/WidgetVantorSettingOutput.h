#pragma once
// The audio output page of the settings dialog (page 1, ZD77): a shell around
// the line-out form that translates between the application's enumerations
// (Zd77KnobButton::MIXER, AudioMixer::MicSource) and the texts the form shows,
// and raises each change the form reports on eventDidDispatch with the page
// as sender:
//   328 the chosen KxSdk::AudioFormat, 329 the line-out mix (int),
//   330 the chat-mic source (int), 331 the headphone volume (int),
//   332 the line-out volume (int).
// A text that neither table holds raises nothing.

#include "ui/UiSettingsPages.h"

#include <QtCore/QMap>
#include <QtWidgets/QWidget>

class Ui_WidgetVantorSettingOutput;
class WidgetSettingLineOut;

class WidgetVantorSettingOutput : public QWidget, public IOutputSettingsPage
{
    Q_OBJECT

public:
    explicit WidgetVantorSettingOutput(QWidget* parent = nullptr);
    ~WidgetVantorSettingOutput() override;

    // An empty list is ignored: the form keeps its entries.
    void setAudioFormatList(const QList<KxSdk::AudioFormat>& formats) override;
    void setCurrentAudioFormat(const KxSdk::AudioFormat& format) override;
    // Values without a text are left out of a list; a current value without
    // one selects nothing.
    void setLineOutSources(const QList<Zd77KnobButton::MIXER>& sources) override;
    void setCurrentLineOutSource(Zd77KnobButton::MIXER source) override;
    void setMicSources(const QList<AudioMixer::MicSource>& sources) override;
    void setCurrentMicSource(AudioMixer::MicSource source) override;
    void updateHeadphonesVolume(int volume) override;
    void updateLineooutVolume(int volume) override;

    WidgetSettingLineOut* form() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

public slots:
    void onAudioFormatChanged(KxSdk::AudioFormat format);
    void onAudioSourceChanged(QString source);
    void onMicSourceChanged(QString source);
    void onHeadphonesVolumeChenaged(int volume); // spelled as the form names it
    void onLineoutVolumeChenaged(int volume);

private:
    Ui_WidgetVantorSettingOutput* m_ui = nullptr;
    QMap<Zd77KnobButton::MIXER, QString> m_mixNames;
    QMap<AudioMixer::MicSource, QString> m_micSourceNames;
};
