#include "plugins/sound/KxSoundController.h"

#include "OrvPaths.h"
#include "OrvSoundModule.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace {

Q_LOGGING_CATEGORY(lcSoundControl, "orv.plugins.sound")

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool isBuiltInName(const QString& name)
{
    return name == QLatin1String("default1") || name == QLatin1String("default2")
           || name == QLatin1String("default3");
}

} // namespace

KxSoundController::KxSoundController(PlayerMaker maker) : m_maker(std::move(maker))
{
    if (!m_maker)
        m_maker = [] { return std::shared_ptr<SoundPlayer>(OrvSoundModule::makePlayer()); };
}

KxSoundController::~KxSoundController()
{
    for (const std::shared_ptr<SoundPlayer>& player : std::as_const(m_players))
        player->stop();
    m_players.clear();
}

QString KxSoundController::builtInSoundFolder()
{
    return OrvPaths::path(OrvPaths::Resources) + QStringLiteral("/audio");
}

QJsonObject KxSoundController::deviceList() const
{
    QMap<QString, QString> devices;
    {
        const std::shared_ptr<SoundPlayer> probe = m_maker();
        if (probe)
            probe->getDeviceList(devices);
    }
    QJsonArray list;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        list.append(QJsonObject{{QStringLiteral("deviceId"), it.key()}, {QStringLiteral("deviceName"), it.value()}});
    const QJsonObject result{{QStringLiteral("total"), int(list.size())}, {QStringLiteral("devices"), list}};
    qCDebug(lcSoundControl).noquote() << "[KxSoundController][getDeviceListJson][devicesJsonForm]" << compact(result);
    return result;
}

QJsonObject KxSoundController::getDeviceListJson()
{
    return deviceList();
}

void KxSoundController::control(const QString& id, const QJsonObject& params)
{
    const int type = params.value(QStringLiteral("controlType")).toInt(0);
    qCDebug(lcSoundControl).noquote() << "KxSoundController::control" << id << compact(params);
    if (type == 0) {
        devicePlay(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("fileName"), params.value(QStringLiteral("fileName")).toString()},
            {QStringLiteral("outputDevice"), params.value(QStringLiteral("outputDevice")).toString()}});
    } else if (type == 1) {
        forceStopDevice(id);
    } else {
        qCDebug(lcSoundControl) << "No such control type";
    }
}

void KxSoundController::devicePlay(const QJsonObject& request)
{
    qCDebug(lcSoundControl).noquote() << "[KxSoundController][controlDevice][param]" << compact(request);
    const QString id = request.value(QStringLiteral("id")).toString();
    const QString path = getFilePath(request.value(QStringLiteral("fileName")).toString());
    const QString device = request.value(QStringLiteral("outputDevice")).toString();
    if (!QFileInfo::exists(path)) {
        qCCritical(lcSoundControl).noquote() << "[KxSoundController][controlDevice][file does not exist]" << path;
        return;
    }
    if (!isDeviceValid(device)) {
        qCCritical(lcSoundControl).noquote() << "[KxSoundController][controlDevice][output device not exist]"
                                             << device;
        return;
    }
    const std::shared_ptr<SoundPlayer> player = getSoundPlayer(id);
    if (!player)
        return;
    stopPlayer(player.get());
    player->setFile(path);
    player->setOutputDevice(device);
    player->play();
    player->setVolume(kPlayVolume);
}

void KxSoundController::forceStopDevice(const QString& id)
{
    const auto it = m_players.constFind(id);
    if (it == m_players.cend())
        return;
    const std::shared_ptr<SoundPlayer> player = it.value();
    stopPlayer(player.get());
    m_players.remove(id);
    m_stops.remove(player.get());
    qCDebug(lcSoundControl).noquote() << "[KxSoundController][forceStopDevice]" << id;
}

QString KxSoundController::getFilePath(const QString& name)
{
    if (!isBuiltInName(name))
        return name;
    const QFileInfoList entries =
        QDir(builtInSoundFolder())
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& entry : entries)
        if (entry.completeBaseName() == name)
            return entry.absoluteFilePath();
    return name;
}

bool KxSoundController::isDeviceValid(const QString& deviceId) const
{
    if (deviceId.isEmpty())
        return false;
    const QJsonArray devices = deviceList().value(QStringLiteral("devices")).toArray();
    for (const QJsonValue& device : devices)
        if (device.toObject().value(QStringLiteral("deviceId")).toString() == deviceId)
            return true;
    return false;
}

std::shared_ptr<SoundPlayer> KxSoundController::getSoundPlayer(const QString& id)
{
    if (const auto it = m_players.constFind(id); it != m_players.cend())
        return it.value();
    std::shared_ptr<SoundPlayer> player = m_maker();
    if (!player)
        return player;
    player->setObjectName(id);
    SoundPlayer* raw = player.get();
    QObject::connect(raw, &SoundPlayer::finished, raw, [this, raw] { onFinished(raw); }, Qt::DirectConnection);
    m_players.insert(id, player);
    return player;
}

void KxSoundController::stopPlayer(SoundPlayer* player)
{
    ++m_stops[player];
    player->stop();
}

void KxSoundController::onFinished(SoundPlayer* player)
{
    const QString id = player->objectName();
    const quint64 stops = m_stops.value(player);
    // The player is the timer's context: a player released meanwhile drops it.
    QTimer::singleShot(kRepeatDelayMs, Qt::PreciseTimer, player, [this, player, id, stops] {
        const auto it = m_players.constFind(id);
        if (it == m_players.cend() || it.value().get() != player || m_stops.value(player) != stops)
            return;
        player->play();
    });
}
