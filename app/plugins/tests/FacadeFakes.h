#pragma once
// Recording neighbours of the plug-in system facade: each appends its calls to
// one journal ("<part> <call> [details]"), so a test sees what was called and
// in which order, and can be told what to answer.

#include "plugins/EmptyPackageSystem.h"
#include "plugins/PluginSystemParts.h"
#include "plugins/api/IKnobInstanceProvider.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/api/ISoundController.h"
#include "plugins/builtin/BuiltInPluginSystem.h"

#include "device/IKnobController.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>

namespace FacadeFakes {

inline QStringList journal;

inline void note(const QString& line)
{
    journal.append(line);
}

inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

class FakeAgent : public IPackageServerAgent
{
public:
    FakeAgent() { note(QStringLiteral("agent made")); }
    ~FakeAgent() override { note(QStringLiteral("agent destroyed")); }
    int init() override
    {
        note(QStringLiteral("agent init"));
        return 0;
    }
    void setupPackageSystem(IPackageSystemUseCases* system) override
    {
        note(system ? QStringLiteral("agent setup package system") : QStringLiteral("agent setup null"));
    }
    void setupWidgetPackageSystem(IWidgetPackageSystem* system) override
    {
        note(system ? QStringLiteral("agent setup widget package system") : QStringLiteral("agent setup widget null"));
    }
    quint16 port() const override { return 4711; }
};

// Hidden widget pairs per id, as the presenter keeps them.
class FakePresenter : public IPluginViewPresenter
{
public:
    struct Pair
    {
        std::unique_ptr<QWidget> face = std::make_unique<QWidget>();
        std::unique_ptr<QWidget> property = std::make_unique<QWidget>();
        int w = 0;
        int h = 0;
    };

    FakePresenter() { note(QStringLiteral("presenter made")); }
    ~FakePresenter() override { note(QStringLiteral("presenter destroyed")); }
    void createViewObject(const QString& id, int w, int h) override
    {
        note(QStringLiteral("presenter create %1 %2 %3").arg(id).arg(w).arg(h));
        if (pairs.count(id)) {
            note(QStringLiteral("presenter duplicated %1").arg(id));
            return;
        }
        auto pair = std::make_unique<Pair>();
        pair->w = w;
        pair->h = h;
        pair->face->show();
        pairs[id] = std::move(pair);
    }
    void suspendViewObject(const QString& id) override
    {
        note(QStringLiteral("presenter suspend %1").arg(id));
        if (pairs.count(id)) {
            pairs[id]->face->hide();
            pairs[id]->property->hide();
        }
    }
    void resumeViewObject(const QString& id) override { note(QStringLiteral("presenter resume %1").arg(id)); }
    void raisePluginView(const QString& id) override { note(QStringLiteral("presenter raise %1").arg(id)); }
    void removeViewObject(const QString& id) override
    {
        note(QStringLiteral("presenter remove %1").arg(id));
        pairs.erase(id);
    }
    bool isViewObjectExisted(const QString& id) override { return pairs.count(id) > 0; }
    QWidget* queryPluginView(const QString& id) override { return pairs.count(id) ? pairs[id]->face.get() : nullptr; }
    QWidget* queryPropView(const QString& id) override { return pairs.count(id) ? pairs[id]->property.get() : nullptr; }
    void cleanViewObjects() override
    {
        note(QStringLiteral("presenter clean"));
        pairs.clear();
    }

    std::map<QString, std::unique_ptr<Pair>> pairs;
};

class FakeLegacy : public EmptyLegacySdkV1
{
public:
    FakeLegacy() { note(QStringLiteral("legacy made")); }
    ~FakeLegacy() override { note(QStringLiteral("legacy destroyed")); }
    void initWidgetPackageSystem() override { note(QStringLiteral("legacy init")); }
    void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) override
    {
        note(service ? QStringLiteral("legacy service") : QStringLiteral("legacy service null"));
    }
    void setSoundController(ISoundController* controller) override
    {
        note(controller ? QStringLiteral("legacy sound") : QStringLiteral("legacy sound null"));
    }
    void refreshCategoryList(QJsonObject& list, QStringList& supported) override
    {
        if (partner.isEmpty())
            list.remove(QStringLiteral("Partner"));
        else
            list.insert(QStringLiteral("Partner"), partner);
        supported += categories;
    }
    bool contains(const QString& id) override { return instances.contains(id); }
    bool isSupported(const QString& category) override { return categories.contains(category); }
    int createV1PluginInstance(const QString& id, const QJsonObject&, QJsonObject& result) override
    {
        note(QStringLiteral("legacy create %1").arg(id));
        instances.insert(id);
        result.insert(QStringLiteral("id"), id);
        return 0;
    }
    void deleteV1PluginInstance(const QString& id) override
    {
        note(QStringLiteral("legacy delete %1").arg(id));
        instances.remove(id);
    }
    void clean() override
    {
        note(QStringLiteral("legacy clean"));
        instances.clear();
    }
    void notifyWidgetAction(const QString& id, const QJsonObject& event) override
    {
        note(QStringLiteral("legacy action %1 %2").arg(id, compact(event)));
    }
    void broadcastEvent(const QJsonObject& event) override
    {
        note(QStringLiteral("legacy broadcast ") + compact(event));
    }
    KXPlugin* requestActionPtr(const QString& id) override { return actions.value(id); }

