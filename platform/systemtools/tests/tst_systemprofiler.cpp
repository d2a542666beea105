// The system report: canned reports in pieces, a start failure, a report that
// never ends (killed at the scaled bound, also when waited for on a thread
// without an event loop), and the Linux report written from a fake /sys and
// /proc.

#include "OrvClock.h"
#include "OrvSystemProfiler.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    // The parent folders are created first, since opening a file for writing does not create them.
    // The file is closed on return, which flushes it before the profiler reads it.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// The cases use the profiler as its callers do: through signals with an event loop running,
// through waitForFinished() on a bare thread, or by calling systemReport() directly for the text
// alone.
class TestSystemProfiler : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every case. The clock scale, the canned reports and the root are
    // process-wide, so without the reset one case would change the next.
    void init()
    {
        // Real time unless a case waits for the bound.
        OrvClock::setScale(1.0);
        OrvSystemProfiler::clearCannedReports();
        OrvSystemProfiler::setSystemRootForTest(QString());
    }

    void pieces()
    {
        OrvSystemProfiler::setCannedReport(QStringLiteral("SPUSBDataType"),
                                           OrvSystemProfiler::CannedReport{{"USB:\n", "    Hub:\n", "      Speed: 480\n"}});
        OrvSystemProfiler profiler;
        QByteArray all;
        int notices = 0;
        connect(&profiler, &OrvSystemProfiler::readyReadStandardOutput, this, [&] {
            // Reading inside the slot also shows that the signal is emitted without the run's lock
            // held; otherwise this read would deadlock.
            ++notices;
            all += profiler.readAllStandardOutput();
        });
        QSignalSpy finished(&profiler, &OrvSystemProfiler::finished);
        QSignalSpy failed(&profiler, &OrvSystemProfiler::startFailed);
        profiler.start({QStringLiteral("SPUSBDataType")});
        // The worker pauses 5 ms between pieces, so three pieces keep the run open for at least 10
        // ms, long enough for this check and the second start.
        QVERIFY(profiler.isRunning());
        // A second start while running starts nothing.
        profiler.start({QStringLiteral("SPUSBDataType")});
        QVERIFY(finished.wait(5000));
        QCOMPARE(all, QByteArray("USB:\n    Hub:\n      Speed: 480\n"));
        // Three pieces need not give three signals, because those that arrive before the event
        // loop turns are announced together. An exact count would depend on timing.
        QVERIFY(notices >= 2);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!profiler.isRunning());
        // Leaves time for a stray end to show up, as there would be if the second start had begun
        // a run of its own.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 1);
    }

    void startFailure_data()
    {
        QTest::addColumn<bool>("canned");
        QTest::newRow("canned failure") << true;
        // This row sets no canned report, so the failure comes from systemReport() on the worker
        // thread; the other row fails inside start() itself.
        QTest::newRow("Bluetooth is not available") << false;
    }

    void startFailure()
    {
        QFETCH(bool, canned);
        if (canned) {
            OrvSystemProfiler::CannedReport report;
            report.startFails = true;
            OrvSystemProfiler::setCannedReport(QStringLiteral("SPBluetoothDataType"), report);
        }
        OrvSystemProfiler profiler;
        QSignalSpy finished(&profiler, &OrvSystemProfiler::finished);
        QSignalSpy failed(&profiler, &OrvSystemProfiler::startFailed);
        // The canned report is looked up by the first argument, so the data type has to come
        // before the options.
        profiler.start({QStringLiteral("SPBluetoothDataType"), QStringLiteral("-detailLevel"), QStringLiteral("mini")});
        // Both kinds of failure are queued, so the event loop must run before the spy sees one.
        QVERIFY(failed.wait(5000));
        QCOMPARE(finished.count(), 0);
        QVERIFY(!profiler.isRunning());
        // The run has already failed, so this returns at once without waiting for the bound.
        QVERIFY(!profiler.waitForFinished());
        QVERIFY(profiler.readAllStandardOutput().isEmpty());
    }

    void neverEndsIsKilledAtTheBound()
    {
        OrvSystemProfiler::CannedReport report;
        // A piece is delivered before the run hangs and nobody reads it, so the empty read at the
        // end proves that the kill threw it away.
        report.pieces = {"Hardware:\n      Model Identifier: X1\n"};
        report.neverEnds = true;
        OrvSystemProfiler::setCannedReport(QStringLiteral("SPHardwareDataType"), report);
        // The scale has to be set before start(), which sets the deadline timer.
        OrvClock::setScale(0.01);
        OrvSystemProfiler profiler;
        QSignalSpy finished(&profiler, &OrvSystemProfiler::finished);
        profiler.start({QStringLiteral("SPHardwareDataType")});
        // 60 s scaled to 600 ms.
        QVERIFY(finished.wait(5000));
        QVERIFY(profiler.readAllStandardOutput().isEmpty());
        QVERIFY(!profiler.isRunning());
    }

    void waitOnAThreadWithoutEventLoop()
    {
        OrvSystemProfiler::setCannedReport(QStringLiteral("SPApplicationsDataType"),
                                           OrvSystemProfiler::CannedReport{{"Applications:\n", "    Editor:\n"}});
        QByteArray output;
        bool ended = false;
        // The thread function never enters an event loop, so queued signals cannot arrive there
        // and the end is seen only through the wait condition. The locals are captured by
        // reference and read here only after wait() has returned.
        QScopedPointer<QThread> thread(QThread::create([&] {
            OrvSystemProfiler profiler;
            profiler.start({QStringLiteral("SPApplicationsDataType")});
            ended = profiler.waitForFinished();
            output = profiler.readAllStandardOutput();
        }));
        thread->start();
        QVERIFY(thread->wait(5000));
        QVERIFY(ended);
        QCOMPARE(output, QByteArray("Applications:\n    Editor:\n"));

        OrvSystemProfiler::CannedReport endless;
        // This report has no pieces and no end, so the wait runs until its own bound of 600 ms
        // kills the run. A killed run counts as ended, hence true with empty output.
        endless.neverEnds = true;
        OrvClock::setScale(0.01);
        OrvSystemProfiler::setCannedReport(QStringLiteral("SPApplicationsDataType"), endless);
        // Resetting deletes the first thread object, which is allowed only because that thread has
        // finished.
        thread.reset(QThread::create([&] {
            OrvSystemProfiler profiler;
            profiler.start({QStringLiteral("SPApplicationsDataType")});
            ended = profiler.waitForFinished();
            output = profiler.readAllStandardOutput();
        }));
        thread->start();
        QVERIFY(thread->wait(5000));
        QVERIFY(ended);
        QVERIFY(output.isEmpty());
    }

    void linuxReport()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString r = root.path();
        writeFile(r + "/sys/class/dmi/id/product_name", "ThinkPad X1,2\n");
        writeFile(r + "/sys/class/dmi/id/sys_vendor", "LENOVO\n");
        // The two processors differ in clock rate so that the expected 2.11 GHz shows the first
        // value is kept; the second would give 0.80.
        writeFile(r + "/proc/cpuinfo",
                  "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\ncpu MHz\t\t: 2112.000\n\n"
                  "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\ncpu MHz\t\t: 800.000\n");
        writeFile(r + "/proc/meminfo", "MemTotal:       16314540 kB\nMemFree:         1000 kB\n");
        writeFile(r + "/sys/class/drm/card0/device/uevent", "DRIVER=i915\nPCI_ID=8086:5917\n");
        // One connector is connected and one is not, so exactly one resolution may appear in the
        // report.
        writeFile(r + "/sys/class/drm/card0-eDP-1/status", "connected\n");
        writeFile(r + "/sys/class/drm/card0-eDP-1/modes", "1920x1080\n1280x720\n");
        writeFile(r + "/sys/class/drm/card0-HDMI-A-1/status", "disconnected\n");
        writeFile(r + "/sys/class/graphics/fb0/bits_per_pixel", "32\n");
        writeFile(r + "/sys/bus/usb/devices/1-2/idVendor", "0a12\n");
        writeFile(r + "/sys/bus/usb/devices/1-2/idProduct", "0077\n");
        writeFile(r + "/sys/bus/usb/devices/1-2/product", "ZD77\n");
        writeFile(r + "/sys/bus/usb/devices/1-2/serial", "ZD7700001\n");
        // The interface folder gets a vendor ID as well, so it would be listed as a second device
        // if its colon did not exclude it.
        writeFile(r + "/sys/bus/usb/devices/1-2:1.0/idVendor", "0a12\n");
        OrvSystemProfiler::setSystemRootForTest(r);

        // The result can be dereferenced directly because only the Bluetooth type yields no value.
        const QString hardware = QString::fromUtf8(*OrvSystemProfiler::systemReport(
            {QStringLiteral("SPHardwareDataType"), QStringLiteral("SPDisplaysDataType")}));
        QVERIFY2(hardware.contains("      Model Identifier: ThinkPad X1,2\n"), qPrintable(hardware));
        QVERIFY(hardware.contains("      Processor Name: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n"));
        QVERIFY(hardware.contains("      Processor Speed: 2.11 GHz\n"));
        QVERIFY(hardware.contains("      Memory: 16 GB\n"));
        QVERIFY(hardware.contains("      Chipset Model: i915 (8086:5917)\n"));
        QCOMPARE(hardware.count("Resolution:"), 1);
        QVERIFY(hardware.contains("          Resolution: 1920 x 1080\n"));
        QVERIFY(hardware.contains("          Pixel Depth: 32-Bit Color\n"));

        const QString usb = QString::fromUtf8(*OrvSystemProfiler::systemReport({QStringLiteral("SPUSBDataType")}));
        QVERIFY2(usb.contains("    ZD77:\n"), qPrintable(usb));
        QVERIFY(usb.contains("      Serial Number: ZD7700001\n"));
        QCOMPARE(usb.count("Product ID:"), 1);

        // An empty system gives the section heads only.
        QTemporaryDir empty;
        // Nothing exists below this root, so every file fails to open and the lines that depend on
        // one must be missing.
        OrvSystemProfiler::setSystemRootForTest(empty.path());
        const QString bare = QString::fromUtf8(*OrvSystemProfiler::systemReport({QStringLiteral("SPHardwareDataType")}));
        QVERIFY(!bare.contains("Model Identifier"));
        QVERIFY(!bare.contains("Memory"));
        QVERIFY(!OrvSystemProfiler::systemReport({QStringLiteral("SPBluetoothDataType")}));
    }

    void applicationsFromDesktopEntries()
    {
        QTemporaryDir data;
        // The translated name follows the plain one and must not replace it. The link entry in the
        // next file has a name but is not an application, so it must be left out.
        writeFile(data.path() + "/applications/editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\nX-AppVersion=3.1\n");
        writeFile(data.path() + "/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=Site\n");
        // Both variables are set so that the applications installed on the machine stay out of the
        // report; the second names a folder that does not exist.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path() + "/none"));
        OrvSystemProfiler profiler;
        QSignalSpy finished(&profiler, &OrvSystemProfiler::finished);
        // Going through start() covers the uncanned path, where the worker delivers the whole
        // report as a single piece.
        profiler.start({QStringLiteral("SPApplicationsDataType")});
        QVERIFY(finished.wait(5000));
        const QString report = QString::fromUtf8(profiler.readAllStandardOutput());
        QVERIFY2(report.contains("    Text Editor:\n\n      Version: 3.1\n"), qPrintable(report));
        QVERIFY(!report.contains("Site"));
    }
};

// The main function without a GUI still creates the application object whose event loop delivers
// the queued signals, and it needs no display.
QTEST_GUILESS_MAIN(TestSystemProfiler)

#include "tst_systemprofiler.moc"
