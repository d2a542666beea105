#include "PluginOptivoSnapshot.h"
#include "OptivoTimer.h"

#include "OptivoLog.h"
#include "keys/WidgetIconPluginOptivoSnapshot.h"
#include "keys/WidgetPropertyPluginOptivoSnapshot.h"

#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

namespace OrvPluginOptivo {

namespace {

const QString kTitle = QStringLiteral("Capture");
const QString kIcon = QStringLiteral(":/Optivo/images/mainpage_btn_optivo_snapshot.svg");
const QString kClick =
    QStringLiteral("background-color:#00000000;background-image: url(:/images/mainpage_btn_click.png);");

QStringList textsOf(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

void completeTo(QStringList& list, const QStringList& defaults)
{
    while (list.size() < defaults.size())
        list.append(defaults.at(list.size()));
}

} // namespace

// ---- payload ----------------------------------------------------------------

void PluginOptivoSnapshot::PayloadImpl::reset()
{
    titleList = {kTitle};
    actionTitle = titleList.first();
    iconList = {kIcon};
}

QJsonObject PluginOptivoSnapshot::PayloadImpl::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("TitleTextOn"), titleList.value(0)},
                       {QStringLiteral("ImageOnFilename"), iconList.value(0)},
                       {QStringLiteral("actionTitle"), actionTitle},
                       {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView)}};
}

void PluginOptivoSnapshot::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    const QString title = payload.value(QStringLiteral("TitleTextOn")).toString();
    titleList = {title};
    iconList = {payload.value(QStringLiteral("ImageOnFilename")).toString()};
    actionTitle = payload.contains(QStringLiteral("actionTitle")) ? payload.value(QStringLiteral("actionTitle")).toString()
                                                                  : title;
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

void PluginOptivoSnapshot::PayloadImpl::setPreset(const QJsonObject& preset)
{
    titleList = textsOf(preset.value(QStringLiteral("title list")));
    if (!titleList.isEmpty())
        actionTitle = titleList.first();
    iconList = textsOf(preset.value(QStringLiteral("icon list")));
    // The key reads entry 0 of both lists.
    completeTo(titleList, {kTitle});
    completeTo(iconList, {kIcon});
}

// ---- the action -------------------------------------------------------------

PluginOptivoSnapshot::PluginOptivoSnapshot(QObject* parent)
    : KXPlugin(parent), m_face(new WidgetIconPluginOptivoSnapshot()), m_panel(new WidgetPropertyPluginOptivoSnapshot())
{
}

PluginOptivoSnapshot::~PluginOptivoSnapshot()
{
    delete m_face;
    delete m_panel;
}

