/*
 * Connects a scene list and a stored scene choice to a key face, a settings panel and a key press.
 * The action asks the agent for scenes on connect, and onSceneList passes each reply unchanged to
 * both views, which parse it for themselves. Stored settings reach the views through
 * startWithPayload; a choice made on the panel comes back as a message that the action stores,
 * saves and forwards to the face. The panel must get its stored settings before the first
 * non-empty scene list, because with no scene id it picks the first scene and sends that as the
 * choice.
 */
#include "SlobsSceneWidget.h"

#include "SlobsAgent.h"
#include "StreamlabsApi.h"
#include "StreamlabsLog.h"
#include "ui_SlobsSceneDisplayView.h"
#include "ui_SlobsScenePropertyView.h"
#include "widgets/OrvStaleChoice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtWidgets/QStyledItemDelegate>

using namespace SlobsAgentPrivate;
using StreamlabsApiPrivate::Scene;

namespace {
const QString kTaskKey = QStringLiteral("task");
const QString kPayloadKey = QStringLiteral("payload");
const QString kSceneIdKey = QStringLiteral("scene_id");
const QString kSceneNameKey = QStringLiteral("scene_name");
const QString kUnknownScene = QStringLiteral("UNKNOWN");
const QString kRefreshScene = QStringLiteral("refreshScene");

QString stringOf(const QJsonObject& object, const QString& key)
{
    // A missing key gives an undefined value and so an empty string. Other JSON types are not
    // converted: a numeric id 7 also becomes empty, not "7".
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

QString taskOf(const QJsonObject& message)
{
    return stringOf(message, kTaskKey);
}

QJsonObject choiceMessage(const QString& id, const QString& name)
{
    // The payload uses the same keys as the stored settings, so the views can read this message
    // and the one from startWithPayload in a single branch.
    return QJsonObject{{kTaskKey, kCcSetWidgetSettings},
                       {kPayloadKey, QJsonObject{{kSceneIdKey, id}, {kSceneNameKey, name}}}};
}
} // namespace

// --- key face ---------------------------------------------------------------

class SlobsSceneDisplayView::Impl
{
public:
    Ui_SlobsSceneDisplayView ui;
    bool authorized = false;
    QString sceneId;
    QString activeId;
    QStringList sceneIds;
};

SlobsSceneDisplayView::SlobsSceneDisplayView(QWidget* parent)
    : BaseSlobsDisplayView(parent)
    , d(std::make_unique<Impl>())
{
    d->ui.setupUi(this);
    finishForm(d->ui.base);
}

SlobsSceneDisplayView::~SlobsSceneDisplayView() = default;

// A scene list and a settings message each replace one half of the state. The face is recomputed
// from both halves after either one, so they may arrive in any order. Other tasks return early and
// leave the face alone.
void SlobsSceneDisplayView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString task = taskOf(message);
    if (task == kQueryScenesResult) {
        d->activeId = stringOf(message, QStringLiteral("activeId"));
        // Cleared before the type check, so a reply whose "list" is not an array leaves no known
        // scenes and the invalid mark appears.
        d->sceneIds.clear();
        const QJsonValue list = message.value(QStringLiteral("list"));
        if (list.isArray()) {
            for (const QJsonValue& scene : list.toArray())
                d->sceneIds.append(stringOf(scene.toObject(), QStringLiteral("id")));
        }
    } else if (task == kCcGetWidgetSettings || task == kCcSetWidgetSettings) {
        d->sceneId = stringOf(message.value(kPayloadKey).toObject(), kSceneIdKey);
    } else {
        return;
    }
    refreshUiState();
}

void SlobsSceneDisplayView::onStreamlabsStateChanged(bool authorized, bool, int)
{
    d->authorized = authorized;
    refreshUiState();
}

