#pragma once
// The application's routines of the multi-action, Spotify, sound and file
// commands. A routine receives the requesting connection (not used) and the
// whole request, and never answers on the connection: the sound and file
// routines answer by a push on their subject that echoes the request's "id",
// so that every subscriber can pick out the answer to its own request.
//
// The step routines act only for the multi-actions of the current hot-key
// profile: create-instance needs "pluginId" to name a stored multi-action and
// "category" to be in the host's support list; delete, manipulate and the
// property view need the "actionId" of an action stored with such a
// multi-action's id as its group id; re-index needs a stored multi-action
// and moves only actions already stored in its group. Anything else is
// refused with a warning and passed on to nobody.
//
// The sound and file routines read their arguments from "params" and do
// nothing when it is missing, not an object, or its "id" is empty. The
// multi-action routines take a missing "params" as an empty object; the
// Spotify routines read top-level keys. Debug lines name the command and its
// id, never the whole request.
//
// The file dialog is modal and runs a nested event loop, in which further
// commands are handled: a second dialog request while one is open is dropped
// with a warning.
//
// GUI thread only. The object must outlive the routine table it filled.

#include "remote/RemoteHandlerTables.h"

#include <QtCore/QString>

#include <memory>

class IRemoteHandlerHost;
class PluginTaskCommand;
class QJsonObject;
class QWebSocket;

class CommandRoutines
{
public:
    // The file dialog's translated caption and filter (translation context
    // "MainController").
    static QString audioDialogCaption();
    static QString audioDialogFilter();

    explicit CommandRoutines(IRemoteHandlerHost& host);
    ~CommandRoutines();
    CommandRoutines(const CommandRoutines&) = delete;
    CommandRoutines& operator=(const CommandRoutines&) = delete;

    // Puts the twelve routines into the table.
    void install(RemoteRoutineTable& table);

    void launchMultiActionEditor(const QJsonObject& request);
    void createMultiActionInstance(const QJsonObject& request);
    void deleteMultiActionInstance(const QJsonObject& request);
    void reindexMultiAction(const QJsonObject& request);
    void queryMultiActionPropertyView(const QJsonObject& request);
    void manipulateMultiAction(const QJsonObject& request);
    void spotifyThrottledWarning(const QJsonObject& request);
    void spotifyLoginUiUpdate(const QJsonObject& request);
    void soundControl(const QJsonObject& request);
    void soundOutputList(const QJsonObject& request);
    void showFileDialog(const QJsonObject& request);
    void checkFileList(const QJsonObject& request);

    bool isFileDialogOpen() const { return m_fileDialogOpen; }

private:
    // The stored entry ("success" of the profile's read task) of an action
    // of the current hot-key profile; empty when there is none.
    QJsonObject storedAction(const QString& id) const;
    bool isStoredMultiAction(const QString& id) const;
    // Whether the action's stored group id names a stored multi-action.
    bool isStepOfMultiAction(const QString& stepId) const;
    // isStepOfMultiAction of the params' "actionId"; a refusal is logged.
    bool guardStep(const char* command, const QJsonObject& params) const;

    IRemoteHandlerHost& m_host;
    std::unique_ptr<PluginTaskCommand> m_tasks;
    bool m_fileDialogOpen = false;
};
