#pragma once
// What the camera key faces (filter, snapshot, effects) share of their
// dialogue with the webcam engine: joining the plug-in's one shared
// connector (g_OptivoConnector, created by the first face under
// g_locker_Optivo), the open and close sequence, object and message ids
// (objId * 1000 + a local id), the indented request frame, the common
// replies and connector notices, the API-version rule, the run state, the
// key's LED through the face's own command-server delegate, and leaving
// (the last key face deletes the connector). A face class adds its form, its
// requests and replies and its look through the protected hooks. The camera
// knob faces (knobs/OptivoKnobFace) build on it too, without a LED and
// keeping their connector reference.

#include "PressOutcomeNote.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class KxMixerPluginDelegate;

namespace OrvPluginOptivo {

class OptivoCameraKeyFace : public QWidget
{
    Q_OBJECT
public:
    // A press waiting for the camera switch is released after this long
    // (through OrvClock, at least OptivoTimer::kMinReplyWaitMs).
    static constexpr int kPressTimeoutMs = 2000;
    // How many times a press selects its camera before it gives up because
    // another camera stays the engine's current one.
    static constexpr int kPressTries = 3;
    // The local id of a press's question which camera is current.
    static constexpr int kPressCameraCheck = 13;
    // Run states.
    enum RunState : int { NoLink = 0, NotUsable = 1, Ready = 4, Missing = 5 };
    // LED wishes.
    enum Led : int { LedOn = 1, LedKeep = 2, LedOff = 3 };

    explicit OptivoCameraKeyFace(QWidget* parent = nullptr);
    ~OptivoCameraKeyFace() override;

    // Major * 1000 + minor of the version at least that of "2.4"; a part that
    // is missing or no number reads 0.
    static bool CheckApiVersion(const QString& version);
    static QJsonObject getJsonFromQString(const QString& text);

    // False for an empty type, a local id that is no positive number, no
    // connector or no link; true otherwise, also when the request was
    // dropped because requests are blocked.
    bool sendOptivoRequest(const QString& requestType, const QString& messageId,
                           const QJsonObject& params = QJsonObject());

