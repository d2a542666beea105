// What the application tells packages and the property page: the widget life
// cycle, the property panel, settings pushes, action events and the answers
// built for the event handlers.

#include "plugins/packagesystem/KxPackageSystem.h"

#include "base/LogSafe.h"

#include "plugins/api/LaunchToken.h"
#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/KxWidgetEntity.h"
#include "plugins/packagesystem/PackageSystemLog.h"
#include "profiles/profileservices/PluginInfoQueryService.h"

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonArray>
#include <QtWidgets/QWidget>

namespace {

// These keys are shared by messages in both directions. kEvent holds a name in outgoing messages,
// but in the events given to notifyAppEvent it holds an object whose "type" convertAppEvent reads.
const QString kWidget = QStringLiteral("widget");
const QString kEvent = QStringLiteral("event");
const QString kContext = QStringLiteral("context");
const QString kPayload = QStringLiteral("payload");
const QString kState = QStringLiteral("state");
const QString kSettings = QStringLiteral("settings");
const QString kType = QStringLiteral("type");
const QString kTarget = QStringLiteral("target");

// The three event types convertAppEvent can translate into the names a package understands.
const QString kKeyUp = QStringLiteral("orv.kx.plugin.event.key.up");
const QString kKeyDown = QStringLiteral("orv.kx.plugin.event.key.down");
const QString kAppTriggered = QStringLiteral("orv.kx.plugin.event.app.triggered");

// Compares the whole number rather than its bits: 1 gives "left", 2 gives "right", and anything
// else, such as 0, 3 or 4, falls back to "center".
QString alignmentWord(int alignment)
{
    if (alignment == 1)
        return QStringLiteral("left");
    if (alignment == 2)
        return QStringLiteral("right");
    return QStringLiteral("center");
}

} // namespace

// ---------------------------------------------------------------------------
// Building and sending messages

void KxPackageSystem::Impl::sendEventToProperty(const QString& context, const QJsonObject& message)
{
    // The context is the page's address, so a message without one is dropped here and never
    // reaches the connection interactor.
    if (context.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] sendEventToProperty: no context" << context;
        return;
    }
    connectionInteractor.sendPropertyEvent(context, message);
}

// A null `settings` means the payload stored for the context; a pointer to an empty object is sent
// as it is, empty. An empty widgetUuid is looked up from the context. The two flags are
// independent: false/false reaches the package alone, true/true the property page alone, and
// true/false both.
void KxPackageSystem::Impl::sendWidgetSettings(const QString& context, const QString& widgetUuid,
                                               const QJsonObject* settings, bool toPropertyView,
                                               bool leavePackageOut)
{
    const QJsonObject payload = settings ? *settings : repository.queryWidgetPayload(context);
    const QString widget = widgetUuid.isEmpty() ? repository.queryWidgetUuid(context) : widgetUuid;
    const QJsonObject message{{kWidget, widget},
                              {kEvent, QStringLiteral("didReceiveWidgetSettings")},
                              {kContext, context},
                              {kPayload, payload}};
    if (toPropertyView)
        sendEventToProperty(context, message);
    if (!leavePackageOut)
        sendEventToPackage(repository.queryPackageId(widget), message);
}

// The settings in the payload are read from the repository by context, so the instance must be
// inserted before this is called. When the widget belongs to no package, nothing is sent.
void KxPackageSystem::Impl::sendWidgetWillAppear(const QString& context, const QString& widgetUuid, int state,
                                                 int layout)
{
    const QJsonObject message{
        {kWidget, widgetUuid},
        {kEvent, QStringLiteral("widgetWillAppear")},
        {kContext, context},
        {kPayload, QJsonObject{{kState, state},
                               {QStringLiteral("layout"), layout},
                               {kSettings, repository.queryWidgetPayload(context)}}}};
    qCDebug(lcPackageSystem) << "Send Event" << "widgetWillAppear" << context << widgetUuid;
    const QString package = repository.queryPackageId(widgetUuid);
    if (!package.isEmpty())
        sendEventToPackage(package, message);
}

