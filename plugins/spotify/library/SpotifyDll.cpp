#include "SpotifyDll.h"

#include "service/SpotifyService.h"
#include "service/SpotifyServiceLog.h"

#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "constants/KxRemoteCommands.h"
#include "constants/KxSpotify.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

#include <algorithm>

namespace {

const char* const kContext = "SpotifyDll";

const char* const kTitleKeys[] = {
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_SIDEBAR_GROUP_SPOTIFY"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_PLUGIN_MULTIMEDIA_PLAY_PAUSE"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_PLUGIN_MULTIMEDIA_PREVIOUS_TRACK"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_PLUGIN_MULTIMEDIA_NEXT_TRACK"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_PLUGIN_MULTIMEDIA_VOLUME_INCREASE"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_PLUGIN_MULTIMEDIA_VOLUME_DECREASE"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_SIDEBAR_SP_SHUFFLE"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_SIDEBAR_SP_REPEAT"),
    QT_TRANSLATE_NOOP("SpotifyDll", "LAB_SIDEBAR_SP_PLAYING_NOW"),
};

const QString kTask = QStringLiteral("task");
const QString kParams = QStringLiteral("params");
const QString kPayload = QStringLiteral("payload");

QJsonObject paramsOf(const QJsonObject& message)
{
    return message.value(kParams).toObject();
}

} // namespace

class SpotifyDll::Impl
{
public:
    std::unique_ptr<SpotifyService> service;
    KxInterfaceRcc* router = nullptr;

    void initSpotifyService(const QJsonObject& record);
    void initSpotifyRccHandler();
    void deinitSpotifyRccHandler();
    void connectToSpotifyService(QObject* context);
    void saveSpotifyInfo(const QJsonObject& record);
    void notifySpotifyAuthorizationState();
    void notifyMainUiUpdate(bool warning, bool refresh);

    // The command table, in its order.
    static const QStringList& commandNames();
    void runCommand(const QString& name, const QJsonObject& message);
};

const QStringList& SpotifyDll::Impl::commandNames()
{
    using namespace KxRemoteCommands;
    static const QStringList names{kSpotifyQueryAuthorizationState, kSpotifyQueryDevices, kSpotifyTransferDevice,
                                   kSpotifyPlay, kSpotifyPause, kSpotifyNextTrack, kSpotifyPrevTrack,
                                   kSpotifyShuffle, kSpotifyRepeatMode, kSpotifySetVolume};
    return names;
}

void SpotifyDll::Impl::initSpotifyService(const QJsonObject& record)
{
    const bool complete = !record.value(KxSpotify::kFieldAccessToken).toString().isEmpty()
                          && !record.value(KxSpotify::kFieldRefreshToken).toString().isEmpty()
                          && !record.value(KxSpotify::kFieldClientId).toString().isEmpty()
                          && !record.value(KxSpotify::kFieldClientSecret).toString().isEmpty();
    if (complete) {
        service->init(QJsonObject{{kPayload, record}});
    } else {
        qCWarning(lcSpotifyService) << "Unable to recover spotify login info";
        service->init(QJsonObject());
    }
}

void SpotifyDll::Impl::runCommand(const QString& name, const QJsonObject& message)
{
    using namespace KxRemoteCommands;
    if (name == kSpotifyQueryAuthorizationState) {
        notifySpotifyAuthorizationState();
        return;
    }
    if (!service)
        return;
    const QJsonObject params = paramsOf(message);
    if (name == kSpotifyQueryDevices) {
        QJsonObject scratch;
        service->queryDevices(scratch);
    } else if (name == kSpotifyTransferDevice) {
        if (params.contains(QStringLiteral("device_id")))
            service->transferDevice(params.value(QStringLiteral("device_id")).toString());
    } else if (name == kSpotifyPlay) {
        if (message.contains(kParams))
            service->play(params.value(QStringLiteral("device_id")).toString());
        else
            qCWarning(lcSpotifyService) << "[Spotify][Event][Play][Need device Id]";
    } else if (name == kSpotifyPause) {
        service->pause();
    } else if (name == kSpotifyNextTrack) {
        service->nextTrack();
    } else if (name == kSpotifyPrevTrack) {
        service->prevTrack();
    } else if (name == kSpotifyShuffle) {
        service->setShuffle(params.value(QStringLiteral("state")).toBool(false));
    } else if (name == kSpotifyRepeatMode) {
        service->setRepeatMode(std::clamp(params.value(QStringLiteral("state")).toInt(0), 0, 2));
    } else if (name == kSpotifySetVolume) {
        service->setVolume(std::clamp(params.value(QStringLiteral("volume")).toInt(0), 0, 100));
    }
}

void SpotifyDll::Impl::initSpotifyRccHandler()
{
    if (!router)
        return;
    for (const QString& name : commandNames())
        router->addExternalTaskHandler(name, [this, name](QWebSocket&, const QJsonObject& message) {
            runCommand(name, message);
        });
}

void SpotifyDll::Impl::deinitSpotifyRccHandler()
{
    if (!router)
        return;
    for (const QString& name : commandNames())
        router->removeExternalTaskHandler(name);
}

