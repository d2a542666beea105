#pragma once
// The client of the webcam engine's main WebSocket endpoint
// ("<engine address>/?uid=fr"). It opens one link, re-opens it 500 ms after
// every close, runs the start-up exchange (API version, graph state, profile
// mode, current camera, the layout's cameras and their four support flags),
// keeps what the engine last reported and turns its replies and events into
// signals. Users (the camera key faces, the image knob action) take an id
// with getObjId() and tag their requests objId * 1000 + n; every reply with
// an id above 1000 reaches them unparsed on onRxMessage.
//
// Requests are indented JSON objects {"request-type", "message-id" (decimal
// text), params...}; the engine echoes the id as a JSON number.

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QReadWriteLock>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWebSockets/QWebSocket>

class QTimer;

namespace OrvPluginOptivo {

class COptivoConnector : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultPort = 42667;
    // Pauses of the link's cycle (milliseconds).
    static constexpr int kReconnectMs = 500;
    static constexpr int kSupportStepMs = 500;
    static constexpr int kEventDebounceMs = 800;
    static constexpr int kDelayTimerMs = 1000; // through OrvClock

    explicit COptivoConnector(QObject* parent = nullptr);
    ~COptivoConnector() override;

    qint64 getObjId();
    int deleteObj();
    void beDeleted();
    bool bIsConnected() const;

    void ConnectToOptivo();
    void DisconnectToOptivo();
    void setWebsocketPortNumber(int port);

    bool sendOptivoRequest(QWebSocket* socket, const QString& requestType, const QString& messageId);
    bool sendOptivoRequest(QWebSocket* socket, const QString& requestType, const QString& messageId,
                           const QJsonObject& params);
    void sendOptivoRequest(const QString& text);
    void executeCommand(const QString& text);

    void getDeviceList(qint64 objId);
    void getCurrentDevice(qint64 objId);
    void clientGetDeviceSupportFunctions(const QString& deviceId);
    void getDeviceSupportFunctions(const QString& deviceId);
    void setNewCurrentDevice(const QString& deviceId);

    bool isGraphRunning() const;
    bool isSupportMode() const;
    QString getApiVersion() const;
    static bool CheckApiVersion(const QString& version);
    static bool isChanged(const QJsonArray& a, const QJsonArray& b);

    // The address the link opens (the engine's address with the port and
    // "/?uid=fr").
    QUrl linkUrl() const;
    int port() const { return m_port; }
    // The support flags cached for a device (tests and fuzzing).
    QList<bool> supportEntry(const QString& deviceId) const { return m_supportCache.value(deviceId); }
    QStringList supportCacheDevices() const { return m_supportCache.keys(); }
    QJsonArray cachedDeviceList() const { return m_deviceList; }
    QString cachedCurrentDeviceId() const { return m_currentDeviceId; }

signals:
    void onOpen();
    void onClose();
    void onConnectRefused();
    void onRxMessage(const QString& msg);
    void doAuthentication();
    void onReplyReceived(const QString& msg);
    void updateDeviceList(const QString& msg);
    void updateCurrentDevice(const QString& msg);
    void replyDeviceFunctions(const QString& deviceId, const QList<bool>& functions);
    void updateDeviceFaceEffectState(const QString& deviceId, bool enable);
    void replyRequest(const QString& msg);
    void graphRunningChanged(bool running);
    void supportModeChanged(bool supported);
    void updateDeviceFaceEffectType(const QString& deviceId, int index);

public slots:
    // The dispatcher of one engine message.
    void onMessage(const QString& msg);

private slots:
    void onOpened();
    void onClosed();
    void ReconnectToOptivo();
    void delayGetDeviceSupportFunctions();
    void updateSupportFunctionsData();
    void onMonitorGraphRunning();
    void onDelayGetDeviceList();

private:
    bool send(const char* requestType, int messageId);
    bool send(const char* requestType, int messageId, const QJsonObject& params);
    // Reply handling; true when the message is done with (no event check).
    bool handleOkReply(int id, const QJsonObject& o);
    void handleErrorReply(qint64 id);
    void handleEvent(const QJsonObject& o);
    void appendSupport(int step, const QJsonObject& o);
    bool completeSupportQuery();
    bool answerRequested();
    void emitNotification(const QJsonObject& o);

    int m_port = kDefaultPort;
    int m_users = 0;
    QWebSocket m_socket;
    bool m_connected = false;
    bool m_linkDown = true;
    bool m_beingDeleted = false;
    bool m_attemptEnded = true; // the end of the last open() was handled
    bool m_readyNotified = false;
    bool m_startupAnswered = false;
    bool m_retryPending = false;
    QString m_apiVersion;
    bool m_apiVersionOk = false;
    bool m_graphRunning = false;
    bool m_supportMode = false;
    QString m_currentDeviceId;
    QJsonArray m_deviceList;
    QMap<QString, QList<bool>> m_supportCache;
    bool m_querying = false;
    QString m_queriedDeviceId;
    // The cameras whose support query waits for the delay timer, each once,
    // in the order of the device list (with the same cameras in a set, for
    // a look-up that costs the same however long the list); and the cameras
    // users asked for whose answer has not been given yet, in the order
    // asked.
    QStringList m_queuedDeviceIds;
    QSet<QString> m_queuedDeviceSet;
    bool m_timerStartedQuery = false;
    QStringList m_requestedDeviceIds;
    QTimer* m_delayTimer = nullptr;
    QString m_faceEffectDeviceId;
    QMap<QString, bool> m_faceEffectEnable;
    QMap<QString, int> m_faceEffectIndex;
};

} // namespace OrvPluginOptivo

// Process-wide: the user ids of every connector (first id 2, never reused),
// the connector the camera key faces share and the lock a face holds while
// it checks for and creates that connector.
extern qint64 g_nextObjId_Optivo;
extern OrvPluginOptivo::COptivoConnector* g_OptivoConnector;
extern QReadWriteLock g_locker_Optivo;