// State and invalid mark are worked out separately. With ids A and B listed, B active and B
// chosen, the state is 1; if authorisation is then lost, the state stays 1 but the mark is shown.
// A chosen C that is not listed gives state 0 and the mark, even if the reply names C as active.
void SlobsSceneDisplayView::refreshUiState()
{
    const bool known = d->sceneIds.contains(d->sceneId);
    const bool active = !d->sceneId.isEmpty() && d->sceneId == d->activeId && known;
    const int state = active ? 1 : 0;
    // Scene lists can arrive repeatedly with nothing changed for this key, so the state is set
    // only when it differs.
    if (state != currentState())
        setWidgetState(state);
    if (d->authorized && known)
        hideInvalid();
    else
        showInvalid();
}

// --- property panel -----------------------------------------------------------

class SlobsScenePropertyView::Impl
{
public:
    // q is a plain back pointer to the view that owns this object through d, so it stays valid for
    // the lifetime of the Impl.
    explicit Impl(SlobsScenePropertyView* q) : q(q) {}

    QString text(const char* key) const
    {
        // The context string is part of the lookup: if no translation is found under it, Qt
        // returns the key itself as the text.
        return QCoreApplication::translate("SlobsScenePropertyView", key);
    }
    void showWarning(const QString& text)
    {
        ui.txtWarningMessage->setText(text);
        ui.txtWarningMessage->show();
    }
    void refreshUi();
    void onIndexChanged(int index);

    SlobsScenePropertyView* q;
    Ui_SlobsScenePropertyView ui;
    bool authorized = false;
    bool configured = false;
    int port = 0;
    QString sceneId;
    // Kept beside the id because a scene that is no longer listed has no other source for its
    // label.
    QString sceneName;
    QList<Scene> scenes;
    // True while refreshUi rebuilds the dropdown, so that index changes made by code are not taken
    // for a user's choice.
    bool updating = false;
};

// Rebuilds the dropdown from scenes and then settles the selection in one of three ways: no stored
// id takes the first scene, a listed id is selected, and an unlisted id is kept as an extra entry.
// Only the first case sends a message, since only there does the choice change.
void SlobsScenePropertyView::Impl::refreshUi()
{
    // Must be set before clear() and addItem(): QComboBox makes the first item added to an empty
    // box current and signals index 0, which would otherwise overwrite the stored choice with the
    // first scene.
    updating = true;
    QComboBox* box = ui.dropdownSceneList;
    box->clear();
    // sceneId and sceneName are left as they are, so the stored choice is selected again once a
    // list with scenes arrives. This early exit has to reset updating itself, or later user
    // choices would be ignored.
    if (scenes.isEmpty()) {
        showWarning(text("LAB_PLUGIN_LAUNCH_STLOBS"));
        ui.btnGoAuth->show();
        updating = false;
        return;
    }
    ui.btnGoAuth->hide();
    ui.txtWarningMessage->clear();
    ui.txtWarningMessage->hide();
    int match = -1;
    for (int i = 0; i < scenes.size(); ++i) {
        box->addItem(scenes.at(i).name, scenes.at(i).id);
        if (scenes.at(i).id == sceneId)
            match = i;
    }
    // The box already shows the first scene at this point, so it is adopted and sent at once;
    // otherwise the panel would show a choice that the action does not hold. The message is sent
    // from here because onIndexChanged is still blocked by updating.
    if (sceneId.isEmpty()) {
        box->setCurrentIndex(0);
        sceneId = scenes.first().id;
        sceneName = scenes.first().name;
        emit q->sendToWidget(choiceMessage(sceneId, sceneName));
    } else if (match >= 0) {
        box->setCurrentIndex(match);
    } else {
        // With three scenes listed and a stored id that matches none, the extra entry follows them
        // at index 3. Nothing is sent, so the stored choice lasts until the user picks another
        // scene.
        const int index = BaseSlobsPropertyView::addDisabledItemToLast(box, sceneName, sceneId);
        box->setCurrentIndex(index);
        showWarning(text("LAB_INVALID_SELECTION"));
    }
    updating = false;
}

