#include "BaseSpotifyWidget.h"

#include "BaseSpotifyDisplayView.h"
#include "BaseSpotifyPropertyView.h"
#include "KxVantorProxy.h"
#include "PressOutcomeNote.h"
#include "SpotifyAgent.h"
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
const QString kSubjectSpotify = QStringLiteral("remote.subject.spotify");
const QString kTaskAuthorization = QStringLiteral("SpotifyQueryAuthorizationState");
const QString kTaskPlayer = QStringLiteral("NotificationSpotifyCurrentlyPlaying");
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

class BaseSpotifyWidget::Impl
{
public:
    using EventHandler = std::function<void(const QJsonObject&, QJsonObject&)>;

    // Both views are present and wired.
    bool init(BaseSpotifyWidget* action, BaseSpotifyDisplayView* display, BaseSpotifyPropertyView* property);
    void setSpotifyState(SpotifyState newState);
    void onRegistered(const QJsonObject& message);
    void onPropertyMessage(const QJsonObject& message);

    BaseSpotifyWidget* q = nullptr;
    // Owned; deleted by the action's destructor.
    QPointer<BaseSpotifyDisplayView> displayView;
    QPointer<BaseSpotifyPropertyView> propertyView;
    QMap<QString, EventHandler> eventTable;
    std::unique_ptr<SpotifyAgent> agent = std::make_unique<SpotifyAgent>();
    SpotifyState state = kSpotifyStateUnknown;
    PressOutcomeNote pressNote;
};

class BaseSpotifyWidget::PayloadImpl
{
public:
    void setWithPayload(const QJsonObject& payload)
    {
        const QJsonValue titles = payload.value(kTitleListKey);
        if (titles.isArray())
            titleList = toStrings(titles.toArray());
        const QJsonValue icons = payload.value(kIconListKey);
        if (icons.isArray())
            iconList = toStrings(icons.toArray());
    }
    void setDisplayAttribute(const QJsonObject& payload)
    {
        if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
            attribute = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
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

bool BaseSpotifyWidget::Impl::init(BaseSpotifyWidget* action, BaseSpotifyDisplayView* display,
                                   BaseSpotifyPropertyView* property)
{
    q = action;
    displayView = display;
    propertyView = property;
    if (!q || !displayView || !propertyView) {
        qCCritical(lcSpotifyActions) << "BaseSpotifyWidget::Impl::init";
        return false;
    }
    QObject::connect(propertyView, &BaseSpotifyPropertyView::titleChanged, q,
                     [this](int i, const QString& title) { q->changeTitle(i, title, true); });
    QObject::connect(propertyView, &BaseSpotifyPropertyView::assetChanged, q,
                     [this](int i, const QString& path) { q->changeIcon(i, path, true); });
    QObject::connect(propertyView, &BaseSpotifyPropertyView::viewAttributeChanged, q,
                     [this](const KxDisplayViewAttribute& a) { q->changeFontAttribute(a); });
    QObject::connect(propertyView, &BaseSpotifyPropertyView::sendToWidget, q,
                     [this](const QJsonObject& m) { onPropertyMessage(m); });
    QObject::connect(q, &BaseSpotifyWidget::sendToPropertyView, propertyView,
                     &BaseSpotifyPropertyView::onWidgetMessageReceived);
    QObject::connect(q, &BaseSpotifyWidget::sendToDisplayView, displayView,
                     &BaseSpotifyDisplayView::onWidgetMessageReceived);
    return true;
}

void BaseSpotifyWidget::Impl::setSpotifyState(SpotifyState newState)
{
    if (newState == state)
        return;
    state = newState;
    q->onSpotifyAuthStateChanged(newState);
    if (displayView)
        displayView->onSpotifyAuthStateChanged(newState);
    if (propertyView)
        propertyView->onSpotifyAuthStateChanged(newState);
}

void BaseSpotifyWidget::Impl::onRegistered(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("success"))) {
        qCWarning(lcSpotifyActions) << "SpotifyAgent::onMessage" << message;
        return;
    }
    agent->subscribe(kSubjectSpotify, QString(), QString());
    agent->queryAuthorizationState();
}

void BaseSpotifyWidget::Impl::onPropertyMessage(const QJsonObject& message)
{
    const QJsonValue event = message.value(QStringLiteral("event"));
    if (event.isString() && event.toString() == QLatin1String("openSettingsAuth")) {
        agent->showSettingsLogin();
        return;
    }
    q->onPropertyMessageReceived(message);
}

