#pragma once
// Helpers of the application object's tests: recording neighbours, a dealer
// that records (and may consume) the hub's events, and the start of a test
// process's one application object in a temporary home.

#include "base/OrvCredentialStore.h"
#include "device/DeviceController.h"
#include "device/KxDeviceDealer.h"
#include "hub/MainController.h"
#include "records/AppEventIds.h"
#include "records/IHubNeighbours.h"
#include "profiles/profileservices/KxProfileController.h"
#include "tasks/PluginTaskCommand.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "TestHome.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtTest/QTest>

namespace HubTest {

// Every analytics event in arrival order; LED settings described by their text.
class RecordingAnalytics : public IAnalyticsSender
{
public:
    void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) override
    {
        events << qMakePair(name, params);
        if (trace)
            *trace << QStringLiteral("analytics.") + name;
    }
    void setUserGa(bool enabled) override { userGa = enabled; }
    void setClientId(const QString& id) override
    {
        clientIds << id;
        if (trace)
            *trace << QStringLiteral("analytics.setClientId");
    }
    void setGATarget(int target) override
    {
        targets << target;
        if (trace)
            *trace << QStringLiteral("analytics.setGATarget(%1)").arg(target);
    }
    void setCommonSettingController(CommonSettingController* s) override { settings = s; }
    QString parserLedMode(const QString& text) override { return QStringLiteral("mode:") + text.left(8); }
    QString parserLedColor(const QString& text) override { return QStringLiteral("color:") + text.left(8); }

    QStringList names() const
    {
        QStringList out;
        for (const auto& e : events)
            out << e.first;
        return out;
    }

    // The events of `name` since the last clear, their parameters in order.
    QList<QMap<QString, QString>> paramsOf(const QString& name) const
    {
        QList<QMap<QString, QString>> out;
        for (const auto& e : events)
            if (e.first == name)
                out << e.second;
        return out;
    }

    QList<QPair<QString, QMap<QString, QString>>> events;
    // When set, the event names also go here, as "analytics.<name>".
    QStringList* trace = nullptr;
    bool userGa = false;
    QStringList clientIds;
    QList<int> targets;
    CommonSettingController* settings = nullptr;
};

class RecordingSystemInfo : public ISystemInfoCollection
{
public:
    void collectSystemInfo() override { ++collected; }
    bool isSystemInfoRunning() override { return running; }
    void setSystemInfoDone(std::function<void()> d) override { done = std::move(d); }
    QString getOS() override { return QStringLiteral("os"); }
    QString getModelId() override { return QStringLiteral("model"); }
    QString getCpuInfo() override { return QStringLiteral("cpu"); }
    QString getMemoryInfo() override { return QStringLiteral("memory"); }
    QString getGpuInfo() override { return QStringLiteral("gpu"); }
    void setDestinationFolder(const QString& f) override { folder = f; }
    QString getDestinationFolder() override { return folder; }
    void copyUsbFileToDestFolder() override {}
    void collectLatestAppLog(int) override {}
    void collectProfiles() override {}
    void collectCommonSetting() override {}
    void collectAll() override { ++collectAllCount; }
    QString getGaEventName() override { return QStringLiteral("SystemInfo"); }
    QMap<QString, QString> getGaSystemInfo() override { return gaSystemInfo; }
    void setScanCompletion(std::function<void(const QString&)> c) override { completion = std::move(c); }
    void startSoftwareScan() override { ++scans; }

    int collected = 0;
    bool running = false;
    int collectAllCount = 0;
    int scans = 0;
    QMap<QString, QString> gaSystemInfo;
    QString folder;
    std::function<void(const QString&)> completion;
    std::function<void()> done;
};

// A dealer that records the ids it is offered and consumes those in `consume`.
class RecordingDealer final : public KxDeviceDealer
{
public:
    ~RecordingDealer() = default;
    bool initPluginCategory() override { return true; }
    void initDeviceInterface(AudioMixerData&) override {}
    QVariant getSettingPageData() const override { return {}; }
    bool getFirstRun() const override { return false; }
    void executeTutorial() override {}
    void refreshWhenPackageInstalled() override {}
    bool eventProcessed(int eventId, const QVariant&, AudioMixerData&) override
    {
        offered << eventId;
        return consume.contains(eventId);
    }