void SlobsScenePropertyView::Impl::onIndexChanged(int index)
{
    // Index -1 means no selection. The upper bound rejects the extra entry for an unlisted scene,
    // which has no counterpart in scenes.
    if (updating || index < 0 || index >= scenes.size())
        return;
    sceneId = scenes.at(index).id;
    sceneName = scenes.at(index).name;
    emit q->sendToWidget(choiceMessage(sceneId, sceneName));
}

SlobsScenePropertyView::SlobsScenePropertyView(QWidget* parent)
    : BaseSlobsPropertyView(parent)
    , d(std::make_unique<Impl>(this))
{
    d->ui.setupUi(this);
    setStyleSheet(styleSheetOf(QStringLiteral("SlobsScenePropertyView")));
    // Item rules of the style sheet (disabled, selected) apply only to a
    // styled delegate.
    d->ui.dropdownSceneList->setItemDelegate(new QStyledItemDelegate(d->ui.dropdownSceneList));
    // A stored choice no longer listed is greyed in the closed box too.
    OrvStaleChoice::track(d->ui.dropdownSceneList);
    init(d->ui.base);
    registerLoginPane(d->ui.btnGoAuth, d->ui.txtWarningMessage);
    connect(d->ui.dropdownSceneList, &QComboBox::currentIndexChanged, this,
            [this](int index) { d->onIndexChanged(index); });
    connect(d->ui.btnRefresh, &QPushButton::clicked, this,
            [this] { emit sendToWidget(QJsonObject{{kTaskKey, kRefreshScene}}); });
}

SlobsScenePropertyView::~SlobsScenePropertyView()
{
    // d is destroyed right after this body, but the dropdown is a child widget that lives until
    // the QWidget base destructor runs. Cutting the connection here keeps a late index change from
    // calling the lambda with d gone.
    disconnect(d->ui.dropdownSceneList, nullptr, this, nullptr);
}

QComboBox* SlobsScenePropertyView::sceneList() const
{
    return d->ui.dropdownSceneList;
}

void SlobsScenePropertyView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString task = taskOf(message);
    if (task == kQueryScenesResult) {
        // The list is replaced, never merged, so scenes removed in the service also leave the
        // dropdown. A reply without an array ends as an empty list and takes the launch hint path
        // in refreshUi.
        d->scenes.clear();
        const QJsonValue list = message.value(QStringLiteral("list"));
        if (list.isArray()) {
            for (const QJsonValue& element : list.toArray()) {
                Scene scene;
                StreamlabsApiPrivate::fromJson(element.toObject(), scene);
                d->scenes.append(scene);
            }
        }
    } else if (task == kCcGetWidgetSettings || task == kCcSetWidgetSettings) {
        const QJsonObject payload = message.value(kPayloadKey).toObject();
        d->sceneId = stringOf(payload, kSceneIdKey);
        d->sceneName = stringOf(payload, kSceneNameKey);
    } else {
        return;
    }
    d->refreshUi();
}

void SlobsScenePropertyView::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    d->authorized = authorized;
    d->configured = configured;
    d->port = port;
    // All three conditions are needed: authorised and configured with port 0 still shows the login
    // pane.
    const bool ready = authorized && configured && port > 0;
    showLoginPane(!ready, d->text("LAB_PLUGIN_LAUNCH_STLOBS"));
}

// --- action -----------------------------------------------------------------

class SlobsSceneWidget::PayloadImpl
{
public:
    bool authorized = false;
    QString sceneId;
    QString sceneName;
    QString activeId;
    QList<Scene> scenes;
};

SlobsSceneWidget::SlobsSceneWidget(QObject* parent)
    : BaseSlobsWidget(new SlobsSceneDisplayView(), new SlobsScenePropertyView(), parent)
    , s(std::make_unique<PayloadImpl>())
{
}

SlobsSceneWidget::~SlobsSceneWidget() = default;

QString SlobsSceneWidget::sceneId() const
{
    return s->sceneId;
}

QString SlobsSceneWidget::sceneName() const
{
    return s->sceneName;
}

