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
#include <QtCore/QStringList>
#include <QtTest/QtTest>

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

} // namespace SpotifyTest
