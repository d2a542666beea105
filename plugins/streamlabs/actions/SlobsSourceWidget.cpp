/*
 * Lets a key show and flip the visibility of one item inside one scene. Scene lists from the agent
 * go through onSceneList, which refreshes the action's cache and forwards the message to both
 * views; each keeps its own parsed copy. The panel narrows the choice in two steps, scene and then
 * item, and sends both together as one message, which the action stores, saves and passes to the
 * face. Face and press both look up the item by scene id and scene-item id with findItem. Stored
 * settings must reach the panel before the first non-empty list, because empty ids make it choose
 * and send the first entries.
 */
#include "SlobsSourceWidget.h"

#include "SlobsAgent.h"
#include "StreamlabsApi.h"
#include "StreamlabsLog.h"
#include "ui_SlobsSourceDisplayView.h"
#include "ui_SlobsSourcePropertyView.h"
#include "widgets/OrvStaleChoice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtWidgets/QStyledItemDelegate>

using namespace SlobsAgentPrivate;
using StreamlabsApiPrivate::Scene;
using StreamlabsApiPrivate::Source;

namespace {
const QString kTaskKey = QStringLiteral("task");
const QString kPayloadKey = QStringLiteral("payload");
const QString kSceneIdKey = QStringLiteral("scene_id");
const QString kSceneNameKey = QStringLiteral("scene_name");
const QString kItemIdKey = QStringLiteral("scene_item_id");
const QString kItemNameKey = QStringLiteral("scene_item_name");
// The two legacy keys are read only by migrateLegacyPayload; settings are written under the
// scene_item keys.
const QString kLegacyItemIdKey = QStringLiteral("item_id");
const QString kLegacyItemNameKey = QStringLiteral("item_name");
const QString kUnknown = QStringLiteral("UNKNOWN");
const QString kRefreshScene = QStringLiteral("refreshScene");

QString stringOf(const QJsonObject& object, const QString& key)
{
    // Only JSON strings are accepted. A missing key or another type, such as a number, gives an
    // empty string.
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

QString taskOf(const QJsonObject& message)
{
    return stringOf(message, kTaskKey);
}

// The item's node in the first scene with sceneId; null when that scene or
// the item is not there.
const Source* findItem(const QList<Scene>& scenes, const QString& sceneId, const QString& itemId)
{
    // The result points into the caller's list, so it must not be kept across a change to that
    // list. Item ids are compared only within the matching scene, so the same item id in another
    // scene is not a hit.
    for (const Scene& scene : scenes) {
        if (scene.id != sceneId)
            continue;
        for (const Source& node : scene.nodes) {
            if (node.sceneItemId == itemId)
                return &node;
        }
        return nullptr;
    }
    return nullptr;
}

void readScenes(const QJsonObject& message, QList<Scene>& scenes)
{
    // The active scene is dropped because an item's visibility is read from its node, whether or
    // not its scene is active.
    QString activeId;
    SlobsAgent::fromSceneList(message, scenes, activeId);
}
} // namespace

// --- key face ---------------------------------------------------------------

class SlobsSourceDisplayView::Impl
{
public:
    explicit Impl(SlobsSourceDisplayView* q) : q(q) {}
    void refreshUiState();

    SlobsSourceDisplayView* q;
    Ui_SlobsSourceDisplayView ui;
    bool authorized = false;
    // Whole scenes are kept, not just ids, because the visible flag sits on the node.
    QList<Scene> scenes;
    QString sceneId;
    QString itemId;
};

// Recomputes the face from the latest list, choice and authorisation, whichever of them changed.
// An item that is not found gives state 0 and the invalid mark. A visible item without
// authorisation gives state 1 together with the mark.
void SlobsSourceDisplayView::Impl::refreshUiState()
{
    const Source* node = findItem(scenes, sceneId, itemId);
    const int state = node && node->visible ? 1 : 0;
    if (state != q->currentState())
        q->setWidgetState(state);
    if (node && authorized)
        q->hideInvalid();
    else
        q->showInvalid();
}

SlobsSourceDisplayView::SlobsSourceDisplayView(QWidget* parent)
    : BaseSlobsDisplayView(parent)
    , d(std::make_unique<Impl>(this))
{
    d->ui.setupUi(this);
    finishForm(d->ui.base);
}

SlobsSourceDisplayView::~SlobsSourceDisplayView() = default;

void SlobsSourceDisplayView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString task = taskOf(message);
    if (task == kQueryScenesResult) {
        readScenes(message, d->scenes);
    } else if (task == kCcGetWidgetSettings || task == kCcSetWidgetSettings) {
        const QJsonObject payload = message.value(kPayloadKey).toObject();
        d->sceneId = stringOf(payload, kSceneIdKey);
        d->itemId = stringOf(payload, kItemIdKey);
    } else {
        return;
    }
    d->refreshUiState();
}

