/*
 * Lets a test see which requests the code under test makes of these neighbours, and answers its
 * queries from public fields that the test fills. The fakes get at the log through the small
 * Recording base, which holds a reference, so the list has to outlive them. Several methods have
 * empty bodies and leave no trace, so a missing entry proves something only for a method that
 * logs. Completion callbacks are accepted and dropped, so nothing here finishes on its own.
 */
#pragma once
// Recording stand-ins for the application object's later neighbours (member
// account requests, system information, widget store, multi-action steps,
// sound board player) and a profile task runner. Each appends "name(args)"
// to a shared log, so that the order across neighbours shows.

#include "plugins/api/ISoundController.h"
#include "records/IHubNeighbours.h"
#include "records/IProfileTaskRunner.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace NeighbourFakes {

// Expects a value that converts to a JSON object: a map with id "a1" gives {"id":"a1"}. Any other
// kind of value reads as "{}".
inline QString text(const QVariant& v)
{
    return QString::fromUtf8(QJsonDocument(v.toJsonObject()).toJson(QJsonDocument::Compact));
}

// The fakes inherit this privately along with its constructor, so each is built from the log
// alone, as in Cloud(m_log), and the log is not reachable through the fake.
struct Recording
{
    explicit Recording(QStringList& log) : log(log) {}
    // A reference, so clearing the test's list clears it for every fake that shares it.
    QStringList& log;
};

class Cloud : public ICloudAccountRequests, Recording
{
public:
    using Recording::Recording;
    // Points to a member, so it is never null and stays valid as long as the fake does.
    QObject* eventSource() override { return &source; }
    void initAccessTokenInfo(const AccessTokenInfo&) override {}
    // The flag is not recorded; the entry reads the same for true and false.
    void doRefreshToken(bool) override { log << "doRefreshToken()"; }
    // The token tests wait for this entry and count it to learn that a refresh has gone out.
    void doRequestCdnList() override { log << "doRequestCdnList()"; }
    void doGetTwitchBroadCaster(const QString& accountId, const QString& userName) override
    {
        // An empty account id leaves its place empty, as in "doGetTwitchBroadCaster(,al)".
        log << QStringLiteral("doGetTwitchBroadCaster(%1,%2)").arg(accountId, userName);
    }
    void doLogout() override { log << "doLogout()"; }
    void doRequestProfile() override { log << "doRequestProfile()"; }
    // The account id is left out of the entry, so the log shows that a removal was asked for but
    // not which one.
    void doRemoveAccount(const QString&) override { log << "doRemoveAccount()"; }
    void doRequestIdTwitchInvalid() override {}
    void doRequestIdYoutubeInvalid() override {}
    void doOrvaneLogin(const QString&, const QString&) override {}
    void doRequestId(const QVariant&, bool) override {}
    QObject source;
};

class SystemInfo : public ISystemInfoCollection, Recording
{
public:
    using Recording::Recording;
    void collectSystemInfo() override { log << "collectSystemInfo()"; }
    // Stays false even after collectSystemInfo(), so a caller never finds a collection under way.
    bool isSystemInfoRunning() override { return false; }
    // The callback is dropped; code that continues from it does not get that far with this fake.
    void setSystemInfoDone(std::function<void()>) override {}
    // Reads the same map that getGaSystemInfo() returns, under the key "OS"; without that entry
    // the answer is an empty string.
    QString getOS() override { return values.value("OS"); }
    QString getModelId() override { return {}; }
    QString getCpuInfo() override { return {}; }
    QString getMemoryInfo() override { return {}; }
    QString getGpuInfo() override { return {}; }
    void setDestinationFolder(const QString&) override {}
    QString getDestinationFolder() override { return {}; }
    void copyUsbFileToDestFolder() override {}
    void collectLatestAppLog(int) override {}
    void collectProfiles() override {}
    void collectCommonSetting() override {}
    void collectAll() override { log << "collectAll()"; }
    QString getGaEventName() override { return QStringLiteral("SystemInfo"); }
    QMap<QString, QString> getGaSystemInfo() override { return values; }
    // Dropped as well: startSoftwareScan() leaves its entry and no completion follows.
    void setScanCompletion(std::function<void(const QString&)>) override {}
    void startSoftwareScan() override { log << "startSoftwareScan()"; }
    QMap<QString, QString> values;
};

