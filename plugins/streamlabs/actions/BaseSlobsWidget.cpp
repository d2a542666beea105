#include "BaseSlobsWidget.h"

#include "BaseSlobsDisplayView.h"
#include "BaseSlobsPropertyView.h"
#include "KxVantorProxy.h"
#include "SlobsAgent.h"
#include "StreamlabsLog.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <functional>

using namespace OrvKxPluginEventType;

namespace {
const QString kVersionKey = QStringLiteral("version");
const QString kTitleListKey = QStringLiteral("titlelist");
const QString kIconListKey = QStringLiteral("iconlist");
const QString kLegacyTitleKey = QStringLiteral("title");
const QString kLegacyStatesKey = QStringLiteral("states");
const QString kLegacyImageKey = QStringLiteral("Image");
constexpr int kPayloadVersion = 2;
const QSize kDownImageSize(100, 72);

QStringList toStrings(const QJsonArray& array)
{
    QStringList out;
    out.reserve(array.size());
    for (const QJsonValue& value : array)
        out.append(value.isString() ? value.toString() : QString());
    return out;
}

QJsonArray toArray(const QStringList& list)
{
    QJsonArray out;
    for (const QString& s : list)
        out.append(s);
    return out;
}
} // namespace

class BaseSlobsWidget::Impl
{
public:
    using EventHandler = std::function<void(const QJsonObject&, QJsonObject&)>;

    explicit Impl(BaseSlobsWidget* q, BaseSlobsDisplayView* display, BaseSlobsPropertyView* property)
        : q(q), displayView(display), propertyView(property)
    {
    }

    // Both views are present and wired.
    bool init();
    void onRegistered(const QJsonObject& message);
    void onAuthState(const QJsonObject& message);
    void onPropertyMessage(const QJsonObject& message);

    BaseSlobsWidget* q;
    // Owned; a host that deleted one leaves a null pointer here.
    QPointer<BaseSlobsDisplayView> displayView;
    QPointer<BaseSlobsPropertyView> propertyView;
    QMap<QString, EventHandler> eventTable;
    SlobsAgent agent;
};

class BaseSlobsWidget::PayloadImpl
{
public:
    // Applies the keys of a payload that are present and well-typed.
    void apply(const QJsonObject& payload)
    {
        const QJsonValue titles = payload.value(kTitleListKey);
        if (titles.isArray())
            titleList = toStrings(titles.toArray());
        const QJsonValue icons = payload.value(kIconListKey);
        if (icons.isArray())
            iconList = toStrings(icons.toArray());
        const QJsonValue view = payload.value(KxDisplayViewAttribute::pluginPayloadKey);
        if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
            attribute = KxDisplayViewAttribute::fromJson(view.toObject());
    }
    QJsonObject toJson() const
    {
        return QJsonObject{{kVersionKey, version},
                           {kTitleListKey, toArray(titleList)},
                           {kIconListKey, toArray(iconList)},
                           {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(attribute)}};
    }

    int version = kPayloadVersion;
    QStringList iconList;
    QStringList titleList;
    KxDisplayViewAttribute attribute;
};

bool BaseSlobsWidget::Impl::init()
{
    if (!q || !displayView || !propertyView) {
        qCCritical(lcStreamlabs) << "BaseSlobsWidget::Impl::init";
        return false;
    }
    QObject::connect(propertyView, &BaseSlobsPropertyView::titleChanged, q,
                     [this](int i, const QString& title) { q->changeTitle(i, title, true); });
    QObject::connect(propertyView, &BaseSlobsPropertyView::assetChanged, q,
                     [this](int i, const QString& path) { q->changeIcon(i, path, true); });
    QObject::connect(propertyView, &BaseSlobsPropertyView::viewAttributeChanged, q,
                     [this](const KxDisplayViewAttribute& a) { q->changeFontAttribute(a); });
    QObject::connect(propertyView, &BaseSlobsPropertyView::sendToWidget, q,
                     [this](const QJsonObject& m) { onPropertyMessage(m); });
    QObject::connect(q, &BaseSlobsWidget::sendToPropertyView, propertyView,
                     &BaseSlobsPropertyView::onWidgetMessageReceived);
    QObject::connect(q, &BaseSlobsWidget::sendToDisplayView, displayView,
                     &BaseSlobsDisplayView::onWidgetMessageReceived);
    return true;
}

void BaseSlobsWidget::Impl::onRegistered(const QJsonObject& message)
{
    // The greeting {"task": "remote.command.register.to.server", "success": true}.
    if (!message.contains(QStringLiteral("success"))) {
        qCWarning(lcStreamlabs) << "Slobs::onMessage" << message;
        return;
    }
    agent.subscribe(KxRemoteSubjects::kSubjectStreamlabsResponse, QString(), QString());
    q->onConnectToRcc();
}