void SlobsSourceDisplayView::onStreamlabsStateChanged(bool authorized, bool, int)
{
    d->authorized = authorized;
    d->refreshUiState();
}

// --- property panel -----------------------------------------------------------

class SlobsSourcePropertyView::Impl
{
public:
    explicit Impl(SlobsSourcePropertyView* q) : q(q) {}

    QString text(const char* key) const
    {
        return QCoreApplication::translate("SlobsSourcePropertyView", key);
    }
    void showWarning(const QString& text)
    {
        ui.txtWarningMessage->setText(text);
        ui.txtWarningMessage->show();
    }
    // Reads the four current fields, so callers must update ids and names first. Sending scene and
    // item together keeps the action from storing an item under the wrong scene.
    QJsonObject choiceMessage() const
    {
        return QJsonObject{{kTaskKey, kCcSetWidgetSettings},
                           {kPayloadKey, QJsonObject{{kSceneIdKey, sceneId},
                                                     {kSceneNameKey, sceneName},
                                                     {kItemIdKey, itemId},
                                                     {kItemNameKey, itemName}}}};
    }
    void refreshUi();
    void refreshSceneList();
    void refreshSceneItemList();
    void onSceneChosen(int index);
    void onItemChosen(int index);

    SlobsSourcePropertyView* q;
    Ui_SlobsSourcePropertyView ui;
    bool authorized = false;
    bool configured = false;
    int port = 0;
    QString sceneId;
    QString sceneName;
    QString itemId;
    // The names are stored with the ids so that an entry missing from the list can still be
    // labelled.
    QString itemName;
    QList<Scene> scenes;
    // One flag guards both dropdowns: while it is true, onSceneChosen and onItemChosen ignore
    // index changes caused by rebuilding.
    bool updating = false;
};

void SlobsSourcePropertyView::Impl::refreshUi()
{
    updating = true;
    // The warning is set or cleared before the two list refreshes, because they may put their own
    // warning in the same label. Clearing it afterwards would wipe out the notice about an
    // unlisted choice.
    if (!scenes.isEmpty()) {
        ui.btnGoAuth->hide();
        ui.txtWarningMessage->clear();
        ui.txtWarningMessage->hide();
    } else {
        showWarning(text("LAB_PLUGIN_LAUNCH_STLOBS"));
        ui.btnGoAuth->show();
    }
    // The order matters: refreshSceneItemList takes its scene from the current index of the scene
    // dropdown, which refreshSceneList has just set.
    refreshSceneList();
    refreshSceneItemList();
    updating = false;
}

void SlobsSourcePropertyView::Impl::refreshSceneList()
{
    QComboBox* box = ui.dropdownSceneList;
    box->clear();
    int match = -1;
    for (int i = 0; i < scenes.size(); ++i) {
        box->addItem(scenes.at(i).name, scenes.at(i).id);
        if (scenes.at(i).id == sceneId)
            match = i;
    }
    if (!sceneId.isEmpty() && match >= 0) {
        box->setCurrentIndex(match);
    } else if (!sceneId.isEmpty()) {
        // With no scenes the box stays empty and its index stays -1, so the item list is emptied
        // as well. Otherwise the unlisted scene is added after the real ones and selected, and the
        // stored ids are not changed.
        if (box->count() > 0) {
            const int index = BaseSlobsPropertyView::addDisabledItemToLast(box, sceneName, sceneId);
            box->setCurrentIndex(index);
        }
        showWarning(text("LAB_INVALID_SELECTION"));
    } else if (!scenes.isEmpty()) {
        // No message is sent here, since the item is not settled yet. refreshSceneItemList runs
        // next and sends scene and item together when it picks a first item.
        box->setCurrentIndex(0);
        sceneId = scenes.first().id;
        sceneName = scenes.first().name;
    }
}

