#pragma once
// The camera plug-in's link to the webcam engine's ePTZ endpoint. One client,
// owned by the camera service: it keeps the engine's device list, its graph
// and AR-profile flags and a record of every request in flight, writes each
// camera's support options, enable state, mode and preset images into its
// state manager, reconnects every 5 s, folds bursts of parameter-change
// events into one query, paces image fetches, and switches a camera by
// selecting it first and sending enable, mode and preset 500 ms later, all
// in one turn of the plug-in's camera selection (OptivoCameraSelection),
// which every sender whose requests act on the engine's current camera
// shares. This link hears no camera switch that the engine's own window or
// another program makes meanwhile, so after the pause it asks which camera
// is current and sends only when the answer names the switch's camera;
// otherwise it selects again, a few times at most, and then reports the
// switch as not done.

#include "OptivoEptzMessages.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtWebSockets/QWebSocket>

#include <memory>

class OptivoEptzImageHelper;
class OptivoEptzStateManager;
class OptivoEptzSwitchTurn;

class OptivoEptzClient : public QObject
{
    Q_OBJECT
public:
    enum signalType { DeviceFound = 0, DeviceEptzEnable = 1, DeviceEptzSupport = 2, EptzImageReceived = 3 };

    static constexpr int kDefaultPort = 42667;
    static constexpr int kRetryMs = 5000;
    static constexpr int kParamChangeFoldMs = 5;
    static constexpr int kSwitchDelayMs = 500;
    // The selections a switch makes before it gives up.
    static constexpr int kSwitchTries = 3;
    static constexpr int kProfileDelayMs = 20;
    static constexpr int kImageStepMs = 20;
    static constexpr int kDeviceCheckDelayMs = 1500;
    static constexpr int kFirstMessageId = 1000000;
    static constexpr int kLastMessageId = 2000000000;

    explicit OptivoEptzClient(QObject* parent = nullptr);
    ~OptivoEptzClient() override;

    // Opens the link to the engine's address (scheme, host and port; the
    // default port when it names none) with the ePTZ endpoint's path. A
    // repeated call adds no second connection and starts a new attempt.
    void init(const QString& engineAddress);
    bool hasInitialized() const { return m_initialized; }
    QUrl url() const { return QUrl(m_url); }

    QJsonArray getDeviceList() const { return m_deviceList; }
    QJsonObject getConnectParams(const QString& pluginId) const;
    QJsonObject getGraphRunningParams(const QString& pluginId) const;
    QJsonObject getProfileModeParams(const QString& pluginId) const;
    QJsonObject getEptzSupportParams(const QString& pluginId, const QString& deviceId) const;
    QJsonObject getEptzEnableParams(const QString& pluginId, const QString& deviceId) const;

    // `pluginId` names the action whose press it is in the switch's outcome.
    void manipulateOptivo(const QString& deviceId, Optivo::ePTZ::Mode mode, Optivo::ePTZ::SwitchOption option,
                          bool currentEnabled, const QString& pluginId = QString());
    void queryOptivoEptzImage(const QString& deviceId, int presetIndex);
    void updateRecordingData(const QJsonObject& params);

