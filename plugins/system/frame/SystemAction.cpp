#include "frame/SystemAction.h"

#include "frame/SystemActionsLog.h"
#include "frame/SystemKeyFace.h"
#include "frame/SystemPanel.h"

#include "OrvClock.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>

namespace {

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const QString kVersionText = QStringLiteral("1.0.0");

} // namespace

SystemAction::SystemAction(const QString& className, SystemKeyFace* face, QWidget* panel, SystemPanel* panelOps,
                           std::unique_ptr<SystemActionPayload> payload)
    : m_className(className)
    , m_face(face)
    , m_panel(panel)
    , m_panelOps(panelOps)
    , m_payload(std::move(payload))
{
    m_delegate.connectToServer();
}

SystemAction::~SystemAction()
{
    if (m_face) {
        m_face->disconnect();
        delete m_face;
    }
    if (m_panel) {
        m_panel->disconnect();
        delete m_panel;
    }
}

bool SystemAction::init(const QString& id, const QJsonObject& settings)
{
    m_id = id;
    if (settings.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = settings.value(QStringLiteral("preset")).toObject();
        qCDebug(lcSystemActions).noquote() << QStringLiteral("[%1][Preset]").arg(m_className) << compact(preset);
        return initWithPreset(preset);
    }
    const QJsonObject stored = settings.value(QStringLiteral("payload")).toObject();
    if (!stored.isEmpty()) {
        qCDebug(lcSystemActions).noquote() << QStringLiteral("[%1][Payload]").arg(m_className) << compact(stored);
        return initWithPayload(stored);
    }
    return init(id);
}

bool SystemAction::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

bool SystemAction::initWithDefault()
{
    m_payload->reset();
    initReflash();
    return true;
}

bool SystemAction::initWithPayload(const QJsonObject& payload)
{
    m_payload->setPayload(payload);
    initReflash();
    return true;
}

bool SystemAction::initWithPreset(const QJsonObject& preset)
{
    m_payload->setPreset(preset);
    initReflash();
    return true;
}

void SystemAction::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    using namespace OrvKxPluginEventType;
    qCDebug(lcSystemActions).noquote() << QStringLiteral("[%1]").arg(m_className) << "eventReceived" << compact(in);
    if (in.contains(kFieldEvent)) {
        const QString type = in.value(kFieldEvent).toObject().value(kFieldType).toString();
        if (type == kKeyUpEvent)
            onKeyUpEvent(QJsonObject());
        else if (type == kKeyDownEvent)
            onKeyDownEvent(QJsonObject());
        else if (type == kAppTriggeredEvent)
            onAppTriggeredEvent(QJsonObject());
    }
    qCDebug(lcSystemActions).noquote() << QStringLiteral("[%1]").arg(m_className) << "eventReceived"
                                       << "executed" << compact(out);
}

QWidget* SystemAction::pluginWidget()
{
    qCDebug(lcSystemActions).noquote() << QStringLiteral("[%1]").arg(m_className) << "pluginWidget"
                                       << "Return plugin widget";
    return m_face;
}

QWidget* SystemAction::propertyWidget()
{
    qCDebug(lcSystemActions).noquote() << QStringLiteral("[%1]").arg(m_className) << "propertyWidget"
                                       << "Return property widget";
    return m_panel;
}

QString SystemAction::actionTitle() const
{
    return m_payload->actionTitle;
}

int SystemAction::onKeyDownEvent(const QJsonObject&)
{
    if (m_face)
        m_face->showPressed(m_payload->firstTitle());
    return 0;
}

int SystemAction::onKeyUpEvent(const QJsonObject&)
{
    if (m_face) {
        m_face->setImage(m_payload->firstIcon());
        m_face->showKeyUp();
    }
    return 0;
}

QJsonObject SystemAction::setSettingsMessage(const QString& target, const QJsonObject& payload)
{
    using namespace OrvKxPluginEventType;
    // Copies of the message's fixed part, made once: setting the payload and
    // the target replaces a value in place instead of building both objects
    // key by key for every report.
    static const QJsonObject fixedEvent{{kFieldType, kSetSettingsEvent},
                                        {kFieldSDK, kVersionText},
                                        {kFieldApp, kVersionText},
                                        {kFieldPayload, QJsonObject()}};
    static const QJsonObject fixedMessage{{kFieldEvent, QJsonObject()}, {kFieldTarget, QString()}};
    QJsonObject event = fixedEvent;
    event.insert(kFieldPayload, payload);
    QJsonObject message = fixedMessage;
    message.insert(kFieldEvent, event);
    message.insert(kFieldTarget, target);
    return message;
}

int SystemAction::onSetSettingsEvent(const QJsonObject&)
{
    emit eventSent(setSettingsMessage(m_id, m_payload->toJson()));
    return 0;
}

void SystemAction::reflashFace()
{
    if (!m_face)
        return;
    m_face->setTitle(m_payload->firstTitle());
    m_face->setImage(m_payload->firstIcon());
}

void SystemAction::reflashPanelTitleAndIcon()
{
    if (!m_panel)
        return;
    m_panelOps->setPluginTitle(m_payload->firstTitle());
    m_panelOps->setPluginIconPath(m_payload->firstIcon());
}

void SystemAction::reflashModeAndStyle()
{
    if (m_panel) {
        if (m_multiActionMode)
            m_panelOps->setActionModeState();
        m_panelOps->setViewAttribute(m_payload->displayView);
        m_panelOps->adjustView(m_payload->displayView);
    }
    if (m_face)
        m_face->adjustView(m_payload->displayView);
}

void SystemAction::onTitleEdited(int, const QString& title)
{
    m_payload->setFirstTitle(title);
    m_payload->actionTitle = title;
    if (m_face)
        m_face->setTitle(title);
    reportSettings();
}

void SystemAction::onImageChanged(int, const QString& path)
{
    m_payload->setFirstIcon(path);
    if (m_face)
        m_face->setImage(path);
    requestImageColorLater();
    reportSettings();
}

void SystemAction::requestImageColorLater()
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        m_delegate.updateFunctionKeyImageColor(m_id);
    });
    timer->start(int(OrvClock::scaled(kColorRequestDelayMs)));
}

void SystemAction::onViewAttributeEdited(const KxDisplayViewAttribute& attribute)
{
    m_payload->displayView = attribute;
    if (m_face)
        m_face->adjustView(attribute);
    if (m_panel)
        m_panelOps->adjustView(attribute);
    reportSettings();
}
