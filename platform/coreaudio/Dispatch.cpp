/*
 * Runs queued blocks in order on one thread per queue, with the mutex guarding both the block list
 * and the ending flag. dispatch_async appends and wakes the thread, and dispatch_sync builds on it
 * by waiting for its block to report back. The thread-local t_current tells a call made from a
 * queue's own thread, which must neither wait for nor join itself.
 */
#include "Dispatch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct dispatch_queue_s
{
    std::string label;
    std::atomic<int> refs{1};
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<dispatch_block_t> blocks;
    bool ending = false;
    std::thread thread;
};

namespace {
thread_local dispatch_queue_s* t_current = nullptr;

void runQueue(dispatch_queue_s* q)
{
    t_current = q;
    std::unique_lock<std::mutex> lock(q->mutex);
    for (;;) {
        q->wake.wait(lock, [q] { return !q->blocks.empty() || q->ending; });
        // Reached with an empty list only when ending is set, so blocks already queued still run
        // first.
        if (q->blocks.empty())
            break;
        dispatch_block_t block = std::move(q->blocks.front());
        q->blocks.pop_front();
        // Unlocked while the block runs, so that the block can itself queue more work here.
        lock.unlock();
        block();
        lock.lock();
    }
}
} // namespace

dispatch_queue_t dispatch_queue_create(const char* label, const void*)
{
    auto* q = new dispatch_queue_s;
    q->label = label ? label : "";
    q->thread = std::thread(runQueue, q);
    return q;
}

void dispatch_retain(dispatch_queue_t queue)
{
    if (queue)
        queue->refs.fetch_add(1);
}

void dispatch_release(dispatch_queue_t queue)
{
    if (!queue || queue->refs.fetch_sub(1) != 1)
        return;
    {
        // Set under the mutex so the change cannot slip between the thread's test of the flag and
        // its going to sleep.
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->ending = true;
    }
    queue->wake.notify_all();
    if (t_current == queue) {
        // The last release from a block of the queue itself: it ends on its own.
        queue->thread.detach();
        return; // the queue's memory stays (a few bytes) rather than being freed under its thread
    }
    queue->thread.join();
    delete queue;
}

void dispatch_async(dispatch_queue_t queue, dispatch_block_t block)
{
    if (!queue || !block)
        return;
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->blocks.push_back(std::move(block));
    }
    queue->wake.notify_one();
}

void dispatch_sync(dispatch_queue_t queue, dispatch_block_t block)
{
    if (!queue || !block)
        return;
    if (t_current == queue) {
        block();
        return;
    }
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    dispatch_async(queue, [&] {
        block();
        std::lock_guard<std::mutex> lock(m);
        finished = true;
        // Notified while m is held: the waiter cannot return and destroy done until this call is
        // over.
        done.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    done.wait(lock, [&] { return finished; });
}

const char* dispatch_queue_get_label(dispatch_queue_t queue)
{
    return queue ? queue->label.c_str() : "";
}

const char* dispatch_current_queue_label()
{
    return t_current ? t_current->label.c_str() : nullptr;
}
