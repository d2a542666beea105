/*
 * Runs the life of a two-state mixer key, from reading its settings to following the state on the
 * command server. Every initialiser fills the payload, pads its lists, draws the face and the
 * panel, and then connects to the server. From there the replies drive the flow: registration
 * leads to the subscription, the subscription and each push lead to a query, and the query's reply
 * goes to the derived class. Panel edits go into the payload, then to the widgets, and leave as a
 * set-settings event. The face is drawn from m_state through entryOf(), so a derived class can
 * remap the entries.
 */
#include "actions/mixer/MixerToggleAction.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/frame/KeyFaceWidget.h"
#include "actions/mixer/MixerToggleWidgets.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QJsonArray>

namespace {

const QString kTitleList = QStringLiteral("titlelist");
const QString kIconList = QStringLiteral("iconlist");

// A missing key keeps the current attribute, so a preset without a display view does not reset it.
void readDisplayView(const QJsonObject& object, KxDisplayViewAttribute& attribute)
{
    if (object.contains(KxDisplayViewAttribute::pluginPayloadKey))
        attribute = KxDisplayViewAttribute::fromJson(object.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

// Gives exactly two entries for any input, since reading past the end of a QJsonArray yields an
// undefined value and so an empty text: ["A", "B"] becomes ["B", "A"], and ["A"] becomes ["",
// "A"].
QStringList swapped(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    return QStringList{array.at(1).toString(), array.at(0).toString()};
}

} // namespace

void PluginPayload::setDefaults(const QStringList& titles, const QStringList& icons)
{
    titleList = titles;
    iconList = icons;
}

void PluginPayload::readList(const QJsonObject& payload)
{
    titleList = ActionPayload::texts(payload.value(kTitleList));
    iconList = ActionPayload::texts(payload.value(kIconList));
    readDisplayView(payload, displayView);
}

void PluginPayload::readSwapped(const QJsonObject& payload)
{
    titleList = swapped(payload.value(kTitleList));
    iconList = swapped(payload.value(kIconList));
}

void PluginPayload::readFlat(const QJsonObject& payload, const QString& firstTitle, const QString& secondTitle,
                             const QString& firstIcon, const QString& secondIcon)
{
    titleList = QStringList{payload.value(firstTitle).toString(), payload.value(secondTitle).toString()};
    iconList = QStringList{payload.value(firstIcon).toString(), payload.value(secondIcon).toString()};
}

// A list is replaced as a whole, not merged: a preset with one title drops both old ones, and
// pad() later adds an empty second entry.
void PluginPayload::replaceFromPreset(const QJsonObject& preset)
{
    if (!preset.value(kTitleList).toArray().isEmpty())
        titleList = ActionPayload::texts(preset.value(kTitleList));
    if (!preset.value(kIconList).toArray().isEmpty())
        iconList = ActionPayload::texts(preset.value(kIconList));
    readDisplayView(preset, displayView);
}

void PluginPayload::pad()
{
    while (titleList.size() < 2)
        titleList.append(QString());
    while (iconList.size() < 2)
        iconList.append(QString());
}

// The index is tested first, so the list never grows past what index 1 needs. Writing index 1 of
// an empty list first appends two empty texts, giving ["", text].
bool PluginPayload::setEntry(QStringList& list, int index, const QString& text)
{
    if (index != 0 && index != 1)
        return false;
    while (list.size() <= index)
        list.append(QString());
    list[index] = text;
    return true;
}

MixerToggleAction::MixerToggleAction(const QString& className, KeyFaceWidget* face, MixerTogglePanel* panel,
                                     int version, bool initialState, QObject* parent)
    : KXPlugin(parent), m_className(className), m_face(face), m_panel(panel),
      m_delegate(std::make_unique<KxMixerPluginDelegate>()), m_reconnect(new ActionReconnect(this)),
      m_payload(std::make_unique<PluginPayload>()), m_state(initialState)
{
    m_payload->version = version;
}

// Both pointers must still be valid here, so a page that shows the widgets must not delete them
// itself. The late release leaves them alive until the event loop runs again.
MixerToggleAction::~MixerToggleAction()
{
    if (m_releaseLater) {
        m_face->deleteLater();
        m_panel->deleteLater();
        return;
    }
    delete m_face;
    delete m_panel;
}

QWidget* MixerToggleAction::pluginWidget()
{
    return m_face;
}

QWidget* MixerToggleAction::propertyWidget()
{
    return m_panel;
}

QString MixerToggleAction::actionTitle() const
{
    return m_payload->title(1);
}

QString MixerToggleAction::actionIconFilePath() const
{
    return m_payload->icon(1);
}

// A "preset" key wins over "payload" by its mere presence: an empty preset gives the defaults even
// when a filled payload stands beside it. Without a preset, a missing or empty payload gives the
// defaults too.
bool MixerToggleAction::init(const QString& id, const QJsonObject& initObject)
{
    m_id = id;
    if (initObject.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = initObject.value(QStringLiteral("preset")).toObject();
        if (preset.isEmpty())
            return init(id);
        qCDebug(lcActions).noquote() << QStringLiteral("[%1][Preset]").arg(m_className)
                                     << ActionPayload::compact(preset);
        return initWithPreset(preset);
    }
    const QJsonObject payload = initObject.value(QStringLiteral("payload")).toObject();
    if (!payload.isEmpty()) {
        qCDebug(lcActions).noquote() << QStringLiteral("[%1][Payload]").arg(m_className)
                                     << ActionPayload::compact(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool MixerToggleAction::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool MixerToggleAction::initWithDefault()
{
    fillDefaults();
    return finish();
}

bool MixerToggleAction::initWithPayload(const QJsonObject& payload)
{
    readPayload(payload);
    return finish();
}

bool MixerToggleAction::initWithPreset(const QJsonObject& preset)
{
    readPreset(preset);
    return finish();
}

// Padding has to come before initReflash(), which hands the lists to the panel and draws entries
// of them on the face.
bool MixerToggleAction::finish()
{
    m_payload->pad();
    initReflash();
    return true;
}

void MixerToggleAction::initReflash()
{
    // The widgets are filled before the panel's signals are connected, so on the first run nothing
    // the panel emits while being filled is taken for a user edit.
    onSyncUI();
    connect(m_panel, &MixerTogglePanel::assetChanged, this, &MixerToggleAction::onAssetChanged, Qt::UniqueConnection);
    connect(m_panel, &MixerTogglePanel::titleChanged, this, &MixerToggleAction::onTitleChanged, Qt::UniqueConnection);
    // Runs on every initialisation, so an override must tolerate being called again, as the unique
    // connections here do.
    connectOwn();
    connect(m_delegate.get(), &KxMixerPluginDelegate::response, this, &MixerToggleAction::response,
            Qt::UniqueConnection);
    connect(m_panel, &MixerTogglePanel::viewAttributeChanged, this, &MixerToggleAction::onViewAttributeChanged,
            Qt::UniqueConnection);
    KxMixerPluginDelegate* delegate = m_delegate.get();
    m_reconnect->watch(delegate, [delegate] { delegate->connectToServer(); });
    // Connecting comes last: the response handler and the reconnect watch are then in place before
    // the first reply or a close can arrive.
    delegate->connectToServer();
}

// Each reply triggers the next step, so the sequence runs again from the start whenever the server
// confirms a new registration. The content of a push is not read; it only causes a query, which
// leaves onQueryReply() as the one place where a state arrives. Messages without a "task" are
// dropped.
void MixerToggleAction::response(const QJsonObject& json)
{
    if (!json.contains(QStringLiteral("task")))
        return;
    const QString task = json.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer)
        m_delegate->subscribeSubject(subject());
    else if (task == KxRemoteCommands::kSubscribeSubject || task == KxRemoteCommands::kSubjectMessage)
        sendQuery();
    else if (task == queryTask())
        onQueryReply(json);
}

void MixerToggleAction::requeryLater()
{
    OrvClock::singleShot(kRequeryMs, this, [this] { sendQuery(); });
}

void MixerToggleAction::showState(bool s)
{
    m_state = s;
    setTitle(s);
    setImage(s);
}

void MixerToggleAction::setTitle(bool s)
{
    m_face->setTitle(m_payload->title(entryOf(s)));
}

// Each call also requests a key refresh, even when the icon is the same as before; setTitle()
// requests none.
void MixerToggleAction::setImage(bool s)
{
    m_face->setImage(m_payload->icon(entryOf(s)));
    scheduleKeyColour();
}

void MixerToggleAction::scheduleKeyColour()
{
    // A timer the action owns, which goes with it; real time, as the light
    // follows the face on the controller.
    OrvClock::singleShotRealTime(kKeyColourMs, this, [this] { m_delegate->updateFunctionKeyImageColor(m_id); });
}

// The handlers get empty objects because they work from the action's own state, not from the
// event. The reply object is left untouched.
void MixerToggleAction::eventReceived(const QJsonObject& event, QJsonObject&)
{
    using namespace OrvKxPluginEventType;
    if (!event.contains(kFieldEvent))
        return;
    const QString type = event.value(kFieldEvent).toObject().value(kFieldType).toString();
    // While this gate is closed, key events fall through and are ignored, but a settings event is
    // still served below.
    if (keyEventsOpen()) {
        if (type == kAppTriggeredEvent) {
            onAppTriggeredEvent(QJsonObject());
            return;
        }
        if (type == kKeyUpEvent) {
            onKeyUpEvent(QJsonObject());
            return;
        }
        if (type == kKeyDownEvent) {
            onKeyDownEvent(QJsonObject());
            return;
        }
    }
    if (type == kUpdateSettingsEvent)
        onSetSettingsEvent(QJsonObject());
}

int MixerToggleAction::onKeyDownEvent(const QJsonObject&)
{
    m_face->pressDown(m_payload->title(entryOf(m_state)));
    return 0;
}

// Draws the state as it is at release: a server reply between press and release may have changed
// it since key down.
int MixerToggleAction::onKeyUpEvent(const QJsonObject&)
{
    setImage(m_state);
    m_face->showKeyUp();
    return 0;
}

int MixerToggleAction::onAppTriggeredEvent(const QJsonObject&)
{
    trigger();
    return 0;
}

QJsonObject MixerToggleAction::payload() const
{
    return m_payload->build(ownKeys(), false);
}

// Sends the complete payload, not just the changed key, so every edit handler can call it in the
// same way.
int MixerToggleAction::onSetSettingsEvent(const QJsonObject&)
{
    emit eventSent(ActionPayload::setSettingsEvent(m_id, payload(), ActionPayload::kReflashAppVersion));
    return 0;
}

// Pushes the whole payload to both widgets and stores nothing. The derived panel state follows the
// lists, and the multi-action look is applied after it.
int MixerToggleAction::onSyncUI()
{
    setTitle(m_state);
    setImage(m_state);
    m_panel->setPluginTitleList(m_payload->titleList);
    m_panel->setPluginIconList(m_payload->iconList);
    syncOwnPanel();
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_payload->displayView);
    m_panel->adjustView(m_payload->displayView);
    m_face->adjustView(m_payload->displayView);
    return 0;
}

void MixerToggleAction::onAssetChanged(int index, const QString& path)
{
    if (!PluginPayload::setEntry(m_payload->iconList, index, path))
        return;
    // Redraws the entry of the current state, not the edited one. With the default mapping and
    // state false, an edit of entry 1 is stored and sent while the face keeps showing entry 0.
    setImage(m_state);
    onSetSettingsEvent(QJsonObject());
}

void MixerToggleAction::onTitleChanged(int index, const QString& title)
{
    if (!PluginPayload::setEntry(m_payload->titleList, index, title))
        return;
    setTitle(m_state);
    onSetSettingsEvent(QJsonObject());
}

// The change came from the panel itself, so the attribute is not set on it again as in onSyncUI();
// both widgets only adjust their view.
void MixerToggleAction::onViewAttributeChanged(const KxDisplayViewAttribute& attribute)
{
    m_payload->displayView = attribute;
    m_face->adjustView(attribute);
    m_panel->adjustView(attribute);
    onSetSettingsEvent(QJsonObject());
}
