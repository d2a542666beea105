// What packages and property pages send: the property page's registration,
// the sender check every other message passes, and one handler per event.

#include "plugins/packagesystem/KxPackageSystem.h"

#include "base/Base64ImageUtility.h"
#include "plugins/api/LaunchToken.h"
#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWebSockets/QWebSocket>

namespace {

const QString kEvent = QStringLiteral("event");
const QString kContext = QStringLiteral("context");
const QString kPayload = QStringLiteral("payload");
const QString kSettings = QStringLiteral("settings");
const QString kState = QStringLiteral("state");
const QString kImage = QStringLiteral("image");
const QString kSetSettings = QStringLiteral("orv.kx.plugin.event.set.settings");

QJsonObject payloadOf(const QJsonObject& message)
{
    return message.value(kPayload).toObject();
}

// The message as a warning may show it: package settings and widget
// payloads are never logged.
QJsonObject loggable(const QJsonObject& message)
{
    QJsonObject copy = message;
    const QString event = message.value(kEvent).toString();
    if (event == QLatin1String("setPackageSettings")) {
        QJsonObject payload = payloadOf(message);
        payload.remove(kSettings);
        copy.insert(kPayload, payload);
    } else if (event == QLatin1String("setWidgetSettings")) {
        copy.remove(kPayload);
    }
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------
// Entry and sender check

void KxPackageSystem::dispatchEvent(QWebSocket* connection, QJsonObject& message)
{
    if (!m_impl || !m_impl->owner)
        return;
    Impl& d = *m_impl;
    const QString event = message.value(kEvent).toString();
    if (event == d.registerPackageEvent) {
        const QString uuid = message.value(QStringLiteral("uuid")).toString();
        if (!d.acceptsRegistration(uuid, message.value(QStringLiteral("token")).toString(), connection)) {
            // Not a launch of ours waiting for its registration: nothing is
            // recorded and the connection goes.
            qCWarning(lcPackageSystem) << "[dispatchEvent] registration refused" << uuid;
            if (connection)
                connection->abort();
            return;
        }
        d.launches[uuid].registered = true;
        d.connectionInteractor.registerPackage(connection, message);
        packageRegistered(uuid);
        return;
    }
    if (event == d.registerPropertyViewEvent) {
        const QString context = message.value(QStringLiteral("uuid")).toString();
        // Only the page started for the selected instance, with its token.
        if (context.isEmpty() || context != d.settingsContext
            || !LaunchToken::matches(d.propertyViewToken, message.value(QStringLiteral("token")).toString())) {
            qCWarning(lcPackageSystem) << "[dispatchEvent] property view registration refused" << context;
            if (connection)
                connection->abort();
            return;
        }
        if (d.connectionInteractor.registerProperty(connection, message))
            propertyViewRegistered(context);
        return;
    }
    packageEventDidReceived(connection, message);
}

bool KxPackageSystem::Impl::belongsTo(const QString& context, const QString& senderId, bool isPropertyView) const
{
    if (isPropertyView)
        return context == senderId;
    return context == senderId || repository.queryPackageId(repository.queryWidgetUuid(context)) == senderId;
}

void KxPackageSystem::packageEventDidReceived(QWebSocket* connection, const QJsonObject& message)
{
    Impl& d = *m_impl;
    if (!message.contains(kEvent))
        return;
    const QString event = message.value(kEvent).toString();
    const auto handler = d.eventHandlers.find(event);
    const auto socketHandler = d.socketEventHandlers.find(event);
    if (handler == d.eventHandlers.end() && socketHandler == d.socketEventHandlers.end())
        return;
    bool isPropertyView = false;
    const QString sender = d.connectionInteractor.find(connection, &isPropertyView);
    if (sender.isEmpty()) {
        qCWarning(lcPackageSystem) << "[packageEventDidReceived] not registered, ignored:" << event;
        return;
    }
    const QString context = message.value(kContext).toString();
    if (!context.isEmpty() && !d.belongsTo(context, sender, isPropertyView)) {
        qCWarning(lcPackageSystem) << "[packageEventDidReceived] foreign context, ignored:" << event << sender << context;
        return;
    }
    if (handler != d.eventHandlers.end())
        handler->second(message);
    else
        socketHandler->second(message, connection);
}

bool KxPackageSystem::Impl::contextOf(const QJsonObject& message, const char* warning, QString& context) const
{
    context = message.value(kContext).toString();
    if (context.isEmpty()) {
        qCWarning(lcPackageSystem).noquote() << warning << loggable(message);
        return false;
    }
    return true;
}

void KxPackageSystem::Impl::installEventHandlers()
{
    auto bind = [this](const char* name, void (Impl::*member)(const QJsonObject&)) {
        eventHandlers[QLatin1String(name)] = [this, member](const QJsonObject& message) { (this->*member)(message); };
    };
    bind("setWidgetSettings", &Impl::doSetWidgetSettings);
    bind("getWidgetSettings", &Impl::doGetWidgetSettings);
    bind("setPackageSettings", &Impl::doSetPackageSettings);
    bind("getPackageSettings", &Impl::doGetPackageSettings);
    bind("openUrl", &Impl::doOpenUrl);
    bind("changeTitle", &Impl::doChangeStateTitle);
    bind("changeIcon", &Impl::doChangeStateImage);
    bind("changeImage", &Impl::doChangeOverlay);
    bind("changeState", &Impl::doChangeState);
    bind("changeFontAttribute", &Impl::doChangeFontAttribute);
    bind("changeActionEffect", &Impl::doChangeActionEffect);
    bind("getWidgetTitle", &Impl::doGetWidgetTitle);
    bind("getWidgetIcon", &Impl::doGetWidgetIcon);
    bind("getFontAttribute", &Impl::doGetFontAttribute);
    bind("sendToPropertyView", &Impl::doSendToPropertyView);
    bind("sendToPackage", &Impl::doSendToPackage);
    bind("__GA__", &Impl::doSendGaEvent);
    socketEventHandlers[QStringLiteral("sendLog")] = [this](const QJsonObject& message, QWebSocket* connection) {
        doSendDebugLog(connection, message);
    };
}

// ---------------------------------------------------------------------------
// Settings

void KxPackageSystem::Impl::doSetWidgetSettings(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] setWidgetSettings: no context", context))
        return;
    const QJsonObject payload = payloadOf(message);
    repository.updateWidgetPayload(context, payload);
    QJsonObject base = repository.queryWidgetBaseSettings(context);
    base.insert(kSettings, payload);
    const QJsonObject event{{QStringLiteral("target"), context},
                            {kEvent, QJsonObject{{QStringLiteral("type"), kSetSettings}, {kPayload, base}}}};
    if (updateSettingsFunc) {
        qCDebug(lcPackageSystem) << "Update widget settings to plugin system";
        updateSettingsFunc(context, event);
    }
    sendWidgetSettings(context, QString(), nullptr, true, false);
}

void KxPackageSystem::Impl::doGetWidgetSettings(const QJsonObject& message)
{
    QString context;
    if (contextOf(message, "[PackageSystem] getWidgetSettings: no context", context))
        sendWidgetSettings(context, QString(), nullptr, true, false);
}

void KxPackageSystem::Impl::doSetPackageSettings(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] setPackageSettings: no context", context))
        return;
    const bool fromPropertyView = context == settingsContext;
    const QString package = fromPropertyView ? repository.queryPackageId(repository.queryWidgetUuid(propertyViewContext))
                                             : context;
    qCDebug(lcPackageSystem) << "[PackageSystem] set Package Settings" << package;
    repository.updatePackageSettings(package, payloadOf(message).value(kSettings).toObject());
    if (fromPropertyView)
        sendPackageSettingsToPackage(package);
    else
        sendPackageSettingsToProperty(settingsContext);
}

