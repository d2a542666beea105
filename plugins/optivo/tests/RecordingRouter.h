#pragma once
// A command router for the camera service's tests: keeps the registered
// handlers, counts registrations and removals, records every subject push
// and calls a handler with a given socket, as the application's server does.

#include "KxInterfaceRcc.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>

class RecordingRouter : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString& subject, const QJsonObject& message) override
    {
        pushes.append({subject, message});
    }
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override
    {
        ++added;
        handlers.insert(task, std::move(handler));
    }
    void removeExternalTaskHandler(const QString& task) override
    {
        ++removed;
        handlers.remove(task);
    }
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}

    // True when a handler took the message.
    bool call(QWebSocket& socket, const QJsonObject& message)
    {
        const auto it = handlers.constFind(message.value(QStringLiteral("task")).toString());
        if (it == handlers.constEnd() || !it.value())
            return false;
        it.value()(socket, message);
        return true;
    }

    QMap<QString, ExternalTaskHandler> handlers;
    QList<QPair<QString, QJsonObject>> pushes;
    int added = 0;
    int removed = 0;
};
