#include "PluginOptivoSnapshot.h"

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

const OptivoKeyAction::LogLines kLog{"[PluginOptivoSnapshot][Preset]", "[PluginOptivoSnapshot][Payload]",
                                     "[PluginOptivoSnapshot][Set Settings]",
                                     "[MSG][Snapshot][setIsConnectState] set connect.",
                                     "[MSG][Snapshot][setIsConnectState] set NOT CONNECT!"};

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
    titleList = optivoTextsOf(preset.value(QStringLiteral("title list")));
    if (!titleList.isEmpty())
        actionTitle = titleList.first();
    iconList = optivoTextsOf(preset.value(QStringLiteral("icon list")));
    // The key reads entry 0 of both lists.
    optivoCompleteTo(titleList, {kTitle});
    optivoCompleteTo(iconList, {kIcon});
}

// ---- the action -------------------------------------------------------------

PluginOptivoSnapshot::PluginOptivoSnapshot(QObject* parent)
    : OptivoKeyAction(kLog, parent),
       m_face(new WidgetIconPluginOptivoSnapshot()), m_panel(new WidgetPropertyPluginOptivoSnapshot())
{
}

PluginOptivoSnapshot::~PluginOptivoSnapshot()
{
    delete m_face;
    delete m_panel;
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

    wireKey(this, m_face, m_panel, m_payload);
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

QJsonObject PluginOptivoSnapshot::payloadJson() const { return m_payload.toJson(); }

void PluginOptivoSnapshot::linkStateChanged(int state) { m_panel->OptivoStateChanged(state); }

int PluginOptivoSnapshot::onKeyDownEvent(const QJsonObject&)
{
    return pressDown<false>(m_face, m_payload.titleList);
}

int PluginOptivoSnapshot::onKeyUpEvent(const QJsonObject&)
{
    return pressUp<false>(m_face, m_payload.iconList);
}

// The press feedback follows the face's link state: the run itself goes to
// the face, which sends nothing while the link is closed.
int PluginOptivoSnapshot::onAppTriggeredEvent(const QJsonObject&)
{
    m_face->exeAction();
    return 0;
}

void PluginOptivoSnapshot::saveProfile(QJsonObject& settings)
{
    m_payload.setV1Payload(settings);
    report();
}

void PluginOptivoSnapshot::onImageDidChange(const QString& imagePath)
{
    m_payload.iconList[0] = imagePath;
    report();
}

} // namespace OrvPluginOptivo
