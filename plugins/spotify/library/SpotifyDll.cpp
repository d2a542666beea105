/*
 * Connects one SpotifyService to the application's command router and runs the account dialogs.
 * Commands arrive through router handlers that end in Impl::runCommand, and tasks arrive through
 * onTask; both act on the service held in Impl, whose signals go back out as subject messages or
 * host events. The router pointer and the service are the shared state: startService sets both and
 * stopService clears both, so either can be null when a method runs. Account linking keeps its own
 * state in a shared Flow record, because its callbacks may outlast the call.
 */
#include "SpotifyDll.h"

#include "actions/SpotifyInfoWidget.h"
#include "actions/SpotifyNextWidget.h"
#include "actions/SpotifyPlayWidget.h"
#include "actions/SpotifyPrevWidget.h"
#include "actions/SpotifyRepeatWidget.h"
#include "actions/SpotifyShuffleWidget.h"
#include "actions/SpotifyVolumeWidgets.h"
#include "dialogs/SpotifyDialogs.h"
#include "service/SpotifyService.h"
#include "service/SpotifyServiceLog.h"

#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "constants/KxRemoteCommands.h"
#include "constants/KxSpotify.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QPointer>

#include <algorithm>

namespace {

// Must equal the literal context in kTitleKeys: QT_TRANSLATE_NOOP only marks a string for
// extraction, and translate() in mapping() finds a text by context and key together.
const char* const kContext = "SpotifyDll";

// The macro leaves each entry a plain literal, so the array holds untranslated keys and mapping()
// looks up the texts when it is called.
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

// A missing or non-object "params" gives an empty object, so the reads that follow fall back to
// their defaults: "params": "x" reads as if no parameter had been given.
QJsonObject paramsOf(const QJsonObject& message)
{
    return message.value(kParams).toObject();
}

} // namespace

// The router handlers and the signal connections capture this object by pointer, so they may stay
// in place only while it lives.
class SpotifyDll::Impl
{
public:
    // Null before startService and after stopService. The dialogs run event loops in which a stop
    // can clear it, hence the tests in the linking callbacks.
    std::unique_ptr<SpotifyService> service;
    // Not owned. Null means stopped: the methods that send through it then return without doing
    // anything.
    KxInterfaceRcc* router = nullptr;

    void initSpotifyService(const QJsonObject& record);
    void initSpotifyRccHandler();
    void deinitSpotifyRccHandler();
    void connectToSpotifyService(QObject* context);
    void saveSpotifyInfo(const QJsonObject& record);
    void notifySpotifyAuthorizationState();
    void notifyMainUiUpdate(bool warning, bool refresh);

    // ---- account linking
    void updateSpotifyAccount(QObject* context);
    void addSpotifyAccount(QObject* context);
    // In: the values to show; out: the values entered, or both null on -1.
    static void showSpotifyClientInfoDialog(QString& clientId, QString& clientSecret);
    // True when the profile was received.
    bool tryLoginSpotify(QObject* context, const QString& clientId, const QString& clientSecret);

    // The command table, in its order.
    static const QStringList& commandNames();
    void runCommand(const QString& name, const QJsonObject& message);
};

const QStringList& SpotifyDll::Impl::commandNames()
{
    using namespace KxRemoteCommands;
    // Registration and removal both walk this list, so they cover the same names. A name added
    // here also needs a branch in runCommand, which ignores a name it has no branch for.
    static const QStringList names{kSpotifyQueryAuthorizationState, kSpotifyQueryDevices, kSpotifyTransferDevice,
                                   kSpotifyPlay, kSpotifyPause, kSpotifyNextTrack, kSpotifyPrevTrack,
                                   kSpotifyShuffle, kSpotifyRepeatMode, kSpotifySetVolume};
    return names;
}

