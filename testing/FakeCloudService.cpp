#include "FakeCloudService.h"

#include "settings/CommonSettingKeys.h"
#include "settings/OrvPlistFormat.h"

#include "CloudHostTable.h"
#include "CloudServiceUrlManager.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

FakeCloudService::FakeCloudService(QObject* parent) : QObject(parent) {}

bool FakeCloudService::start()
{
    if (!m_server.listen())
        return false;
    setReply(requestIdPath(), {{QStringLiteral("request_id"), QLatin1String(kRequestId)}});
    setReply(loginPath(), loginReply());
    setReply(refreshPath(), {{QStringLiteral("access_token"), QStringLiteral("fake-access-refreshed")},
                             {QStringLiteral("refresh_token"), QStringLiteral("fake-refresh-refreshed")}});
    setReply(revokePath(), {{QStringLiteral("message"), QStringLiteral("success")}});
    setReply(profilePath(), {{QStringLiteral("id"), 7},
                             {QStringLiteral("username"), QStringLiteral("fake-member")},
                             {QStringLiteral("email"), QLatin1String(kEmail)}});
    setReply(accountsAllPath(), {{QStringLiteral("accounts"), QJsonArray()}});
    setReply(accountsRefreshPath(),
             {{QStringLiteral("accounts"), QJsonArray{QJsonObject{{QStringLiteral("message"), QStringLiteral("success")}}}}});
    setReply(versionPath(), {{QStringLiteral("version"), QStringLiteral("2")}});
    setReply(packageListPath(), {{QStringLiteral("results"), QJsonArray()}});
    setReply(packageFeedbackListPath(), {{QStringLiteral("results"), QJsonArray()}});
    setReply(feedbackScorePath(), {{QStringLiteral("message"), QStringLiteral("success")}});
    m_server.setRoute(probeSitePath(), 200, QByteArrayLiteral("<html><body>up</body></html>"), "text/html");
    // The Spotify relay page: on to the address in `state`, the code (or
    // the refusal) added to its query.
    m_server.setHandler([](const LoopbackHttpServer::Request& request) -> std::optional<LoopbackHttpServer::Route> {
        const QUrl url(QString::fromLatin1(request.target));
        if (url.path() != spotifyRelayPath())
            return std::nullopt;
        const QUrlQuery query(url);
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        LoopbackHttpServer::Route route;
        if (!state.startsWith(QLatin1String("http://127.0.0.1:"))) {
            route.status = 400;
            route.body = "bad state";
            return route;
        }
        const char* item = query.hasQueryItem(QStringLiteral("code")) ? "code" : "error";
        const QString value = query.queryItemValue(QLatin1String(item), QUrl::FullyDecoded);
        route.status = 302;
        route.location = state.toUtf8() + (state.contains(QLatin1Char('?')) ? "&" : "?") + item + '='
                         + QUrl::toPercentEncoding(value);
        return route;
    });
    return true;
}

QString FakeCloudService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port());
}

void FakeCloudService::setReply(const QString& path, const QJsonObject& body, int status)
{
    m_server.setRoute(path, status, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
}

void FakeCloudService::setReply(const QString& path, const LoopbackHttpServer::Route& route)
{
    m_server.setRoute(path, route);
}

void FakeCloudService::setRelatedUrls(const QString& accountId, const QString& liveUrl, const QString& chatUrl)
{
    setReply(relatedUrlsPath(accountId),
             QJsonObject{{QStringLiteral("streams"),
                          QJsonArray{QJsonObject{{QStringLiteral("live_url"), liveUrl},
                                                 {QStringLiteral("chat_url"), chatUrl}}}}});
}

void FakeCloudService::setRemoteScripts(const QString& tablePath, const QList<RemoteScript>& scripts)
{
    QJsonArray urls;
    for (const RemoteScript& script : scripts) {
        const QString path = tablePath + QStringLiteral("scripts/") + script.platform + QLatin1Char('.') + script.type
                           + QLatin1Char('.') + script.version + QStringLiteral(".js");
        m_server.setRoute(path, 200, script.body, "text/javascript");
        QJsonObject entry{{QStringLiteral("platform"), script.platform},
                          {QStringLiteral("type"), script.type},
                          {QStringLiteral("version"), script.version},
                          {QStringLiteral("url"), m_server.url(path).toString()}};
        if (script.sha256.isEmpty())
            entry.insert(QStringLiteral("sha256"),
                         QString::fromLatin1(QCryptographicHash::hash(script.body, QCryptographicHash::Sha256).toHex()));
        else if (script.sha256 != QLatin1String("-"))
            entry.insert(QStringLiteral("sha256"), script.sha256);
        urls.append(entry);
    }
    setReply(tablePath, QJsonObject{{QStringLiteral("urls"), urls}});
}

QJsonObject FakeCloudService::loginReply(const QString& accessToken, const QString& refreshToken)
{
    return {{QStringLiteral("access_token"), accessToken},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("expires_in"), 1893456000},
            {QStringLiteral("user_id"), 4711},
            {QStringLiteral("email"), QLatin1String(kEmail)}};
}

QList<LoopbackHttpServer::Request> FakeCloudService::requests(const QString& path) const
{
    QList<LoopbackHttpServer::Request> out;
    for (const LoopbackHttpServer::Request& r : m_server.requests()) {
        const QByteArray target = r.target;
        const qsizetype q = target.indexOf('?');
        if (QString::fromLatin1(q < 0 ? target : target.left(q)) == path)
            out << r;
    }
    return out;
}

QList<QPair<QString, QString>> FakeCloudService::formItems(const QByteArray& body)
{
    QList<QPair<QString, QString>> items;
    if (body.isEmpty())
        return items;
    for (QByteArray pair : body.split('&')) {
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items << qMakePair(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return items;
}

CloudServiceSettings FakeCloudService::hostsAt(const QString& baseUrl, const QString& clientId,
                                               const QString& clientSecret)
{
    CloudServiceSettings hosts;
    hosts.officialUrl = hosts.testUrl = hosts.devUrl = baseUrl;
    hosts.webSiteUrl = hosts.codeHostUrl = hosts.probeSiteUrl = baseUrl;
    hosts.softwareUpdateUrl = hosts.softwareUpdateTestUrl = baseUrl;
    hosts.supportUrl = baseUrl;
    hosts.clientId = clientId;
    hosts.clientSecret = clientSecret;
    return hosts;
}

void FakeCloudService::pointCloudHostsAt(const QString& clientId, const QString& clientSecret) const
{
    CloudServiceUrlManager::setSettings(hostsAt(baseUrl(), clientId, clientSecret));
}

bool FakeCloudService::writeCloudHosts(const QString& commonSettingFile, const QString& clientId) const
{
    namespace Keys = CommonSettingKeys;
    QSettings s(commonSettingFile, OrvPlistFormat::format());
    s.beginGroup(QLatin1String(Keys::Group::CloudHosts));
    // Every web host (the rows with an http or https default) and the
    // analytics service; programs on this computer keep their addresses.
    for (const CloudHostRow& row : CloudHostTable::rows())
        if (QLatin1String(row.absent).startsWith(QLatin1String("http")))
            s.setValue(QLatin1String(row.key), baseUrl());
    s.setValue(QLatin1String(Keys::CloudAnalyticsUrl.key), baseUrl());
    s.setValue(QLatin1String(Keys::CloudClientId.key), clientId);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}
