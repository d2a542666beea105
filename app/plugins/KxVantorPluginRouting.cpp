// Action events by instance id, and the widget queries.
#include "plugins/KxVantorPluginSystem.h"

#include "plugins/EmptyInfoCell.h"
#include "plugins/KxVantorPluginSystemImpl.h"
#include "plugins/PluginsLog.h"
#include "plugins/api/IKnobInstanceProvider.h"
#include "plugins/api/ILegacySdkV1.h"
#include "plugins/api/IMultiActionProvider.h"
#include "plugins/api/IPackageSystem.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/builtin/BuiltInPluginSystem.h"

#include "KXPlugin.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtWidgets/QWidget>

#include <mutex>

namespace {

// Passes events and widget queries to whichever provider holds the instance id. Events from
// actions go up through onEventReceived, which checks the sender; events from the application go
// down, either to one target or, with an empty target, to many. The instances map is shared with
// creation and deletion and may change while an event is handled, so actions are looked up by id
// at the moment of use. The order in which providers are asked differs from function to function.
// A property query for an unknown id ends at one shared placeholder cell.
const QString kTarget = QStringLiteral("target");
const QString kEvent = QStringLiteral("event");
const QString kType = QStringLiteral("type");
const QString kCategory = QStringLiteral("category");
const char* const kMultiActionSignature =
    "IMultiActionDelegate* KxVantorPluginSystem::queryMultiActionDelegate(const QString &)";
const char* const kQueryWidgetSignature = "virtual QWidget* KxVantorPluginSystem::queryPluginWidget(const QString &)";

// The process-wide placeholder property view: made on first use, deleted
// with the application object.
IEmptyInfoCell* g_emptyCell = nullptr;

void deleteEmptyCell()
{
    delete g_emptyCell;
    // The cell is not made a second time, so after the application object is gone emptyInfoCell()
    // returns null rather than a dangling pointer.
    g_emptyCell = nullptr;
}

IEmptyInfoCell* emptyInfoCell()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_emptyCell = EmptyInfoCell::make();
        // A post routine runs while the application object is being destroyed. A static object's
        // destructor could run after that, too late for a widget.
        qAddPostRoutine(deleteEmptyCell);
    });
    return g_emptyCell;
}

} // namespace

void KxVantorPluginSystem::onEventReceived(const QJsonObject& event)
{
    // An action speaks only for itself: otherwise one action could read or
    // overwrite another's stored settings through this relay.
    if (QObject* from = sender()) {
        const QString target = event.value(kTarget).toString();
        // The class is compared by name, because a library's actions carry their own copy of the
        // meta-object and a qobject_cast would not recognise them. An action with m_id "a1" gets
        // through with target "a1"; with "b2" or no target its event is dropped.
        const bool ownId =
            from->inherits("KXPlugin") && !target.isEmpty() && static_cast<KXPlugin*>(from)->m_id == target;
        if (!ownId) {
            qCWarning(lcPlugins) << "[PluginController Received] dropped an event of" << from << "for" << target;
            return;
        }
    }
    qCDebug(lcPlugins) << "[PluginController Received] event from plugin" << event;
    emit eventSent(event);
}

