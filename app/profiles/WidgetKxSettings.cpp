/*
 * Turns row presses and two buttons into backup and restore requests. A press reaches selectRow,
 * which stores the slot, restyles all rows and enables the buttons. A backup is started here:
 * after the question it is handed to BackupKxSettings and ends in backupDone. A restore is just
 * announced with restoreBackupSlot, leaving the work to whoever is connected. The constructor
 * leaves the rows without dates, so refreshBackupHistory has to be called to fill them.
 */
#include "profiles/WidgetKxSettings.h"

#include "profiles/BackupKxSettings.h"
#include "profiles/CellBackupInfo.h"
#include "profiles/IBackupPageHost.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "ui_WidgetKxSettings.h"

#include <QtWidgets/QVBoxLayout>

namespace {
// When no translation is found, translate returns the key itself, so a missing text shows up on
// screen as its LAB_ name.
QString tr_(const char* key)
{
    return QCoreApplication::translate("WidgetKxSettings", key);
}
} // namespace

WidgetKxSettings::WidgetKxSettings(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetKxSettings)
{
    m_ui->setupUi(this);
    m_ui->btnBackup->setEnabled(false);
    m_ui->btnRestore->setEnabled(false);
    QWidget* hosts[] = {m_ui->widgetSlot1, m_ui->widgetSlot2, m_ui->widgetSlot3, m_ui->widgetSlot4, m_ui->widgetSlot5};
    // hosts has five entries, so kSlotCount must not exceed 5; a bigger count would index past the
    // array.
    for (int slot = 0; slot < BackupKxSettings::kSlotCount; ++slot) {
        auto* layout = new QVBoxLayout(hosts[slot]);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* row = new CellBackupInfo(hosts[slot]);
        layout->addWidget(row);
        m_rows.append(row);
        connect(row, &CellBackupInfo::selected, this, [this, slot] { selectRow(slot); });
    }
    connect(m_ui->btnBackup, &QPushButton::clicked, this, &WidgetKxSettings::onBackupClicked);
    connect(m_ui->btnRestore, &QPushButton::clicked, this, &WidgetKxSettings::onRestoreClicked);
}

WidgetKxSettings::~WidgetKxSettings()
{
    delete m_ui;
}

CellBackupInfo* WidgetKxSettings::row(int slot) const
{
    // An out-of-range slot gives nullptr, which setRecentBackupSlot relies on to skip the row.
    return slot >= 0 && slot < m_rows.size() ? m_rows.at(slot) : nullptr;
}

void WidgetKxSettings::refreshBackupHistory()
{
    const BackupKxSettings backup;
    const int recent = backup.queryRecentBackupSlot();
    const QJsonArray history = backup.queryBackupHistory();
    for (int i = 0; i < history.size() && i < m_rows.size(); ++i) {
        const QString date = history.at(i).toObject().value(QStringLiteral("date")).toString();
        // When no index equals recent, lblInfo keeps the text it had.
        if (i == recent)
            setRecentBackupSlot(i, date);
        else
            m_rows.at(i)->setBackupDate(date);
    }
}

void WidgetKxSettings::setRecentBackupSlot(int slot, const QString& date)
{
    m_ui->lblInfo->setText(tr_("LAB_SET_LAST_BACKUP_TIME") + QLatin1Char(' ') + date);
    if (CellBackupInfo* cell = row(slot))
        cell->setBackupDate(date);
}

void WidgetKxSettings::selectRow(int slot)
{
    m_selectedSlot = slot;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == slot)
            m_rows.at(i)->setCellSelected();
        else
            m_rows.at(i)->setCellUnselected();
    }
    m_ui->btnBackup->setEnabled(true);
    // A row that shows "No Date" can be backed up into but has nothing to restore.
    m_ui->btnRestore->setEnabled(m_rows.at(slot)->hasDate());
}

void WidgetKxSettings::onBackupClicked()
{
    if (!m_confirmation) {
        qCWarning(lcProfiles).noquote() << "[WidgetKxSettings] no confirmation to ask; backup not started";
        return;
    }
    const bool accepted = m_confirmation->confirm(
        tr_("LAB_POPUP_TITLE_BACKUP_FILE"), QStringLiteral(":/images/img_warning_infor.svg"),
        QStringLiteral("%1\n%2").arg(tr_("LAB_BACKUP_PRIVACY_WARN"), tr_("LAB_BACKUP_SHARE_FILE_WARN")), QString());
    if (!accepted || m_selectedSlot < 0)
        return;
    // Fixed here because the callback runs later, when the user may have selected another row.
    const int slot = m_selectedSlot;
    m_ui->btnBackup->setEnabled(false);
    m_ui->btnRestore->setEnabled(false);
    // Copied by the store writer, after every change handed on before it.
    BackupKxSettings::backupInSlotLater(slot, this, [this, slot](bool ok) { backupDone(slot, ok); });
}

void WidgetKxSettings::backupDone(int slot, bool ok)
{
    if (ok)
        setRecentBackupSlot(slot, BackupKxSettings().queryBackupDate(slot));
    m_ui->btnBackup->setEnabled(true);
    // After a failure the row's date is unchanged, so Restore comes back when the slot already had
    // one. If the very first backup into a slot fails, it stays disabled.
    m_ui->btnRestore->setEnabled(ok || m_rows.at(slot)->hasDate());
    if (!ok) {
        m_confirmation->notify(tr_("LAB_POPUP_TITLE_BACKUP_FILE"), QStringLiteral(":/images/img_warning_fail.svg"),
                               tr_("LAB_BACKUP_FAILED"), QString());
        return;
    }
    emit gaV4BackpuEvent();
}

void WidgetKxSettings::onRestoreClicked()
{
    if (!m_confirmation) {
        qCWarning(lcProfiles).noquote() << "[WidgetKxSettings] no confirmation to ask; restore not started";
        return;
    }
    const bool accepted = m_confirmation->confirm(
        tr_("LAB_POPUP_TITLE_RESTORE_BACKUP"), QStringLiteral(":/images/img_warning_resume.svg"),
        tr_("LAB_RESTORE_BACKUP_ASK"),
        QStringLiteral("%1\n%2").arg(tr_("LAB_RESTORE_BACKUP_WARN"), tr_("LAB_RESTORE_BACKUP_SURE")));
    if (accepted && m_selectedSlot >= 0)
        emit restoreBackupSlot(m_selectedSlot);
}
