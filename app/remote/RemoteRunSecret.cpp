#include "remote/RemoteRunSecret.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>

QByteArray RemoteRunSecret::value()
{
    static const QByteArray secret = [] {
        QByteArray raw(32, Qt::Uninitialized);
        QRandomGenerator* rng = QRandomGenerator::system();
        for (qsizetype i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<char>(rng->bounded(256));
        return raw.toHex();
    }();
    return secret;
}

QByteArray RemoteRunSecret::libraryToken(const QString& name)
{
    return libraryToken(name, value());
}

QByteArray RemoteRunSecret::libraryToken(const QString& name, const QByteArray& secret)
{
    return QMessageAuthenticationCode::hash(name.toUtf8(), secret, QCryptographicHash::Sha256).toHex();
}
