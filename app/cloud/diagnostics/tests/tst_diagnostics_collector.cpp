// The support folder with real files in a temporary home: cleaning, the
// newest logs and crash reports by modification time, the profile stores and
// the settings file, the reports written as their output arrives, finished()
// 5000 ms (scaled) after collectAll(), and the folders it must not use.

#include "cloud/diagnostics/SystemInfoAndLogCollecter.h"

#include "constants/KxConstants.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "OrvSystemProfiler.h"
#include "StoreWrites.h"
#include "TestHome.h"
#include "settings/OrvPlistFormat.h"
#include "settings/OrvStoreFiles.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Gives the file a modification time ageSeconds in the past, so a case decides which logs count as
// the newest: an age of 0 is the newest, 100 * i makes file i older with each step. A failed
// QVERIFY in here marks the case as failed but leaves just this helper; the caller runs on.
void writeFile(const QString& path, const QByteArray& content, int ageSeconds = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    // The time is set in a second opening because setFileTime() needs an open file, and because
    // content written after it would move the time to the present again. ReadWrite does not
    // truncate, so the content stays.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

// A file that is missing or cannot be opened reads as empty. Comparing with a non-empty text
// therefore also proves that the file exists, and a polling check may begin before the file is
// there.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    // Hidden and System are included so that nothing left in a folder goes unnoticed. Sorting by
    // QDir::Name alone is case-sensitive: the dot comes first, then capitals, then small letters.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Drives the collector against real files in folders that init() empties before each case. The
// support folder itself does not exist when a case starts, so a case that needs it lets
// cleanDestFolder() or collectAll() make it, or writes into it first.
class TestDiagnosticsCollector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void noDestinationFolder();
    void collectAllCleansAndCopiesTheNewest();
    void fewerOrNoLogs();
    void feedbackCopiesReplaceEarlierOnes();
    void missingProfileStoreIsLoggedOthersCopied();
    void storeChangesNotWrittenYetAreCopied();
    void reportInPiecesIsSavedWhole();
    void folderThatCannotBeMade();
    void folderOfSomeoneElseIsNotUsed();

private:
    // Read again in init(); the two log folders below are read once in initTestCase() and keep
    // their value for the whole run.
    QString m_folder;
    QString m_logs;
    QString m_crashes;
};

void TestDiagnosticsCollector::initTestCase()
{
    // Has to come before the first path is asked for, as the paths stored here are the ones the
    // cases write to and delete.
    useTemporaryHome();
    m_logs = KxConstants::getAppLogDir();
    m_crashes = KxConstants::getCrashLogDir();
    QCOMPARE(m_logs, OrvPaths::path(OrvPaths::Logs));
    // The crash folder ends with a "/" and the log folder does not. The cases build their names
    // accordingly: m_crashes + name, but m_logs + "/" + name.
    QCOMPARE(m_crashes, OrvPaths::path(OrvPaths::Logs) + QStringLiteral("/DiagnosticReports/"));
}

void TestDiagnosticsCollector::init()
{
    // Turns the 5000 ms before finished() into 50 ms. It is set for each case because one of them
    // lowers the scale further.
    OrvClock::setScale(0.01);
    // Canned reports are set through static calls and so outlast the case that set them.
    OrvSystemProfiler::clearCannedReports();
    m_folder = OrvPaths::path(OrvPaths::Diagnostics);
    QDir(m_folder).removeRecursively();
    // The crash reports lie below the log folder and go with it.
    QDir(m_logs).removeRecursively();
    // Once what the last case handed on is written.
    QVERIFY(StoreWrites::removeFolder(KxConstants::getConfigDir()));
}

void TestDiagnosticsCollector::noDestinationFolder()
{
    SystemInfoAndLogCollecter collector;
    QSignalSpy finished(&collector, &SystemInfoAndLogCollecter::finished);
    // An announced message must be registered before the call that logs it, and QtTest fails the
    // case if it does not come. Each such line is therefore also a check that the warning is
    // given.
    QTest::ignoreMessage(QtWarningMsg, "[SystemInfoAndLogCollecter][collectAll][No destination folder]");
    collector.collectAll();
    QTest::ignoreMessage(QtWarningMsg, "[SystemInfoAndLogCollecter][copyFileToDestFolder][No destination folder]");
    collector.copyFileToDestFolder(m_logs, QStringLiteral("x.log"));
    collector.cleanDestFolder();
    collector.collectUsbData();
    QTest::qWait(150);  // 3 x the scaled 5000 ms
    // A signal that must not come cannot be waited for, so the event loop first runs well past the
    // time it would have needed.
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFileInfo::exists(m_folder));
}

