/*
 * Connects the web sockets of widget programs and their property pages with the owner of the
 * controller. Requests enter through handleRequest, which checks the method and the sender's ids
 * before running a table entry; that entry answers, relays to the counterpart, or passes the
 * request to the owner by signal. Events from the owner enter through onWidgetReceived and become
 * JSON-RPC messages to the widget's socket. Both paths find sockets through client records, which
 * are created by token-checked registration. init has to run first, because with empty tables
 * every request and event is rejected as unknown.
 */
#include "plugins/widgetpackage/WidgetPackageController.h"

#include "plugins/widgetpackage/TableNames.h"
#include "plugins/api/LaunchToken.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"

#include "constants/KxWidgetProtocol.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtWebSockets/QWebSocket>

#include <algorithm>

namespace P = KxWidgetProtocol;

namespace {

const QString kJsonRpc = QStringLiteral("jsonrpc");
const QString kVersion = QStringLiteral("2.0");
const QString kMethod = QStringLiteral("method");
const QString kParams = QStringLiteral("params");
const QString kResult = QStringLiteral("result");
const QString kId = QStringLiteral("id");
const QString kToken = QStringLiteral("token");
const QString kPayload = QStringLiteral("payload");
const QString kTarget = QStringLiteral("target");
const QString kEvent = QStringLiteral("event");
const QString kType = QStringLiteral("type");
const QString kLanguage = QStringLiteral("language");
const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
const QString kUuid = QStringLiteral("uuid");
const QString kText = QStringLiteral("text");
const QString kTitles = QStringLiteral("titles");
const QString kIcons = QStringLiteral("icons");
const QString kTextFont = QStringLiteral("textFont");
const QString kFilePath = QStringLiteral("filePath");

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The owner may report an error as text or as a number: {"error": 5} gives "5". A result without
// an "error" key gives "0", which is also what is logged when nobody filled the result.
QString errorText(const QJsonObject& result)
{
    const QJsonValue error = result.value(kError);
    return error.isString() ? error.toString() : QString::number(error.toDouble());
}

// {"jsonrpc": "2.0", "method", "params"}: the shape of the sound and file
// answers, which carry no "id".
QJsonObject answerObject(const QString& method, const QJsonObject& params)
{
    return QJsonObject{{kJsonRpc, kVersion}, {kMethod, method}, {kParams, params}};
}

} // namespace

WidgetPackageController::WidgetPackageController(QObject* parent)
    : QObject(parent), m_languageCode(QStringLiteral("en_us"))
{
}

WidgetPackageController::~WidgetPackageController() = default;

// Both installers clear their table first, so a second call rebuilds the tables instead of adding
// duplicates.
void WidgetPackageController::init()
{
    installV1RequestHandler();
    installV1EventTasks();
}

QString WidgetPackageController::languageCode() const
{
    return m_languageCode;
}

// Only stores the code. A widget learns it when it registers or when a set-language event for it
// arrives, so connected widgets need that event after a change.
void WidgetPackageController::setLanguageCode(const QString& code)
{
    m_languageCode = code;
}

