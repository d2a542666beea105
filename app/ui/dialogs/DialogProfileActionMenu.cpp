/*
 * Translates clicks on a profile popup into events for its owner, with the event id, file suffix
 * and wording chosen from the stored mode. The five profile entries run a modal
 * DialogProfileEventMessage, whose signals come back through eventReceived(); export and import
 * ask for a path and emit directly. Both routes use the ids and title from updateProfileInfo(), so
 * the owner has to set the mode and that data before the user picks an entry.
 */
#include "ui/dialogs/DialogProfileActionMenu.h"

#include "ui_DialogProfileActionMenu.h"
#include "OrvPaths.h"

#include "records/AppEventIds.h"
#include "ui/dialogs/DialogProfileEventMessage.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

namespace {

QString documentsFolder()
{
    return OrvPaths::path(OrvPaths::UserDocuments);
}

} // namespace

DialogProfileActionMenu::DialogProfileActionMenu(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogProfileActionMenu)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("LAB_INFO"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The dialog watches itself, which is how its own Leave event reaches eventFilter().
    installEventFilter(this);
    setMouseTracking(true);
    connect(m_ui->btnAddProfile, &QPushButton::clicked, this, [this] { onProfileEntry(Entry::Add); });
    connect(m_ui->btnCopyProfile, &QPushButton::clicked, this, [this] { onProfileEntry(Entry::Copy); });
    connect(m_ui->btnEditProfile, &QPushButton::clicked, this, [this] { onProfileEntry(Entry::Edit); });
    connect(m_ui->btnDeleteProfile, &QPushButton::clicked, this, [this] { onProfileEntry(Entry::Delete); });
    connect(m_ui->btnRestoreProfile, &QPushButton::clicked, this, [this] { onProfileEntry(Entry::Restore); });
    connect(m_ui->btnExportProfile, &QPushButton::clicked, this, &DialogProfileActionMenu::onExport);
    connect(m_ui->btnImportProfile, &QPushButton::clicked, this, &DialogProfileActionMenu::onImport);
}

DialogProfileActionMenu::~DialogProfileActionMenu()
{
    delete m_ui;
}

void DialogProfileActionMenu::setupProfileMode(AudioMixer::PanelMode mode)
{
    // Stored ahead of the switch, so an unlisted value still steers profileEvent(), onExport() and
    // onImport(), while the buttons and the size stay as the last listed mode left them.
    m_mode = mode;
    switch (mode) {
    case AudioMixer::PANEL_MODE_MIXER:
        m_ui->btnExportProfile->hide();
        m_ui->btnImportProfile->hide();
        resize(125, 152);
        break;
    case AudioMixer::PANEL_MODE_HOTKEY:
    case AudioMixer::PANEL_MODE_DSP:
        m_ui->btnExportProfile->show();
        m_ui->btnImportProfile->show();
        resize(125, 212);
        break;
    default: break;
    }
}

void DialogProfileActionMenu::updateAddProfile(bool enable)
{
    m_ui->btnAddProfile->setEnabled(enable);
}

void DialogProfileActionMenu::updateCopyProfile(bool enable)
{
    m_ui->btnCopyProfile->setEnabled(enable);
}

void DialogProfileActionMenu::updateDeleteProfile(bool enable)
{
    m_ui->btnDeleteProfile->setEnabled(enable);
}

void DialogProfileActionMenu::updateRestoreProfile(bool enable)
{
    m_ui->btnRestoreProfile->setEnabled(enable);
}

void DialogProfileActionMenu::updateProfileInfo(QList<QString> ids, QString name)
{
    // The whole list goes to the question dialog, whereas an export names just the first id.
    m_ids = std::move(ids);
    m_title = std::move(name);
}

// Finds the event by table: the entry picks the row and the stored mode the column. Entry::Edit
// has the value 2, so in mixer mode it gives the third row's PROFILE_MIXER_UPDATE_TITLE.
AudioMixer::ProfileEvent DialogProfileActionMenu::profileEvent(Entry entry) const
{
    using namespace AudioMixer;
    // Columns: hot-key (150 and every other value), mixer (151), DSP (152).
    struct Row
    {
        ProfileEvent hotkey, mixer, dsp;
    };
    // The rows must stay in the order of the Entry enum, because its value is the index; an entry
    // added there without a row here would read past the end.
    static constexpr Row rows[] = {
        {PROFILE_WIDGET_CREATE, PROFILE_MIXER_CREATE, PROFILE_DSP_CREATE},
        {PROFILE_WIDGET_COPY, PROFILE_MIXER_COPY, PROFILE_DSP_COPY},
        {PROFILE_WIDGET_UPDATE_TITLE, PROFILE_MIXER_UPDATE_TITLE, PROFILE_DSP_UPDATE_TITLE},
        {PROFILE_WIDGET_DELETE, PROFILE_MIXER_DELETE, PROFILE_DSP_DELETE},
        {PROFILE_WIDGET_RESTORE, PROFILE_MIXER_RESTORE, PROFILE_DSP_RESTORE},
    };
    const Row& row = rows[int(entry)];
    if (m_mode == PANEL_MODE_DSP)
        return row.dsp;
    if (m_mode == PANEL_MODE_MIXER)
        return row.mixer;
    return row.hotkey;
}

