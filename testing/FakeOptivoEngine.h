#pragma once
// A loopback stand-in for the maker's webcam engine: a WebSocket server on
// 127.0.0.1 (a free or a given port, which a stopped engine can take again)
// serving the main endpoint "/?uid=fr" and the ePTZ endpoint "/Optivo"
// (compact JSON; per camera a support object, enable, mode, preset and a
// PNG per preset; the current camera; "eptzParamChange" after each change);
// a connection to any
// other path is closed. It keeps an engine state (API version, graph, profile mode, the
// layout's cameras and the current one, and per camera the four support
// flags, filters, zoom, focus and video properties) and answers every
// request of the camera plug-in's main link with "status" "ok" and the id
// echoed as a JSON number. Requests that name no camera act on the current
// one (face effects and background removal included, each change announced
// by "faceEffectParamChange" or "backgroundRemoveParamChange"); a request for
// an unknown camera or of an unknown type is answered
// with "status" "error". Every change the engine makes, on request or by a test's setter, is
// announced to every link with the engine's event.
//
// Tests can also send any event, make a request type answer with an error,
// not at all or with the id as a string, hold the answers or some events
// and let them go later, close every link, refuse
// connections (the TCP connection is closed before the handshake, each
// attempt logged) and read every received frame with the server's own time.

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QTcpServer;
class QWebSocket;
class QWebSocketServer;

