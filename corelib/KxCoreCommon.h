#pragma once
// What the components of the private device object share: the report buffers,
// the connected model, the library's result codes, the wire protocol and the
// library's logging category.

#include "KxCore.h"
#include "KxResult.h"
#include "ZdProtocol.h"

#include <QtCore/QLoggingCategory>
#include <array>
#include <atomic>

// Every log line of the core library goes through this category ("orv.corelib").
Q_DECLARE_LOGGING_CATEGORY(lcCore)

namespace KxSdk {

using FeatureData = std::array<unsigned char, ZdProtocol::kFeatureSize>;
using InterruptIn = std::array<unsigned char, ZdProtocol::Input::kSize>;

// The connected model: written by init, read by every component.
class KxDeviceModel
{
public:
    KxCore::DEVICE_MODEL get() const { return KxCore::DEVICE_MODEL(m_value.load()); }
    bool is(KxCore::DEVICE_MODEL model) const { return get() == model; }
    void set(KxCore::DEVICE_MODEL model) { m_value.store(model); }

private:
    std::atomic<qint32> m_value{KxCore::MODEL_UNKNOWN};
};

} // namespace KxSdk
