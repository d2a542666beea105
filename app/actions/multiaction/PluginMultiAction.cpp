/*
 * Ties the multi-action's model to its key face, its property panel and the command server. init()
 * wires signals and response handlers before it connects the client, then fills the model from a
 * preset, a payload or the defaults. After that m_runState selects which title and icon entry the
 * face shows, while incoming events redraw the key, start or stop the run, or ask for the
 * settings. Panel edits are stored in the model and then sent out as a whole record.
 */
#include "actions/multiaction/PluginMultiAction.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionPayload.h"
#include "actions/multiaction/KxActionScheduler.h"
#include "actions/multiaction/KxPluginDelegateMultiAction.h"
#include "actions/multiaction/MultiActionWidgets.h"

#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QFileInfo>

namespace {
const QString kTag = QStringLiteral("[MultiAction]");
} // namespace

PluginMultiAction::PluginMultiAction(QObject* parent)
    : KXPlugin(parent)
    , m_face(new WidgetIconMultiAction())
    , m_panel(new WidgetPropertyMultiAction())
    , m_client(std::make_unique<KxPluginDelegateMultiAction>())
{
    // Connected here and not in init(): Qt::UniqueConnection does not work with lambdas, so a
    // repeated init() would open the editor twice per click. m_id is read when the signal fires,
    // so the id set later by init() is the one used.
    connect(m_panel, &WidgetPropertyMultiAction::onEditMultiAction, this, [this] {
        qCDebug(lcActions).noquote() << kTag << "[PluginMultiAction][RequestToEditMultiAction]";
        m_client->launchMultiActionEditor(m_id);
    });
}

PluginMultiAction::~PluginMultiAction()
{
    m_face->deleteLater();
    m_panel->deleteLater();
    // The scheduler holds this object as its delegate and the client sends it signals, so both are
    // destroyed in the body, while the object is still complete.
    m_supported.reset();
    m_handlers.clear();
    m_model.clearSteps();
    m_scheduler.reset();
    m_client.reset();
}

QWidget* PluginMultiAction::pluginWidget()
{
    return m_face;
}

QWidget* PluginMultiAction::propertyWidget()
{
    return m_panel;
}

// --- initialisation ---

bool PluginMultiAction::init(const QString& id, const QJsonObject& settings)
{
    qCDebug(lcActions).noquote() << kTag << ActionPayload::compact(settings);
    m_id = id;
    // Ownership passes to m_scheduler. A second init() destroys the earlier scheduler, so the new
    // one has to be given its delegate again.
    setScheduler(new KxActionScheduler());
    m_scheduler->setMultiActionDelegate(this);
    // Qt::UniqueConnection here and below keeps a second init() from making each slot run twice
    // per signal.
    connect(m_client.get(), &IPluginDelegate::response, this, &PluginMultiAction::onResponse, Qt::UniqueConnection);
    connect(m_panel, &WidgetPropertyMultiAction::onTitleChanged, this, &PluginMultiAction::onPanelTitleChanged,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPropertyMultiAction::onAssetChanged, this, &PluginMultiAction::onPanelAssetChanged,
            Qt::UniqueConnection);
    connect(m_panel, &ActionPropertyPanel::viewAttributeChanged, this, &PluginMultiAction::onViewAttributeChanged,
            Qt::UniqueConnection);
    // Has to come before connectToServer(): onResponse() drops a message whose task has no handler
    // yet, and the registration reply starts the further exchanges.
    initResponseHandlers();
    m_client->connectToServer();
    // A preset wins over a payload; with neither, the default faces are used.
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcActions).noquote() << kTag << "Init with Payload" << ActionPayload::compact(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginMultiAction::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool PluginMultiAction::initWithDefault()
{
    m_model.setDefaultFaces();
    onSyncUI();
    return true;
}

bool PluginMultiAction::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcActions).noquote() << kTag << "Coming Payload" << ActionPayload::compact(payload);
    const int version = m_model.read(payload);
    // Assigned directly, without setRunningState(), because onSyncUI() below draws the face for
    // this state anyway.
    if (m_model.stepCount() > 0)
        m_runState = kIdle;
    for (const QString& icon : std::as_const(m_model.iconList))
        qCDebug(lcActions).noquote() << "[MultiAction][Insert Icon]" << icon;
    // Records of version 1 or lower need their step instances created again. The flag is only
    // noted here; onRegistered() acts on it once the server has answered.
    if (version <= 1)
        m_firstLayout = true;
    onSyncUI();
    return true;
}