class FakeOptivoEngine : public QObject
{
    Q_OBJECT
public:
    struct Camera
    {
        QString id;
        QString name;
        // isSupportFilters, isSupportFaceEffect, isSupportBackgroundRemove,
        // isSupportEptz
        bool supportFilters = true;
        bool supportFaceEffect = true;
        bool supportBackgroundRemove = true;
        bool supportEptz = true;
        bool filtersEnabled = false;
        int zoom = 100;
        // focus: the modes offered, the mode, the manual range and value
        bool focusManual = true;
        bool focusAuto = true;
        bool focusOnce = true;
        QString focusMode = QStringLiteral("auto");
        int focusMin = 0;
        int focusMax = 100;
        int focusValue = 50;
        // video properties: {"name", "auto", "default", "max", "min",
        // "disable"} with the current "value" beside them
        QJsonArray videoProperties;
        // face effects: the list getSupportEffects answers ({"index",
        // "name"}), enable and the chosen index; background removal
        // (the RTX effect): enable and its mode text
        QJsonArray faceEffects{QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("name"), QStringLiteral("Glasses")}},
                               QJsonObject{{QStringLiteral("index"), 1}, {QStringLiteral("name"), QStringLiteral("Hat")}},
                               QJsonObject{{QStringLiteral("index"), 2}, {QStringLiteral("name"), QStringLiteral("Mask")}},
                               QJsonObject{{QStringLiteral("index"), 3}, {QStringLiteral("name"), QStringLiteral("Crown")}}};
        bool faceEffectEnabled = false;
        int faceEffectIndex = 0;
        bool backgroundRemoveEnabled = false;
        QString backgroundRemoveMode = QStringLiteral("blur");
        // ePTZ: the support object of isSupportEptz, enable, the mode text
        // and the preset of the manual mode.
        QJsonObject eptzSupport{{QStringLiteral("manual"), true},
                                {QStringLiteral("autoframing"), true},
                                {QStringLiteral("speakertracking"), true},
                                {QStringLiteral("zc66aiframing"), false}};
        bool eptzEnabled = false;
        QString eptzMode = QStringLiteral("manual");
        int eptzPreset = 1;
    };

    // How a request type is answered.
    enum class Answer { Ok, Error, Silent, StringId };

    struct Frame
    {
        qint64 atMs = 0; // the engine's own clock
        int link = 0;    // which connection (in order of acceptance, from 0)
        QString text;
        bool eptz = false;  // received on the ePTZ endpoint
        QString current;    // the engine's current camera when it arrived
        int selectEventsSent = 0; // "selectDeviceChange" events sent on its link before it
        QJsonObject object; // empty when the text is no JSON object
        QString requestType() const { return object.value(QStringLiteral("request-type")).toString(); }
    };

    explicit FakeOptivoEngine(QObject* parent = nullptr);
    ~FakeOptivoEngine() override;

    // Listens on 127.0.0.1 at `port` (0: a free one; after stop() the
    // earlier port is taken again).
    bool listen(quint16 port = 0);
    // Closes every link and stops listening: connections are refused.
    void stop();
    bool isListening() const;
    quint16 port() const { return m_port; }
    // "ws://127.0.0.1:<port>"
    QString url() const;
    // Writes the engine's address into the "CloudHosts" group of a common
    // settings file.
    bool writeEngineUrl(const QString& commonSettingFile) const;

    // While true, connection attempts are closed before the handshake.
    void setRefuseConnections(bool refuse) { m_refuse = refuse; }
    // The engine's clock at each TCP connection attempt.
    QList<qint64> attempts() const { return m_attempts; }
    qint64 now() const { return m_clock.elapsed(); }

    // Engine state; the setters announce a change to every link.
    void setApiVersion(const QString& version) { m_apiVersion = version; }
    void setGraphRunning(bool running);
    void setProfileMode(int mode);
    void setCameras(const QList<Camera>& cameras);
    void setCurrentCamera(const QString& id);
    void setFilters(const QString& id, bool enabled);
    void setFaceEffect(const QString& id, bool enabled, int index);
    void setBackgroundRemove(const QString& id, bool enabled, const QString& mode);
    void setZoom(const QString& id, int value);
    void setFocusValue(const QString& id, int value);
    void setVideoProperty(const QString& id, const QString& name, int value, bool automatic);
    // Marks a video property of a camera usable or not ("disable") and
    // announces "enableVideoPropertyChange" for the camera.
    void setVideoPropertyDisabled(const QString& id, const QString& name, bool disabled);
    // From now on a "setVideoProperty" stores value + offset (an engine that
    // rounds what it is given); 0 stores the value as written.
    void setVideoPropertyWriteOffset(int offset) { m_videoWriteOffset = offset; }
    // From now on the device-list replies of both endpoints list `count`
    // more cameras after the layout's (ids "usb#vid_2e1a&pid_4c02#6&1f0&"
    // and a six-digit number, about 66 bytes of JSON each), which no request
    // can act on: an engine that lists far too much.
    void setListPadding(int count);
    QString apiVersion() const { return m_apiVersion; }
    bool graphRunning() const { return m_graphRunning; }
    int profileMode() const { return m_profileMode; }
    QList<Camera> cameras() const { return m_cameras; }
    QString currentCamera() const { return m_current; }
    const Camera* camera(const QString& id) const;
    int snapshots() const { return m_snapshots; }

    // How `requestType` is answered from now on (Ok restores the default).
    void setAnswer(const QString& requestType, Answer answer) { m_answers.insert(requestType, answer); }
    // From now on the replies to `requestType` go out `ms` later (0: at
    // once); the request acts, and its change is announced, as it arrives.
    void setAnswerDelay(const QString& requestType, int ms) { m_answerDelays.insert(requestType, ms); }
    // Whether "selectDeviceChange" names the camera made current ("id");
    // false: the event carries no field, as the engine's own window may
    // send it. True by default.
    void setSelectEventsNameCamera(bool named) { m_selectEventsNamed = named; }
    // For the next `times` selections ("setCurrentDevice") on the ePTZ
    // endpoint: once the selection is answered, `camera` is made current as
    // the engine's own window does (setCurrentCamera). 0 stops it.
    void switchAfterEptzSelections(const QString& camera, int times)
    {
        m_switchAfterEptzSelection = camera;
        m_eptzSelectionsToSwitch = times;
    }

    // The same for the selections on the main endpoint: once the answer to
    // one has gone out, `camera` is made current.
    void switchAfterMainSelections(const QString& camera, int times)
    {
        m_switchAfterMainSelection = camera;
        m_mainSelectionsToSwitch = times;
    }

    // Sends a text or an object to every link.
    void sendToAll(const QString& text);
    void sendEvent(const QJsonObject& event);

    // Holding what the engine sends on its main endpoint. hold() keeps every
    // reply and event from now on, in order, while requests are still
    // handled as they arrive: an engine whose answers are slow to come.
    // holdEvents(type) keeps only the events of that type: an engine that
    // announces a change late. releaseHeld() sends what was kept, in order,
    // and ends every hold.
    void hold() { m_holdAll = true; }
    // holdFrom(type) holds like hold() from the reply to the next request of
    // that type on: an engine slow to answer one switch.
    void holdFrom(const QString& requestType) { m_holdFromRequest = requestType; }
    void holdEvents(const QString& eventType) { m_heldEventTypes.append(eventType); }
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }
    // Closes every link (the engine stays listening).
    void closeAllLinks();
    int linkCount() const;

    QList<Frame> frames() const { return m_frames; }
    QList<Frame> requests(const QString& requestType) const;
    // The frames received on the ePTZ endpoint.
    QList<Frame> eptzRequests() const;
    int eptzLinkCount() const { return m_eptzLinks.size(); }
    // Sends an object to every ePTZ link.
    void sendEptzEvent(const QJsonObject& event);
    // The received frames from index `from` on.
    QList<Frame> framesFrom(int from) const { return m_frames.mid(from); }
    int frameCount() const { return m_frames.size(); }
    QStringList pathsSeen() const { return m_paths; }

