#include "actions/frame/PayloadImplActionFrame.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/frame/KeyFaceWidget.h"

#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>

namespace {

// Writes `text` at `index`, growing the list with empty entries as needed; a
// negative index changes nothing.
bool setAt(QStringList& list, int index, const QString& text)
{
    if (index < 0)
        return false;
    while (list.size() <= index)
        list.append(QString());
    list[index] = text;
    return true;
}

} // namespace

void PayloadImplActionFrame::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    qCDebug(lcActions).noquote() << "void PayloadImpl::setV1Payload(const QJsonObject &)"
                                 << ActionPayload::compact(payload);
    for (const QString& title : ActionPayload::texts(payload.value(QStringLiteral("titlelist")))) {
        qCDebug(lcActions).noquote() << "Insert title" << title;
        titleList.append(title);
    }
    for (const QString& icon : ActionPayload::texts(payload.value(QStringLiteral("iconlist")))) {
        qCDebug(lcActions).noquote() << "Insert asset" << icon;
        iconList.append(icon);
    }
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView =
            KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

PayloadImplActionFrame::PayloadImplActionFrame(const QString& className, KeyFaceWidget* face,
                                               ActionPropertyPanel* panel, bool withDelegate, QObject* parent)
    : KXPlugin(parent), m_className(className), m_face(face), m_panel(panel)
{
    if (withDelegate) {
        m_delegate = std::make_unique<KxMixerPluginDelegate>();
        m_reconnect = new ActionReconnect(this);
    }
    m_record = std::make_unique<PayloadImpl>();
}

PayloadImplActionFrame::~PayloadImplActionFrame()
{
    delete m_face;
    delete m_panel;
    m_delegate.reset();
    m_record.reset();
}

QString PayloadImplActionFrame::signature(const char* operation) const
{
    return QStringLiteral("%1::%2").arg(m_className, QLatin1String(operation));
}

QWidget* PayloadImplActionFrame::pluginWidget()
{
    return m_face;
}

QWidget* PayloadImplActionFrame::propertyWidget()
{
    return m_panel;
}

