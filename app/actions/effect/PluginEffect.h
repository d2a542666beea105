#pragma once
// The microphone effect action ("com.orvane.mixer.effect"): a key that
// switches one effect of the controller's microphone chain (noise gate,
// compressor, equaliser with a preset, echo, reverb with a preset) and shows
// whether that effect, with that preset, is active. A trigger toggles,
// switches on or switches off, as the user chose. It follows the mixer toggle
// frame, with these differences: four more payload keys, a preset is used
// even when it is empty, the state comes from the reported enable flags and
// preset ids (checkStatus), the update-settings event is not served while
// "orv.will.remove" turns the state off, and face and panel are released
// with deleteLater.

#include "actions/mixer/MixerToggleAction.h"

class WidgetIconEffect;
class WidgetPropertyEffect;

class PluginEffect : public MixerToggleAction
{
    Q_OBJECT
public:
    static constexpr int kVersion = 1;
    static inline const QString kOffIcon = QStringLiteral(":/images/mainpage_btn_kx__mic_effect_off.svg");
    static inline const QString kOnIcon = QStringLiteral(":/images/mainpage_btn_kx__mic_effect_on.svg");

    explicit PluginEffect(QObject* parent = nullptr);

    using MixerToggleAction::init;
    bool init(const QString& id, const QJsonObject& initObject) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;

    int effectType() const { return m_effectType; }
    int equalizerPresetId() const { return m_equalizerPresetId; }
    int reverbPresetId() const { return m_reverbPresetId; }
    int triggerType() const { return m_triggerType; }

    // The state from the last reported device state and the settings.
    void checkStatus();

public slots:
    // The user chose another effect, preset or trigger type.
    void settingDidChange();

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void readPayload(const QJsonObject& payload) override;
    QString subject() const override;
    QString queryTask() const override;
    void sendQuery() override;
    void onQueryReply(const QJsonObject& reply) override;
    void trigger() override;
    QJsonObject ownKeys() const override;
    void syncOwnPanel() override;
    void connectOwn() override;

private:
    WidgetPropertyEffect* effectPanel() const;
    void readInts(const QJsonObject& payload);
    void fillLists();

    int m_effectType = 0;
    int m_equalizerPresetId = 0;
    int m_reverbPresetId = 0;
    int m_triggerType = 1;
    bool m_listsFilled = false;

    // The last state the application reported.
    bool m_echoEnabled = false;
    bool m_noiseGateEnabled = false;
    bool m_compressorEnabled = false;
    bool m_reverbEnabled = false;
    bool m_equalizerEnabled = false;
    int m_reportedReverbPreset = 0;
    int m_reportedEqualizerPreset = 0;
};
