// The system description read from canned hardware reports (labels, the
// untrimmed values, the warnings, start failure and a report that never
// ends), the system facts under a German locale, the installed-software scan
// on its thread, and the done notice of the hub's seam.

#include "cloud/diagnostics/CollectSystemInfo.h"
#include "cloud/diagnostics/SoftwareScannerThread.h"
#include "cloud/diagnostics/SystemInfoCollection.h"

#include "OrvClock.h"
#include "OrvSystemProfiler.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

const QString kHardware = QStringLiteral("SPHardwareDataType");

void canned(const QList<QByteArray>& pieces, bool neverEnds = false, bool startFails = false)
{
    OrvSystemProfiler::CannedReport report;
    report.pieces = pieces;
    report.neverEnds = neverEnds;
    report.startFails = startFails;
    OrvSystemProfiler::setCannedReport(kHardware, report);
}

const QByteArray kMacBook = "Hardware:\n\n    Hardware Overview:\n\n"
                            "      Model Name: MacBook Pro\n"
                            "      Model Identifier: MacBookPro16,1\n"
                            "      Processor Name: 8-Core Intel Core i9\n"
                            "      Processor Speed: 2,3 GHz\n"
                            "      Memory: 16 GB\n"
                            "      Serial Number (system): C02XXXXXXX\n"
                            "Graphics/Displays:\n\n    AMD Radeon Pro 5500M:\n\n"
                            "      Chipset Model: AMD Radeon Pro 5500M\n"
                            "      Displays:\n        Color LCD:\n"
                            "          Resolution: 3072 x 1920 Retina\n"
                            "          Pixel Depth: 32-Bit Color (ARGB8888)\n"
                            "        DELL U2720Q:\n"
                            "          Resolution: 3840 x 2160 (2160p/4K UHD 1 - Ultra High Definition)\n"
                            "          Pixel Depth: 30-Bit Color (ARGB2101010)\n";

const QStringList kFactKeys{QStringLiteral("SystemVersion"), QStringLiteral("KernelVersion"), QStringLiteral("Country"),
                            QStringLiteral("SystemLanguage"), QStringLiteral("Platform")};

} // namespace

class TestDiagnosticsReader : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        OrvClock::setScale(1.0);
        OrvSystemProfiler::clearCannedReports();
    }

    void labels_data();
    void labels();
    void readsTheReportInPieces();
    void missingProcessorWarnsInTheGetter();
    void startFailureEndsLikeAnEmptyReport();
    void reportThatNeverEndsIsBounded();
    void systemFactsOfTheLocale();
    void scannerDeliversOnItsThread();
    void scannerStartedTwiceRunsOnce();
    void scannerDestroyedDuringAnEndlessReport();
    void collectionSeamAnnouncesDone();
};

void TestDiagnosticsReader::labels_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");  // "<absent>" when the key is missing

    QTest::newRow("model: comma replaced, blank kept")
        << "      Model Identifier: MacBookPro16,1" << "Motherboard" << " MacBookPro16_1";
    QTest::newRow("model: two commas") << "Model Identifier: Mac14,7,2" << "Motherboard" << " Mac14_7_2";
    QTest::newRow("model missing") << "Memory: 8 GB" << "Motherboard" << "unknown";
    QTest::newRow("processor name and speed")
        << "Processor Name: Intel Core i5\nProcessor Speed: 1,4 GHz" << "CPU" << " Intel Core i5  1,4 GHz";
    QTest::newRow("processor name without speed") << "Processor Name:" << "CPU" << "unknown";
    QTest::newRow("no processor name") << "Processor Speed: 3 GHz" << "CPU" << "<absent>";
    QTest::newRow("memory") << "      Memory: 16 GB" << "RAM" << " 16 GB";
    QTest::newRow("no memory") << "Model Identifier: X" << "RAM" << "<absent>";
    QTest::newRow("two displays: the first one") << QString::fromUtf8(kMacBook) << "Resolution" << " 3072 x 1920 Retina";
    QTest::newRow("pixel depth of the first display")
        << QString::fromUtf8(kMacBook) << "PixelDepth" << " 32-Bit Color (ARGB8888)";
    QTest::newRow("framebuffer depth without pixel depth")
        << "Chipset Model: GT 120\nFramebuffer Depth: 24-Bit Color (ARGB8888)" << "PixelDepth"
        << " 24-Bit Color (ARGB8888)";
    QTest::newRow("neither depth") << "Chipset Model: GT 120" << "PixelDepth" << "<absent>";
    QTest::newRow("value cut at its own colon") << "Resolution: 10:20" << "Resolution" << " 10";
    QTest::newRow("label is case-sensitive") << "chipset model: x" << "GPU" << "<absent>";
    QTest::newRow("carriage returns end lines") << "Memory: 4 GB\r\nChipset Model: Y\r" << "RAM" << " 4 GB";
}