void BaseSlobsWidget::Impl::onAuthState(const QJsonObject& message)
{
    bool authorized = false;
    bool configured = false;
    int port = -1;
    SlobsAgent::fromAuthState(message, authorized, configured, port);
    q->onStreamlabsStateChanged(authorized, configured, port);
    if (displayView)
        displayView->onStreamlabsStateChanged(authorized, configured, port);
    if (propertyView)
        propertyView->onStreamlabsStateChanged(authorized, configured, port);
}

void BaseSlobsWidget::Impl::onPropertyMessage(const QJsonObject& message)
{
    const QJsonValue event = message.value(QStringLiteral("event"));
    if (event.isString() && event.toString() == QLatin1String("openSettingsAuth")) {
        agent.showSettingsLogin();
        return;
    }
    q->onPropertyMessageReceived(message);
}

BaseSlobsWidget::BaseSlobsWidget(BaseSlobsDisplayView* displayView, BaseSlobsPropertyView* propertyView,
                                 QObject* parent)
    : KXPlugin(parent)
    , d(std::make_unique<Impl>(this, displayView, propertyView))
    , p(std::make_unique<PayloadImpl>())
{
    d->init();

    d->eventTable.insert(kKeyUpEvent, [this](const QJsonObject& m, QJsonObject&) { onKeyUpEvent(m); });
    d->eventTable.insert(kKeyDownEvent, [this](const QJsonObject& m, QJsonObject&) { onKeyDownEvent(m); });
    d->eventTable.insert(kAppTriggeredEvent,
                         [this](const QJsonObject& m, QJsonObject&) { onAppTriggeredEvent(m); });
    d->eventTable.insert(kUpdateSettingsEvent, [this](const QJsonObject&, QJsonObject&) { saveWidgetSettings(); });

    d->agent.addRccEventHandler(KxRemoteCommands::kRegisterToServer,
                                [this](const QJsonObject& m) { d->onRegistered(m); });
    // The replies to the subscriptions have no handler: the agent ignores them.
    d->agent.addRccEventHandler(SlobsAgentPrivate::kQueryAuthStateResult,
                                [this](const QJsonObject& m) { d->onAuthState(m); });
    d->agent.connectRcc(QStringLiteral("ws://127.0.0.1:%1").arg(KxVantorProxy::getInstance()->port()));
}

BaseSlobsWidget::~BaseSlobsWidget()
{
    delete d->displayView.data();
    delete d->propertyView.data();
    d->agent.disconnectRcc();
}

bool BaseSlobsWidget::init(const QString& id, const QJsonObject& initObject)
{
    m_id = id;
    if (initObject.contains(QStringLiteral("preset")))
        return initWithPreset(initObject.value(QStringLiteral("preset")).toObject());
    if (initObject.contains(kFieldPayload))
        return initWithPayload(initObject.value(kFieldPayload).toObject());
    return init(id);
}

void BaseSlobsWidget::eventReceived(const QJsonObject& event, QJsonObject& reply)
{
    if (!event.contains(kFieldEvent)) {
        reply.insert(kError, 403);
        return;
    }
    const QString type = event.value(kFieldEvent).toObject().value(kFieldType).toString();
    const auto entry = d->eventTable.constFind(type);
    if (entry == d->eventTable.constEnd()) {
        reply.insert(kError, 404);
        return;
    }
    QJsonObject scratch;
    const Impl::EventHandler handler = entry.value();
    handler(event, scratch);
    reply.insert(QStringLiteral("success"), true);
}

QWidget* BaseSlobsWidget::pluginWidget()
{
    return d->displayView;
}

QWidget* BaseSlobsWidget::propertyWidget()
{
    return d->propertyView;
}

QString BaseSlobsWidget::actionTitle() const
{
    return QString();
}

QString BaseSlobsWidget::actionIconFilePath() const
{
    return QString();
}

int BaseSlobsWidget::onKeyUpEvent(const QJsonObject&)
{
    BaseSlobsDisplayView* view = d->displayView;
    if (!view)
        return -1;
    view->setWidgetState(view->currentState());
    view->keyUp();
    return 0;
}

