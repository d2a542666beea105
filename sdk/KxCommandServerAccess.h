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

// The opening request for the command server on 127.0.0.1 at port, carrying
// secret when it is not empty.
QNetworkRequest makeRequest(int port, const QByteArray& secret);

// The request the delegates use: port and secret from KxVantorProxy.
QNetworkRequest makeRequest();

// Compares a presented secret with the expected one in time that does not
// depend on where they differ. An empty expected secret matches nothing.
bool secretMatches(const QByteArray& presented, const QByteArray& expected);

// True when a handshake carries an Origin at all. Browsers always send one
// (http and https pages, but also "null" for sandboxed frames and local
// files, file:// and extension pages); our own clients never do.
bool carriesOrigin(const QString& origin);

} // namespace KxCommandServerAccess
