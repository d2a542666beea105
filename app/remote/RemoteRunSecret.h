#pragma once
// The per-run secret that clients of the local command server present. It is
// made once per process, from the system's random source, and is never logged.

#include <QtCore/QByteArray>

class RemoteRunSecret
{
public:
    // The secret of this run: 64 hexadecimal characters, the same on every call.
    static QByteArray value();

private:
    RemoteRunSecret() = delete;
};
