// The upgrade decision, the update pages and the firmware burn, with a ZD77
// and then a ZD44 on the virtual bus. The executable lies in a folder of its
// own ("upgrade/MacOS"), so the marker files of this test go to a
// "Resources" folder beside it that no other test reads.

#include "HubTestSupport.h"

#include "base/DeviceInfo.h"
#include "device/DeviceController.h"
#include "device/FolderCompressor.h"
#include "device/KxDeviceInterface.h"
#include "device/OpenDeviceThread.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "HostOs.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "OrvDriverInstall.h"
#include "OrvPaths.h"
#include "OrvSystemTools.h"
#include "ZdSim.h"
#include "ZdSimFirmware.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <array>

using namespace HubTest;

namespace {

const QString kZd77Serial = QStringLiteral("UPG000000077");
const QString kZd44Serial = QStringLiteral("UPG000000044");

// Creates the missing parent folders and replaces existing content. A failure aborts the whole
// run, since a missing input file would otherwise surface later as a misleading mismatch. The file
// is closed on return, so a reader sees all of it.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
}

// A missing file and an empty one both give an empty array, so a comparison proves that the file
// exists only where the expected content is not empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Repeatable filler whose seed tells the files apart. The i >> 8 term keeps 256-byte blocks from
// being equal, as i * 7 alone repeats after 256 bytes: with seed 3, byte 0 is 39, byte 1 is 46 and
// byte 256 is 40.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
    return b;
}

// A touch-controller image of the size the core takes, with its version byte.
QByteArray touchImage(int seed, quint8 version)
{
    QByteArray b = pattern(0xF400, seed);
    // The version is the last byte but one of the 0xF400 and overwrites the filler there, so it
    // has to be set after the pattern is made.
    b[0xF3FE] = char(version);
    return b;
}

// The version answer of a controller: main, MCU, audio processor and
// project parts, touch version and touch vendor.
void setVersions(const ZdSim::ControllerPtr& c, std::array<int, 4> main, std::array<int, 4> mcu,
                 std::array<int, 4> xmos, std::array<int, 4> project, int touch, int vendor)
{
    // Starts from the present answer so that the bytes not named here, such as 0, 1 and 18, keep
    // their values. The four parts fill bytes 2 to 17; the answer must hold at least 21 bytes for
    // the touch fields behind them.
    QByteArray v = c->versionAnswer();
    for (int i = 0; i < 4; ++i) {
        v[2 + i] = char(main[i]);
        v[6 + i] = char(mcu[i]);
        v[10 + i] = char(xmos[i]);
        v[14 + i] = char(project[i]);
    }
    v[19] = char(touch);
    v[20] = char(vendor);
    // The change reaches the application at the next open attempt, which reads the versions; a
    // case that changes them therefore calls connectModel afterwards.
    c->setVersionAnswer(v);
}

// The firmware this application was built for (ZD77, ZD44).
void setZd77Targets(const ZdSim::ControllerPtr& c, int touch)
{
    setVersions(c, {24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 54}, touch, 0x57);
}

void setZd44Targets(const ZdSim::ControllerPtr& c)
{
    setVersions(c, {22, 1, 21, 17}, {22, 2, 15, 17}, {0, 0, 0, 0}, {0, 0, 1, 7}, 9, 0xca);
}

// Feature writes that reached one controller, oldest first.
QList<QByteArray> writesOf(const QString& serial)
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == serial)
            out << r.data;
    return out;
}

// isHidden looks at the page's own state and not at its parents', so the answer holds even while
// the main window is not on the screen. A null page counts as not shown.
bool shown(QWidget* page)
{
    return page && !page->isHidden();
}

// The percentages the loading page received, in order.
QList<int> progressOf(const QStringList& calls)
{
    QList<int> out;
    // The prefix is 17 characters long, so "updateFwProgress(50)" leaves "50)", and dropping the
    // bracket gives 50. Negative values come through as well.
    for (const QString& c : calls)
        if (c.startsWith(QLatin1String("updateFwProgress(")))
            out << c.mid(17).chopped(1).toInt();
    return out;
}

} // namespace

