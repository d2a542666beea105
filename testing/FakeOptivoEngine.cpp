#include "FakeOptivoEngine.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "settings/OrvPlistFormat.h"

#include "CloudHostTable.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <utility>

namespace {

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QJsonObject engineEvent(const char* type, const QString& id = QString())
{
    QJsonObject e{{QStringLiteral("event-type"), QLatin1String(type)}};
    if (!id.isNull())
        e.insert(QStringLiteral("id"), id);
    return e;
}

} // namespace

FakeOptivoEngine::FakeOptivoEngine(QObject* parent)
    : QObject(parent)
    , m_tcp(new QTcpServer(this))
    , m_ws(new QWebSocketServer(QStringLiteral("FakeOptivoEngine"), QWebSocketServer::NonSecureMode, this))
{
    m_clock.start();
    connect(m_tcp, &QTcpServer::newConnection, this, &FakeOptivoEngine::onTcpConnection);
    connect(m_ws, &QWebSocketServer::newConnection, this, &FakeOptivoEngine::onWebSocket);
}

FakeOptivoEngine::~FakeOptivoEngine()
{
    stop();
}

bool FakeOptivoEngine::listen(quint16 port)
{
    if (m_tcp->isListening())
        return true;
    if (port == 0)
        port = m_port;
    if (!m_tcp->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_tcp->serverPort();
    return true;
}

void FakeOptivoEngine::stop()
{
    closeAllLinks();
    m_tcp->close();
}

bool FakeOptivoEngine::isListening() const
{
    return m_tcp->isListening();
}

QString FakeOptivoEngine::url() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(m_port);
}

bool FakeOptivoEngine::writeEngineUrl(const QString& commonSettingFile) const
{
    QSettings s(commonSettingFile, OrvPlistFormat::format());
    s.beginGroup(QStringLiteral("CloudHosts"));
    s.setValue(QLatin1String(CloudHostTable::find(QStringLiteral("optivoEngineUrl"))->key), url());
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

void FakeOptivoEngine::onTcpConnection()
{
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        m_attempts.append(m_clock.elapsed());
        if (m_refuse) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_ws->handleConnection(socket);
    }
}

void FakeOptivoEngine::onWebSocket()
{
    while (QWebSocket* socket = m_ws->nextPendingConnection()) {
        // The server hands the connection over without a parent: the engine
        // owns it, so that a link still waiting for its deleteLater goes with
        // the engine.
        socket->setParent(this);
        const QUrl url = socket->requestUrl();
        m_paths.append(url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString()));
        const bool mainEndpoint = (url.path() == QLatin1String("/") || url.path().isEmpty())
                                  && QUrlQuery(url).queryItemValue(QStringLiteral("uid")) == QLatin1String("fr");
        if (url.path() == QLatin1String("/Optivo")) {
            const int link = m_nextLink++;
            m_eptzLinks.append(socket);
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this, socket, link](const QString& text) { handleEptz(socket, link, text); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                m_eptzLinks.removeAll(socket);
                socket->deleteLater();
            });
            emit linkOpened();
            continue;
        }
        if (!mainEndpoint) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown endpoint"));
            socket->deleteLater();
            continue;
        }
        const int link = m_nextLink++;
        m_links.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket, link](const QString& text) { handle(socket, link, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_links.removeAll(socket);
            m_selectEventsSent.remove(socket);
            socket->deleteLater();
        });
        emit linkOpened();
    }
}

