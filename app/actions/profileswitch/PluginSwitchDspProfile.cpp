#include "actions/profileswitch/PluginSwitchDspProfile.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/profileswitch/ProfileSwitchWidgets.h"

#include "constants/KxRemoteCommands.h"
#include "profiles/dsp/KxPluginDspDelegate.h"

#include <QtCore/QJsonArray>

PluginSwitchDspProfile::PluginSwitchDspProfile(QObject* parent)
    : PayloadImplActionFrame(QStringLiteral("PluginSwitchDspProfile"), new WidgetIconSwitchDspProfile(),
                             new WidgetPropertySwitchDspProfile(), false, parent),
      m_dsp(std::make_unique<KxPluginDspDelegate>()),
      m_dspReconnect(new ActionReconnect(this))
{
    m_dspReconnect->setLost([this] { dspFace()->showInvalid(); });
}

PluginSwitchDspProfile::~PluginSwitchDspProfile() = default;

WidgetIconSwitchDspProfile* PluginSwitchDspProfile::dspFace() const
{
    return static_cast<WidgetIconSwitchDspProfile*>(face());
}

WidgetPropertySwitchDspProfile* PluginSwitchDspProfile::dspPanel() const
{
    return static_cast<WidgetPropertySwitchDspProfile*>(panel());
}

bool PluginSwitchDspProfile::init(const QString& id, const QJsonObject& initObject)
{
    connect(dspPanel(), &WidgetPropertySwitchDspProfile::profileIndexChanged, this,
            &PluginSwitchDspProfile::profileIndexChanged, Qt::UniqueConnection);
    connect(m_dsp.get(), &KxPluginDspDelegate::response, this, &PluginSwitchDspProfile::response,
            Qt::UniqueConnection);
    KxPluginDspDelegate* dsp = m_dsp.get();
    m_dspReconnect->watch(dsp, [dsp] { dsp->connectToServer(); });
    dsp->connectToServer();
    return PayloadImplActionFrame::init(id, initObject);
}

void PluginSwitchDspProfile::fillDefaults()
{
    mutableRecord().titleList = QStringList{tr("Switch")};
    mutableRecord().iconList = QStringList{kIcon};
}

void PluginSwitchDspProfile::readPreset(const QJsonObject& preset)
{
    mutableRecord().titleList << ActionPayload::texts(preset.value(QStringLiteral("titlelist")));
    mutableRecord().iconList << ActionPayload::texts(preset.value(QStringLiteral("iconlist")));
    if (preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        mutableRecord().displayView =
            KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
}

bool PluginSwitchDspProfile::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    m_storedName = payload.value(QStringLiteral("profileName")).toString();
    m_storedId = payload.value(QStringLiteral("profileId")).toString();
    return PayloadImplActionFrame::initWithPayload(payload);
}

QJsonObject PluginSwitchDspProfile::buildPayload() const
{
    QJsonObject p = record().build();
    p.insert(QStringLiteral("profileName"), m_storedName);
    p.insert(QStringLiteral("profileId"), m_storedId);
    return p;
}

void PluginSwitchDspProfile::syncOwnUI()
{
    PayloadImplActionFrame::syncOwnUI();
    m_selectedName = m_storedName;
    m_selectedId = m_storedId;
}

void PluginSwitchDspProfile::response(const QJsonObject& message)
{
    qCDebug(lcActions).noquote() << "void PluginSwitchDspProfile::response(const QJsonObject &)"
                                 << "Response received" << ActionPayload::compact(message);
    const QString task = message.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer) {
        m_dsp->subscribeSubjects({KxRemoteSubjects::kSubjectSwitchDspProfile});
        m_dsp->queryDspProfiles();
        dspFace()->showInvalid();
    } else if (task == KxRemoteCommands::kQueryDspProfiles) {
        m_dsp->queryDspProfiles();
    } else if (task == KxRemoteCommands::kUpdateDspProfiles) {
        takeList(message);
    }
}

void PluginSwitchDspProfile::takeList(const QJsonObject& message)
{
    WidgetPropertySwitchDspProfile* p = dspPanel();
    m_listedNames.clear();
    m_listedIds.clear();
    p->clearDspProfiles();
    for (const QJsonValue& value : message.value(QStringLiteral("dspProfiles")).toArray()) {
        const QJsonObject profile = value.toObject();
        const QString title = profile.value(QStringLiteral("title")).toString();
        const QString id = profile.value(QStringLiteral("id")).toString();
        p->updateDspProfile(title, id);
        m_listedNames << title;
        m_listedIds << id;
    }
    // A fresh action takes the first entry, without storing it.
    if (m_selectedName.isEmpty() && m_selectedId.isEmpty() && !m_listedIds.isEmpty()) {
        m_selectedName = m_listedNames.first();
        m_selectedId = m_listedIds.first();
    }
    if (m_listedIds.contains(m_selectedId)) {
        setInvalid(false);
    } else {
        m_listedNames << m_selectedName;
        m_listedIds << m_selectedId;
        p->updateDspProfile(m_selectedName, m_selectedId);
        setInvalid(true);
    }
    p->activeProfile(m_selectedId);
}

void PluginSwitchDspProfile::setInvalid(bool invalid)
{
    dspPanel()->showDspProfileInvalid(invalid);
    m_invalid = invalid;
    if (invalid)
        dspFace()->showInvalid();
    else
        dspFace()->hideInvalid();
}

void PluginSwitchDspProfile::profileIndexChanged(const int& index)
{
    if (m_invalid) {
        dspPanel()->deleteProfile(m_selectedId);
        setInvalid(false);
    }
    // An index outside the listed entries changes nothing more.
    if (index < 0 || index >= m_listedIds.size())
        return;
    m_selectedName = m_listedNames.at(index);
    m_selectedId = m_listedIds.at(index);
    m_storedName = m_selectedName;
    m_storedId = m_selectedId;
    onSetSettingsEvent(buildPayload());
}

int PluginSwitchDspProfile::onKeyUpEvent(const QJsonObject& event)
{
    qCDebug(lcActions).noquote() << signature("onKeyUpEvent") << "[APP EVENT][Key Up]" << ActionPayload::compact(event);
    if (m_invalid)
        return 0;
    face()->setIconAsset(record().icon(0));
    face()->keyUp();
    return 0;
}

int PluginSwitchDspProfile::onKeyDownEvent(const QJsonObject& event)
{
    if (m_invalid) {
        qCDebug(lcActions).noquote() << signature("onKeyDownEvent") << "[APP EVENT][Key Down]"
                                     << ActionPayload::compact(event);
        return 0;
    }
    return PayloadImplActionFrame::onKeyDownEvent(event);
}

int PluginSwitchDspProfile::onAppTriggeredEvent(const QJsonObject& event)
{
    qCDebug(lcActions).noquote() << signature("onAppTriggeredEvent") << "[APP EVENT][APP Triggered]"
                                 << ActionPayload::compact(event);
    if (m_invalid)
        return 0;
    m_dsp->switchDspProfile(m_selectedId);
    return 0;
}