void TestDiagnosticsReader::labels()
{
    QFETCH(QString, report);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QMap<QString, QString> info = CollectSystemInfo::parseReport(report);
    if (expected == QLatin1String("<absent>"))
        QVERIFY2(!info.contains(key), qPrintable(info.value(key)));
    else
        QCOMPARE(info.value(key), expected);
    for (const QString& value : info)
        QVERIFY(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')));
}

void TestDiagnosticsReader::readsTheReportInPieces()
{
    canned({kMacBook.left(100), kMacBook.mid(100, 300), kMacBook.mid(400)});
    CollectSystemInfo reader;
    QSignalSpy done(&reader, &CollectSystemInfo::done);
    reader.exec();
    QVERIFY(reader.isRunning());
    QVERIFY(done.wait(5000));
    QVERIFY(!reader.isRunning());
    QCOMPARE(reader.getModelId(), QStringLiteral(" MacBookPro16_1"));
    QCOMPARE(reader.getCpuInfo(), QStringLiteral(" 8-Core Intel Core i9  2,3 GHz"));
    QCOMPARE(reader.getMemoryInfo(), QStringLiteral(" 16 GB"));
    QCOMPARE(reader.getGpuInfo(), QStringLiteral(" AMD Radeon Pro 5500M"));
    QCOMPARE(reader.getGaEventName(), QStringLiteral("SystemInfo"));
    QCOMPARE(reader.systemInfo().value(QStringLiteral("Platform")), QStringLiteral("macOS Platform"));
    QCOMPARE(reader.systemInfo().size(), 11);
    // The serial number of the report stays out of the result.
    for (const QString& value : reader.systemInfo())
        QVERIFY(!value.contains(QStringLiteral("C02XXXXXXX")));
    QCOMPARE(reader.objectName(), QString());
}

void TestDiagnosticsReader::missingProcessorWarnsInTheGetter()
{
    canned({"Model Identifier: iMac20,1\nMemory: 8 GB\n"});
    CollectSystemInfo reader;
    QSignalSpy done(&reader, &CollectSystemInfo::done);
    QTest::ignoreMessage(QtWarningMsg, "void CollectSystemInfo::readSystemInfo() [GA][ProcessorName][NotFound]");
    QTest::ignoreMessage(QtWarningMsg, "void CollectSystemInfo::readSystemInfo() not found chipset model");
    QTest::ignoreMessage(QtWarningMsg, "void CollectSystemInfo::readSystemInfo() not found resolution");
    QTest::ignoreMessage(QtWarningMsg, "void CollectSystemInfo::readSystemInfo() not found pixel depth");
    QTest::ignoreMessage(QtWarningMsg, "void CollectSystemInfo::readSystemInfo() not found framebuffer depth");
    reader.exec();
    QVERIFY(done.wait(5000));
    QVERIFY(!reader.systemInfo().contains(QStringLiteral("CPU")));
    QTest::ignoreMessage(QtWarningMsg, "[CollectSystemInfo][getCpuInfo][empty]");
    QCOMPARE(reader.getCpuInfo(), QString());
    QTest::ignoreMessage(QtWarningMsg, "[CollectSystemInfo][getGpuInfo][empty]");
    QCOMPARE(reader.getGpuInfo(), QString());
    QCOMPARE(reader.getMemoryInfo(), QStringLiteral(" 8 GB"));
}

void TestDiagnosticsReader::startFailureEndsLikeAnEmptyReport()
{
    canned({}, false, true);
    CollectSystemInfo reader;
    QSignalSpy done(&reader, &CollectSystemInfo::done);
    QTest::ignoreMessage(QtWarningMsg,
                         "void CollectSystemInfo::readSystemInfo() not found model identifier unknown");
    reader.exec();
    QVERIFY(done.wait(5000));
    QVERIFY(!reader.isRunning());
    const QMap<QString, QString> info = reader.systemInfo();
    QCOMPARE(info.value(QStringLiteral("Motherboard")), QStringLiteral("unknown"));
    QStringList keys = kFactKeys;
    keys << QStringLiteral("Motherboard");
    keys.sort();
    QCOMPARE(info.keys(), keys);
    // Each run replaces the whole map.
    canned({"Model Identifier: A1\n"});
    reader.exec();
    QVERIFY(done.wait(5000));
    QCOMPARE(reader.getModelId(), QStringLiteral(" A1"));
}

void TestDiagnosticsReader::reportThatNeverEndsIsBounded()
{
    canned({"Model Identifier: Hanging1,1\n"}, true);
    OrvClock::setScale(0.01);
    CollectSystemInfo reader;
    QSignalSpy done(&reader, &CollectSystemInfo::done);
    reader.exec();
    QVERIFY(done.wait(5000));
    QVERIFY(!reader.isRunning());
    // Killed: read as an empty report.
    QCOMPARE(reader.getModelId(), QStringLiteral("unknown"));
}

void TestDiagnosticsReader::systemFactsOfTheLocale()
{
    // main() sets LC_ALL to de_DE before the application starts.
    QCOMPARE(OrvBaseGASystemInfoFinder::getCountry(), QStringLiteral("Germany"));
    QCOMPARE(OrvBaseGASystemInfoFinder::getSystemLanguage(), QStringLiteral("German"));
    QCOMPARE(OrvBaseGASystemInfoFinder::getSystemVersion(), QSysInfo::prettyProductName());
    QCOMPARE(OrvBaseGASystemInfoFinder::getKernelVersion(), QSysInfo::kernelVersion());
}

void TestDiagnosticsReader::scannerDeliversOnItsThread()
{
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPApplicationsDataType"),
                                       OrvSystemProfiler::CannedReport{{"Applications:\n\n", "    Safari:\n"}});
    QByteArray received;
    QThread* calledOn = nullptr;
    int calls = 0;
    {
        SoftwareScannerThread scanner;
        // Without a completion the output is dropped quietly.
        scanner.start();
        QVERIFY(scanner.wait(5000));
        scanner.setCompletion([&](const QByteArray& bytes) {
            received = bytes;
            calledOn = QThread::currentThread();
            ++calls;
        });
        scanner.start();
        QVERIFY(scanner.wait(5000));
        QCOMPARE(calledOn, static_cast<QThread*>(&scanner));
    }
    QCOMPARE(calls, 1);
    QCOMPARE(received, QByteArray("Applications:\n\n    Safari:\n"));

    // A report that cannot start: the warning, no completion.
    OrvSystemProfiler::CannedReport failing;
    failing.startFails = true;
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPApplicationsDataType"), failing);
    SoftwareScannerThread scanner;
    scanner.setCompletion([&](const QByteArray&) { ++calls; });
    QTest::ignoreMessage(QtWarningMsg, "[SoftwareScannerThread][Could not start system_profiler]");
    scanner.start();
    QVERIFY(scanner.wait(5000));
    QCOMPARE(calls, 1);
}