void KxPackageSystem::Impl::doGetPackageSettings(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] getPackageSettings: no context", context))
        return;
    if (context == settingsContext)
        sendPackageSettingsToProperty(context);
    else
        sendPackageSettingsToPackage(context);
}

void KxPackageSystem::Impl::sendPackageSettingsToProperty(const QString& context)
{
    const QString package = repository.queryPackageId(repository.queryWidgetUuid(context));
    sendEventToProperty(context, QJsonObject{{kEvent, QStringLiteral("didReceivePackageSettings")},
                                             {kPayload, repository.queryPackageSettings(package)}});
}

// ---------------------------------------------------------------------------
// Log, links and analytics

void KxPackageSystem::Impl::doSendDebugLog(QWebSocket* connection, const QJsonObject& message)
{
    bool isPropertyView = false;
    const QString id = connectionInteractor.find(connection, &isPropertyView);
    QString prefix;
    if (isPropertyView) {
        const QString widget = repository.queryWidgetUuid(id);
        prefix = QStringLiteral("[%1][%2][%3]").arg(repository.queryPackageId(widget), widget, id);
    } else {
        prefix = QStringLiteral("[%1]").arg(id);
    }
    if (!message.value(kPayload).isObject())
        return;
    const QString text = payloadOf(message).value(QStringLiteral("message")).toString();
    qCDebug(lcPackageSystem).noquote().nospace() << "[PackageLog]" << prefix << " " << text;
    if (sendLogEventMonitor)
        sendLogEventMonitor(text);
}