void KxVantorPluginSystem::sentEvent(const QJsonObject& event, QJsonObject& reply)
{
    const QString target = event.value(kTarget).toString();
    if (target.isEmpty()) {
        // A copy of the ids: an instance may delete another while it handles the event.
        const QStringList ids = d->instances.keys();
        for (const QString& id : ids) {
            // Looked up anew for each id: one that was deleted by an earlier receiver gives null
            // and is passed over. All receivers write into the same reply, so a later one can
            // overwrite an earlier one's entry.
            if (KXPlugin* action = d->instances.value(id))
                action->eventReceived(event, reply);
        }
        d->legacy->broadcastEvent(event);
        // The controller's leave and the quit end what the libraries'
        // services hold for later as well (lines waiting for a connection):
        // each is given back now, not done afterwards. The leave reaches the
        // knob actions too: what one holds for a turn of the controller's
        // knob is not done once it left.
        const QString type = event.value(kEvent).toObject().value(kType).toString();
        if (d->builtIn
            && (type == OrvKxPluginEventType::kDeviceDidDisconnectEvent
                || type == OrvKxPluginEventType::kApplicationWillQuitEvent))
            d->builtIn->tellServices(QJsonObject{{QStringLiteral("task"), type}});
        if (d->knobs && type == OrvKxPluginEventType::kDeviceDidDisconnectEvent)
            d->knobs->sendEventToAllKnobs(event);
        // Filled in last, so an answer given by one of the receivers is kept.
        if (!reply.contains(QStringLiteral("success")))
            reply.insert(QStringLiteral("success"), true);
        return;
    }

    // The first provider that holds the target gets the event, and no other. Package and legacy
    // widgets are not given the reply, so for them success means that the target was found.
    bool taken = true;
    if (KXPlugin* action = d->instances.value(target))
        action->eventReceived(event, reply);
    else if (d->packageSystem && d->packageSystem->isWidgetContained(target))
        d->packageSystem->notifyAppEvent(target, event);
    else if (d->legacy->contains(target))
        d->legacy->notifyWidgetAction(target, event);
    else if (d->knobs && d->knobs->exists(target))
        d->knobs->sendEventToKnob(event, reply);
    else
        taken = false;

    if (!taken)
        reply.insert(QStringLiteral("error"), QStringLiteral("The target is invalid"));
    else if (!reply.contains(QStringLiteral("success"))) // a provider's own answer stands
        reply.insert(QStringLiteral("success"), true);
}

void KxVantorPluginSystem::eventReceivedV2(const QJsonObject& event)
{
    // Here the id is in the parameters, not in "target": {"params": {"id": "a1"}} addresses "a1".
    // An event without it is ignored.
    const QString id = event.value(QStringLiteral("params")).toObject().value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return;
    if (d->packageSystem && d->packageSystem->isWidgetContained(id)) {
        d->packageSystem->notifyAppEvent(id, event);
        return;
    }
    // Tested with contains, so an id that is in the map without an action ends here and is not
    // looked for in the legacy SDK.
    if (d->instances.contains(id)) {
        if (KXPlugin* action = d->instances.value(id)) {
            // This path has no way back to the caller, so the action's answer is discarded.
            QJsonObject dropped;
            action->eventReceived(event, dropped, 2);
        }
        return;
    }
    if (d->legacy->contains(id)) {
        if (KXPlugin* action = d->legacy->requestActionPtr(id)) {
            QJsonObject dropped;
            action->eventReceived(event, dropped, 2);
        }
    }
}

IMultiActionDelegate* KxVantorPluginSystem::queryMultiActionDelegate(const QString& id)
{
    const auto it = d->instances.constFind(id);
    if (it == d->instances.constEnd()) {
        qCDebug(lcPlugins) << kMultiActionSignature << "Strange thing: No available multication plugin while requested";
        return nullptr;
    }
    if (!it.value()) {
        qCCritical(lcPlugins) << kMultiActionSignature << "The uuid is invalid to get PluginMultiAction Instance" << id;
        return nullptr;
    }
    // The multi-action is an action of the application, not of a library.
    auto* provider = dynamic_cast<IMultiActionProvider*>(it.value());
    return provider ? provider->queryMultiActionDelegate() : nullptr;
}

void KxVantorPluginSystem::leavePluginPropertyWidget(const QString& id)
{
    // Only package widgets are told that their property view goes; for other ids nothing happens.
    if (d->packageSystem && d->packageSystem->isWidgetContained(id))
        d->packageSystem->propertyViewWillDisappear(id);
}

bool KxVantorPluginSystem::isMultiActionWidgetParam(int param)
{
    return param == -99;
}

// --- widgets ---

