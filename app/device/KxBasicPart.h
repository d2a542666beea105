#pragma once
// The common base of every device sub-interface: a QObject child of the device
// interface that holds the core object and its owner, and tells whether a
// firmware upgrade runs (the sub-interfaces refuse device calls meanwhile).

#include <QtCore/QObject>

namespace KxSdk {
class KxCore;
}
class KxDeviceInterface;

class KxBasicPart : public QObject
{
    Q_OBJECT
public:
    KxBasicPart(KxSdk::KxCore* core, KxDeviceInterface* owner);
    ~KxBasicPart() override;

    // False without an owner; otherwise the class-wide firmware-upgrade flag.
    bool isUpgradingFw() const;

protected:
    KxSdk::KxCore* m_pCore = nullptr;         // not owned
    KxDeviceInterface* m_pOwner = nullptr;    // not owned; the QObject parent
};