void KxPackageSystem::Impl::doOpenUrl(const QJsonObject& message)
{
    const QString text = payloadOf(message).value(QStringLiteral("url")).toString();
    if (text.isEmpty())
        return;
    // Only web addresses: a package must not open local files or programs.
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] openUrl: refused" << url.scheme();
        return;
    }
    QDesktopServices::openUrl(url);
}

void KxPackageSystem::Impl::doSendGaEvent(const QJsonObject& message)
{
    const QJsonObject payload = payloadOf(message);
    if (gaEventMonitor)
        gaEventMonitor(payload.value(QStringLiteral("key")).toString(), payload.value(QStringLiteral("params")).toObject());
}

// ---------------------------------------------------------------------------
// The key face

void KxPackageSystem::Impl::doChangeStateTitle(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] Change Title: no context", context))
        return;
    const QJsonObject payload = payloadOf(message);
    const QString title = payload.value(QStringLiteral("title")).toString();
    const int state = payload.value(kState).toInt();
    if (state == repository.queryWidgetCurrentState(context) && !repository.queryIfWidgetUserTitle(context, state))
        displayViewInteractor.changeTitle(context, title);
    repository.changeWidgetTitle(context, state, title);
}

void KxPackageSystem::Impl::doChangeStateImage(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] Change Icon: no context", context))
        return;
    const QJsonObject payload = payloadOf(message);
    const QString image = payload.value(kImage).toString();
    const int state = payload.value(kState).toInt();
    if (state == repository.queryWidgetCurrentState(context) && !repository.queryIfWidgetUserImage(context, state)) {
        if (!image.isEmpty()) {
            displayViewInteractor.changeIconPixmap(context, Base64ImageUtility::toPixmap(image));
        } else {
            qCDebug(lcPackageSystem) << "[PackageSystem] Dev Change Icon: set to null" << context << state;
            const QJsonObject preset = repository.queryWidgetPreset(repository.queryWidgetUuid(context));
            const QString path =
                preset.value(QStringLiteral("states")).toArray().at(state).toObject().value(kImage).toString();
            displayViewInteractor.changeIconPath(context, path);
        }
    }
    repository.changeWidgetIcon(context, state, image);
}

void KxPackageSystem::Impl::doChangeOverlay(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] Change Image: no context", context))
        return;
    const QString image = payloadOf(message).value(kImage).toString();
    if (!image.isEmpty()) {
        displayViewInteractor.changeOverlay(context, Base64ImageUtility::toPixmap(image));
    } else {
        qCDebug(lcPackageSystem) << "[PackageSystem] Change Image: set to null";
        displayViewInteractor.hideOverlay(context);
    }
}

void KxPackageSystem::Impl::doChangeState(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] Change State: no context", context))
        return;
    const int state = payloadOf(message).value(kState).toInt();
    if (state != repository.queryWidgetCurrentState(context))
        repository.updateWidgetCurrentState(context, state);
    const QString title = repository.queryWidgetTitle(context, state);
    bool isImageData = false;
    const QString image = repository.queryWidgetIcon(context, state, isImageData);
    if (isImageData)
        displayViewInteractor.changeStatePixmap(context, title, Base64ImageUtility::toPixmap(image));
    else
        displayViewInteractor.changeStateIcon(context, title, image);
}

