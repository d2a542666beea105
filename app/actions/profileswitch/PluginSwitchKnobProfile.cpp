#include "actions/profileswitch/PluginSwitchKnobProfile.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/profileswitch/KxPluginDelegateSwitchKnobProfile.h"
#include "actions/profileswitch/ProfileSwitchWidgets.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>

PluginSwitchKnobProfile::PluginSwitchKnobProfile(QObject* parent)
    : PayloadImplActionFrame(QStringLiteral("PluginSwitchKnobProfile"), new WidgetIconPluginSwitchKnobProfile(),
                             new WidgetPluginSwitchKnobProfile(), false, parent),
      m_knob(std::make_unique<KxPluginDelegateSwitchKnobProfile>()),
      m_knobReconnect(new ActionReconnect(this))
{
    KxPluginDelegateSwitchKnobProfile* knob = m_knob.get();
    m_knobReconnect->setLost([this] { knobFace()->showInvalid(); });
    m_knobReconnect->watch(knob, [knob] { knob->connectToServer(); });
    knob->connectToServer();
}

PluginSwitchKnobProfile::~PluginSwitchKnobProfile() = default;

WidgetIconPluginSwitchKnobProfile* PluginSwitchKnobProfile::knobFace() const
{
    return static_cast<WidgetIconPluginSwitchKnobProfile*>(face());
}

WidgetPluginSwitchKnobProfile* PluginSwitchKnobProfile::knobPanel() const
{
    return static_cast<WidgetPluginSwitchKnobProfile*>(panel());
}

bool PluginSwitchKnobProfile::init(const QString& id, const QJsonObject& initObject)
{
    connect(m_knob.get(), &KxPluginDelegateSwitchKnobProfile::response, this, &PluginSwitchKnobProfile::response,
            Qt::UniqueConnection);
    connect(knobPanel(), &WidgetPluginSwitchKnobProfile::onKnobProfileChange, this,
            &PluginSwitchKnobProfile::knobProfileChanged, Qt::UniqueConnection);
    connect(knobPanel(), &WidgetPluginSwitchKnobProfile::onProfileExist, this, &PluginSwitchKnobProfile::profileExist,
            Qt::UniqueConnection);
    return PayloadImplActionFrame::init(id, initObject);
}

void PluginSwitchKnobProfile::fillDefaults()
{
    mutableRecord().iconList = QStringList{kIcon};
    mutableRecord().titleList = QStringList{QStringLiteral("Switch")};
}

void PluginSwitchKnobProfile::pad()
{
    if (mutableRecord().titleList.isEmpty())
        mutableRecord().titleList.append(QString());
    if (mutableRecord().iconList.isEmpty())
        mutableRecord().iconList.append(QString());
}

void PluginSwitchKnobProfile::readPreset(const QJsonObject& preset)
{
    mutableRecord().titleList << ActionPayload::texts(preset.value(QStringLiteral("titlelist")));
    mutableRecord().iconList << ActionPayload::texts(preset.value(QStringLiteral("iconlist")));
    m_profileId = preset.value(QStringLiteral("profileId")).toString();
    m_profileName = preset.value(QStringLiteral("profileName")).toString();
    pad();
}

bool PluginSwitchKnobProfile::initWithPreset(const QJsonObject& preset)
{
    return PayloadImplActionFrame::initWithPreset(preset);
}

bool PluginSwitchKnobProfile::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcActions).noquote() << "virtual bool PluginSwitchKnobProfile::initWithPayload(const QJsonObject &)"
                                 << ActionPayload::compact(payload);
    mutableRecord().setV1Payload(payload);
    m_profileId = payload.value(QStringLiteral("profileId")).toString();
    m_profileName = payload.value(QStringLiteral("profileName")).toString();
    pad();
    onSyncUI();
    return true;
}

QJsonObject PluginSwitchKnobProfile::buildPayload() const
{
    QJsonObject p = record().build();
    p.insert(QStringLiteral("profileId"), m_profileId);
    p.insert(QStringLiteral("profileName"), m_profileName);
    return p;
}

int PluginSwitchKnobProfile::onSetSettingsEvent(const QJsonObject&)
{
    return PayloadImplActionFrame::onSetSettingsEvent(buildPayload());
}

bool PluginSwitchKnobProfile::faceShowsEntry(int index) const
{
    return index == knobFace()->stateIndex();
}

void PluginSwitchKnobProfile::syncOwnUI()
{
    knobFace()->setIconTitle(0, record().title(0));
    knobFace()->setIconAsset(0, record().icon(0));
    knobPanel()->setPluginTitleList(record().titleList);
    knobPanel()->setPluginIconList(record().iconList);
    knobPanel()->setCurrentProfileItem(m_profileId, m_profileName);
}

void PluginSwitchKnobProfile::response(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("task")))
        return;
    const QString task = message.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer) {
        m_knob->subscribeSubject(KxRemoteSubjects::kSubjectSwitchKnobProfile);
    } else if (task == KxRemoteCommands::kSubscribeSubject || task == KxRemoteCommands::kSubjectMessage) {
        m_knob->queryKnobProfile();
    } else if (task == KxRemoteCommands::kQueryKnobProfile) {
        if (message.value(QStringLiteral("success")).isNull())
            return;
        WidgetPluginSwitchKnobProfile* p = knobPanel();
        p->clearProfileItem();
        for (const QJsonValue& value : message.value(QStringLiteral("success")).toArray()) {
            const QJsonObject profile = value.toObject();
            p->addProfileItem(profile.value(QStringLiteral("title")).toString(),
                              profile.value(QStringLiteral("id")).toVariant().toString());
        }
        p->setCurrentProfileItem(m_profileId, m_profileName);
    }
}

void PluginSwitchKnobProfile::knobProfileChanged(const QString& profileId, const QString& profileName)
{
    m_profileId = profileId;
    m_profileName = profileName;
    onSetSettingsEvent(QJsonObject());
}

void PluginSwitchKnobProfile::profileExist(const bool& exist)
{
    if (exist)
        knobFace()->hideInvalid();
    else
        knobFace()->showInvalid();
}

int PluginSwitchKnobProfile::onKeyDownEvent(const QJsonObject&)
{
    face()->pressDown(record().title(knobFace()->stateIndex()));
    return 0;
}

int PluginSwitchKnobProfile::onKeyUpEvent(const QJsonObject&)
{
    knobFace()->setIconAsset(knobFace()->stateIndex(), record().icon(knobFace()->stateIndex()));
    face()->keyUp();
    return 0;
}

int PluginSwitchKnobProfile::onAppTriggeredEvent(const QJsonObject&)
{
    m_knob->updateKnobProfile(knobPanel()->currentProfileData().toString());
    return 0;
}
