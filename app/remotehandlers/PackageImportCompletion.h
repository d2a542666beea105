#pragma once
// The completion of a local package import (the hub's event 2055): the
// callback that the plug-in system calls once with the import's status (200
// installed, anything else failed). It updates the widget store page, the
// current dealer, the supported-package notice, usage analytics and the
// automatic installation queue.
//
// The callback holds copies of the package's identity and of the requester's
// context, and the requester's address, which is only compared with the
// widget store controller, never used.
//
// GUI thread only; the host must outlive the callback.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>

class IRemoteHandlerHost;
class QObject;

class PackageImportCompletion
{
public:
    // The texts of the package record the completion uses.
    struct Package
    {
        QString uuid;
        QString name;
        QString version;
    };

    static constexpr int kInstalled = 200;

    // The callback for one import: `sender` asked for it (event 2055's
    // sender) and `context` came with the request.
    static std::function<void(int)> make(const Package& package, IRemoteHandlerHost& host, QObject* sender,
                                         const QJsonObject& context);

    // What the callback does with a status.
    static void complete(int status, const Package& package, IRemoteHandlerHost& host, const QObject* sender,
                         const QJsonObject& context);
};
