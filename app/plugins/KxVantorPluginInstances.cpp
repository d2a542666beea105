// Creating and deleting action instances, whichever provider makes them.
#include "plugins/KxVantorPluginSystem.h"

#include "base/LogSafe.h"

#include "plugins/KxVantorPluginSystemImpl.h"
#include "plugins/PluginsLog.h"
#include "plugins/api/IKnobInstanceProvider.h"
#include "plugins/api/ILegacySdkV1.h"
#include "plugins/api/IPackageSystem.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/api/ISoundController.h"
#include "plugins/builtin/BuiltInPluginSystem.h"

#include "profiles/profileservices/PluginInfoQueryService.h"

#include "KXPlugin.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

namespace {

// Takes a creation request through a fixed chain of providers until one of them takes it, and
// takes an id through a similar chain to delete the instance. Creation asks the knobs, the package
// system, the instances already there, the legacy SDK and last the built-in system; what nobody
// can make gets a placeholder view and an error. Outcomes travel back in the JSON result. Built-in
// actions live in the instances map, which they enter after a successful init and leave just
// before they are deleted. The multi-action test has to agree between creation and deletion, as it
// decides whether a view exists.
const char* const kCreateSignature =
    "virtual void KxVantorPluginSystem::createPluginInstance(const QJsonObject &, QJsonObject &)";
const char* const kDeleteSignature =
    "virtual void KxVantorPluginSystem::deletePluginInstance(const QString &, QJsonObject &)";
const char* const kDeleteV2Signature =
    "bool KxVantorPluginSystem::Impl::deleteV2PluginInstance(const QString &, QJsonObject &)";

const QString kId = QStringLiteral("id");
const QString kError = QStringLiteral("error");
const QString kSuccess = QStringLiteral("success");
const QString kPreset = QStringLiteral("preset");
const QString kPayload = QStringLiteral("payload");

// The value under "success" is an object, not a flag: deleting "a1" gives {"success": {"id":
// "a1"}}.
QJsonObject successFor(const QString& id)
{
    return QJsonObject{{kId, id}};
}

} // namespace

// --- creation ---