// The cases share one application object and two simulated controllers. init empties the recorders
// and hides the recording pages; cleanup puts the ZD77 back to its target versions and opens it
// again, because a burn changes them. The decision cases also depend on running before a package
// is shipped.
class TestHubUpgrade : public QObject
{
    Q_OBJECT

public:
    explicit TestHubUpgrade(MainController& app) : m_app(app), m_raised(app) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void decisionOnZd77_data();
    void decisionOnZd77();
    void progress_data();
    void progress();
    void failureReport();
    void missingImageStartsNothing();
    void leftoverLinkedOutsideIsKept();
    void burnOnTheVirtualBus();
    void faultInTheUpdate();
    void zd44MarkerAndLegacyFiles();

private:
    void connectModel(ZdSim::Model model, const QString& serial, const QString& name);
    QString markerPath(const char* name) const;
    // A firmware package in the resources, as the device layer takes it.
    QByteArray shipPackage(const QString& name, const QString& version, bool withTouch);
    void waitForUpdateEnd();
    QStringList& loadingCalls() { return m_loading->calls; }

    MainController& m_app;
    RaisedEvents m_raised;
    RecordingAnalytics m_analytics;
    // The folders are members because initTestCase hands the paths of the first two to
    // process-wide settings that later connections and burns read; a local folder would be deleted
    // when the set-up returns.
    QTemporaryDir m_plugIns;
    QTemporaryDir m_resources;
    QTemporaryDir m_scratch;
    ZdSim::ControllerPtr m_zd77;
    ZdSim::ControllerPtr m_zd44;
    // The three pages belong to the application's window and are only borrowed here; they are
    // looked up once the interface exists.
    RecordingLoadingPage* m_loading = nullptr;
    RecordingFirmwareInfoPage* m_firmwareInfo = nullptr;
    RecordingInfoPage* m_info = nullptr;
};

void TestHubUpgrade::initTestCase()
{
    // The marker files are found relative to the executable, so a run from another folder would
    // put them where other tests could read them. It stops here instead.
    QVERIFY(QCoreApplication::applicationDirPath().endsWith(QLatin1String("/upgrade/MacOS")));
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
    // The cast gives null if the window holds a page of another type, which would leave nothing to
    // record; the check below ends the set-up in that case.
    m_loading = dynamic_cast<RecordingLoadingPage*>(m_app.getWidgetById(MainWindow::PAGE_LOADING_DEVICE));
    m_firmwareInfo = dynamic_cast<RecordingFirmwareInfoPage*>(m_app.getWidgetById(MainWindow::PAGE_FIRMWARE_INFO));
    m_info = dynamic_cast<RecordingInfoPage*>(m_app.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
    QVERIFY(m_loading && m_firmwareInfo && m_info);

    // The audio driver the core reads at the connection: 2.0.17.
    HostAudio::HostOs::setAudioPlugInFolder(m_plugIns.path());
    writeFile(m_plugIns.filePath(QStringLiteral("ZD77PlugIn.driver/Contents/Info.plist")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleShortVersionString</key><string>2.0.17</string></dict></plist>");
    OrvPaths::setResourcesPath(m_resources.path());
    OrvDriverInstall::setInstallDurationForTest(0);

    ZdSim::Bus::instance().reset();
    m_zd77 = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kZd77Serial, QStringLiteral("ZD77"));
    // The ZD44 of these cases is plugged as model ZD77L; the device layer reports it as
    // DEVICE_ZD44 once it is connected.
    m_zd44 = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77L, kZd44Serial, QStringLiteral("ZD77L"));
    // Both controllers get their versions before the first connection, because the open attempt
    // reads them.
    setZd77Targets(m_zd77, 165);
    setZd44Targets(m_zd44);
    connectModel(ZdSim::Model::ZD77, kZd77Serial, QStringLiteral("ZD77"));
}

// Closes the open device, waits for the wanted one to be listed, opens it on a worker thread and
// then creates its interface. A failed check returns from this method only: the case is marked as
// failed, but its caller goes on unless it checks for that.
void TestHubUpgrade::connectModel(ZdSim::Model model, const QString& serial, const QString& name)
{
    m_app.closeDevice();
    const QString id = TestSupport::deviceIdOf(model, serial);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    // The list is asked for again on each try, since the controller need not be listed right after
    // the close.
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(list) == 0 && list.contains(id), 5000);
    DeviceController* device = m_app.deviceController();
    device->setDeviceManager(manager);
    OpenDeviceThread* thread = device->getOpenDeviceThread(id);
    QVERIFY(thread);
    bool connected = false;
    // With this object as context the handler runs in the test's thread, so the flag needs no
    // lock, but it is delivered only while events are processed, as the wait below does. The |=
    // keeps the result true when other events follow.
    connect(thread, &OpenDeviceThread::eventDidDispatch, this, [&connected](QObject*, int eventId, const QVariant&) {
        connected |= eventId == DEVICE_EVENT_DEVICE_CONNECTED;
    });
    // Connected ahead of start so that even a quick finish is caught. The thread object then
    // deletes itself, so the pointer must not be used after the wait below.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(connected, 20000);
    device->createDeviceInterface(id, name, &m_app);
    QVERIFY(device->hasDeviceInterface());
    m_app.uiController()->setDeviceType(device->getDeviceType());
    QTest::qWait(300); // the set-up writes of the sub-interfaces settle
}

