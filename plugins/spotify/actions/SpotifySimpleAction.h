#pragma once
// The common trio of the simple Spotify key actions (next, previous, repeat,
// shuffle, volume up and down): a key face, a property pane and the action.
// Each of the three keeps its own authorisation state and device id, fed by
// the base's state changes and the player states the action forwards
// ("refreshPlayerState"), and is ready when the account is authorised and
// the latest player state names a device. A face that is not ready shows
// the invalid mark; the pane then shows the login message or, when
// authorised, the select-device hint. A trigger while not ready sends nothing;
// the log says each time the action becomes ready or stops being so.

#include "BaseSpotifyDisplayView.h"
#include "BaseSpotifyPropertyView.h"
#include "BaseSpotifyWidget.h"

#include <memory>

namespace SpotifySimple {
// The "id" of the player state's "device"; empty without one.
QString deviceIdOf(const QJsonObject& playerState);
// True for a "refreshPlayerState" message, with its "payload" (an object;
// anything else reads as empty).
bool isPlayerStateMessage(const QJsonObject& message, QJsonObject* playerState);
} // namespace SpotifySimple

class SpotifySimpleDisplayView : public BaseSpotifyDisplayView
{
    Q_OBJECT
public:
    explicit SpotifySimpleDisplayView(QWidget* parent = nullptr);
    ~SpotifySimpleDisplayView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;

    bool isReady() const;
    SpotifyState authState() const;
    QString deviceId() const;

protected:
    // After the device id was taken from a forwarded player state.
    virtual void playerStateChanged(const QJsonObject& playerState);
    // The face state to show (before the invalid mark is set), or -1 to
    // keep the current one.
    virtual int wantedFaceState(bool ready) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SpotifySimplePropertyView : public BaseSpotifyPropertyView
{
    Q_OBJECT
public:
    explicit SpotifySimplePropertyView(QWidget* parent = nullptr);
    ~SpotifySimplePropertyView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;

    bool isReady() const;
    QString deviceId() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SpotifySimpleWidget : public BaseSpotifyWidget
{
    Q_OBJECT
public:
    SpotifySimpleWidget(SpotifySimpleDisplayView* display, SpotifySimplePropertyView* property,
                        QObject* parent = nullptr);
    ~SpotifySimpleWidget() override;

    // Not ready: the debug line only. Ready: trigger(). Always 0.
    int onAppTriggeredEvent(const QJsonObject& event) override;
    void startWithDefault() override;
    void startWithPayload(const QJsonObject& payload) override;
    bool migrateLegacyPayload(const QJsonObject& legacy, int version) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;
    void onSpotifyPlayStateChanged(const QJsonObject& playerState) override;

    bool isReady() const;
    QString deviceId() const;

protected:
    virtual QStringList defaultTitles() const = 0;
    virtual QStringList defaultIcons() const = 0;
    // The action's request; called only when ready.
    virtual void trigger() = 0;
    // Applies the legacy keys present (default: "TitleTextOn" title 0,
    // "ImageOnFilename" icon 0), after the default lists were set.
    virtual void migrateLegacyKeys(const QJsonObject& legacy);
    // After the device id was taken from a player state.
    virtual void playerStateChanged(const QJsonObject& playerState);

private:
    // What a press does now, for notePressOutcome().
    QString pressOutcome() const;

    class PayloadImpl;
    std::unique_ptr<PayloadImpl> m_record;
};