void KxPackageSystem::Impl::doChangeFontAttribute(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] Change Font: no context", context))
        return;
    const QJsonObject payload = payloadOf(message);
    KxDisplayViewAttribute attribute;
    attribute.family = payload.value(QStringLiteral("family")).toString();
    attribute.size = payload.value(QStringLiteral("size")).toInt();
    QColor color;
    color.setNamedColor(payload.value(QStringLiteral("color")).toString());
    attribute.color = color;
    const QString alignment = payload.value(QStringLiteral("hAlignment")).toString();
    attribute.horAlignment = alignment == QLatin1String("left") ? 1 : alignment == QLatin1String("right") ? 2 : 132;
    attribute.bold = payload.value(QStringLiteral("bold")).toBool();
    attribute.italic = payload.value(QStringLiteral("italic")).toBool();
    attribute.underLine = payload.value(QStringLiteral("underLine")).toBool();

    repository.updateWidgetFontAttribute(context, attribute);
    displayViewInteractor.changeFontAttribute(context, attribute);
    const QJsonObject json = KxDisplayViewAttribute::toJson(attribute);
    propertyViewInteractor.setViewAttribute(json);
    propertyViewInteractor.adjustView(json);
}

void KxPackageSystem::Impl::doChangeActionEffect(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] Change Action Effect: no context", context))
        return;
    const QJsonObject payload = payloadOf(message);
    const QString type = payload.value(QStringLiteral("type")).toString();
    const QString image = payload.value(kImage).toString();
    if (type == QLatin1String("clear")) {
        displayViewInteractor.clearEffect(context);
    } else if (type == QLatin1String("press")) {
        displayViewInteractor.clearEffect(context);
        if (!image.isEmpty()) {
            displayViewInteractor.keyPressEffect(context, Base64ImageUtility::toPixmap(image));
            return;
        }
        const QPixmap capture = displayViewInteractor.captureView(context);
        if (capture.isNull()) {
            qCCritical(lcPackageSystem) << "try to capture view for press effect, but pixmap is null";
            return;
        }
        displayViewInteractor.keyPressEffect(context, capture);
    } else if (type == QLatin1String("invalid")) {
        displayViewInteractor.invalidEffect(context, image.isEmpty() ? QPixmap(QStringLiteral(":/images/mainpage_btn_invalid.svg"))
                                                                     : Base64ImageUtility::toPixmap(image));
    } else if (type == QLatin1String("inactive")) {
        displayViewInteractor.inactiveEffect(context, image.isEmpty() ? QPixmap(QStringLiteral(":/images/mainpage_btn_disable.png"))
                                                                      : Base64ImageUtility::toPixmap(image));
    }
}

// ---------------------------------------------------------------------------
// Queries and relays

void KxPackageSystem::Impl::doGetWidgetTitle(const QJsonObject& message)
{
    QString context;
    if (contextOf(message, "[PackageSystem] getWidgetTitle: no context", context))
        sendWidgetTitleChanged(context);
}

void KxPackageSystem::Impl::doGetWidgetIcon(const QJsonObject& message)
{
    QString context;
    if (contextOf(message, "[PackageSystem] getWidgetIcon: no context", context))
        sendWidgetIconChanged(context);
}

void KxPackageSystem::Impl::doGetFontAttribute(const QJsonObject& message)
{
    QString context;
    if (contextOf(message, "[PackageSystem] getFontAttribute: no context", context))
        sendWidgetFontStyleChanged(context, repository.queryWidgetFontAttribute(context));
}

void KxPackageSystem::Impl::doSendToPropertyView(const QJsonObject& message)
{
    QString context;
    if (contextOf(message, "[PackageSystem] sendToPropertyView: no context", context))
        sendEventToProperty(context, message);
}

void KxPackageSystem::Impl::doSendToPackage(const QJsonObject& message)
{
    QString context;
    if (!contextOf(message, "[PackageSystem] sendToPackage: no context", context))
        return;
    const QString widget = repository.queryWidgetUuid(context);
    if (widget.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] sendToPackage: no uuid" << context;
        return;
    }
    const QString package = repository.queryPackageId(widget);
    if (package.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] sendToPackage: no packageId" << widget;
        return;
    }
    sendEventToPackage(package, message);
}
