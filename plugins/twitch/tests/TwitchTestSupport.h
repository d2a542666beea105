#pragma once
// Shared by the Twitch tests: a capture of every log line of the test
// program (passed on to Qt Test's handler, so ignoreMessage still works), the
// library's identity in KxVantorProxy, and the command server's secret.

#include "KxVantorProxy.h"
#include "remote/RemoteRunSecret.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>
#include <QtTest/QtTest>

namespace TwitchTest {

// Long enough for a machine that runs the whole suite at once: a wait only
// lasts this long when what it waits for never comes.
constexpr int kWaitMs = 20000;
inline const QByteArray kSecret = QByteArrayLiteral("twitch-test-run-secret");

// The proxy as the Twitch library's init leaves it: port, secret, the
// library name and (withToken) its token.
inline void setLibrary(quint16 port, bool withToken = true)
{
    KxVantorProxy* proxy = KxVantorProxy::getInstance();
    proxy->setPort(port);
    proxy->setSecret(kSecret);
    proxy->setLibrary(QStringLiteral("BridgeTwitch"));
    proxy->setLibraryToken(withToken ? RemoteRunSecret::libraryToken(QStringLiteral("BridgeTwitch")) : QByteArray());
}

class LogCapture
{
public:
    static void install() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    static QStringList lines()
    {
        QMutexLocker locker(&s_mutex);
        return s_lines;
    }
    static int count(const QString& part)
    {
        int n = 0;
        for (const QString& line : lines())
            n += line.contains(part) ? 1 : 0;
        return n;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            QMutexLocker locker(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

} // namespace TwitchTest
