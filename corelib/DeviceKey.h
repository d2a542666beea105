#pragma once
// Device ids and device keys shared by the device manager's back ends.
//
// Device id: "<vendor>:<product>:<serial>" (four hexadecimal digits each, then
// the serial), all in upper case. Device key: "<device name>#<device id>".

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace KxSdk::DeviceKey {

inline QString deviceIdOf(unsigned short vendorId, unsigned short productId, const QString& serial)
{
    return QStringLiteral("%1:%2:%3")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'))
        .arg(serial)
        .toUpper();
}

inline QString make(const QString& deviceName, const QString& deviceId)
{
    return QStringLiteral("%1#%2").arg(deviceName, deviceId.toUpper());
}

inline QString nameOf(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('#'));
    return parts.isEmpty() ? QString() : parts.first();
}

inline QString idOf(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('#'));
    return parts.size() < 2 ? QString() : parts.at(1);
}

// The device name of the first key, in key order, whose device id is exactly `deviceId`.
template<typename T>
QString nameById(const QMap<QString, T>& cache, const QString& deviceId)
{
    for (auto it = cache.constBegin(); it != cache.constEnd(); ++it)
        if (idOf(it.key()) == deviceId)
            return nameOf(it.key());
    return QString();
}

} // namespace KxSdk::DeviceKey