    QSet<QString> instances;
    QStringList categories;           // supported widget categories
    QJsonArray partner;               // the "Partner" catalogue
    QMap<QString, KXPlugin*> actions; // requestActionPtr
};

class FakePackageSystem : public EmptyPackageSystem
{
public:
    FakePackageSystem() { note(QStringLiteral("package system made")); }
    ~FakePackageSystem() override { note(QStringLiteral("package system destroyed")); }

    void setAppInfo(const KxAppInfo& info) override
    {
        appInfo = info;
        note(QStringLiteral("package system app info"));
    }
    void setUpdateSettingsFunc(std::function<void(const QString&, const QJsonObject&)> func) override
    {
        updateSettings = std::move(func);
        note(QStringLiteral("package system settings func"));
    }
    void launchExistedPackages(int port, std::function<void()> launched) override
    {
        note(QStringLiteral("package system launch %1").arg(port));
        launched();
        note(QStringLiteral("package system launched"));
    }
    void monitorIconFolderChanging(std::function<void(QString&)> func) override
    {
        iconFolderChanging = std::move(func);
        note(QStringLiteral("package system monitor changing"));
    }
    void monitorIconFolderChanged(std::function<void(const QString&)> func) override
    {
        iconFolderChanged = std::move(func);
        note(QStringLiteral("package system monitor changed"));
    }
    void monitorGaEvent(std::function<void(const QString&, const QJsonObject&)> func) override
    {
        gaEvent = std::move(func);
        note(QStringLiteral("package system monitor ga"));
    }
    void monitorBuildIcon(std::function<void()> func) override
    {
        buildIcon = std::move(func);
        note(QStringLiteral("package system monitor build icon"));
    }
    void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) override
    {
        note(service ? QStringLiteral("package system service") : QStringLiteral("package system service null"));
    }
    bool findSupportedWidget(const QString& category) override { return categories.contains(category); }
    int widgetWillAppear(const QString& id, const QJsonObject&) override
    {
        note(QStringLiteral("package system appear %1").arg(id));
        widgets.insert(id);
        return appearCode;
    }
    void hostDisplayView(const QString& id, QWidget& view) override
    {
        note(QStringLiteral("package system host %1").arg(id));
        hosted.insert(id, &view);
    }
    bool isWidgetContained(const QString& id) override { return widgets.contains(id); }
    int widgetWillDisappear(const QString& id) override
    {
        note(QStringLiteral("package system disappear %1").arg(id));
        widgets.remove(id);
        return disappearCode;
    }
    bool removeDisplayView(const QString& id) override { return hosted.remove(id) > 0; }
    QJsonArray queryWidgetListJson(IPackageSystemUseCases::WidgetListType type) const override
    {
        note(QStringLiteral("package system list %1").arg(int(type)));
        return widgetList;
    }
    QStringList queryAllPackageContexts() override { return packages.keys(); }
    QStringList queryAllWidgetContextsByPackage(const QString& package) override { return packages.value(package); }
    void cleanExistedWidgets() override
    {
        note(QStringLiteral("package system clean"));
        widgets.clear();
    }
    int notifyAppEvent(const QString& id, const QJsonObject& event) override
    {
        note(QStringLiteral("package system event %1 %2").arg(id, compact(event)));
        return 0;
    }
    QWidget* requestPropertyView(const QString&) override { return &propertyView; }
    void propertyViewWillDisappear(const QString& id) override
    {
        note(QStringLiteral("package system property leaves %1").arg(id));
    }
    void shutdownBroadcast() override { note(QStringLiteral("package system shutdown")); }

    KxAppInfo appInfo;
    std::function<void(const QString&, const QJsonObject&)> updateSettings;
    std::function<void(QString&)> iconFolderChanging;
    std::function<void(const QString&)> iconFolderChanged;
    std::function<void(const QString&, const QJsonObject&)> gaEvent;
    std::function<void()> buildIcon;
    QStringList categories;              // widget categories of installed packages
    QSet<QString> widgets;               // instance ids the repository knows
    QMap<QString, QWidget*> hosted;      // display views hosted
    QMap<QString, QStringList> packages; // package -> instance ids
    QJsonArray widgetList;
    int appearCode = 0;
    int disappearCode = 0;
    QWidget propertyView;
};