void SpotifyDll::Impl::initSpotifyService(const QJsonObject& record)
{
    // One empty or missing field counts as no login at all: a record with both tokens and the
    // client id but no client secret starts the service from an empty object. The service must
    // already exist here.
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
    // Handled ahead of the service check, so the state is still pushed, as false, when no service
    // is running.
    if (name == kSpotifyQueryAuthorizationState) {
        notifySpotifyAuthorizationState();
        return;
    }
    if (!service)
        return;
    const QJsonObject params = paramsOf(message);
    if (name == kSpotifyQueryDevices) {
        // Whatever is put into this object is dropped; the device list goes out through the
        // queryDeviceListDidDone connection instead.
        QJsonObject scratch;
        service->queryDevices(scratch);
    } else if (name == kSpotifyTransferDevice) {
        // Without the key nothing is sent. A key whose value is not a string passes an empty id
        // on.
        if (params.contains(QStringLiteral("device_id")))
            service->transferDevice(params.value(QStringLiteral("device_id")).toString());
    } else if (name == kSpotifyPlay) {
        // The test is for "params" in the message, not for the id: "params": {} calls play with an
        // empty id, while a message without "params" gets just the warning.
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
        // Anything but a JSON true, a missing "state" included, turns shuffle off.
        service->setShuffle(params.value(QStringLiteral("state")).toBool(false));
    } else if (name == kSpotifyRepeatMode) {
        // Keeps the mode within 0 to 2: 5 becomes 2 and -1 becomes 0. toInt gives its default for
        // anything but a whole number, so a "1" sent as a string reads as 0.
        service->setRepeatMode(std::clamp(params.value(QStringLiteral("state")).toInt(0), 0, 2));
    } else if (name == kSpotifySetVolume) {
        // Keeps the volume within 0 to 100: 150 becomes 100, -20 becomes 0, and a missing or
        // non-numeric volume is passed on as 0.
        service->setVolume(std::clamp(params.value(QStringLiteral("volume")).toInt(0), 0, 100));
    }
}

void SpotifyDll::Impl::initSpotifyRccHandler()
{
    if (!router)
        return;
    // The handler keeps its own copy of the name and passes it on, so runCommand selects by the
    // registered name rather than by the message's "task". The socket is not used: answers go out
    // as subject messages.
    for (const QString& name : commandNames())
        router->addExternalTaskHandler(name, [this, name](QWebSocket&, const QJsonObject& message) {
            runCommand(name, message);
        });
}

void SpotifyDll::Impl::deinitSpotifyRccHandler()
{
    // A null router means nothing was registered, which lets stopService call this before the
    // first start and again after a stop.
    if (!router)
        return;
    for (const QString& name : commandNames())
        router->removeExternalTaskHandler(name);
}

void SpotifyDll::Impl::connectToSpotifyService(QObject* context)
{
    using namespace KxRemoteCommands;
    // All connections take context as receiver, so they end when either it or the service is
    // destroyed. Except for the queued one below, they run directly inside the service's emit when
    // both live in the same thread.
    SpotifyService* s = service.get();
    QObject::connect(s, &SpotifyService::spotifyThrottled, context, [this](bool throttled) {
        if (router)
            router->dispatchEvent(QJsonObject{{kTask, kSpotifyThrottledWarning}, {QStringLiteral("spotifyThrottled"), throttled}});
    });
    // The useful part sits under "success": from {"success": {"is_playing": true}} the clients get
    // {"is_playing": true} as "params". Information without that key is logged and not pushed.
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
    // The signal carries no list, so it is read back from the service. The push uses the query
    // command's own name as its task, with an array as "params".
    QObject::connect(s, &SpotifyService::queryDeviceListDidDone, context, [this] {
        if (!service || !router)
            return;
        QJsonArray devices;
        service->getDevicesJson(devices);
        router->sendSubjectMessage(KxRemoteSubjects::kSubjectSpotify,
                                   QJsonObject{{kTask, kSpotifyQueryDevices}, {kParams, devices}});
    });
    // The actions ask for the authorisation state only when they connect:
    // every later change (a renewal that failed at start and then
    // succeeded, a refused renewal) reaches them as a push. Queued: the
    // change may come from inside a request's wait.
    QObject::connect(
        s, &SpotifyService::authorisationChanged, context, [this](bool) { notifySpotifyAuthorizationState(); },
        Qt::QueuedConnection);
    // Stores the service's whole configuration, tokens included, through the router whenever a
    // profile update succeeds.
    QObject::connect(s, &SpotifyService::userProfileDidUpdate, context, [this](bool ok) {
        if (!ok || !service)
            return;
        QJsonObject record;
        service->getConfiguration(record);
        saveSpotifyInfo(record);
    });
}

// Replaces the application's stored record with this one, so an empty object clears the account,
// as logout does. The reply is not read.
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
    // The record comes from the application's store and the flag from the service. A caller that
    // has just changed the account must therefore save it before calling this, or the push carries
    // the old record.
    QJsonObject reply;
    router->executeEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifySettingsGetInfo}}, reply);
    // Without a record there is no push at all, not even one with the flag alone.
    if (!reply.contains(kPayload))
        return;
    QJsonObject configs = reply.value(kPayload).toObject();
    // Fields are removed by name and the rest is pushed as it stands, client id included. A new
    // secret field in the record has to be removed here too.
    configs.remove(KxSpotify::kFieldAccessToken);
    configs.remove(KxSpotify::kFieldRefreshToken);
    configs.remove(KxSpotify::kFieldClientSecret);
    router->sendSubjectMessage(KxRemoteSubjects::kSubjectSpotify,
                               QJsonObject{{kTask, KxRemoteCommands::kSpotifyQueryAuthorizationState},
                                           {kParams, service ? service->oauthorized() : false},
                                           {QStringLiteral("configs"), configs}});
}

