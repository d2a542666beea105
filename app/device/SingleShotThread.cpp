#include "device/SingleShotThread.h"
#include "OrvUserMark.h"

SingleShotThread::SingleShotThread(QObject* parent) : QThread(parent) {}

SingleShotThread::~SingleShotThread()
{
    wait();
}

void SingleShotThread::setCallback(Callback callback, void* argument)
{
    m_user = OrvUserMark::active();
    m_callback = callback;
    m_argument = argument;
}

void SingleShotThread::run()
{
    const OrvUserMark::Scope mark(m_user);
    if (m_callback)
        m_callback(m_argument);
}
