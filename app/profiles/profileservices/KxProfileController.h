#pragma once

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
// as its own `finished`.
//
// Still to come, each with its own work: the routines of placed actions and
// groups, the event relay and the information service ("Placed actions,
// groups, event relay"); the archive routines and the activation of the
// current profile at start ("Archive packer, hot-key archives, first run");
// the mixer and DSP stores and their routines ("Mixer and DSP stores").
class KxProfileController : public QObject, public IProfileTaskRunner
{
    Q_OBJECT

public:
    explicit KxProfileController(QObject* parent = nullptr);
    // Saves the hot-key profiles before the stores go.
    ~KxProfileController() override;

    // Creates and wires the stores; once per controller, with a plug-in system.
    bool init(std::shared_ptr<KxInterfacePluginSystem> pluginSystem, KxDeviceType type);
    // Loads the hot-key profiles from their file.
    void loadActiveHotkeyProfile();

    // Always copies "task" into `result` when the task object has one; a task
    // without a routine gets "result": {"error": "Unknown Error"}.
    void executeTask(const QJsonObject& task, QJsonObject& result) override;

    // Lookups of the plug-in side, on the current hot-key profile.
    std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id);
    QList<PluginInfo*> queryPluginListByCategory(const QString& category) const;
    QString queryDummyHotkeyProfileId() const;
    QString queryCurrentHotkeyProfileId() const;

    class Impl;

signals:
    // A store's report of an archive job (or the first-run import), unchanged.
    void finished(const QJsonObject& report);

private:
    std::unique_ptr<Impl> d;
};