void TestDiagnosticsCollector::collectAllCleansAndCopiesTheNewest()
{
    // Seven logs, one differing in letter case among the five newest; files
    // that do not match.
    for (int i = 0; i < 7; ++i) {
        // The ages run from 0 to 600 seconds, so files 0 to 4 are the five newest and 5 and 6 must
        // stay behind. File 2 is in small letters and has to match all the same.
        const QString name = i == 2 ? QStringLiteral("orvane_vantor.2.log") : QStringLiteral("Orvane_Vantor.%1.log").arg(i);
        writeFile(m_logs + QLatin1Char('/') + name, "log " + QByteArray::number(i), 100 * i);
    }
    // As new as file 0: without the name filter it would take one of the five places.
    writeFile(m_logs + QStringLiteral("/other.log"), "other");
    writeFile(m_crashes + QStringLiteral("Orvane Corvalen-2026-01-01.ips"), "crash");
    writeFile(m_crashes + QStringLiteral("Other-2026-01-01.ips"), "not ours");

    // An earlier collection: an old report, an empty and a non-empty folder, a hidden file.
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/empty")));
    // Cleaning keeps a folder with content and a hidden file, while plain files and the empty
    // folder go; the expected list below shows both.
    writeFile(m_folder + QStringLiteral("/full/keep.txt"), "keep");
    writeFile(m_folder + QStringLiteral("/.hidden"), "hidden");
    writeFile(m_folder + QStringLiteral("/usb.txt"), "old report");
    // Log 6 is not among the five newest, so if this name is still there afterwards, cleaning has
    // missed it.
    writeFile(m_folder + QStringLiteral("/Orvane_Vantor.6.log"), "old copy");

    // The USB report sends a first piece and then runs on.
    OrvSystemProfiler::CannedReport usb;
    usb.pieces = {"USB:\n\n    ZD77:\n"};
    // The report does not end by itself, so its first piece can reach usb.txt only if output is
    // saved as it arrives.
    usb.neverEnds = true;
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPUSBDataType"), usb);
    OrvClock::setScale(0.002);  // finished() after 10 ms, the report's bound 120 ms

    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(m_folder);
    QSignalSpy finished(&collector, &SystemInfoAndLogCollecter::finished);
    QTest::ignoreMessage(QtDebugMsg, "[SystemInfoAndLogCollecter][cleanDestFolder][needToBuildDir] false");
    collector.collectAll();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    // Polled, because the piece may arrive before or after finished(). The comparison also shows
    // that nothing of the old report is left.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(m_folder + QStringLiteral("/usb.txt")), QByteArray("USB:\n\n    ZD77:\n"), 5000);

    const QStringList expected{QStringLiteral(".hidden"),
                               QStringLiteral("Orvane Corvalen-2026-01-01.ips"),
                               QStringLiteral("Orvane_Vantor.0.log"),
                               QStringLiteral("Orvane_Vantor.1.log"),
                               QStringLiteral("Orvane_Vantor.3.log"),
                               QStringLiteral("Orvane_Vantor.4.log"),
                               QStringLiteral("full"),
                               QStringLiteral("orvane_vantor.2.log"),
                               QStringLiteral("usb.txt")};
    QCOMPARE(entries(m_folder), expected);
    QCOMPARE(readFile(m_folder + QStringLiteral("/full/keep.txt")), QByteArray("keep"));
    QCOMPARE(readFile(m_folder + QStringLiteral("/Orvane_Vantor.0.log")), QByteArray("log 0"));
    // Bluetooth is not available here: no report, no message.
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/bluetooth.txt")));
    // The folder is private.
    QCOMPARE(QFileInfo(m_folder).permissions() & 0x0077, QFile::Permissions());

    // A missing folder is made, private.
    QDir(m_folder).removeRecursively();
    QTest::ignoreMessage(QtDebugMsg, "[SystemInfoAndLogCollecter][cleanDestFolder][needToBuildDir] true");
    collector.cleanDestFolder();
    QVERIFY(QFileInfo(m_folder).isDir());
    // For a folder that belongs to the running user Qt reports the Owner and the User flags
    // together, so the pair stands for mode 0700.
    QCOMPARE(QFileInfo(m_folder).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

void TestDiagnosticsCollector::fewerOrNoLogs()
{
    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(m_folder);
    // init() removed the folder and the single steps are called here without collectAll(), so this
    // call has to make it.
    collector.cleanDestFolder();
    // The text is compared as a whole and must follow the program's message letter by letter.
    QTest::ignoreMessage(QtWarningMsg, "[SystemInfoAndLogCollecter][collectLatestApLog][No App logs]");
    collector.collectLatestAppLog();
    QTest::ignoreMessage(QtWarningMsg, "[SystemInfoAndLogCollecter][collectLatestCrashLog][No crash logs]");
    collector.collectLatestCrashLog();
    QVERIFY(entries(m_folder).isEmpty());

    for (int i = 0; i < 3; ++i)
        writeFile(m_logs + QStringLiteral("/Orvane_Vantor.%1.log").arg(i), "x", i);
    // A hidden file and a folder do not count.
    writeFile(m_logs + QStringLiteral("/.Orvane_Vantor.9.log"), "hidden");
    QVERIFY(QDir().mkpath(m_logs + QStringLiteral("/Orvane_Vantor.dir.log")));
    // A limit of 0 copies nothing, although three logs match by now.
    collector.collectLatestAppLog(0);
    QVERIFY(entries(m_folder).isEmpty());
    // Asking for more than there are copies what is there: three logs, without the hidden file and
    // the folder whose name matches too.
    collector.collectLatestAppLog(5);
    QCOMPARE(entries(m_folder).size(), 3);
}

void TestDiagnosticsCollector::feedbackCopiesReplaceEarlierOnes()
{
    writeFile(m_logs + QStringLiteral("/Orvane_Vantor.0.log"), "first");
    writeFile(m_logs + QStringLiteral("/Orvane_Vantor.1.log"), "older", 60);
    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(m_folder);
    collector.collectAll();
    // Checked without waiting: the logs are already copied when collectAll() returns, and only
    // finished() comes later.
    QCOMPARE(readFile(m_folder + QStringLiteral("/Orvane_Vantor.0.log")), QByteArray("first"));

    // Rewritten with age 0, log 0 stays newer than the 60 seconds old log 1, so the limit of 1
    // below picks it.
    writeFile(m_logs + QStringLiteral("/Orvane_Vantor.0.log"), "first and more");
    QTest::ignoreMessage(QtInfoMsg, "[SystemInfoAndLogCollecter][copyFileToDestFolder][destinationName file exists]");
    QTest::ignoreMessage(QtInfoMsg, "[SystemInfoAndLogCollecter][copyFileToDestFolder][result] true");
    collector.collectLatestAppLog(1);
    QCOMPARE(readFile(m_folder + QStringLiteral("/Orvane_Vantor.0.log")), QByteArray("first and more"));
    // Collecting logs on its own does not clean the folder, so the copy from the first round is
    // still there.
    QCOMPARE(readFile(m_folder + QStringLiteral("/Orvane_Vantor.1.log")), QByteArray("older"));
    // The feedback path's USB step does nothing.
    const QStringList before = entries(m_folder);
    collector.copyUsbFileToDestFolder();
    QCOMPARE(entries(m_folder), before);
}

void TestDiagnosticsCollector::missingProfileStoreIsLoggedOthersCopied()
{
    const QString config = KxConstants::getConfigDir();
    // Two of the three profile stores are written and KxDspProfiles.plist is left out. Its error
    // must not keep the others from being copied.
    writeFile(config + QStringLiteral("/KxHotkeyProfiles.plist"), "hotkey");
    writeFile(config + QStringLiteral("/KxMixerProfiles.plist"), "mixer");
    writeFile(config + QStringLiteral("/CommonSetting.plist"), "common");
    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(m_folder + QLatin1Char('/'));  // a trailing "/" joins without a second
    collector.cleanDestFolder();
    const QString missing = QDir(config).absolutePath() + QStringLiteral("/KxDspProfiles.plist");
    QTest::ignoreMessage(QtCriticalMsg,
                         qPrintable(QStringLiteral("[SystemInfoAndLogCollecter][copyFileToDestFolder][targetFileName not exist] ")
                                    + missing));
    collector.collectProfiles();
    collector.collectCommonSetting();
    QCOMPARE(entries(m_folder), QStringList({QStringLiteral("CommonSetting.plist"), QStringLiteral("KxHotkeyProfiles.plist"),
                                             QStringLiteral("KxMixerProfiles.plist")}));
    QCOMPARE(readFile(m_folder + QStringLiteral("/KxMixerProfiles.plist")), QByteArray("mixer"));
    // Files that are no property list are copied as they are and stay where
    // they were: collecting never moves the user's stores aside.
    QCOMPARE(readFile(m_folder + QStringLiteral("/CommonSetting.plist")), QByteArray("common"));
    QCOMPARE(entries(config), QStringList({QStringLiteral("CommonSetting.plist"), QStringLiteral("KxHotkeyProfiles.plist"),
                                           QStringLiteral("KxMixerProfiles.plist")}));
    QCOMPARE(readFile(config + QStringLiteral("/KxHotkeyProfiles.plist")), QByteArray("hotkey"));
}

// A store whose newest content the store writer has not written yet (a slow
// disk) goes into the folder as the program holds it; the file is then
// written as usual.
void TestDiagnosticsCollector::storeChangesNotWrittenYetAreCopied()
{
    const QString store = KxConstants::getConfigDir() + QStringLiteral("/CommonSetting.plist");
    QSettings::SettingsMap content{{QStringLiteral("SCREEN/brightness"), 40}};
    QVERIFY(OrvStoreFiles::replace(store, content));
    QVERIFY(StoreWrites::done());
    // The bytes on disk with brightness 40, kept to show later that the file did not change while
    // the writer was held.
    const QByteArray written = readFile(store);
    QVERIFY(!written.isEmpty());

    // From here until release() a replaced store stays in memory and the file keeps its old
    // content.
    StoreWrites::HeldWriter held;
    content.insert(QStringLiteral("SCREEN/brightness"), 70);
    QVERIFY(OrvStoreFiles::replace(store, content));
    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(m_folder);
    collector.cleanDestFolder();
    collector.collectCommonSetting();
    QSettings::SettingsMap copied;
    // Compared as parsed settings, not as bytes: the copy must hold 70 while the file still holds
    // 40.
    QVERIFY(OrvPlistFormat::parse(readFile(m_folder + QStringLiteral("/CommonSetting.plist")), copied));
    QCOMPARE(copied, content);
    // Collecting neither wrote the store itself nor waited for the writer.
    QCOMPARE(readFile(store), written);

    held.release();
    QVERIFY(StoreWrites::done());
    QSettings::SettingsMap stored;
    QVERIFY(OrvPlistFormat::parse(readFile(store), stored));
    QCOMPARE(stored, content);
}

void TestDiagnosticsCollector::reportInPiecesIsSavedWhole()
{
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPUSBDataType"),
                                       OrvSystemProfiler::CannedReport{{"USB:\n", "    Hub:\n", "      Speed: 480\n"}});
    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(m_folder);
    collector.cleanDestFolder();
    // The old text has 49 bytes and the new report 31. Were the file overwritten without being
    // truncated, 18 old bytes would remain at its end.
    writeFile(m_folder + QStringLiteral("/usb.txt"), "an earlier report that is longer than the new one");
    collector.collectUsbData();
    // While some pieces are still to come the comparison fails and is tried again, so only the
    // complete text in the right order ends the wait.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(m_folder + QStringLiteral("/usb.txt")),
                              QByteArray("USB:\n    Hub:\n      Speed: 480\n"), 5000);
}