void FakeOptivoEngine::closeAllLinks()
{
    const QList<QWebSocket*> links = m_links + m_eptzLinks;
    m_links.clear();
    m_eptzLinks.clear();
    m_selectEventsSent.clear();
    for (QWebSocket* socket : links) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

int FakeOptivoEngine::linkCount() const
{
    return m_links.size();
}

void FakeOptivoEngine::sendToAll(const QString& text)
{
    if (m_holdAll) {
        m_held.append(Held{nullptr, text});
        return;
    }
    for (QWebSocket* socket : std::as_const(m_links))
        sendOnLink(socket, text);
}

void FakeOptivoEngine::sendOnLink(QWebSocket* socket, const QString& text)
{
    if (text.contains(QLatin1String("\"selectDeviceChange\"")))
        ++m_selectEventsSent[socket];
    socket->sendTextMessage(text);
}

QJsonObject FakeOptivoEngine::selectEvent(const QString& id) const
{
    return m_selectEventsNamed ? engineEvent("selectDeviceChange", id) : engineEvent("selectDeviceChange");
}

void FakeOptivoEngine::sendEvent(const QJsonObject& e)
{
    if (m_heldEventTypes.contains(e.value(QStringLiteral("event-type")).toString())) {
        m_held.append(Held{nullptr, compact(e)});
        return;
    }
    sendToAll(compact(e));
}

void FakeOptivoEngine::releaseHeld()
{
    m_holdAll = false;
    m_holdFromRequest.clear();
    m_heldEventTypes.clear();
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& h : held) {
        if (!h.link)
            sendToAll(h.text);
        else if (h.link->isValid())
            sendOnLink(h.link, h.text);
    }
}

void FakeOptivoEngine::announce(const QJsonObject& e)
{
    sendEvent(e);
}

QList<FakeOptivoEngine::Frame> FakeOptivoEngine::requests(const QString& requestType) const
{
    QList<Frame> out;
    for (const Frame& f : m_frames)
        if (f.requestType() == requestType)
            out.append(f);
    return out;
}

const FakeOptivoEngine::Camera* FakeOptivoEngine::camera(const QString& id) const
{
    for (const Camera& c : m_cameras)
        if (c.id == id)
            return &c;
    return nullptr;
}

FakeOptivoEngine::Camera* FakeOptivoEngine::cameraFor(const QJsonObject& request)
{
    const QString id = request.contains(QStringLiteral("id")) ? request.value(QStringLiteral("id")).toString() : m_current;
    for (Camera& c : m_cameras)
        if (c.id == id)
            return &c;
    return nullptr;
}

QJsonArray FakeOptivoEngine::listedDevices() const
{
    QJsonArray devices;
    for (const Camera& c : std::as_const(m_cameras))
        devices.append(QJsonObject{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}});
    for (const QJsonValue& v : std::as_const(m_listPadding))
        devices.append(v);
    return devices;
}

void FakeOptivoEngine::setListPadding(int count)
{
    m_listPadding = QJsonArray();
    for (int i = 1; i <= count; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        m_listPadding.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("usb#vid_2e1a&pid_4c02#6&1f0&") + n},
                                         {QStringLiteral("name"), QStringLiteral("Camera ") + n}});
    }
}

// --- state setters -------------------------------------------------------

void FakeOptivoEngine::setGraphRunning(bool running)
{
    if (m_graphRunning == running)
        return;
    m_graphRunning = running;
    QJsonObject e = engineEvent("graphStateChange");
    e.insert(QStringLiteral("isRunning"), running);
    announce(e);
}

void FakeOptivoEngine::setProfileMode(int mode)
{
    if (m_profileMode == mode)
        return;
    m_profileMode = mode;
    announce(engineEvent("currentProfileChange"));
}

void FakeOptivoEngine::setCameras(const QList<Camera>& cameras)
{
    QStringList before;
    for (const Camera& c : std::as_const(m_cameras))
        before.append(c.id);
    m_cameras = cameras;
    QStringList after;
    for (const Camera& c : cameras)
        after.append(c.id);
    if (!after.contains(m_current))
        m_current = after.isEmpty() ? QString() : after.first();
    for (const QString& id : after)
        if (!before.contains(id)) {
            QJsonObject e = engineEvent("deviceChange", id);
            e.insert(QStringLiteral("action"), QStringLiteral("add"));
            announce(e);
        }
    for (const QString& id : before)
        if (!after.contains(id)) {
            QJsonObject e = engineEvent("deviceChange", id);
            e.insert(QStringLiteral("action"), QStringLiteral("remove"));
            announce(e);
        }
}