class FakeSound : public ISoundController
{
public:
    void forceStopDevice(const QString& id) override { note(QStringLiteral("sound stop %1").arg(id)); }
    void control(const QString& id, const QJsonObject&) override { note(QStringLiteral("sound control %1").arg(id)); }
    void devicePlay(const QJsonObject& request) override
    {
        note(QStringLiteral("sound play %1").arg(request.value(QStringLiteral("id")).toString()));
    }
    QJsonObject getDeviceListJson() override { return {}; }
};

// The knob controller: only its knob-action side does anything.
class FakeKnobs : public IKnobController, public IKnobInstanceProvider
{
public:
    void init() override {}
    IKnobInstanceProvider* knobInstances() override { return this; }
    QJsonArray queryKnobProfileList() override { return {}; }
    QJsonObject queryRecentProfile() override { return {}; }
    QJsonObject createProfile(const QString&) override { return {}; }
    QJsonObject deleteProfile(const QString&) override { return {}; }
    QJsonObject updateProfileTitle(const QString&, const QString&) override { return {}; }
    QJsonObject setCurrentProfile(const QString&) override { return {}; }
    QJsonObject duplicateProfile(const QString&) override { return {}; }
    QJsonObject restoreDefaultProfile() override { return {}; }
    QJsonArray queryKnobList(const QString&) override { return {}; }
    QJsonObject createKnob(const QString&, int, const QString&) override { return {}; }
    QJsonObject deleteKnob(const QString&, const QString&) override { return {}; }
    QJsonObject updateKnobPos(const QString&, int, const QString&) override { return {}; }
    QString queryKnobId(int, const QString&) const override { return {}; }
    int queryKnobPosX(const QString&, const QString&) override { return -1; }
    QJsonArray loadKnobs(const QString&) override { return {}; }
    QJsonObject unloadKnobs(const QString&) override { return {}; }
    QWidget* queryKnobPluginWidget(const QString&) override { return nullptr; }
    QWidget* queryKnobPropertyWidget(const QString&) override { return nullptr; }

    void setLibraryKnobMaker(LibraryKnobMaker maker) override { libraryMaker = std::move(maker); }
    LibraryKnobMaker libraryMaker;

    bool supports(const QString& category) override { return categories.contains(category); }
    QString createKnobInstance(const QString& id, const QString& category, const QJsonObject&) const override
    {
        note(QStringLiteral("knob create %1 %2").arg(id, category));
        return QStringLiteral("ignored");
    }
    bool exists(const QString& id) override { return ids.contains(id); }
    int deleteKnobInstance(const QString& id) override
    {
        note(QStringLiteral("knob delete %1").arg(id));
        return deleteCode;
    }
    void sendEventToKnob(const QJsonObject& event, QJsonObject& reply) override
    {
        note(QStringLiteral("knob event ") + compact(event));
        reply.insert(QStringLiteral("knob"), true);
    }

    QStringList categories;
    QSet<QString> ids;
    int deleteCode = 0;
};

// The parts a facade is made with, kept reachable for the test.
struct Parts
{
    FakeAgent* agent = nullptr;
    FakePresenter* presenter = nullptr;
    BuiltInPluginSystem* builtIn = nullptr;
    FakeLegacy* legacy = nullptr;
    FakePackageSystem* packageSystem = nullptr;
    KxVantorPluginSystem* legacyFacade = nullptr;

    PluginSystemParts makers()
    {
        PluginSystemParts parts;
        parts.makeAgent = [this] {
            auto made = std::make_unique<FakeAgent>();
            agent = made.get();
            return made;
        };
        parts.makePresenter = [this] {
            auto made = std::make_unique<FakePresenter>();
            presenter = made.get();
            return made;
        };
        parts.makeBuiltIn = [this] {
            note(QStringLiteral("built-in made"));
            auto made = std::make_unique<BuiltInPluginSystem>();
            QObject::connect(made.get(), &QObject::destroyed, [] { note(QStringLiteral("built-in destroyed")); });
            builtIn = made.get();
            return made;
        };
        parts.makeLegacySdkV1 = [this](KxVantorPluginSystem* facade, IPackageServerAgent* a, IPluginViewPresenter* p) {
            auto made = std::make_unique<FakeLegacy>();
            note(QStringLiteral("legacy given %1 %2 %3")
                     .arg(facade ? "facade" : "null", a == agent ? "agent" : "other",
                          p == presenter ? "presenter" : "other"));
            legacy = made.get();
            legacyFacade = facade;
            return made;
        };
        parts.makePackageSystem = [this] {
            auto made = std::make_unique<FakePackageSystem>();
            packageSystem = made.get();
            return made;
        };
        return parts;
    }
};

} // namespace FacadeFakes
