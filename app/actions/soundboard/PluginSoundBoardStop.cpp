/*
 * Gives a key whose trigger publishes the stop subject through the server delegate; it keeps no
 * reference to the players, because the subject constant declared by the player class is all that
 * links the two sides.
 */
#include "actions/soundboard/PluginSoundBoardStop.h"

#include "actions/soundboard/PluginSoundBoardPlayer.h"
#include "actions/soundboard/SoundBoardWidgets.h"

#include "delegates/KxMixerPluginDelegate.h"

PluginSoundBoardStop::PluginSoundBoardStop(QObject* parent)
    : ReflashActionFrame(QStringLiteral("PluginSoundBoardStop"), new WidgetIconSoundBoardStop(),
                         new WidgetPropertySoundBoardStop(), true, parent)
{
}

void PluginSoundBoardStop::fillDefaults()
{
    m_record.titleList = QStringList{QStringLiteral("Stop")};
    m_record.iconList = QStringList{kDefaultIcon};
    m_record.actionTitle = QStringLiteral("Stop");
}

bool PluginSoundBoardStop::initWithPreset(const QJsonObject& preset)
{
    // The versioned reader: a preset without "titlelist" gives an empty title.
    QJsonObject versioned = preset;
    // insert() replaces a "version" the preset already carries, so the payload reader gets
    // m_record.version.
    versioned.insert(QStringLiteral("version"), m_record.version);
    return initWithPayload(versioned);
}

int PluginSoundBoardStop::onAppTriggeredEvent(const QJsonObject&)
{
    delegate()->subjectSendMessage(PluginSoundBoardPlayer::kStopSubject);
    return 0;
}
