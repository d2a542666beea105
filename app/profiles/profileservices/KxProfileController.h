#pragma once

#include "profiles/profileservices/IPluginInfoSource.h"

#include "records/IProfileTaskRunner.h"
#include "records/KxDeviceType.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class KxInterfacePluginSystem;
class QJsonObject;
struct PluginInfo;

// The profile service of one controller model: every profile task object
// {"task", "param"} of the application reaches it through executeTask, which
// routes it to the routine of that task name and fills the caller's result
// object synchronously. It owns the profile stores, hands the hot-key store a
// proxy to the plug-in system, and re-raises the stores' completion reports
// as its own `finished`. It relays events between placed actions and the
// store: events for an action go out through the task
// "profile.controller.task.sent.event.to.plugin", and an action's requests to
// read or write its stored settings come in through `eventReceived`. At `init`
// it hands the plug-in system an information service with itself as source.
// The mixer and DSP profile tasks go to their stores, made at `init` after
// the hot-key store.
class KxProfileController : public QObject, public IProfileTaskRunner, public IPluginInfoSource
{
    Q_OBJECT

public:
    explicit KxProfileController(QObject* parent = nullptr);
    // Closes the stores (close()) before they go.
    ~KxProfileController() override;

    // Hands the stores' last content on (the hot-key profiles, a DSP update
    // not yet written) and closes them: nothing this controller holds, nor
    // the plug-in system it keeps until it goes, writes a store afterwards.
    // Called before another controller that reads the same stores is made
    // in its place; the destructor calls it too.
    void close();

    // Creates and wires the stores and hands the plug-in system its
    // information service; once per controller, with a plug-in system.
    bool init(std::shared_ptr<KxInterfacePluginSystem> pluginSystem, KxDeviceType type);
    // Loads the hot-key profiles from their file and places the current one
    // on the device (on a first run: the default profile, with the additional
    // profiles imported in the background).
    void loadActiveHotkeyProfile();

    // Always copies "task" into `result` when the task object has one; a task
    // without a routine gets "result": {"error": "Unknown Error"}.
    void executeTask(const QJsonObject& task, QJsonObject& result) override;

    // Lookups of the plug-in side, on the current hot-key profile: a copy of
    // the action's record (none when the current profile has no such action)
    // and the store's own records of a category.
    std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id) override;
    QList<PluginInfo*> queryPluginListByCategory(const QString& category) const override;
    QString queryDummyHotkeyProfileId() const;
    QString queryCurrentHotkeyProfileId() const;
    // The hot-key store runs an archive job or the first run's import of the
    // additional profiles: its profile list may still grow.
    bool isHotkeyArchiveBusy() const;

    class Impl;

public slots:
    // A message of a placed action, as the plug-in system raises it: a
    // get-settings request is answered with the stored settings, a
    // set-settings request stores its payload; anything else is ignored.
    // The "target" is trusted here: that an action speaks only for itself is
    // checked by the plug-in system, which knows the sender.
    void eventReceived(const QJsonObject& message);

signals:
    // A store's report of an archive job (or the first-run import), unchanged.
    void finished(const QJsonObject& report);

private:
    std::unique_ptr<Impl> d;
};