    int objId() const { return m_objId; }
    int runState() const { return m_runState; }
    bool isConnected() const { return m_connected; }
    bool requestsBlocked() const { return m_requestsBlocked; }
    QString deviceId() const { return m_deviceId; }
    QString uuid() const { return m_uuid; }
    QMap<QString, QString> devices() const { return m_devices; }
    QString currentDeviceId() const { return m_currentDeviceId; }
    KxMixerPluginDelegate* mixerDelegate() const { return m_mixerDelegate; }

signals:
    void connectStateChange(int state);
    void callbackToSaveProfile(QJsonObject& settings);
    void cantFindPlayerDevice(bool bIsZeroState);
    void updateCurrentDevice(QString id);
    void deviceListChanged(QString text);
    void replyDeviceFunctions(QList<bool> flags);
    void replyRequest(QString text);
    void graphRunningChanged(bool running);
    void supportModeChanged(bool allowed);
    void supportApiVersionChanged(bool supported);

public slots:
    void setConnectorNewConnect();
    QString encodeMsgId(int n) const;
    int decoderMsgId(int id) const;
    void onUpdateDeviceList(QString text);
    void onUpdateCurrentDevice(QString id);
    void onReplyDeviceFunctions(QString device, QList<bool> flags);
    virtual void onSendOptivoRequest(int n);
    void onRequestUpdateSupportFuncions(QString);
    virtual void onDeviceIdChanged(QString id, QString name);
    void onReplyRequest(QString text);
    virtual void onGraphRunningChanged(bool running);
    void onSupportModeChanged(bool allowed);
    void updateApiVersionString();
    void delayOnRequestUpdateSupportFuncions();

protected slots:
    void onOpened();
    void onClosed();
    void onMessage(QString msg);
    void response(const QJsonObject& message);
    void updateRunTimeUi();
    void onDelayOpen();
    void onUpdateFunctionKeyLedLevel();

protected:
    // The last step of a face's constructor.
    void joinConnector();
    // Sends "setCurrentDevice" with the face's camera under `localId` once
    // the face holds the engine's camera selection (OptivoCameraSelection);
    // `wanted` is asked then: a wish that ended while it waited sends
    // nothing. The face gives the selection back when it is done with the
    // camera.
    void selectCameraInTurn(int localId, std::function<bool()> wanted);
    // A press of a camera key. Once the face holds the camera selection,
    // its "setCurrentDevice" goes out under `localId`, and a press whose
    // camera switch is never confirmed is ended kPressTimeoutMs later
    // (failPress), so it does not lock the key. The time-out runs from
    // the selection on: the wait for the turn is bounded by the turns
    // before it (another sender's ePTZ switch holds the camera for half a
    // second). False, and nothing asked, while a press is out.
    bool startPressInTurn(int localId);
    // A press the face does not start: the log says why (the face's own
    // press note may still say "acts" when its link is being opened again).
    void logPressIgnored(const char* why) const;
    // For a face whose switch names no camera (it acts on the engine's
    // current one): called on the "ok" answer to its press's selection.
    // Another sender (the engine's own window, another program) may have made
    // another camera current before that answer came, so the press asks the
    // engine which camera is current ("getCurrentDevice", kPressCameraCheck).
    // When the answer names the face's camera, sendPressSwitch() runs and the
    // press is released; otherwise the press selects its camera again in a
    // new turn, kPressTries times at most, and is then reported as not done.
    void checkPressCamera();
    // The face's switch, sent once the engine has named the face's camera as
    // its current one; the press is released after it.
    virtual void sendPressSwitch() {}
    // Ends the press that is out and says in the press note that it was not
    // done, and why, until the next press.
    void failPress(const QString& reason);
    bool pressOut() const { return m_pressOut; }
    // The mark of the press that is out; a later step of it compares its
    // mark with this one. renewPressMark makes steps scheduled before void.
    int pressMark() const { return m_pressMark; }
    int renewPressMark() { return ++m_pressMark; }
    // Ends the press that is out (what is scheduled for it is void). A face
    // that gives the camera back at the end of a press does so in its
    // releasePress, which calls this.
    void endPress()
    {
        m_pressOut = false;
        ++m_pressMark;
    }
    virtual void releasePress() { endPress(); }
    // The LED step of a look evaluation: the overlay, the wish, the level
    // (sent when it changed or forced) and the colour refresh 200 ms later.
    // A knob face replaces it with its own look.
    virtual void setHotkeyEnableState();
    void sendLedLevel(int level);
    // Face hooks.
    virtual bool usesDevices() const { return true; }
    // 4 or 5 once the engine is usable.
    virtual int readyState() const { return Ready; }
    // Shows the look of the current run state (the LED step follows).
    virtual void showLook() = 0;
    // The overlay of run state 4 (transparent) or the not-available mark.
    virtual void setUnavailableMark(bool unavailable) = 0;
    virtual void sendSupportRequest() {}
    virtual void handleOwnReply(int local, const QJsonObject& reply, bool ok) { Q_UNUSED(local) Q_UNUSED(reply) Q_UNUSED(ok) }
    virtual void handleOwnEvent(const QString& type, const QString& id) { Q_UNUSED(type) Q_UNUSED(id) }
    virtual void handleSupportFunctions(const QList<bool>& flags) { Q_UNUSED(flags) }
    virtual void handleOwnNotice(const QString& type) { Q_UNUSED(type) }
    // After the engine's device-list notice was taken over.
    virtual void handleDeviceList() { updateRunTimeUi(); }
    virtual void onLinkClosed() {}
    // The last step of the open sequence of a face with a camera.
    virtual void afterOpen() {}
    // The first open poll of a face that joins an existing connector.
    virtual int firstOpenDelayMs() const { return 1000; }
    // Whether the open sequence evaluates the look 500 ms later and runs
    // afterOpen (the RTX face only asks for its camera's support).
    virtual bool evaluatesAfterOpen() const { return true; }
    // What cantFindPlayerDevice carries while there is no engine link.
    virtual bool missingWithoutLink() const { return true; }
    // Whether the key can act in its run state (the LED step's test).
    virtual bool canAct() const { return m_runState == Ready; }
    // What the user does to the face, for the log line of notePressReadiness.
    virtual QString userInput() const { return QStringLiteral("a press"); }
    // Stops and frees the face's animations. A face that has any calls it
    // from its own destructor too (a call from this class's destructor would
    // reach this empty one).
    virtual void stopAnimations() {}
    // Knob faces: the start of the open sequence, the step just before the
    // support check is scheduled, and the end of every run-state evaluation.
    virtual void openStarting() {}
    virtual void beforeSupportCheck() {}
    virtual void afterRunTimeUi() {}

    bool m_connected = false;
    bool m_requestsBlocked = true;
    int m_objId = -1;
    bool m_graphRunning = false;
    bool m_supportMode = false;
    bool m_apiSupported = false;
    int m_runState = NoLink;
    QString m_uuid;
    QString m_deviceId;
    QString m_deviceName;
    QMap<QString, QString> m_devices;
    QString m_currentDeviceId;
    QList<bool> m_supportFunctions;
    int m_ledState = LedOff;
    int m_ledSent = -1;
    bool m_ledForce = true;
    KxMixerPluginDelegate* m_mixerDelegate = nullptr; // owned
    // Set by a knob face's constructor: it has no LED (no level is ever
    // sent) and it keeps its connector reference for the library's life,
    // so the last key face leaving does not delete a connector a knob
    // face still uses; the library object frees it.
    bool m_knobFace = false;

private:
    void fillDevices(const QJsonArray& array);
    // The LED step, then the log line of what a press does now (canAct),
    // once each time it changes: "[<face>] <camera>: a press acts".
    void refreshKeyState();
    void notePressReadiness();
    // One try of the press that is out: its selection in turn, bounded by
    // kPressTimeoutMs from the selection on.
    void selectForPress();
    void onPressCameraCheck(const QJsonObject& reply, bool ok);
    PressOutcomeNote m_pressNote;
    bool m_joined = false;
    bool m_pressOut = false;
    int m_pressMark = 0;
    int m_pressSelectId = 0;
    int m_pressTries = 0;
    // Why the last press was not done (failPress); the press note says so
    // until the next press.
    QString m_pressNotDone;
    // The mark of the press whose camera check is unanswered; -1: none.
    int m_pressCheckMark = -1;
};

} // namespace OrvPluginOptivo