// Fills the item dropdown for the scene shown in the scene dropdown and settles the item: a listed
// one is selected, an unlisted one is kept as an extra entry, and with none stored the first is
// taken and sent. Callers set updating around it, so the rebuild does not reach onItemChosen.
void SlobsSourcePropertyView::Impl::refreshSceneItemList()
{
    const int index = ui.dropdownSceneList->currentIndex();
    QComboBox* box = ui.dropdownSceneItemList;
    box->clear();
    // The entry for an unlisted scene sits past the end of scenes, for example at index 3 with
    // three scenes. Its items are unknown, so the box stays empty while itemId and itemName are
    // kept.
    if (scenes.isEmpty() || index < 0 || index >= scenes.size()) {
        qCWarning(lcStreamlabs) << "unable to refresh scene item list" << index;
        return;
    }
    const Scene& scene = scenes.at(index);
    // itemId belongs to sceneId, so it is looked for only when the scene shown is that one.
    const bool sameScene = scene.id == sceneId;
    int match = -1;
    for (int i = 0; i < scene.nodes.size(); ++i) {
        box->addItem(scene.nodes.at(i).name, scene.nodes.at(i).sceneItemId);
        if (sameScene && scene.nodes.at(i).sceneItemId == itemId)
            match = i;
    }
    if (sameScene && !itemId.isEmpty() && match >= 0) {
        box->setCurrentIndex(match);
    } else if (sameScene && !itemId.isEmpty()) {
        // With two nodes listed and a stored id that matches neither, the extra entry lands at
        // index 2. No message is sent, so the stored item is selected again if it returns in a
        // later list.
        const int last = BaseSlobsPropertyView::addDisabledItemToLast(box, itemName, itemId);
        box->setCurrentIndex(last);
        showWarning(text("LAB_INVALID_SELECTION"));
    } else if (!scene.nodes.isEmpty()) {
        // Reached when no item is stored, either on first use or after onSceneChosen cleared it.
        // The message is sent directly because onItemChosen is blocked at this point. A scene
        // without nodes skips this branch, leaving the box empty and sending nothing.
        box->setCurrentIndex(0);
        itemId = scene.nodes.first().sceneItemId;
        itemName = scene.nodes.first().name;
        emit q->sendToWidget(choiceMessage());
    }
}

void SlobsSourcePropertyView::Impl::onSceneChosen(int index)
{
    // The upper bound rejects the extra entry for an unlisted scene, which has no element in
    // scenes.
    if (updating || index < 0 || index >= scenes.size())
        return;
    sceneId = scenes.at(index).id;
    sceneName = scenes.at(index).name;
    // The old item belongs to the previous scene. Were it kept, refreshSceneItemList would list it
    // as a missing item of the new scene; cleared, it makes the first item of the new scene the
    // choice and sends it.
    itemId.clear();
    itemName.clear();
    updating = true;
    refreshSceneItemList();
    updating = false;
}

void SlobsSourcePropertyView::Impl::onItemChosen(int index)
{
    if (updating)
        return;
    // The nodes are looked up by the dropdown's position, which matches scenes because
    // refreshSceneList adds entries in the same order. An unlisted scene falls outside the range
    // and has no nodes to choose from.
    const int sceneIndex = ui.dropdownSceneList->currentIndex();
    if (sceneIndex < 0 || sceneIndex >= scenes.size())
        return;
    const Scene& scene = scenes.at(sceneIndex);
    // An index equal to the node count is the extra entry for an unlisted item, so selecting it
    // changes nothing.
    if (index < 0 || index >= scene.nodes.size())
        return;
    itemId = scene.nodes.at(index).sceneItemId;
    itemName = scene.nodes.at(index).name;
    emit q->sendToWidget(choiceMessage());
}

SlobsSourcePropertyView::SlobsSourcePropertyView(QWidget* parent)
    : BaseSlobsPropertyView(parent)
    , d(std::make_unique<Impl>(this))
{
    d->ui.setupUi(this);
    setStyleSheet(styleSheetOf(QStringLiteral("SlobsSourcePropertyView")));
    // Item rules of the style sheet (disabled, selected) apply only to a
    // styled delegate.
    d->ui.dropdownSceneList->setItemDelegate(new QStyledItemDelegate(d->ui.dropdownSceneList));
    d->ui.dropdownSceneItemList->setItemDelegate(new QStyledItemDelegate(d->ui.dropdownSceneItemList));
    // A stored choice no longer listed is greyed in the closed box too.
    OrvStaleChoice::track(d->ui.dropdownSceneList);
    OrvStaleChoice::track(d->ui.dropdownSceneItemList);
    init(d->ui.base);
    registerLoginPane(d->ui.btnGoAuth, d->ui.txtWarningMessage);
    connect(d->ui.dropdownSceneList, &QComboBox::currentIndexChanged, this,
            [this](int index) { d->onSceneChosen(index); });
    connect(d->ui.dropdownSceneItemList, &QComboBox::currentIndexChanged, this,
            [this](int index) { d->onItemChosen(index); });
    connect(d->ui.btnRefresh, &QPushButton::clicked, this,
            [this] { emit sendToWidget(QJsonObject{{kTaskKey, kRefreshScene}}); });
}

