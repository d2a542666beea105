#pragma once
// Test support of the YouTube plug-in: a log capture, and the application's
// side of the command server as the actions meet it: a real command server
// on 127.0.0.1 with the real token publisher over the handlers' recording
// host (the token query routed to it as the application routes it), and a
// recording handler for the three live queries.

#include "HandlerTestSupport.h"

#include "KxVantorProxy.h"
#include "remotehandlers/RemoteTokenPublisher.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <memory>

namespace YoutubeTest {

class LogCapture
{
public:
    static void install() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    static QStringList lines()
    {
        QMutexLocker locker(&s_mutex);
        return s_lines;
    }
    static bool contains(const QString& text)
    {
        const QStringList all = lines();
        return std::any_of(all.begin(), all.end(), [&](const QString& l) { return l.contains(text); });
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            QMutexLocker locker(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous && type >= QtWarningMsg)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

// The server, the dispatcher with the token query, the host with the linked
// accounts and the publisher.
class AppSide
{
public:
    bool start(const QByteArray& secret)
    {
        rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, secret);
        if (!rcc->init())
            return false;
        rcc->attachDispatcher(&dispatcher);
        host.server = rcc.get();
        tokens = std::make_unique<RemoteTokenPublisher>(host);
        dispatcher.handlers.insert(QStringLiteral("remote.command.query.youtube.token"),
                                   [this](const QJsonObject& in, QJsonObject&) {
                                       tokenQueries << in.value(QStringLiteral("category")).toString();
                                       tokens->notifyUpdateYoutubeToken(in.value(QStringLiteral("category")).toString());
                                       return false;
                                   });
        return true;
    }
    // The actions' clients reach this server as the YouTube library's.
    void pointProxy(const QByteArray& secret)
    {
        KxVantorProxy* proxy = KxVantorProxy::getInstance();
        proxy->setPort(rcc->listeningPort());
        proxy->setSecret(secret);
        proxy->setLibrary(RemoteTokenPublisher::kYoutubeLibrary);
        proxy->setLibraryToken(RemoteRunSecret::libraryToken(RemoteTokenPublisher::kYoutubeLibrary));
    }
    // The three live queries answered by a recording handler.
    void recordLiveQueries()
    {
        for (const QString& task : {QStringLiteral("remote.command.query.youtube.watching.count"),
                                    QStringLiteral("remote.command.query.youtube.subscribe.url"),
                                    QStringLiteral("remote.command.query.youtube.chat.url")})
            rcc->addExternalTaskHandler(task, [this](QWebSocket&, const QJsonObject& m) { liveQueries << m; });
    }
    // A live result as the services publish it.
    void publishLive(const QString& task, const QString& userName, const QString& key, const QJsonValue& value)
    {
        rcc->sendSubjectMessage(QStringLiteral("remote.subject.youtube.live.events"),
                                {{"task", task}, {"params", QJsonObject{{"userName", userName}, {key, value}}}});
    }
    // An account message on the token subject, to the library's clients.
    void sendAccount(const QString& userName, const QString& id, const QString& token)
    {
        tokens->sendToYoutube({{"task", "remote.command.update.youtube.token"},
                               {"params", QJsonObject{{"userName", userName}, {"accountId", id},
                                                      {"accessToken", token}, {"category", "All"}}}});
    }
    void sendNoAccount()
    {
        tokens->sendToYoutube({{"task", "remote.command.update.youtube.token"},
                               {"params", QJsonObject{{"noAccount", true}}}});
    }
    int queriesOf(const QString& task) const
    {
        return int(std::count_if(liveQueries.begin(), liveQueries.end(),
                                 [&](const QJsonObject& q) { return q.value("task").toString() == task; }));
    }

    std::unique_ptr<RemoteCommandController> rcc;
    HandlerTest::Dispatcher dispatcher;
    HandlerTest::Host host;
    std::unique_ptr<RemoteTokenPublisher> tokens;
    QStringList tokenQueries;
    QList<QJsonObject> liveQueries;
};

} // namespace YoutubeTest