QString TestHubUpgrade::markerPath(const char* name) const
{
    // cleanPath drops the trailing slash, which is why one is added again:
    // ".../upgrade/MacOS/../Resources/" becomes ".../upgrade/Resources", then "/" and the name.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/")) + QLatin1Char('/')
           + QLatin1String(name);
}

// Packs a folder of generated parts into the resources and returns the bytes of the archive, so
// that a case can compare them with the staged copy. An empty result means that packing failed.
QByteArray TestHubUpgrade::shipPackage(const QString& name, const QString& version, bool withTouch)
{
    const QString source = m_scratch.filePath(QStringLiteral("package-") + name);
    // The folder is reused for packages of the same name. Without the removal, the touch images of
    // a first package would slip into a later one asked for without them, as in
    // burnOnTheVirtualBus.
    QDir(source).removeRecursively();
    writeFile(source + QStringLiteral("/CTPM_app.bin"), pattern(300, 3));
    writeFile(source + QStringLiteral("/mcu_fw.bin"), pattern(512, 4));
    writeFile(source + QStringLiteral("/Mixer_v2.bin"), pattern(130, 1));
    if (withTouch) {
        // The file name ends in the vendor byte in hex and the last argument is the version: 0xA5
        // is 165, the ZD77's touch target, and 0x09 is the ZD44's.
        writeFile(source + QStringLiteral("/TOUCH_57.bin"), touchImage(5, 0xA5));
        writeFile(source + QStringLiteral("/TOUCH_CA.bin"), touchImage(2, 0x09));
    }
    writeFile(source + QStringLiteral("/Version"), version.toUtf8());
    const QString path = m_resources.filePath(name);
    QFile::remove(path);
    FolderCompressor compressor;
    if (!compressor.compressFolder(source, path))
        return QByteArray();
    return readFile(path);
}

// Waits for the flag of the running update to fall, then delivers the reports already queued. A
// report may still come after that, so callers that need the last one go on polling for it.
void TestHubUpgrade::waitForUpdateEnd()
{
    QTRY_VERIFY_WITH_TIMEOUT(!KxDeviceInterface::isUpgradingFw(), 30000);
    QCoreApplication::processEvents(); // queued reports of the update thread
}

void TestHubUpgrade::init()
{
    // Markers are files beside the executable and outlast the process, so one left by an aborted
    // run is removed here too; it would change the upgrade decision.
    QFile::remove(markerPath("firmware_test.config"));
    QFile::remove(markerPath("driver_test.config"));
    // Cases start as on macOS 11.0. Those that need a system without a macOS version set nullopt
    // themselves, after this point.
    OrvSystemTools::setMacOSVersionForTest(QVersionNumber(11, 0));
    OrvDriverInstall::clearRequests();
    m_raised.events.clear();
    m_analytics.events.clear();
    // Hiding the pages matters as much as clearing their calls: shown() would otherwise report a
    // page left open by the case before.
    for (RecordingPage* p : std::initializer_list<RecordingPage*>{m_loading, m_firmwareInfo, m_info}) {
        p->calls.clear();
        p->hide();
    }
}

void TestHubUpgrade::cleanup()
{
    QFile::remove(markerPath("firmware_test.config"));
    QFile::remove(markerPath("driver_test.config"));
    OrvSystemTools::setMacOSVersionForTest(std::nullopt);
    const QString leftover = OrvPaths::path(OrvPaths::Data) + QStringLiteral("/ZD77FW");
    // Only a link is removed, and QFile::remove takes the link itself, not the folder it leads to.
    // A real unpack folder stays.
    if (QFileInfo(leftover).isSymLink())
        QFile::remove(leftover);
    // An installation still running could report into the next case, so it has to end first.
    QVERIFY(m_app.deviceController()->waitForDriverInstall(5000));
    // The next case starts from the ZD77 at its targets, as opened with them.
    if (m_zd77 && !KxDeviceInterface::isUpgradingFw()) {
        setZd77Targets(m_zd77, 165);
        connectModel(ZdSim::Model::ZD77, kZd77Serial, QStringLiteral("ZD77"));
    }
}

