#pragma once
// The image knob action ("com.orvane.optivo.image"): binds a knob of the
// controller to one image property (brightness, contrast, hue, saturation or
// sharpness) of one camera of the webcam engine. A turn writes the value, a
// press restores the property's default. The action keeps the payload,
// talks to the host over its own knob delegate and to the engine over the
// connector OptivoClient holds (its own link, shared by every image knob),
// where it recognises its replies by its message ids (objId * 1000 + n, and
// the connector's own ids 4, 55 and 56 for the checks).

#include "KXPlugin.h"
#include "PressOutcomeNote.h"

#include "knobs/OptivoValueRead.h"
#include "knobs/OptivoVideoProperty.h"
#include "knobs/PluginKnobOptivoKey.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

class KxPluginKnobDelegate;

namespace OrvPluginOptivo {

class COptivoConnector;
class WidgetIconOptivoImage;
class WidgetPropertyOptivoImage;

class PluginOptivoImage : public KXPlugin
{
    Q_OBJECT
public:
    // Engine requests (their message id is messageIdBase plus the step the
    // comment gives) and local steps of the engine dialogue.
    enum Task
    {
        GET_CURRENT_LAYOUT_DEVICE_LIST = 0, // + 10
        GET_CURRENT_DEVICE = 1,             // + 11
        SET_CURRENT_DEVICE = 2,             // + 12
        GET_SUPPORT_VIDEO_PROPERTY = 3,     // + 13
        GET_VIDEO_PROPERTY = 4,             // + 14, only while ready
        SET_VIDEO_PROPERTY = 5,             // + 15
        REFRESH_DEVICE_LIST = 6,
        SYNC_CURRENT_DEVICE = 7,
        REFRESH_PROPERTY_LIST = 8,
        SYNC_CURRENT_PROPERTY = 9,
        SYNC_CURRENT_PROPERTY_FROM_EVENT = 10,
        IS_OPTIVO_GRAPH_RUNNING = 11,  // + 4
        GET_CURRENT_PROFILE_MODE = 12, // + 55
        GET_API_VERSION = 13,          // + 56
        NO_TASK = 14,
    };
    enum SyncState
    {
        SYNCING = 0,
        OPTIVO_ONLINE = 1
    };

    class PayloadImpl
    {
    public:
        qint32 version = 1;
        QStringList titleList; // the first entry is the knob's title
        QString color;
        QString deviceId;
        QString deviceName;
        QString propertyName;

        void reset();
        QJsonObject toJson() const;
        // Both append the stored titles to titleList.
        void setV1Payload(const QJsonObject& payload);
        void setPreset(const QJsonObject& preset);
    };

    explicit PluginOptivoImage(QObject* parent = nullptr);
    ~PluginOptivoImage() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    void warningOccurredDisplay();
    void notifyDeviceCurrentValue();
    void notifyDeviceKnobIntrinsicData();
    void notifyDeviceCurrentColor();
    void updateWidgetIconByDisableState(const OptivoVideoProperty& property);

    // The engine dialogue.
    void executeTask(PluginOptivoImage::Task task);
    void initResponseHandlers();
    void connectWithOptivoSocket();
    void syncOptivoParams();

    // The host-message dispatcher (the knob delegate's response).
    void onHostMessage(const QJsonObject& message);

    // State, for tests and the screenshots.
    const PayloadImpl& payload() const { return m_payload; }
    WidgetIconOptivoImage* face() const { return m_pluginWidget; }
    WidgetPropertyOptivoImage* panel() const { return m_propertyWidget; }
    KxPluginKnobDelegate* knobDelegate() const { return m_knobDelegate; }
    const QMap<QString, OptivoDevice>& devices() const { return m_devices; }
    const QMap<QString, OptivoVideoProperty>& videoProperties() const { return m_videoProperties; }
    quint32 messageIdBase() const { return m_messageIdBase; }
    int syncState() const { return m_syncState; }
    int pendingTask() const { return m_pendingTask; }
    QString engineDeviceId() const { return m_engineDeviceId; }
    bool isReady() const { return m_ready; }
    bool apiVersionSupported() const { return m_apiVersionSupported; }
    bool graphRunning() const { return m_graphRunning; }
    bool profileModeSupported() const { return m_profileModeSupported; }
    int knobMinimum() const { return m_knobMinimum; }
    int knobMaximum() const { return m_knobMaximum; }
    int knobStep() const { return m_knobStep; }
    int knobValue() const { return m_knobValue; }
    bool echoGuardSet() const { return m_userValueSet; }
    // The selected property's value has been read from the camera since
    // the property list was last read; while a read of it is out, the
    // user's changes wait for its answer.
    bool valueKnown() const { return m_valueKnown && !m_valueRead.reading(); }
    bool valueReadOut() const { return m_valueRead.reading(); }

