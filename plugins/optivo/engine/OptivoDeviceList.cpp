/*
 * Cuts a device list down to its first entries, in their order, and logs a warning when it does.
 */
#include "OptivoDeviceList.h"

#include "OptivoLog.h"

namespace OrvPluginOptivo::OptivoDeviceList {

QJsonArray bounded(const QJsonArray& devices, const char* who)
{
    // A list of exactly 64 comes back as it is; one of 65 is copied without its last entry.
    if (devices.size() <= kMaxListedCameras)
        return devices;
    qCWarning(lcOptivo).noquote() << QStringLiteral("[%1][device list][%2 listed, the first %3 kept, the rest dropped]")
                                         .arg(QLatin1String(who))
                                         .arg(devices.size())
                                         .arg(kMaxListedCameras);
    QJsonArray kept;
    for (qsizetype i = 0; i < kMaxListedCameras; ++i)
        kept.append(devices.at(i));
    return kept;
}

} // namespace OrvPluginOptivo::OptivoDeviceList
