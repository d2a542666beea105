#pragma once
// Shared by the Spotify client tests: the fakes on 127.0.0.1 with the hosts
// pointed at them, a client whose results and limit signals are recorded,
// and a capture of the program's log lines.

#include "FakeCloudService.h"
#include "FakeSpotifyService.h"

#include "api/SpotifyApiCommand.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QSemaphore>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <functional>

namespace SpotifyTest {

constexpr int kWaitMs = 10000;

class LogCapture
{
public:
    static void install() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    static QStringList lines()
    {
        QMutexLocker locker(&s_mutex);
        return s_lines;
    }
    static void clear()
    {
        QMutexLocker locker(&s_mutex);
        s_lines.clear();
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

// A client with its results and limit signals recorded.
struct Client
{
    SpotifyApiCommand api;
    QList<QJsonObject> results;
    QList<int> limits;

    Client()
    {
        QObject::connect(&api, &SpotifyApiCommand::response, &api, [this](const QJsonObject& o) { results << o; });
        QObject::connect(&api, &SpotifyApiCommand::apiLimitReached, &api, [this](int n) { limits << n; });
    }
    // The next result of `task`, waited for.
    QJsonObject next(const QString& task)
    {
        QJsonObject found;
        (void)QTest::qWaitFor([&] {
            for (qsizetype i = 0; i < results.size(); ++i)
                if (results.at(i).value(QStringLiteral("task")).toString() == task) {
                    found = results.takeAt(i);
                    return true;
                }
            return false;
        }, kWaitMs);
        return found;
    }
};

// Both fakes started and every host row pointed at them: the cloud fake
// (web site, relay page) and the Spotify fake (accounts, Web API).
struct Services
{
    FakeCloudService cloud;
    FakeSpotifyService spotify;

    bool start()
    {
        if (!cloud.start() || !spotify.start())
            return false;
        CloudServiceSettings hosts = FakeCloudService::hostsAt(cloud.baseUrl());
        spotify.pointRowsAt(hosts);
        CloudServiceUrlManager::setSettings(hosts);
        return true;
    }
};

// The Spotify fake in a thread of its own, so that it reads each request as
// it comes while the test's thread runs the service (its arrival times then
// show the client's pacing). call() runs a function on it in its thread.
class SpotifyThread : public QThread
{
public:
    ~SpotifyThread() override
    {
        quit();
        wait();
    }
    bool begin()
    {
        start();
        m_ready.acquire();
        return m_started;
    }
    template <typename F>
    auto call(F f) const
    {
        decltype(f(*m_fake)) result{};
        QMetaObject::invokeMethod(m_fake, [&] { result = f(*m_fake); }, Qt::BlockingQueuedConnection);
        return result;
    }
    QString baseUrl() const { return m_base; }
    QList<LoopbackHttpServer::Request> requestsTo(const QString& path) const
    {
        return call([&](FakeSpotifyService& f) { return f.requestsTo(path); });
    }
    QList<LoopbackHttpServer::Request> requests() const
    {
        return call([](FakeSpotifyService& f) { return f.requests(); });
    }

protected:
    void run() override
    {
        FakeSpotifyService fake;
        m_started = fake.start();
        m_base = fake.baseUrl();
        m_fake = &fake;
        m_ready.release();
        exec();
        m_fake = nullptr;
    }

private:
    FakeSpotifyService* m_fake = nullptr;
    QSemaphore m_ready;
    bool m_started = false;
    QString m_base;
};

// The cloud fake (probe site, relay page) here and the Spotify fake in its
// thread, every host row pointed at them.
struct ThreadedServices
{
    FakeCloudService cloud;
    SpotifyThread spotify;

    bool start()
    {
        if (!cloud.start() || !spotify.begin())
            return false;
        CloudServiceSettings hosts = FakeCloudService::hostsAt(cloud.baseUrl());
        hosts.spotifyAccountsUrl = hosts.spotifyApiUrl = spotify.baseUrl();
        CloudServiceUrlManager::setSettings(hosts);
        return true;
    }
};

} // namespace SpotifyTest
