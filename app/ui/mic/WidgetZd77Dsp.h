#pragma once
// The ZD77 microphone page (page 203): the DSP profile selector with its
// action menu, the microphone's picture, name, input type and preamp gain,
// and the effect chain panel. It shows what the UI facade hands it and
// raises every user change as an event; it touches neither the device nor a
// store.
//
// Phantom power is never switched on without the user's yes: a fill that
// brings +48 V or +3 V other than the type this page last applied shows the
// type but asks the warning from the event loop first; declined, the page
// falls back to XLR without power and raises that (511 and 512).

#include "records/AudioMixerRecords.h"
#include "ui/UiPages.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>

class QDialog;
class Ui_WidgetZd77Dsp;
class UiPopupFactory;
class WidgetMicAudioEffect;

class WidgetZd77Dsp : public QWidget, public IDspPage
{
    Q_OBJECT

public:
    enum MicType : int
    {
        MicXlr = 0,
        MicXlr48V = 1,
        Mic63mm = 2,
    };
    // The most profiles the menu still offers to add or copy below.
    static constexpr int kMaxProfiles = 1024;

    explicit WidgetZd77Dsp(QWidget* parent = nullptr);
    ~WidgetZd77Dsp() override;

    // The gain text of a slider value for a microphone type.
    static QString gainText(int type, int value);

    void setFolderGetter(std::function<void(QString&)> getter) override;
    void setPopupFactory(UiPopupFactory* factory) override;
    void getMicTypeAndGain(QString& micType, int& gain) override;
    void updateProfileActionMenuState();
    WidgetMicAudioEffect* effectPanel() const { return m_effects; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    void onProfileChanged(int index);
    void eventReceived(QObject* sender, int eventId, const QVariant& data);
    void setupMicDspProfiles(QList<AudioMixer::MicDspProfiles> list, int index) override;
    void setupMicDspData(AudioMixer::MicDspData data) override;
    void setupMicCoreData(AudioMixer::MicCoreData data) override;
    void updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value) override;
    void resetNoiseGateData(AudioMixer::MicNoiseGate data) override;
    void resetCompressorData(AudioMixer::MicCompressor data) override;
    void resetEchoData(AudioMixer::MicEcho data) override;
    void resetReverbData(AudioMixer::MicReverb data) override;
    void resetEqData(AudioMixer::MicEQ data) override;
    void updateDspProfile(const QString& id) override;

private:
    void initUi();
    // The event parameter list with the current profile id at 21.
    QVariantList params() const;
    void raise(int eventId, const QVariant& data);
    void raiseLater(int eventId, const QVariant& data);
    // Shows the XLR-type gain `gain` (raised to 24 at most), sets the slider
    // to it and returns the value kept.
    int showXlrGain(int gain);
    void setGainRange(int type);
    void onGainChanged(int value);
    void onMicTypeChanged(int type);
    // Applies an accepted type: 511, the slider and the type's gain event.
    void applyMicType(int type);
    // Asks the warning of a powered type; true when accepted.
    bool confirmPower(int type);
    // A fill's powered type, asked from the event loop.
    void confirmFilledType(int type, quint64 fill);
    void onMicPhotoClicked();
    void onMicNameClicked();
    void onProfileActionMenuClicked();
    void showMicIcon(const QString& path);

    Ui_WidgetZd77Dsp* m_ui;
    WidgetMicAudioEffect* m_effects = nullptr;
    int m_micType = 0;
    QList<AudioMixer::MicDspProfiles> m_profiles;
    AudioMixer::MicDspProfiles m_current;
    QPointer<QDialog> m_menu;
    int m_currentIndex = 0;
    int m_xlrGain = 0;
    int m_48vGain = 0;
    int m_63mmGain = 0;
    std::function<void(QString&)> m_folderGetter;
    UiPopupFactory* m_popups = nullptr;
    // The type this page last applied in this run (-1 before the first).
    int m_appliedType = -1;
    // Counts fills, so that a question queued for an older fill is dropped.
    quint64 m_fill = 0;
    bool m_warnedNoMenu = false;
};
