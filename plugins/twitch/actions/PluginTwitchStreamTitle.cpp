/*
 * Sets a channel's title and category, and looks up category ids by name. The payload holds the
 * three stored strings: panel edits write the title and name, a search reply writes name and id,
 * and a trigger sends title and id. Title edits and token reports both lead to the face's invalid
 * mark, which depends on the stored title and m_tokenValid together.
 */
#include "actions/PluginTwitchStreamTitle.h"

#include "actions/TwitchKeyFace.h"
#include "actions/WidgetIconTwitchStreamTitle.h"
#include "actions/WidgetPropertyTwitchStreamTitle.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

// Keeps reserved characters from splitting the query: "Q&A" becomes "Q%26A". The encoded result is
// plain ASCII, so Latin-1 loses nothing.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

PluginTwitchStreamTitle::PayloadImpl::PayloadImpl()
    : TwitchActionPayload(QStringLiteral("PluginTwitchStreamTitle"),
                          {QCoreApplication::translate("PluginTwitchStreamTitle", "LAB_TW_STREAMGAME_TITLE")},
                          {QStringLiteral(":/Twitch/images/mainpage_btn_tw_stream_game_title.svg")})
{
}

// An absent or non-string key reads as an empty string, so it replaces the earlier value.
void PluginTwitchStreamTitle::PayloadImpl::readMemberKeys(const QJsonObject& payload)
{
    streamTitle = payload.value(QStringLiteral("streamtitle")).toString();
    gameName = payload.value(QStringLiteral("gamename")).toString();
    gameId = payload.value(QStringLiteral("gameid")).toString();
}

void PluginTwitchStreamTitle::PayloadImpl::writeMemberKeys(QJsonObject& out) const
{
    out.insert(QStringLiteral("streamtitle"), streamTitle);
    out.insert(QStringLiteral("gamename"), gameName);
    out.insert(QStringLiteral("gameid"), gameId);
}

PluginTwitchStreamTitle::PluginTwitchStreamTitle(QObject* parent)
    : TwitchStreamAction("PluginTwitchStreamTitle", new WidgetIconTwitchStreamTitle, new WidgetPropertyTwitchStreamTitle,
                         new PayloadImpl)
{
    setParent(parent);
}

PluginTwitchStreamTitle::~PluginTwitchStreamTitle() = default;

// The cast relies on the constructor having passed this class's own PayloadImpl.
PluginTwitchStreamTitle::PayloadImpl* PluginTwitchStreamTitle::titlePayload() const
{
    return static_cast<PayloadImpl*>(m_payload);
}

WidgetPropertyTwitchStreamTitle* PluginTwitchStreamTitle::titlePanel() const
{
    return static_cast<WidgetPropertyTwitchStreamTitle*>(m_panel);
}

void PluginTwitchStreamTitle::runOwnOperation()
{
    updateStreamGameTitle(titlePayload()->streamTitle, titlePayload()->gameId);
}

void PluginTwitchStreamTitle::updateStreamGameTitle(QString title, QString gameId)
{
    QString path = QStringLiteral("/helix/channels?broadcaster_id=") + encoded(m_broadcasterId) + QStringLiteral("&title=")
                 + encoded(title);
    // Without a stored id the category stays as the channel has it.
    if (!gameId.isEmpty())
        path += QStringLiteral("&game_id=") + encoded(gameId);
    watchReply(sendHelix(Verb::Patch, path));
}

void PluginTwitchStreamTitle::queryGameId(QString name)
{
    QNetworkReply* reply =
        sendHelix(Verb::Get, QStringLiteral("/helix/search/categories?first=1&query=") + encoded(name));
    // The reply is handled here instead of through watchReply(), because applySearchReply()
    // answers a rejected token by querying the token, not by refreshing it.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        applySearchReply(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), replyObject(bytes));
    });
}

int PluginTwitchStreamTitle::applySearchReply(int httpStatus, const QJsonObject& body)
{
    // Tested before the HTTP status, or a 401 would be logged as a plain failure and no token
    // would be asked for.
    if (rejectsToken(body)) {
        m_delegate->queryTwitchToken();
        return 0;
    }
    // A request that got no HTTP answer has status 0 and so counts as failed, which keeps the
    // stored category.
    if (httpStatus < 200 || httpStatus >= 300) {
        qCDebug(lcTwitch).noquote() << "[PluginTwitchStreamTitle] category search failed, status" << httpStatus;
        return 0;
    }
    const QJsonArray data = body.value(QStringLiteral("data")).toArray();
    // Name and id are emptied together, so the next trigger leaves "game_id" out.
    if (data.isEmpty()) {
        titlePayload()->gameId.clear();
        titlePayload()->gameName.clear();
        titlePanel()->updateGameName(QString());
        reportSettings();
        return 2;
    }
    // Later elements overwrite earlier ones; the search asks for one result with "first=1".
    for (const QJsonValue& element : data) {
        const QJsonObject game = element.toObject();
        titlePayload()->gameId = game.value(QStringLiteral("id")).toString();
        titlePayload()->gameName = game.value(QStringLiteral("name")).toString();
        titlePanel()->updateGameName(titlePayload()->gameName);
        reportSettings();
    }
    return 1;
}

void PluginTwitchStreamTitle::applyMark()
{
    if (!titlePayload()->streamTitle.isEmpty() && m_tokenValid)
        m_face->hideInvalid();
    else
        m_face->showInvalid();
}

// Replaces the base handling because a good token alone must not hide the mark: applyMark() also
// wants a title.
void PluginTwitchStreamTitle::onTokenStatus(const QString& status)
{
    if (status == kInvalidToken) {
        m_tokenValid = false;
        m_delegate->queryTwitchToken();
        m_face->showInvalid();
    } else {
        m_tokenValid = true;
        applyMark();
    }
}

void PluginTwitchStreamTitle::onAccountMissing()
{
    TwitchStreamAction::onAccountMissing();
    // Without this reset, a later title edit could hide the mark through applyMark() while no
    // account is there.
    m_tokenValid = false;
}

void PluginTwitchStreamTitle::connectMemberHandlers()
{
    WidgetPropertyTwitchStreamTitle* panel = titlePanel();
    connect(panel, &WidgetPropertyTwitchStreamTitle::streamTitleChanged, this, [this](const QString& text) {
        // Stored first, because applyMark() and reportSettings() both read the payload.
        titlePayload()->streamTitle = text;
        applyMark();
        reportSettings();
    });
    connect(panel, &WidgetPropertyTwitchStreamTitle::gameNameChanged, this, [this](const QString& text) {
        titlePayload()->gameName = text;
        applyMark();
        reportSettings();
    });
    connect(panel, &WidgetPropertyTwitchStreamTitle::checkGameId, this, [this] { queryGameId(titlePayload()->gameName); });
}

void PluginTwitchStreamTitle::syncMemberUI()
{
    titlePanel()->updateStreamTitle(titlePayload()->streamTitle);
    titlePanel()->updateGameName(titlePayload()->gameName);
}