// Of all the requests only doInstall is recorded; the others do nothing, and the queries apart
// from the event source and the display name give fixed answers.
class Store : public IWidgetStoreInstaller, Recording
{
public:
    using Recording::Recording;
    QObject* eventSource() override { return &source; }
    void setLanguage(int) override {}
    void setBearerAccessToken(const QString&) override {}
    void setLocalManager(KxVantorPluginSystem*) override {}
    bool notShowInstallHint() override { return false; }
    void installHintSetting(bool) override {}
    bool notShowRemoveHint() override { return false; }
    void removeHintSetting(bool) override {}
    // A default QTime is null and not valid, so it does not stand for midnight.
    QTime getLastUninstallTime() override { return QTime(); }
    void recordLastUninstallTime() override {}
    void doFirstQueryList() override {}
    void doInstall(const QString& packageId) override { log << QStringLiteral("doInstall(%1)").arg(packageId); }
    void doInstallTriggerFromWeb(const QString&) override {}
    void doUpdate(const QString&) override {}
    void doCancel(const QString&, bool) override {}
    void doCancel(const QString&) override {}
    // The completion function is not called, so the caller hears of neither success nor failure.
    void doUninstall(const QString&, std::function<void(int)>) override {}
    void doHotkeyProfileDownload(const QString&) override {}
    void doAudioProfileDownload(const QString&) override {}
    void doHotkeyProfileFileRemove(const QString&) override {}
    void doAudioProfileFileRemove(const QString&) override {}
    void suspendCurrentPackageTask() override {}
    bool isPackageExisting(const QString&) override { return false; }
    // A package that the test has not named gives an empty string.
    QString getPackageDisplayName(const QString& packageId) override { return names.value(packageId); }
    void setGaSetting(bool) override {}
    QObject source;
    QMap<QString, QString> names;
};

class MultiAction : public IMultiActionSteps, Recording
{
public:
    using Recording::Recording;
    QObject* eventSource() override { return &source; }
    void insertAction(const QVariant& params) override { log << "insertAction(" + text(params) + ")"; }
    void deleteAction(const QVariant& params) override { log << "deleteAction(" + text(params) + ")"; }
    void reIndexActions(const QVariant& params) override { log << "reIndexActions(" + text(params) + ")"; }
    // The entry spells the name as the interface does, and a test's expected text has to match it
    // letter for letter.
    void queryProertyView(const QVariant& params) override { log << "queryProertyView(" + text(params) + ")"; }
    void executeAction(const QVariant& params) override { log << "executeAction(" + text(params) + ")"; }
    QObject source;
};

class Sound : public ISoundController, Recording
{
public:
    using Recording::Recording;
    void forceStopDevice(const QString& id) override { log << QStringLiteral("forceStopDevice(%1)").arg(id); }
    void control(const QString& id, const QJsonObject& params) override
    {
        // Both places are filled in one pass, so percent signs inside the JSON text stay as they
        // are.
        log << QStringLiteral("control(%1,%2)")
                   .arg(id, QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)));
    }
    void devicePlay(const QJsonObject& request) override
    {
        log << QStringLiteral("devicePlay(%1)").arg(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    }
    QJsonObject getDeviceListJson() override { return devices; }
    QJsonObject devices;
};

class Tasks : public IProfileTaskRunner, Recording
{
public:
    using Recording::Recording;
    // Reads of stored actions are answered from `stored` and not recorded.
    void executeTask(const QJsonObject& task, QJsonObject& result) override
    {
        // Only this exact task name counts as a read; any other task is logged and leaves the
        // result untouched.
        if (task.value("task").toString() == QLatin1String("profile.controller.task.query.plugin")) {
            const QString id = task.value("param").toObject().value("id").toString();
            // An unknown id adds no "success" entry at all, which a caller can tell apart from a
            // stored action that is an empty object.
            if (stored.contains(id))
                result.insert("success", stored.value(id));
            return;
        }
        log << "executeTask(" + QString::fromUtf8(QJsonDocument(task).toJson(QJsonDocument::Compact)) + ")";
    }
    // Stored actions by the id that a query carries under "param".
    QMap<QString, QJsonObject> stored;
};

} // namespace NeighbourFakes
