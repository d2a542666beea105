#include "plugins/packagesystem/PackageConnectionInteractor.h"

#include "plugins/packagesystem/PackageSystemLog.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtWebSockets/QWebSocket>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct Entry
{
    QString uuid;
    QWebSocket* socket = nullptr; // not owned
};

QString eventName(const QJsonObject& event)
{
    return event.value(QStringLiteral("event")).toString();
}

QString compactText(const QJsonObject& event)
{
    return QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
}

bool isConnected(const QWebSocket* socket)
{
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

} // namespace

class PackageConnectionInteractor::Impl
{
public:
    QList<Entry> packages;         // registration order
    std::optional<Entry> property; // the open property page
    Callback* callback = nullptr;  // not owned
};

PackageConnectionInteractor::PackageConnectionInteractor() : d(std::make_unique<Impl>()) {}

PackageConnectionInteractor::~PackageConnectionInteractor()
{
    // Without a callback, lost() claims nothing while the sockets close.
    d->callback = nullptr;
    const std::optional<Entry> property = std::exchange(d->property, std::nullopt);
    const QList<Entry> packages = std::exchange(d->packages, {});
    if (property && property->socket)
        property->socket->abort();
    for (const Entry& entry : packages) {
        if (entry.socket)
            entry.socket->abort();
    }
}

void PackageConnectionInteractor::init(Callback* callback)
{
    d->callback = callback;
}

bool PackageConnectionInteractor::registerPackage(QWebSocket* socket, QJsonObject& message)
{
    d->packages.append(Entry{message.value(QStringLiteral("uuid")).toString(), socket});
    return true;
}

bool PackageConnectionInteractor::registerProperty(QWebSocket* socket, QJsonObject& message)
{
    const QString uuid = message.value(QStringLiteral("uuid")).toString();
    if (uuid.isEmpty()) {
        qCWarning(lcPackageSystem) << "[registerProperty] widgetId empty";
        return false;
    }
    if (d->property) {
        const QString previous = d->property->uuid;
        QWebSocket* previousSocket = d->property->socket;
        // The abort may report the socket lost at once, which removes the
        // entry and tells the facade; look at the entry again afterwards.
        if (previousSocket)
            previousSocket->abort();
        qCWarning(lcPackageSystem) << "[registerProperty] abort previous connection complete." << previous;
    }
    // An entry still present after the abort is dropped without notification.
    d->property = Entry{uuid, socket};
    return true;
}

void PackageConnectionInteractor::sendPackageEvent(const QString& uuid, const QJsonObject& event)
{
    // Only the first entry of the uuid is ever tried.
    const auto it = std::find_if(d->packages.cbegin(), d->packages.cend(),
                                 [&uuid](const Entry& entry) { return entry.uuid == uuid; });
    if (it == d->packages.cend()) {
        qCDebug(lcPackageSystem) << "Drop package event:" << uuid << eventName(event);
        return;
    }
    QWebSocket* socket = it->socket;
    if (!isConnected(socket)) {
        qCDebug(lcPackageSystem) << "[sendPackageEvent] drop" << uuid << eventName(event);
        return;
    }
    qCDebug(lcPackageSystem) << "[sendPackageEvent]" << uuid << eventName(event);
    socket->sendTextMessage(compactText(event));
    // Into the connection now, not at the event loop's next turn: a notice
    // sent while the caller keeps the loop busy (the quit notice during the
    // start-up) would otherwise wait, and be lost when the program ends
    // before the loop turns again.
    socket->flush();
}

void PackageConnectionInteractor::sendPropertyEvent(const QString& uuid, const QJsonObject& event)
{
    if (!d->property || d->property->uuid != uuid) {
        qCDebug(lcPackageSystem) << "Drop property view event" << uuid << eventName(event);
        return;
    }
    QWebSocket* socket = d->property->socket;
    if (!isConnected(socket)) {
        qCDebug(lcPackageSystem) << "[sendPropertyEvent] drop" << uuid << eventName(event);
        return;
    }
    qCDebug(lcPackageSystem) << "[sendPropertyEvent]" << uuid << eventName(event);
    socket->sendTextMessage(compactText(event));
}

void PackageConnectionInteractor::disconnect(const QString& packageUuid)
{
    if (!d->callback || !d->callback->queryWidgetPackage)
        return;
    if (d->property) {
        const QString widget = d->property->uuid;
        QWebSocket* socket = d->property->socket;
        if (d->callback->queryWidgetPackage(widget) == packageUuid) {
            // The entry itself goes when the package server reports the
            // aborted socket lost (possibly during the abort).
            if (socket)
                socket->abort();
            qCDebug(lcPackageSystem) << "[disconnect] Property View" << packageUuid;
        }
    }
    const auto it = std::find_if(d->packages.begin(), d->packages.end(),
                                 [&packageUuid](const Entry& entry) { return entry.uuid == packageUuid; });
    if (it == d->packages.end())
        return;
    qCDebug(lcPackageSystem) << "[disconnect] Package View" << packageUuid;
    QWebSocket* socket = it->socket;
    d->packages.erase(it);
    if (socket)
        socket->deleteLater();
}

bool PackageConnectionInteractor::lost(QWebSocket* socket)
{
    if (!d->callback || !d->callback->propertyViewDisappeared)
        return false;
    if (d->property && d->property->socket == socket) {
        // Taken out first, so that an abort reporting the socket again finds
        // nothing and the facade hears of the page once.
        const Entry entry = *std::exchange(d->property, std::nullopt);
        if (socket)
            socket->abort();
        qCDebug(lcPackageSystem) << "[disconnect] Property View" << entry.uuid;
        if (d->callback && d->callback->propertyViewDisappeared)
            d->callback->propertyViewDisappeared(entry.uuid);
        if (socket)
            socket->deleteLater();
        return true;
    }
    const auto it = std::find_if(d->packages.begin(), d->packages.end(),
                                 [socket](const Entry& entry) { return entry.socket == socket; });
    if (it == d->packages.end())
        return false;
    qCWarning(lcPackageSystem) << "[disconnect] lost " << it->uuid;
    d->packages.erase(it);
    if (socket)
        socket->deleteLater();
    return true;
}

QString PackageConnectionInteractor::find(QWebSocket* socket, bool* isPropertyView) const
{
    if (d->property && d->property->socket == socket) {
        if (isPropertyView)
            *isPropertyView = true;
        return d->property->uuid;
    }
    if (isPropertyView)
        *isPropertyView = false;
    for (const Entry& entry : d->packages) {
        if (entry.socket == socket)
            return entry.uuid;
    }
    return QString();
}
