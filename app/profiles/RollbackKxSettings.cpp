/*
 * Replaces the live configuration with a backup slot in steps that can be undone: the current
 * items go to a holding folder, the slot's items to a staging folder and from there into place.
 * m_holdFolder is the state these steps share: while it is not empty, the previous items live
 * there and must be put back or, after full success, deleted. The held items are settled before
 * releaseLock runs, so that a process waiting on the lock does not start in the middle. Such a
 * process uses the static waitForPendingRollback, which needs no object and works with its own
 * lock instance.
 */
#include "profiles/RollbackKxSettings.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "OrvProcessLock.h"
#include "OrvStoreWriter.h"
#include "profiles/BackupItems.h"
#include "profiles/profileservices/ProfilesLog.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

namespace {

// How long the rollback waits for the last writes of the run (real time: it
// runs while the program ends).
constexpr int kWritesBeforeRollbackMs = 30000;

// Hidden and system entries count too; without them a hidden item would be left behind in the
// holding or staging folder.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString join(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

// Everything handed to the store writer lands first, so that no write of this
// run comes into the configuration folder once its items are moved aside or
// over the restored items afterwards.
void waitForTheRunsWrites(const char* step)
{
    if (!OrvStoreWriter::waitForWrites(kWritesBeforeRollbackMs))
        qCWarning(lcProfiles).noquote()
            << QStringLiteral("[RollbackKxSettings]%1 the store writer is still writing").arg(QLatin1String(step));
}

} // namespace

QString RollbackKxSettings::toString(WaitResult result)
{
    switch (result) {
    case WaitResult::Free: return QStringLiteral("Free");
    case WaitResult::Released: return QStringLiteral("Released");
    case WaitResult::Stale: return QStringLiteral("Stale");
    case WaitResult::TimedOut: return QStringLiteral("TimedOut");
    case WaitResult::Foreign: return QStringLiteral("Foreign");
    }
    return QStringLiteral("Unknown");
}

RollbackKxSettings::RollbackKxSettings(QObject* parent) : QObject(parent), m_root(BackupItems::backupRoot()) {}

RollbackKxSettings::~RollbackKxSettings()
{
    // Still set when cleanCurrentProfiles has moved the items but no rollback finished. They go
    // back before the lock is released, so a waiting process does not read a configuration with
    // its items missing.
    if (!m_holdFolder.isEmpty())
        putHeldItemsBack();
    releaseLock();
}

QString RollbackKxSettings::lockFilePath()
{
    return OrvPaths::filePath(OrvPaths::Data, QString::fromLatin1(kLockFileName));
}

void RollbackKxSettings::setRollbackSlot(int slot)
{
    if (slot < 0 || slot > 4) {
        qCWarning(lcProfiles).noquote() << "[RollbackKxSettings][setRollbackSlot] refused: no slot" << slot;
        return;
    }
    m_slot = slot;
    // A second call changes just the slot; the lock object from the first call is kept.
    if (m_lock)
        return;
    OrvPaths::ensure(OrvPaths::Data);
    // A kernel lock on the file: nothing is synced, and it is free once its
    // process is gone however it ended.
    m_lock = std::make_unique<OrvProcessLock>(lockFilePath());
    if (!m_lock->tryLock(0))
        qCWarning(lcProfiles).noquote() << "[RollbackKxSettings][setRollbackSlot] the rollback lock" << lockFilePath()
                                        << "is not taken:" << m_lock->error();
}