SlobsSourcePropertyView::~SlobsSourcePropertyView()
{
    // Both dropdowns are child widgets that outlive d, which goes as soon as this body ends. Their
    // connections are cut first so that no late index change reaches a lambda that uses d.
    disconnect(d->ui.dropdownSceneList, nullptr, this, nullptr);
    disconnect(d->ui.dropdownSceneItemList, nullptr, this, nullptr);
}

QComboBox* SlobsSourcePropertyView::sceneList() const
{
    return d->ui.dropdownSceneList;
}

QComboBox* SlobsSourcePropertyView::itemList() const
{
    return d->ui.dropdownSceneItemList;
}

QLabel* SlobsSourcePropertyView::warningLabel() const
{
    return d->ui.txtWarningMessage;
}

void SlobsSourcePropertyView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString task = taskOf(message);
    if (task == kQueryScenesResult) {
        readScenes(message, d->scenes);
    } else if (task == kCcGetWidgetSettings || task == kCcSetWidgetSettings) {
        const QJsonObject payload = message.value(kPayloadKey).toObject();
        // All four fields are replaced together, so an absent key clears its field and no part of
        // an earlier choice is mixed with the new one.
        d->sceneId = stringOf(payload, kSceneIdKey);
        d->sceneName = stringOf(payload, kSceneNameKey);
        d->itemId = stringOf(payload, kItemIdKey);
        d->itemName = stringOf(payload, kItemNameKey);
    } else {
        return;
    }
    d->refreshUi();
}

void SlobsSourcePropertyView::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    d->authorized = authorized;
    d->configured = configured;
    d->port = port;
    // A port of 0 or below counts as not ready, even when the service is authorised and
    // configured.
    const bool ready = authorized && configured && port > 0;
    showLoginPane(!ready, d->text("LAB_PLUGIN_LAUNCH_STLOBS"));
}

// --- action -----------------------------------------------------------------

class SlobsSourceWidget::PayloadImpl
{
public:
    // Takes over only the keys that are present, so a partial payload such as one holding just
    // "scene_item_id" leaves the scene as it was. A present key with a non-string value clears its
    // field.
    void takeKeys(const QJsonObject& payload)
    {
        if (payload.contains(kSceneIdKey))
            sceneId = stringOf(payload, kSceneIdKey);
        if (payload.contains(kSceneNameKey))
            sceneName = stringOf(payload, kSceneNameKey);
        if (payload.contains(kItemIdKey))
            itemId = stringOf(payload, kItemIdKey);
        if (payload.contains(kItemNameKey))
            itemName = stringOf(payload, kItemNameKey);
    }

    bool authorized = false;
    QString sceneId;
    QString sceneName;
    QString itemId;
    QString itemName;
    QList<Scene> scenes;
};

SlobsSourceWidget::SlobsSourceWidget(QObject* parent)
    : BaseSlobsWidget(new SlobsSourceDisplayView(), new SlobsSourcePropertyView(), parent)
    , s(std::make_unique<PayloadImpl>())
{
}

SlobsSourceWidget::~SlobsSourceWidget() = default;

QString SlobsSourceWidget::sceneId() const { return s->sceneId; }
QString SlobsSourceWidget::sceneName() const { return s->sceneName; }
QString SlobsSourceWidget::itemId() const { return s->itemId; }
QString SlobsSourceWidget::itemName() const { return s->itemName; }

