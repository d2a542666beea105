#pragma once
// The package system's book of live package connections: the sockets of SDK
// v2 packages (by package uuid, in registration order) and the one socket of
// the open property page (by widget instance id). Events to a package or to
// the property page go out through it as one compact JSON text frame, or are
// dropped with a log line; nothing is queued. It never creates sockets: it
// stores, uses and retires (aborts or deletes later) those the package server
// hands over. Registrations are recorded as they come; checking who may
// register is the package system facade's. Message bodies never reach the
// log (settings carry the package's secrets). GUI thread only.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QWebSocket;

class PackageConnectionInteractor
{
public:
    // Installed by the package system facade, which owns it and outlives the
    // interactor's use of it.
    struct Callback
    {
        // The package uuid that provides the widget instance; "" when unknown.
        std::function<QString(const QString& widgetUuid)> queryWidgetPackage;
        // The property page of the widget instance went away.
        std::function<void(const QString& widgetUuid)> propertyViewDisappeared;
    };

    PackageConnectionInteractor();
    ~PackageConnectionInteractor();
    PackageConnectionInteractor(const PackageConnectionInteractor&) = delete;
    PackageConnectionInteractor& operator=(const PackageConnectionInteractor&) = delete;

    void init(Callback* callback);

    // Records {message "uuid", socket} without any check; always true.
    bool registerPackage(QWebSocket* socket, QJsonObject& message);
    // Makes {message "uuid", socket} the property page's connection, aborting
    // the previous page's socket. False (nothing changes) for an empty uuid.
    bool registerProperty(QWebSocket* socket, QJsonObject& message);

    // To the first package entry of `uuid`, when its socket is connected.
    void sendPackageEvent(const QString& uuid, const QJsonObject& event);
    // To the property page, when it is registered under `uuid` and connected.
    void sendPropertyEvent(const QString& uuid, const QJsonObject& event);

    // Aborts the property page when it shows a widget of the package, then
    // forgets the package's first connection (its socket is deleted later).
    void disconnect(const QString& packageUuid);
    // A socket the package server reports as disconnected. True when it was
    // one of this book's (it is then deleted later and forgotten).
    bool lost(QWebSocket* socket);
    // The uuid registered for the socket ("" when none); `isPropertyView`
    // (may be null) tells whether it is the property page's.
    QString find(QWebSocket* socket, bool* isPropertyView) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};