// The firmware is judged before the driver: with both old, a burn is raised and no installer
// starts. The column "expected" is the return value of the decision, "burn" the raised event,
// "touchFlag" the mark left in the device information and "installer" a request to install the
// driver.
void TestHubUpgrade::decisionOnZd77_data()
{
    QTest::addColumn<int>("touch");
    QTest::addColumn<bool>("firmwareAtTarget");
    QTest::addColumn<QString>("driver"); // empty: as read from the plug-in's property list
    QTest::addColumn<bool>("onMacOS");
    QTest::addColumn<bool>("firmwareMarker");
    QTest::addColumn<bool>("driverMarker");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("burn");
    QTest::addColumn<bool>("touchFlag");
    QTest::addColumn<bool>("installer");

    QTest::newRow("at the targets") << 165 << true << "" << true << false << false << false << false << false << false;
    QTest::newRow("touch 164") << 164 << true << "" << true << false << false << true << true << true << false;
    QTest::newRow("firmware and driver old: firmware first")
        << 165 << false << "2.0.16" << true << false << false << true << true << false << false;
    QTest::newRow("firmware marker, firmware wrong")
        << 165 << false << "" << true << true << false << false << false << false << false;
    // The marker holds back the burn but not the touch check: 164 still sets the flag, and the
    // decision goes on to the driver, whose 2.0.16 starts the installer.
    QTest::newRow("firmware marker, touch old: flag set, driver decides")
        << 164 << true << "2.0.16" << true << true << false << true << false << true << true;
    QTest::newRow("driver 2.0.16") << 165 << true << "2.0.16" << true << false << false << true << false << false
                                   << true;
    QTest::newRow("driver 2.0.16, driver marker")
        << 165 << true << "2.0.16" << true << false << true << false << false << false << false;
    // "-" empties the driver version. Off macOS an empty version asks for nothing, so the result
    // is false without a marker.
    QTest::newRow("no driver version off macOS")
        << 165 << true << "-" << false << false << false << false << false << false << false;
}

void TestHubUpgrade::decisionOnZd77()
{
    QFETCH(int, touch);
    QFETCH(bool, firmwareAtTarget);
    QFETCH(QString, driver);
    QFETCH(bool, onMacOS);
    QFETCH(bool, firmwareMarker);
    QFETCH(bool, driverMarker);
    QFETCH(bool, expected);
    QFETCH(bool, burn);
    QFETCH(bool, touchFlag);
    QFETCH(bool, installer);

    // The old firmware differs from the target in a single number, the last of the project part,
    // 53 instead of 54.
    if (firmwareAtTarget)
        setZd77Targets(m_zd77, touch);
    else
        setVersions(m_zd77, {24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 53}, touch, 0x57);
    // The open attempt reads the versions: the controller is opened again
    // with these.
    connectModel(ZdSim::Model::ZD77, kZd77Serial, QStringLiteral("ZD77"));
    if (!onMacOS)
        OrvSystemTools::setMacOSVersionForTest(std::nullopt);
    // The markers are written empty: their presence alone counts.
    if (firmwareMarker)
        writeFile(markerPath("firmware_test.config"), "");
    if (driverMarker)
        writeFile(markerPath("driver_test.config"), "");

    DeviceInfo& info = m_app.deviceInfo();
    // The reference leads into the application's own record, which the decision reads, so the
    // driver version changed below takes effect there. Starting from a fresh record also drops a
    // touch flag left by the row before.
    info = DeviceInfo();
    m_app.deviceController()->getDeviceInfo(&info);
    QCOMPARE(info.touchVid, QStringLiteral("57"));
    QCOMPARE(info.touchVersion, touch);
    QCOMPARE(info.driverVersion, QStringLiteral("2.0.17"));
    if (driver == QLatin1String("-"))
        info.driverVersion.clear();
    else if (!driver.isEmpty())
        info.driverVersion = driver;

    // Capturing starts here so that messages from the connection above are not taken for those of
    // the decision.
    TestSupport::LogCapture logs;
    QCOMPARE(m_app.isHardwareNeedUpgrade(), expected);
    QCOMPARE(m_raised.count(EVENT_BURN_FW), burn ? 1 : 0);
    if (burn)
        QCOMPARE(m_raised.events.first().second, QVariant(int(0)));
    // The flag outlasts the raised burn event because no package has been shipped yet and so no
    // update starts; one that does start clears it, as burnOnTheVirtualBus checks. This case
    // therefore has to stay ahead of those that call shipPackage.
    QCOMPARE(info.touchUpdate, touchFlag);
    // The request is looked at only after the installation has ended, since it runs beside the
    // test.
    QVERIFY(m_app.deviceController()->waitForDriverInstall(5000));
    QCOMPARE(!OrvDriverInstall::requests().isEmpty(), installer);
    const bool driverPage = m_loading->calls.contains(QStringLiteral("setMessage(LAB_DRIVER_ERROR_CLOSE_RETRY,)"));
    QCOMPARE(driverPage && shown(m_loading), installer);
    QCOMPARE(!logs.matching(QStringLiteral("[MainController][isHardwareNeedUpgrade][pass driver check]")).isEmpty(),
             driverMarker);
}

