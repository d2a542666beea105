#pragma once
// The package server of a test outlives the package systems the test makes
// one after another: it hands its messages to the current one through this.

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
