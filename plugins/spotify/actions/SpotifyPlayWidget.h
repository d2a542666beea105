#pragma once
// The play/pause action ("com.orvane.spotify.play"): toggles playback on the
// Spotify device the user assigns in its pane. A press pauses when the
// assigned device is the one playing, plays on it when it is active but
// paused, and otherwise starts playback on the assigned device. The face
// shows state 0 (not playing) or 1 (playing) and the invalid mark while the
// action cannot work: not authorised, no device assigned, the assigned
// device missing from Spotify's list, or no active device.
//
// Messages between the action and its views: "getWidgetSettings" (the
// stored payload), "setWidgetSettings" ({"DeviceId", "DeviceName"}, pane ->
// action -> face), "refreshDeviceList" ({"list": [...]}),
// "refreshPlayerState" (the player state, to the face) and
// "refreshSpotifyDevice" (pane -> action: ask for the device list again).

#include "BaseSpotifyDisplayView.h"
#include "BaseSpotifyPropertyView.h"
#include "BaseSpotifyWidget.h"

#include <memory>

class QComboBox;
class Ui_SpotifyPlayDisplayView;
class Ui_SpotifyPlayPropertyView;

class SpotifyPlayDisplayView : public BaseSpotifyDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyPlayDisplayView(QWidget* parent = nullptr);
    ~SpotifyPlayDisplayView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;

    bool deviceFound() const;
    bool isValid() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<Ui_SpotifyPlayDisplayView> ui;
};

class SpotifyPlayPropertyView : public BaseSpotifyPropertyView
{
    Q_OBJECT
public:
    explicit SpotifyPlayPropertyView(QWidget* parent = nullptr);
    ~SpotifyPlayPropertyView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;

    QComboBox* deviceList() const;

private:
    void rebuildDeviceList(const QJsonObject& payload);
    void validateSelection();
    void addLastSelection();
    void showSelectDevice();
    void onDeviceIndexChanged(int index);

    class Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<Ui_SpotifyPlayPropertyView> ui;
};

class SpotifyPlayWidget : public BaseSpotifyWidget
{
    Q_OBJECT
public:
    explicit SpotifyPlayWidget(QObject* parent = nullptr);
    ~SpotifyPlayWidget() override;

    void startWithDefault() override;
    void startWithPayload(const QJsonObject& payload) override;
    void prepareWidgetSettings(QJsonObject& settings) override;
    bool migrateLegacyPayload(const QJsonObject& legacy, int version) override;
    // The key command. Always 0.
    int onAppTriggeredEvent(const QJsonObject& event) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;
    void onSpotifyPlayStateChanged(const QJsonObject& playerState) override;
    void onPropertyMessageReceived(const QJsonObject& message) override;

    // A device push: its "params" go to both views as "refreshDeviceList".
    void refreshDeviceList(const QJsonObject& message);

    QString deviceId() const;
    QString deviceName() const;

private:
    // What a press does now (nothing, pause, or play on the assigned
    // device), for notePressOutcome().
    QString pressOutcome() const;

    class PayloadImpl;
    std::unique_ptr<PayloadImpl> m_record;
};
