#include "device/SingleShotThread.h"

SingleShotThread::SingleShotThread(QObject* parent) : QThread(parent) {}

SingleShotThread::~SingleShotThread()
{
    wait();
}

void SingleShotThread::setCallback(Callback callback, void* argument)
{
    m_callback = callback;
    m_argument = argument;
}

void SingleShotThread::run()
{
    if (m_callback)
        m_callback(m_argument);
}
