// Serial dispatch queues and one-shot timers of the driver stand-in, each on
// a thread of its own. A queue's thread holds its state, so a queue released
// from its own thread (a cancellation's completion does that) ends cleanly.

#include "DriverKit.h"

#include "OrvClock.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Runs queued blocks one at a time in the order they arrived, and posts a timer's handler to such
// a queue when its deadline passes. DispatchAsync and Cancel change the shared State under its
// mutex and wake the thread, while runQueue runs the blocks with the mutex free. The timer has the
// same split: WakeAtTime and SetEnable edit its State, and runTimer sleeps until the deadline and
// hands the queue a block that calls the handler. A timer needs a handler and must be enabled by
// its deadline, or that expiry is dropped.
struct IODispatchQueue::State
{
    std::string name;
    std::mutex mutex; // guards blocks, cancelled, completion
    std::condition_variable wake;
    std::deque<Block> blocks;
    bool cancelled = false;
    Block completion;
    std::thread thread;
    std::thread::id threadId;
};

namespace {
void runQueue(std::shared_ptr<IODispatchQueue::State> s)
{
    for (;;) {
        IODispatchQueue::Block block;
        {
            std::unique_lock<std::mutex> lock(s->mutex);
            s->wake.wait(lock, [&] { return !s->blocks.empty() || s->cancelled; });
            // Blocks come before the cancelled flag, so whatever was queued before Cancel still
            // runs.
            if (s->blocks.empty()) {
                // Cancelled and drained: the completion is the last thing to run.
                IODispatchQueue::Block completion = std::move(s->completion);
                s->completion = nullptr;
                // The completion may release the queue, and free() locks this mutex again through
                // Cancel.
                lock.unlock();
                if (completion)
                    completion();
                return;
            }
            block = std::move(s->blocks.front());
            s->blocks.pop_front();
        }
        block();
    }
}
} // namespace

kern_return_t IODispatchQueue::Create(const char* name, uint64_t, uint64_t, IODispatchQueue** queue)
{
    if (!queue)
        return kIOReturnBadArgument;
    auto* q = new IODispatchQueue;
    q->m_state = std::make_shared<State>();
    q->m_state->name = name ? name : "";
    q->m_state->thread = std::thread(runQueue, q->m_state);
    // Stored before the queue is handed to the caller, so no block can run, and ask OnQueue, ahead
    // of it.
    q->m_state->threadId = q->m_state->thread.get_id();
    *queue = q;
    return kIOReturnSuccess;
}

const std::string& IODispatchQueue::name() const
{
    return m_state->name;
}

bool IODispatchQueue::DispatchAsync(Block block)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->cancelled)
        return false;
    m_state->blocks.push_back(std::move(block));
    m_state->wake.notify_all();
    return true;
}

void IODispatchQueue::DispatchSync(Block block)
{
    // Waiting here on the queue's own thread would never end, since that thread is the one that
    // has to run the block.
    if (OnQueue()) {
        block();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    const bool queued = DispatchAsync([&] {
        block();
        // Notifying under the lock keeps doneWake alive: the waiter cannot return and destroy it
        // until this lock is given up.
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
        doneWake.notify_all();
    });
    // A cancelled queue refuses the block, so it does not run and there is nothing to wait for.
    if (!queued)
        return;
    std::unique_lock<std::mutex> lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

kern_return_t IODispatchQueue::Cancel(Block completion)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // The first call wins; the completion of a later one is not stored.
    if (m_state->cancelled)
        return kIOReturnSuccess;
    m_state->cancelled = true;
    m_state->completion = std::move(completion);
    m_state->wake.notify_all();
    return kIOReturnSuccess;
}

bool IODispatchQueue::OnQueue() const
{
    return std::this_thread::get_id() == m_state->threadId;
}

bool IODispatchQueue::isCancelled() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->cancelled;
}

void IODispatchQueue::free()
{
    if (!m_state)
        return;
    // After an earlier Cancel this changes nothing, and the completion given then stays in place.
    Cancel(nullptr);
    if (m_state->thread.joinable()) {
        // A thread cannot join itself. Detached, it drains the remaining blocks on its own
        // reference to the state.
        if (OnQueue())
            m_state->thread.detach();
        else
            m_state->thread.join();
    }
    m_state.reset();
}

// ---------------------------------------------------------------- timer

struct IOTimerDispatchSource::State
{
    std::mutex mutex; // guards everything below
    std::condition_variable wake;
    IODispatchQueue* queue = nullptr; // retained
    TimerAction* action = nullptr;    // retained
    bool armed = false;
    uint64_t deadline = 0;
    std::chrono::steady_clock::time_point fireAt;
    bool enabled = false;
    bool cancelled = false;
    uint64_t generation = 0;
    std::thread thread;
};

