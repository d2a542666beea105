#pragma once
// The system audio knob actions of the ZD44: PluginKnobAudioOutput
// ("com.orvane.system.output") drives an output device of the host,
// PluginKnobAudioInput ("com.orvane.system.input") an input device. Turning
// the knob sets the device's volume and unmutes it, pressing it toggles the
// mute; the knob shows the volume in the action's colour, or black while the
// device is muted or cannot be read. The knob controller makes one instance
// per knob placement.
//
// Each instance talks to the command server over its own knob delegate: it
// hears its knob on "remote.subject.knob.events" (notifications whose
// "pluginId" is its instance id) and answers with knob commands. A 1000 ms
// poll (through OrvClock) keeps the knob and the key face in step with the
// device. The two classes share this code; Direction holds every difference.

#include "KXPlugin.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class ActionReconnect;
class KxPluginKnobDelegate;
class MacVolumeControlApi;
class QTimer;
class WidgetIconKnobAudio;
class WidgetPropertyKnobAudio;

namespace PluginKnobAudioOutputKeyword {
inline const QString k0 = QStringLiteral("version");
inline const QString k1 = QStringLiteral("titlelist");
inline const QString k2 = QStringLiteral("color");
inline const QString k3 = QStringLiteral("deviceName");
} // namespace PluginKnobAudioOutputKeyword

namespace PluginKnobAudioInputKeyword {
inline const QString k0 = QStringLiteral("version");
inline const QString k1 = QStringLiteral("titlelist");
inline const QString k2 = QStringLiteral("color");
inline const QString k3 = QStringLiteral("deviceName");
} // namespace PluginKnobAudioInputKeyword

class PluginKnobAudio : public KXPlugin
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 100;
    static constexpr int kStep = 5;
    static constexpr int kStateMuted = -1;
    static constexpr int kStateUnavailable = -3;
    // A stored knob value no poll state takes: the next tick reports in full.
    static constexpr int kStateUnknown = -1000;
    static inline const QString kMuteIcon =
        QStringLiteral(":/images/mainpage_btn_knob_audio_output_device_mute_icon.svg");
    static inline const QString kBlack = QStringLiteral("#000000");
    static inline const QString kKnobSubject = QStringLiteral("remote.subject.knob.events");

    // The stored payload.
    struct PayloadImpl
    {
        int version = 1;
        QStringList titleList;
        QString color;
        QString deviceName;

        void setV1Payload(const QJsonObject& payload);
        QJsonObject toJson() const;
    };

    ~PluginKnobAudio() override;

    bool init(const QString& id, const QJsonObject& json) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // The device count of the direction, read into the device count field.
    int updateDeviceCount();

    // For tests and the screenshot program.
    const PayloadImpl& payload() const { return m_payload; }
    int knobValue() const { return m_knobValue; }
    bool isMuted() const { return m_muted; }
    bool isDeviceAvailable() const { return m_deviceAvailable; }
    QString chosenDevice() const { return m_chosenDevice; }
    QStringList deviceNames() const { return m_deviceNames; }
    int deviceCount() const { return m_deviceCount; }
    ActionReconnect* reconnect() const { return m_reconnect; }
    QTimer* pollTimer() const { return m_timer; }
    // One poll tick, as the timer runs it.
    void poll();

public slots:
    void onPropertyParamChanged(const QString& payloadKey, const QVariant& payloadValue);

protected:
    struct Direction
    {
        bool output;
        const char* tag;          // the class name in log lines
        QString defaultTitle;
    };
    PluginKnobAudio(const Direction& direction, WidgetIconKnobAudio* face, WidgetPropertyKnobAudio* panel,
                    QObject* parent);

    // The device operations by name: -1 (no device) for a name that matches
    // no device of the direction, so the getters give -3 and false.
    int deviceVolume(const QString& name);
    void setDeviceVolume(const QString& name, int volume);
    bool deviceMute(const QString& name);
    void setDeviceMute(const QString& name, bool mute);
    void queryDeviceList();

private:
    using Handler = std::function<void(const QJsonObject&)>;

    MacVolumeControlApi* control();
    unsigned int deviceId(const QString& name);
    void initResponseHandlers();
    void dispatch(const QJsonObject& message);
    // The message's "params" when it is for this instance; empty otherwise.
    QJsonObject ownParams(const QJsonObject& message) const;
    void onGreeting(const QJsonObject& message);
    void onTurn(const QJsonObject& message);
    void onClick(const QJsonObject& message);
    void onColourRequest(const QJsonObject& message);
    void onRangeRequest(const QJsonObject& message);
    void showDeviceList();
    void onDeviceChosen(const QString& name);
    void sendRange();
    void sendColor(const QString& color);
    void sendValue(int value);
    virtual void updateList(const QList<QString>& names, const QString& current) = 0;

    Direction m_direction;
    // Owned; guarded, since a page may have deleted them with itself.
    QPointer<WidgetIconKnobAudio> m_face;
    QPointer<WidgetPropertyKnobAudio> m_panel;
    KxPluginKnobDelegate* m_delegate = nullptr;
    ActionReconnect* m_reconnect = nullptr;
    std::unique_ptr<MacVolumeControlApi> m_control;
    QTimer* m_timer = nullptr;
    PayloadImpl m_payload;
    QHash<QString, Handler> m_handlers;
    int m_minimum = kMinimum;
    int m_maximum = kMaximum;
    int m_step = kStep;
    int m_knobValue = 50;
    QStringList m_deviceNames;
    QString m_chosenDevice;
    int m_rememberedCount = -1;
    int m_deviceCount = -1;
    bool m_muted = false;
    bool m_deviceAvailable = true;
};

class PluginKnobAudioOutput : public PluginKnobAudio
{
    Q_OBJECT
public:
    explicit PluginKnobAudioOutput(QObject* parent = nullptr);

    int getOutputVolume(const QString& name) { return deviceVolume(name); }
    void setOutputVolume(const QString& name, int volume) { setDeviceVolume(name, volume); }
    bool getOutputMute(const QString& name) { return deviceMute(name); }
    void setOutputMute(const QString& name, bool mute) { setDeviceMute(name, mute); }
    void queryOutputList() { queryDeviceList(); }

private:
    void updateList(const QList<QString>& names, const QString& current) override;
};

class PluginKnobAudioInput : public PluginKnobAudio
{
    Q_OBJECT
public:
    explicit PluginKnobAudioInput(QObject* parent = nullptr);

    int getInputVolume(const QString& name) { return deviceVolume(name); }
    void setInputVolume(const QString& name, int volume) { setDeviceVolume(name, volume); }
    bool getInputMute(const QString& name) { return deviceMute(name); }
    void setInputMute(const QString& name, bool mute) { setDeviceMute(name, mute); }
    void queryInputList() { queryDeviceList(); }

private:
    void updateList(const QList<QString>& names, const QString& current) override;
};
