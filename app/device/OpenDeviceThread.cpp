/*
 * Lists the attached devices or opens one of them on a worker thread, choosing by whether a target
 * id was set. The setters must therefore be called before start(), since run() reads their values
 * without a lock. The outcome leaves through eventDidDispatch; an abandoned attempt still runs to
 * its end and hands its core object over to this thread.
 */
#include "device/OpenDeviceThread.h"

#include "records/AppEventIds.h"

#include "KxCore.h"
#include "KxDeviceManager.h"

#include <QtCore/QMap>

OpenDeviceThread::OpenDeviceThread(QObject* parent) : QThread(parent) {}

OpenDeviceThread::~OpenDeviceThread()
{
    // run() may still be using the core, so closing and deleting it has to wait until the thread
    // has returned.
    wait();
    if (m_adoptedCore) {
        if (m_manager)
            m_manager->closeDevice(m_adoptedCore);
        delete m_adoptedCore;
    }
}

void OpenDeviceThread::abandon(KxSdk::KxCore* core)
{
    m_abandoned = true;
    // A repeated call with the same core must not delete it; a null core only marks the attempt as
    // abandoned.
    if (core && core != m_adoptedCore) {
        delete m_adoptedCore;
        m_adoptedCore = core;
    }
}

bool OpenDeviceThread::isAbandoned() const
{
    return m_abandoned;
}

void OpenDeviceThread::setManager(KxSdk::KxDeviceManager* manager)
{
    m_manager = manager;
}

void OpenDeviceThread::set77Core(KxSdk::KxCore* core)
{
    m_core = core;
}

void OpenDeviceThread::setTargetDeviceId(const QString& id)
{
    m_targetId = id;
}

void OpenDeviceThread::run()
{
    if (!m_targetId.isEmpty())
        findTargetIdRun(m_targetId);
    else
        findDeviceList();
}

void OpenDeviceThread::findDeviceList()
{
    if (!m_manager)
        return;
    QMap<QString, QString> list;
    if (m_manager->getDeviceList(list) != 0)
        return;
    QVariantMap devices;
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        devices.insert(it.key(), QVariant(it.value()));
    emit eventDidDispatch(this, DEVICE_EVENT_DEVICE_LIST_FOUND, devices);
}

void OpenDeviceThread::findTargetIdRun(const QString& targetId)
{
    if (!m_manager)
        return;
    QMap<QString, QString> list;
    if (m_manager->getDeviceList(list) != 0)
        return;
    const auto found = list.constFind(targetId);
    if (found == list.cend()) {
        emit eventDidDispatch(this, DEVICE_EVENT_DEVICE_CONNECT_FAILED, QVariantMap());
        return;
    }
    QVariantMap device;
    device.insert(found.key(), QVariant(found.value()));
    QString id = m_targetId;
    const int result = m_manager->openDevice(id, m_core, true);
    emit eventDidDispatch(this, result == 0 ? DEVICE_EVENT_DEVICE_CONNECTED : DEVICE_EVENT_DEVICE_CONNECT_FAILED,
                          device);
}