// The hub acts on exactly 95 and 100, not on limits being passed: 0, 94, 96, 100 reaches the end
// without the finished message, and 120 does not bring up the power page.
void TestHubUpgrade::progress_data()
{
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<bool>("finished");    // page 212 shown on the way
    QTest::addColumn<bool>("switchPower"); // 213 on 1300 at the end
    QTest::newRow("95 then 100") << QList<int>{0, 50, 95, 100} << true << true;
    QTest::newRow("skips 95") << QList<int>{0, 94, 96, 100} << false << true;
    QTest::newRow("stops at 95") << QList<int>{10, 95} << true << false;
    QTest::newRow("other values only move the bar") << QList<int>{1, 99, -5, 120} << false << false;
}

// Feeds the reports straight to the hub, so no update has to run. Each value has to reach the bar
// unchanged, even -5 and 120, and none may lead to the failure page or an analytics event.
void TestHubUpgrade::progress()
{
    QFETCH(QList<int>, reports);
    QFETCH(bool, finished);
    QFETCH(bool, switchPower);
    for (int percent : reports)
        m_app.onProgressChanged(percent);
    QCOMPARE(progressOf(m_loading->calls), reports);
    QCOMPARE(m_loading->calls.contains(QStringLiteral("setMessage(LAB_TITLE_UPDATE_FIN,)")), finished);
    QCOMPARE(m_firmwareInfo->calls.contains(QStringLiteral("setStackPage(1300,1)")), switchPower);
    QCOMPARE(shown(m_firmwareInfo), switchPower);
    if (switchPower)
        QVERIFY(!shown(m_loading));
    QVERIFY(!m_firmwareInfo->calls.contains(QStringLiteral("setStackPage(1301,1)")));
    QVERIFY(m_analytics.events.isEmpty());
}

// Calls the handler directly with -22. The device's tag and the code are joined into "ZD77(-22)",
// so the case needs the ZD77 that cleanup and initTestCase leave connected.
void TestHubUpgrade::failureReport()
{
    TestSupport::LogCapture logs;
    m_app.onUpgradeFailed(-22);
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("FwUpdateFail")});
    QCOMPARE(m_analytics.events.first().second, (QMap<QString, QString>{{"Result", "ZD77(-22)"}}));
    QCOMPARE(m_firmwareInfo->calls, QStringList{QStringLiteral("setStackPage(1301,1)")});
    QVERIFY(shown(m_firmwareInfo));
    QVERIFY(!shown(m_loading));
    QCOMPARE(logs.matching(QStringLiteral("void MainController::onUpgradeFailed(int)")),
             QStringList{QStringLiteral("void MainController::onUpgradeFailed(int) [GA][DeviceType][Error Code] "
                                        "ZD77 -22")});

    // The no-internet page: the information page on its fifth stack page.
    m_app.showNoInternetInfo();
    QVERIFY(shown(m_info));
    QCOMPARE(m_info->calls, QStringList{QStringLiteral("setStackPage(1205)")});
}