// Fills the table that handleRequest searches from front to back, so the first entry with a given
// name wins. The two registration handlers need the socket itself; the others ignore it and find
// their client through the id in "params".
void WidgetPackageController::installV1RequestHandler()
{
    m_requestTable.clear();
    const auto add = [this](const QString& method, RequestHandler handler) {
        m_requestTable.emplace_back(method, std::move(handler));
    };
    add(P::kRegisterWidget, [this](QWebSocket* socket, const QJsonObject& request) { registerPlugin(socket, request); });
    add(P::kRegisterProperty,
        [this](QWebSocket* socket, const QJsonObject& request) { registerProperty(socket, request); });
    // These eight methods share one handler, which passes the request on unchanged through
    // widgetRequest; no reply is sent from here.
    const RequestHandler forward = [this](QWebSocket*, const QJsonObject& request) { forwardRequest(request); };
    for (const QString& method : {P::kGetPayload, P::kGetTitle, P::kGetIcon, P::kGetTextFont, P::kSetPayload,
                                  P::kSetKeyDownEffect, P::kSetKeyUpEffect, P::kChangeState})
        add(method, forward);
    // An installed monitor takes image requests over completely, and widgetRequest is then not
    // emitted for them.
    add(P::kSetImage, [this](QWebSocket*, const QJsonObject& request) {
        if (m_singletonMonitor) {
            // Called through a copy, because the monitor may install another one through
            // monitorSingletonEvent while it runs, which would destroy the function being
            // executed.
            const SingletonMonitor monitor = m_singletonMonitor;
            monitor(request);
        } else
            forwardRequest(request);
    });
    add(P::kSendToProperty, [this](QWebSocket*, const QJsonObject& request) { onMessageToProperty(request); });
    add(P::kSendToWidget, [this](QWebSocket*, const QJsonObject& request) { onMessageToPlugin(request); });
    // Logs only when both "text" and "uuid" are present; anything else is dropped silently. Going
    // through QVariant lets numbers be printed as well as strings.
    add(P::kSendLog, [](QWebSocket*, const QJsonObject& request) {
        const QJsonValue params = request.value(kParams);
        if (!params.isObject())
            return;
        const QJsonObject object = params.toObject();
        if (object.contains(kText) && object.contains(kUuid))
            qCDebug(lcWidgetPackage).noquote() << "[External Widget]" << object.value(kUuid).toVariant().toString()
                                               << object.value(kText).toVariant().toString();
    });
    add(P::kControlSound, [this](QWebSocket*, const QJsonObject& request) {
        qCDebug(lcWidgetPackage).noquote() << "Control Sound:" << compact(request);
        // The signal needs an object to write to, but its content is dropped: the client gets no
        // answer to a sound command.
        QJsonObject result;
        emit mimicBackdoor(request, result);
    });
    add(P::kGetSoundOutputList, [this](QWebSocket*, const QJsonObject& request) {
        qCDebug(lcWidgetPackage).noquote() << "Get Sound Output List" << compact(request);
        onSoundOutputList(request);
    });
    add(P::kSelectAudioFile, [this](QWebSocket*, const QJsonObject& request) {
        qCDebug(lcWidgetPackage).noquote() << "Show file dialog" << compact(request);
        onShowFileDialog(request);
    });
    add(P::kReviewFileInfo, [this](QWebSocket*, const QJsonObject& request) {
        qCDebug(lcWidgetPackage).noquote() << "review file info" << compact(request);
        onReviewFileInfo(request);
    });
}

