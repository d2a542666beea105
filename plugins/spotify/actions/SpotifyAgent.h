#pragma once
// The Spotify actions' client of the application's local command server.
// Each Spotify action owns one agent with its own connection (opened with the
// command server's run secret and, in the plug-in library, the library's name
// and token). It builds the Spotify tasks, and hands every incoming message
// to the handler registered for its "task". It never queues, retries or
// reconnects: a message sent while not connected is lost.

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class KxCommandServerOutbox;
class QWebSocket;

class SpotifyAgent : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonObject&)>;

    explicit SpotifyAgent(QObject* parent = nullptr);
    ~SpotifyAgent() override;

    // Opens url ("ws://127.0.0.1:<port>", read tolerantly). Once per agent.
    void connectRcc(const QString& url);
    // Closes and drops the socket; later sends do nothing.
    void disconnectRcc();
    // Registers or replaces the handler of `task`.
    void addRccEventHandler(const QString& task, Handler handler);
    // One compact JSON text frame; not queued.
    void sendRccEvent(const QJsonObject& object);

    void subscribe(const QString& subject, const QString& id, const QString& category);
    void subscribe(const QStringList& subjects);
    void queryAuthorizationState();
    void showSettingsLogin();
    void queryDevices();
    void transferDevice(const QString& deviceId);
    void play(const QString& deviceId);
    void pause();
    void nextTrack();
    void prevTrack();
    void setVolume(int volume);
    void setShuffleState(bool state);
    void setRepeateState(int state);

    // A text frame of the socket: one JSON object, handed to the handler of
    // its "task". Public for the fuzz target, which feeds frames directly.
    void onTextMessage(const QString& text);

signals:
    void connected();
    void disconnected();

private:

    QWebSocket* m_socket = nullptr;
    KxCommandServerOutbox* m_outbox = nullptr; // child; what waits for the connection
    QMap<QString, Handler> m_handlers;
};
