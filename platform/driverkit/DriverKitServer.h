#pragma once
// The part of DriverKitHost that serves other processes (DriverKitWire.h):
// a listening socket, one thread per open connection, the subscriptions of
// the registry connections and the user clients of the others. A thread
// whose connection ended waits for a later one (up to kIdleWorkers of them
// wait; one more ends, and an idle one joins it); a connection's socket is
// closed once its thread is done with it, so a peer that sees its
// connection end finds nothing of it left in the server.

#include "DriverKit.h"

#include <QtCore/QCborMap>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DriverKitHost;

class DriverKitServer
{
public:
    explicit DriverKitServer(DriverKitHost* host);
    ~DriverKitServer();

    bool listen(const std::string& path, std::string* error, bool* another);
    // Serves a connected socket (taken over) for the peer (uid, pid).
    void serveSocket(int fd, uid_t uid, pid_t pid);
    // Pushes "published" to the first-publish subscribers of its name.
    void published(IOService* service);
    // Pushes "changed" once to each connection with an interest subscription of the service.
    void propertiesChanged(IOService* service);
    // Pushes "terminated" to its interest subscribers, then closes its
    // user-client connections.
    void terminated(IOService* service);
    // Closes every connection and the socket.
    void stop();

private:
    struct Connection;
    struct Worker;
    struct PublishSub
    {
        Connection* connection;
        std::string name;
    };
    struct InterestSub
    {
        Connection* connection;
        uint64_t serviceId;
    };
    void acceptLoop();
    // A connection's thread: serves each connection handed to it until the
    // server stops.
    void work(Worker* w);
    void run(Connection* c);
    bool handle(Connection* c, const QCborMap& m, std::string* reason);
    // Pushes {k: kind, id: 0, sid} to the interest subscribers of `sid`; with
    // `oncePerConnection` a connection that follows it more than once hears it
    // once. Called with m_mutex held.
    void pushToInterested(uint64_t sid, const char* kind, bool oncePerConnection);

    DriverKitHost* m_host;
    int m_listen = -1;
    std::string m_path;
    std::thread m_acceptor;
    std::mutex m_mutex; // guards everything below
    bool m_stopping = false;
    std::vector<std::shared_ptr<Connection>> m_connections; // open ones
    static constexpr size_t kIdleWorkers = 4;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<Worker*> m_idle; // workers with no connection
    std::vector<std::unique_ptr<Worker>> m_ended; // ending, for an idle worker to join
    std::vector<PublishSub> m_publishSubs;
    std::vector<InterestSub> m_interestSubs;
    std::vector<Connection*> m_clients; // connections with a user client
};
