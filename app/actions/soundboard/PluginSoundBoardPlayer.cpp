/*
 * Plays a sound file from a key and keeps the playing state in step with the settings and with the
 * file on disk. Key and trigger events are passed to the base only while the file exists; a
 * trigger then starts, stops or restarts the player according to the play mode. m_playing is the
 * toggle these paths share, so whatever ends the sound has to clear it. Changing the file, mode or
 * output stops playback before the new value is stored, while a volume change applies to the
 * running sound. m_player can be null, and the rest then works without sound.
 */
#include "actions/soundboard/PluginSoundBoardPlayer.h"

#include "actions/soundboard/SoundBoardWidgets.h"

#include "OrvSoundModule.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>

namespace {

Q_LOGGING_CATEGORY(lcSoundBoard, "orv.actions.soundboard")

PluginSoundBoardPlayer::PlayerMaker& playerMaker()
{
    // Being local, the static is built on first use, so a maker can be set during start-up
    // whatever the order in which other statics are initialised.
    static PluginSoundBoardPlayer::PlayerMaker maker;
    return maker;
}

SoundPlayer* makePlayer()
{
    if (playerMaker())
        return playerMaker()();
    return OrvSoundModule::makePlayer();
}

} // namespace

// Missing numbers fall back to play mode 0 and volume 50; missing strings become empty.
void SoundBoardPlayerPayload::read(const QJsonObject& payload)
{
    filePath = payload.value(QStringLiteral("filePath")).toString();
    playMode = ActionPayload::number(payload, QStringLiteral("playMode"), 0);
    volume = ActionPayload::number(payload, QStringLiteral("volume"), 50);
    output = payload.value(QStringLiteral("output")).toString();
}

QJsonObject SoundBoardPlayerPayload::toJson() const
{
    return QJsonObject{{QStringLiteral("filePath"), filePath},
                       {QStringLiteral("playMode"), playMode},
                       {QStringLiteral("volume"), volume},
                       {QStringLiteral("output"), output}};
}

// Takes effect for actions constructed afterwards, since each one asks for its player once, in its
// constructor.
void PluginSoundBoardPlayer::setPlayerMaker(PlayerMaker maker)
{
    playerMaker() = std::move(maker);
}

PluginSoundBoardPlayer::PluginSoundBoardPlayer(QObject* parent)
    : ReflashActionFrame(QStringLiteral("PluginSoundBoardPlayer"), new WidgetIconSoundBoardPlayer(),
                         new WidgetPropertySoundBoardPlayer(), true, parent),
      m_player(makePlayer())
{
    m_record.version = SoundBoardPlayerPayload::kVersion;
}

PluginSoundBoardPlayer::~PluginSoundBoardPlayer()
{
    // The player's destructor stops the sound.
    if (!m_player)
        return;
    // Deletion waits for the event loop, so the player outlives this object for a moment.
    // Disconnecting first keeps a late finished signal from it.
    m_player->disconnect(this);
    m_player->deleteLater();
}

WidgetIconSoundBoardPlayer* PluginSoundBoardPlayer::playerFace() const
{
    return static_cast<WidgetIconSoundBoardPlayer*>(face());
}

WidgetPropertySoundBoardPlayer* PluginSoundBoardPlayer::playerPanel() const
{
    return static_cast<WidgetPropertySoundBoardPlayer*>(panel());
}

void PluginSoundBoardPlayer::fillDefaults()
{
    m_record.titleList = QStringList{QStringLiteral("Player")};
    m_record.iconList = QStringList{kDefaultIcon};
    m_record.actionTitle = QStringLiteral("Player");
    m_settings = SoundBoardPlayerPayload();
}

void PluginSoundBoardPlayer::readOwnKeys(const QJsonObject& payload)
{
    m_settings.read(payload);
}

void PluginSoundBoardPlayer::syncOwnUI()
{
    WidgetPropertySoundBoardPlayer* view = playerPanel();
    face()->setTitle(m_record.title(0));
    face()->setImage(m_record.icon(0));
    view->setPluginTitleList({m_record.title(0)});
    view->setPluginIconList({m_record.icon(0)});
    view->setFilePath(m_settings.filePath);
    // Runs after the path is set and updates the face and panel only if validity changed.
    checkFileInValid();
    view->setVolume(m_settings.volume);
    // The list is rebuilt on each sync, so it is cleared first to avoid duplicates. The mode
    // number is the item's data, which leaves the translated text free to change.
    view->clearPlayItem();
    view->addPlayItem(tr("LAB_SOUNDBOARD_ACTION_PLAYSTOP"), int(PlayStop));
    view->addPlayItem(tr("LAB_SOUNDBOARD_ACTION_PLAYRESTART"), int(PlayRestart));
    view->addPlayItem(tr("LAB_SOUNDBOARD_ACTION_LOOPSTOP"), int(LoopStop));
    view->setCurrentPlayItem(m_settings.playMode);
    reflashOutputList();
}

void PluginSoundBoardPlayer::connectOwn()
{
    WidgetPropertySoundBoardPlayer* view = playerPanel();
    if (m_player)
        connect(m_player, &SoundPlayer::finished, this, &PluginSoundBoardPlayer::onFinished, Qt::UniqueConnection);
    connect(delegate(), &KxMixerPluginDelegate::response, this, &PluginSoundBoardPlayer::response,
            Qt::UniqueConnection);
    connect(view, &WidgetPropertySoundBoardPlayer::volumeDidChange, this, &PluginSoundBoardPlayer::onVolumeDidChange,
            Qt::UniqueConnection);
    connect(view, &WidgetPropertySoundBoardPlayer::soundFileDidChange, this,
            &PluginSoundBoardPlayer::onSoundFileDidChange, Qt::UniqueConnection);
    connect(view, &ActionPropertyPanel::settingDidChange, this, &PluginSoundBoardPlayer::onSettingDidChange,
            Qt::UniqueConnection);
    connect(view, &WidgetPropertySoundBoardPlayer::reflashOutputList, this, &PluginSoundBoardPlayer::reflashOutputList,
            Qt::UniqueConnection);
}