// The linking flow uses three combinations: (false, true) after success, (true, false) after a
// profile error, and after a cancel a warning only if no client id was configured before, with no
// refresh.
void SpotifyDll::Impl::notifyMainUiUpdate(bool warning, bool refresh)
{
    if (!router)
        return;
    router->dispatchEvent(QJsonObject{{kTask, KxRemoteCommands::kSpotifyPostLoginUiUpdate},
                                      {QStringLiteral("ui_show_spotify_warning"), warning},
                                      {QStringLiteral("should_refresh_cdn_list"), refresh}});
}

// ---------------------------------------------------------------- account linking

void SpotifyDll::Impl::showSpotifyClientInfoDialog(QString& clientId, QString& clientSecret)
{
    DialogSpotifyClientInfo dialog(nullptr);
    // Editing needs both values. addSpotifyAccount passes two empty strings and so skips this.
    if (!clientId.isEmpty() && !clientSecret.isEmpty())
        dialog.editExistedClientInfo(clientId, clientSecret);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setModal(true);
    // Blocks in the dialog's own event loop, so timers, network replies and router commands are
    // still handled meanwhile.
    const int result = dialog.exec();
    // -1 is neither QDialog's Rejected (0) nor Accepted (1). Any other result takes the dialog's
    // fields as they are, so callers must still test them for being empty.
    if (result == -1) {
        clientId = QString();
        clientSecret = QString();
    } else {
        clientId = dialog.m_clientId;
        clientSecret = dialog.m_clientSecret;
    }
}

void SpotifyDll::Impl::updateSpotifyAccount(QObject* context)
{
    if (!service)
        return;
    // Taken before the dialog opens: it supplies the values to edit and, if the login fails, the
    // values to put back.
    QJsonObject snapshot;
    service->getConfiguration(snapshot);
    QString clientId = snapshot.value(KxSpotify::kFieldClientId).toString();
    QString clientSecret = snapshot.value(KxSpotify::kFieldClientSecret).toString();
    showSpotifyClientInfoDialog(clientId, clientSecret);
    if (clientId.isEmpty() || clientSecret.isEmpty()) {
        qCCritical(lcSpotifyService) << "User enter invalid client id or client secret";
        return;
    }
    if (tryLoginSpotify(context, clientId, clientSecret)) {
        QJsonObject record;
        service->getConfiguration(record);
        saveSpotifyInfo(record);
        notifySpotifyAuthorizationState();
        notifyMainUiUpdate(false, true);
    } else if (service) {
        // Puts back the id and secret from before the dialog, since tryLoginSpotify gave the new
        // ones to the service before it knew whether they work.
        service->setUserClientInfo(snapshot.value(KxSpotify::kFieldClientId).toString(),
                                   snapshot.value(KxSpotify::kFieldClientSecret).toString());
    }
}

void SpotifyDll::Impl::addSpotifyAccount(QObject* context)
{
    if (!service)
        return;
    // Starts empty instead of from the current account, so on failure this method has no values of
    // its own to put back.
    QString clientId;
    QString clientSecret;
    showSpotifyClientInfoDialog(clientId, clientSecret);
    if (clientId.isEmpty() || clientSecret.isEmpty()) {
        qCCritical(lcSpotifyService) << "User enter invalid client id or client secret";
        return;
    }
    if (tryLoginSpotify(context, clientId, clientSecret)) {
        qCWarning(lcSpotifyService) << "[Spotify] apply configuration";
        QJsonObject record;
        service->getConfiguration(record);
        saveSpotifyInfo(record);
        notifySpotifyAuthorizationState();
        notifyMainUiUpdate(false, true);
    } else {
        // The client id may be logged; the secret never is.
        qCInfo(lcSpotifyService) << "[Spotify]" << clientId;
    }
}

