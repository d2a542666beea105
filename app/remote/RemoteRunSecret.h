#pragma once
// The per-run secret that clients of the local command server present, and the
// key of the plug-in libraries' own tokens. Both are made once per process,
// from the system's random source, and are never logged. The secret is handed
// to every plug-in library; the token key never leaves the process, so a
// library (or any client holding the secret) cannot compute another library's
// token.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class RemoteRunSecret
{
public:
    // The secret of this run: 64 hexadecimal characters, the same on every call.
    static QByteArray value();

    // The token of the plug-in library `name` in this run: HMAC-SHA256 of the
    // name (UTF-8) keyed by `key` (by default the run's token key), as 64
    // hexadecimal characters. Only the library itself is given its token; a
    // client that presents it with the name is bound to that library by the
    // command server. Never logged.
    static QByteArray libraryToken(const QString& name);
    static QByteArray libraryToken(const QString& name, const QByteArray& key);

    // The key of the library tokens of this run: 64 hexadecimal characters,
    // independent of value(), the same on every call. Handed to no one.
    static QByteArray tokenKey();

private:
    RemoteRunSecret() = delete;
};
