#pragma once
// Receiver of one hidden Twitch chat page: the chat-session server calls
// updateChatboxContent with every batch of chat lines the page's script
// reports, and the receiver passes it on, tagged with its user name.
// The chat-session server owns it from joinSession to leaveSession.
// Part of orvtwitch.

#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QString>

class TwitchLiveDelegate : public QObject
{
    Q_OBJECT
public:
    explicit TwitchLiveDelegate(QObject* parent = nullptr) : QObject(parent) {}

    void setUserName(const QString& userName) { m_userName = userName; }
    QString userName() const { return m_userName; }

signals:
    void ackChatContent(QString userName, QJsonValue content);

public slots:
    void updateChatboxContent(const QJsonValue& content);

private:
    QString m_userName;
};
