// The input-report reader: 58-byte reports as a controller sends them (keys,
// touch, gestures, knobs, level meters, frame acknowledgement), read by the
// event thread of a device object through the virtual controller's read path.
//
// Input: one byte of options (bits 0-1: model ZD77, ZD77L, ZD77G2; bit 2:
// keep the checksums as given instead of fixing them), then up to 32 reports
// of 58 bytes; a shorter tail is sent as a short report.

#include "SimulatedCores.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

namespace {

constexpr int kReportSize = 58;
constexpr int kMaxReports = 32;

// A report the controller sends when nothing happens.
QByteArray idleReport()
{
    return QByteArray(kReportSize, '\0');
}

// The reports of `serial` the bus has seen read.
int readsOf(const QString& serial)
{
    int n = 0;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::Read))
        n += r.serial == serial ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    SimulatedCores::openAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int model = data[0] & 0x3;
    if (model > 2)
        return 0;
    const bool keepChecksums = (data[0] & 0x4) != 0;
    SimulatedCores::Device& device = SimulatedCores::devices()[size_t(model)];

    size_t at = 1;
    int sent = 0;
    for (int n = 0; n < kMaxReports && at < size; ++n) {
        const size_t length = std::min<size_t>(kReportSize, size - at);
        QByteArray report(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;
        if (length == kReportSize && !keepChecksums) {
            quint8 sum = 0;
            for (int i = 0; i < kReportSize - 1; ++i)
                sum = quint8(sum + quint8(report.at(i)));
            report[kReportSize - 1] = char(sum);
        }
        device.controller->injectInput(report);
        ++sent;
    }
    // The reader handles each report before it reads the next: once it has
    // read the second idle report, it has handled everything before it, the
    // first idle report's releases included, and the second changes nothing.
    device.controller->injectInput(idleReport());
    device.controller->injectInput(idleReport());
    sent += 2;

    // Every read is in the bus's log (the previous input left it empty) once
    // the reader is through.
    const QDeadlineTimer deadline(10000);
    while (readsOf(device.controller->serial()) < sent) {
        FuzzSupport::check(!deadline.hasExpired(), "the reader takes every report");
        QThread::usleep(100);
    }
    // Deliver the device object's signals.
    QCoreApplication::processEvents();
    // The bus keeps a log of every transfer for tests; a long run has no use
    // for it. Emptied here, with every signal delivered, an input ends with as
    // many allocations as it began: one that leaves more behind is run again
    // by libFuzzer and then searched for leaks, which took most of the run.
    ZdSim::Bus::instance().clearLog();
    return 0;
}
