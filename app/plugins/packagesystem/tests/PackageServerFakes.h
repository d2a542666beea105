#pragma once
// Recording package systems on both sides of the package server, a client on
// 127.0.0.1, and the captured log, shared by the package server's tests and
// its fuzz target.

#include "plugins/EmptyPackageSystem.h"
#include "plugins/api/IWidgetPackageSystem.h"
#include "plugins/packagesystem/PackageConnectionInteractor.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtWebSockets/QWebSocket>

namespace PackageServerFakes {

inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

struct Delivery
{
    QPointer<QWebSocket> connection;
    QString message; // compact JSON
};

// The SDK v2 side. With a book, it records the two registrations there and
// lets the book answer for lost connections, as the package system does;
// without one it claims the connections listed in `claimed`.
class RecordingPackageSystem : public EmptyPackageSystem
{
public:
    void dispatchEvent(QWebSocket* connection, QJsonObject& message) override
    {
        received.append(Delivery{connection, compact(message)});
        if (!book)
            return;
        const QString event = message.value(QStringLiteral("event")).toString();
        if (event == QLatin1String("RegisterPackageV2"))
            book->registerPackage(connection, message);
        else if (event == QLatin1String("RegisterPropertyView"))
            book->registerProperty(connection, message);
    }
    bool lostConnection(QWebSocket* connection) override
    {
        lost.append(connection);
        return book ? book->lost(connection) : claimed.contains(connection);
    }

    PackageConnectionInteractor* book = nullptr;
    QSet<QWebSocket*> claimed;
    QList<Delivery> received;
    QList<QWebSocket*> lost;
};

// The SDK v1 side.
class RecordingWidgetPackageSystem : public IWidgetPackageSystem
{
public:
    void dispatchEvent(QWebSocket* connection, QJsonObject& message) override
    {
        received.append(Delivery{connection, compact(message)});
    }
    bool lostConnection(QWebSocket* connection) override
    {
        lost.append(connection);
        return claims;
    }

    bool claims = false;
    QList<Delivery> received;
    QList<QWebSocket*> lost;
};

} // namespace PackageServerFakes