void KxVantorPluginSystem::createPluginInstance(const QJsonObject& request, QJsonObject& result)
{
    // The request's payload is the instance's own (it may hold a page
    // address with its token, a package's keys): only its keys are logged.
    qCDebug(lcPlugins).noquote() << kCreateSignature << request.value(kId).toString()
                                 << request.value(QStringLiteral("category")).toString() << LogSafe::keysOf(request);
    QString id = request.value(kId).toString();
    const QJsonValue categoryValue = request.value(QStringLiteral("category"));
    const QString category = categoryValue.toString();
    const bool multiActionMode = request.value(QStringLiteral("multiActionMode")).toBool(false);

    // Callers always name the kind; a request without one makes nothing.
    if (!categoryValue.isString() || category.isEmpty()) {
        qCWarning(lcPlugins).noquote() << kCreateSignature << "request without category" << LogSafe::keysOf(request);
        // The same text is reported when no provider can make the category, so the result alone
        // does not tell the two cases apart; the log does.
        result.insert(kError, QStringLiteral("nullptr"));
        return;
    }

    // An id in the request is kept, otherwise a fresh one is made. From here on the id is not
    // empty, and a caller that sent none learns it from the result.
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);

    // The knob provider is optional (see append) and goes first: a category it supports is not
    // offered to the providers below, even if they know it too.
    if (d->knobs && d->knobs->supports(category)) {
        d->knobs->createKnobInstance(id, category, request);
        result.insert(kId, id);
        return;
    }

    // The return is unconditional: a category found here does not fall through to the legacy or
    // built-in makers, whatever code the creation gives.
    if (d->packageSystem && d->packageSystem->findSupportedWidget(category)) {
        qCDebug(lcPlugins) << kCreateSignature << "We support this in our package system" << category;
        const int code = d->createV2PluginInstance(id, request, result);
        if (code < 0)
            qCCritical(lcPlugins) << kCreateSignature << code << "Failed to Create Widget" << category;
        return;
    }

    // Creating an id a second time makes no second action; the caller gets the existing one's id.
    // A repeated request can switch the multi-action mode on, but not off again.
    if (KXPlugin* existing = d->instances.value(id)) {
        if (multiActionMode)
            existing->m_multiActionMode = true;
        result.insert(kId, existing->m_id);
        return;
    }

    // The legacy SDK's ids are checked before its categories for the same reason: a known id is
    // answered as it is instead of being created twice.
    if (d->legacy->contains(id)) {
        result.insert(kId, id);
        return;
    }

    // The legacy SDK fills the result itself; the code goes to the log.
    if (d->legacy->isSupported(category)) {
        const int code = d->legacy->createV1PluginInstance(id, request, result);
        qCDebug(lcPlugins) << "createV1PluginInstance result = " << code;
        return;
    }

    qCWarning(lcPlugins) << "[PartnerAction][Don't Support V1]" << category;
    bool placeholderMade = false;
    // Null comes back for a category that is not built in, for one the current device does not
    // support, and for a failed making. In the second case alone the placeholder exists already,
    // and the flag keeps it from being made twice.
    KXPlugin* action = d->tryBuiltInPluginInstance(id, request, &placeholderMade);
    if (!action) {
        // An unsupported built-in kind has its placeholder already.
        if (!placeholderMade)
            d->makeUnsupportWidgetInstance(id, request);
        qCCritical(lcPlugins).noquote() << kCreateSignature << " nullptr !!";
        result.insert(kError, QStringLiteral("nullptr"));
        return;
    }

    // Done before init, so that what this panel signals during init is relayed already.
    d->tryBuiltInPropertyViewHack(action, this);
    // Library actions carry their own copy of the action class's meta-object:
    // their signals are connected by signature.
    connect(action, SIGNAL(ga(QString, QJsonObject)), this, SIGNAL(ga(QString, QJsonObject)));
    // Set ahead of init, so the action can take the mode into account there.
    if (multiActionMode)
        action->m_multiActionMode = true;
    // Also connected before init, but onEventReceived compares the target with the action's m_id:
    // an event sent during init passes only once m_id has been set to that target.
    connect(action, SIGNAL(eventSent(QJsonObject)), this, SLOT(onEventReceived(QJsonObject)));

    if (!action->init(id, Impl::makePresetPayload(request))) {
        result.insert(kError, QStringLiteral("Failed to initialize plugin"));
        // The action is not in the map yet, so it is deleted right here. The connection is cut
        // first to keep events sent during its destruction from reaching onEventReceived.
        disconnect(action, SIGNAL(eventSent(QJsonObject)), this, SLOT(onEventReceived(QJsonObject)));
        delete action;
        return;
    }
    // The key is the m_id the action has after init, not the local id, and the caller is given the
    // same value, so later lookups match.
    d->instances.insert(action->m_id, action);
    result.insert(kId, action->m_id);
    // Comes after the insertion, so a lookup by id made during this call finds the action.
    d->legacy->notifyWidgetSettings(request, action);
}

// Without a service, or without a record for the id, the answer is false and the instance is
// treated as an ordinary widget with a view of its own.
bool KxVantorPluginSystem::Impl::isMultiActionStep(const QString& id) const
{
    if (!infoService)
        return false;
    const std::unique_ptr<PluginInfoObject> info = infoService->queryInfo(id);
    return info && info->isMultiAction;
}

// Returns the code of widgetWillAppear, negative on failure. The id is put into the result and the
// view is handled for any code. A step of a multi-action gets no view object, which removeV2Views
// relies on.
int KxVantorPluginSystem::Impl::createV2PluginInstance(const QString& id, const QJsonObject& request,
                                                       QJsonObject& result)
{
    const bool multiActionStep = isMultiActionStep(id);
    const int code = packageSystem->widgetWillAppear(id, request);
    result.insert(kId, id);
    if (multiActionStep) {
        qCDebug(lcPlugins) << "A multi-action widget" << id << code;
    } else if (presenter->isViewObjectExisted(id)) {
        qCWarning(lcPlugins).noquote() << "to restore unsupported widgets, should not be here" << id
                                       << LogSafe::keysOf(request);
    } else {
        // A missing or non-numeric size counts as 0 here, while a placeholder whose request lacks
        // the sizes gets 1 by 1.
        const int w = request.value(QStringLiteral("w")).toInt(0);
        const int h = request.value(QStringLiteral("h")).toInt(0);
        presenter->createViewObject(id, w, h);
        if (QWidget* view = presenter->queryPluginView(id))
            packageSystem->hostDisplayView(id, *view);
    }
    return code;
}

