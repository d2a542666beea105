/*
 * Turns remote command requests into calls on the host's services, after checking that each
 * request names something it may act on. install() binds the routines to their command names, and
 * each then runs on its own with the request as input. The multi-action routines look the named
 * ids up in the stored profile through storedAction() and hand the params on only if the lookup
 * fits. The sound and file routines pass guardedParams() first, and those with a result push it
 * through the command server. Services are fetched from the host at each use and may be null,
 * which ends that step quietly or with a warning. The one state kept between requests is the flag
 * of an open file dialog.
 */
#include "remotehandlers/CommandRoutines.h"

#include "remotehandlers/IconFolderFilePicker.h"
#include "remotehandlers/RemoteHandlersLog.h"

#include "plugins/api/ISoundController.h"
#include "records/IHubNeighbours.h"
#include "records/IProfileTaskRunner.h"
#include "records/IRemoteHandlerHost.h"
#include "records/IRemoteHandlerUi.h"
#include "remote/RemoteCommandController.h"
#include "tasks/PluginTaskCommand.h"

#include "constants/KxRemoteCommands.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

const QString kParams = QStringLiteral("params");
const QString kId = QStringLiteral("id");

// The "params" guard of the sound and file routines: the params object and
// its non-empty id, or false.
bool guardedParams(const QJsonObject& request, QJsonObject& params, QString& id)
{
    // A non-string id fails as well, because toString() turns it into an empty string: {"id": 5}
    // is refused, {"id": "5"} passes. On false the output arguments may already be partly filled,
    // so callers must leave at once.
    const QJsonValue value = request.value(kParams);
    if (!value.isObject())
        return false;
    params = value.toObject();
    id = params.value(kId).toString();
    return !id.isEmpty();
}

// The id a debug line names: "id", or a step's "actionId".
QString idForLog(const QJsonObject& request)
{
    // Works on unchecked requests, since the debug lines are written before the guards run:
    // missing or malformed params just give an empty id.
    const QJsonObject params = request.value(kParams).toObject();
    const QString id = params.value(kId).toString();
    return id.isEmpty() ? params.value(QStringLiteral("actionId")).toString() : id;
}

// Builds the pushed message with the id beside the payload, both inside "params". The subject
// doubles as the task name, so callers pass the same subject here and to sendSubjectMessage().
QJsonObject answer(const QString& subject, const QString& id, const QJsonObject& payload)
{
    return QJsonObject{{QStringLiteral("task"), subject},
                       {kParams, QJsonObject{{kId, id}, {QStringLiteral("payload"), payload}}}};
}

} // namespace

QString CommandRoutines::audioDialogCaption()
{
    return QCoreApplication::translate("MainController", "LAB_FILTER_AUDIO_SELECT");
}

QString CommandRoutines::audioDialogFilter()
{
    // The pattern stays outside the translated text, so a translation can't change which files are
    // offered. A translation "Audio" would give "Audio(*.wav *.mp3)".
    return QCoreApplication::translate("MainController", "LAB_FILTER_AUDIO_FILES") + QStringLiteral("(*.wav *.mp3)");
}

CommandRoutines::CommandRoutines(IRemoteHandlerHost& host)
    : m_host(host), m_tasks(std::make_unique<PluginTaskCommand>())
{}

// Defined here because the header only forward-declares PluginTaskCommand, and unique_ptr needs
// the complete type to delete it.
CommandRoutines::~CommandRoutines() = default;

