#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class OrvProcessLock;

// Holds a restore request and carries it out while the application object is
// destroyed at exit: the current configuration items are moved aside into a
// holding folder in the backup root (cleanCurrentProfiles), then the slot's
// items are copied into a staging folder, checked, and moved into the
// configuration folder (rollbackFromSlot). Only then is the holding folder
// removed. Any failure puts the held items back and leaves the slot as it was.
//
// From setRollbackSlot() until the rollback has ended, the process holds the
// lock file "rollback.lock" in the application-data folder; a new process
// calls waitForPendingRollback() before it reads the configuration.
class RollbackKxSettings : public QObject
{
    Q_OBJECT

public:
    enum class WaitResult : int
    {
        Free = 0,     // no rollback was running
        Released = 1, // a rollback was running and has ended
        Stale = 2,    // the lock was left by a process that is gone
        TimedOut = 3, // a live process still holds the lock
        Foreign = 4,  // the name holds no lock file of this user's that can
                      // be used (another account's, a link): no rollback of
                      // this user's to wait for
    };
    static QString toString(WaitResult result);

    static constexpr int kWaitTimeoutMs = 30000; // scaled by OrvClock
    static constexpr const char* kLockFileName = "rollback.lock";

    explicit RollbackKxSettings(QObject* parent = nullptr);
    ~RollbackKxSettings() override;

    // Records the slot to restore at exit (0–4; others are refused) and takes
    // the rollback lock.
    void setRollbackSlot(int slot);
    // The recorded slot, or -1.
    int needToRollback() const { return m_slot; }

    // Moves the current items into the holding folder; false (and everything
    // back in place) when one cannot be moved.
    bool cleanCurrentProfiles();
    // Brings the slot's items into the configuration folder (holding the
    // current ones first when cleanCurrentProfiles has not run). False when
    // the slot is missing or a step fails: the configuration folder then holds
    // what it held before. Ends the rollback and releases the lock.
    bool rollbackFromSlot(int slot);

    // Returns once no rollback holds the lock (or it is stale), or after the
    // scaled timeout, and says which.
    static WaitResult waitForPendingRollback(int timeoutMs = kWaitTimeoutMs);
    static QString lockFilePath();

private:
    bool putHeldItemsBack();
    void releaseLock();

    int m_slot = -1;
    QString m_root;
    QString m_holdFolder;
    std::unique_ptr<OrvProcessLock> m_lock;
};
