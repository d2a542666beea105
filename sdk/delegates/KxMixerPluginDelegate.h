#pragma once
// Delegate of mixer, page, profile and LED actions: its requests carry their
// arguments beside "task", at the top level of the message.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class KxCommandServerOutbox;
class QWebSocket;

class KxMixerPluginDelegate : public QObject
{
    Q_OBJECT
public:
    explicit KxMixerPluginDelegate(QObject* parent = nullptr);
    ~KxMixerPluginDelegate() override;

    void connectToServer();

    void subscribeSubjects(const QList<QString>& subjects);
    void subscribeSubject(const QString& subject);
    void subjectSendMessage(const QString& subject);
    void queryMixerMute();
    void updateMixerMute(bool muted, const QJsonArray& mixers);
    void queryMixerVolume();
    void updateMixerVolume(int deck, int category, int volume);
    void queryMixerEffect();
    void updateMixerEffect(bool enable, int effectType, int presetId);
    void queryHeadphoneOutput();
    void updateHeadphoneOutput(bool on);
    void queryMonitor();
    void updateMonitor(bool on);
    void updatePageSwitch(int page);
    void queryHotkeyProfile();
    void updateHotkeyProfile(const QString& profileId);
    void queryMixerProfile();
    void updateMixerProfile(const QString& profileId);
    void enterGroup(const QString& id);
    void updateFunctionKeyLedLevel(const QString& sender, int level);
    void updateFunctionKeyLedAppControl(const QString& sender, const QString& appName,
                                        const QString& functionName, bool status);
    void updateFunctionKeyImageColor(const QString& sender);
    void turnOffPanel();
    void queryPageNumber();

    // Sends message as one compact JSON text frame; nothing without a socket.
    void sendTextMessage(const QJsonObject& message);

signals:
    void response(const QJsonObject& result);
    // The connection to the command server closed (or could not be made);
    // the owner decides whether to connect again.
    void disconnected();

private slots:
    void onConnected();
    void onDisconnected();
    void onTextMessageReceived(const QString& message);

private:
    void sendTask(const QString& task, QJsonObject message = {});

    QWebSocket* m_socket = nullptr;
    KxCommandServerOutbox* m_outbox = nullptr; // child; what waits for the connection
};