    OptivoEptzStateManager* stateManager() const { return m_stateManager.get(); }
    // The number of requests sent and not yet answered.
    int pendingRequests() const { return m_messageHistory.size(); }
    int nextMessageId() const { return m_messageId; }
    void setNextMessageId(int id) { m_messageId = id; }

signals:
    void optivoSocketConnectChanged(const QJsonObject& params);
    void optivoGraphRunningChanged(const QJsonObject& params);
    void optivoArModeChanged(const QJsonObject& params);
    void deviceListChanged(const QJsonArray& devices);
    void eptzImageReceived(const QJsonObject& params);
    void deviceEptzEnable(const QJsonObject& params);
    void deviceEptzSupport(const QJsonObject& params);
    void deviceFound(const QJsonObject& params);
    // What became of a switch: "pluginId", "deviceId", "done" (bool: its
    // requests went out while its camera was the engine's current one) and,
    // when not done, "reason" (text).
    void eptzSwitchOutcome(const QJsonObject& params);

public slots:
    void onMessageReceived(const QString& message);

private slots:
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onRetryTimerTimeout();
    void onEptzParamChangeTimerTimeout();
    void onUpdateImageTimerTimeout(const QJsonObject& params);

private:
    QString getNewId();
    void recordMessageHistory(const QString& id, const QVariantList& record);
    void socketSendMessage(const QJsonObject& message);
    QVariantList getOriginalSendParams(int id) const;
    bool isDeviceInCurrentList(const QString& deviceId) const;
    void checkAllDeviceState();
    void eventTypeHandle(const QJsonObject& event);
    void connectWithStateManager();
    void disconnectWithStateManager();
    void initRetryTimer();
    void initEptzParamChangeTimer();
    void sendImageSteps(const QString& deviceId, QList<int> indexes);
    // One try of a switch: its turn of the selection, the selection of its
    // camera and, after the pause, the question which camera is current.
    void selectForSwitch(OptivoEptzSwitchTurn* turn);
    void askCurrentCamera(OptivoEptzSwitchTurn* turn);
    void onCurrentCameraAnswer(OptivoEptzSwitchTurn* turn, const QJsonObject& reply);
    // The enable, mode and preset requests of a switch whose camera is
    // confirmed current; a switch's turn ends with the answer to the last
    // of them.
    void sendSwitch(OptivoEptzSwitchTurn* turn);
    // A toggle of a camera whose ePTZ state is not known: the state is
    // read (bounded by the selection's hold), and the switch goes on with
    // it once it is reported (resumeSwitchesWaitingFor).
    void waitForCameraState(OptivoEptzSwitchTurn* turn);
    void resumeSwitchesWaitingFor(const QString& deviceId);
    // Ends a switch that sent nothing, and says why.
    void failSwitch(OptivoEptzSwitchTurn* turn, const QString& reason);
    void endSwitchTurn(OptivoEptzSwitchTurn* turn);
    void endAllSwitchTurns();

    void findDevice();
    void sendIsGraphRunning();
    void sendCurrentProfileMode();
    void sendIsSupport(const QString& deviceId);
    void sendGetMode(const QString& deviceId);
    void sendGetPresetIndex(const QString& deviceId);
    void sendUpdateImage(const QString& deviceId);
    void sendGetImage(const QString& deviceId, int index);
    void setCurrentFocusDevice(const QString& deviceId);
    void sendSetMode(int mode);
    void sendSetPresetIndex(int index);

    void messageReceivedGetDevice(const QJsonObject& reply, const QVariantList& record);
    void messageReceivedIsSupport(const QJsonObject& reply, const QVariantList& record);
    void messageReceivedGetEptzMode(const QJsonObject& reply, const QVariantList& record);
    void messageReceivedGetEptzPresetIndex(const QJsonObject& reply, const QVariantList& record);
    void messageReceivedGetEptzImage(const QJsonObject& reply, const QVariantList& record);
    void messageReceivedIsGraphRunning(const QJsonObject& reply, const QVariantList& record);
    void messageReceivedCurrentProfileMode(const QJsonObject& reply, const QVariantList& record);

    void notifyOutside(signalType type, const QJsonObject& params);
    void notifyOutsideEptzSupport(const QString& deviceId, const QJsonObject& support);
    void notifyOutsideEptzEnable(const QString& deviceId, int mode, bool enable);
    void notifyOutsideEptzImageReceived(const QString& deviceId, int presetIndex, const QString& storedPath);
    void notifyOutsideDeviceFoundResult(const QString& deviceId, bool found);

    bool m_initialized = false;
    bool m_socketErrorLogged = false;
    bool m_retryLogged = false;
    bool m_disconnectNotified = false;
    bool m_graphRunning = false;
    bool m_arMode = false;
    QWebSocket m_socket;
    QString m_url;
    QTimer m_retryTimer;
    QTimer m_eptzParamChangeTimer;
    qint32 m_messageId = kFirstMessageId;
    QMap<QString, QVariant> m_messageHistory;
    QJsonArray m_deviceList;
    std::unique_ptr<OptivoEptzImageHelper> m_imageHelper;
    std::unique_ptr<OptivoEptzStateManager> m_stateManager;
    // The camera switches under way (children of the client); by the id
    // text of its last request, the switch that answer ends; by the id text
    // of a "getCurrentDevice", the switch that waits for its answer.
    QSet<OptivoEptzSwitchTurn*> m_switchTurns;
    QHash<QString, OptivoEptzSwitchTurn*> m_switchEnds;
    QHash<QString, OptivoEptzSwitchTurn*> m_switchChecks;
    // By camera id, the toggles that wait for that camera's state.
    QMultiHash<QString, OptivoEptzSwitchTurn*> m_stateWaits;
    using Signal = void (OptivoEptzClient::*)(const QJsonObject&);
    QHash<int, Signal> m_signals;
};
