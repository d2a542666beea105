#pragma once
// A labelled serial queue (Dispatch.h) with asynchronous and synchronous
// submission, and the process's global serial queue, which runs the
// plug-in's deferred work.

#include "Dispatch.h"

#include <string>

class ORV_CA_EXPORT CADispatchQueue
{
public:
    explicit CADispatchQueue(const char* name);
    virtual ~CADispatchQueue();
    CADispatchQueue(const CADispatchQueue&) = delete;
    CADispatchQueue& operator=(const CADispatchQueue&) = delete;

    // Runs the block on the queue: `async` returns at once, else it waits.
    void Dispatch(bool async, dispatch_block_t block) const;
    dispatch_queue_t GetDispatchQueue() const { return mQueue; }
    const char* GetLabel() const { return dispatch_queue_get_label(mQueue); }

    // Labelled "com.apple.audio.CADispatchQueue.SerialQueue"; never destroyed.
    static CADispatchQueue& GetGlobalSerialQueue();

private:
    dispatch_queue_t mQueue;
};