void FakeOptivoEngine::setCurrentCamera(const QString& id)
{
    if (m_current == id)
        return;
    m_current = id;
    announce(selectEvent(id));
}

void FakeOptivoEngine::afterMainSelection()
{
    if (m_mainSelectionsToSwitch <= 0)
        return;
    --m_mainSelectionsToSwitch;
    setCurrentCamera(m_switchAfterMainSelection);
}

void FakeOptivoEngine::setFaceEffect(const QString& id, bool enabled, int index)
{
    Camera* c = cameraFor(QJsonObject{{QStringLiteral("id"), id}});
    if (!c || (c->faceEffectEnabled == enabled && c->faceEffectIndex == index))
        return;
    c->faceEffectEnabled = enabled;
    c->faceEffectIndex = index;
    announce(engineEvent("faceEffectParamChange", c->id));
}

void FakeOptivoEngine::setBackgroundRemove(const QString& id, bool enabled, const QString& mode)
{
    Camera* c = cameraFor(QJsonObject{{QStringLiteral("id"), id}});
    if (!c || (c->backgroundRemoveEnabled == enabled && c->backgroundRemoveMode == mode))
        return;
    c->backgroundRemoveEnabled = enabled;
    c->backgroundRemoveMode = mode;
    announce(engineEvent("backgroundRemoveParamChange", c->id));
}

void FakeOptivoEngine::setFilters(const QString& id, bool enabled)
{
    Camera* c = cameraFor(QJsonObject{{QStringLiteral("id"), id}});
    if (!c || c->filtersEnabled == enabled)
        return;
    c->filtersEnabled = enabled;
    announce(engineEvent("filtersParamChange", c->id));
}

void FakeOptivoEngine::setZoom(const QString& id, int value)
{
    Camera* c = cameraFor(QJsonObject{{QStringLiteral("id"), id}});
    if (!c || c->zoom == value)
        return;
    c->zoom = value;
    announce(engineEvent("zoomParamChange", c->id));
}

void FakeOptivoEngine::setFocusValue(const QString& id, int value)
{
    Camera* c = cameraFor(QJsonObject{{QStringLiteral("id"), id}});
    if (!c || c->focusValue == value)
        return;
    c->focusValue = value;
    announce(engineEvent("focusParamChange", c->id));
}

void FakeOptivoEngine::setVideoProperty(const QString& id, const QString& name, int value, bool automatic)
{
    Camera* c = cameraFor(QJsonObject{{QStringLiteral("id"), id}});
    if (!c)
        return;
    for (int i = 0; i < c->videoProperties.size(); ++i) {
        QJsonObject p = c->videoProperties.at(i).toObject();
        if (p.value(QStringLiteral("name")).toString() != name)
            continue;
        if (p.value(QStringLiteral("value")).toInt() == value && p.value(QStringLiteral("auto")).toBool() == automatic)
            return;
        p.insert(QStringLiteral("value"), value);
        p.insert(QStringLiteral("auto"), automatic);
        c->videoProperties.replace(i, p);
        QJsonObject e = engineEvent("videoPropertyParamChange", c->id);
        e.insert(QStringLiteral("name"), name);
        e.insert(QStringLiteral("value"), value);
        e.insert(QStringLiteral("auto"), automatic);
        announce(e);
        return;
    }
}

void FakeOptivoEngine::setVideoPropertyDisabled(const QString& id, const QString& name, bool disabled)
{
    Camera* c = cameraFor(QJsonObject{{QStringLiteral("id"), id}});
    if (!c)
        return;
    for (int i = 0; i < c->videoProperties.size(); ++i) {
        QJsonObject p = c->videoProperties.at(i).toObject();
        if (p.value(QStringLiteral("name")).toString() != name)
            continue;
        p.insert(QStringLiteral("disable"), disabled);
        c->videoProperties.replace(i, p);
        announce(engineEvent("enableVideoPropertyChange", c->id));
        return;
    }
}

