#pragma once
// The request bookkeeping and reply routing of the Streamlabs service: request
// ids (1 to kLastRequestId, then 1 again) with the name of each request whose
// reply is pending, and the table of response handlers, keyed by request
// name, by the result type "EVENT" and by the resource ids of running
// subscriptions. dispatch() routes one JSON-RPC message that arrived from
// Streamlabs Desktop:
//  - a message without "id" or "result" (an error reply among them) is logged;
//    when it carries a pending id, that id is no longer pending and the error
//    handler hears of the request's name;
//  - an id that is not pending (other than 0 or null, as events carry) is
//    logged and dropped;
//  - a result of a type with a handler ("EVENT") goes to that handler;
//  - a "SUBSCRIPTION" result moves the handler of the request's name to the
//    announced resource id, where later events find it;
//  - anything else goes to the handler of the request's name, when one exists.
// Handlers may send new requests (nextId) while they run.

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <functional>

class StreamlabsRpcRouter
{
public:
    using Handler = std::function<void(const QJsonObject&)>;
    using ErrorHandler = std::function<void(const QString& name, const QJsonObject& message)>;

    // The last id handed out before the ids start again at 1.
    static constexpr int kLastRequestId = 2147483637;

    // counter: the last id handed out (0: the next is 1).
    explicit StreamlabsRpcRouter(int counter = 0);

    // The id of a new request called name, recorded as pending.
    int nextId(const QString& name);
    // Counter back to 0, nothing pending.
    void resetRequests();
    int pendingCount() const { return int(m_pending.size()); }
    bool isPending(int id) const { return m_pending.contains(id); }

    void setHandler(const QString& key, Handler handler);
    bool hasHandler(const QString& key) const { return m_handlers.contains(key); }
    void removeHandler(const QString& key) { m_handlers.remove(key); }
    void clearHandlers() { m_handlers.clear(); }
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    void dispatch(const QJsonObject& message);
    // The "EVENT" handler's work: the result object of an event to the
    // handler of its resource id.
    void dispatchEvent(const QJsonObject& result);

private:
    static bool isReservedKey(const QString& key);

    int m_counter = 0;
    QMap<int, QString> m_pending;
    QMap<QString, Handler> m_handlers;
    ErrorHandler m_errorHandler;
};