KXPlugin* KxVantorPluginSystem::Impl::tryBuiltInPluginInstance(const QString& id, const QJsonObject& request,
                                                               bool* placeholderMade)
{
    *placeholderMade = false;
    const QString category = request.value(QStringLiteral("category")).toString();
    bool hasLayouts = false;
    if (!builtIn->isBuiltInWidget(category, &hasLayouts))
        return nullptr;
    // The list is rebuilt for each connected device model, so a category may be made for one model
    // and get a placeholder for another.
    if (supportedCategories.contains(category)) {
        // A kind with layouts takes the requested one, or 0 if none is named; a kind without
        // layouts gets -1. A request with "layout": 2 thus gives 2 for the first and -1 for the
        // second.
        const int layout = hasLayouts ? request.value(QStringLiteral("layout")).toInt(0) : -1;
        return builtIn->makeBuiltInPluginInstance(category, layout);
    }
    makeUnsupportWidgetInstance(id, request);
    *placeholderMade = true;
    return nullptr;
}

// Looks at the direct children only, so a "base" deeper in the panel is not found. The panel
// itself is relayed as well if its name is listed, in addition to such a child.
void KxVantorPluginSystem::Impl::tryBuiltInPropertyViewHack(KXPlugin* action, QObject* target)
{
    QWidget* property = action->propertyWidget();
    if (!property)
        return;
    const QObjectList children = property->children();
    for (QObject* child : children) {
        if (child->objectName() == QLatin1String("base"))
            relayPanel(child, target);
    }
    if (KxVantorPluginSystem::relayedPanelNames().contains(property->objectName()))
        relayPanel(property, target);
}

void KxVantorPluginSystem::Impl::relayPanel(QObject* panel, QObject* target)
{
    // By signature: a library's panels carry their own meta-objects. A panel
    // without one of the signals simply gets no relay for it.
    const QMetaObject* meta = panel->metaObject();
    const QMetaObject* own = target->metaObject();
    // The signatures are in Qt's normalized form, which the index lookups need: a const QString&
    // parameter is written QString, while the QString& that the receiver may change keeps its
    // reference. With the other spelling the lookup gives -1 and the pair is skipped.
    const struct
    {
        const char* signal;
        const char* slot;
    } pairs[] = {
        {"iconFolderChanging(QString&)", "onPanelIconFolderChanging(QString&)"},
        {"iconFolderChanged(QString)", "onPanelIconFolderChanged(QString)"},
        {"buildIcon()", "onPanelBuildIcon()"},
    };
    for (const auto& pair : pairs) {
        const int signal = meta->indexOfSignal(pair.signal);
        const int slot = own->indexOfSlot(pair.slot);
        if (signal < 0 || slot < 0)
            continue;
        // The connection has to be direct: the slot then runs inside the emit, and a folder it
        // rewrites through the QString& is in place when the panel goes on. A queued call could
        // not hand that back.
        QObject::connect(panel, meta->method(signal), target, own->method(slot), Qt::DirectConnection);
    }
}

// A preset wins over a payload: with both in the request, just {"preset": {...}} is passed on. The
// key is kept so that init can tell which it got; a value that is not an object becomes an empty
// one, and with neither key the whole object is empty.
QJsonObject KxVantorPluginSystem::Impl::makePresetPayload(const QJsonObject& request)
{
    if (request.contains(kPreset))
        return QJsonObject{{kPreset, request.value(kPreset).toObject()}};
    if (request.contains(kPayload))
        return QJsonObject{{kPayload, request.value(kPayload).toObject()}};
    return QJsonObject();
}

void KxVantorPluginSystem::Impl::makeUnsupportWidgetInstance(const QString& id, const QJsonObject& request)
{
    // The list holds an id once, even if its placeholder is made again. Deletion and the widget
    // queries use it to recognise placeholders.
    if (!unsupportedWidgets.contains(id))
        unsupportedWidgets.append(id);
    int w = 1;
    int h = 1;
    // Both sizes or neither: {"w": 3} alone stays 1 by 1, {"w": 3, "h": 2} gives 3 by 2.
    if (request.contains(QStringLiteral("w")) && request.contains(QStringLiteral("h"))) {
        w = request.value(QStringLiteral("w")).toInt(0);
        h = request.value(QStringLiteral("h")).toInt(0);
    }
    qCDebug(lcPlugins) << "Make unsupported widget" << id << w << h;
    presenter->createViewObject(id, w, h);
    presenter->suspendViewObject(id);
}

KXPlugin* KxVantorPluginSystem::Impl::makeLegacyPluginInstance(const QString& id, const QJsonObject& request)
{
    makeUnsupportWidgetInstance(id, request);
    return nullptr;
}