// --- requests ------------------------------------------------------------

void FakeOptivoEngine::handle(QWebSocket* socket, int link, const QString& text)
{
    Frame frame;
    frame.atMs = m_clock.elapsed();
    frame.link = link;
    frame.text = text;
    frame.current = m_current;
    frame.selectEventsSent = m_selectEventsSent.value(socket);
    frame.object = QJsonDocument::fromJson(text.toUtf8()).object();
    m_frames.append(frame);
    emit frameReceived(m_frames.size() - 1);

    const QJsonObject& request = frame.object;
    const QString type = request.value(QStringLiteral("request-type")).toString();
    if (type.isEmpty())
        return;
    if (!m_holdFromRequest.isEmpty() && type == m_holdFromRequest) {
        m_holdFromRequest.clear();
        m_holdAll = true;
    }
    const Answer mode = m_answers.value(type, Answer::Ok);
    if (mode == Answer::Silent)
        return;
    const QString idText = request.value(QStringLiteral("message-id")).toString();

    QJsonObject reply;
    QString error;
    if (mode == Answer::Error) {
        error = QStringLiteral("request refused");
    } else {
        reply = answer(type, request, &error);
    }
    if (!error.isEmpty()) {
        reply = QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), error}};
    } else {
        reply.insert(QStringLiteral("status"), QStringLiteral("ok"));
    }
    if (mode == Answer::StringId)
        reply.insert(QStringLiteral("message-id"), idText);
    else
        reply.insert(QStringLiteral("message-id"), idText.toLongLong());
    const int delay = m_answerDelays.value(type, 0);
    const bool selected = type == QLatin1String("setCurrentDevice") && error.isEmpty();
    if (m_holdAll) {
        m_held.append(Held{socket, compact(reply)});
    } else if (delay > 0) {
        const QPointer<QWebSocket> link(socket);
        QTimer::singleShot(delay, this, [this, link, selected, text = compact(reply)] {
            if (link && link->isValid() && m_links.contains(link.data()))
                sendOnLink(link, text);
            if (selected)
                afterMainSelection();
        });
    } else if (socket->isValid()) {
        sendOnLink(socket, compact(reply));
        if (selected)
            afterMainSelection();
    }
    // The change a request made is announced after its reply.
    const QList<QJsonObject> pending = std::exchange(m_pendingEvents, {});
    for (const QJsonObject& e : pending)
        announce(e);
}

