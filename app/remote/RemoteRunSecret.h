#pragma once
// The per-run secret that clients of the local command server present. It is
// made once per process, from the system's random source, and is never logged.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class RemoteRunSecret
{
public:
    // The secret of this run: 64 hexadecimal characters, the same on every call.
    static QByteArray value();

    // The token of the plug-in library `name` in this run: HMAC-SHA256 of the
    // name (UTF-8) keyed by `secret` (by default the run secret), as 64
    // hexadecimal characters. A client that presents it with the name is
    // bound to that library by the command server. Never logged.
    static QByteArray libraryToken(const QString& name);
    static QByteArray libraryToken(const QString& name, const QByteArray& secret);

private:
    RemoteRunSecret() = delete;
};