    // "2.4.1" → 2004; a part that is no number counts 0, a missing minor 0.
    static qint64 versionNumber(const QString& version);

public slots:
    void onPropertyParamChanged(const QString& name, const QVariant& value);
    void onSocketMessageReceived(const QString& text);
    void onDelayUpdateOptivoAppData();
    void onEventDeviceListChanged();

private:
    void connectWithPropertyWidget();
    bool addressedToMe(const QJsonObject& message) const;
    QJsonObject knobParams() const;
    void sendRequest(const char* type, int step, const QJsonObject& fields = QJsonObject());
    // Sends the selected property on the action's camera: in the action's
    // turn of the plug-in's camera selection, after the engine confirmed
    // "setCurrentDevice".
    void writeSelectedProperty();
    // The engine's answer to the action's "setCurrentDevice" (ok or not),
    // and to a "setVideoProperty"; the turn ends once the camera's writes
    // are answered.
    void onCameraSelected(bool ok);
    void onPropertyWritten();
    // A camera the engine names as its current one ("selectDeviceChange",
    // the answer to "getCurrentDevice"; empty when it names none): ends the
    // turn whose camera it may have replaced.
    void onEngineCameraReport(const QString& named);
    void releaseCamera();
    // The selected property's record, or null; never adds one.
    OptivoVideoProperty* selectedProperty();
    // Why a turn of the knob does nothing now (empty: it writes the
    // property), and its log line each time that changes.
    QString turnRefusal() const;
    void noteTurnReadiness();
    OptivoVideoProperty selectedPropertyOrDefault() const;
    void setEchoGuard(int value);
    void showSelectedProperty(bool withRange);
    // Whether a change of the user waits for the selected property's value
    // (it is not known, or a read of it is out); one is asked for when none
    // is out. The caller keeps its change in m_valueRead.
    bool changeWaitsForValue();
    // The value is void (another camera or property, the camera is gone,
    // the link closed), or its read ended without one: what the user
    // changed meanwhile is not done, and the log says why; the knob then
    // shows the camera's value again (showCameraValueAgain), unless
    // `showAgain` is false (the controller whose knob it is has left).
    void dropWaitingChanges(const char* why, bool showAgain = true);
    void noteChangesDropped(bool dropped, const char* why, bool showAgain = true);
    // The selected property's value on the camera as this action last heard
    // of it (read, announced) or wrote it.
    void cameraHas(int value);
    // A change of the user that is not done: the knob, the face and the
    // panel show the camera's value again (the host's knob with it, so that
    // the next turn moves from the value the camera has), when it is known.
    void showCameraValueAgain();
    void onValueReadRefused();
    void onValueReadExpired(bool dropped);

    void handleReply(qint64 id, const QJsonObject& reply);
    void handleEvent(const QString& type, const QJsonObject& event);
    void onSupportedProperties(const QJsonObject& reply);
    void onPropertyValue(const QJsonObject& reply);
    void onDeviceList(const QJsonObject& reply);
    void onCurrentDevice(const QJsonObject& reply);
    void onGraphState(const QJsonObject& reply);
    void onProfileMode(const QJsonObject& reply);
    void onApiVersion(const QJsonObject& reply);
    void onPropertyChangeEvent(const QJsonObject& event);

    void onKnobTurn(const QJsonObject& params);
    void onKnobPress(const QJsonObject& params);
    void onSliderValueChanged(int value);
    void onAutoStateChanged(bool automatic);

    WidgetIconOptivoImage* m_pluginWidget = nullptr;       // owned
    WidgetPropertyOptivoImage* m_propertyWidget = nullptr; // owned
    KxPluginKnobDelegate* m_knobDelegate = nullptr;        // owned
    PluginKnobOptivoKey::ResponseHandlers m_responseHandlers;
    qint32 m_knobMinimum = 0;
    qint32 m_knobMaximum = 100;
    qint32 m_knobStep = 5;
    qint32 m_knobValue = 50;
    std::shared_ptr<COptivoConnector> m_connector;
    QMap<QString, OptivoDevice> m_devices;
    QMap<QString, OptivoVideoProperty> m_videoProperties;
    quint32 m_messageIdBase = 0;
    qint32 m_syncState = SYNCING;
    QStringList m_warnings;
    QStringList m_basicProperties;
    QMap<QString, QString> m_propertyTitles;
    QStringList m_advanceOptions;
    QString m_engineDeviceId;
    QString m_engineDeviceName;
    qint32 m_pendingTask = NO_TASK;
    // In the action's turn of the camera selection: the engine confirmed
    // its camera, and the writes sent on it not answered yet.
    bool m_cameraConfirmed = false;
    int m_writesInFlight = 0;
    bool m_propertyChangedByUser = false;
    quint32 m_userValue = 0;
    bool m_userValueSet = false;
    quint64 m_echoGuardGeneration = 0;
    // The selected property's value as the engine last reported it (its
    // answer to "getVideoProperty", its change event) or the knob wrote it:
    // false from the time the property list is read again, or another
    // camera or property is picked, until the value is read. Nothing is
    // written from a value that is not known.
    bool m_valueKnown = false;
    // The value cameraHas() was last told, with the camera and the property
    // it is of.
    struct CameraValue
    {
        QString camera;
        QString property;
        int value = 0;
    };
    std::optional<CameraValue> m_cameraValue;
    // The reads of the selected property's value and what the user did
    // while they were out.
    OptivoValueRead m_valueRead;
    // An automatic mode the user set while the value was being read.
    std::optional<bool> m_autoWaiting;
    // The camera whose properties m_videoProperties holds.
    QString m_tableCamera;
    // Where the host's knob stands: the value last given to it, or the one
    // it reported with its last turn. A turn moves the knob by the
    // difference.
    int m_hostKnobValue = 50;
    bool m_delayedUpdatePending = false;
    bool m_graphRunning = false;
    bool m_profileModeSupported = false;
    bool m_apiVersionSupported = false;
    bool m_ready = false;
    bool m_wired = false; // the handlers are connected
    PressOutcomeNote m_pressNote;
    PayloadImpl m_payload;
};

} // namespace OrvPluginOptivo
