#pragma once
// What a log line may show of values that can carry secrets: an address
// without its query, fragment and user information (links and page
// addresses carry tokens there), and of a JSON object its keys only (widget
// payloads and requests hold whatever a package keeps).

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace LogSafe {

inline QString url(const QUrl& address)
{
    return address.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

inline QString url(const QString& address)
{
    return url(QUrl(address, QUrl::TolerantMode));
}

inline QString keysOf(const QJsonObject& object)
{
    return QStringLiteral("{") + object.keys().join(QLatin1Char(',')) + QStringLiteral("}");
}

} // namespace LogSafe