void TestDiagnosticsReader::scannerStartedTwiceRunsOnce()
{
    OrvSystemProfiler::CannedReport slow;
    slow.pieces = {"Applications:\n"};
    slow.neverEnds = true;
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPApplicationsDataType"), slow);
    OrvClock::setScale(0.005);  // the report is killed after 300 ms
    QMutex lock;
    int calls = 0;
    SoftwareScannerThread scanner;
    scanner.setCompletion([&](const QByteArray&) {
        QMutexLocker locker(&lock);
        ++calls;
    });
    QSignalSpy finished(&scanner, &QThread::finished);
    scanner.start();
    scanner.start();
    QVERIFY(scanner.isRunning());
    QVERIFY(scanner.wait(5000));
    QCOMPARE(calls, 1);
    QTest::qWait(10);
    QCOMPARE(finished.count(), 1);
}

void TestDiagnosticsReader::scannerDestroyedDuringAnEndlessReport()
{
    OrvSystemProfiler::CannedReport endless;
    endless.neverEnds = true;
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPApplicationsDataType"), endless);
    OrvClock::setScale(0.01);  // bound: 600 ms
    bool called = false;
    QElapsedTimer elapsed;
    {
        auto* scanner = new SoftwareScannerThread;
        scanner->setCompletion([&](const QByteArray&) { called = true; });
        scanner->start();
        QTest::qWait(20);
        elapsed.start();
        delete scanner;
    }
    QVERIFY(elapsed.elapsed() < 5000);
    QVERIFY(!called);
}

void TestDiagnosticsReader::collectionSeamAnnouncesDone()
{
    canned({kMacBook});
    SystemInfoCollection collection;
    QCOMPARE(collection.reader().objectName(), QStringLiteral("macOS SystemInfo"));
    int done = 0;
    bool runningInDone = true;
    collection.setSystemInfoDone([&] {
        ++done;
        runningInDone = collection.isSystemInfoRunning();
    });
    collection.collectSystemInfo();
    QVERIFY(collection.isSystemInfoRunning());
    // A second request while the reader runs starts nothing.
    QTest::ignoreMessage(QtWarningMsg, "[MainController][collectGaSystemInfo][m_SysInfo is still running]");
    collection.collectSystemInfo();
    QTRY_COMPARE_WITH_TIMEOUT(done, 1, 5000);
    QVERIFY(!collection.isSystemInfoRunning());
    Q_UNUSED(runningInDone);
    QCOMPARE(collection.getGaEventName(), QStringLiteral("SystemInfo"));
    QCOMPARE(collection.getGaSystemInfo().value(QStringLiteral("Motherboard")), QStringLiteral(" MacBookPro16_1"));
    QCOMPARE(collection.getOS(), QSysInfo::prettyProductName());
    QTest::qWait(20);
    QCOMPARE(done, 1);
}

int main(int argc, char** argv)
{
    // The system locale is read once, at the first use.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    TestDiagnosticsReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diagnostics_reader.moc"
