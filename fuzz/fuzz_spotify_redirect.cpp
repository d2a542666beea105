// What the browser sends to the login's loopback receiver: the bytes go
// through the receiver's request-line reader and the target into the client
// of a pending login. A code comes out only for a target that carries the
// login's nonce; nothing crashes. The text "NONCE" in an input stands for the
// pending login's nonce, so that inputs can reach the accepting path.

#include "FuzzSupport.h"

#include "api/OrvHttpServer.h"
#include "api/SpotifyApiCommand.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

namespace {

SpotifyApiCommand* client = nullptr;
QString nonce;
QList<QJsonObject> results;

void startLogin()
{
    results.clear();
    client->getAuthCode(QStringLiteral("fuzz-client"), QStringLiteral("fuzz-secret"), SpotifyApiCommand::defaultScope(),
                        QStringLiteral("https://relay.example/oauth/auth_v2.0.php"));
    const QString url = results.value(0).value(QStringLiteral("url")).toString();
    nonce = url.section(QStringLiteral("nonce="), 1).section(QLatin1Char('&'), 0, 0);
    results.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    client = new SpotifyApiCommand;
    QObject::connect(client, &SpotifyApiCommand::response, [](const QJsonObject& o) { results << o; });
    startLogin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!client->isLoginPending())
        startLogin();
    FuzzSupport::check(nonce.size() == SpotifyApiCommand::kNonceLength, "login has a nonce");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bytes.replace("NONCE", nonce.toLatin1());

    const std::optional<QString> target = OrvHttpServer::requestTarget(bytes);
    if (!target)
        return 0;
    client->onUrlUpdated(*target);
    FuzzSupport::check(results.size() <= 1, "one result at most");
    if (results.isEmpty())
        return 0;
    const QJsonObject result = results.takeFirst();
    FuzzSupport::check(result.value(QStringLiteral("task")).toString() == QLatin1String("urlDidUpdate"), "code result");
    const QString rest = target->startsWith(QStringLiteral("/?")) ? target->mid(2) : target->mid(1);
    const QUrlQuery query(rest);
    FuzzSupport::check(query.queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded) == nonce, "code only with the nonce");
    FuzzSupport::check(!client->isLoginPending(), "the login ends with its code");
    return 0;
}
