#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QDateTime;

// Copies the application's configuration items (see BackupItems.h) into one
// of five slots, "00" to "04", under the backup root, and keeps the history
// "kxBackupHistory.json" there: {"backup slots": [{"date": …} × 5],
// "recent slot": n} in compact JSON, "recent slot" -1 before the first
// backup. Made by the backup page for one refresh or one backup.
//
// A backup is built in a hidden folder beside the slots and takes the slot's
// place only once every copy is whole, so a failed backup leaves the slot and
// its date as they were.
class BackupKxSettings : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlotCount = 5;

    // Makes the backup root and the history file when they are missing.
    explicit BackupKxSettings(QObject* parent = nullptr);
    ~BackupKxSettings() override;

    QString backupHistoryFileName() const;
    QString backupRoot() const { return m_root; }
    void initBackupHistoryFile();

    // Replaces the slot's content by a copy of the current configuration
    // items and records the date. False, with the slot and the history
    // unchanged, for a slot outside 0–4 or when a copy fails; false as well
    // when the copies are in place but the history could not be written.
    // Run as a job of the store writer (see backupInSlotLater), so that the
    // files copied hold every change handed on before.
    bool backupInSlot(int slot);
    // Runs backupInSlot on the store writer's thread and tells `done` the
    // outcome on the thread of `context`.
    static void backupInSlotLater(int slot, const QObject* context, std::function<void(bool ok)> done);

    int queryRecentBackupSlot() const;
    QJsonArray queryBackupHistory() const;
    QString queryBackupDate(int slot) const;

    // The history's date text: "yyyy/MM/dd hh:mm:ss" on a 12-hour clock
    // followed by "am" or "pm", the same in every locale.
    static QString dateText(const QDateTime& time);

private:
    // The history object; nothing when the file cannot be opened. A text that
    // does not parse reads as an empty object.
    std::optional<QJsonObject> readHistory() const;
    bool recordBackup(int slot);

    QString m_root;
};