    QList<int> offered;
    QSet<int> consume;
};

// Ids the application object raised (its eventDidDispatch), in order.
class RaisedEvents : public QObject
{
public:
    explicit RaisedEvents(MainController& app)
    {
        connect(&app, &MainController::eventDidDispatch, this,
                [this](QObject*, int id, const QVariant& data) { events << qMakePair(id, data); });
    }
    int count(int id) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.first == id;
        return n;
    }
    QList<QPair<int, QVariant>> events;
};

inline QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Plugs a ZD77 with the serial into a fresh virtual bus and opens it through
// the application object as the device arrival does, without the connection
// flow (event 250 is caught here), then makes its device interface. False
// when the controller is not listed or not opened in time.
inline bool connectZd77(MainController& app, const QString& serial)
{
    ZdSim::Bus::instance().reset();
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, serial, QStringLiteral("ZD77"));
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, serial);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    if (!QTest::qWaitFor([&] { return manager->getDeviceList(list) == 0 && list.contains(id); }, 5000))
        return false;
    bool connected = false;
    app.setRoute(DEVICE_EVENT_DEVICE_CONNECTED, MainController::RouteSender::None,
                 [&connected](QObject*, int, const QVariant&) { connected = true; });
    app.deviceController()->setDeviceManager(manager);
    app.openDeviceByThread(id);
    const bool opened = QTest::qWaitFor([&] { return connected; }, 20000);
    app.setRoute(DEVICE_EVENT_DEVICE_CONNECTED, MainController::RouteSender::None, {});
    if (!opened)
        return false;
    app.deviceController()->createDeviceInterface(id, QStringLiteral("ZD77"), &app);
    return true;
}

// The description list of an action created on a ZD77 function key, as
// the editor sends it: keys at x 100 or 101, y 100 or 101, key by key.
inline QVariantList onFunctionKey(const QString& category, const QString& title, int key)
{
    QVariantList l(100);
    l[1] = category;
    l[2] = title;
    l[3] = QStringLiteral("function_key");
    l[4] = QStringLiteral("hotkey");
    l[5] = 0;
    l[6] = 100 + key % 2;
    l[7] = 100 + key / 2;
    l[8] = 1;
    l[9] = 1;
    l[10] = 0;
    l[11] = QString();
    return l;
}

// Makes a hot-key profile "Base" current when the connected controller has
// none yet (a fresh home), so that actions can be placed; `reload` then has
// the device's profiles loaded again as the program does after a switch.
// True when a hot-key profile is current.
inline bool ensureHotkeyProfile(MainController& app, bool reload = true)
{
    KxProfileController* profiles = app.profileController();
    if (!profiles)
        return false;
    if (!profiles->queryCurrentHotkeyProfileId().isEmpty())
        return true;
    QJsonObject created;
    profiles->executeTask(PluginTaskCommand().createWidgetsProfile(QStringLiteral("Base")), created);
    const QString base = created.value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
    QJsonObject switched;
    profiles->executeTask(PluginTaskCommand().switchWidgetsProfile(base), switched);
    if (!switched.contains(QStringLiteral("success")))
        return false;
    if (reload)
        app.initKxDeviceWidgetsProfiles();
    return !profiles->queryCurrentHotkeyProfileId().isEmpty();
}

} // namespace HubTest

// The test's main: one application object per process, in a temporary home,
// with its time scale. `Test` gets the object through its constructor.
#define ORV_HUB_TEST_MAIN(Test, scale)                                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        useTemporaryHome();                                                                                            \
        OrvClock::setScale(scale);                                                                                     \
        /* The test programs of one run share the Secret Service: each keeps its own entries. */                      \
        OrvKeychainCredentialStore credentials(QLatin1String(OrvCredentialStore::kService)                              \
                                               + QStringLiteral(".test.") + QStringLiteral(#Test));                     \
        OrvCredentialStore::setInstance(&credentials);                                                                  \
        MainController app(argc, argv, QStringLiteral("orv.hub.test.") + QStringLiteral(#Test), false);                \
        Test test(app);                                                                                                \
        const int result = QTest::qExec(&test, argc, argv);                                                            \
        OrvCredentialStore::setInstance(nullptr);                                                                      \
        return result;                                                                                                 \
    }