bool PluginMultiAction::initWithPreset(const QJsonObject& preset)
{
    // As a stored payload reads them: entry by entry over the default faces,
    // so that what the action writes reads back the same.
    m_model.setDefaultFaces();
    m_model.readFaces(preset);
    // Without the key, displayView is left alone and not rebuilt from an empty object.
    if (preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        m_model.displayView =
            KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
    onSyncUI();
    return true;
}

int PluginMultiAction::onSyncUI()
{
    qCDebug(lcActions).noquote() << kTag << "onSyncUI" << m_model.titleList << m_model.iconList;
    m_panel->setPluginTitleList(m_model.titleList);
    m_panel->setPluginIconList(m_model.iconList);
    // The run state doubles as the index into both lists: idle is 1, so titles "Stop", "Go" show
    // "Go". value() gives an empty string when a list is too short, where operator[] would be out
    // of range.
    m_face->setIconTitle(m_model.titleList.value(m_runState));
    m_face->setIconAsset(m_model.iconList.value(m_runState));
    m_panel->setViewAttribute(m_model.displayView);
    m_panel->adjustView(m_model.displayView);
    m_face->adjustView(m_model.displayView);
    return 0;
}

// --- events ---

void PluginMultiAction::eventReceived(const QJsonObject& event, QJsonObject& reply)
{
    using namespace OrvKxPluginEventType;
    // An event without this field, or of a type not listed, changes nothing. An update-settings
    // event is answered with the model's current record; its own content is not applied.
    if (event.contains(kFieldEvent)) {
        const QJsonObject inner = event.value(kFieldEvent).toObject();
        const QString type = inner.value(kFieldType).toString();
        if (type == kKeyUpEvent)
            onKeyUpEvent(inner);
        else if (type == kKeyDownEvent)
            onKeyDownEvent(inner);
        else if (type == kAppTriggeredEvent)
            onAppTriggeredEvent(inner);
        else if (type == kUpdateSettingsEvent)
            onSetSettingsEvent(m_model.write());
    }
    reply.insert(QStringLiteral("success"), true);
}

int PluginMultiAction::onKeyDownEvent(const QJsonObject& event)
{
    qCDebug(lcActions).noquote() << kTag << "Multi Action Key Down" << ActionPayload::compact(event);
    // The title is blanked only while the picture is taken, so the pressed image carries no text,
    // and is then restored from the model.
    m_face->setIconTitle(QString());
    const QPixmap picture = IconViewGrabber::getCurrentView(m_face);
    m_face->setIconTitle(m_model.titleList.value(m_runState));
    // Stretched to exactly 100 by 72 without keeping proportions: a 200 by 200 face is scaled by
    // 0.5 across and 0.36 down.
    m_face->setDownImage(picture.scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_face->keyDown();
    return 0;
}

int PluginMultiAction::onKeyUpEvent(const QJsonObject& event)
{
    qCDebug(lcActions).noquote() << kTag << "Multi Action Key Up" << ActionPayload::compact(event);
    // setRunningState() accepts any int; for a state other than these two the icon stays as it is.
    if (m_runState == kRunning || m_runState == kIdle)
        m_face->setIconAsset(m_model.iconList.value(m_runState));
    m_face->keyUp();
    return 0;
}

int PluginMultiAction::onAppTriggeredEvent(const QJsonObject& event)
{
    // One event serves as a toggle. A list with a single step never enters kRunning, so each
    // trigger runs that step again.
    if (m_runState == kRunning) {
        qCDebug(lcActions).noquote() << kTag << "[Stop] Multi Action Triggered" << ActionPayload::compact(event);
        setRunningState(kIdle);
    } else {
        qCDebug(lcActions).noquote() << kTag << "[Start] Multi Action Triggered" << ActionPayload::compact(event);
        startExecuteActions();
    }
    return 0;
}

int PluginMultiAction::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject event =
        ActionPayload::setSettingsEvent(m_id, payload, ActionPayload::kPayloadImplAppVersion);
    qCDebug(lcActions).noquote() << kTag << "[PluginMultiAction][Update Payload]" << ActionPayload::compact(event);
    emit eventSent(event);
    return 0;
}

void PluginMultiAction::writeAndSend()
{
    onSetSettingsEvent(m_model.write());
}

// --- panel ---

void PluginMultiAction::onPanelTitleChanged(int index, const QString& title)
{
    if (index < 0 || index >= MultiActionModel::kFaceStates)
        return;
    // Pads with empty entries up to the index, because operator[] needs an existing one: index 1
    // on an empty list appends two, then fills the second.
    while (m_model.titleList.size() <= index)
        m_model.titleList.append(QString());
    m_model.titleList[index] = title;
    // The face changes only if the edited entry is the one now shown; editing the other entry
    // shows after the next state change.
    if (index == m_runState)
        m_face->setIconTitle(title);
    writeAndSend();
}

void PluginMultiAction::onPanelAssetChanged(int index, const QString& path)
{
    if (index < 0 || index >= MultiActionModel::kFaceStates)
        return;
    qCDebug(lcActions).noquote() << kTag << "Plugin MultiAction asset suffix" << QFileInfo(path).suffix();
    m_client->updateFunctionKeyImageColor(m_id);
    if (index == m_runState)
        m_face->setIconAsset(path);
    // The same padding as for titles; the two lists can differ in length.
    while (m_model.iconList.size() <= index)
        m_model.iconList.append(QString());
    m_model.iconList[index] = path;
    writeAndSend();
}

void PluginMultiAction::onViewAttributeChanged(const KxDisplayViewAttribute& attribute)
{
    // Stored before writeAndSend(), which builds the record from the model and would otherwise
    // send the previous view.
    m_model.displayView = attribute;
    m_face->adjustView(attribute);
    m_panel->adjustView(attribute);
    writeAndSend();
}
