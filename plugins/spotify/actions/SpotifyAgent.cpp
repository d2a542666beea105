/*
 * Turns method calls into JSON messages with a "task" name, and incoming text frames into calls of
 * the handler registered under that name. Outgoing messages all pass through sendRccEvent to the
 * outbox, which shares the agent's socket. Handlers are best registered before connectRcc, as a
 * frame whose task has no handler is dropped without a log entry.
 */
#include "actions/SpotifyAgent.h"

#include "api/SpotifyApiLog.h"

#include "KxCommandServerAccess.h"
#include "KxCommandServerOutbox.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>

namespace {
const QString kTask = QStringLiteral("task");
const QString kParams = QStringLiteral("params");
} // namespace

// The socket gets no QObject parent, so the agent must delete it itself, in disconnectRcc; the
// outbox is a child of the agent.
SpotifyAgent::SpotifyAgent(QObject* parent)
    : QObject(parent), m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, nullptr)),
      m_outbox(new KxCommandServerOutbox(m_socket, this))
{
}

SpotifyAgent::~SpotifyAgent()
{
    // The socket goes first, so no frame can arrive while the handlers are being cleared.
    disconnectRcc();
    m_handlers.clear();
}

void SpotifyAgent::connectRcc(const QString& url)
{
    if (!m_socket)
        return;
    // Connected before open, so that no signal is missed. A second call would add the connections
    // again and each frame would be handled twice.
    connect(m_socket, &QWebSocket::connected, this, &SpotifyAgent::connected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &SpotifyAgent::onTextMessage);
    connect(m_socket, &QWebSocket::disconnected, this, &SpotifyAgent::disconnected);
    // The command server admits only clients that present the run secret.
    QNetworkRequest request = KxCommandServerAccess::makeRequest();
    // Only the address is set here, on top of what makeRequest has put into the request.
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    m_socket->open(request);
}

void SpotifyAgent::disconnectRcc()
{
    if (!m_socket)
        return;
    // Cut off before abort, so that closing the socket here does not emit the agent's own
    // disconnected().
    m_socket->disconnect(this);
    m_socket->abort();
    delete m_socket;
    // The null pointer makes a second call, such as the destructor's, and a later connectRcc
    // return at once.
    m_socket = nullptr;
}

void SpotifyAgent::addRccEventHandler(const QString& task, Handler handler)
{
    m_handlers.insert(task, std::move(handler));
}

void SpotifyAgent::sendRccEvent(const QJsonObject& object)
{
    m_outbox->send(object);
}

void SpotifyAgent::onTextMessage(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Broken JSON and a valid array both end here; only an object can carry a task.
    if (!document.isObject()) {
        qCCritical(lcSpotifyApi).noquote() << "[SpotifyAgent] Content was broken"
                                           << QString::fromUtf8(document.toJson(QJsonDocument::Compact));
        return;
    }
    const QJsonObject message = document.object();
    const auto it = m_handlers.constFind(message.value(kTask).toString());
    if (it == m_handlers.constEnd())
        return;
    // A copy, as the handler may replace its own entry through addRccEventHandler while it runs.
    // It gets the whole message, not just its "params".
    const Handler handler = it.value();
    handler(message);
}

void SpotifyAgent::subscribe(const QString& subject, const QString& id, const QString& category)
{
    // The subscription fields stand beside "task" at the top level, while the player commands
    // below put theirs into "params".
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSubscribeSubject},
                             {QStringLiteral("subject"), subject},
                             {QStringLiteral("id"), id},
                             {QStringLiteral("category"), category}});
}

void SpotifyAgent::subscribe(const QStringList& subjects)
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSubscribeSubjects},
                             {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void SpotifyAgent::queryAuthorizationState()
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyQueryAuthorizationState}});
}

void SpotifyAgent::showSettingsLogin()
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kUpdateSettingLoginPage}});
}

void SpotifyAgent::queryDevices()
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyQueryDevices}});
}

void SpotifyAgent::transferDevice(const QString& deviceId)
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyTransferDevice},
                             {kParams, QJsonObject{{QStringLiteral("device_id"), deviceId}}}});
}

void SpotifyAgent::play(const QString& deviceId)
{
    qCDebug(lcSpotifyApi) << "[SpotifyAgent][play]" << deviceId;
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyPlay},
                             {kParams, QJsonObject{{QStringLiteral("device_id"), deviceId}}}});
}

void SpotifyAgent::pause()
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyPause}});
}

void SpotifyAgent::nextTrack()
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyNextTrack}});
}

void SpotifyAgent::prevTrack()
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyPrevTrack}});
}

void SpotifyAgent::setVolume(int volume)
{
    // The volume goes out as given; keeping it in range is up to the caller.
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifySetVolume},
                             {kParams, QJsonObject{{QStringLiteral("volume"), volume}}}});
}

void SpotifyAgent::setShuffleState(bool state)
{
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyShuffle},
                             {kParams, QJsonObject{{QStringLiteral("state"), state}}}});
}

void SpotifyAgent::setRepeateState(int state)
{
    // Sent as a JSON number, unlike the shuffle state, which is a JSON boolean.
    sendRccEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyRepeatMode},
                             {kParams, QJsonObject{{QStringLiteral("state"), state}}}});
}
