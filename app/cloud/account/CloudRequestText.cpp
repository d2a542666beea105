#include "cloud/account/CloudRequestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace {

constexpr qsizetype kMaxLoggedText = 512;
const QString kHidden = QStringLiteral("***");

bool isSecretName(const QString& name)
{
    const QString n = name.toLower();
    return n.contains(QLatin1String("token")) || n.contains(QLatin1String("secret"))
        || n.contains(QLatin1String("password"));
}

QJsonValue hidden(const QJsonValue& value);

QJsonObject hidden(const QJsonObject& object)
{
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), isSecretName(it.key()) ? QJsonValue(kHidden) : hidden(it.value()));
    return out;
}

QJsonValue hidden(const QJsonValue& value)
{
    if (value.isObject())
        return hidden(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(hidden(v));
        return out;
    }
    return value;
}

} // namespace

QByteArray CloudRequestText::formBody(const FormItems& items)
{
    QByteArray body;
    for (const auto& item : items) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return body;
}

QString CloudRequestText::forLog(const QString& reply, const QStringList& secrets)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return QString::fromUtf8(QJsonDocument(hidden(doc.object())).toJson(QJsonDocument::Compact));
    if (error.error == QJsonParseError::NoError && doc.isArray())
        return QString::fromUtf8(QJsonDocument(hidden(QJsonValue(doc.array())).toArray()).toJson(QJsonDocument::Compact));
    QString text = reply;
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, kHidden);
    if (text.size() > kMaxLoggedText)
        text = text.left(kMaxLoggedText) + QStringLiteral("...");
    return text;
}

bool CloudRequestText::sameOrigin(const QUrl& a, const QUrl& b)
{
    if (!a.isValid() || !b.isValid() || a.host().isEmpty())
        return false;
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}