// The state and the widget uuid come from the caller because the instance is already removed from
// the repository by then. The package can still be found, since that lookup goes by widget uuid
// and not by context.
void KxPackageSystem::Impl::sendWidgetWillDisappear(const QString& context, const QString& widgetUuid, int state)
{
    const QJsonObject message{{kWidget, widgetUuid},
                              {kEvent, QStringLiteral("widgetWillDisappear")},
                              {kContext, context},
                              {kPayload, QJsonObject{{kState, state}}}};
    const QString package = repository.queryPackageId(widgetUuid);
    if (!package.isEmpty())
        sendEventToPackage(package, message);
}

// Sent once the page has registered, not when it is started; see propertyViewRegistered. A widget
// without a package is passed over silently, while the matching disappear event logs a warning.
void KxPackageSystem::Impl::sendPropertyViewDidAppear(const QString& context, const QString& widgetUuid)
{
    const QString package = repository.queryPackageId(widgetUuid);
    if (package.isEmpty())
        return;
    sendEventToPackage(package, QJsonObject{{kWidget, widgetUuid},
                                            {kEvent, QStringLiteral("propertyViewDidAppear")},
                                            {kContext, context}});
}

void KxPackageSystem::Impl::sendPropertyViewDidDisappear(const QString& context, const QString& widgetUuid)
{
    const QString package = repository.queryPackageId(widgetUuid);
    if (package.isEmpty()) {
        qCWarning(lcPackageSystem) << "=== Unable to find matching package. ===" << widgetUuid;
        return;
    }
    qCDebug(lcPackageSystem) << "[propertyViewDisappeared] package id" << package;
    sendEventToPackage(package, QJsonObject{{kWidget, widgetUuid},
                                            {kEvent, QStringLiteral("propertyViewDidDisappear")},
                                            {kContext, context}});
}

// The payload is read from the repository at the moment of sending, so new settings must be stored
// before this call. The message has no widget or context because it concerns the package as a
// whole.
void KxPackageSystem::Impl::sendPackageSettingsToPackage(const QString& packageUuid)
{
    sendEventToPackage(packageUuid, QJsonObject{{kEvent, QStringLiteral("didReceivePackageSettings")},
                                                {kPayload, repository.queryPackageSettings(packageUuid)}});
}

// The payload is an array of strings, unlike the object payloads of the other widget events. It is
// read from the repository, so the new title must be stored first.
void KxPackageSystem::Impl::sendWidgetTitleChanged(const QString& context)
{
    const QString widget = repository.queryWidgetUuid(context);
    const QString package = repository.queryPackageId(widget);
    const QJsonObject message{{kEvent, QStringLiteral("didReceiveWidgetTitle")},
                              {kContext, context},
                              {kWidget, widget},
                              {kPayload, QJsonArray::fromStringList(repository.queryWidgetTitles(context))}};
    // The comparison also holds when both sides are empty: with no package excluded, a widget for
    // which no package is found stops here instead of being sent to an empty address.
    if (package == titleIconExcludedPackage) {
        qCWarning(lcPackageSystem) << "NOTE: Ignore change widget title event to" << package;
        return;
    }
    sendEventToPackage(package, message);
}

// Works as sendWidgetTitleChanged does, including the excluded package, but carries the stored
// icons of the instance.
void KxPackageSystem::Impl::sendWidgetIconChanged(const QString& context)
{
    const QString widget = repository.queryWidgetUuid(context);
    const QString package = repository.queryPackageId(widget);
    const QJsonObject message{{kEvent, QStringLiteral("didReceiveWidgetIcon")},
                              {kContext, context},
                              {kWidget, widget},
                              {kPayload, QJsonArray::fromStringList(repository.queryWidgetIcons(context))}};
    if (package == titleIconExcludedPackage) {
        qCWarning(lcPackageSystem) << "NOTE: Ignore change widget icon event to" << package;
        return;
    }
    sendEventToPackage(package, message);
}

