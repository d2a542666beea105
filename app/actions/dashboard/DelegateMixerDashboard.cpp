/*
 * Carries the dashboard's messages to and from the command server, asynchronously on the event
 * loop. Each command becomes a JSON object with a "task" key and goes through send() to the
 * outbox. Incoming frames leave as response(), with nothing tying a reply to its request.
 * connectToServer() has to run before any traffic can flow.
 */
#include "actions/dashboard/DelegateMixerDashboard.h"

#include "actions/ActionsLog.h"

#include "KxCommandServerAccess.h"
#include "KxCommandServerOutbox.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWebSockets/QWebSocket>

DelegateMixerDashboard::DelegateMixerDashboard(QObject* parent)
    : QObject(parent), m_socket(new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr)),
      m_outbox(new KxCommandServerOutbox(m_socket, this))
{
}

DelegateMixerDashboard::~DelegateMixerDashboard()
{
    // The connections go first because abort() can emit disconnected, which must not reach an
    // object already being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
    delete m_socket;
}

void DelegateMixerDashboard::connectToServer()
{
    connect(m_socket, &QWebSocket::connected, this, [this] {
        // The unique flag keeps a repeated connected signal from delivering each frame twice. It
        // works because the slot is a member function; Qt cannot compare lambdas.
        connect(m_socket, &QWebSocket::textMessageReceived, this, &DelegateMixerDashboard::onTextMessageReceived,
                Qt::UniqueConnection);
    });
    // A lost connection is neither reported nor opened again.
    connect(m_socket, &QWebSocket::disconnected, this, [] {});
    m_socket->open(KxCommandServerAccess::makeRequest());
}

void DelegateMixerDashboard::onTextMessageReceived(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Valid JSON can fail this test too: "[1,2]" is an array and takes the error path like
    // unparsable text.
    if (doc.isObject()) {
        emit response(doc.object());
        return;
    }
    qCInfo(lcActions) << "Error";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}});
}

void DelegateMixerDashboard::send(const QJsonObject& message)
{
    m_outbox->send(message);
}

void DelegateMixerDashboard::subscribeSubjects(const QList<QString>& subjects)
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects},
                     {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void DelegateMixerDashboard::requestParams()
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kRequestMixerParams}});
}

void DelegateMixerDashboard::switchToCreatorMix()
{
    // The numbers match DashboardSettings::mix: 0 creator, 1 audience.
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateMixOutput}, {QStringLiteral("mix"), 0}});
}

void DelegateMixerDashboard::switchToAudienceMix()
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateMixOutput}, {QStringLiteral("mix"), 1}});
}
