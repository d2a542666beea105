#pragma once
// The action object of every Spotify key action. It owns the action's key
// face and property pane (made by the subclass and handed in), the payload
// (version 2: per-state titles and images and the title style, plus the
// subclass's keys), the table that dispatches the host's events by type, and
// a SpotifyAgent: the action's own connection to the application's command
// server, through which it reaches the Spotify service. After the server's
// greeting the action subscribes to "remote.subject.spotify" and asks for
// the authorisation state; a changed state reaches the action, its face and
// its pane, in that order, and every player-state push reaches the action.
//
// A subclass gives its default lists (startWithDefault) and its own
// behaviour through the virtual hooks; a payload of an older layout is
// converted when migrateLegacyPayload agrees, and reported back at once
// with a set-settings event.

#include "KXPlugin.h"
#include "SpotifyState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <memory>

class BaseSpotifyDisplayView;
class BaseSpotifyPropertyView;
class KxDisplayViewAttribute;
class SpotifyAgent;

class BaseSpotifyWidget : public KXPlugin
{
    Q_OBJECT
public:
    // Takes ownership of both views (a null view leaves the action without
    // wiring: a critical log line).
    BaseSpotifyWidget(BaseSpotifyDisplayView* displayView, BaseSpotifyPropertyView* propertyView,
                      QObject* parent = nullptr);
    ~BaseSpotifyWidget() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    // Reports payload to the host as the action's settings.
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // The subclass's hooks.
    virtual void startWithDefault() = 0;
    virtual void startWithPayload(const QJsonObject& payload);
    virtual void startWithPreset(const QJsonObject& preset);
    virtual void prepareWidgetSettings(QJsonObject& settings);
    virtual bool migrateLegacyPayload(const QJsonObject& legacy, int version);
    virtual void onSpotifyConnected();
    virtual void onSpotifyDisconnected();
    virtual void onSpotifyAuthStateChanged(SpotifyState state) = 0;
    // The "params" object of every player-state push.
    virtual void onSpotifyPlayStateChanged(const QJsonObject& playerState);
    virtual void onPropertyMessageReceived(const QJsonObject& message);

    // A non-string element becomes an empty string.
    void setTitleList(const QJsonArray& titles);
    void setIconList(const QJsonArray& icons);
    QStringList titleList() const;
    QStringList iconList() const;
    KxDisplayViewAttribute displayAttribute() const;
    SpotifyState spotifyState() const;

    // Replace an existing state's entry; with save the face shows it and the
    // settings are saved.
    void changeTitle(int index, const QString& title, bool save);
    void changeIcon(int index, const QString& path, bool save);
    void changeFontAttribute(const KxDisplayViewAttribute& attribute);
    // The payload, extended by prepareWidgetSettings, to the host.
    void saveWidgetSettings();

    SpotifyAgent* agent() const;
    BaseSpotifyDisplayView* displayView() const;
    BaseSpotifyPropertyView* propertyView() const;

    // Reads an authorisation push {"params": bool, "configs": {...}}.
    static SpotifyState stateFromAuthorization(const QJsonObject& message);

protected:
    // Logs what a press of the key does now ("[<class>] <id>: a press
    // <outcome>"), once each time it changes: the state a key acts on is
    // learnt from the service's pushes, so a press that does nothing is
    // explained by the line before it.
    void notePressOutcome(const QString& outcome);

signals:
    void sendToPropertyView(const QJsonObject& message);
    void sendToDisplayView(const QJsonObject& message);

private:
    class Impl;
    class PayloadImpl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<PayloadImpl> p;
};