void CommandRoutines::install(RemoteRoutineTable& table)
{
    using namespace KxRemoteCommands;
    // Adapts a member function to the table's signature and drops the connection argument. The
    // closure keeps a plain pointer to this object.
    auto bind = [this](void (CommandRoutines::*fn)(const QJsonObject&)) {
        return [this, fn](QWebSocket*, const QJsonObject& request) { (this->*fn)(request); };
    };
    table.insert(kLaunchMultiActionEditor, bind(&CommandRoutines::launchMultiActionEditor));
    table.insert(kMultiActionCreateInstance, bind(&CommandRoutines::createMultiActionInstance));
    table.insert(kMultiActionDeleteInstance, bind(&CommandRoutines::deleteMultiActionInstance));
    table.insert(kMultiActionReindex, bind(&CommandRoutines::reindexMultiAction));
    table.insert(kMultiActionQueryPropertyView, bind(&CommandRoutines::queryMultiActionPropertyView));
    table.insert(kManipulateMultiAction, bind(&CommandRoutines::manipulateMultiAction));
    table.insert(kSpotifyThrottledWarning, bind(&CommandRoutines::spotifyThrottledWarning));
    table.insert(kSpotifyPostLoginUiUpdate, bind(&CommandRoutines::spotifyLoginUiUpdate));
    table.insert(kSoundControl, bind(&CommandRoutines::soundControl));
    table.insert(kSoundOutputList, bind(&CommandRoutines::soundOutputList));
    table.insert(kFileShowDialog, bind(&CommandRoutines::showFileDialog));
    table.insert(kFileListCheck, bind(&CommandRoutines::checkFileList));
}

void CommandRoutines::launchMultiActionEditor(const QJsonObject& request)
{
    const QString id = request.value(kParams).toObject().value(QStringLiteral("plugin id")).toString();
    qCDebug(lcRemoteHandlers) << "CommandRoutines::launchMultiActionEditor Plugin" << id
                              << "Request to launch multiaction editor";
    m_host.showMultiActionEditor(id);
}

// Runs the profile's read task synchronously and takes the entry from its reply. A failed read, an
// empty id and a missing task runner all give the same empty object, so the checks built on it
// refuse in each of these cases. Every call is a fresh read; nothing is cached.
QJsonObject CommandRoutines::storedAction(const QString& id) const
{
    IProfileTaskRunner* tasks = m_host.profileTasks();
    if (id.isEmpty() || !tasks)
        return QJsonObject();
    QJsonObject reply;
    tasks->executeTask(m_tasks->readPlugin(id), reply);
    return reply.value(QStringLiteral("success")).toObject();
}

bool CommandRoutines::isStoredMultiAction(const QString& id) const
{
    return storedAction(id).value(QStringLiteral("category")).toString() == OrvPluginCategories::kSystemMultiAction;
}

// Needs up to two reads: the action's own entry for its group id, then the group's entry for its
// category. An action without a group stops after the first.
bool CommandRoutines::isStepOfMultiAction(const QString& stepId) const
{
    const QString groupId = storedAction(stepId).value(QStringLiteral("groupId")).toString();
    return !groupId.isEmpty() && isStoredMultiAction(groupId);
}

// The command name serves only the warning. Callers must return on false, before they touch the
// steps or the task runner.
bool CommandRoutines::guardStep(const char* command, const QJsonObject& params) const
{
    const QString actionId = params.value(QStringLiteral("actionId")).toString();
    if (isStepOfMultiAction(actionId))
        return true;
    qCWarning(lcRemoteHandlers) << command << "refused: not a step of a multi-action" << actionId;
    return false;
}

void CommandRoutines::createMultiActionInstance(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kMultiActionCreateInstance" << idForLog(request);
    const QJsonObject params = request.value(kParams).toObject();
    const QString pluginId = params.value(QStringLiteral("pluginId")).toString();
    const QString category = params.value(QStringLiteral("category")).toString();
    // Steps belong to a multi-action of the current profile and are of a
    // category that may run as a step.
    if (!isStoredMultiAction(pluginId) || !m_host.supportCategories().contains(category)) {
        qCWarning(lcRemoteHandlers) << "kMultiActionCreateInstance refused" << pluginId << category;
        return;
    }
    // The params go on whole, so keys that weren't checked here reach insertAction() as the
    // requester sent them.
    if (IMultiActionSteps* steps = m_host.multiActionSteps())
        steps->insertAction(params);
}