// The excluded package is not checked here, so it still hears of font changes. The values come
// from `attribute` and not from the repository, so it does not matter whether they have been
// stored yet.
void KxPackageSystem::Impl::sendWidgetFontStyleChanged(const QString& context, const KxDisplayViewAttribute& attribute)
{
    const QString widget = repository.queryWidgetUuid(context);
    const QString package = repository.queryPackageId(widget);
    const QJsonObject payload{{QStringLiteral("family"), attribute.family},
                              {QStringLiteral("size"), attribute.size},
                              {QStringLiteral("color"), attribute.color.name()},
                              {QStringLiteral("hAlignment"), alignmentWord(attribute.horAlignment)},
                              {QStringLiteral("bold"), attribute.bold},
                              {QStringLiteral("italic"), attribute.italic},
                              {QStringLiteral("underLine"), attribute.underLine}};
    sendEventToPackage(package, QJsonObject{{kEvent, QStringLiteral("didReceiveFontAttribute")},
                                            {kContext, context},
                                            {kWidget, widget},
                                            {kPayload, payload}});
}

KxWidgetInfo KxPackageSystem::Impl::queryWidgetInfo(const QString& context) const
{
    return KxWidgetInfo{repository.queryWidgetUuid(context), context, repository.queryWidgetPayload(context)};
}

// Turns the application's event into the package's form. For example {"target": "c1", "event":
// {"type": "orv.kx.plugin.event.key.up"}} becomes a message with context "c1", the name in
// actionUpEvent and a payload holding just the current state. A type that matches none of the
// three leaves the name empty.
QJsonObject KxPackageSystem::Impl::convertAppEvent(const QJsonObject& event) const
{
    const QString target = event.value(kTarget).toString();
    const QString widget = repository.queryWidgetUuid(target);
    const QString type = event.value(kEvent).toObject().value(kType).toString();
    // This is the state stored when the event is converted; a state carried by the event itself is
    // not read.
    const int state = repository.queryWidgetCurrentState(target);
    QString name;
    if (type == kKeyUp)
        name = actionUpEvent;
    else if (type == kKeyDown)
        name = actionDownEvent;
    else if (type == kAppTriggered)
        name = actionTriggeredEvent;
    // Nothing else of the event goes to the package.
    return QJsonObject{{kWidget, widget}, {kEvent, name}, {kContext, target}, {kPayload, QJsonObject{{kState, state}}}};
}

// Works on a copy, so clearing the port leaves the shared appInfo untouched. The port survives
// only for a package whose entry in portGrantedPackages is true; a missing entry and a false one
// both give 0.
KxAppInfo KxPackageSystem::Impl::queryAppInfo(const QString& packageUuid) const
{
    KxAppInfo info = appInfo;
    const auto granted = portGrantedPackages.find(packageUuid);
    if (granted == portGrantedPackages.end() || !granted->second)
        info.port = 0;
    return info;
}

// ---------------------------------------------------------------------------
// The widget life cycle

