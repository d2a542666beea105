/*
 * Drives two keys that ask the mixer application to switch profile, with the shared work in the
 * base class and the subject, query and switch calls supplied by each subclass. Once the
 * application reports registration, the base subscribes to the subclass's subject; the
 * subscription reply and later subject messages trigger a query, whose answer refills the panel's
 * list. A choice in the panel goes into m_profileId and on to the settings. A trigger reads the
 * panel's current item instead, so what is sent depends on the list having been filled and the
 * selection restored.
 */
#include "actions/profileswitch/PluginSwitchProfile.h"

#include "actions/ActionsLog.h"
#include "actions/profileswitch/ProfileSwitchWidgets.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QJsonArray>

PluginSwitchProfileBase::PluginSwitchProfileBase(const QString& className, KeyFaceWidget* face,
                                                 WidgetPluginSwitchProfile* panel, QObject* parent)
    : ReflashActionFrame(className, face, panel, true, parent)
{
}

// The cast holds because both subclasses construct the frame with a panel derived from
// WidgetPluginSwitchProfile; a new subclass has to do the same.
WidgetPluginSwitchProfile* PluginSwitchProfileBase::switchPanel() const
{
    return static_cast<WidgetPluginSwitchProfile*>(panel());
}

// insert() replaces the value of a key that is already there, so title 0 wins over an actionTitle
// that build() may have written.
QJsonObject PluginSwitchProfileBase::payload() const
{
    QJsonObject p = m_record.build(ownKeys(), false);
    // The mixer switch writes its action title as title 0.
    if (writesActionTitle())
        p.insert(QStringLiteral("actionTitle"), m_record.title(0));
    return p;
}

void PluginSwitchProfileBase::readOwnKeys(const QJsonObject& payload)
{
    m_profileId = payload.value(QStringLiteral("profileId")).toString();
}

QJsonObject PluginSwitchProfileBase::ownKeys() const
{
    return QJsonObject{{QStringLiteral("profileId"), m_profileId}};
}

// Qt::UniqueConnection makes a repeated call harmless: a second connection would run each query
// and each settings write twice. It works with member function slots only, so these can't be
// turned into lambdas.
void PluginSwitchProfileBase::connectOwn()
{
    connect(delegate(), &KxMixerPluginDelegate::response, this, &PluginSwitchProfileBase::response,
            Qt::UniqueConnection);
    connect(switchPanel(), &ActionPropertyPanel::settingDidChange, this, &PluginSwitchProfileBase::onProfileChosen,
            Qt::UniqueConnection);
}

// The id is stored before the settings event runs, because ownKeys() takes it from m_profileId
// when the payload is built.
void PluginSwitchProfileBase::onProfileChosen()
{
    m_profileId = switchPanel()->currentProfileData().toString();
    onSetSettingsEvent(QJsonObject());
}

// The combo box is empty until the first query answer arrives, so a trigger before then sends an
// empty id.
int PluginSwitchProfileBase::onAppTriggeredEvent(const QJsonObject&)
{
    sendSwitch(switchPanel()->currentProfileData().toString());
    return 0;
}

// The content of a subject message isn't read: it only says that something changed, and the whole
// list is queried again. Messages with no task or another task are ignored.
void PluginSwitchProfileBase::response(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("task")))
        return;
    const QString task = message.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer)
        delegate()->subscribeSubject(subject());
    else if (task == KxRemoteCommands::kSubscribeSubject || task == KxRemoteCommands::kSubjectMessage)
        sendQuery();
    else if (task == queryTask())
        fillList(message);
}

// Only an explicit null stops here, since a missing key reads as undefined, not null. So
// {"success": null} keeps the old list, while {} goes on and empties it.
void PluginSwitchProfileBase::fillList(const QJsonObject& answer)
{
    if (answer.value(QStringLiteral("success")).isNull())
        return;
    WidgetPluginSwitchProfile* p = switchPanel();
    p->clearProfileItem();
    // A missing "success" is an empty list.
    for (const QJsonValue& value : answer.value(QStringLiteral("success")).toArray()) {
        const QJsonObject profile = value.toObject();
        p->addProfileItem(profile.value(QStringLiteral("title")).toString(),
                          profile.value(QStringLiteral("id")).toString());
    }
    // Clearing the list lost the selection, so it is set again from m_profileId. An id that isn't
    // listed selects nothing but stays stored, and is selected again if a later answer contains
    // it.
    p->setCurrentProfileItem(m_profileId);
}

// --- hot-key profiles