QJsonObject FakeOptivoEngine::answer(const QString& type, const QJsonObject& request, QString* error)
{
    auto needCamera = [&]() -> Camera* {
        Camera* c = cameraFor(request);
        if (!c)
            *error = QStringLiteral("device not found");
        return c;
    };
    auto support = [&](bool Camera::*flag) -> QJsonObject {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("support"), c->*flag}} : QJsonObject();
    };

    if (type == QLatin1String("getApiVersion"))
        return {{QStringLiteral("version"), m_apiVersion}};
    if (type == QLatin1String("isOptivoGraphRunning"))
        return {{QStringLiteral("running"), m_graphRunning}};
    if (type == QLatin1String("currentProfileMode"))
        return {{QStringLiteral("mode"), m_profileMode}};
    if (type == QLatin1String("openOptivoAp"))
        return {};
    if (type == QLatin1String("getCurrentLayoutDeviceList") || type == QLatin1String("getDeviceList"))
        return {{QStringLiteral("devices"), listedDevices()}};
    if (type == QLatin1String("getCurrentDevice"))
        return {{QStringLiteral("id"), m_current}};
    if (type == QLatin1String("setCurrentDevice")) {
        Camera* c = needCamera();
        if (c && c->id != m_current) {
            m_current = c->id;
            m_pendingEvents.append(selectEvent(c->id));
        }
        return {};
    }
    if (type == QLatin1String("isSupportFilters"))
        return support(&Camera::supportFilters);
    if (type == QLatin1String("isSupportFaceEffect"))
        return support(&Camera::supportFaceEffect);
    if (type == QLatin1String("isSupportBackgroundRemove"))
        return support(&Camera::supportBackgroundRemove);
    if (type == QLatin1String("isSupportEptz"))
        return support(&Camera::supportEptz);
    if (type == QLatin1String("setEnableFilters")) {
        Camera* c = needCamera();
        const bool enable = request.value(QStringLiteral("enable")).toBool();
        if (c && c->filtersEnabled != enable) {
            c->filtersEnabled = enable;
            m_pendingEvents.append(engineEvent("filtersParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("getFiltersValue")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("enable"), c->filtersEnabled}} : QJsonObject();
    }
    if (type == QLatin1String("getSupportEffects")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("effects"), c->faceEffects}} : QJsonObject();
    }
    if (type == QLatin1String("setEnableFaceEffect")) {
        Camera* c = needCamera();
        const bool enable = request.value(QStringLiteral("enable")).toBool();
        if (c && c->faceEffectEnabled != enable) {
            c->faceEffectEnabled = enable;
            m_pendingEvents.append(engineEvent("faceEffectParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("setFaceEffectIndex")) {
        Camera* c = needCamera();
        const int index = request.value(QStringLiteral("index")).toInt();
        if (c && c->faceEffectIndex != index) {
            c->faceEffectIndex = index;
            m_pendingEvents.append(engineEvent("faceEffectParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("getFaceEffectIndex")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("enable"), c->faceEffectEnabled},
                               {QStringLiteral("index"), c->faceEffectIndex}}
                 : QJsonObject();
    }
    if (type == QLatin1String("setEnableBackgroundRemove")) {
        Camera* c = needCamera();
        const bool enable = request.value(QStringLiteral("enable")).toBool();
        if (c && c->backgroundRemoveEnabled != enable) {
            c->backgroundRemoveEnabled = enable;
            m_pendingEvents.append(engineEvent("backgroundRemoveParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("setBackgroundRemoveMode")) {
        Camera* c = needCamera();
        const QString mode = request.value(QStringLiteral("mode")).toString();
        if (c && c->backgroundRemoveMode != mode) {
            c->backgroundRemoveMode = mode;
            m_pendingEvents.append(engineEvent("backgroundRemoveParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("getBackgroundRemoveMode")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("enable"), c->backgroundRemoveEnabled},
                               {QStringLiteral("mode"), c->backgroundRemoveMode}}
                 : QJsonObject();
    }
    if (type == QLatin1String("takeSnapshot")) {
        ++m_snapshots;
        return {};
    }
    if (type == QLatin1String("getZoomValue")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("value"), c->zoom}} : QJsonObject();
    }
    if (type == QLatin1String("setZoomValue")) {
        Camera* c = needCamera();
        const int value = request.value(QStringLiteral("value")).toInt();
        if (c && c->zoom != value) {
            c->zoom = value;
            m_pendingEvents.append(engineEvent("zoomParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("getSupportFocusMode")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("manual"), c->focusManual},
                               {QStringLiteral("auto"), c->focusAuto},
                               {QStringLiteral("once"), c->focusOnce}}
                 : QJsonObject();
    }
    if (type == QLatin1String("getFocusMode")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("mode"), c->focusMode}} : QJsonObject();
    }
    if (type == QLatin1String("setFocusMode")) {
        Camera* c = needCamera();
        const QString mode = request.value(QStringLiteral("mode")).toString();
        if (c && c->focusMode != mode) {
            c->focusMode = mode;
            m_pendingEvents.append(engineEvent("focusParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("getManualFocusRange")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("min"), c->focusMin}, {QStringLiteral("max"), c->focusMax}}
                 : QJsonObject();
    }
    if (type == QLatin1String("getManualFocusValue")) {
        Camera* c = needCamera();
        return c ? QJsonObject{{QStringLiteral("value"), c->focusValue}} : QJsonObject();
    }
    if (type == QLatin1String("setManualFocusValue")) {
        Camera* c = needCamera();
        const int value = request.value(QStringLiteral("value")).toInt();
        if (c && c->focusValue != value) {
            c->focusValue = value;
            m_pendingEvents.append(engineEvent("focusParamChange", c->id));
        }
        return {};
    }
    if (type == QLatin1String("getSupportVideoProperty")) {
        Camera* c = needCamera();
        if (!c)
            return {};
        QJsonArray properties;
        for (const QJsonValue& v : std::as_const(c->videoProperties)) {
            QJsonObject p = v.toObject();
            p.remove(QStringLiteral("value"));
            properties.append(p);
        }
        return {{QStringLiteral("properties"), properties}};
    }
    if (type == QLatin1String("getVideoProperty")) {
        Camera* c = needCamera();
        if (!c)
            return {};
        const QString name = request.value(QStringLiteral("name")).toString();
        for (const QJsonValue& v : std::as_const(c->videoProperties)) {
            const QJsonObject p = v.toObject();
            if (p.value(QStringLiteral("name")).toString() == name)
                return {{QStringLiteral("value"), p.value(QStringLiteral("value"))},
                        {QStringLiteral("auto"), p.value(QStringLiteral("auto"))}};
        }
        *error = QStringLiteral("unknown property");
        return {};
    }
    if (type == QLatin1String("setVideoProperty")) {
        Camera* c = needCamera();
        if (!c)
            return {};
        const QString name = request.value(QStringLiteral("name")).toString();
        QJsonValue value = request.value(QStringLiteral("value"));
        if (m_videoWriteOffset != 0 && value.isDouble())
            value = value.toInt() + m_videoWriteOffset;
        const QJsonValue automatic = request.value(QStringLiteral("auto"));
        for (int i = 0; i < c->videoProperties.size(); ++i) {
            QJsonObject p = c->videoProperties.at(i).toObject();
            if (p.value(QStringLiteral("name")).toString() != name)
                continue;
            if (p.value(QStringLiteral("value")) != value || p.value(QStringLiteral("auto")) != automatic) {
                p.insert(QStringLiteral("value"), value);
                p.insert(QStringLiteral("auto"), automatic);
                c->videoProperties.replace(i, p);
                QJsonObject e = engineEvent("videoPropertyParamChange", c->id);
                e.insert(QStringLiteral("name"), name);
                e.insert(QStringLiteral("value"), value);
                e.insert(QStringLiteral("auto"), automatic);
                m_pendingEvents.append(e);
            }
            return {};
        }
        *error = QStringLiteral("unknown property");
        return {};
    }
    *error = QStringLiteral("unknown request");
    return {};
}

// ---- the ePTZ endpoint ----

QList<FakeOptivoEngine::Frame> FakeOptivoEngine::eptzRequests() const
{
    QList<Frame> out;
    for (const Frame& f : m_frames) {
        if (f.eptz)
            out.append(f);
    }
    return out;
}

void FakeOptivoEngine::sendEptzEvent(const QJsonObject& event)
{
    const QString text = QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
    for (QWebSocket* socket : std::as_const(m_eptzLinks))
        socket->sendTextMessage(text);
}

void FakeOptivoEngine::handleEptz(QWebSocket* socket, int link, const QString& text)
{
    Frame frame;
    frame.atMs = m_clock.elapsed();
    frame.link = link;
    frame.text = text;
    frame.current = m_current;
    frame.eptz = true;
    frame.object = QJsonDocument::fromJson(text.toUtf8()).object();
    m_frames.append(frame);
    emit frameReceived(m_frames.size() - 1);

    const QJsonObject& request = frame.object;
    const QString type = request.value(QStringLiteral("request-type")).toString();
    if (type.isEmpty())
        return;
    const Answer mode = m_answers.value(type, Answer::Ok);
    if (mode == Answer::Silent)
        return;
    QString error;
    bool changed = false;
    QJsonObject reply;
    if (mode == Answer::Error)
        error = QStringLiteral("request refused");
    else
        reply = answerEptz(type, request, &error, &changed);
    if (!error.isEmpty())
        reply = QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), error}};
    else
        reply.insert(QStringLiteral("status"), QStringLiteral("ok"));
    const QJsonValue id = request.value(QStringLiteral("message-id"));
    if (mode == Answer::StringId)
        reply.insert(QStringLiteral("message-id"), id.toString());
    else
        reply.insert(QStringLiteral("message-id"), id.toString().toLongLong());
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    // A camera selected here is announced on the main endpoint's links.
    const QList<QJsonObject> pending = std::exchange(m_pendingEvents, {});
    for (const QJsonObject& e : pending)
        announce(e);
    if (type == QLatin1String("setCurrentDevice") && error.isEmpty() && m_eptzSelectionsToSwitch > 0) {
        --m_eptzSelectionsToSwitch;
        setCurrentCamera(m_switchAfterEptzSelection);
    }
    if (changed) {
        sendEptzEvent({{QStringLiteral("event-type"), QStringLiteral("eptzParamChange")},
                       {QStringLiteral("id"), m_current}});
    }
}

QJsonObject FakeOptivoEngine::answerEptz(const QString& type, const QJsonObject& request, QString* error,
                                         bool* changed)
{
    const auto target = [&]() -> Camera* { return cameraFor(request); };
    if (type == QLatin1String("getDeviceList"))
        return {{QStringLiteral("devices"), listedDevices()}};
    if (type == QLatin1String("isOptivoGraphRunning"))
        return {{QStringLiteral("running"), m_graphRunning}};
    if (type == QLatin1String("currentProfileMode"))
        return {{QStringLiteral("mode"), m_profileMode}};
    if (type == QLatin1String("getCurrentDevice"))
        return {{QStringLiteral("id"), m_current}};
    Camera* camera = target();
    if (!camera) {
        *error = QStringLiteral("unknown device");
        return {};
    }
    if (type == QLatin1String("setCurrentDevice")) {
        if (m_current != camera->id) {
            m_current = camera->id;
            m_pendingEvents.append(selectEvent(camera->id));
        }
        return {};
    }
    if (type == QLatin1String("isSupportEptz"))
        return camera->eptzSupport;
    if (type == QLatin1String("getEptzMode"))
        return {{QStringLiteral("mode"), camera->eptzMode}, {QStringLiteral("enable"), camera->eptzEnabled}};
    if (type == QLatin1String("getEptzPresetIndex"))
        return {{QStringLiteral("index"), camera->eptzPreset}};
    if (type == QLatin1String("setEnableEptz")) {
        camera->eptzEnabled = request.value(QStringLiteral("enable")).toBool();
        *changed = true;
        return {};
    }
    if (type == QLatin1String("setEptzMode")) {
        camera->eptzMode = request.value(QStringLiteral("mode")).toString();
        *changed = true;
        return {};
    }
    if (type == QLatin1String("setEptzPresetIndex")) {
        camera->eptzPreset = request.value(QStringLiteral("index")).toInt();
        *changed = true;
        return {};
    }
    if (type == QLatin1String("updateEptzImage"))
        return {};
    if (type == QLatin1String("getEptzImage")) {
        const int index = request.value(QStringLiteral("index")).toInt();
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((index * 50) % 360, 200, 220));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return {{QStringLiteral("image"), QString::fromLatin1(png.toBase64())}};
    }
    *error = QStringLiteral("unknown request");
    return {};
}
