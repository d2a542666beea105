#pragma once
// The loopback package server through which SDK v1 and SDK v2 packages talk to
// the application, as the plug-in system facade and the SDK v1 runtime use
// it. KxWebSocketAgent (packagesystem/) implements it; tests use a recording
// fake or EmptyPackageServerAgent.

#include <QtCore/QtGlobal>

class IPackageSystemUseCases;
class IWidgetPackageSystem;

class IPackageServerAgent
{
public:
    virtual ~IPackageServerAgent() = default;

    // Starts listening and records the port. Returns 0.
    virtual int init() = 0;
    // Where messages with "event" go; null detaches the SDK v2 package system.
    virtual void setupPackageSystem(IPackageSystemUseCases* packageSystem) = 0;
    // Where messages with "method" go; null detaches the SDK v1 side.
    virtual void setupWidgetPackageSystem(IWidgetPackageSystem* widgetPackageSystem) = 0;
    // The listening port; 0 when not listening.
    virtual quint16 port() const = 0;
};
