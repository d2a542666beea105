#include "KxDeviceManager.h"

#include "KxCoreCommon.h"
#include "KxDeviceManagerHidapi.h"

#include <QtCore/QDebug>

#include <utility>

namespace KxSdk {

KxDeviceManager* KxDeviceManager::m_pDeviceManager = nullptr;
bool KxDeviceManager::m_released = false;
QMutex KxDeviceManager::m_managerMutex;

KxDeviceManager* KxDeviceManager::getInstance()
{
    QMutexLocker l(&m_managerMutex);
    if (!m_pDeviceManager && !m_released)
        m_pDeviceManager = new KxDeviceManager;
    return m_pDeviceManager;
}

void KxDeviceManager::release()
{
    KxDeviceManager* ended = nullptr;
    {
        QMutexLocker l(&m_managerMutex);
        if (m_released)
            return;
        m_released = true;
        ended = std::exchange(m_pDeviceManager, nullptr);
    }
    if (!ended)
        return;
    // Outside the lock: a hand-off thread may be inside a call that takes it.
    delete ended;
    qCInfo(lcCore).noquote() << QStringLiteral("[SDK] device manager ended");
}

KxDeviceManager::KxDeviceManager()
{
    d = new KxDeviceManagerPrivate;
    connect(d, &KxDeviceManagerPrivate::deviceArrived, this, &KxDeviceManager::deviceArrived);
    connect(d, &KxDeviceManagerPrivate::deviceLeft, this, &KxDeviceManager::deviceLeft);
}

bool KxDeviceManager::arrivalsPending()
{
    return d->arrivalsPending();
}

KxDeviceManager::~KxDeviceManager()
{
    delete d;
}

int KxDeviceManager::getDeviceList(QMap<QString, QString>& devices)
{
    QMutexLocker l(&m_managerMutex);
    return d->getDeviceList(devices);
}

int KxDeviceManager::openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag)
{
    QMutexLocker l(&m_managerMutex);
    return d->openDevice(deviceId, core, flag);
}

void KxDeviceManager::closeDevice(KxSdk::KxCore* core)
{
    QMutexLocker l(&m_managerMutex);
    d->closeDevice(core);
}

KxDeviceManagerPrivate::KxDeviceManagerPrivate()
{
    m_backend = new KxDeviceManagerHidapi;
    connect(m_backend, &KxDeviceManagerHidapi::deviceArrived, this, [this](QString name, QString deviceId) {
        ++m_arrivalsDelivered;
        emit deviceArrived(name, deviceId);
    });
    connect(m_backend, &KxDeviceManagerHidapi::deviceLeft, this, &KxDeviceManagerPrivate::deviceLeft);
    m_backend->start();
}

KxDeviceManagerPrivate::~KxDeviceManagerPrivate()
{
    delete m_backend;
}

int KxDeviceManagerPrivate::getDeviceList(QMap<QString, QString>& devices)
{
    return m_backend->getDeviceList(devices);
}

int KxDeviceManagerPrivate::openDevice(QString& deviceId, KxSdk::KxCore* core, bool flag)
{
    return m_backend->openDevice(deviceId, core, flag);
}

void KxDeviceManagerPrivate::closeDevice(KxSdk::KxCore* core)
{
    m_backend->closeDevice(core);
}

bool KxDeviceManagerPrivate::arrivalsPending()
{
    return m_backend->arrivalsPending(m_arrivalsDelivered);
}

void KxDeviceManagerPrivate::lock()
{
    KxDeviceManagerHidapi::lock();
}

void KxDeviceManagerPrivate::unlock()
{
    KxDeviceManagerHidapi::unlock();
}

} // namespace KxSdk