// Runs the login in two phases under one modal waiting dialog: the browser login, waited for in a
// local event loop, then the profile request. The new client id and secret go into the service at
// once, so a cancel has to restore the backup. That happens after the loop in phase 0 and in the
// finished handler in phase 1. Requires a running service.
bool SpotifyDll::Impl::tryLoginSpotify(QObject* context, const QString& clientId, const QString& clientSecret)
{
    // The flow's state, shared with the dialog's finished handler and the two
    // service callbacks. The callbacks hold it by value: one the service
    // calls after the flow returned finds it still alive and does nothing.
    struct Flow
    {
        QJsonObject backup;
        int loginState = 0;     // 0 waiting for the browser; 1 the login callback came; 2 the dialog finished
        int phase = 0;          // 0 browser; 1 profile; 3 done
        int profileResult = -1;
        // The loop and the dialog are gone once the method returns, while a callback may still
        // hold the Flow. As QPointers both then read as null, which the callbacks test.
        QPointer<QEventLoop> wait;
        QPointer<DialogSpotifyWaiting> dialog;
    };
    auto flow = std::make_shared<Flow>();
    // Must come before setUserClientInfo, or the backup would already contain the new id and
    // secret.
    service->getConfiguration(flow->backup);
    service->setUserClientInfo(clientId, clientSecret);

    auto waiting = std::make_unique<DialogSpotifyWaiting>(nullptr);
    flow->dialog = waiting.get();
    waiting->setWindowModality(Qt::ApplicationModal);
    waiting->setModal(true);
    waiting->show();
    // Runs however the dialog ends. In phase 0 it only cancels the login and leaves the rollback
    // to the code after the loop; in phase 1 that code has already been passed, so the rollback
    // happens here. In phase 3 there is nothing left to undo.
    QObject::connect(waiting.get(), &QDialog::finished, context, [this, flow](int) {
        flow->loginState = 2;
        if (flow->phase == 0 && service) {
            service->cancelLogin();
        } else if (flow->phase == 1 && service) {
            service->rollbackConfiguration(flow->backup);
            service->resetService();
            saveSpotifyInfo(flow->backup);
        }
        flow->phase = 3;
        if (flow->wait)
            flow->wait->quit();
    });

    qCInfo(lcSpotifyService) << "Phase 1: Login with the Browser";
    // The wait blocks in a local loop (every other event is delivered) until
    // the login callback or the dialog's finish ends it.
    QEventLoop wait;
    flow->wait = &wait;
    // The reply's content is not looked at: any callback ends the wait and leads to phase 2. The
    // state moves only from 0 to 1, so a callback that follows a cancel cannot overwrite the 2.
    service->login([flow](const QJsonObject&) {
        if (flow->loginState == 0)
            flow->loginState = 1;
        qCDebug(lcSpotifyService) << "loginSpotify COMPLETE";
        if (flow->wait)
            flow->wait->quit();
    });
    // The callback may already have run inside login(). A quit() before exec() has no effect, so
    // entering the loop then would wait for a callback that has already come.
    if (flow->loginState == 0)
        wait.exec();
    flow->wait = nullptr;

    // The dialog was closed during the browser phase. The service and the application's store both
    // return to the backup, so they agree on the account again.
    if (flow->loginState == 2) {
        if (service) {
            service->rollbackConfiguration(flow->backup);
            service->resetService();
        }
        saveSpotifyInfo(flow->backup);
        qCWarning(lcSpotifyService) << "[SpotifyService]User terminated the login flow.";
        notifyMainUiUpdate(flow->backup.value(KxSpotify::kFieldClientId).toString().isEmpty(), false);
        return false;
    }

    // From here on closing the dialog means rolling back, not cancelling the browser login, so
    // this has to be set before the request goes out.
    flow->phase = 1;
    waiting->enterRequestUserProfilePhase();
    qCInfo(lcSpotifyService) << "Phase 2: Request User Profile";
    service->requestSpotifyUserProfile([this, flow](const QJsonObject& reply) {
        qCDebug(lcSpotifyService) << "requestSpotifyUserProfile" << flow->loginState << reply;
        // The finished handler has already dealt with this flow; saving now would overwrite the
        // backup it restored.
        if (flow->loginState == 2)
            return;
        if (reply.contains(QStringLiteral("success"))) {
            // Has to precede close(): the finished signal comes from inside that call, and in
            // phase 1 its handler would roll back the login that has just succeeded.
            flow->phase = 3;
            if (flow->dialog)
                flow->dialog->close();
            QJsonObject record;
            if (service)
                service->getConfiguration(record);
            saveSpotifyInfo(record);
            notifySpotifyAuthorizationState();
            notifyMainUiUpdate(false, true);
            flow->profileResult = 1;
        } else if (reply.contains(QStringLiteral("error"))) {
            const QJsonValue error = reply.value(QStringLiteral("error"));
            qCCritical(lcSpotifyService) << "Phase 2 Error" << error.toVariant().toString();
            notifyMainUiUpdate(true, false);
            const QJsonObject details = error.toObject();
            // Code 403 with message "Forbidden" gives "403: Forbidden". An error that is not an
            // object gives code 0 and an empty message.
            const QString text = QStringLiteral("%1: %2")
                                     .arg(details.value(QStringLiteral("code")).toInt(0))
                                     .arg(details.value(QStringLiteral("message")).toString());
            if (flow->dialog)
                flow->dialog->enterRequestFailedPhase(text);
        } else {
            qCCritical(lcSpotifyService) << "Impossible Here" << reply;
        }
    });
    // True only if the success branch has already run by this point.
    return flow->profileResult == 1;
}