void TestHubUpgrade::missingImageStartsNothing()
{
    QFile::remove(m_resources.filePath(QStringLiteral("ZD77FW.bin")));
    const QString staged = OrvPaths::path(OrvPaths::Data) + QStringLiteral("/ZD77FW.bin");
    // The staged copy goes as well as the image in the resources, since the burn looks for its
    // image at the staged path, which its message names.
    QFile::remove(staged);
    m_app.deviceInfo().touchUpdate = true;
    ZdSim::Bus::instance().clearLog();
    TestSupport::LogCapture logs;
    m_app.eventReceived(&m_app, EVENT_BURN_FW, QVariant(int(0)));
    QCoreApplication::processEvents();

    QVERIFY(!logs.matching(QStringLiteral("[MainController][FailedToCopyZD77FW]")).isEmpty());
    QCOMPARE(logs.matching(QStringLiteral("void MainController::burnFW()")),
             QStringList{QStringLiteral("void MainController::burnFW() Miss the fw: ") + staged});
    QVERIFY(!KxDeviceInterface::isUpgradingFw());
    QVERIFY(writesOf(kZd77Serial).isEmpty());
    QVERIFY(!QFile::exists(staged));
    // Page 211 with progress 0 stays; the flag waits for an update that runs.
    QCOMPARE(m_loading->calls,
             (QStringList{QStringLiteral("setMessage(LAB_UPDATING_STEP02,LAB_UPDATING_IFO)"),
                          QStringLiteral("playUpgradeGif(1)"), QStringLiteral("updateFwProgress(0)")}));
    QVERIFY(shown(m_loading));
    QVERIFY(m_app.deviceInfo().touchUpdate);
    // The record belongs to the application and the next case does not reset it, so the flag would
    // be carried into a burn whose package has no touch images.
    m_app.deviceInfo().touchUpdate = false;
}

void TestHubUpgrade::leftoverLinkedOutsideIsKept()
{
    // An unpack folder that leads out of the application's folders is not
    // followed: what lies outside stays, and the update ends on the failure page.
    shipPackage(QStringLiteral("ZD77FW.bin"), QStringLiteral("1.5.10.54"), false);
    const QString outside = m_scratch.filePath(QStringLiteral("user-files"));
    writeFile(outside + QStringLiteral("/precious.txt"), "keep");
    const QString data = OrvPaths::ensure(OrvPaths::Data);
    const QString leftover = data + QStringLiteral("/ZD77FW");
    // A real folder left by an earlier update has to go first, because a link cannot be created
    // under a name that is taken.
    QDir(leftover).removeRecursively();
    QVERIFY(QFile::link(outside, leftover));
    TestSupport::LogCapture logs;
    m_app.eventReceived(&m_app, EVENT_BURN_FW, QVariant(int(0)));
    waitForUpdateEnd();
    QCOMPARE(readFile(outside + QStringLiteral("/precious.txt")), QByteArray("keep"));
    // The file's content alone would not show that parts were unpacked into the folder through the
    // link; the list of entries does.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"precious.txt"});
    QCOMPARE(logs.matching(QStringLiteral("[MainController][FailedToRemoveFile]")),
             QStringList{QStringLiteral("[MainController][FailedToRemoveFile] ") + leftover});
    QTRY_COMPARE_WITH_TIMEOUT(m_analytics.names(), QStringList{QStringLiteral("FwUpdateFail")}, 5000);
}

