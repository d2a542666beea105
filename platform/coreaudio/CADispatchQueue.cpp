/*
 * Owns one serial dispatch queue from construction to destruction and submits blocks to it.
 */
#include "CADispatchQueue.h"

CADispatchQueue::CADispatchQueue(const char* name) : mQueue(dispatch_queue_create(name, nullptr)) {}

CADispatchQueue::~CADispatchQueue()
{
    dispatch_release(mQueue);
}

// Never call this with async false from a block on the same queue: a serial queue would wait for
// itself forever.
void CADispatchQueue::Dispatch(bool async, dispatch_block_t block) const
{
    if (async)
        dispatch_async(mQueue, std::move(block));
    else
        dispatch_sync(mQueue, std::move(block));
}

CADispatchQueue& CADispatchQueue::GetGlobalSerialQueue()
{
    // Allocated once and never deleted, so work submitted during process exit still finds the
    // queue.
    static CADispatchQueue* queue = new CADispatchQueue("com.apple.audio.CADispatchQueue.SerialQueue");
    return *queue;
}
