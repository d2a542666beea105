#pragma once
// A client of the application object's command server that presents the
// per-run secret, subscribes to subjects and keeps every message it gets.

#include "remote/RemoteCommandController.h"
#include "remote/RemoteRunSecret.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

namespace HubTest {

class Subscriber : public QObject
{
public:
    // Connects and subscribes; true once the server confirmed.
    bool start(RemoteCommandController& server, const QStringList& subjects)
    {
        connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& frame) {
            messages << QJsonDocument::fromJson(frame.toUtf8()).object();
        });
        m_socket.open(KxCommandServerAccess::makeRequest(server.listeningPort(), RemoteRunSecret::value()));
        if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000))
            return false;
        QTest::qWait(20);
        messages.clear();
        const QJsonObject request{{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects},
                                  {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}};
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
        const bool confirmed = QTest::qWaitFor([this] { return !messages.isEmpty(); }, 5000);
        messages.clear();
        return confirmed;
    }

    // Messages whose `key` is `value`.
    QList<QJsonObject> with(const QString& key, const QString& value) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : messages)
            if (m.value(key).toString() == value)
                out << m;
        return out;
    }

    QList<QJsonObject> messages;

private:
    QWebSocket m_socket;
};

} // namespace HubTest
