#pragma once
// The key face and the property panel of the microphone effect action. The
// panel offers the effect, the preset of the equaliser or the reverb (both
// lists share one place; only the one the effect uses is shown) and what a
// trigger does (toggle, on, off). The action fills the lists and reads them
// back; the panel emits settingDidChange only when the user picks an item or
// clicks a trigger button.

#include "actions/frame/KeyFaceWidget.h"
#include "actions/mixer/MixerToggleWidgets.h"

#include "records/AudioMixerRecords.h"

class QComboBox;
class QLabel;
class QRadioButton;

class WidgetIconEffect : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconEffect(QWidget* parent = nullptr);
};

class WidgetPropertyEffect : public MixerTogglePanel
{
    Q_OBJECT
public:
    enum TRIGGER_TYPE : int
    {
        TRIGGER_NONE = 0,
        TRIGGER_TOGGLE = 1,
        TRIGGER_ON = 2,
        TRIGGER_OFF = 3,
    };
    // The y of the trigger row with and without a preset list above it.
    static constexpr int kRadioRowY = 166;
    static constexpr int kRadioRowRaisedY = 116;

    explicit WidgetPropertyEffect(QWidget* parent = nullptr);

    void addEffectItem(const QString& text, const QVariant& data);
    void setCurrentEffectItem(const QVariant& data);
    void clearEffectItem();
    QVariant currentEffectData() const;
    void addEqualizerProfileItem(const QString& text, const QVariant& data);
    void setCurrentEqualizerProfileItem(const QVariant& data);
    void clearEqualizerProfileItem();
    QVariant currentEqualizerProfileData() const;
    void addReverbProfileItem(const QString& text, const QVariant& data);
    void setCurrentReverbProfileItem(const QVariant& data);
    void clearReverbProfileItem();
    QVariant currentReverbProfileData() const;

    // Shows the preset list of the effect (equaliser 2, reverb 4, none
    // otherwise) and places the trigger row below it.
    void setProfile(AudioMixer::MicCoreType type);
    void setTriggerType(TRIGGER_TYPE type);
    TRIGGER_TYPE currentTriggerType() const;

private:
    void moveRadioRow(int y);

    QLabel* m_profileLabel = nullptr;
    QComboBox* m_effect = nullptr;
    QComboBox* m_equalizer = nullptr;
    QComboBox* m_reverb = nullptr;
    QRadioButton* m_toggle = nullptr;
    QRadioButton* m_on = nullptr;
    QRadioButton* m_off = nullptr;
};
