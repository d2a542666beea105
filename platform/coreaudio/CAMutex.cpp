/*
 * Records the owning thread beside a std::mutex, so a nested Lock() by the owner returns false
 * instead of deadlocking, and only the call that took the lock should undo it.
 */
#include "CAMutex.h"

bool CAMutex::Lock()
{
    if (IsOwnedByCurrentThread())
        return false;
    mMutex.lock();
    mOwner = std::this_thread::get_id();
    return true;
}

void CAMutex::Unlock()
{
    if (!IsOwnedByCurrentThread())
        return;
    // Cleared while the mutex is still held; done afterwards, it could erase the next owner's id.
    mOwner = std::thread::id();
    mMutex.unlock();
}

bool CAMutex::Try(bool& acquired)
{
    acquired = false;
    if (IsOwnedByCurrentThread())
        return true;
    if (!mMutex.try_lock())
        return false;
    mOwner = std::this_thread::get_id();
    acquired = true;
    return true;
}