// Each task receives the target id and the whole event, and turns them into one message for the
// widget registered under that id.
void WidgetPackageController::installV1EventTasks()
{
    m_eventTasks.clear();
    // Reads event → "event" → "payload". A missing or mistyped level yields an empty object, so
    // the tasks need no checks of their own and send empty values instead.
    const auto payloadOf = [](const QJsonObject& event) {
        return event.value(kEvent).toObject().value(kPayload).toObject();
    };
    const auto add = [this](const QString& type, EventTask task) { m_eventTasks.emplace_back(type, std::move(task)); };

    // Makes a task whose message carries just the id: for target "w1" the params are {"id": "w1"}.
    // The pointer `missing` is stored in the task, so it must be a string literal or something
    // else that outlives the table.
    const auto idOnly = [this](const QString& method, const char* missing) {
        return [this, method, missing](const QString& target, const QJsonObject&) {
            sendToPluginOf(target, method, QJsonObject{{kId, target}}, missing);
        };
    };
    add(OrvKxPluginEventType::kKeyUpEvent, idOnly(P::kWidgetKeyUp, "keyup: unable to find "));
    add(OrvKxPluginEventType::kKeyDownEvent, idOnly(P::kWidgetKeyDown, "keyDown: unable to find "));
    add(OrvKxPluginEventType::kAppTriggeredEvent, idOnly(P::kWidgetTriggered, "appTriggered: unable to find "));
    add(OrvKxPluginEventType::kDidReceiveSettingsEvent, [this, payloadOf](const QString& target, const QJsonObject& event) {
        qCDebug(lcWidgetPackage).noquote() << "Start to convert the event" << target << compact(event);
        // The settings sit one level deeper than payloadOf reaches: {"event": {"payload":
        // {"payload": {"a": 1}}}} sends {"a": 1} as the payload.
        sendToPluginOf(target, P::kUpdatePayload,
                       QJsonObject{{kId, target}, {kPayload, payloadOf(event).value(kPayload).toObject()}},
                       "appTriggered: unable to find ");
    });
    // The event is only a trigger. The language sent is the stored m_languageCode, so
    // setLanguageCode has to be called before the event is delivered.
    add(OrvKxPluginEventType::kSetLanguageEvent, [this](const QString& target, const QJsonObject& event) {
        qCDebug(lcWidgetPackage).noquote() << "Set language" << target << compact(event);
        ClientInfo* client = findPlugin(target);
        if (!client) {
            qCWarning(lcWidgetPackage).noquote() << QStringLiteral("appTriggered: unable to find ") + target;
            return;
        }
        QJsonObject params{{kLanguage, m_languageCode}};
        const QJsonObject message = makeMethodObject(P::kSetCurrentLanguage, &params);
        qCDebug(lcWidgetPackage).noquote() << "prepare to set language to web app" << compact(message);
        sendNotifyMessage(client->socket, message);
    });
    add(P::kUpdateTitle, [this, payloadOf](const QString& target, const QJsonObject& event) {
        qCDebug(lcWidgetPackage).noquote() << "Start to convert the event updateTitle" << target << compact(event);
        // Without a "titles" array the message still goes out, with an empty one; icons and fonts
        // below behave the same way.
        sendToPluginOf(target, P::kUpdateTitle,
                       QJsonObject{{kId, target}, {kTitles, payloadOf(event).value(kTitles).toArray()}},
                       "updateTitle: unable to find ");
    });
    add(P::kUpdateIcon, [this, payloadOf](const QString& target, const QJsonObject& event) {
        qCDebug(lcWidgetPackage).noquote() << "Start to convert the event updateIcon" << target << compact(event);
        sendToPluginOf(target, P::kUpdateIcon,
                       QJsonObject{{kId, target}, {kIcons, payloadOf(event).value(kIcons).toArray()}},
                       "updateIcon: unable to find ");
    });
    add(P::kUpdateTextFont, [this, payloadOf](const QString& target, const QJsonObject& event) {
        qCDebug(lcWidgetPackage).noquote() << "Start to convert the event updateTextFont" << target << compact(event);
        sendToPluginOf(target, P::kUpdateTextFont,
                       QJsonObject{{kId, target}, {kTextFont, payloadOf(event).value(kTextFont).toObject()}},
                       "updateTextFont: unable to find ");
    });
}

QStringList WidgetPackageController::requestMethods() const
{
    return tableNames(m_requestTable);
}

QStringList WidgetPackageController::eventTypes() const
{
    return tableNames(m_eventTasks);
}

// Rejects in a fixed order: unknown method, unregistered connection, foreign id. Refusals are only
// logged, and the client receives no error message.
void WidgetPackageController::handleRequest(QWebSocket* socket, QJsonObject& request)
{
    const QString method = request.value(kMethod).toString();
    const auto entry = std::find_if(m_requestTable.cbegin(), m_requestTable.cend(),
                                    [&method](const auto& item) { return item.first == method; });
    if (entry == m_requestTable.cend()) {
        qCCritical(lcWidgetPackage).noquote() << "Unsupported method" << method;
        return;
    }
    // The two registration methods skip the ownership check because a connection has no ids before
    // it registers; they check a launch token instead.
    if (method != P::kRegisterWidget && method != P::kRegisterProperty) {
        // Only a registered connection speaks, and only for its own ids.
        const QSet<QString> own = idsOf(socket);
        if (own.isEmpty()) {
            qCWarning(lcWidgetPackage).noquote() << "Request of an unregistered connection dropped:" << method;
            return;
        }
        const QJsonValue params = request.value(kParams);
        // A request without an id passes here, and its handler decides what to do with it. An id
        // that is present must be a string: a socket registered as "7" is refused when it sends
        // the number 7.
        if (params.isObject() && params.toObject().contains(kId)) {
            const QJsonValue id = params.toObject().value(kId);
            if (!id.isString() || !own.contains(id.toString())) {
                qCWarning(lcWidgetPackage).noquote()
                    << "Request for another id dropped:" << method << id.toVariant().toString();
                return;
            }
        }
    }
    // The handler may be reached again from inside (a nested event loop of
    // the owner); a copy keeps it alive whatever happens to the table.
    const RequestHandler handler = entry->second;
    handler(socket, request);
}

