#include "remote/RemoteRunSecret.h"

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
