#pragma once
// Receiver of one hidden YouTube page: the chat-session server calls
// updateChatboxContent with every report of the page's script, and the
// receiver passes it on, tagged with its user name, as the signal of its
// mode ("Watching", "Subscribe" or "Chat", compared case-sensitively).
// Part of orvyoutube, the static library that the YouTube plug-in library
// links.

#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QString>

class YoutubeLiveDelegate : public QObject
{
    Q_OBJECT
public:
    explicit YoutubeLiveDelegate(QObject* parent = nullptr) : QObject(parent) {}

    void setUserName(const QString& userName) { m_userName = userName; }
    void setMode(const QString& mode) { m_mode = mode; }
    QString userName() const { return m_userName; }
    QString mode() const { return m_mode; }

signals:
    void ackWatchingContent(const QString& userName, const QJsonValue& payload);
    void ackSubscribeContent(const QString& userName, const QJsonValue& payload);
    void ackChatContent(const QString& userName, const QJsonValue& payload);

public slots:
    void updateChatboxContent(const QJsonValue& payload);

private:
    QString m_userName;
    QString m_mode;
};