void CommandRoutines::deleteMultiActionInstance(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kMultiActionDeleteInstance" << idForLog(request);
    const QJsonObject params = request.value(kParams).toObject();
    if (!guardStep("kMultiActionDeleteInstance", params))
        return;
    if (IMultiActionSteps* steps = m_host.multiActionSteps())
        steps->deleteAction(params);
}

void CommandRoutines::reindexMultiAction(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kMultiActionReindex" << idForLog(request);
    // A mutable copy, unlike in the sibling routines, because the list inside it is replaced
    // before it is passed on.
    QJsonObject params = request.value(kParams).toObject();
    const QString pluginId = params.value(QStringLiteral("pluginId")).toString();
    if (!isStoredMultiAction(pluginId)) {
        qCWarning(lcRemoteHandlers) << "kMultiActionReindex refused: not a multi-action" << pluginId;
        return;
    }
    // Only the multi-action's own steps move; any other id keeps its place
    // (its position in the list gets an empty id, which moves nothing).
    QJsonArray list = params.value(QStringLiteral("actionList")).toArray();
    // Entries are blanked, not removed, since a step's index in the list is its new position. With
    // steps a and b of this group and a foreign x, [a, x, b] becomes [a, "", b] and b still lands
    // on index 2; removing x would shift b to 1.
    for (int i = 0; i < list.size(); ++i) {
        const QString id = list.at(i).toString();
        // One read per entry, on top of the one for the multi-action itself: a list of three ids
        // costs four reads.
        if (storedAction(id).value(QStringLiteral("groupId")).toString() == pluginId)
            continue;
        qCWarning(lcRemoteHandlers) << "kMultiActionReindex skips an action of another group" << id;
        list[i] = QString();
    }
    // toArray() returned a separate value, so the blanked entries take effect only once the list
    // is put back.
    params.insert(QStringLiteral("actionList"), list);
    if (IMultiActionSteps* steps = m_host.multiActionSteps())
        steps->reIndexActions(params);
}

void CommandRoutines::queryMultiActionPropertyView(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kMultiActionQueryPropertyView" << idForLog(request);
    const QJsonObject params = request.value(kParams).toObject();
    if (!guardStep("kMultiActionQueryPropertyView", params))
        return;
    if (IMultiActionSteps* steps = m_host.multiActionSteps())
        steps->queryProertyView(params);
}

void CommandRoutines::manipulateMultiAction(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kManipulateMultiAction" << idForLog(request);
    const QJsonObject params = request.value(kParams).toObject();
    if (!guardStep("kManipulateMultiAction", params))
        return;
    const QString actionId = params.value(QStringLiteral("actionId")).toString();
    // The step's action sees a whole key press before the step runs.
    if (IProfileTaskRunner* tasks = m_host.profileTasks()) {
        // Down must come before up, and both before executeAction() below. The two replies are
        // discarded, so a failed key event doesn't stop the step from running.
        QJsonObject down;
        tasks->executeTask(m_tasks->keyDownEvent(actionId), down);
        QJsonObject up;
        tasks->executeTask(m_tasks->keyUpEvent(actionId), up);
    }
    if (IMultiActionSteps* steps = m_host.multiActionSteps())
        steps->executeAction(params);
}

void CommandRoutines::spotifyThrottledWarning(const QJsonObject& request)
{
    // Only a JSON true counts: a missing key, a number or the string "true" reads as false, and
    // that false is still passed to the UI.
    const bool throttled = request.value(QStringLiteral("spotifyThrottled")).toBool(false);
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->updateSpotifyWarning(throttled);
}

void CommandRoutines::spotifyLoginUiUpdate(const QJsonObject& request)
{
    const bool show = request.value(QStringLiteral("ui_show_spotify_warning")).toBool(false);
    const bool refresh = request.value(QStringLiteral("should_refresh_cdn_list")).toBool(false);
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->updateSpotifyWarning(show);
    // The warning is updated whether or not a refresh was asked for; this return skips just the
    // CDN list request.
    if (!refresh)
        return;
    if (ICloudAccountRequests* cloud = m_host.cloudAccount())
        cloud->doRequestCdnList();
}