// The press only sends the request and does not touch the face, whose active id changes only with
// a scene list. Both paths return 0.
int SlobsSceneWidget::onAppTriggeredEvent(const QJsonObject&)
{
    if (s->authorized && !s->sceneId.isEmpty()) {
        agent().setActiveScene(s->sceneId);
        return 0;
    }
    qCDebug(lcStreamlabs) << "[APP EVENT][APP Triggered]" << s->sceneId;
    return 0;
}

void SlobsSceneWidget::startWithDefault()
{
    // Titles and icons are in state order: index 0 is the inactive face, index 1 the active one
    // chosen by refreshUiState.
    setTitleList(QJsonArray{QStringLiteral("Inactive"), QStringLiteral("Scene")});
    setIconList(QJsonArray{QStringLiteral(":/Streamlabs/images/slobs_scene_off.png"),
                           QStringLiteral(":/Streamlabs/images/slobs_scene_on.gif")});
    s->sceneId.clear();
    s->sceneName.clear();
}

void SlobsSceneWidget::startWithPayload(const QJsonObject& payload)
{
    // An absent key keeps the current value, while a key that is present but not a string clears
    // it.
    if (payload.contains(kSceneIdKey))
        s->sceneId = stringOf(payload, kSceneIdKey);
    if (payload.contains(kSceneNameKey))
        s->sceneName = stringOf(payload, kSceneNameKey);
    const QJsonObject message{{kTaskKey, kCcGetWidgetSettings}, {kPayloadKey, payload}};
    emit sendToPropertyView(message);
    emit sendToDisplayView(message);
}

void SlobsSceneWidget::prepareWidgetSettings(QJsonObject& settings)
{
    settings.insert(kSceneIdKey, s->sceneId);
    settings.insert(kSceneNameKey, s->sceneName);
}

bool SlobsSceneWidget::migrateLegacyPayload(const QJsonObject& payload, int version)
{
    // Version 2 and above returns false and changes nothing, leaving the payload to the normal
    // path.
    if (version >= 2)
        return false;
    if (payload.contains(kSceneIdKey))
        s->sceneId = stringOf(payload, kSceneIdKey);
    s->sceneName = payload.contains(kSceneNameKey) ? stringOf(payload, kSceneNameKey) : kUnknownScene;
    return true;
}

void SlobsSceneWidget::onStreamlabsStateChanged(bool authorized, bool, int)
{
    s->authorized = authorized;
}

void SlobsSceneWidget::onPropertyMessageReceived(const QJsonObject& message)
{
    if (!message.contains(kTaskKey)) {
        qCWarning(lcStreamlabs) << "SlobsSceneWidget::onPropertyMessageReceived" << message;
        return;
    }
    const QString task = taskOf(message);
    if (task == kCcSetWidgetSettings) {
        const QJsonObject payload = message.value(kPayloadKey).toObject();
        // The fields are updated before saveWidgetSettings because prepareWidgetSettings writes
        // from them. Only the face is then told, as the panel sent the message and already shows
        // the choice.
        if (payload.contains(kSceneIdKey))
            s->sceneId = stringOf(payload, kSceneIdKey);
        if (payload.contains(kSceneNameKey))
            s->sceneName = stringOf(payload, kSceneNameKey);
        saveWidgetSettings();
        emit sendToDisplayView(message);
    } else if (task == kRefreshScene) {
        agent().refreshScenes();
    }
}

void SlobsSceneWidget::onConnectToRcc()
{
    BaseSlobsWidget::onConnectToRcc();
    // Registered before queryScenes so that the reply cannot arrive without a handler. The lambda
    // captures this, so it must not run after the action is destroyed.
    agent().addRccEventHandler(kQueryScenesResult, [this](const QJsonObject& message) { onSceneList(message); });
    agent().queryScenes();
}

void SlobsSceneWidget::onSceneList(const QJsonObject& message)
{
    SlobsAgent::fromSceneList(message, s->scenes, s->activeId);
    qCDebug(lcStreamlabs) << "onSceneResult" << s->scenes.size() << s->activeId;
    emit sendToDisplayView(message);
    emit sendToPropertyView(message);
}