void PluginSoundBoardPlayer::eventReceived(const QJsonObject& event, QJsonObject& reply)
{
    using namespace OrvKxPluginEventType;
    if (!event.contains(kFieldEvent))
        return;
    const QString type = event.value(kFieldEvent).toObject().value(kFieldType).toString();
    if (type == kAppTriggeredEvent || type == kKeyUpEvent || type == kKeyDownEvent) {
        // Checked on each event, because the file can disappear or come back between two presses
        // without a settings change.
        checkFileInValid();
        if (m_fileValid)
            ReflashActionFrame::eventReceived(event, reply);
    } else if (type == kDeviceDidConnectEvent || type == kDeviceDidDisconnectEvent) {
        // The device list is read after a delay, not at once. With this object as context, the
        // call is dropped if the action is destroyed first.
        QTimer::singleShot(kOutputListDelayMs, this, &PluginSoundBoardPlayer::reflashOutputList);
    } else if (type == kPluginWillRemoveEvent) {
        stopPlaying();
    }
}

// File and output are handed over on each trigger, so the player uses the current settings even if
// they were loaded after it was made. An unknown play mode starts and stops nothing.
int PluginSoundBoardPlayer::onAppTriggeredEvent(const QJsonObject&)
{
    if (!m_player) {
        qCInfo(lcSoundBoard).noquote() << "[PluginSoundBoardPlayer] sound playback is off: the key plays nothing";
        return 0;
    }
    m_player->setFile(m_settings.filePath);
    m_player->setOutputDevice(m_settings.output);
    switch (m_settings.playMode) {
    case PlayStop:
    case LoopStop:
        // The first press turns false into true and plays; the second turns it back and stops. If
        // a PlayStop sound ends by itself, onFinished() resets the flag, so the next press plays
        // again.
        m_playing = !m_playing;
        if (m_playing)
            m_player->play();
        else
            m_player->stop();
        break;
    case PlayRestart:
        // Stopping first makes a press during playback start the sound over.
        m_player->stop();
        m_player->play();
        m_playing = true;
        break;
    default:
        break;
    }
    m_player->setVolume(m_settings.volume);
    return 0;
}

// In loop mode m_playing stays true across repeats, so the next press stops the loop. The mode is
// read when the sound ends.
void PluginSoundBoardPlayer::onFinished()
{
    if (m_settings.playMode == LoopStop)
        m_player->play();
    else
        m_playing = false;
}

void PluginSoundBoardPlayer::stopPlaying()
{
    if (m_player)
        m_player->stop();
    m_playing = false;
}

// Subscribing waits for the registration message. A subject message stops the sound whatever else
// it carries.
void PluginSoundBoardPlayer::response(const QJsonObject& message)
{
    const QString task = message.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer)
        delegate()->subscribeSubject(kStopSubject);
    else if (task == KxRemoteCommands::kSubjectMessage)
        stopPlaying();
}

// Returns early while validity is unchanged, so repeated presses don't resend the key colour and
// light level. When the file vanishes the level goes to 0, and when it returns, to 100.
void PluginSoundBoardPlayer::checkFileInValid()
{
    const bool exists = QFileInfo::exists(m_settings.filePath);
    if (exists == m_fileValid)
        return;
    m_fileValid = exists;
    playerFace()->setValid(exists);
    playerPanel()->setValid(exists);
    delegate()->updateFunctionKeyImageColor(m_id);
    delegate()->updateFunctionKeyLedLevel(m_id, exists ? 100 : 0);
}

void PluginSoundBoardPlayer::reflashOutputList()
{
    WidgetPropertySoundBoardPlayer* view = playerPanel();
    view->clearOutputItem();
    QMap<QString, QString> devices;
    if (m_player)
        m_player->getDeviceList(devices);
    // QMap iterates in key order, so the list comes out sorted by key, not by the values.
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it)
        view->addOutputItem(it.value(), it.key());
    view->setCurrentOutputItem(m_settings.output);
}

void PluginSoundBoardPlayer::onVolumeDidChange(int volume)
{
    m_settings.volume = volume;
    if (m_player)
        m_player->setVolume(volume);
    onSetSettingsEvent(QJsonObject());
}

void PluginSoundBoardPlayer::onSoundFileDidChange(const QString& path)
{
    // Stopping also resets m_playing. Were it left true, the next PlayStop press would flip it to
    // false and stop instead of playing the new file.
    stopPlaying();
    m_settings.filePath = path;
    checkFileInValid();
    onSetSettingsEvent(QJsonObject());
}

// One signal serves both lists, so both are read again whichever changed. Playback stops first, so
// a new mode starts from m_playing being false.
void PluginSoundBoardPlayer::onSettingDidChange()
{
    stopPlaying();
    m_settings.playMode = playerPanel()->currentPlayData().toInt();
    m_settings.output = playerPanel()->currentOutputData().toString();
    if (m_player)
        m_player->setOutputDevice(m_settings.output);
    onSetSettingsEvent(QJsonObject());
}