PluginSwitchHotkeyProfile::PluginSwitchHotkeyProfile(QObject* parent)
    : PluginSwitchProfileBase(QStringLiteral("PluginSwitchHotkeyProfile"), new WidgetIconPluginSwitchHotkeyProfile(),
                              new WidgetPluginSwitchHotkeyProfile(), parent)
{
}

// A preset wins over a payload, even when the preset object is empty. An empty payload counts as
// none and falls through to init(id), which is visible here only through the using-declaration in
// the class.
bool PluginSwitchHotkeyProfile::init(const QString& id, const QJsonObject& json)
{
    m_id = id;
    qCDebug(lcActions).noquote() << "virtual bool PluginSwitchHotkeyProfile::init(const QString &, const QJsonObject &)"
                                 << "[PluginSwitchHotkeyProfile][Init With Params]" << ActionPayload::compact(json);
    if (json.contains(QStringLiteral("preset")))
        return initWithPreset(json.value(QStringLiteral("preset")).toObject());
    if (json.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = json.value(QStringLiteral("payload")).toObject();
        qCDebug(lcActions).noquote() << "[PluginSwitchHotkeyProfile][Payload][Received]"
                                     << ActionPayload::compact(payload);
        if (!payload.isEmpty())
            return initWithPayload(payload);
    }
    return init(id);
}

void PluginSwitchHotkeyProfile::fillDefaults()
{
    m_record.titleList = QStringList{QStringLiteral("Switch")};
    m_record.iconList = QStringList{kIcon};
    m_record.actionTitle = QStringLiteral("Switch");
    m_profileId.clear();
}

// The stored profile may not be selectable yet if no answer has filled the list; fillList()
// repeats the selection later.
void PluginSwitchHotkeyProfile::syncOwnUI()
{
    face()->setTitle(m_record.title(0));
    face()->setImage(m_record.icon(0));
    switchPanel()->setOffTitle(m_record.title(0));
    switchPanel()->setOffImage(m_record.icon(0));
    switchPanel()->setCurrentProfileItem(m_profileId);
}

int PluginSwitchHotkeyProfile::onKeyUpEvent(const QJsonObject&)
{
    face()->setImage(m_record.icon(0));
    face()->showKeyUp();
    return 0;
}

QString PluginSwitchHotkeyProfile::subject() const
{
    return KxRemoteSubjects::kSubjectSwitchHotkeyProfile;
}

QString PluginSwitchHotkeyProfile::queryTask() const
{
    return KxRemoteCommands::kQueryHotkeyProfile;
}

void PluginSwitchHotkeyProfile::sendQuery()
{
    delegate()->queryHotkeyProfile();
}

void PluginSwitchHotkeyProfile::sendSwitch(const QString& profileId)
{
    delegate()->updateHotkeyProfile(profileId);
}

// --- mixer profiles

PluginSwitchMixerProfile::PluginSwitchMixerProfile(QObject* parent)
    : PluginSwitchProfileBase(QStringLiteral("PluginSwitchMixerProfile"), new WidgetIconPluginSwitchMixerProfile(),
                              new WidgetPluginSwitchMixerProfile(), parent)
{
}

void PluginSwitchMixerProfile::fillDefaults()
{
    m_record.titleList = QStringList{QStringLiteral("Switch")};
    m_record.iconList = QStringList{kIcon};
    m_record.actionTitle = QStringLiteral("Switch");
    m_profileId.clear();
}

void PluginSwitchMixerProfile::setImage()
{
    face()->setImage(m_record.icon(0));
    requestKeyColourSoon();
}

// The image goes through setImage() and not straight to the face, so that the key's light is
// refreshed along with it.
void PluginSwitchMixerProfile::syncOwnUI()
{
    face()->setTitle(m_record.title(0));
    setImage();
    switchPanel()->setPluginTitle(m_record.title(0));
    switchPanel()->setPluginAsset(m_record.icon(0));
    switchPanel()->setCurrentProfileItem(m_profileId);
}

int PluginSwitchMixerProfile::onKeyUpEvent(const QJsonObject&)
{
    setImage();
    face()->showKeyUp();
    return 0;
}

QString PluginSwitchMixerProfile::subject() const
{
    return KxRemoteSubjects::kSubjectSwitchMixerProfile;
}

QString PluginSwitchMixerProfile::queryTask() const
{
    return KxRemoteCommands::kQueryMixerProfile;
}

void PluginSwitchMixerProfile::sendQuery()
{
    delegate()->queryMixerProfile();
}

void PluginSwitchMixerProfile::sendSwitch(const QString& profileId)
{
    delegate()->updateMixerProfile(profileId);
}
