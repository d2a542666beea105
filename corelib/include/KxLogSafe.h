#pragma once
// What a log line may show of a controller's identity: the serial number is
// the owner's device identity, so lines carry a short digest of it instead
// (the same serial always gives the same digest, so a run's lines about one
// controller still read together). A device id ("VVVV:PPPP:SERIAL") keeps
// its vendor and product part.

#include <QtCore/QCryptographicHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

namespace KxSdk::LogSafe {

inline QString serial(const QString& number)
{
    if (number.isEmpty())
        return number;
    const QByteArray digest = QCryptographicHash::hash(number.toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("sn#") + QString::fromLatin1(digest.left(8));
}

inline QString deviceId(const QString& id)
{
    const qsizetype cut = id.lastIndexOf(QLatin1Char(':'));
    if (cut < 0)
        return serial(id);
    return id.left(cut + 1) + serial(id.mid(cut + 1));
}

// A list of controllers keyed by device id (the device manager's listing).
inline QVariant deviceIds(const QVariant& list)
{
    if (list.typeId() != QMetaType::QVariantMap)
        return list;
    QVariantMap safe;
    const QVariantMap map = list.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        safe.insert(deviceId(it.key()), it.value());
    return safe;
}

} // namespace KxSdk::LogSafe
