#pragma once
// The application object's observers of the profile controller and the
// plug-in system, its two folder providers, its deferred follow-ups and the
// SystemInfo follow-up. The application object connects and schedules them;
// this class says what each does.
//
// The folder providers and the icon-folder user event keep one remembered
// folder (the settings' file-dialog folder) for every file and icon dialog.
//
// Each follow-up runs once, after its delay (through OrvClock), on the GUI
// thread, and never after this object is gone. Raising a hub event means the
// host's raiseEvent (the application object as sender).
//
// GUI thread only. Owned by the application object.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class IRemoteHandlerHost;

class HubObservers : public QObject
{
    Q_OBJECT
public:
    // Delays of the follow-ups, in milliseconds.
    static constexpr int kQuitDelayMs = 3000;
    static constexpr int kMultiActionEditorDelayMs = 200;
    static constexpr int kGroupPluginEventDelayMs = 300;
    static constexpr int kAccountDialogDelayMs = 200;
    static constexpr int kHideProfileSwitchDelayMs = 500;
    static constexpr int kCheckAutoInstallDelayMs = 200;
    static constexpr int kDspImportDelayMs = 10;

    explicit HubObservers(IRemoteHandlerHost& host, QObject* parent = nullptr);
    ~HubObservers() override;

    // The profile controller's finished(result): an archive task's end
    // becomes hub event 350, 348, 354 or 352 with the result; other tasks
    // raise nothing.
    void archiveFinished(const QJsonObject& result);
    // The hub event of an archive task's end; -1 for any other task.
    static int archiveResultEvent(const QString& task);
    // The plug-in system's ga(name, params): one usage event whose
    // parameters are the values read as text (others become empty text).
    void pluginAnalytics(const QString& eventName, const QJsonObject& params);
    // The plug-in system's userEvent: "iconFolderChanged" remembers the
    // folder, "buildIcon" opens the icon-builder page; anything else is
    // logged (critical).
    void userEvent(const QJsonObject& event);

    // Replace a dialog's folder by the remembered one when there is one; an
    // empty remembered folder leaves it and logs a warning. The first is
    // handed to the plug-in system, the second to the DSP page.
    std::function<void(QString&)> iconFolderProvider();
    std::function<void(QString&)> dspFolderProvider();

    // The plug-in system's package changes: {"task": code, "payload": {...}},
    // codes 200, 202, 203 and 204; anything else is ignored.
    std::function<void(QVariant)> packageChangeObserver();
    void packageChanged(const QVariant& value);

    // Deferred follow-ups.
    // Quit: closes the device, then ends the event loop with 0.
    void scheduleQuit();
    // Shows the multi-action editor for the action just created.
    void scheduleMultiActionEditor(const QString& actionId);
    // Hub event 401 with the values the handler prepared.
    void scheduleGroupPluginEvent(const QVariant& values);
    // The account warning for an account type that is not signed in.
    void scheduleAccountSettingDialog(int accountType);
    // Hub event 82 with 0 (hides the profile-switch window).
    void scheduleHideProfileSwitchWindow();
    // Hub event 84 with false (lowers the main window's mask).
    void scheduleCheckAutoInstall();
    // Imports the DSP profile archive at the text of "path" in the event value,
    // under a new id.
    void scheduleDspImport(const QVariant& eventValue);

    // CollectSystemInfo::done: collects the diagnostics, starts the software
    // scan and, with the user's analytics consent, sends the system analytics
    // event with the collected values.
    void systemInfoCollected();

private:
    void provideFolder(QString& folder, const char* warning);

    IRemoteHandlerHost& m_host;
};