SpotifyState BaseSpotifyWidget::stateFromAuthorization(const QJsonObject& message)
{
    const bool authorized = message.value(QStringLiteral("params")).toBool();
    const QJsonObject configs = message.value(QStringLiteral("configs")).toObject();
    if (!authorized)
        return kSpotifyStateUnauthorized;
    if (!configs.contains(QStringLiteral("product"))) {
        qCCritical(lcSpotifyActions) << "??? authorized but no configs ???";
        return kSpotifyStateUnauthorized;
    }
    const QJsonValue product = configs.value(QStringLiteral("product"));
    if (!product.isString() || product.toString() != QLatin1String("premium")) {
        qCWarning(lcSpotifyActions) << "Spotify Preminm Required";
        return kSpotifyStatePremiumRequired;
    }
    if (configs.value(QStringLiteral("user id")).toString().isEmpty()) {
        qCWarning(lcSpotifyActions) << "no user id";
        return kSpotifyStateUnauthorized;
    }
    return kSpotifyStateAuthorized;
}

BaseSpotifyWidget::BaseSpotifyWidget(BaseSpotifyDisplayView* displayView, BaseSpotifyPropertyView* propertyView,
                                     QObject* parent)
    : KXPlugin(parent)
    , d(std::make_unique<Impl>())
    , p(std::make_unique<PayloadImpl>())
{
    d->init(this, displayView, propertyView);

    d->eventTable.insert(kKeyUpEvent, [this](const QJsonObject& m, QJsonObject&) { onKeyUpEvent(m); });
    d->eventTable.insert(kKeyDownEvent, [this](const QJsonObject& m, QJsonObject&) { onKeyDownEvent(m); });
    d->eventTable.insert(kAppTriggeredEvent, [this](const QJsonObject& m, QJsonObject&) { onAppTriggeredEvent(m); });
    d->eventTable.insert(kUpdateSettingsEvent, [this](const QJsonObject&, QJsonObject&) { saveWidgetSettings(); });

    d->agent->addRccEventHandler(KxRemoteCommands::kRegisterToServer,
                                 [this](const QJsonObject& m) { d->onRegistered(m); });
    d->agent->addRccEventHandler(kTaskAuthorization,
                                 [this](const QJsonObject& m) { d->setSpotifyState(stateFromAuthorization(m)); });
    d->agent->addRccEventHandler(kTaskPlayer, [this](const QJsonObject& m) {
        if (!m.contains(QStringLiteral("params"))) {
            qCWarning(lcSpotifyActions) << "kNotificationSpotifyPlayer" << m;
            return;
        }
        onSpotifyPlayStateChanged(m.value(QStringLiteral("params")).toObject());
    });
    d->agent->addRccEventHandler(KxRemoteCommands::kSubscribeSubject, [](const QJsonObject&) {});
    d->agent->addRccEventHandler(KxRemoteCommands::kSubscribeSubjects, [](const QJsonObject&) {});
    d->agent->connectRcc(QStringLiteral("ws://127.0.0.1:%1").arg(KxVantorProxy::getInstance()->port()));
}

BaseSpotifyWidget::~BaseSpotifyWidget()
{
    delete d->displayView.data();
    delete d->propertyView.data();
    d->agent->disconnectRcc();
}

bool BaseSpotifyWidget::init(const QString& id, const QJsonObject& initObject)
{
    m_id = id;
    if (initObject.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = initObject.value(QStringLiteral("preset")).toObject();
        startWithDefault();
        p->setWithPayload(preset);
        p->setDisplayAttribute(preset);
        startWithPreset(preset);
        onSyncUI();
    } else if (initObject.contains(kFieldPayload)) {
        initWithPayload(initObject.value(kFieldPayload).toObject());
    } else {
        initWithDefault();
    }
    return true;
}

void BaseSpotifyWidget::eventReceived(const QJsonObject& event, QJsonObject& reply)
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

QWidget* BaseSpotifyWidget::pluginWidget()
{
    return d->displayView;
}

QWidget* BaseSpotifyWidget::propertyWidget()
{
    return d->propertyView;
}

QString BaseSpotifyWidget::actionTitle() const
{
    return QString();
}

QString BaseSpotifyWidget::actionIconFilePath() const
{
    return QString();
}

int BaseSpotifyWidget::onKeyUpEvent(const QJsonObject&)
{
    BaseSpotifyDisplayView* view = d->displayView;
    if (!view)
        return -1;
    view->setWidgetState(view->currentState());
    view->keyUp();
    return 0;
}

int BaseSpotifyWidget::onKeyDownEvent(const QJsonObject&)
{
    BaseSpotifyDisplayView* view = d->displayView;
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

int BaseSpotifyWidget::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject event{{kFieldType, kSetSettingsEvent},
                            {kFieldSDK, QStringLiteral("1.0.0")},
                            {kFieldApp, QStringLiteral("1.1.0")},
                            {kFieldPayload, payload}};
    emit eventSent(QJsonObject{{kFieldEvent, event}, {kFieldTarget, m_id}});
    return 0;
}