int KxPackageSystem::widgetWillAppear(const QString& id, const QJsonObject& request)
{
    Impl& d = *m_impl;
    const QString widget = request.value(QStringLiteral("category")).toString();
    const int w = request.value(QStringLiteral("w")).toInt();
    const int h = request.value(QStringLiteral("h")).toInt();
    const QJsonObject payload = request.value(kPayload).toObject();
    // This "layout" is a number that is merely passed on to the package. It is not the stored
    // "layout" object with width and height that is written below and read by queryWidgetSize.
    const int layout = request.value(QStringLiteral("layout")).toInt();

    // Fetched even when the request brings its own payload, because checkWidgetRuntime needs the
    // preset in both cases.
    QJsonObject preset = d.repository.queryWidgetPreset(widget);
    // An empty payload marks an instance without saved settings, and a missing or non-object
    // "payload" counts as empty too. It then starts from the preset in state 0 with the requested
    // size: w 200 and h 100 are stored as {"width": 200, "height": 100}.
    if (payload.isEmpty()) {
        preset.insert(QStringLiteral("currentState"), 0);
        preset.insert(QStringLiteral("layout"), QJsonObject{{QStringLiteral("width"), w}, {QStringLiteral("height"), h}});
        qCDebug(lcPackageSystem) << "virtual int KxPackageSystem::widgetWillAppear(const QString &, const QJsonObject &)"
                                 << "preset" << preset;
        d.repository.insertWidget(id, widget, preset);
    } else {
        // The payload may hold a package's own settings, so the log gets what LogSafe::keysOf
        // returns and not the payload itself.
        qCDebug(lcPackageSystem) << "virtual int KxPackageSystem::widgetWillAppear(const QString &, const QJsonObject &)"
                                 << "payload" << LogSafe::keysOf(payload);
        // The saved payload is stored as it came. The w and h of the request are not merged into
        // it; in this branch they go to the display view alone.
        d.repository.insertWidget(id, widget, payload);
    }
    d.repository.checkWidgetRuntime(id, preset);

    // Read back from the repository instead of reusing payload or preset, so that the view and the
    // events start from what is stored after checkWidgetRuntime has run.
    const QJsonObject base = d.repository.queryWidgetBaseSettings(id);
    const int state = base.value(QStringLiteral("currentState")).toInt();
    // An index outside the array yields an undefined value and so an empty object. With two states
    // and currentState 2, for instance, the title and image set below are empty strings.
    const QJsonObject stateObject = base.value(QStringLiteral("states")).toArray().at(state).toObject();
    // The font, title and icon calls address the view by the same id, so the view is announced
    // first.
    d.displayViewInteractor.viewWillAppear(id, w, h);
    d.displayViewInteractor.changeFontAttribute(id, d.repository.queryWidgetFontAttribute(id));
    d.displayViewInteractor.changeTitle(id, stateObject.value(QStringLiteral("title")).toString());
    d.displayViewInteractor.changeIconPath(id, stateObject.value(QStringLiteral("image")).toString());

    // The package hears of the instance before it receives settings for it. The null pointer in
    // the second call selects the stored payload, and the property page is left out.
    d.sendWidgetWillAppear(id, widget, state, layout);
    d.sendWidgetSettings(id, widget, nullptr, false, false);
    return 0;
}

void KxPackageSystem::hostDisplayView(const QString& id, QWidget& host)
{
    QWidget* view = m_impl->displayViewInteractor.requestDisplayView(id);
    if (!view) {
        qCCritical(lcPackageSystem) << "virtual void KxPackageSystem::hostDisplayView(const QString &, QWidget &)"
                                    << "It's impossible to get the nullptr.";
        return;
    }
    // setParent hands the view to the host, which deletes it along with its other children, and
    // also hides it. That is why show() must follow even if the view was visible before; raise()
    // puts it above its siblings.
    view->setParent(&host);
    view->raise();
    view->show();
}

int KxPackageSystem::widgetWillDisappear(const QString& id)
{
    Impl& d = *m_impl;
    // The uuid is read first because the id can no longer be resolved after removeWidget, and the
    // final event still needs it.
    const QString widget = d.repository.queryWidgetUuid(id);
    qCDebug(lcPackageSystem) << "virtual int KxPackageSystem::widgetWillDisappear(const QString &)"
                             << "Display View" << widget << id;
    // Comes before the removal so that the page's disappearance is reported while the instance can
    // still be looked up.
    propertyViewDisappeared(id);
    // Read while the instance still exists.
    const int state = d.repository.queryWidgetCurrentState(id);
    d.repository.removeWidget(id);
    d.displayViewInteractor.viewWillDisappear(id);
    // Sent last, from the saved uuid and state, when both the record and the view have been dealt
    // with.
    d.sendWidgetWillDisappear(id, widget, state);
    return 0;
}

// Goes through widgetWillDisappear for each instance, so that views are taken down and packages
// are told, instead of just clearing the records. The packages stay installed.
void KxPackageSystem::cleanExistedWidgets()
{
    Impl& d = *m_impl;
    for (const InstalledPackage& package : d.repository.queryInstalledPackages()) {
        for (const QString& id : d.repository.queryExistedWidgetContextListByPackage(package.uuid))
            widgetWillDisappear(id);
    }
}

