#pragma once
// The camera service: the one holder of the ePTZ link on behalf of every
// ePTZ action. It serves nine commands on the application's command router
// (each answer goes back on the asking socket) and turns every change its
// ePTZ client reports into a push on "remote.subject.optivo.eptz", the
// outcome of a press's camera switch among them. The link is opened by the
// first connect-state query.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class KxInterfaceRcc;
class OptivoEptzClient;
class QWebSocket;

class OptivoService : public QObject
{
    Q_OBJECT
public:
    explicit OptivoService(QObject* parent = nullptr);
    ~OptivoService() override;

    void init(KxInterfaceRcc* router);
    void deinit();

    void initHandlers();
    void deinitHandlers();
    void initEptzClientConnections();
    void deinitEptzClientConnections();

    void sendRccMessage(const QString& subject, const QJsonObject& message);

    OptivoEptzClient* client() const { return m_client.get(); }
    // The nine command names, in the order they are registered.
    static const QStringList& commandNames();

private:
    void handleConnectState(QWebSocket& socket, const QJsonObject& message);
    void push(const QString& task, const QJsonValue& params);

    KxInterfaceRcc* m_router = nullptr;
    std::unique_ptr<OptivoEptzClient> m_client;
};
