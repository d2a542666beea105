#pragma once
// The mixer volume action ("com.orvane.mixer.volume"): when triggered one
// source channel of one mix gets a stored absolute volume (0 to 100). A
// reflash-frame action; the payload adds "deck", "channel" and "volume"; the
// legacy form has "offTitle", "offImagePath", "deck", "channel", "volume".
//
// It follows the mixer mode through "remote.subject.mixer.volume": while it
// targets the second mix and the mixer is in mode 0 it is invalid: its face
// shows the invalid mark and key and trigger events do nothing. A mode query
// answered without "success" (no controller) is asked again after 1000 ms.

#include "actions/frame/ReflashActionFrame.h"

class WidgetPropertyVolume;

class PluginVolume : public ReflashActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_volume.svg");
    static constexpr int kRequeryMs = 1000;

    explicit PluginVolume(QObject* parent = nullptr);

    int onKeyUpEvent(const QJsonObject&) override;
    int onAppTriggeredEvent(const QJsonObject&) override;

    bool isValid() const { return m_valid; }
    int mixerMode() const { return m_mixerMode; }
    int deck() const { return m_deck; }
    int channel() const { return m_channel; }
    int volume() const { return m_volume; }

    // Shows the face's invalid mark exactly when the action is invalid.
    void controlIconDisable();

public slots:
    void settingDidChange();
    void response(const QJsonObject& reply);

protected:
    void fillDefaults() override;
    void readOwnKeys(const QJsonObject& payload) override;
    QJsonObject ownKeys() const override;
    void syncOwnUI() override;
    void connectOwn() override;
    bool handlesUpdateSettings() const override { return false; }
    bool acceptsEvents() const override { return m_valid; }
    void assetDidChange() override { requestKeyColourSoon(); }

private:
    WidgetPropertyVolume* volumePanel() const;
    void updateValidity();
    void onVolumeDidChange(int volume);

    bool m_valid = true;
    int m_mixerMode = 0;
    int m_deck = 0;
    int m_channel = 0;
    int m_volume = 50;
};
