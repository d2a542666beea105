#pragma once
// The command-router interface that the application's local command server
// offers to the background services of plug-in libraries. Libraries and the
// application are built apart and meet only through this class layout: the
// order and signatures of the virtual operations below must not change.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QWebSocket;

class KxInterfaceRcc : public QObject
{
    Q_OBJECT
public:
    using ExternalTaskHandler = std::function<void(QWebSocket&, const QJsonObject&)>;

    explicit KxInterfaceRcc(QObject* parent = nullptr) : QObject(parent) {}
    ~KxInterfaceRcc() override = default;

    // Sends message, as one compact JSON text frame, to every client
    // subscribed to subject.
    virtual void sendSubjectMessage(const QString& subject, const QJsonObject& message) = 0;
    // Registers the handler of one command name; a later registration of the
    // same name replaces the earlier one.
    virtual void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) = 0;
    // Removes the handler of one command name; an unknown name changes nothing.
    virtual void removeExternalTaskHandler(const QString& task) = 0;
    // Hands message to the application's dispatcher without a client socket.
    virtual void dispatchEvent(const QJsonObject& message) = 0;
    // Runs the server's own handler of the request's "task" at once and lets
    // it fill reply; does nothing for any other name.
    virtual void executeEvent(const QJsonObject& request, QJsonObject& reply) = 0;
};
