/*
 * Fills numbered slot folders with copies of the configuration items and records each backup in a
 * JSON history beside them. backupInSlotLater queues a job on the store writer's thread, where
 * backupInSlot copies the items into a temporary folder, swaps that folder with the slot by
 * renaming, and lastly has recordBackup update the history. The query methods read the history
 * again through readHistory on each call, so the root path is the only state an object holds.
 */
#include "profiles/BackupKxSettings.h"

#include "OrvStoreWriter.h"

#include "profiles/BackupItems.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "OrvRegularFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

namespace {

// This name and the keys below are the format on disk: after a change, existing histories would no
// longer be found or would read as if their entries were missing.
const QString kHistoryFileName = QStringLiteral("kxBackupHistory.json");
const QString kSlotsKey = QStringLiteral("backup slots");
const QString kRecentKey = QStringLiteral("recent slot");
const QString kDateKey = QStringLiteral("date");

// On the store writer's thread (a backup runs there) the history is written
// at once; elsewhere it is handed to the writer, and read back as handed on.
bool writeHistory(const QString& path, const QJsonObject& history)
{
    const QByteArray bytes = QJsonDocument(history).toJson(QJsonDocument::Compact);
    if (OrvStoreWriter::onWriterThread())
        return OrvStoreWriter::writeWhole(path, bytes);
    // The true returned below means only that the bytes were handed over; a later failure reaches
    // nobody but the log. The path is captured by value because the callback can run after this
    // function has returned.
    OrvStoreWriter::writeFile(path, bytes, [path](bool written) {
        if (!written)
            qCWarning(lcProfiles).noquote() << "[BackupKxSettings] cannot write" << path;
    });
    return true;
}

QJsonObject initialHistory()
{
    QJsonArray slotList;
    for (int i = 0; i < BackupKxSettings::kSlotCount; ++i)
        slotList.append(QJsonObject{{kDateKey, QString()}});
    return QJsonObject{{kSlotsKey, slotList}, {kRecentKey, -1}};
}

} // namespace

BackupKxSettings::BackupKxSettings(QObject* parent) : QObject(parent), m_root(BackupItems::backupRoot())
{
    // The root comes first because the history file is created inside it.
    if (!QFileInfo::exists(m_root))
        QDir().mkpath(m_root);
    if (!OrvStoreWriter::fileExists(backupHistoryFileName()))
        initBackupHistoryFile();
}

BackupKxSettings::~BackupKxSettings() = default;

QString BackupKxSettings::backupHistoryFileName() const
{
    return m_root + QLatin1Char('/') + kHistoryFileName;
}

void BackupKxSettings::initBackupHistoryFile()
{
    const QString path = backupHistoryFileName();
    qCDebug(lcProfiles).noquote() << "Prepare to initialize backup history file" << path;
    // The method is public, so it tests again: calling it on an existing history leaves the
    // recorded dates alone.
    if (OrvStoreWriter::fileExists(path))
        return;
    if (!writeHistory(path, initialHistory()))
        qCWarning(lcProfiles).noquote() << "[BackupKxSettings] cannot write" << path;
}