void TestDiagnosticsCollector::folderThatCannotBeMade()
{
    writeFile(m_logs + QStringLiteral("/Orvane_Vantor.0.log"), "log");
    SystemInfoAndLogCollecter collector;
    // Two levels above the folder are missing as well. The collector makes the last folder of a
    // path but not its parents, so this one is refused.
    const QString deep = m_folder + QStringLiteral("/missing/parent/support");
    collector.setDestinationFolder(deep);
    QSignalSpy finished(&collector, &SystemInfoAndLogCollecter::finished);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[SystemInfoAndLogCollecter\\]\\[cleanDestFolder\\]\\[not our "
                                                           "folder\\] .*/missing/parent/support .* is missing")));
    collector.collectAll();
    QVERIFY(!QFileInfo::exists(deep));
    // Unlike a collector without any destination, one with an unusable folder still reports
    // finished(), so whoever waits for it is not left hanging.
    QVERIFY(finished.wait(5000));
}

void TestDiagnosticsCollector::folderOfSomeoneElseIsNotUsed()
{
    // A link in place of the folder (as someone could leave in the shared
    // temporary folder) is neither cleaned nor written through.
    const QString elsewhere = OrvPaths::path(OrvPaths::Data) + QStringLiteral("/elsewhere");
    writeFile(elsewhere + QStringLiteral("/precious.txt"), "precious");
    // The first argument is the target and the second the name of the link, so m_folder now leads
    // to the other folder.
    QVERIFY(QFile::link(elsewhere, m_folder));
    writeFile(m_logs + QStringLiteral("/Orvane_Vantor.0.log"), "log");
    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(m_folder);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[SystemInfoAndLogCollecter\\]\\[cleanDestFolder\\]\\[not our "
                                                           "folder\\] .* is a link or no folder")));
    collector.collectAll();
    // Called on its own as well, since the report is written later than the copies and must refuse
    // the link too.
    collector.collectUsbData();
    // Leaves time for late report output, which would otherwise appear only after the check.
    QTest::qWait(100);
    QCOMPARE(entries(elsewhere), QStringList{QStringLiteral("precious.txt")});
    // Removes the link itself and not what it leads to; the real folder is deleted separately.
    QFile::remove(m_folder);
    QDir(elsewhere).removeRecursively();
}

// Gives the cases a QCoreApplication, whose event loop the timers and signals need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestDiagnosticsCollector)

#include "tst_diagnostics_collector.moc"