void TestHubUpgrade::burnOnTheVirtualBus()
{
    const QByteArray image = shipPackage(QStringLiteral("ZD77FW.bin"), QStringLiteral("1.5.10.54"), true);
    QVERIFY(!image.isEmpty());
    const QString data = OrvPaths::ensure(OrvPaths::Data);
    // Each planted file has its check below: the staged image is replaced, the stale part
    // disappears from the unpack folder, and the legacy image and folder are removed.
    writeFile(data + QStringLiteral("/ZD77FW.bin"), "stale staged image");
    writeFile(data + QStringLiteral("/ZD77FW/stale.bin"), "stale unpacked part");
    writeFile(data + QStringLiteral("/VantorFW.bin"), "legacy image");
    writeFile(data + QStringLiteral("/VantorFW/old.bin"), "legacy part");

    // Touch 164: the decision marks the touch image and raises 801, which
    // comes back through the hub to the burn.
    setZd77Targets(m_zd77, 0xA4);
    connectModel(ZdSim::Model::ZD77, kZd77Serial, QStringLiteral("ZD77"));
    DeviceInfo& info = m_app.deviceInfo();
    info = DeviceInfo();
    m_app.deviceController()->getDeviceInfo(&info);
    ZdSim::Bus::instance().clearLog();
    auto side = ZdSim::FirmwareSide::of(kZd77Serial);
    QVERIFY(side);
    // The burn event is handled within this call, so the page calls, the staged copy and the
    // cleared touch flag can be checked as soon as it returns.
    QVERIFY(m_app.isHardwareNeedUpgrade());
    QCOMPARE(m_raised.count(EVENT_BURN_FW), 1);
    // Only the first three calls are compared, as progress reports of the running update may
    // already follow them.
    QCOMPARE(m_loading->calls.mid(0, 3),
             (QStringList{QStringLiteral("setMessage(LAB_UPDATING_STEP02,LAB_UPDATING_IFO)"),
                          QStringLiteral("playUpgradeGif(1)"), QStringLiteral("updateFwProgress(0)")}));
    QVERIFY(!info.touchUpdate);
    QCOMPARE(readFile(data + QStringLiteral("/ZD77FW.bin")), image);
    QVERIFY(!QFile::exists(data + QStringLiteral("/ZD77FW/stale.bin")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/VantorFW.bin")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/VantorFW")));
    // The image in the resources has to survive its staging, so that another update can use it.
    QCOMPARE(readFile(m_resources.filePath(QStringLiteral("ZD77FW.bin"))), image);

    // The update pattern on the wire: the ring around the panel turns blue
    // (queued, paced as every light).
    const auto blueRing = [] {
        // The size test keeps the reads of bytes 11 and 13 inside the record, as shorter writes
        // share the log.
        for (const QByteArray& w : writesOf(kZd77Serial))
            if (w.startsWith(QByteArray::fromHex("0110e00a")) && w.size() > 13 && quint8(w[11]) == 0
                && quint8(w[13]) == 0xFF)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(blueRing(), 5000);

    waitForUpdateEnd();
    // last() is valid here because the loading page received 0 when the burn began, so the list is
    // not empty.
    QTRY_VERIFY_WITH_TIMEOUT(progressOf(m_loading->calls).last() == 100, 5000);
    const QList<int> progress = progressOf(m_loading->calls);
    QVERIFY(progress.size() > 3);
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY2(progress[i] >= progress[i - 1], "progress arrives in order");
    QCOMPARE(m_firmwareInfo->calls.last(), QStringLiteral("setStackPage(1300,1)"));
    QVERIFY(shown(m_firmwareInfo));
    QVERIFY(m_analytics.events.isEmpty());
    QCOMPARE(side->projectVersion(), QByteArray("\x01\x05\x0a\x36", 4));
    // The start of the touch flash has to equal the image from offset 0x1800 on. Seed 5 belongs to
    // TOUCH_57.bin, so the comparison also shows that the image was picked by the controller's
    // vendor and not taken from TOUCH_CA.bin.
    QCOMPARE(side->touchFlash().left(64), touchImage(5, 0xA5).mid(0x1800, 64));

    // A second update in the same run: each report of the device interface
    // reaches the hub once.
    shipPackage(QStringLiteral("ZD77FW.bin"), QStringLiteral("1.5.10.55"), false);
    m_loading->calls.clear();
    // Counts what the device interface sends, to be compared with what the page receives. If the
    // second update connected the hub once more, each value would arrive twice and the lists would
    // differ.
    QSignalSpy reports(KxDeviceInterface::getInstance(DEVICE_ZD77), &KxDeviceInterface::upgradeProgress);
    m_app.eventReceived(&m_app, EVENT_BURN_FW, QVariant(int(0)));
    waitForUpdateEnd();
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty() && reports.last().at(0).toInt() == 100, 5000);
    QList<int> sent;
    for (const QList<QVariant>& r : reports)
        sent << r.at(0).toInt();
    QCOMPARE(progressOf(m_loading->calls).mid(1), sent); // after page 211's own 0
    QCOMPARE(side->projectVersion(), QByteArray("\x01\x05\x0a\x37", 4));
}

