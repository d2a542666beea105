#pragma once
// Until the package system facade stands behind the plug-in system's package
// interface, the package server hands its messages to the facade through this.

#include "plugins/EmptyPackageSystem.h"
#include "plugins/packagesystem/KxPackageSystem.h"

#include <QtCore/QJsonObject>
#include <QtWebSockets/QWebSocket>

class ForwardingPackageSystem : public EmptyPackageSystem
{
public:
    void dispatchEvent(QWebSocket* connection, QJsonObject& message) override
    {
        if (target)
            target->dispatchEvent(connection, message);
    }
    bool lostConnection(QWebSocket* connection) override { return target && target->lostConnection(connection); }

    KxPackageSystem* target = nullptr;
};