void KxVantorPluginSystem::Impl::logEntriesWithoutAction(const char* where) const
{
    // Lists the whole map, not just the entry that was asked for; the ones without an action show
    // an empty category.
    for (auto it = instances.cbegin(); it != instances.cend(); ++it)
        qCCritical(lcPlugins) << where << "[KxVantorPluginSystem][QueryPluginWidget]" << it.key()
                              << (it.value() ? it.value()->m_category : QString());
}

QWidget* KxVantorPluginSystem::queryPluginWidget(const QString& id)
{
    qCDebug(lcPlugins) << "[KxVantorPluginSystem][QueryPluginWidget]" << id;
    // For package widgets the presenter holds the view, whereas a built-in action further down
    // supplies its own widget.
    if (d->packageSystem && d->packageSystem->isWidgetContained(id))
        return d->presenter->queryPluginView(id);

    const auto it = d->instances.constFind(id);
    if (it != d->instances.constEnd()) {
        KXPlugin* action = it.value();
        if (!action) {
            d->logEntriesWithoutAction(kQueryWidgetSignature);
            return nullptr;
        }
        qCDebug(lcPlugins) << "[KxVantorPluginSystem][QueryPluginWidget][Category]" << action->m_category;
        QWidget* widget = action->pluginWidget();
        if (!widget)
            qCCritical(lcPlugins) << "[KxVantorPluginSystem][QueryPluginWidget][InvalidWidget]" << id;
        return widget;
    }

    // Placeholders are looked up like legacy widgets, since makeUnsupportWidgetInstance created
    // their view with the presenter.
    if (d->legacy->contains(id) || d->unsupportedWidgets.contains(id))
        return d->presenter->queryPluginView(id);

    qCWarning(lcPlugins) << "[KxVantorPluginSystem][QueryPluginWidget][NoSuch UUID]" << id;
    return nullptr;
}

QWidget* KxVantorPluginSystem::queryPluginPropertyWidget(const QString& id)
{
    // The property view comes from the package system itself, not from the presenter as the key's
    // view does.
    if (d->packageSystem && d->packageSystem->isWidgetContained(id))
        return d->packageSystem->requestPropertyView(id);
    if (d->legacy->contains(id))
        return d->presenter->queryPropView(id);
    if (d->unsupportedWidgets.contains(id))
        return d->presenter->queryPropView(id);
    const auto it = d->instances.constFind(id);
    // An id in the map without an action gives null; the placeholder cell below is for ids nobody
    // knows.
    if (it != d->instances.constEnd())
        return it.value() ? it.value()->propertyWidget() : nullptr;

    IEmptyInfoCell* cell = emptyInfoCell();
    if (!cell)
        return nullptr;
    // The text is translated at each request, so it follows the current language. The widget is
    // the same one for all callers and stays owned by the cell; a caller must not delete it.
    cell->setEmptyMsg(QCoreApplication::translate("KxVantorPluginSystem", "LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO"));
    return cell->widget();
}

QString KxVantorPluginSystem::getWidgetPackageId(const QString& category)
{
    QString key;
    // The providers are tried in the same order as in creation, with the knobs left out, and the
    // first match picks the section of the category list to search.
    if (d->packageSystem && d->packageSystem->findSupportedWidget(category))
        key = QStringLiteral("PackageV2");
    else if (d->builtIn->isBuiltInWidget(category, nullptr))
        key = QStringLiteral("built_in");
    else if (d->legacy->isSupported(category))
        key = QStringLiteral("Partner");
    else
        return QString();

    // Each section is an array of packages with their actions under "subnode". With [{"category":
    // "A", "subnode": [{"category": "B"}]}] the query for "B" returns "A". A missing section reads
    // as an empty array and ends in an empty string.
    const QJsonArray packages = d->categoryList.value(key).toArray();
    for (const QJsonValue& package : packages) {
        const QJsonObject node = package.toObject();
        const QJsonArray actions = node.value(QStringLiteral("subnode")).toArray();
        for (const QJsonValue& action : actions) {
            if (action.toObject().value(kCategory).toString() == category)
                return node.value(kCategory).toString();
        }
    }
    return QString();
}