int SlobsSourceWidget::onAppTriggeredEvent(const QJsonObject&)
{
    if (!s->authorized || s->sceneId.isEmpty()) {
        qCDebug(lcStreamlabs) << "[APP EVENT][APP Triggered]" << s->sceneId << s->itemId;
        return 0;
    }
    // The ids come from the stored choice, while the source id and current visibility come from
    // the last scene list. If the item is not in that list, those two keep their default values
    // and the request is still sent.
    Source item;
    item.sceneId = s->sceneId;
    item.sceneItemId = s->itemId;
    if (const Source* node = findItem(s->scenes, s->sceneId, s->itemId)) {
        item.sourceId = node->sourceId;
        item.visible = node->visible;
    }
    // An item cached as visible is asked to hide, a hidden one to show. The cache is not changed
    // here; it is replaced only in onSceneList, so the next flip relies on a list received after
    // this press.
    agent().setSourceVisible(item, !item.visible);
    return 0;
}

void SlobsSourceWidget::startWithDefault()
{
    // Index 0 is the face for a hidden item and index 1 the one for a visible item, matching the
    // states set by the display view.
    setTitleList(QJsonArray{QStringLiteral("Closing"), QStringLiteral("Source")});
    setIconList(QJsonArray{QStringLiteral(":/Streamlabs/images/slobs_source_off.png"),
                           QStringLiteral(":/Streamlabs/images/slobs_source_on.gif")});
    s->sceneId.clear();
    s->sceneName.clear();
    s->itemId.clear();
    s->itemName.clear();
}

void SlobsSourceWidget::startWithPayload(const QJsonObject& payload)
{
    s->takeKeys(payload);
    // The views get the payload as received, under the task that means stored settings. Both
    // handle it just like a choice message.
    const QJsonObject message{{kTaskKey, kCcGetWidgetSettings}, {kPayloadKey, payload}};
    emit sendToPropertyView(message);
    emit sendToDisplayView(message);
}

void SlobsSourceWidget::prepareWidgetSettings(QJsonObject& settings)
{
    settings.insert(kSceneIdKey, s->sceneId);
    settings.insert(kSceneNameKey, s->sceneName);
    settings.insert(kItemIdKey, s->itemId);
    settings.insert(kItemNameKey, s->itemName);
}

bool SlobsSourceWidget::migrateLegacyPayload(const QJsonObject& payload, int version)
{
    if (version >= 2)
        return false;
    if (payload.contains(kSceneIdKey))
        s->sceneId = stringOf(payload, kSceneIdKey);
    s->sceneName = payload.contains(kSceneNameKey) ? stringOf(payload, kSceneNameKey) : kUnknown;
    // The old item keys are mapped to the new fields, which is why takeKeys is not used here. For
    // example, a version 1 payload with only "item_id" set to "i7" gives itemId "i7" and "UNKNOWN"
    // for both names.
    if (payload.contains(kLegacyItemIdKey))
        s->itemId = stringOf(payload, kLegacyItemIdKey);
    s->itemName = payload.contains(kLegacyItemNameKey) ? stringOf(payload, kLegacyItemNameKey) : kUnknown;
    return true;
}

void SlobsSourceWidget::onStreamlabsStateChanged(bool authorized, bool, int)
{
    s->authorized = authorized;
}

void SlobsSourceWidget::onPropertyMessageReceived(const QJsonObject& message)
{
    if (!message.contains(kTaskKey)) {
        qCWarning(lcStreamlabs) << "SlobsSourceWidget::onPropertyMessageReceived" << message;
        return;
    }
    const QString task = taskOf(message);
    if (task == kCcSetWidgetSettings) {
        // Stored before saving, because prepareWidgetSettings writes from these fields. The
        // message then goes to the face alone, since the panel it came from already shows the
        // choice.
        s->takeKeys(message.value(kPayloadKey).toObject());
        saveWidgetSettings();
        emit sendToDisplayView(message);
    } else if (task == kRefreshScene) {
        agent().refreshScenes();
    }
}

void SlobsSourceWidget::onConnectToRcc()
{
    BaseSlobsWidget::onConnectToRcc();
    // The handler is in place before the query, so the first reply is not missed. It captures this
    // and therefore must not be called once the action is gone.
    agent().addRccEventHandler(kQueryScenesResult, [this](const QJsonObject& message) { onSceneList(message); });
    agent().queryScenes();
}

void SlobsSourceWidget::onSceneList(const QJsonObject& message)
{
    // The action needs its own copy of the list because onAppTriggeredEvent reads the item's
    // visibility from it. The raw message is forwarded and each view parses it again, so no list
    // is shared between them.
    readScenes(message, s->scenes);
    emit sendToDisplayView(message);
    emit sendToPropertyView(message);
}