// Expects {"target": id, "event": {"type": name, ...}}. The type selects the task, which gets the
// outer event, so the tasks read their data from below "event" again.
void WidgetPackageController::onWidgetReceived(const QJsonObject& event)
{
    const QString target = event.value(kTarget).toString();
    const QJsonValue inner = event.value(kEvent);
    if (!inner.isObject()) {
        qCCritical(lcWidgetPackage) << "WidgetPackageController::onWidgetReceived empty events.";
        return;
    }
    const QString type = inner.toObject().value(kType).toString();
    if (type.isEmpty()) {
        qCCritical(lcWidgetPackage) << "WidgetPackageController::onWidgetReceived empty method";
        return;
    }
    const auto entry = std::find_if(m_eventTasks.cbegin(), m_eventTasks.cend(),
                                    [&type](const auto& item) { return item.first == type; });
    if (entry == m_eventTasks.cend()) {
        qCWarning(lcWidgetPackage).noquote() << QStringLiteral("No such method!! ") + type << target;
        return;
    }
    entry->second(target, event);
}

// `missing` is the start of the warning logged when no widget is registered under the target; the
// message is then dropped, not queued. params is taken by value so that its address can be handed
// to makeMethodObject.
void WidgetPackageController::sendToPluginOf(const QString& target, const QString& method, QJsonObject params,
                                             const char* missing)
{
    ClientInfo* client = findPlugin(target);
    if (!client) {
        qCWarning(lcWidgetPackage).noquote() << QLatin1String(missing) + target;
        return;
    }
    sendNotifyMessage(client->socket, makeMethodObject(method, &params));
}

// An id is accepted with its own launch token, or with the token of a singleton entry that lists
// it as a client. With entry "e1" holding client "c1", a program may register as "c1" by
// presenting the token issued for "e1". An empty id is refused, so no record ever has one.
bool WidgetPackageController::acceptsRegistration(const QString& id, const QString& token) const
{
    if (id.isEmpty())
        return false;
    if (LaunchToken::matches(m_launchTokens.value(id), token))
        return true;
    for (auto it = m_singletonClients.cbegin(); it != m_singletonClients.cend(); ++it) {
        if ((it.key() == id || it.value().contains(id)) && LaunchToken::matches(m_launchTokens.value(it.key()), token))
            return true;
    }
    return false;
}

// Collects the ids a connection may speak for: those it registered, as widget or property page,
// plus the singleton clients listed under them. A socket registered as "e1" with clients "c1" and
// "c2" yields all three. The set is computed anew for each request, so added or removed clients
// count at once.
QSet<QString> WidgetPackageController::idsOf(QWebSocket* socket) const
{
    QSet<QString> ids;
    if (!socket)
        return ids;
    const auto collect = [&](const QList<ClientInfo>& records, const QSet<QWebSocket*>& sockets) {
        // The socket set answers quickly whether the list needs scanning, which requires both to
        // be changed together wherever a record is added or dropped.
        if (!sockets.contains(socket))
            return;
        for (const ClientInfo& record : records) {
            if (record.socket != socket)
                continue;
            ids.insert(record.uuid);
            const auto clients = m_singletonClients.constFind(record.uuid);
            if (clients != m_singletonClients.cend())
                for (const QString& client : clients.value())
                    ids.insert(client);
        }
    };
    collect(m_plugins, m_pluginSockets);
    collect(m_properties, m_propertySockets);
    return ids;
}