bool PayloadImplActionFrame::init(const QString& id, const QJsonObject& initObject)
{
    qCDebug(lcActions).noquote()
        << QStringLiteral("virtual bool %1::init(const QString &, const QJsonObject &)").arg(m_className)
        << ActionPayload::compact(initObject);
    m_id = id;
    if (m_delegate)
        connect(m_delegate.get(), &KxMixerPluginDelegate::response, this, &PayloadImplActionFrame::onResponse,
                Qt::UniqueConnection);
    connect(m_panel, &ActionPropertyPanel::titleChanged, this, &PayloadImplActionFrame::onTitleChanged,
            Qt::UniqueConnection);
    connect(m_panel, &ActionPropertyPanel::assetChanged, this, &PayloadImplActionFrame::onAssetChanged,
            Qt::UniqueConnection);
    connect(m_panel, &ActionPropertyPanel::viewAttributeChanged, this, &PayloadImplActionFrame::onViewAttributeChanged,
            Qt::UniqueConnection);
    if (m_delegate) {
        KxMixerPluginDelegate* delegate = m_delegate.get();
        m_reconnect->watch(delegate, [delegate] { delegate->connectToServer(); });
        delegate->connectToServer();
    }
    if (initObject.contains(QStringLiteral("preset")))
        return initWithPreset(initObject.value(QStringLiteral("preset")).toObject());
    if (initObject.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = initObject.value(QStringLiteral("payload")).toObject();
        qCDebug(lcActions).noquote() << signature("init") << "Init with Payload" << ActionPayload::compact(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool PayloadImplActionFrame::init(const QString&)
{
    return initWithDefault();
}

bool PayloadImplActionFrame::initWithDefault()
{
    m_record->titleList.clear();
    m_record->iconList.clear();
    fillDefaults();
    onSyncUI();
    return true;
}

bool PayloadImplActionFrame::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcActions).noquote() << signature("initWithPayload") << "Coming Payload" << ActionPayload::compact(payload)
                                 << "\n"
                                 << payload.value(QStringLiteral("titlelist")).toArray() << "\n"
                                 << payload.value(QStringLiteral("iconlist")).toArray();
    m_record->setV1Payload(payload);
    onSyncUI();
    return true;
}

bool PayloadImplActionFrame::initWithPreset(const QJsonObject& preset)
{
    readPreset(preset);
    onSyncUI();
    return true;
}

void PayloadImplActionFrame::eventReceived(const QJsonObject& event, QJsonObject& reply)
{
    using namespace OrvKxPluginEventType;
    if (event.contains(kFieldEvent)) {
        const QJsonObject inner = event.value(kFieldEvent).toObject();
        const QString type = inner.value(kFieldType).toString();
        if (type == kAppTriggeredEvent)
            onAppTriggeredEvent(inner);
        else if (type == kKeyUpEvent)
            onKeyUpEvent(inner);
        else if (type == kKeyDownEvent)
            onKeyDownEvent(inner);
        else if (type == kUpdateSettingsEvent)
            onSetSettingsEvent(buildPayload());
    }
    reply.insert(QStringLiteral("success"), true);
}

int PayloadImplActionFrame::onKeyDownEvent(const QJsonObject& event)
{
    qCDebug(lcActions).noquote() << signature("onKeyDownEvent") << "[APP EVENT][Key Down]"
                                 << ActionPayload::compact(event);
    m_face->pressDown(m_record->title(0));
    return 0;
}

int PayloadImplActionFrame::onKeyUpEvent(const QJsonObject& event)
{
    qCDebug(lcActions).noquote() << signature("onKeyUpEvent") << "[APP EVENT][Key Up]" << ActionPayload::compact(event);
    m_face->pressUp(m_record->icon(0));
    return 0;
}

int PayloadImplActionFrame::onAppTriggeredEvent(const QJsonObject& event)
{
    qCDebug(lcActions).noquote() << signature("onAppTriggeredEvent") << "[APP EVENT][APP Triggered]"
                                 << ActionPayload::compact(event);
    return 0;
}

int PayloadImplActionFrame::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject event = ActionPayload::setSettingsEvent(m_id, payload, ActionPayload::kPayloadImplAppVersion);
    qCDebug(lcActions).noquote() << signature("onSetSettingsEvent")
                                 << QStringLiteral("[%1][Update Payload]").arg(m_className)
                                 << ActionPayload::compact(event);
    emit eventSent(event);
    return 0;
}

void PayloadImplActionFrame::syncOwnUI()
{
    m_panel->setPluginTitleList(m_record->titleList);
    m_panel->setPluginIconList(m_record->iconList);
    m_face->setIconAsset(m_record->icon(0));
    m_face->setIconTitle(m_record->title(0));
}

int PayloadImplActionFrame::onSyncUI()
{
    syncOwnUI();
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_record->displayView);
    m_panel->adjustView(m_record->displayView);
    m_face->adjustView(m_record->displayView);
    return 0;
}

void PayloadImplActionFrame::onTitleChanged(int index, const QString& title)
{
    if (!takesEntry(index, m_record->titleList.size()) || !setAt(m_record->titleList, index, title))
        return;
    if (faceShowsEntry(index))
        m_face->setIconTitle(faceTitleFor(title));
    onSetSettingsEvent(buildPayload());
}

void PayloadImplActionFrame::onAssetChanged(int index, const QString& path)
{
    qCDebug(lcActions).noquote() << assetLogText() << QFileInfo(path).suffix();
    if (!takesEntry(index, m_record->iconList.size()) || !setAt(m_record->iconList, index, path))
        return;
    if (faceShowsEntry(index))
        m_face->setIconAsset(path);
    onSetSettingsEvent(buildPayload());
}

void PayloadImplActionFrame::onViewAttributeChanged(const KxDisplayViewAttribute& attribute)
{
    m_record->displayView = attribute;
    m_face->adjustView(attribute);
    m_panel->adjustView(attribute);
    onSetSettingsEvent(buildPayload());
}
