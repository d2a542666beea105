#pragma once
// Fixtures for the device-settings tests: a private object either armed on a
// virtual controller (its render thread executes commands) or left without an
// engine, so that asynchronous commands stay in the queue to be inspected.

#include "KxCoreTestSeam.h"
#include "ZdSimTestSupport.h"
#include "ZdSimSettings.h"

#include <QtCore/QStringList>
#include <functional>

namespace SettingsTest {

using KxSdk::KxCore;
using KxSdk::KxCorePrivate;
using Seam = KxSdk::KxCoreTestSeam;

inline KxCore::DEVICE_MODEL coreModel(ZdSim::Model m)
{
    switch (m) {
    case ZdSim::Model::ZD77: return KxCore::MODEL_ZD77;
    case ZdSim::Model::ZD77L: return KxCore::MODEL_ZD77L;
    case ZdSim::Model::ZD77G2: return KxCore::MODEL_ZD77G2;
    }
    return KxCore::MODEL_UNKNOWN;
}

// Arms a private object on a new virtual controller and starts its render
// thread only, without the device reads of a full init.
inline ZdSim::ControllerPtr startEngine(KxCorePrivate& d, ZdSim::Model model, const QString& serial)
{
    auto c = ZdSim::Bus::instance().plug(model, serial);
    Seam::arm(d, TestSupport::openHandle(serial), coreModel(model), Seam::RenderThread);
    ZdSim::Bus::instance().clearLog();
    return c;
}

// One queued command as text: the report's bytes up to its last non-zero byte in
// hexadecimal, then "@pre/post" with its delays in milliseconds.
inline QString describe(const KxSdk::KxCommandEngine::CommandData& c)
{
    int last = 63;
    while (last > 0 && c.data[size_t(last)] == 0)
        --last;
    QByteArray b(reinterpret_cast<const char*>(c.data.data()), last + 1);
    return QString::fromLatin1(b.toHex()) + QStringLiteral("@%1/%2").arg(c.preDelay).arg(c.postDelay);
}

// Takes every command out of a private object's queue (no engine running).
inline QStringList takeQueued(KxCorePrivate& d)
{
    QStringList out;
    for (const auto& c : Seam::takeQueued(d.engine()))
        out << describe(c);
    return out;
}

// Feature writes the virtual controller received, as hexadecimal up to the
// last non-zero byte.
inline QStringList sentReports()
{
    QStringList out;
    for (const QByteArray& r : TestSupport::featureWrites()) {
        int last = int(r.size()) - 1;
        while (last > 0 && r[last] == 0)
            --last;
        out << QString::fromLatin1(r.left(last + 1).toHex());
    }
    return out;
}

// Whether every queued command has been sent and finished.
inline bool commandsSent(KxCorePrivate& d)
{
    return d.engine().msUntilDue() < 0;
}

using Op = std::function<int(KxCorePrivate&)>;

} // namespace SettingsTest

Q_DECLARE_METATYPE(SettingsTest::Op)