// Nothing changes until the token is accepted. A first registration adds a record and introduces
// widget and property page to each other; a repeated one on the same socket merely renames its
// record.
void WidgetPackageController::registerPlugin(QWebSocket* socket, const QJsonObject& request)
{
    const QJsonObject params = request.value(kParams).toObject();
    const QString id = params.value(kId).toString();
    if (!acceptsRegistration(id, params.value(kToken).toString())) {
        qCWarning(lcWidgetPackage).noquote() << "Widget registration refused for id" << id;
        return;
    }
    // A socket has at most one widget record. The new id replaces the old one, which is no longer
    // found afterwards; only the result is sent, without connection notices or language.
    if (m_pluginSockets.contains(socket)) {
        if (ClientInfo* record = findPlugin(socket))
            record->uuid = id;
        sendNotifyMessage(socket, makeResultObject(P::kRegisterWidget));
        return;
    }
    m_pluginSockets.insert(socket);
    m_plugins.append(ClientInfo{id, socket, false});
    // The property page was here first, so both sides are told now. If the widget comes first,
    // registerProperty does the same from the other side.
    if (ClientInfo* property = findProperty(id)) {
        notifyWidgetConntected(*property);
        QJsonObject notice{{kId, id}};
        sendNotifyMessage(socket, makeMethodObject(P::kPropertyConnected, &notice));
    } else {
        qCWarning(lcWidgetPackage).noquote() << QStringLiteral("unable to find property ") + id;
    }
    sendNotifyMessage(socket, makeResultObject(P::kRegisterWidget));
    // Sent unasked, so a new widget knows the current language without waiting for a set-language
    // event.
    QJsonObject language{{kLanguage, m_languageCode}};
    sendNotifyMessage(socket, makeMethodObject(P::kSetCurrentLanguage, &language));
}

// Mirrors registerPlugin for property pages, with two differences: the result goes out before the
// connection notice, and no language message follows.
void WidgetPackageController::registerProperty(QWebSocket* socket, const QJsonObject& request)
{
    const QJsonObject params = request.value(kParams).toObject();
    const QString id = params.value(kId).toString();
    if (!acceptsRegistration(id, params.value(kToken).toString())) {
        qCWarning(lcWidgetPackage).noquote() << "Property registration refused for id" << id;
        return;
    }
    if (m_propertySockets.contains(socket)) {
        if (ClientInfo* record = findProperty(socket))
            record->uuid = id;
        const QJsonObject result = makeResultObject(P::kRegisterProperty);
        qCDebug(lcWidgetPackage).noquote() << compact(result);
        sendNotifyMessage(socket, result);
        return;
    }
    m_propertySockets.insert(socket);
    m_properties.append(ClientInfo{id, socket, false});
    sendNotifyMessage(socket, makeResultObject(P::kRegisterProperty));
    // The widget may not have connected yet; its own registration will then find this record and
    // send the notices.
    if (ClientInfo* widget = findPlugin(id)) {
        notifyPropertyConntected(*widget);
        QJsonObject notice{{kId, id}};
        sendNotifyMessage(socket, makeMethodObject(P::kWidgetConnected, &notice));
    } else {
        qCWarning(lcWidgetPackage).noquote() << QStringLiteral("unable to find plugin ") + id;
    }
}

void WidgetPackageController::forwardRequest(const QJsonObject& request)
{
    emit widgetRequest(request);
}

// Tells a property page that its widget has arrived, at most once per record. The flag is not
// reset when the widget reconnects or the record is renamed; a new property connection starts with
// a fresh record.
void WidgetPackageController::notifyWidgetConntected(ClientInfo& record)
{
    if (record.connectNotified)
        return;
    record.connectNotified = true;
    QJsonObject params{{kId, record.uuid}};
    sendNotifyMessage(record.socket, makeMethodObject(P::kWidgetConnected, &params));
}

// The counterpart for a widget's record, with the same once-only flag.
void WidgetPackageController::notifyPropertyConntected(ClientInfo& record)
{
    if (record.connectNotified)
        return;
    record.connectNotified = true;
    QJsonObject params{{kId, record.uuid}};
    sendNotifyMessage(record.socket, makeMethodObject(P::kPropertyConnected, &params));
}

