/*
 * Sends a stored volume for one channel of one mix and marks the face while that target cannot be
 * used. response() drives a chain: registration leads to a subscription, its answer or a later
 * push leads to a query, and the query's reply gives the mode. The mode and the chosen deck
 * together decide m_valid, which the face mark and acceptsEvents() follow. Panel edits update the
 * fields first and are then passed on through onSetSettingsEvent.
 */
#include "actions/mixer/PluginVolume.h"

#include "actions/frame/ActionReconnect.h"
#include "actions/mixer/VolumeWidgets.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"

namespace {
const QString kMixerVolumeSubject = QStringLiteral("remote.subject.mixer.volume");
} // namespace

PluginVolume::PluginVolume(QObject* parent)
    : ReflashActionFrame(QStringLiteral("PluginVolume"), new WidgetIconVolume(), new WidgetPropertyVolume(), true,
                         parent)
{
    // While the command server is out of reach the face shows the mark.
    reconnect()->setLost([this] { face()->showInvalid(); });
    // Regaining the connection need not clear the mark: an action that is still invalid keeps it.
    reconnect()->setRestored([this] { controlIconDisable(); });
}

WidgetPropertyVolume* PluginVolume::volumePanel() const
{
    return static_cast<WidgetPropertyVolume*>(panel());
}

void PluginVolume::fillDefaults()
{
    m_record.titleList = QStringList{QStringLiteral("Volume")};
    m_record.iconList = QStringList{kDefaultIcon};
    m_record.actionTitle = QStringLiteral("Volume");
    m_deck = 0;
    m_channel = 0;
    m_volume = 50;
}

void PluginVolume::readOwnKeys(const QJsonObject& payload)
{
    m_deck = ActionPayload::number(payload, QStringLiteral("deck"));
    m_channel = ActionPayload::number(payload, QStringLiteral("channel"));
    m_volume = ActionPayload::number(payload, QStringLiteral("volume"), 50);
}

QJsonObject PluginVolume::ownKeys() const
{
    return QJsonObject{
        {QStringLiteral("deck"), m_deck}, {QStringLiteral("channel"), m_channel}, {QStringLiteral("volume"), m_volume}};
}

void PluginVolume::syncOwnUI()
{
    ReflashActionFrame::syncOwnUI();
    WidgetPropertyVolume* view = volumePanel();
    // The lists are filled anew: a second sync (a second init) would list
    // every entry twice.
    view->clearModeItem();
    view->clearChannelItem();
    view->addModeItem(tr("LAB_VOLUME_MODE1"), 0);
    view->addModeItem(tr("LAB_VOLUME_MODE2"), 1);
    // The position becomes the item's data and comes back as m_channel, so a new order would
    // change what saved numbers mean: 2 is "CONSOLE".
    static const char* const kChannels[] = {"MIC", "LINE IN", "CONSOLE", "SYSTEM", "GAME", "CHAT"};
    for (int i = 0; i < 6; ++i)
        view->addChannelItem(QString::fromLatin1(kChannels[i]), i);
    // The selection comes after the filling, because the entries it refers to must exist by then.
    view->setCurrentModeItem(m_deck);
    view->setCurrentChannelItem(m_channel);
    view->setVolume(m_volume);
}

void PluginVolume::connectOwn()
{
    WidgetPropertyVolume* view = volumePanel();
    connect(view, &ActionPropertyPanel::settingDidChange, this, &PluginVolume::settingDidChange, Qt::UniqueConnection);
    connect(view, &WidgetPropertyVolume::volumeDidChange, this, &PluginVolume::onVolumeDidChange, Qt::UniqueConnection);
    connect(delegate(), &KxMixerPluginDelegate::response, this, &PluginVolume::response, Qt::UniqueConnection);
}

void PluginVolume::controlIconDisable()
{
    if (m_valid)
        face()->hideInvalid();
    else
        face()->showInvalid();
}

void PluginVolume::updateValidity()
{
    // Only mode 0 with deck 1 is invalid: mode 0 with deck 0 gives true, and so does mode 1 with
    // deck 1.
    m_valid = m_mixerMode != 0 || m_deck != 1;
    controlIconDisable();
}

void PluginVolume::response(const QJsonObject& reply)
{
    if (!reply.contains(QStringLiteral("task")))
        return;
    const QString task = reply.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer) {
        delegate()->subscribeSubject(kMixerVolumeSubject);
    } else if (task == KxRemoteCommands::kSubscribeSubject || task == KxRemoteCommands::kSubjectMessage) {
        // The content of a push is not used; it only prompts a fresh query.
        delegate()->queryMixerVolume();
    } else if (task == KxRemoteCommands::kQueryMixerVolume) {
        if (!reply.contains(QStringLiteral("success"))) {
            // Until a reply carries "success" the last known mode and validity stand.
            OrvClock::singleShot(kRequeryMs, this, [this] { delegate()->queryMixerVolume(); });
            return;
        }
        m_mixerMode = reply.value(QStringLiteral("mode")).toInt(0);
        updateValidity();
    }
}

void PluginVolume::settingDidChange()
{
    // The deck must be stored before updateValidity() tests it. The volume is not read here, as it
    // arrives through its own signal.
    m_deck = volumePanel()->currentModeData().toInt();
    m_channel = volumePanel()->currentChannelData().toInt();
    updateValidity();
    onSetSettingsEvent(QJsonObject());
}

void PluginVolume::onVolumeDidChange(int volume)
{
    m_volume = volume;
    onSetSettingsEvent(QJsonObject());
}

int PluginVolume::onKeyUpEvent(const QJsonObject& event)
{
    ReflashActionFrame::onKeyUpEvent(event);
    requestKeyColourSoon();
    return 0;
}

int PluginVolume::onAppTriggeredEvent(const QJsonObject&)
{
    // The value is absolute, so triggering twice sends the same volume twice instead of stepping
    // it.
    delegate()->updateMixerVolume(m_deck, m_channel, m_volume);
    return 0;
}
