#pragma once
// How a client proves to the application's local command server that it was
// started by this application run: the per-run secret travels in one header
// of the WebSocket opening handshake. Browsers cannot set such a header on a
// WebSocket, and the secret never appears in a URL (so it stays out of logs).

#include <QtCore/QByteArray>
#include <QtNetwork/QNetworkRequest>

namespace KxCommandServerAccess {

// Name of the handshake header that carries the per-run secret.
inline constexpr char kSecretHeader[] = "X-Orv-Run-Secret";
// Names of the two optional headers through which a plug-in library's client
// names its library and presents the token the application gave it for that
// library; the server then delivers that library's own messages to it.
inline constexpr char kLibraryHeader[] = "X-Orv-Library";
inline constexpr char kLibraryTokenHeader[] = "X-Orv-Library-Token";

// The opening request for the command server on 127.0.0.1 at port, carrying
// secret when it is not empty.
QNetworkRequest makeRequest(int port, const QByteArray& secret);
// The same, also naming the library and presenting its token when both are
// not empty.
QNetworkRequest makeRequest(int port, const QByteArray& secret, const QString& library,
                            const QByteArray& libraryToken);

// The request the delegates use: port, secret, library name and library
// token from KxVantorProxy.
QNetworkRequest makeRequest();

// Compares a presented secret with the expected one in time that does not
// depend on where they differ. An empty expected secret matches nothing.
bool secretMatches(const QByteArray& presented, const QByteArray& expected);

// True when a handshake carries an Origin at all. Browsers always send one
// (http and https pages, but also "null" for sandboxed frames and local
// files, file:// and extension pages); our own clients never do.
bool carriesOrigin(const QString& origin);

} // namespace KxCommandServerAccess