// The outer "id" is the fixed JSON-RPC number 0, while the widget's id travels inside "params":
// {"jsonrpc": "2.0", "method": m, "id": 0, "params": {"id": "w1"}}. A null params leaves the key
// out.
QJsonObject WidgetPackageController::makeMethodObject(const QString& method, QJsonObject* params)
{
    QJsonObject message{{kJsonRpc, kVersion}, {kMethod, method}, {kId, 0}};
    if (params)
        message.insert(kParams, *params);
    return message;
}

// Same envelope, but the name of the finished registration stands under "result" instead of
// "method".
QJsonObject WidgetPackageController::makeResultObject(const QString& result, QJsonObject* params)
{
    QJsonObject message{{kJsonRpc, kVersion}, {kResult, result}, {kId, 0}};
    if (params)
        message.insert(kParams, *params);
    return message;
}

void WidgetPackageController::sendNotifyMessage(QWebSocket* socket, const QJsonObject& message)
{
    if (!socket)
        return;
    socket->sendTextMessage(compact(message));
}

void WidgetPackageController::onMessageToPlugin(const QJsonObject& request)
{
    relayToClient(request, true);
}

void WidgetPackageController::onMessageToProperty(const QJsonObject& request)
{
    relayToClient(request, false);
}

// Passes the request on word for word, without a new envelope. A widget and its property page
// register under the same id, so the id that handleRequest has matched to the sender also finds
// its counterpart.
void WidgetPackageController::relayToClient(const QJsonObject& request, bool toPlugin)
{
    const QJsonValue params = request.value(kParams);
    if (!params.isObject() || !params.toObject().contains(kId)) {
        qCWarning(lcWidgetPackage) << (toPlugin ? "invalid sendToPlugin command" : "invalid sendToProperty command");
        return;
    }
    const QString uuid = params.toObject().value(kId).toString();
    if (ClientInfo* target = toPlugin ? findPlugin(uuid) : findProperty(uuid))
        sendNotifyMessage(target->socket, request);
    else
        qCWarning(lcWidgetPackage).noquote()
            << (toPlugin ? QStringLiteral("no such plugin uuid: ") : QStringLiteral("no such property uuid: ")) + uuid;
}

// Asks the owner through mimicBackdoor and reads the result straight after the emit, so the
// connected slot has to fill it synchronously, under "success" or "error". The three file handlers
// below work the same way.
void WidgetPackageController::onSoundOutputList(const QJsonObject& request)
{
    const QJsonValue params = request.value(kParams);
    if (!params.isObject() || !params.toObject().contains(kId))
        return;
    const QString id = params.toObject().value(kId).toString();
    if (!findPlugin(id))
        return;
    // A slot may run an event loop in which this controller is deleted; touching a member after
    // the emit would then use freed memory.
    QPointer<WidgetPackageController> alive(this);
    QJsonObject result;
    emit mimicBackdoor(request, result);
    if (!alive)
        return;
    // Unlike in the file handlers, a failed query is still answered, with the id alone and no
    // "payload".
    QJsonObject answer{{kId, id}};
    if (result.contains(kSuccess))
        answer.insert(kPayload, result.value(kSuccess).toObject());
    else
        qCCritical(lcWidgetPackage).noquote() << "getSoundOutputList" << errorText(result);
    // The owner may have let the event loop run: the client is looked up again.
    if (ClientInfo* target = findPlugin(id))
        sendNotifyMessage(target->socket, answerObject(P::kUpdateSoundOutputList, answer));
}

