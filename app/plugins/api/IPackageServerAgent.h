#pragma once
// The loopback package server through which SDK v1 and SDK v2 packages talk to
// the application, as the plug-in system facade uses it. The widget-package
// work ("Widget packages (SDK v1) and partner action runtime") implements it
// in KxWebSocketAgent; tests use a recording fake.

#include <QtCore/QtGlobal>

class IPackageSystemUseCases;

class IPackageServerAgent
{
public:
    virtual ~IPackageServerAgent() = default;

    // Starts listening and records the port.
    virtual void init() = 0;
    // Where package messages go; null detaches the package system.
    virtual void setupPackageSystem(IPackageSystemUseCases* packageSystem) = 0;
    // The listening port; 0 when not listening.
    virtual quint16 port() const = 0;
};
