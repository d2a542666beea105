/*
 * Builds the key faces and property panels of the two sound-board actions and turns user input
 * into signals. The player's panel keeps no settings of its own: setters write into the child
 * widgets, the current-data getters read the combo boxes back, and edits leave as signals. Setters
 * differ in what they announce: a file path is written silently and a combo selection raises
 * nothing, but a volume that differs from the slider's is announced like a user's move.
 */
#include "actions/soundboard/SoundBoardWidgets.h"

#include "remotehandlers/IconFolderFilePicker.h"

#include "widgets/BasePropertyWidget.h"

#include <QtCore/QEvent>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

WidgetIconSoundBoardPlayer::WidgetIconSoundBoardPlayer(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconSoundBoardPlayer"), parent)
{
}

void WidgetIconSoundBoardPlayer::setValid(bool valid)
{
    if (valid)
        hideInvalid();
    else
        showInvalid();
}

WidgetPropertySoundBoardPlayer::WidgetPropertySoundBoardPlayer(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertySoundBoardPlayer"), ActionMode::HideButtonsAndLock, parent)
{
    loadStyle(QStringLiteral(":/actions/styles/WidgetPropertySoundBoardPlayer.qss"));
    QWidget* b = base();
    addLabel(b, "lblFile", QRect(256, 62, 344, 24), tr("LAB_SOUNDBOARD_FILE"));
    m_file = new QLineEdit(b);
    m_file->setObjectName(QStringLiteral("leFile"));
    m_file->setGeometry(256, 86, 310, 24);
    m_file->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_browse = new QPushButton(b);
    m_browse->setObjectName(QStringLiteral("btnSelectFile"));
    m_browse->setGeometry(576, 86, 24, 24);
    m_browse->setToolTip(tr("LAB_TIP_AUDIO_FORMAT"));
    m_fileStatus = addLabel(b, "leFileStatus", QRect(610, 86, 200, 22), tr("LAB_INVALID_SELECTION"));
    m_fileStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fileStatus->setWordWrap(true);
    m_fileStatus->hide();
    addLabel(b, "lblAction", QRect(256, 116, 344, 24), tr("LAB_PLUGIN_ACTION"));
    m_play = addCombo(b, "cbPlay", QRect(256, 140, 344, 24));
    addLabel(b, "lblVolume", QRect(256, 170, 168, 24), tr("LAB_SOUNDBOARD_VOLUME"));
    m_volume = new QSlider(Qt::Horizontal, b);
    m_volume->setObjectName(QStringLiteral("sbVolume"));
    m_volume->setGeometry(256, 194, 168, 22);
    m_volume->setMinimumSize(168, 22);
    m_volume->setRange(0, 100);
    m_volume->setValue(100);
    m_output = addCombo(b, "cbOutput", QRect(432, 194, 168, 24));
    m_output->installEventFilter(this);
    startBase(true, true);
    // The connections come after the initial setValue(100), which is therefore not forwarded as
    // volumeDidChange.
    connect(m_file, &QLineEdit::textChanged, this, &WidgetPropertySoundBoardPlayer::soundFileDidChange);
    connect(m_browse, &QPushButton::clicked, this, &WidgetPropertySoundBoardPlayer::browse);
    // activated is raised by a user's choice alone, so clearing, filling or selecting from code
    // emits no settingDidChange for either combo box.
    connect(m_play, &QComboBox::activated, this, [this](int) { emit settingDidChange(); });
    connect(m_output, &QComboBox::activated, this, [this](int) { emit settingDidChange(); });
    connect(m_volume, &QSlider::valueChanged, this, &WidgetPropertySoundBoardPlayer::volumeDidChange);
}

bool WidgetPropertySoundBoardPlayer::eventFilter(QObject* watched, QEvent* event)
{
    // The list is rebuilt before it opens, so that a device plugged in since shows.
    if (watched == m_output && event->type() == QEvent::MouseButtonPress)
        emit reflashOutputList();
    // The press is not consumed here. With a direct connection the list has been refilled by the
    // time the press goes on.
    return ActionPropertyPanel::eventFilter(watched, event);
}

void WidgetPropertySoundBoardPlayer::browse()
{
    const QString filter = tr("LAB_FILTER_AUDIO_FILES") + QStringLiteral("(*.wav *.mp3)");
    const QString path =
        pickAndCopyFileToIconFolder(this, tr("LAB_FILTER_AUDIO_SELECT"), filter, nullptr, {}, false);
    if (path.isEmpty())
        return;
    setFilePath(path);
    // setFilePath() blocks textChanged, so the signal is emitted by hand, once. Choosing the path
    // already shown is announced too, which textChanged would not do.
    emit soundFileDidChange(path);
}

void WidgetPropertySoundBoardPlayer::setValid(bool valid)
{
    m_fileStatus->setVisible(!valid);
}

void WidgetPropertySoundBoardPlayer::setFilePath(const QString& path)
{
    const QSignalBlocker blocker(m_file);
    m_file->setText(path);
}

void WidgetPropertySoundBoardPlayer::setVolume(int volume)
{
    // The slider clamps to 0..100 and signals real changes only: on a fresh panel 50 emits
    // volumeDidChange(50), while 130 becomes 100, the value already held, and emits nothing.
    m_volume->setValue(volume);
}

void WidgetPropertySoundBoardPlayer::addPlayItem(const QString& text, const QVariant& data)
{
    m_play->addItem(text, data);
}

void WidgetPropertySoundBoardPlayer::clearPlayItem()
{
    m_play->clear();
}

void WidgetPropertySoundBoardPlayer::setCurrentPlayItem(const QVariant& data)
{
    // findData() gives -1 for a value no entry carries, which clears the selection;
    // currentPlayData() then returns an invalid QVariant.
    m_play->setCurrentIndex(m_play->findData(data));
}

QVariant WidgetPropertySoundBoardPlayer::currentPlayData() const
{
    return m_play->currentData();
}

void WidgetPropertySoundBoardPlayer::addOutputItem(const QString& text, const QVariant& data)
{
    m_output->addItem(text, data);
}

void WidgetPropertySoundBoardPlayer::clearOutputItem()
{
    m_output->clear();
}

void WidgetPropertySoundBoardPlayer::setCurrentOutputItem(const QVariant& data)
{
    // Call this after the list is filled: the lookup and the placeholder both depend on the
    // entries present now. A filled list without a match gets an empty placeholder.
    m_output->setCurrentIndex(m_output->findData(data));
    // A list the system left empty says so, rather than showing a blank field.
    m_output->setPlaceholderText(m_output->count() == 0 ? QCoreApplication::translate("QObject", "LAB_NO_DEVICE_FOUND")
                                                        : QString());
}

QVariant WidgetPropertySoundBoardPlayer::currentOutputData() const
{
    return m_output->currentData();
}

WidgetIconSoundBoardStop::WidgetIconSoundBoardStop(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconSoundBoardStop"), parent)
{
}

WidgetPropertySoundBoardStop::WidgetPropertySoundBoardStop(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertySoundBoardStop"), ActionMode::LockTitleAndIcon, parent)
{
    startBase(true, true);
}