void CommandRoutines::soundControl(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kSoundControl" << idForLog(request);
    QJsonObject params;
    QString id;
    if (!guardedParams(request, params, id))
        return;
    // Nothing is pushed back for this command, so a requester can't tell from it whether the sound
    // controller acted.
    if (ISoundController* sound = m_host.soundController())
        sound->control(id, params);
    else
        qCWarning(lcRemoteHandlers) << "kSoundControl: no sound controller";
}

void CommandRoutines::soundOutputList(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kSoundOutputList" << idForLog(request);
    QJsonObject params;
    QString id;
    if (!guardedParams(request, params, id))
        return;
    ISoundController* sound = m_host.soundController();
    if (!sound) {
        qCWarning(lcRemoteHandlers) << "kSoundOutputList: no sound controller";
        return;
    }
    const QJsonObject list = sound->getDeviceListJson();
    // The list is built before the server is looked up; without a server it is simply dropped.
    if (RemoteCommandController* server = m_host.commandServer())
        server->sendSubjectMessage(KxRemoteSubjects::kSubjectSoundOutputList,
                                   answer(KxRemoteSubjects::kSubjectSoundOutputList, id, list));
}

void CommandRoutines::showFileDialog(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kFileShowDialog" << idForLog(request);
    QJsonObject params;
    QString id;
    if (!guardedParams(request, params, id))
        return;
    // Tested after the params guard, so a request without a usable id is ignored without the
    // warning. A dropped request gets no push and isn't queued.
    if (m_fileDialogOpen) {
        qCWarning(lcRemoteHandlers) << "kFileShowDialog: a file dialog is open; request" << id << "dropped";
        return;
    }
    // Has to be set before the picker opens, because the picker returns only when the dialog
    // closes and a second request can come in meanwhile.
    m_fileDialogOpen = true;
    const QString path = pickAndCopyFileToIconFolder(nullptr, audioDialogCaption(), audioDialogFilter(), nullptr,
                                                     QFileDialog::Options(), false);
    // Cleared before the path is looked at, so that a cancelled dialog also lets the next request
    // through.
    m_fileDialogOpen = false;
    // An empty path sends no push: the requester hears nothing when no file was picked.
    if (path.isEmpty())
        return;
    // Fetched only now, not before the dialog, since events handled while it was open may have
    // changed what the host returns.
    if (RemoteCommandController* server = m_host.commandServer())
        server->sendSubjectMessage(
            KxRemoteSubjects::kSubjectFileDialogPath,
            answer(KxRemoteSubjects::kSubjectFileDialogPath, id, QJsonObject{{QStringLiteral("filePath"), path}}));
}

void CommandRoutines::checkFileList(const QJsonObject& request)
{
    qCDebug(lcRemoteHandlers) << "kFileListCheck" << idForLog(request);
    QJsonObject params;
    QString id;
    if (!guardedParams(request, params, id))
        return;
    QJsonArray result;
    const QJsonArray paths = params.value(QStringLiteral("filePaths")).toArray();
    // Keeps the order and any duplicates of the request. If only /a.wav exists, ["/a.wav", "", 7,
    // "/gone.mp3"] gives ["/a.wav"], as the number reads as an empty path.
    for (const QJsonValue& element : paths) {
        const QString path = element.toString();
        if (!path.isEmpty() && QFile::exists(path))
            result.append(element);
    }
    // Pushed even when the result is empty, so "none of them exists" is an answer too. Missing
    // "filePaths" gives the same empty result.
    if (RemoteCommandController* server = m_host.commandServer())
        server->sendSubjectMessage(KxRemoteSubjects::kSubjectFileListCheckResult,
                                   answer(KxRemoteSubjects::kSubjectFileListCheckResult, id,
                                          QJsonObject{{QStringLiteral("reviewResult"), result}}));
}
