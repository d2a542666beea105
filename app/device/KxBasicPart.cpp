/*
 * Passes the owner to QObject as parent, so deleting the device interface also deletes its parts.
 */
#include "device/KxBasicPart.h"

#include "device/KxDeviceInterface.h"

KxBasicPart::KxBasicPart(KxSdk::KxCore* core, KxDeviceInterface* owner)
    : QObject(owner), m_pCore(core), m_pOwner(owner)
{
}

KxBasicPart::~KxBasicPart() = default;

bool KxBasicPart::isUpgradingFw() const
{
    return m_pOwner && KxDeviceInterface::isUpgradingFw();
}