// The strings returned are package uuids, not instance ids. Each can be passed to
// queryAllWidgetContextsByPackage to get the ids of that package's placed widgets.
QStringList KxPackageSystem::queryAllPackageContexts()
{
    QStringList uuids;
    for (const InstalledPackage& package : m_impl->repository.queryInstalledPackages())
        uuids.append(package.uuid);
    return uuids;
}

QStringList KxPackageSystem::queryAllWidgetContextsByPackage(const QString& packageUuid)
{
    return m_impl->repository.queryExistedWidgetContextListByPackage(packageUuid);
}

// A missing layout or dimension counts as 0, so an instance without a stored layout gives QSize(0,
// 0). That is not the same as a default QSize(), whose sides are -1.
QSize KxPackageSystem::queryWidgetSize(const QString& id)
{
    const QJsonObject layout = m_impl->repository.queryWidgetBaseSettings(id).value(QStringLiteral("layout")).toObject();
    return QSize(layout.value(QStringLiteral("width")).toInt(), layout.value(QStringLiteral("height")).toInt());
}

// ---------------------------------------------------------------------------
// Settings pushes

int KxPackageSystem::didSendPackageSettings(const QString& packageUuid, const QJsonObject& settings)
{
    Q_UNUSED(settings) // the package receives what is stored for it
    if (!m_impl->repository.findSupportedPackage(packageUuid))
        return 0;
    m_impl->sendPackageSettingsToPackage(packageUuid);
    // Success is 1 here and 0 means refused, whereas didSendWidgetSettings returns 0 for success.
    // The two results cannot be checked the same way.
    return 1;
}

int KxPackageSystem::didSendWidgetSettings(const QString& widgetUuid, const QString& id, const QJsonObject& settings)
{
    Impl& d = *m_impl;
    if (d.repository.queryPackageId(widgetUuid).isEmpty())
        return -1;
    // The values are expected under "settings": {"settings": {"a": 1}} sends {"a": 1}. Without
    // that key an empty object goes out, not the stored payload, since the pointer passed on is
    // not null. Nothing is stored here.
    const QJsonObject payload = settings.value(kSettings).toObject();
    d.sendWidgetSettings(id, widgetUuid, &payload, false, false);
    return 0;
}

// ---------------------------------------------------------------------------
// Views

QWidget* KxPackageSystem::requestDisplayView(const QString& id)
{
    if (id.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] requestDisplayView: no context";
        return nullptr;
    }
    return m_impl->displayViewInteractor.requestDisplayView(id);
}

QWidget* KxPackageSystem::requestPropertyView(const QString& id)
{
    if (id.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] requestPropertyView: no context";
        return nullptr;
    }
    // Asking for the view also starts the page for this instance: every call with an id replaces
    // the remembered context and makes a new token, so it is not a plain getter.
    propertyViewWillAppear(id);
    return m_impl->propertyViewInteractor.requestPresentingPropertyView();
}

int KxPackageSystem::propertyViewWillAppear(const QString& id)
{
    Impl& d = *m_impl;
    qCDebug(lcPackageSystem) << "int KxPackageSystem::propertyViewWillAppear(const QString &)"
                             << "Property View Will Appear." << id;
    // One property page is tracked at a time. These members are overwritten by the next instance
    // shown, and propertyViewRegistered later compares against them to tell whether a registration
    // still belongs to the current page.
    d.propertyViewWidget = d.repository.queryWidgetUuid(id);
    d.propertyViewContext = id;
    d.settingsContext = id;

    const QString package = queryWidgetPackage(id);
    // The port inside this information is 0 unless the package was granted it. The gateway port
    // the page connects to is passed separately below.
    const KxAppInfo appInfo = d.queryAppInfo(package);
    const KxWidgetInfo widgetInfo = d.queryWidgetInfo(id);
    const QString page = d.repository.queryWidgetPropertyHtmlPath(d.propertyViewWidget);
    const KxWidgetSettings settings = KxWidgetSettings::fromJson(d.repository.queryWidgetBaseSettings(id));
    bool actionMode = false;
    // Action mode stays false when the service is not set or knows nothing of the instance. A
    // missing service is logged, but the page still opens.
    if (d.widgetInfoQuery) {
        const std::unique_ptr<PluginInfoObject> info = d.widgetInfoQuery->queryInfo(id);
        actionMode = info && info->isMultiAction;
    } else {
        qCCritical(lcPackageSystem) << "m_impl->widgetInfoQuery is nullptr";
    }
    // Only the page started here may register, with this token.
    d.propertyViewToken = LaunchToken::make();
    // The token is stored before the page starts, so that it is in place for comparison however
    // soon the page registers. The page must be given this same value.
    d.propertyViewInteractor.viewWillAppear(page, id, d.gatewayPort, d.registerPropertyViewEvent, appInfo, widgetInfo,
                                            settings, actionMode, d.packageRoot(package), d.propertyViewToken);
    return 0;
}