namespace {
void runTimer(std::shared_ptr<IOTimerDispatchSource::State> s)
{
    std::unique_lock<std::mutex> lock(s->mutex);
    while (!s->cancelled) {
        if (!s->armed) {
            // A spurious wake does no harm, as the loop tests cancelled and armed again.
            s->wake.wait(lock);
            continue;
        }
        // WakeAtTime raises the generation. If 4 is noted here and the timer is armed again, 5
        // ends the wait and the loop starts over with the new fireAt.
        const uint64_t generation = s->generation;
        const auto fireAt = s->fireAt;
        if (s->wake.wait_until(lock, fireAt, [&] { return s->cancelled || s->generation != generation; }))
            continue; // cancelled or armed again
        s->armed = false;
        // An expiry that finds the timer disabled is lost; enabling it later does not bring it
        // back.
        if (!s->enabled || !s->action || !s->queue)
            continue;
        IOTimerDispatchSource::TimerAction* action = s->action;
        // SetHandler may replace and release the action once the lock is gone, so the block
        // carries a reference of its own.
        action->retain();
        IODispatchQueue* queue = s->queue;
        queue->retain();
        lock.unlock();
        // Checked again on the queue: a timer disabled meanwhile does not fire.
        auto state = s;
        const bool queued = queue->DispatchAsync([state, action] {
            bool run = false;
            {
                std::lock_guard<std::mutex> l(state->mutex);
                run = state->enabled && !state->cancelled;
            }
            // The handler runs without the lock, so it can call WakeAtTime or SetEnable on this
            // same timer.
            if (run)
                action->invokeNow(mach_absolute_time());
            action->release();
        });
        // A refused block does not run, so the reference meant for it is dropped here.
        if (!queued)
            action->release();
        queue->release();
        lock.lock();
    }
}
} // namespace

kern_return_t IOTimerDispatchSource::Create(IODispatchQueue* queue, IOTimerDispatchSource** source)
{
    if (!queue || !source)
        return kIOReturnBadArgument;
    auto* t = new IOTimerDispatchSource;
    t->m_state = std::make_shared<State>();
    queue->retain();
    // Set before the thread starts, which reads it; the reference is kept until free().
    t->m_state->queue = queue;
    t->m_state->thread = std::thread(runTimer, t->m_state);
    *source = t;
    return kIOReturnSuccess;
}

kern_return_t IOTimerDispatchSource::SetHandler(OSAction* action)
{
    auto* typed = dynamic_cast<TimerAction*>(action);
    if (!typed)
        return kIOReturnBadArgument;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Retained before the old one is released, so setting the same action again cannot destroy it.
    typed->retain();
    if (m_state->action)
        m_state->action->release();
    m_state->action = typed;
    return kIOReturnSuccess;
}

kern_return_t IOTimerDispatchSource::WakeAtTime(uint64_t, uint64_t deadline, uint64_t)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->cancelled)
        return kIOReturnNotReady;
    const uint64_t now = mach_absolute_time();
    // A deadline already past gives 0, which also keeps the unsigned subtraction from wrapping.
    // With now 400, deadline 1000 and a scale of 1.0 the wait is 600 ns; with deadline 300 it is
    // 0.
    const double waitNs = deadline > now ? double(deadline - now) * OrvClock::scale() : 0.0;
    m_state->fireAt = std::chrono::steady_clock::now() + std::chrono::nanoseconds(int64_t(waitNs));
    m_state->deadline = deadline;
    m_state->armed = true;
    ++m_state->generation;
    m_state->wake.notify_all();
    return kIOReturnSuccess;
}

kern_return_t IOTimerDispatchSource::SetEnable(bool enable)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // The thread is not woken, because the flag is read only at expiry and again on the queue. An
    // armed deadline survives being disabled and enabled before it.
    m_state->enabled = enable;
    return kIOReturnSuccess;
}

kern_return_t IOTimerDispatchSource::Cancel(IODispatchQueue::Block completion)
{
    IODispatchQueue* queue = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->cancelled)
            return kIOReturnSuccess;
        m_state->cancelled = true;
        m_state->armed = false;
        m_state->wake.notify_all();
        queue = m_state->queue;
    }
    // Joined without the lock, which runTimer needs in order to leave. The handler runs on the
    // queue and not on this thread, so it may itself call Cancel.
    if (m_state->thread.joinable())
        m_state->thread.join();
    // Queued behind expiries already posted. If there is no queue or it refuses, the completion
    // runs on the caller's thread.
    if (completion && !(queue && queue->DispatchAsync(completion)))
        completion();
    return kIOReturnSuccess;
}

void IOTimerDispatchSource::free()
{
    if (!m_state)
        return;
    Cancel(nullptr);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->action)
        m_state->action->release();
    if (m_state->queue)
        m_state->queue->release();
    m_state->action = nullptr;
    m_state->queue = nullptr;
}
