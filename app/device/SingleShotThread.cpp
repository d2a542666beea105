/*
 * Runs a stored callback once on its own thread, under the user mark that setCallback() took from
 * its caller; the destructor waits for the end.
 */
#include "device/SingleShotThread.h"
#include "OrvUserMark.h"

#include <utility>

SingleShotThread::SingleShotThread(QObject* parent) : QThread(parent) {}

SingleShotThread::~SingleShotThread()
{
    wait();
}

void SingleShotThread::setCallback(Callback callback, void* argument)
{
    m_user = OrvUserMark::Hold::ofCaller(false);
    m_callback = callback;
    m_argument = argument;
}

void SingleShotThread::run()
{
    // Emptying m_user ties the hold to this call instead of the thread object's lifetime.
    const OrvUserMark::Acting mark(std::exchange(m_user, OrvUserMark::Hold()));
    if (m_callback)
        m_callback(m_argument);
}
