#pragma once
// The fake Helix API in a thread of its own (it answers the running
// program's requests while the test blocks on the control channel); a test
// gives it its accounts, streams and followers with run() once it has begun.

#include "FakeHelixService.h"
#include "RunningAppHarness.h"

#include <QtCore/QJsonArray>

#include <functional>

class ListeningHelix : public FakeHelixService
{
public:
    bool start() { return listen(false); }
};

class HelixThread : public FakeThread<ListeningHelix>
{
public:
    // Runs f on the fake in its thread and waits for it.
    void run(const std::function<void(FakeHelixService&)>& f) const
    {
        call([&](ListeningHelix& h) {
            f(h);
            return true;
        });
    }
    bool writeHosts(const QString& file) const
    {
        return call([&](ListeningHelix& h) { return h.writeHosts(file); });
    }
    QList<LoopbackHttpServer::Request> requestsTo(const QString& path) const
    {
        QList<LoopbackHttpServer::Request> out;
        run([&](FakeHelixService& h) { out = h.requestsTo(path); });
        return out;
    }
    void setClips(const QString& id, const QJsonArray& clips) const
    {
        run([&](FakeHelixService& h) { h.setClips(id, clips); });
    }
};