QString BackupKxSettings::dateText(const QDateTime& time)
{
    const int hour24 = time.time().hour();
    // Hours 0 and 12 both show as 12, the others as their remainder: 00:05:00 becomes
    // "12:05:00am", 12:05:00 "12:05:00pm" and 15:05:00 "03:05:00pm".
    const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    const QLocale c = QLocale::c();
    return c.toString(time, QStringLiteral("yyyy/MM/dd ")) + QStringLiteral("%1").arg(hour12, 2, 10, QLatin1Char('0'))
           + c.toString(time, QStringLiteral(":mm:ss")) + (hour24 < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

std::optional<QJsonObject> BackupKxSettings::readHistory() const
{
    bool read = false;
    const QByteArray bytes = OrvStoreWriter::readFile(backupHistoryFileName(), &read);
    if (!read)
        return std::nullopt;
    // simplified() turns each run of white space into one space, inside strings too; the dates
    // survive since dateText puts in single spaces only.
    const QString text = QString::fromUtf8(bytes).simplified();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // The empty object differs from nullopt on purpose: recordBackup gives up on nullopt but
    // rebuilds the entries of an empty history.
    return document.isObject() ? document.object() : QJsonObject();
}

bool BackupKxSettings::backupInSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount) {
        qCWarning(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot] refused: no slot" << slot;
        return false;
    }
    const QString slotPath = BackupItems::slotFolder(m_root, slot);
    qCDebug(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot]" << slotPath;
    // The temporary folder below can only be made inside an existing root.
    if (!QDir().mkpath(m_root)) {
        qCCritical(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot] cannot make the backup root" << m_root;
        return false;
    }

    // Build the new content beside the slot; it replaces the slot only when whole.
    QTemporaryDir incoming(m_root + QStringLiteral("/.incoming-XXXXXX"));
    // The temporary folder lies in the root, next to the slots, so it can take a slot's place by a
    // rename. On this early return its destructor deletes whatever was copied so far.
    if (!incoming.isValid() || !BackupItems::copyItems(BackupItems::configFolder(), incoming.path(), "[0]")) {
        qCCritical(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot] backup into" << slotPath
                                         << "failed; the slot is left as it was";
        return false;
    }
    // Derived from the unique temporary name but placed beside that folder, not in it, because the
    // folder itself is about to be renamed.
    const QString replaced = incoming.path() + QStringLiteral("-replaced");
    const bool hadSlot = QFileInfo::exists(slotPath) || QFileInfo(slotPath).isSymLink();
    // The old slot has to step aside first, as rename() does not replace an existing folder.
    if (hadSlot && !QDir().rename(slotPath, replaced)) {
        qCCritical(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot] cannot replace" << slotPath;
        return false;
    }
    // Once this succeeds the temporary path is gone, so the destructor of `incoming` finds nothing
    // to delete and the slot stays. If it fails, the old content goes back under its slot name.
    if (!QDir().rename(incoming.path(), slotPath)) {
        if (hadSlot)
            QDir().rename(replaced, slotPath);
        qCCritical(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot] cannot fill" << slotPath;
        return false;
    }
    // The old content is deleted only now that the new one is in place. If the slot was a link,
    // the link is removed and not the folder it points at.
    if (hadSlot) {
        const QFileInfo old(replaced);
        if (old.isDir() && !old.isSymLink())
            QDir(replaced).removeRecursively();
        else
            QFile::remove(replaced);
    }
    return recordBackup(slot);
}

void BackupKxSettings::backupInSlotLater(int slot, const QObject* context, std::function<void(bool ok)> done)
{
    OrvStoreWriter::run(
        [slot] {
            // The object is created inside the job, so it belongs to the writer's thread and does
            // not depend on the caller's object staying alive.
            BackupKxSettings backup;
            return backup.backupInSlot(slot);
        },
        OrvStoreWriter::runLater(context, std::move(done)));
}

bool BackupKxSettings::recordBackup(int slot)
{
    const std::optional<QJsonObject> history = readHistory();
    // Starting a fresh history here would wipe the dates of the other slots, so an unreadable file
    // ends the backup with false.
    if (!history) {
        qCCritical(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot] cannot read" << backupHistoryFileName();
        return false;
    }
    QJsonArray slotList = history->value(kSlotsKey).toArray();
    // A history that lost its entries (a file that did not parse) gets them
    // back, so that this and later backups are recorded.
    while (slotList.size() < kSlotCount)
        slotList.append(QJsonObject{{kDateKey, QString()}});
    // The index is valid because backupInSlot has limited slot to 0–4 and the loop above
    // guarantees at least five entries.
    slotList[slot] = QJsonObject{{kDateKey, dateText(QDateTime::currentDateTime())}};
    // The object is built anew from these two keys, so any other key in the old file is dropped.
    if (!writeHistory(backupHistoryFileName(), QJsonObject{{kRecentKey, slot}, {kSlotsKey, slotList}})) {
        qCCritical(lcProfiles).noquote() << "[BackupKxSettings][backupInSlot] cannot write" << backupHistoryFileName();
        return false;
    }
    qCDebug(lcProfiles).noquote() << "backup history did update";
    return true;
}

int BackupKxSettings::queryRecentBackupSlot() const
{
    const std::optional<QJsonObject> history = readHistory();
    if (!history)
        return -1;
    // -1 comes from an unreadable file or from the stored start value; a history without a numeric
    // entry gives 0.
    return history->value(kRecentKey).toInt(0);
}

QJsonArray BackupKxSettings::queryBackupHistory() const
{
    const std::optional<QJsonObject> history = readHistory();
    if (!history)
        return {};
    const QJsonArray slotList = history->value(kSlotsKey).toArray();
    qCDebug(lcProfiles).noquote() << "All History" << slotList;
    return slotList;
}

QString BackupKxSettings::queryBackupDate(int slot) const
{
    const std::optional<QJsonObject> history = readHistory();
    if (!history)
        return {};
    qCDebug(lcProfiles).noquote() << "Context" << *history;
    const QJsonArray slotList = history->value(kSlotsKey).toArray();
    // Checked against the list as read, not kSlotCount, since the file may hold fewer entries. The
    // empty text returned is also what a slot without a backup has.
    if (slot < 0 || slot >= slotList.size())
        return {};
    const QString date = slotList.at(slot).toObject().value(kDateKey).toString();
    qCDebug(lcProfiles).noquote() << "backup date(" << slot << ")" << date;
    return date;
}