void WidgetPackageController::onShowFileDialog(const QJsonObject& request)
{
    const QJsonValue params = request.value(kParams);
    if (!params.isObject() || !params.toObject().contains(kId))
        return;
    const QString id = params.toObject().value(kId).toString();
    if (!findPlugin(id))
        return;
    QPointer<WidgetPackageController> alive(this);
    QJsonObject result;
    emit mimicBackdoor(request, result);
    if (!alive)
        return;
    // Also taken when no slot filled the result. The client gets no message in that case.
    if (!result.contains(kSuccess)) {
        qCCritical(lcWidgetPackage).noquote() << "onShowFileDialog" << errorText(result);
        return;
    }
    // The owner returns the path as plain text, which is wrapped here: {"success": "/a.wav"}
    // becomes the payload {"filePath": "/a.wav"}.
    const QJsonObject answer{{kId, id}, {kPayload, QJsonObject{{kFilePath, result.value(kSuccess).toString()}}}};
    // Looked up again because the widget may have disconnected while the owner was busy; the
    // answer is then dropped.
    if (ClientInfo* target = findPlugin(id))
        sendNotifyMessage(target->socket, answerObject(P::kUpdateSelectFileName, answer));
}

void WidgetPackageController::onReviewFileInfo(const QJsonObject& request)
{
    qCDebug(lcWidgetPackage).noquote() << "Review file info" << compact(request);
    const QJsonObject params = request.value(kParams).toObject();
    if (!params.contains(kId))
        return;
    const QString id = params.value(kId).toString();
    if (!findPlugin(id))
        return;
    QPointer<WidgetPackageController> alive(this);
    QJsonObject result;
    emit mimicBackdoor(request, result);
    if (!alive)
        return;
    if (!result.contains(kSuccess)) {
        qCCritical(lcWidgetPackage).noquote() << "onReviewFileInfo" << errorText(result);
        return;
    }
    // Here "success" is expected to be an object and becomes the payload as it is; any other type
    // turns into an empty payload.
    const QJsonObject answer{{kId, id}, {kPayload, result.value(kSuccess).toObject()}};
    if (ClientInfo* target = findPlugin(id))
        sendNotifyMessage(target->socket, answerObject(P::kUpdateExistingFileInfo, answer));
}

void WidgetPackageController::onDeleteFileDialog(const QJsonObject& request)
{
    const QJsonObject params = request.value(kParams).toObject();
    // A request with an empty or missing payload is ignored before the owner is asked. A missing
    // id ends at the lookup below, as no record has an empty id.
    if (params.isEmpty() || params.value(kPayload).toObject().isEmpty())
        return;
    const QString id = params.value(kId).toString();
    if (!findPlugin(id))
        return;
    QPointer<WidgetPackageController> alive(this);
    QJsonObject result;
    emit mimicBackdoor(request, result);
    if (!alive)
        return;
    if (!result.contains(kSuccess)) {
        qCCritical(lcWidgetPackage).noquote() << "onDeleteFileDialog" << errorText(result);
        return;
    }
    const QJsonObject answer{{kId, id}, {kPayload, result.value(kSuccess).toObject()}};
    if (ClientInfo* target = findPlugin(id))
        sendNotifyMessage(target->socket, answerObject(P::kBackDeleteOption, answer));
}

// Compares registered ids only, so a singleton client that did not register itself is not found.
// The pointer refers into the list and must not be used after records are added or removed, nor
// across a signal to the owner.
WidgetPackageController::ClientInfo* WidgetPackageController::findPlugin(const QString& uuid)
{
    for (ClientInfo& record : m_plugins)
        if (record.uuid == uuid)
            return &record;
    return nullptr;
}

WidgetPackageController::ClientInfo* WidgetPackageController::findPlugin(QWebSocket* socket)
{
    for (ClientInfo& record : m_plugins)
        if (record.socket == socket)
            return &record;
    return nullptr;
}

WidgetPackageController::ClientInfo* WidgetPackageController::findProperty(const QString& uuid)
{
    for (ClientInfo& record : m_properties)
        if (record.uuid == uuid)
            return &record;
    return nullptr;
}

WidgetPackageController::ClientInfo* WidgetPackageController::findProperty(QWebSocket* socket)
{
    for (ClientInfo& record : m_properties)
        if (record.socket == socket)
            return &record;
    return nullptr;
}

// index must be valid. List and set are updated together here, before the socket is touched.
void WidgetPackageController::dropRecord(QList<ClientInfo>& records, QSet<QWebSocket*>& sockets, qsizetype index)
{
    const ClientInfo record = records.takeAt(index);
    sockets.remove(record.socket);
    // Aborting may report the same connection closed again at once; the
    // record is gone by then, so that nested call changes nothing.
    if (record.socket) {
        record.socket->abort();
        // Deferred, because this may run inside a signal handler of that very socket.
        record.socket->deleteLater();
    }
}

