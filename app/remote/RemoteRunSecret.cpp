/*
 * Draws two independent random keys, each on first use, and keeps them in function-local statics,
 * whose initialisation C++ makes safe across threads. Library tokens are HMACs under the second
 * key, so they can be recomputed at each check and need not be stored.
 */
#include "remote/RemoteRunSecret.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>

namespace {

// 32 bytes from the system's random source, as hexadecimal text.
QByteArray randomKey()
{
    QByteArray raw(32, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    // bounded(256) yields 0 to 255, so each byte can take any value.
    for (qsizetype i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(rng->bounded(256));
    return raw.toHex();
}

} // namespace

QByteArray RemoteRunSecret::value()
{
    static const QByteArray secret = randomKey();
    return secret;
}

QByteArray RemoteRunSecret::tokenKey()
{
    static const QByteArray key = randomKey();
    return key;
}

QByteArray RemoteRunSecret::libraryToken(const QString& name)
{
    return libraryToken(name, tokenKey());
}

QByteArray RemoteRunSecret::libraryToken(const QString& name, const QByteArray& key)
{
    return QMessageAuthenticationCode::hash(name.toUtf8(), key, QCryptographicHash::Sha256).toHex();
}
