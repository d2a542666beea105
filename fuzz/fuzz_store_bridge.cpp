// The store window's page bridge and result handlers: the input is a method
// name, a separator line and a JSON text. The request methods ("install",
// "uninstall", "update", "profileDownload") take the text as the page's
// object through the bridge; the result handlers ("receive", "remove",
// "cancel") take it as a result object. The window holds a model of three
// packages (one installed and outdated).
//
// Besides no crash: a request reaches the hub as its one event with the
// object's "packageId" as text, or "" (a profile request passes the object
// whole); a result never marks a key the model lacks and leaves every other
// package as it was.

#include "FuzzSupport.h"

#include "CloudServiceUrlManager.h"
#include "OrvWebEngineStart.h"
#include "OrvWebModule.h"

#include "cloud/store/WidgetStoreSourceModel.h"
#include "records/AppEventIds.h"
#include "ui/store/JsInterface.h"
#include "ui/store/WidgetStoreMainPage.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QStandardItem>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

const QStringList kKeys{QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")};

struct Fixture
{
    std::shared_ptr<WidgetStoreSourceModel> model = std::make_shared<WidgetStoreSourceModel>();
    WidgetStoreMainPage* window = nullptr;
    QList<QPair<int, QVariant>> events;

    Fixture()
    {
        // The store page's address is on a closed local port: nothing leaves
        // the machine.
        CloudServiceSettings hosts;
        hosts.officialUrl = hosts.testUrl = hosts.devUrl = QStringLiteral("http://127.0.0.1:9");
        CloudServiceUrlManager::setSettings(hosts);
        window = WidgetStoreMainPage::getInstance();
        window->setCloudModel(model);
        // The hooks go in with the first load; the load itself goes nowhere.
        // Without the web engine there is no page and no hooks (and nothing
        // to fuzz): say so instead of failing every request.
        FuzzSupport::check(OrvWebModule::views() != nullptr, "the web engine starts (see the store's log)");
        window->init();
        window->stopPage();
        QObject::connect(window, &WidgetStoreMainPage::eventDidDispatch, window,
                         [this](QObject*, int id, const QVariant& data) {
                             events.append({id, data});
                         });
    }

    void reset()
    {
        events.clear();
        model->clear();
        model->clearItems();
        for (int i = 0; i < kKeys.size(); ++i) {
            WidgetStore::ItemMajorData item;
            item.packageUuid = kKeys.at(i);
            item.name = QStringLiteral("Package %1").arg(i);
            item.version = QStringLiteral("1.%1").arg(i + 1);
            item.didDownload = i == 2;
            item.needUpdate = i == 2;
            model->appendRow(new QStandardItem);
            model->addItem(item.packageUuid, item);
        }
    }
};

Fixture& fixture()
{
    static Fixture* made = [] {
        // As the program starts: as root the engine's sandbox goes before the
        // application object exists, or the engine cannot start.
        OrvWebEngineStart::prepare();
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        FuzzSupport::ensureApp<QApplication>();
        return new Fixture;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    f.reset();
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 2);
    const QByteArray method = parts.at(0).trimmed();
    const QJsonObject object = QJsonDocument::fromJson(parts.at(1)).object();
    JsInterface* bridge = f.window->bridge();

    const struct
    {
        const char* name;
        void (JsInterface::*call)(const QJsonObject&);
        int event;
    } requests[] = {{"install", &JsInterface::install, EVENT_STORE_INSTALL_PACKAGE},
                    {"uninstall", &JsInterface::uninstall, UNINSTALL_PACKAGE},
                    {"update", &JsInterface::update, EVENT_STORE_UPDATE_PACKAGE},
                    {"profileDownload", &JsInterface::profileDownload, EVENT_STORE_DOWNLOAD_PROFILE}};
    for (const auto& request : requests) {
        if (method != request.name)
            continue;
        (bridge->*request.call)(object);
        FuzzSupport::check(f.events.size() == 1 && f.events.at(0).first == request.event, "one event per request");
        const QJsonObject sent = f.events.at(0).second.toJsonObject();
        if (request.event == EVENT_STORE_DOWNLOAD_PROFILE)
            FuzzSupport::check(sent == object, "a profile request passes its object whole");
        else
            FuzzSupport::check(sent.value(QStringLiteral("packageId")).toString()
                                   == object.value(QStringLiteral("packageId")).toString(),
                               "a request carries its key as text or empty");
        return 0;
    }

    if (method == "receive")
        f.window->handleReceiveWidget(object);
    else if (method == "remove")
        f.window->handleRemoveResult(object);
    else if (method == "cancel")
        f.window->handleCancelResult(object);
    else
        return 0;

    const QString requester = object.value(QStringLiteral("requester")).toString();
    FuzzSupport::check(f.model->rowCount() == kKeys.size(), "a result adds no row");
    if (!kKeys.contains(requester))
        FuzzSupport::check(f.model->getItem(requester)->packageUuid.isEmpty(), "a result marks no unknown key");
    for (int i = 0; i < kKeys.size(); ++i) {
        if (kKeys.at(i) == requester)
            continue;
        const auto item = f.model->getItem(kKeys.at(i));
        FuzzSupport::check(item->didDownload == (i == 2) && item->needUpdate == (i == 2),
                           "a result leaves other packages alone");
    }
    for (const auto& event : f.events)
        FuzzSupport::check(event.first == EVENT_PACKAGE_NEED_UPGRADE
                               || event.first == EVENT_IMPORT_PACKAGE_DONT_NEED_UPDATE
                               || event.first == EVENT_STORE_UPGRADE_TIP,
                           "a result raises only 2057, 2058 and 2059");
    return 0;
}