// Tells whether the socket had a record when the call began; it returns true even if the record
// vanished while the owner was stopping the sound.
bool WidgetPackageController::disconnet(QWebSocket* socket)
{
    if (!socket)
        return false;
    const auto indexOf = [socket](const QList<ClientInfo>& records) -> qsizetype {
        for (qsizetype i = 0; i < records.size(); ++i)
            if (records.at(i).socket == socket)
                return i;
        return -1;
    };
    qsizetype index = indexOf(m_plugins);
    if (index >= 0) {
        const QString uuid = m_plugins.at(index).uuid;
        // Sent while the record still exists, so the owner can still reach the client by its id.
        stopSoundPlayer(uuid);
        // The owner's answer may have changed the list.
        index = indexOf(m_plugins);
        if (index >= 0)
            dropRecord(m_plugins, m_pluginSockets, index);
        return true;
    }
    index = indexOf(m_properties);
    if (index >= 0) {
        const QString uuid = m_properties.at(index).uuid;
        stopSoundPlayer(uuid);
        // The earlier index may be stale after the signal to the owner, so it is searched again
        // here too.
        index = indexOf(m_properties);
        if (index >= 0)
            dropRecord(m_properties, m_propertySockets, index);
        return true;
    }
    return false;
}

// Closes every connection but leaves launch tokens and singleton clients in place, so programs can
// register again with the token they hold.
void WidgetPackageController::resetAllConnections()
{
    // Both lists are emptied before the first abort. If aborting reports a closed connection back
    // to disconnet, it finds no record and does nothing.
    const QList<ClientInfo> plugins = std::exchange(m_plugins, {});
    const QList<ClientInfo> properties = std::exchange(m_properties, {});
    m_pluginSockets.clear();
    m_propertySockets.clear();
    for (const QList<ClientInfo>* records : {&plugins, &properties}) {
        for (const ClientInfo& record : *records) {
            if (!record.socket)
                continue;
            record.socket->abort();
            record.socket->deleteLater();
        }
    }
}

// Replaces the previous monitor; passing an empty function sends image requests back to
// widgetRequest.
void WidgetPackageController::monitorSingletonEvent(SingletonMonitor monitor)
{
    m_singletonMonitor = std::move(monitor);
}

// Uses the same signal as client requests, but with "uuid" at the top level and no "params". The
// result is not read.
void WidgetPackageController::stopSoundPlayer(const QString& uuid)
{
    QJsonObject result;
    emit mimicBackdoor(QJsonObject{{kUuid, uuid}, {kMethod, QStringLiteral("forceStopDevice")}}, result);
}

// One token is stored per id, so issuing again invalidates the earlier one. Tokens are checked at
// registration only; a connection already registered stays.
QString WidgetPackageController::issueLaunchToken(const QString& id)
{
    const QString token = LaunchToken::make();
    m_launchTokens.insert(id, token);
    return token;
}

void WidgetPackageController::revokeLaunchToken(const QString& id)
{
    m_launchTokens.remove(id);
    // The clients were admitted through this entry's token, so they go with it. They must be added
    // again after a new token is issued.
    m_singletonClients.remove(id);
}

void WidgetPackageController::addSingletonClient(const QString& entryId, const QString& clientId)
{
    // operator[] creates the list for a first client. Repeated calls for one client leave a single
    // entry.
    QStringList& clients = m_singletonClients[entryId];
    if (!clients.contains(clientId))
        clients.append(clientId);
}

void WidgetPackageController::removeSingletonClient(const QString& entryId, const QString& clientId)
{
    const auto clients = m_singletonClients.find(entryId);
    if (clients == m_singletonClients.end())
        return;
    clients->removeAll(clientId);
    // Empty lists are erased, so acceptsRegistration walks only over entries that have clients.
    if (clients->isEmpty())
        m_singletonClients.erase(clients);
}
