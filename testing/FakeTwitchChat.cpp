#include "FakeTwitchChat.h"

#include "FakeHelixService.h"
#include "LoopbackHttpServer.h"

#include <QtCore/QFile>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <utility>

FakeTwitchChat::FakeTwitchChat(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
}

FakeTwitchChat::~FakeTwitchChat()
{
    stop();
}

bool FakeTwitchChat::listen(bool secure)
{
    m_secure = secure;
    m_server = std::make_unique<QWebSocketServer>(QStringLiteral("fake twitch chat"),
                                                  secure ? QWebSocketServer::SecureMode
                                                         : QWebSocketServer::NonSecureMode);
    if (secure) {
        QFile certificateFile(LoopbackHttpServer::tlsFile(QStringLiteral("loopback-trusted.crt")));
        QFile keyFile(LoopbackHttpServer::tlsFile(QStringLiteral("loopback-trusted.key")));
        if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
        configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server->setSslConfiguration(configuration);
    }
    connect(m_server.get(), &QWebSocketServer::newConnection, this, &FakeTwitchChat::onNewConnection);
    return m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

void FakeTwitchChat::stop()
{
    if (m_server)
        m_server->close();
    dropConnections();
}

quint16 FakeTwitchChat::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString FakeTwitchChat::chatUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_secure ? QStringLiteral("wss") : QStringLiteral("ws")).arg(port());
}

QStringList FakeTwitchChat::texts() const
{
    QStringList out;
    for (const Line& line : m_lines)
        out.append(line.text);
    return out;
}

int FakeTwitchChat::openConnections() const
{
    return int(m_clients.size());
}

void FakeTwitchChat::onNewConnection()
{
    while (QWebSocket* socket = m_server->nextPendingConnection()) {
        m_connectionTimes.append(m_clock.elapsed());
        socket->setParent(this);
        if (m_refuse) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto client = std::make_shared<Client>();
        client->socket = socket;
        client->number = int(m_connectionTimes.size());
        m_clients.append(client);
        Client* raw = client.get();
        connect(socket, &QWebSocket::textMessageReceived, this, [this, raw](const QString& text) { onText(raw, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, raw] {
            for (qsizetype i = 0; i < m_clients.size(); ++i) {
                if (m_clients.at(i).get() == raw) {
                    raw->socket->deleteLater();
                    m_clients.removeAt(i);
                    return;
                }
            }
        });
    }
}

void FakeTwitchChat::onText(Client* client, const QString& text)
{
    m_frames.append(text);
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            handleLine(client, line);
    }
}

void FakeTwitchChat::handleLine(Client* client, const QString& line)
{
    m_lines.append({client->number, line, m_clock.elapsed()});
    emit lineReceived(line);
    const QString server = serverName();
    if (line.startsWith(QLatin1String("PASS "))) {
        client->token = line.mid(5).startsWith(QLatin1String("oauth:")) ? line.mid(11) : line.mid(5);
    } else if (line.startsWith(QLatin1String("NICK "))) {
        client->nick = line.mid(5).trimmed().toLower();
        if (m_accounts.value(client->token) == client->nick && !client->nick.isEmpty()) {
            client->signedIn = true;
            const QString n = client->nick;
            send(client, QStringLiteral(":%1 001 %2 :Welcome, GLHF!\r\n:%1 002 %2 :Your host is %1\r\n"
                                        ":%1 003 %2 :This server is rather new\r\n:%1 004 %2 :-\r\n"
                                        ":%1 375 %2 :-\r\n:%1 372 %2 :You are in a maze of twisty passages.\r\n"
                                        ":%1 376 %2 :>\r\n")
                             .arg(server, n));
        } else {
            send(client, QStringLiteral(":%1 NOTICE * :Login authentication failed\r\n").arg(server));
        }
    } else if (line.startsWith(QLatin1String("CAP REQ :"))) {
        send(client, QStringLiteral(":%1 CAP * ACK :%2\r\n").arg(server, line.mid(9)));
    } else if (line.startsWith(QLatin1String("JOIN ")) && client->signedIn) {
        const QString channel = line.mid(5).trimmed().toLower();
        const QString n = client->nick;
        const QString echo = QStringLiteral(":%1!%1@%1.%2 JOIN %3\r\n:%1.%2 353 %1 = %3 :%1\r\n"
                                            ":%1.%2 366 %1 %3 :End of /NAMES list\r\n")
                                 .arg(n, server, channel);
        if (m_holdJoins) {
            client->heldJoin = echo;
            return;
        }
        m_joinAnswered.insert(client->number, m_clock.elapsed());
        send(client, echo);
    }
}

void FakeTwitchChat::setHoldJoins(bool hold)
{
    m_holdJoins = hold;
    if (hold)
        return;
    for (const auto& client : std::as_const(m_clients)) {
        if (client->heldJoin.isEmpty())
            continue;
        m_joinAnswered.insert(client->number, m_clock.elapsed());
        send(client.get(), std::exchange(client->heldJoin, QString()));
    }
}

void FakeTwitchChat::send(Client* client, const QString& text)
{
    client->socket->sendTextMessage(text);
}

void FakeTwitchChat::sendPing()
{
    sendRaw(QStringLiteral("PING :%1\r\n").arg(serverName()));
}

void FakeTwitchChat::sendRaw(const QString& text)
{
    for (const auto& client : std::as_const(m_clients))
        send(client.get(), text);
}

void FakeTwitchChat::dropConnections()
{
    const auto clients = m_clients;
    m_clients.clear();
    for (const auto& client : clients) {
        client->socket->disconnect(this);
        client->socket->abort();
        client->socket->deleteLater();
    }
}

bool FakeTwitchChat::writeHosts(const QString& commonSettingFile) const
{
    return FakeHelixService::writeHostRows(commonSettingFile, {{QStringLiteral("twitchChatUrl"), chatUrl()},
                                                               {QStringLiteral("twitchChatServer"), serverName()}});
}