void DialogProfileActionMenu::onProfileEntry(Entry entry)
{
    // The question runs its own event loop, during which the menu may be destroyed. The pointer
    // then turns null and hide() is skipped instead of being called on a dead object.
    QPointer<DialogProfileActionMenu> self = this;
    showDialogProfileEventMessage(profileEvent(entry));
    if (self)
        hide();
}

// Blocks until the question is answered. Events reach eventReceived() while exec() is still
// running, so the owner handles them before the menu hides.
void DialogProfileActionMenu::showDialogProfileEventMessage(AudioMixer::ProfileEvent event)
{
    // Parented to the menu's parent and not to the menu, so the question outlives the menu if that
    // goes first, but is destroyed along with the common parent.
    auto* dialog = new DialogProfileEventMessage(parentWidget(), event, m_ids, m_title);
    connect(dialog, &DialogProfileEventMessage::eventDidDispatch, this, &DialogProfileActionMenu::eventReceived);
    dialog->raise();
    dialog->activateWindow();
    // Guards against the parent deleting the dialog inside exec(); in that case nothing is left to
    // free. The code after exec() touches this local pointer and no member, because the menu
    // itself may be gone too.
    QPointer<QDialog> guard = dialog;
    dialog->exec();
    if (guard)
        guard->deleteLater();
}

void DialogProfileActionMenu::eventReceived(QObject*, int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

void DialogProfileActionMenu::onExport()
{
    QString file;
    QString caption;
    QString filter;
    int eventId = 0;
    // Mixer mode and an unset mode return before a file dialog opens, unlike in profileEvent(),
    // where an unset mode counts as hot-key.
    if (m_mode == AudioMixer::PANEL_MODE_DSP) {
        file = m_title + QStringLiteral(".corvalenAppDsp");
        caption = tr("LAB_SET_BTN_BACKUP_EXPORT");
        filter = tr("DSP Profile") + QStringLiteral(" (*.corvalenAppDsp)");
        eventId = AppEvent::SETTING_EVENT_EXPORT_DSP_PROFILE;
    } else if (m_mode == AudioMixer::PANEL_MODE_HOTKEY) {
        file = m_title + QStringLiteral(".corvalenAppHotkeys");
        caption = tr("LAB_SET_CHOOSE_HOTKEY_PROFILE");
        filter = tr("Hotkey Profile") + QStringLiteral(" (*.corvalenAppHotkeys)");
        eventId = AppEvent::SETTING_EVENT_EXPORT_HOTKEY_PROFILE;
    } else {
        return;
    }
    // The title becomes the proposed file name: "Game" in DSP mode suggests Game.corvalenAppDsp in
    // the documents folder.
    const QString path =
        QFileDialog::getSaveFileName(parentWidget(), caption, documentsFolder() + QLatin1Char('/') + file, filter);
    // An empty path means the user cancelled, so no event is raised.
    if (path.isEmpty())
        return;
    // With no ids stored the "id" key is still present and holds an empty text, so receivers find
    // the same three keys in each export.
    const QJsonObject data{{QStringLiteral("id"), m_ids.isEmpty() ? QString() : m_ids.first()},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("profileTitle"), m_title}};
    emit eventDidDispatch(this, eventId, QVariant(data.toVariantMap()));
}

void DialogProfileActionMenu::onImport()
{
    // Every mode other than DSP is handled as a hot-key import here. Mixer mode would be too, but
    // setupProfileMode() hides the button for it.
    const bool dsp = m_mode == AudioMixer::PANEL_MODE_DSP;
    const QString caption = dsp ? tr("LAB_SET_BTN_BACKUP_IMPORT") : tr("LAB_SET_IMPORT_HOTKEY_PROFILE");
    const QString filter = dsp ? tr("Dsp Profile") + QStringLiteral(" (*.corvalenAppDsp)")
                               : tr("Hotkey Profile") + QStringLiteral(" (*.corvalenAppHotkeys)");
    const int eventId = dsp ? AppEvent::EVENT_DSP_PROFILE_DOWNLOADED : AppEvent::EVENT_HOTKEY_PROFILE_DOWNLOADED;
    const QString path = QFileDialog::getOpenFileName(parentWidget(), caption, documentsFolder(), filter);
    if (path.isEmpty())
        return;
    // The title sent is the file name with its suffix, not the bare profile name: choosing
    // Game.corvalenAppDsp sends "Game.corvalenAppDsp".
    const QVariantMap data{{QStringLiteral("path"), path},
                           {QStringLiteral("profileTitle"), QFileInfo(path).fileName()}};
    emit eventDidDispatch(this, eventId, QVariant(data));
}

bool DialogProfileActionMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A Leave from one of the buttons means the pointer moved within the menu and must not hide
    // it. Passing the event on to the base class lets normal handling continue after hide().
    if (event->type() == QEvent::Leave && watched != m_ui->btnAddProfile && watched != m_ui->btnCopyProfile
        && watched != m_ui->btnEditProfile && watched != m_ui->btnDeleteProfile && watched != m_ui->btnRestoreProfile
        && watched != m_ui->btnExportProfile && watched != m_ui->btnImportProfile)
        hide();
    return QDialog::eventFilter(watched, event);
}