void TestHubUpgrade::faultInTheUpdate()
{
    shipPackage(QStringLiteral("ZD77FW.bin"), QStringLiteral("1.5.10.56"), false);
    auto side = ZdSim::FirmwareSide::of(kZd77Serial);
    side->setCorruptMainPage(0);
    m_app.eventReceived(&m_app, EVENT_BURN_FW, QVariant(int(0)));
    waitForUpdateEnd();
    QTRY_COMPARE_WITH_TIMEOUT(m_analytics.events.size(), 1, 5000);
    // Lifted ahead of the comparisons below, because a failed one returns at once and would leave
    // the fault for the next case.
    side->setCorruptMainPage(-1);
    QCOMPARE(m_analytics.events.first().first, QStringLiteral("FwUpdateFail"));
    QCOMPARE(m_analytics.events.first().second.value(QStringLiteral("Result")), QStringLiteral("ZD77(-12)"));
    QCOMPARE(m_firmwareInfo->calls.last(), QStringLiteral("setStackPage(1301,1)"));
    QVERIFY(shown(m_firmwareInfo));
}

void TestHubUpgrade::zd44MarkerAndLegacyFiles()
{
    // The versions the open attempt reads.
    setVersions(m_zd44, {22, 1, 21, 17}, {22, 2, 15, 17}, {0, 0, 0, 0}, {0, 0, 1, 6}, 8, 0xca);
    connectModel(ZdSim::Model::ZD77L, kZd44Serial, QStringLiteral("ZD77L"));
    QCOMPARE(m_app.deviceController()->getDeviceType(), DEVICE_ZD44);

    // With the firmware marker the decision ends at once, the flag as it was.
    DeviceInfo& info = m_app.deviceInfo();
    info = DeviceInfo();
    m_app.deviceController()->getDeviceInfo(&info);
    writeFile(markerPath("firmware_test.config"), "");
    QVERIFY(!m_app.isHardwareNeedUpgrade());
    QVERIFY(!info.touchUpdate);
    // Tried with the flag set as well, since the marker must neither raise nor clear it. The ZD77
    // differs: there an old touch version sets the flag in spite of the marker.
    info.touchUpdate = true;
    QVERIFY(!m_app.isHardwareNeedUpgrade());
    QVERIFY(info.touchUpdate);
    QCOMPARE(m_raised.count(EVENT_BURN_FW), 0);
    // Without it the old firmware is burnt; the driver is never asked for.
    QFile::remove(markerPath("firmware_test.config"));
    OrvSystemTools::setMacOSVersionForTest(std::nullopt);
    // The ZD44's package is shipped only further down, so the burn event raised here finds no
    // image in the resources; the update that runs is the one started by the later event.
    QVERIFY(m_app.isHardwareNeedUpgrade());
    QCOMPARE(m_raised.count(EVENT_BURN_FW), 1);
    QVERIFY(OrvDriverInstall::requests().isEmpty());

    // The ZD44's burn leaves the legacy image and folder alone.
    const QByteArray image = shipPackage(QStringLiteral("ZD44FW.bin"), QStringLiteral("0.0.1.7"), false);
    const QString data = OrvPaths::ensure(OrvPaths::Data);
    writeFile(data + QStringLiteral("/VantorFW.bin"), "legacy image");
    writeFile(data + QStringLiteral("/VantorFW/old.bin"), "legacy part");
    m_app.eventReceived(&m_app, EVENT_BURN_FW, QVariant(int(0)));
    // The image is staged before the event call returns, so it can be read while the update itself
    // still runs.
    QCOMPARE(readFile(data + QStringLiteral("/ZD44FW.bin")), image);
    QVERIFY(!info.touchUpdate);
    waitForUpdateEnd();
    QCOMPARE(readFile(data + QStringLiteral("/VantorFW.bin")), QByteArray("legacy image"));
    QCOMPARE(readFile(data + QStringLiteral("/VantorFW/old.bin")), QByteArray("legacy part"));
    // This package lacks the ZD44's parts: the refusal is reported with the
    // ZD44's tag.
    QTRY_COMPARE_WITH_TIMEOUT(m_analytics.events.size(), 1, 5000);
    QVERIFY(m_analytics.events.first().second.value(QStringLiteral("Result")).startsWith(QLatin1String("ZD44(-")));

    // At 100 the ZD44's page asks for a reconnection (its stack page of type 2).
    m_firmwareInfo->calls.clear();
    m_app.onProgressChanged(100);
    QCOMPARE(m_firmwareInfo->calls, QStringList{QStringLiteral("setStackPage(1300,2)")});
    QVERIFY(shown(m_firmwareInfo));
}

ORV_HUB_TEST_MAIN(TestHubUpgrade, 0.001)

#include "tst_hub_upgrade.moc"