// Tells the view alone. The package is informed through propertyViewDisappeared, and the
// remembered context and token keep their values.
void KxPackageSystem::propertyViewWillDisappear(const QString& id)
{
    qCDebug(lcPackageSystem) << "int KxPackageSystem::propertyViewWillDisappear(const QString &)"
                             << "Property View Will Disappear." << id;
    m_impl->propertyViewInteractor.viewWillDisappear();
}

void KxPackageSystem::propertyViewRegistered(const QString& id)
{
    Impl& d = *m_impl;
    qCDebug(lcPackageSystem) << "void KxPackageSystem::propertyViewRegistered(const QString &)"
                             << "Received the request to register Property View" << id << d.settingsContext;
    // Drops a late registration: if the page for A was opened and then replaced by one for B,
    // settingsContext is B and a registration for A must not receive B's settings.
    if (id != d.settingsContext)
        return;
    // Sent before the query service is checked, so the package hears that the page appeared even
    // when no settings can be fetched for it.
    d.sendPropertyViewDidAppear(id, d.propertyViewWidget);
    if (!d.widgetInfoQuery) {
        qCCritical(lcPackageSystem) << "m_impl->widgetInfoQuery is nullptr";
        return;
    }
    const std::unique_ptr<PluginInfoObject> info = d.widgetInfoQuery->queryInfo(id);
    // Taken from the query service and not from the repository. If the instance is unknown there,
    // the page still gets a settings message, with an empty payload.
    const QJsonObject settings = info ? info->payload.value(kSettings).toObject() : QJsonObject();
    // True for both flags: the page gets the settings and the package is left out, as its settings
    // did not change.
    d.sendWidgetSettings(d.propertyViewContext, d.propertyViewWidget, &settings, true, true);
}

// ---------------------------------------------------------------------------
// Action events

int KxPackageSystem::notifyAppEvent(const QString& id, const QJsonObject& event)
{
    Impl& d = *m_impl;
    if (id.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] notifyAppEvent: no context" << event;
        return -1;
    }
    // The id is resolved in two steps, instance to widget and widget to package. Each failure has
    // its own warning, so the log shows which link was missing, but the caller sees -1 for all of
    // them.
    const QString widget = d.repository.queryWidgetUuid(id);
    if (widget.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] notifyAppEvent: no uuid" << id;
        return -1;
    }
    const QString package = d.repository.queryPackageId(widget);
    if (package.isEmpty()) {
        qCWarning(lcPackageSystem) << "[PackageSystem] notifyAppEvent: no package id" << widget;
        return -1;
    }
    // The receiving package is chosen by `id`, while the widget, context and state in the message
    // come from the event's "target". Callers must therefore name the same instance in both.
    const QJsonObject message = d.convertAppEvent(event);
    d.sendEventToPackage(package, message);
    qCDebug(lcPackageSystem) << "virtual int KxPackageSystem::notifyAppEvent(const QString &, const QJsonObject &)"
                             << widget << package << message;
    // Means the message was handed to sendEventToPackage; it does not confirm that the package
    // received or handled it.
    return 0;
}

// Holds a single package, so a new value replaces the previous one. It is consulted when a title
// or icon event is sent and therefore applies from the next change on.
void KxPackageSystem::setTitleIconExcludedPackage(const QString& packageUuid)
{
    m_impl->titleIconExcludedPackage = packageUuid;
}
