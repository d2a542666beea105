#pragma once
// Helpers of the firmware tests: a private object armed on a virtual controller,
// a thread-safe recorder of the upgrade signals, and image files.

#include "KxCoreTestSeam.h"
#include "OrvClock.h"
#include "TestSupport.h"
#include "ZdSimFirmware.h"

#include <QtTest/QtTest>

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>

namespace FirmwareTest {

using KxSdk::KxCore;
using KxSdk::KxCorePrivate;
using KxSdk::KxIspChannel;
using Seam = KxSdk::KxCoreTestSeam;

// Arms a private object on a new virtual controller: the render thread runs the
// command queue; the event thread runs too when asked.
inline ZdSim::ControllerPtr arm(KxCorePrivate& d, ZdSim::Model model, const QString& serial, bool events = false)
{
    auto c = ZdSim::Bus::instance().plug(model, serial);
    Seam::arm(d, TestSupport::openHandle(serial), KxCore::modelOfDeviceId(TestSupport::deviceIdOf(model, serial)),
              Seam::RenderThread | (events ? Seam::EventThread : 0));
    ZdSim::Bus::instance().clearLog();
    return c;
}

// Sets the versions the controller reports and reads them into the cache.
inline void setVersions(KxCorePrivate& d, const ZdSim::ControllerPtr& c, std::array<int, 4> a, std::array<int, 4> b,
                        std::array<int, 4> cc, std::array<int, 4> project, int touch)
{
    QByteArray v = c->versionAnswer();
    for (int i = 0; i < 4; ++i) {
        v[2 + i] = char(a[i]);
        v[6 + i] = char(b[i]);
        v[10 + i] = char(cc[i]);
        v[14 + i] = char(project[i]);
    }
    v[19] = char(touch);
    c->setVersionAnswer(v);
    KxSdk::FirmwareVersion fv;
    QCOMPARE(d.device().getFirmwareVersion(fv), 0);
    ZdSim::Bus::instance().clearLog();
}

// Whether the private object holds no prepared image.
inline bool noImages(KxCorePrivate& d)
{
    const auto i = Seam::images(d.firmware());
    return i.n9h26.isEmpty() && i.nuc100.isEmpty() && i.xmos.isEmpty() && i.touch.isEmpty();
}

struct Recorder
{
    QMutex mutex;
    QList<QPair<quint64, quint64>> progress;
    QList<int> status;

    void attach(KxCorePrivate& d)
    {
        QObject::connect(&d, &KxCorePrivate::upgradeProgress, &d, [this](quint64 c, quint64 t) {
            QMutexLocker l(&mutex);
            progress.append({c, t});
        }, Qt::DirectConnection);
        QObject::connect(&d, &KxCorePrivate::upgradeStatus, &d, [this](int e) {
            QMutexLocker l(&mutex);
            status.append(e);
        }, Qt::DirectConnection);
    }
    int statusCount() { QMutexLocker l(&mutex); return int(status.size()); }
    int lastStatus() { QMutexLocker l(&mutex); return status.isEmpty() ? 1 : status.last(); }
    QList<QPair<quint64, quint64>> progressCopy() { QMutexLocker l(&mutex); return progress; }
};

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& contents)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(contents);
    return path;
}

inline QByteArray pattern(int size, int seed = 1)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
    return b;
}

// ISP feature writes (byte 0 = 0x02 or 0x82) of the log, oldest first.
inline QList<QByteArray> ispWrites()
{
    QList<QByteArray> out;
    for (const QByteArray& r : TestSupport::featureWrites())
        if (quint8(r[0]) == 0x02 || quint8(r[0]) == 0x82)
            out << r;
    return out;
}

} // namespace FirmwareTest