int BaseSpotifyWidget::onSyncUI()
{
    auto* display = qobject_cast<BaseSpotifyDisplayView*>(d->displayView.data());
    auto* property = qobject_cast<BaseSpotifyPropertyView*>(d->propertyView.data());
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

bool BaseSpotifyWidget::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool BaseSpotifyWidget::initWithDefault()
{
    p->iconList.clear();
    p->titleList.clear();
    startWithDefault();
    onSyncUI();
    return true;
}

bool BaseSpotifyWidget::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    p->setWithPayload(payload);
    p->setDisplayAttribute(payload);
    const int version = payload.value(kVersionKey).toInt(0);
    if (migrateLegacyPayload(payload, version)) {
        qCWarning(lcSpotifyActions) << "convert legacy data to new format";
        saveWidgetSettings();
        QJsonObject copy = payload;
        copy.insert(kTitleListKey, toArray(p->titleList));
        copy.insert(kIconListKey, toArray(p->iconList));
        startWithPayload(copy);
    } else {
        startWithPayload(payload);
    }
    onSyncUI();
    return true;
}

bool BaseSpotifyWidget::initWithPreset(const QJsonObject& preset)
{
    startWithDefault();
    p->setWithPayload(preset);
    p->setDisplayAttribute(preset);
    startWithPreset(preset);
    onSyncUI();
    return true;
}

void BaseSpotifyWidget::startWithPayload(const QJsonObject&) {}
void BaseSpotifyWidget::startWithPreset(const QJsonObject&) {}
void BaseSpotifyWidget::prepareWidgetSettings(QJsonObject&) {}
bool BaseSpotifyWidget::migrateLegacyPayload(const QJsonObject&, int) { return false; }
void BaseSpotifyWidget::onSpotifyConnected() {}
void BaseSpotifyWidget::onSpotifyDisconnected() {}
void BaseSpotifyWidget::onSpotifyPlayStateChanged(const QJsonObject&) {}
void BaseSpotifyWidget::onPropertyMessageReceived(const QJsonObject&) {}

void BaseSpotifyWidget::setTitleList(const QJsonArray& titles)
{
    p->titleList = toStrings(titles);
}

void BaseSpotifyWidget::setIconList(const QJsonArray& icons)
{
    p->iconList = toStrings(icons);
}

QStringList BaseSpotifyWidget::titleList() const
{
    return p->titleList;
}

QStringList BaseSpotifyWidget::iconList() const
{
    return p->iconList;
}

KxDisplayViewAttribute BaseSpotifyWidget::displayAttribute() const
{
    return p->attribute;
}

SpotifyState BaseSpotifyWidget::spotifyState() const
{
    return d->state;
}

void BaseSpotifyWidget::notePressOutcome(const QString& outcome)
{
    d->pressNote.note(lcSpotifyActions(), this, m_id, QStringLiteral("a press ") + outcome);
}

void BaseSpotifyWidget::changeTitle(int index, const QString& title, bool save)
{
    if (index < 0 || index >= p->titleList.size())
        return;
    p->titleList[index] = title;
    if (!save)
        return;
    if (BaseSpotifyDisplayView* view = d->displayView) {
        view->setupWidgetStates(p->titleList, p->iconList);
        if (view->currentState() == index)
            view->setIconTitle(title);
    }
    saveWidgetSettings();
}

void BaseSpotifyWidget::changeIcon(int index, const QString& path, bool save)
{
    if (index < 0 || index >= p->iconList.size())
        return;
    p->iconList[index] = path;
    if (!save)
        return;
    if (BaseSpotifyDisplayView* view = d->displayView) {
        view->setupWidgetStates(p->titleList, p->iconList);
        if (view->currentState() == index)
            view->setIconAsset(path);
    }
    saveWidgetSettings();
}

void BaseSpotifyWidget::changeFontAttribute(const KxDisplayViewAttribute& attribute)
{
    p->attribute = attribute;
    if (d->displayView)
        d->displayView->adjustView(attribute);
    if (d->propertyView)
        d->propertyView->adjustView(attribute);
    saveWidgetSettings();
}

void BaseSpotifyWidget::saveWidgetSettings()
{
    QJsonObject settings = p->toJson();
    prepareWidgetSettings(settings);
    onSetSettingsEvent(settings);
}

SpotifyAgent* BaseSpotifyWidget::agent() const
{
    return d->agent.get();
}

BaseSpotifyDisplayView* BaseSpotifyWidget::displayView() const
{
    return d->displayView;
}

BaseSpotifyPropertyView* BaseSpotifyWidget::propertyView() const
{
    return d->propertyView;
}