signals:
    void frameReceived(int index);
    void linkOpened();

private slots:
    void onTcpConnection();
    void onWebSocket();

private:
    Camera* cameraFor(const QJsonObject& request);
    void handle(QWebSocket* socket, int link, const QString& text);
    void handleEptz(QWebSocket* socket, int link, const QString& text);
    QJsonObject answerEptz(const QString& type, const QJsonObject& request, QString* error, bool* changed);
    QJsonObject answer(const QString& type, const QJsonObject& request, QString* error);
    void announce(const QJsonObject& event);

    QTcpServer* m_tcp = nullptr;
    QWebSocketServer* m_ws = nullptr;
    QList<QWebSocket*> m_links;
    QList<QWebSocket*> m_eptzLinks;
    int m_nextLink = 0;
    quint16 m_port = 0;
    bool m_refuse = false;
    QElapsedTimer m_clock;
    QList<qint64> m_attempts;
    QList<Frame> m_frames;
    QStringList m_paths;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_answerDelays;
    QString m_switchAfterEptzSelection;
    int m_eptzSelectionsToSwitch = 0;
    QString m_switchAfterMainSelection;
    int m_mainSelectionsToSwitch = 0;
    // After the answer to a main endpoint's selection went out.
    void afterMainSelection();
    bool m_selectEventsNamed = true;
    QHash<const QWebSocket*, int> m_selectEventsSent;
    void sendOnLink(QWebSocket* socket, const QString& text);
    QJsonObject selectEvent(const QString& id) const;

    QString m_apiVersion = QStringLiteral("2.4");
    bool m_graphRunning = true;
    int m_profileMode = 1;
    QList<Camera> m_cameras;
    QString m_current;
    int m_snapshots = 0;
    QList<QJsonObject> m_pendingEvents; // changes of the request being answered
    // What a hold keeps: the link of a reply, none for an event to every link.
    struct Held
    {
        QPointer<QWebSocket> link;
        QString text;
    };
    bool m_holdAll = false;
    QString m_holdFromRequest;
    QStringList m_heldEventTypes;
    QList<Held> m_held;
    int m_videoWriteOffset = 0;
    QJsonArray m_listPadding;
    QJsonArray listedDevices() const;
};