void SpotifyDll::Impl::connectToSpotifyService(QObject* context)
{
    using namespace KxRemoteCommands;
    SpotifyService* s = service.get();
    QObject::connect(s, &SpotifyService::spotifyThrottled, context, [this](bool throttled) {
        if (router)
            router->dispatchEvent(QJsonObject{{kTask, kSpotifyThrottledWarning}, {QStringLiteral("spotifyThrottled"), throttled}});
    });
    QObject::connect(s, &SpotifyService::playingInfoDidUpdate, context, [this](const QJsonObject& info) {
        if (!info.contains(QStringLiteral("success"))) {
            qCWarning(lcSpotifyService) << "unable to update play info" << info;
            return;
        }
        if (router)
            router->sendSubjectMessage(KxRemoteSubjects::kSubjectSpotify,
                                       QJsonObject{{kTask, kNotificationSpotifyPlayer},
                                                   {kParams, info.value(QStringLiteral("success")).toObject()}});
    });
    QObject::connect(s, &SpotifyService::queryDeviceListDidDone, context, [this] {
        if (!service || !router)
            return;
        QJsonArray devices;
        service->getDevicesJson(devices);
        router->sendSubjectMessage(KxRemoteSubjects::kSubjectSpotify,
                                   QJsonObject{{kTask, kSpotifyQueryDevices}, {kParams, devices}});
    });
    QObject::connect(s, &SpotifyService::userProfileDidUpdate, context, [this](bool ok) {
        if (!ok || !service)
            return;
        QJsonObject record;
        service->getConfiguration(record);
        saveSpotifyInfo(record);
    });
}

void SpotifyDll::Impl::saveSpotifyInfo(const QJsonObject& record)
{
    if (!router)
        return;
    QJsonObject reply;
    router->executeEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifySettingsSetInfo}, {kPayload, record}}, reply);
}

void SpotifyDll::Impl::notifySpotifyAuthorizationState()
{
    if (!router)
        return;
    QJsonObject reply;
    router->executeEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifySettingsGetInfo}}, reply);
    if (!reply.contains(kPayload))
        return;
    QJsonObject configs = reply.value(kPayload).toObject();
    configs.remove(KxSpotify::kFieldAccessToken);
    configs.remove(KxSpotify::kFieldRefreshToken);
    configs.remove(KxSpotify::kFieldClientSecret);
    router->sendSubjectMessage(KxRemoteSubjects::kSubjectSpotify,
                               QJsonObject{{kTask, KxRemoteCommands::kSpotifyQueryAuthorizationState},
                                           {kParams, service ? service->oauthorized() : false},
                                           {QStringLiteral("configs"), configs}});
}

void SpotifyDll::Impl::notifyMainUiUpdate(bool warning, bool refresh)
{
    if (!router)
        return;
    router->dispatchEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyPostLoginUiUpdate},
                                      {QStringLiteral("ui_show_spotify_warning"), warning},
                                      {QStringLiteral("should_refresh_cdn_list"), refresh}});
}

// ---------------------------------------------------------------- SpotifyDll

SpotifyDll::SpotifyDll(QObject* parent)
    : IBuiltInPackageLibrary(kPackageName, parent), d(std::make_unique<Impl>())
{
}

SpotifyDll::~SpotifyDll()
{
    qCDebug(lcSpotifyService) << "SpotifyDll::~SpotifyDll()";
    d->service.reset();
}

SpotifyService* SpotifyDll::service() const
{
    return d->service.get();
}

QMap<QString, QString> SpotifyDll::mapping()
{
    QMap<QString, QString> titles;
    for (const char* key : kTitleKeys)
        titles.insert(QLatin1String(key), QCoreApplication::translate(kContext, key));
    return titles;
}

KXPlugin* SpotifyDll::makeWidget(const QString& category, int layout)
{
    qCDebug(lcSpotifyService) << "[dll] makeInstance()" << category << layout;
    // The Spotify actions (info, play, next, previous, volume, shuffle,
    // repeat) join this table as their classes are built; until then no
    // category makes an action.
    return nullptr;
}

void SpotifyDll::startService(KxInterfaceRcc* rcc, const QJsonObject& record)
{
    stopService();
    qCDebug(lcSpotifyService) << "SpotifyDll::startService";
    d->router = rcc;
    d->service = std::make_unique<SpotifyService>();
    d->initSpotifyService(record);
    d->initSpotifyRccHandler();
    d->connectToSpotifyService(this);
}

void SpotifyDll::stopService()
{
    d->deinitSpotifyRccHandler();
    d->router = nullptr;
    if (!d->service)
        return;
    d->service->suspend();
    QObject::disconnect(d->service.get(), nullptr, nullptr, nullptr);
    d->service.reset();
    qCDebug(lcSpotifyService) << "SpotifyDll::stopService";
}

void SpotifyDll::onTask(const QJsonObject& task, QJsonObject& reply)
{
    // Tasks carry no secret; a record in one is left out of the line.
    QJsonObject logged = task;
    logged.remove(kPayload);
    qCDebug(lcSpotifyService) << "SpotifyDll::onMessage" << logged;
    const QString name = task.value(kTask).toString();
    if (name == QLatin1String("apiLimitReached")) {
        reply.insert(QStringLiteral("result"), d->service ? d->service->isThrottled() : false);
        return;
    }
    if (!d->service)
        return;
    if (name == QLatin1String("suspend")) {
        d->service->suspend();
    } else if (name == QLatin1String("wakeUp")) {
        d->service->wakeUp();
    } else if (name == QLatin1String("logout")) {
        d->service->logout();
        d->saveSpotifyInfo(QJsonObject());
        d->notifySpotifyAuthorizationState();
    }
    // "update" and "addNew" run the account linking (its own work, later).
}