// The folder is in and out: the callback may replace it for the panel, and without a callback it
// stays as the panel sent it.
void KxVantorPluginSystem::onPanelIconFolderChanging(QString& folder)
{
    if (d->iconFolderCallback)
        d->iconFolderCallback(folder);
}

void KxVantorPluginSystem::onPanelIconFolderChanged(const QString& folder)
{
    emit userEvent(
        QJsonObject{{QStringLiteral("task"), QStringLiteral("iconFolderChanged")}, {QStringLiteral("folder"), folder}});
}

void KxVantorPluginSystem::onPanelBuildIcon()
{
    emit userEvent(QJsonObject{{QStringLiteral("task"), QStringLiteral("buildIcon")}});
}

// --- deletion ---

void KxVantorPluginSystem::deletePluginInstance(const QString& id, QJsonObject& result)
{
    qCDebug(lcPlugins) << "KxVantorPluginSystem::deletePluginInstance" << id;
    if (d->deleteV2PluginInstance(id, result))
        return;

    const auto it = d->instances.find(id);
    if (it != d->instances.end()) {
        KXPlugin* action = it.value();
        if (!action) {
            qCCritical(lcPlugins) << kDeleteSignature << "unable to find plugin???";
            return;
        }
        // Only this relay is cut now. The eventSent connection lasts until the action is
        // destroyed, so an event it sends while its removal is announced still passes.
        disconnect(action, SIGNAL(ga(QString, QJsonObject)), this, SIGNAL(ga(QString, QJsonObject)));
        d->legacy->notifyWidgetWillRemove(action);
        // The action may have been deleted through the facade meanwhile.
        const auto still = d->instances.find(id);
        if (still != d->instances.end() && still.value() == action) {
            // Erased before the delete, so that a lookup by id from the action's destructor does
            // not return an object being destroyed.
            d->instances.erase(still);
            delete action;
        }
        result.insert(kSuccess, successFor(id));
        return;
    }

    // A placeholder has no action behind it: its view and its entry in the list are all there is
    // to remove.
    if (d->unsupportedWidgets.contains(id)) {
        qCWarning(lcPlugins) << "delete unsupported widget" << id;
        d->presenter->removeViewObject(id);
        d->unsupportedWidgets.removeAll(id);
        result.insert(kSuccess, successFor(id));
        return;
    }

    if (d->legacy->contains(id)) {
        d->legacy->deleteV1PluginInstance(id);
        result.insert(kSuccess, successFor(id));
        return;
    }

    if (d->knobs && d->knobs->exists(id)) {
        const int code = d->knobs->deleteKnobInstance(id);
        // Any code but 0 is a failure and is reported as a number, unlike the text used for an
        // unknown id below.
        if (code != 0)
            result.insert(kError, code);
        else
            result.insert(kSuccess, successFor(id));
        return;
    }

    qCInfo(lcPlugins) << kDeleteSignature << "Could not find id from any sub system" << id;
    result.insert(kError, QStringLiteral("No such plugin"));
}

void KxVantorPluginSystem::Impl::removeV2Views(const QString& id, bool multiActionStep)
{
    if (multiActionStep)
        qCInfo(lcPlugins) << kDeleteV2Signature
                          << "This is in multiaction, no ViewObject created when doing createV2PluginInstance";
    else
        presenter->removeViewObject(id);
}

// True means that the id belonged to the package system, not that the removal went well; it stops
// the caller from asking the other providers. False leaves the result untouched and lets the
// search go on.
bool KxVantorPluginSystem::Impl::deleteV2PluginInstance(const QString& id, QJsonObject& result)
{
    if (!packageSystem)
        return false;
    const bool multiActionStep = isMultiActionStep(id);
    if (packageSystem->isWidgetContained(id)) {
        // The sound is stopped while the widget is still known, before it is told to disappear.
        if (soundController)
            soundController->forceStopDevice(id);
        const int code = packageSystem->widgetWillDisappear(id);
        // The view goes whatever the code says, so a failed removal leaves no view behind.
        removeV2Views(id, multiActionStep);
        if (code < 0) {
            qCCritical(lcPlugins) << kDeleteV2Signature << code;
            return true;
        }
        result.insert(kSuccess, successFor(id));
        return true;
    }
    // The repository may have no widget for the id and yet a display view may be left. If there is
    // none either, the id is not the package system's.
    if (!packageSystem->removeDisplayView(id))
        return false;
    qCInfo(lcPlugins) << kDeleteV2Signature << "packageSystem could not find from repository, but find a display view";
    removeV2Views(id, multiActionStep);
    result.insert(kSuccess, successFor(id));
    return true;
}