// ---------------------------------------------------------------- SpotifyDll

SpotifyDll::SpotifyDll(QObject* parent)
    : IBuiltInPackageLibrary(kPackageName, parent), d(std::make_unique<Impl>())
{
}

SpotifyDll::~SpotifyDll()
{
    qCDebug(lcSpotifyService) << "SpotifyDll::~SpotifyDll()";
    // reset() clears the pointer before it deletes the service, so a handler that runs during the
    // deletion finds service null.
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
    // The texts follow the translators installed at the time of the call. A key without a
    // translation comes back as itself.
    return titles;
}

KXPlugin* SpotifyDll::makeWidget(const QString& category, int layout)
{
    qCDebug(lcSpotifyService) << "[dll] makeInstance()" << category << layout;
    using Maker = KXPlugin* (*)(int);
    // Built once, on the first call. Maker is a plain function pointer, so the lambdas cannot
    // capture; what an action needs must come through the int, which all but the info widget
    // ignore.
    static const QMap<QString, Maker> makers{
        {QStringLiteral("com.orvane.spotify.play"), [](int) -> KXPlugin* { return new SpotifyPlayWidget(); }},
        {QStringLiteral("com.orvane.spotify.next"), [](int) -> KXPlugin* { return new SpotifyNextWidget(); }},
        {QStringLiteral("com.orvane.spotify.previous"), [](int) -> KXPlugin* { return new SpotifyPrevWidget(); }},
        {QStringLiteral("com.orvane.spotify.repeat"), [](int) -> KXPlugin* { return new SpotifyRepeatWidget(); }},
        {QStringLiteral("com.orvane.spotify.shuffle"), [](int) -> KXPlugin* { return new SpotifyShuffleWidget(); }},
        {QStringLiteral("com.orvane.spotify.volume.up"), [](int) -> KXPlugin* { return new SpotifyVolUpWidget(); }},
        {QStringLiteral("com.orvane.spotify.volume.down"), [](int) -> KXPlugin* { return new SpotifyVolDnWidget(); }},
        // The layout index passes through: 0 3x2, 1 2x2, 2 3x1.
        {QStringLiteral("com.orvane.spotify.info"), [](int l) -> KXPlugin* { return new SpotifyInfoWidget(l, nullptr); }},
    };
    const auto maker = makers.constFind(category);
    // QMap compares case-sensitively, so "com.orvane.spotify.Play" ends here.
    if (maker == makers.constEnd())
        return nullptr;
    KXPlugin* action = maker.value()(layout);
    action->m_category = category;
    return action;
}

void SpotifyDll::startService(KxInterfaceRcc* rcc, const QJsonObject& record)
{
    // Makes a second start a restart: the old handlers are removed from the old router before the
    // pointer to it is replaced.
    stopService();
    qCDebug(lcSpotifyService) << "SpotifyDll::startService";
    d->router = rcc;
    d->service = std::make_unique<SpotifyService>();
    // Runs before the signals are connected, so what the service emits directly from init() is not
    // relayed.
    d->initSpotifyService(record);
    d->initSpotifyRccHandler();
    d->connectToSpotifyService(this);
}

void SpotifyDll::stopService()
{
    // Needs the router, so it comes before the pointer is cleared. Clearing it ahead of suspend()
    // means that nothing the suspending service reports is sent to the application.
    d->deinitSpotifyRccHandler();
    d->router = nullptr;
    if (!d->service)
        return;
    d->service->suspend();
    // Drops every connection from the service's signals, so its destruction calls none of the
    // lambdas above.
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
    // Answered with or without a service, so the caller always finds a "result". No other task
    // here writes to the reply.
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
        // Stored before the push, because the push reads the record back from the application.
        d->saveSpotifyInfo(QJsonObject());
        d->notifySpotifyAuthorizationState();
    } else if (name == QLatin1String("update")) {
        // This task and "addNew" open dialogs and return only when the linking call is over, with
        // other events handled in the meantime.
        d->updateSpotifyAccount(this);
    } else if (name == QLatin1String("addNew")) {
        d->addSpotifyAccount(this);
    }
}