bool PluginOptivoSnapshot::init(const QString& id, const QJsonObject& settings)
{
    m_id = id;
    if (settings.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = settings.value(QStringLiteral("preset")).toObject();
        qCDebug(lcOptivo) << "[PluginOptivoSnapshot][Preset]" << preset;
        return initWithPreset(preset);
    }
    const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
    if (!payload.isEmpty()) {
        qCDebug(lcOptivo) << "[PluginOptivoSnapshot][Payload]" << payload;
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginOptivoSnapshot::init(const QString& id)
{
    m_id = id;
    m_payload.reset();
    return initWithDefault();
}

bool PluginOptivoSnapshot::initWithPreset(const QJsonObject& preset)
{
    m_payload.setPreset(preset);
    return initWithDefault();
}

bool PluginOptivoSnapshot::initWithPayload(const QJsonObject& payload)
{
    m_payload.setV1Payload(payload);
    return initWithDefault();
}

void PluginOptivoSnapshot::BtnData2Jobj(Data_Optivo data, QJsonObject& out)
{
    out.insert(QStringLiteral("SDKVersion"), data.SDKVersion);
    out.insert(QStringLiteral("AppVersion"), data.AppVersion);
    out.insert(QStringLiteral("uuid"), data.uuid);
    out.insert(QStringLiteral("titleOn"), data.titleOn);
    out.insert(QStringLiteral("ImageOnFilename"), data.ImageOnFilename);
}

bool PluginOptivoSnapshot::initWithDefault()
{
    m_engineData = Data_Optivo();
    m_engineData.SDKVersion = QStringLiteral("1.0");
    m_engineData.AppVersion = QStringLiteral("1.0");
    m_engineData.uuid = m_id;
    m_engineData.titleOn = m_payload.titleList.value(0);
    m_engineData.ImageOnFilename = m_payload.iconList.value(0);
    QJsonObject object;
    BtnData2Jobj(m_engineData, object);
    m_face->showWidgetIconUi(object);
    m_panel->showWidgetUi(object);
    m_isConnected = false;
    if (m_multiActionMode)
        m_panel->setActionModeState();
    m_panel->setViewAttribute(m_payload.displayView);
    m_panel->adjustView(m_payload.displayView);
    m_face->adjustView(m_payload.displayView);
    if (m_wired)
        return true;
    m_wired = true;

    WidgetIconPluginOptivoSnapshot* face = m_face;
    WidgetPropertyPluginOptivoSnapshot* panel = m_panel;
    using Face = WidgetIconPluginOptivoSnapshot;
    using Panel = WidgetPropertyPluginOptivoSnapshot;
    connect(panel, &Panel::titleDidChange, this, [this](const QString& text) {
        m_payload.actionTitle = text;
        m_payload.titleList[0] = text;
        m_face->setTitle(text);
        report();
    });
    connect(panel, &Panel::imageDidChange, face, &Face::setImage);
    connect(panel, &Panel::imageDidChange, this, &PluginOptivoSnapshot::onImageDidChange);
    connect(face, &Face::connectStateChange, this, &PluginOptivoSnapshot::setIsConnectState);
    connect(face, &Face::callbackToSaveProfile, this, &PluginOptivoSnapshot::saveProfile);
    connect(this, &PluginOptivoSnapshot::imageDidClick, face, &Face::setImageClick);
    connect(face, &Face::cantFindPlayerDevice, panel, &Panel::setWarningZeroDevice);
    connect(face, &Face::replyRequest, panel, &Panel::onReplyRequest);
    connect(face, &Face::graphRunningChanged, panel, &Panel::onGraphRunningChanged);
    connect(face, &Face::supportModeChanged, panel, &Panel::onSupportModeChanged);
    connect(face, &Face::supportApiVersionChanged, panel, &Panel::onSupportApiVersionChanged);
    connect(panel, &Panel::viewAttributeChanged, this, [this](const KxDisplayViewAttribute& attribute) {
        m_payload.displayView = attribute;
        m_face->adjustView(attribute);
        m_panel->adjustView(attribute);
        report();
    });
    return true;
}

QWidget* PluginOptivoSnapshot::pluginWidget()
{
    qCDebug(lcOptivo) << "pluginWidget" << "Return plugin widget";
    return m_face;
}

QWidget* PluginOptivoSnapshot::propertyWidget()
{
    qCDebug(lcOptivo) << "propertyWidget";
    return m_panel;
}

QString PluginOptivoSnapshot::actionTitle() const { return m_payload.actionTitle; }
QString PluginOptivoSnapshot::actionIconFilePath() const { return m_payload.iconList.value(0); }

void PluginOptivoSnapshot::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    using namespace OrvKxPluginEventType;
    qCDebug(lcOptivo) << "eventReceived" << in;
    if (in.contains(QStringLiteral("event"))) {
        const QString type = in.value(QStringLiteral("event")).toObject().value(QStringLiteral("type")).toString();
        if (type == kKeyUpEvent) {
            onKeyUpEvent(QJsonObject());
        } else if (type == kKeyDownEvent) {
            onKeyDownEvent(QJsonObject());
            out.insert(QStringLiteral("success"), QStringLiteral("test to show key down success message"));
        } else if (type == kDidReceiveSettingsEvent) {
            OptivoTimer::after(this, 500, [this] { onBackupCfg(); });
        } else if (type == kAppTriggeredEvent) {
            onAppTriggeredEvent(QJsonObject());
            out.insert(QStringLiteral("success"), QStringLiteral("test to show key up success message"));
        }
    }
    qCDebug(lcOptivo) << "eventReceived" << "executed" << out;
}

void PluginOptivoSnapshot::eventReceived(const QJsonObject& in, QJsonObject& out, int source)
{
    if (source <= 1)
        eventReceived(in, out);
}

int PluginOptivoSnapshot::onKeyDownEvent(const QJsonObject&)
{
    if (!m_isConnected)
        return 0;
    m_face->setTitle(QString());
    const QPixmap view = IconViewGrabber::getCurrentView(m_face);
    m_face->setTitle(m_payload.titleList.value(0));
    m_face->setDownImage(view.scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    emit imageDidClick(kClick);
    return 0;
}

int PluginOptivoSnapshot::onKeyUpEvent(const QJsonObject&)
{
    if (!m_isConnected) {
        qCDebug(lcOptivo) << "[MSG][eventReceived][kKeyUpEvent] NOT connect!";
        return 0;
    }
    qCDebug(lcOptivo) << "[MSG][eventReceived][kKeyUpEvent] Yes connect.";
    m_face->setImage(m_payload.iconList.value(0));
    emit imageDidClick(QStringLiteral("background-color:#00000000"));
    return 0;
}

// The press feedback follows the face's link state: the run itself goes to
// the face, which sends nothing while the link is closed.
int PluginOptivoSnapshot::onAppTriggeredEvent(const QJsonObject&)
{
    m_face->exeAction();
    return 0;
}

int PluginOptivoSnapshot::onSetSettingsEvent(const QJsonObject&)
{
    const QJsonObject payload = m_payload.toJson();
    const QJsonObject message{{QStringLiteral("target"), m_id},
                              {QStringLiteral("event"),
                               QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                           {QStringLiteral("payload"), payload}}}};
    qCDebug(lcOptivo) << "[PluginOptivoSnapshot][Set Settings]" << payload;
    qCDebug(lcOptivo) << "Update payload" << message;
    emit eventSent(message);
    return 0;
}

void PluginOptivoSnapshot::callBackToRequestInfo()
{
    emit eventSent(QJsonObject{{QStringLiteral("target"), m_id},
                               {QStringLiteral("event"),
                                QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kGetSettingsEvent},
                                            {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                            {QStringLiteral("AppVersion"), QStringLiteral("1.0.0")}}}});
}

void PluginOptivoSnapshot::setIsConnectState(int state)
{
    if (state == m_connectState)
        return;
    m_connectState = state;
    qCDebug(lcOptivo) << (state != 0 ? "[MSG][Snapshot][setIsConnectState] set connect."
                                     : "[MSG][Snapshot][setIsConnectState] set NOT CONNECT!");
    m_isConnected = state != 0;
    m_panel->OptivoStateChanged(m_connectState);
}

void PluginOptivoSnapshot::saveProfile(QJsonObject& settings)
{
    m_payload.setV1Payload(settings);
    report();
}

void PluginOptivoSnapshot::onBackupCfg() { report(); }

void PluginOptivoSnapshot::onImageDidChange(const QString& imagePath)
{
    m_payload.iconList[0] = imagePath;
    report();
}

} // namespace OrvPluginOptivo
