#include "FakeHelixService.h"

#include "settings/OrvPlistFormat.h"

#include "CloudHostTable.h"

#include <QtCore/QJsonArray>
#include <QtCore/QSettings>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

namespace {

LoopbackHttpServer::Route json(int status, const QJsonObject& body)
{
    LoopbackHttpServer::Route route;
    route.status = status;
    route.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    route.contentType = "application/json; charset=utf-8";
    return route;
}

QString pathOf(const QByteArray& target)
{
    const int q = target.indexOf('?');
    return QString::fromLatin1(q < 0 ? target : target.left(q));
}

QString queryValue(const QByteArray& target, const QString& name)
{
    const int q = target.indexOf('?');
    return q < 0 ? QString() : QUrlQuery(QString::fromLatin1(target.mid(q + 1))).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

FakeHelixService::FakeHelixService(QObject* parent)
    : QObject(parent)
{
    m_server.setHandler([this](const LoopbackHttpServer::Request& request) { return answer(request); });
}

bool FakeHelixService::listen(bool tls)
{
    return tls ? m_server.listenTls(QStringLiteral("trusted")) : m_server.listen();
}

void FakeHelixService::stop()
{
    m_server.shutDown();
}

QString FakeHelixService::helixUrl() const
{
    return m_server.url(QString()).toString();
}

QList<LoopbackHttpServer::Request> FakeHelixService::requestsTo(const QString& path) const
{
    QList<LoopbackHttpServer::Request> out;
    for (const LoopbackHttpServer::Request& r : m_server.requests())
        if (pathOf(r.target) == path)
            out.append(r);
    return out;
}

LoopbackHttpServer::Route FakeHelixService::answer(const LoopbackHttpServer::Request& request) const
{
    const QByteArray authorization = request.headers.value("authorization");
    const QString token = authorization.startsWith("Bearer ") ? QString::fromUtf8(authorization.mid(7)) : QString();
    if (token.isEmpty() || !m_accounts.contains(token))
        return json(401, {{QStringLiteral("status"), 401}, {QStringLiteral("message"), QStringLiteral("Invalid OAuth token")}});
    if (QString::fromUtf8(request.headers.value("client-id")) != m_clientId)
        return json(401, {{QStringLiteral("error"), QStringLiteral("Unauthorized")},
                          {QStringLiteral("status"), 401},
                          {QStringLiteral("message"), QStringLiteral("Client ID and OAuth token do not match")}});
    const QString path = pathOf(request.target);
    if (request.method == "GET" && path == QLatin1String("/helix/search/categories")) {
        // The categories it knows, found by name without regard to case.
        static const QList<QPair<QString, QString>> known{{QStringLiteral("509658"), QStringLiteral("Just Chatting")},
                                                          {QStringLiteral("27471"), QStringLiteral("Minecraft")},
                                                          {QStringLiteral("21779"), QStringLiteral("League of Legends")}};
        const QString query = queryValue(request.target, QStringLiteral("query"));
        QJsonArray data;
        for (const auto& game : known)
            if (game.second.compare(query, Qt::CaseInsensitive) == 0 || query == QLatin1String("Game"))
                data.append(QJsonObject{{QStringLiteral("id"), game.first},
                                        {QStringLiteral("name"), game.second},
                                        {QStringLiteral("box_art_url"),
                                         QStringLiteral("https://static-cdn.jtvnw.net/ttv-boxart/%1-52x72.jpg").arg(game.first)}});
        if (query == QLatin1String("Game"))
            data = QJsonArray{data.first()};
        return json(200, {{QStringLiteral("data"), data}, {QStringLiteral("pagination"), QJsonObject{}}});
    }
    if (request.method == "PATCH" && path == QLatin1String("/helix/channels")) {
        LoopbackHttpServer::Route done;
        done.status = 204;
        return done;
    }
    if (request.method == "DELETE" && path == QLatin1String("/helix/moderation/chat")) {
        LoopbackHttpServer::Route done;
        done.status = 204;
        return done;
    }
    if (request.method == "PATCH" && path == QLatin1String("/helix/chat/settings")) {
        const QString id = queryValue(request.target, QStringLiteral("broadcaster_id"));
        return json(200, {{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("broadcaster_id"), id},
                                                                          {QStringLiteral("moderator_id"), id}}}}});
    }
    if (request.method == "POST" && path == QLatin1String("/helix/streams/markers")) {
        return json(200, {{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("m-1")},
                                                                          {QStringLiteral("position_seconds"), 244}}}}});
    }
    if (path == QLatin1String("/helix/clips")) {
        const QString id = queryValue(request.target, QStringLiteral("broadcaster_id"));
        if (request.method == "POST")
            return json(202, {{QStringLiteral("data"),
                               QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("NewClip")},
                                                      {QStringLiteral("edit_url"),
                                                       QStringLiteral("https://clips.twitch.tv/NewClip/edit")}}}}});
        if (request.method == "GET")
            return json(200, {{QStringLiteral("data"), m_clips.value(id)}, {QStringLiteral("pagination"), QJsonObject{}}});
    }
    if (request.method == "GET" && path == QLatin1String("/helix/streams")) {
        const QString userId = queryValue(request.target, QStringLiteral("user_id"));
        QJsonArray data;
        if (m_streams.contains(userId))
            data.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("4000") + userId},
                                    {QStringLiteral("user_id"), userId},
                                    {QStringLiteral("user_login"), m_accounts.value(token)},
                                    {QStringLiteral("type"), QStringLiteral("live")},
                                    {QStringLiteral("viewer_count"), m_streams.value(userId)}});
        return json(200, {{QStringLiteral("data"), data}, {QStringLiteral("pagination"), QJsonObject{}}});
    }
    if (request.method == "GET" && path == QLatin1String("/helix/channels/followers")) {
        const QString broadcasterId = queryValue(request.target, QStringLiteral("broadcaster_id"));
        return json(200, {{QStringLiteral("total"), m_followers.value(broadcasterId, 0)},
                          {QStringLiteral("data"), QJsonArray{}},
                          {QStringLiteral("pagination"), QJsonObject{}}});
    }
    return json(404, {{QStringLiteral("error"), QStringLiteral("Not Found")},
                      {QStringLiteral("status"), 404},
                      {QStringLiteral("message"), QString()}});
}

bool FakeHelixService::writeHosts(const QString& commonSettingFile) const
{
    return writeHostRows(commonSettingFile, {{QStringLiteral("twitchHelixUrl"), helixUrl()},
                                             {QStringLiteral("twitchClientId"), m_clientId}});
}

bool FakeHelixService::writeHostRows(const QString& commonSettingFile, const QMap<QString, QString>& rows)
{
    QSettings s(commonSettingFile, OrvPlistFormat::format());
    s.beginGroup(QStringLiteral("CloudHosts"));
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const CloudHostRow* row = CloudHostTable::find(it.key());
        if (!row)
            return false;
        s.setValue(QLatin1String(row->key), it.value());
    }
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}