int BaseSlobsWidget::onKeyDownEvent(const QJsonObject&)
{
    BaseSlobsDisplayView* view = d->displayView;
    if (!view)
        return -1;
    const int state = view->currentState();
    const QString title = state >= 0 && state < p->titleList.size() ? p->titleList.at(state) : QString();
    view->setIconTitle(QString());
    const QPixmap grab = IconViewGrabber::getCurrentView(view);
    view->setIconTitle(title);
    view->setDownImage(grab.scaled(kDownImageSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    view->keyDown();
    return 0;
}

int BaseSlobsWidget::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject event{{kFieldType, kSetSettingsEvent},
                            {kFieldSDK, QStringLiteral("1.0.0")},
                            {kFieldApp, QStringLiteral("1.1.0")},
                            {kFieldPayload, payload}};
    emit eventSent(QJsonObject{{kFieldEvent, event}, {kFieldTarget, m_id}});
    return 0;
}

int BaseSlobsWidget::onSyncUI()
{
    BaseSlobsDisplayView* display = d->displayView;
    BaseSlobsPropertyView* property = d->propertyView;
    if (!display || !property)
        return -1;
    property->setupWidgetStates(p->titleList, p->iconList, int(p->titleList.size()) - 1);
    display->setupWidgetStates(p->titleList, p->iconList);
    display->setWidgetState(display->currentState());
    if (m_multiActionMode)
        property->setActionModeState();
    property->setViewAttribute(p->attribute);
    property->adjustView(p->attribute);
    display->adjustView(p->attribute);
    return 0;
}

bool BaseSlobsWidget::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool BaseSlobsWidget::initWithDefault()
{
    p->titleList.clear();
    p->iconList.clear();
    startWithDefault();
    onSyncUI();
    return true;
}

bool BaseSlobsWidget::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    p->apply(payload);
    const int version = payload.value(kVersionKey).toInt(0);
    if (migrateLegacyPayload(payload, version)) {
        qCWarning(lcStreamlabs) << "convert legacy data to new format";
        const QJsonValue titles = payload.value(kLegacyTitleKey);
        if (titles.isArray())
            p->titleList = toStrings(titles.toArray());
        const QJsonValue states = payload.value(kLegacyStatesKey);
        if (states.isArray()) {
            QStringList icons;
            for (const QJsonValue& state : states.toArray()) {
                const QJsonValue image = state.toObject().value(kLegacyImageKey);
                icons.append(image.isString() ? image.toString() : QString());
            }
            p->iconList = icons;
        }
        QJsonObject converted = payloadObject();
        prepareWidgetSettings(converted);
        onSetSettingsEvent(converted);
        QJsonObject current = payloadObject();
        prepareWidgetSettings(current);
        startWithPayload(current);
    } else {
        startWithPayload(payload);
    }
    onSyncUI();
    return true;
}

bool BaseSlobsWidget::initWithPreset(const QJsonObject& preset)
{
    startWithDefault();
    p->apply(preset);
    startWithPreset(preset);
    onSyncUI();
    return true;
}

void BaseSlobsWidget::startWithPayload(const QJsonObject&)
{
}

void BaseSlobsWidget::startWithPreset(const QJsonObject&)
{
}

void BaseSlobsWidget::prepareWidgetSettings(QJsonObject&)
{
}

bool BaseSlobsWidget::migrateLegacyPayload(const QJsonObject&, int)
{
    return false;
}

void BaseSlobsWidget::onPropertyMessageReceived(const QJsonObject&)
{
}

void BaseSlobsWidget::onConnectToRcc()
{
    d->agent.queryAuthState();
}

void BaseSlobsWidget::setTitleList(const QJsonArray& titles)
{
    p->titleList = toStrings(titles);
}

void BaseSlobsWidget::setIconList(const QJsonArray& icons)
{
    p->iconList = toStrings(icons);
}

QStringList BaseSlobsWidget::titleList() const
{
    return p->titleList;
}

QStringList BaseSlobsWidget::iconList() const
{
    return p->iconList;
}

KxDisplayViewAttribute BaseSlobsWidget::displayAttribute() const
{
    return p->attribute;
}

void BaseSlobsWidget::changeTitle(int state, const QString& title, bool apply)
{
    if (state < 0 || state >= p->titleList.size())
        return;
    p->titleList[state] = title;
    if (!apply)
        return;
    if (BaseSlobsDisplayView* view = d->displayView) {
        view->setupWidgetStates(p->titleList, p->iconList);
        if (view->currentState() == state)
            view->setIconTitle(title);
    }
    saveWidgetSettings();
}

void BaseSlobsWidget::changeIcon(int state, const QString& path, bool apply)
{
    if (state < 0 || state >= p->iconList.size())
        return;
    p->iconList[state] = path;
    if (!apply)
        return;
    if (BaseSlobsDisplayView* view = d->displayView) {
        view->setupWidgetStates(p->titleList, p->iconList);
        if (view->currentState() == state)
            view->setIconAsset(path);
    }
    saveWidgetSettings();
}

void BaseSlobsWidget::changeFontAttribute(const KxDisplayViewAttribute& attribute)
{
    p->attribute = attribute;
    if (d->displayView)
        d->displayView->adjustView(attribute);
    if (d->propertyView)
        d->propertyView->adjustView(attribute);
    saveWidgetSettings();
}

void BaseSlobsWidget::saveWidgetSettings()
{
    QJsonObject settings = payloadObject();
    prepareWidgetSettings(settings);
    onSetSettingsEvent(settings);
}

QJsonObject BaseSlobsWidget::payloadObject() const
{
    return p->toJson();
}

SlobsAgent& BaseSlobsWidget::agent()
{
    return d->agent;
}

BaseSlobsDisplayView* BaseSlobsWidget::displayView() const
{
    return d->displayView;
}

BaseSlobsPropertyView* BaseSlobsWidget::propertyView() const
{
    return d->propertyView;
}
