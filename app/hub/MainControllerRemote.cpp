// Local commands forwarded by the command server: the routine table first,
// then the handler map; a name in neither is unsupported and gets no answer.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "device/Zd44Dealer.h"

#include "KxUserCommands.h"

#include <QtCore/QJsonDocument>
#include <QtWebSockets/QWebSocket>

namespace {

Zd44Dealer* zd44DealerOf(DeviceController& device)
{
    return dynamic_cast<Zd44Dealer*>(device.getKxDeviceDealer(DEVICE_ZD44));
}

} // namespace

void MainController::installRemoteEventHandler()
{
    if (!d->mixerHandlers) {
        d->tokenPublisher = std::make_unique<RemoteTokenPublisher>(*this);
        d->mixerHandlers = std::make_unique<MixerCommandHandlers>(*this);
        d->profileHandlers = std::make_unique<ProfileCommandHandlers>(*this, *d->tokenPublisher);
        d->deferredHandlers = std::make_unique<DeferredCommandHandlers>(*this, *d->tokenPublisher);
    }
    RemoteHandlerMap& map = d->handlers;
    // The mixer, output and monitor commands with "RequestMixerParams", then
    // the page, profile, LED, setting-page and connection-state commands,
    // then the ZD44 dealer's, then the token commands.
    d->mixerHandlers->install(map);
    d->profileHandlers->install(map);
    if (Zd44Dealer* zd44 = zd44DealerOf(*d->device))
        zd44->installRemoteEventHandler(map);
    d->profileHandlers->installTokenHandlers(map);
    // The token refresh, panel, page-indicator, package-support and DSP
    // profile commands.
    d->deferredHandlers->install(map);
}

void MainController::initRCCRoutineTable()
{
    RemoteRoutineTable& table = d->routines;
    // The multi-action, Spotify, sound and file routines, then the ZD44
    // dealer's.
    if (!d->commandRoutines)
        d->commandRoutines = std::make_unique<CommandRoutines>(*this);
    d->commandRoutines->install(table);
    if (Zd44Dealer* zd44 = zd44DealerOf(*d->device))
        zd44->initRCCRoutineTable(table);
}

const RemoteRoutineTable& MainController::remoteRoutineTable() const
{
    return d->routines;
}

const RemoteHandlerMap& MainController::remoteHandlerMap() const
{
    return d->handlers;
}

void MainController::remoteEventReceived(QWebSocket* client, const QJsonObject& message)
{
    // A client's request is an action's (or a plug-in's) answer to its user,
    // a press most often: what the controller is sent while it is handled
    // goes ahead of the settings the program sends on its own.
    const KxSdk::KxUserCommands forTheUser;
    const QJsonValue task = message.value(QStringLiteral("task"));
    const QString name = task.isString() ? task.toString() : QString();
    if (quitAsked()) {
        // Nothing new starts once the quit is asked.
        qCInfo(lcHub).noquote() << "[MainController] quitting: command" << name << "ignored";
        return;
    }
    QJsonObject reply{{QStringLiteral("task"), name}};

    const auto routine = d->routines.constFind(name);
    if (routine != d->routines.constEnd()) {
        // Copied: the routine may run a nested dispatch.
        const RemoteRoutine run = routine.value();
        if (run)
            run(client, message);
        return;
    }
    const auto handler = d->handlers.constFind(name);
    if (handler != d->handlers.constEnd()) {
        const RemoteHandler handle = handler.value();
        const bool send = handle && handle(message, reply);
        if (send && client)
            client->sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        return;
    }
    qCCritical(lcHub) << "Unsupported method" << name;
}