void RollbackKxSettings::releaseLock()
{
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool RollbackKxSettings::cleanCurrentProfiles()
{
    // rollbackFromSlot calls this even when it has already run on its own. A second holding folder
    // would overwrite the name of the first, and putHeldItemsBack could no longer find those
    // items.
    if (!m_holdFolder.isEmpty())
        return true;
    waitForTheRunsWrites("[cleanCurrentProfiles]");
    const QString config = BackupItems::configFolder();
    const QString hold = join(m_root, QStringLiteral(".rollback-hold-")
                                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")));
    if (!QDir().mkpath(hold)) {
        qCCritical(lcProfiles).noquote() << "[RollbackKxSettings][cleanCurrentProfiles] cannot make" << hold;
        return false;
    }
    // Recorded before the first move, so that a failure halfway can put back what has already
    // moved.
    m_holdFolder = hold;
    QStringList names = BackupItems::listItemFiles(config);
    for (const QString& folder : BackupItems::itemFolders()) {
        // A folder the configuration does not have is no item to hold, so it is left out rather
        // than handed to moveEntry.
        if (QFileInfo(join(config, folder)).isDir())
            names.append(folder);
    }
    for (const QString& name : std::as_const(names)) {
        qCDebug(lcProfiles).noquote() << "[4]Remove File" << join(config, name);
        if (!BackupItems::moveEntry(join(config, name), join(hold, name))) {
            qCCritical(lcProfiles).noquote() << "[RollbackKxSettings][cleanCurrentProfiles] cannot move"
                                             << join(config, name) << "aside; the configuration stays";
            putHeldItemsBack();
            return false;
        }
    }
    return true;
}

bool RollbackKxSettings::putHeldItemsBack()
{
    const QString config = BackupItems::configFolder();
    bool ok = true;
    for (const QString& name : entriesOf(m_holdFolder)) {
        if (!BackupItems::moveEntry(join(m_holdFolder, name), join(config, name))) {
            ok = false;
            qCCritical(lcProfiles).noquote()
                << "[RollbackKxSettings] cannot put" << name << "back; it is kept in" << m_holdFolder;
        }
    }
    // The holding folder goes only when every item went back, and rmdir refuses a folder that is
    // not empty, so leftovers stay on disk. The name is forgotten either way, so the destructor
    // makes no second attempt.
    if (ok)
        QDir(m_root).rmdir(QFileInfo(m_holdFolder).fileName());
    m_holdFolder.clear();
    return ok;
}

bool RollbackKxSettings::rollbackFromSlot(int slot)
{
    waitForTheRunsWrites("[rollbackFromSlot]");
    const QString config = BackupItems::configFolder();
    const QString slotPath = BackupItems::slotFolder(m_root, slot);
    qCDebug(lcProfiles).noquote() << "[2]Rollback from" << slotPath << "to" << config;
    // Common exit for every failure below. When cleanCurrentProfiles itself failed, it has already
    // put the items back and cleared m_holdFolder, hence the check.
    const auto fail = [this](const QString& why) {
        qCCritical(lcProfiles).noquote() << "[RollbackKxSettings][rollbackFromSlot]" << why
                                         << "; the configuration is put back as it was";
        if (!m_holdFolder.isEmpty())
            putHeldItemsBack();
        releaseLock();
        return false;
    };
    // Tested before anything is moved: slot 5 or a missing folder fails with the configuration
    // untouched.
    if (slot < 0 || slot > 4 || !QFileInfo(slotPath).isDir())
        return fail(QStringLiteral("no slot folder ") + slotPath);
    if (!cleanCurrentProfiles())
        return fail(QStringLiteral("the current items cannot be moved aside"));

    // The slot is copied in full before anything enters the configuration folder, so after a copy
    // error just the held items have to return. QTemporaryDir deletes the staging folder, with
    // whatever is left in it, on every return.
    QTemporaryDir staging(m_root + QStringLiteral("/.rollback-staging-XXXXXX"));
    if (!staging.isValid() || !BackupItems::copyItems(slotPath, staging.path(), "[3]"))
        return fail(QStringLiteral("the items of ") + slotPath + QStringLiteral(" cannot be copied"));

    QStringList moved;
    for (const QString& name : entriesOf(staging.path())) {
        const QString target = join(config, name);
        if (!BackupItems::moveEntry(join(staging.path(), name), target)) {
            // Items already placed must go first, because held items may return under the same
            // names. If the third of five moves fails, the first two are deleted here and then
            // fail() brings the held ones back.
            for (const QString& done : std::as_const(moved)) {
                const QFileInfo info(join(config, done));
                if (info.isDir())
                    QDir(info.filePath()).removeRecursively();
                else
                    QFile::remove(info.filePath());
            }
            return fail(QStringLiteral("cannot place ") + target);
        }
        qCDebug(lcProfiles).noquote() << "[4]Copy File" << join(slotPath, name) << "to" << target;
        moved.append(name);
    }

    // Every staged item is in place, so the old ones can go. Clearing the name keeps the
    // destructor from trying to put them back.
    QDir(m_holdFolder).removeRecursively();
    m_holdFolder.clear();
    releaseLock();
    return true;
}

RollbackKxSettings::WaitResult RollbackKxSettings::waitForPendingRollback(int timeoutMs)
{
    const QString path = lockFilePath();
    OrvProcessLock lock(path);
    const QDeadlineTimer deadline = OrvClock::deadline(timeoutMs);
    bool waited = false;
    for (;;) {
        // No lock file: no rollback runs (also when the folder does not exist yet).
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return waited ? WaitResult::Released : WaitResult::Free;
        // Taking it succeeds only when it is free or its process is gone (a
        // link or another account's file in the user's own folder is
        // replaced first: no rollback of this user's holds such a name).
        const bool taken = lock.tryLock(0);
        if (!lock.replaced().isEmpty())
            qCWarning(lcProfiles).noquote() << "[RollbackKxSettings][waitForPendingRollback]" << path << "was"
                                            << lock.replaced() << "and no rollback lock of this user's: replaced";
        if (taken) {
            // Taken just to learn that nobody holds it, so it is given up at once. Success on the
            // first pass means a file without a live holder (Stale); success after a sleep means a
            // holder has let go (Released).
            lock.unlock();
            return waited ? WaitResult::Released : WaitResult::Stale;
        }
        if (lock.failure() == OrvProcessLock::Failure::Unusable) {
            qCWarning(lcProfiles).noquote() << "[RollbackKxSettings][waitForPendingRollback]" << path
                                            << "is no rollback lock of this user's (" + lock.error() + "); going on";
            return WaitResult::Foreign;
        }
        // Tested after the attempt, so even a timeout of 0 tries the lock once.
        if (deadline.hasExpired()) {
            qCWarning(lcProfiles).noquote()
                << "[RollbackKxSettings][waitForPendingRollback] a rollback still holds" << path << "; going on";
            return WaitResult::TimedOut;
        }
        waited = true;
        QThread::msleep(20);
    }
}
