#pragma once
// Our stand-in for the serial dispatch queues the plug-in and the IOKit
// stand-in use: a labelled queue with a thread of its own that runs blocks
// one after the other. Reference counted; the thread ends after the last
// release, once the blocks queued before it have run.

#include "CoreFoundation.h"

#include <functional>

struct dispatch_queue_s;
typedef dispatch_queue_s* dispatch_queue_t;
typedef std::function<void()> dispatch_block_t;

ORV_CA_EXPORT dispatch_queue_t dispatch_queue_create(const char* label, const void* attributes);
ORV_CA_EXPORT void dispatch_retain(dispatch_queue_t queue);
ORV_CA_EXPORT void dispatch_release(dispatch_queue_t queue);
ORV_CA_EXPORT void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
// Runs the block on the queue and waits; on the queue's own thread it runs inline.
ORV_CA_EXPORT void dispatch_sync(dispatch_queue_t queue, dispatch_block_t block);
ORV_CA_EXPORT const char* dispatch_queue_get_label(dispatch_queue_t queue);
// The label of the queue running the calling thread, or null.
ORV_CA_EXPORT const char* dispatch_current_queue_label();
