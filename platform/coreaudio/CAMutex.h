#pragma once
// A named, recursive-free mutex with the owner recorded, and its scoped locker.

#include "CoreFoundation.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class ORV_CA_EXPORT CAMutex
{
public:
    explicit CAMutex(const char* name) : mName(name ? name : "") {}
    virtual ~CAMutex() = default;
    CAMutex(const CAMutex&) = delete;
    CAMutex& operator=(const CAMutex&) = delete;

    const char* GetName() const { return mName.c_str(); }
    // Locks; false when the calling thread owned it already (nothing done).
    virtual bool Lock();
    virtual void Unlock();
    // Locks without waiting; `*acquired` tells whether this call took it.
    virtual bool Try(bool& acquired);
    bool IsOwnedByCurrentThread() const { return mOwner.load() == std::this_thread::get_id(); }

    class Locker
    {
    public:
        explicit Locker(CAMutex& mutex) : mMutex(mutex), mNeedsRelease(mutex.Lock()) {}
        ~Locker()
        {
            if (mNeedsRelease)
                mMutex.Unlock();
        }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        CAMutex& mMutex;
        bool mNeedsRelease;
    };

private:
    std::string mName;
    std::mutex mMutex;
    std::atomic<std::thread::id> mOwner{};
};
