// The feedback report end to end: the real diagnostics (system description
// from a canned report, support folder, software scan) and the real feedback
// agent handed to the application object, a ZD77 on the virtual bus, the
// support service on 127.0.0.1 and the real /usr/bin/zip. Event 342 with
// system information reaches the server with the controller's serial number
// and the zipped support folder, and the hub shows the success message.

#include "HubTestSupport.h"

#include "cloud/diagnostics/CloudSuggestFeedbackAgent.h"
#include "cloud/diagnostics/SystemInfoCollection.h"
#include "device/DeviceController.h"
#include "hub/MainControllerStore.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "FakeCloudService.h"
#include "KxDeviceManager.h"
#include "OrvPaths.h"
#include "OrvSystemProfiler.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"
#include "ZipPy.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <array>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBFEEDBACK77");
const QString kPath = QString::fromLatin1(CloudSuggestFeedbackAgent::kServicePath);

// The firmware this application was built for, so that no upgrade is offered.
void setTargets(const ZdSim::ControllerPtr& c)
{
    QByteArray v = c->versionAnswer();
    const std::array<std::array<int, 4>, 4> zd77{{{24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 54}}};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 4; ++i)
            v[2 + 4 * p + i] = char(zd77[p][i]);
    v[19] = char(165);
    v[20] = char(0x57);
    c->setVersionAnswer(v);
}

QString formValue(const LoopbackHttpServer::Request& r, const QString& name)
{
    for (const auto& item : FakeCloudService::formItems(r.body))
        if (item.first == name)
            return item.second;
    return QString();
}

} // namespace

class TestHubFeedback : public QObject
{
    Q_OBJECT

public:
    explicit TestHubFeedback(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void reportWithSystemInformation();

private:
    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    SystemInfoCollection m_info;
    CloudSuggestFeedbackAgent m_agent;
    FakeCloudService m_cloud;
    QTimer m_modalCloser;
    QStringList m_modalTexts;
};

void TestHubFeedback::initTestCase()
{
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    m_cloud.server().setRoute(kPath, 200, "{\"status\":\"ok\"}", "application/json");

    OrvSystemProfiler::setCannedReport(
        QStringLiteral("SPHardwareDataType"),
        OrvSystemProfiler::CannedReport{{"Hardware:\n      Model Identifier: MacBookPro16,1\n",
                                         "      Processor Name: 8-Core Intel Core i9\n      Processor Speed: 2,3 GHz\n"
                                         "      Memory: 16 GB\n      Chipset Model: AMD Radeon Pro 5500M\n"}});
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPUSBDataType"),
                                       OrvSystemProfiler::CannedReport{{"USB:\n\n", "    ZD77:\n\n      Serial Number: "
                                                                                    + kSerial.toLatin1() + "\n"}});
    OrvSystemProfiler::setCannedReport(QStringLiteral("SPApplicationsDataType"),
                                       OrvSystemProfiler::CannedReport{{"Applications:\n\n    Text Editor:\n"}});

    HubNeighbours n;
    n.analytics = &m_analytics;
    n.systemInfo = &m_info;
    n.feedback = &m_agent;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
    QCOMPARE(m_info.getDestinationFolder(), OrvPaths::path(OrvPaths::Diagnostics));

    // Every modal message is read and closed.
    m_modalCloser.setInterval(10);
    connect(&m_modalCloser, &QTimer::timeout, this, [this] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            QStringList texts{w->windowTitle()};
            for (QLabel* label : w->findChildren<QLabel*>())
                texts << label->text();
            m_modalTexts << texts.join(QLatin1Char('|'));
            w->close();
        }
    });
    m_modalCloser.start();

    ZdSim::Bus::instance().reset();
    m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
}

void TestHubFeedback::reportWithSystemInformation()
{
    // A ZD77 connects.
    setTargets(ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77")));
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    m_app.openDeviceByThread(id);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.deviceController()->isDeviceConnected(), 20000);

    // The diagnostics road as the hub runs it once the description is done
    // (the description's done notice starts the collection and the scan).
    m_info.setSystemInfoDone([this] {
        m_info.collectAll();
        m_info.startSoftwareScan();
    });
    m_app.collectGaSystemInfo();
    const QString folder = m_info.getDestinationFolder();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + QStringLiteral("/softwares_version.txt")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + QStringLiteral("/usb.txt")), 10000);
    QVERIFY(m_info.scanner().wait(5000));
    QCOMPARE(m_info.getModelId(), QStringLiteral(" MacBookPro16_1"));

    // A log for the feedback path's newest-log copy.
    QDir().mkpath(OrvPaths::path(OrvPaths::Logs));
    QFile log(OrvPaths::path(OrvPaths::Logs) + QStringLiteral("/Orvane_Vantor.0.log"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("a log line\n");
    log.close();

    CommonSettingController* settings = CommonSettingController::getInstance();
    settings->setReportCounter4FeedbackCounter(QStringLiteral("0"));
    settings->setReportLastTime4Feedback(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    m_modalTexts.clear();
    const QJsonObject form{{QStringLiteral("email"), QStringLiteral("ann@example.com")},
                           {QStringLiteral("reporterName"), QStringLiteral("Ann")},
                           {QStringLiteral("productName"), QStringLiteral("ZD77")},
                           {QStringLiteral("suggestion"), QStringLiteral("The knob skips a step")},
                           {QStringLiteral("issueType"), QStringLiteral("Bug")},
                           {QStringLiteral("problemType"), QStringLiteral("Hardware")},
                           {QStringLiteral("systemInfo"), true}};
    m_app.eventReceived(&m_app, SETTING_EVENT_SEND_FEEDBACK, form);

    QTRY_COMPARE_WITH_TIMEOUT(m_cloud.hitCount(kPath), 1, 20000);
    const LoopbackHttpServer::Request r = m_cloud.requests(kPath).first();
    QCOMPARE(formValue(r, "p_serial"), kSerial);
    const QString param = formValue(r, "device_param");
    QVERIFY2(param.endsWith(QLatin1Char('^') + kSerial), qPrintable(param));
    QVERIFY2(param.startsWith(QStringLiteral("ZD77^")), qPrintable(param));
    QCOMPARE(param.split(QLatin1Char('^')).value(2), formValue(r, "fw_ver"));
    QCOMPARE(formValue(r, "pc_model"), QStringLiteral(" MacBookPro16_1"));
    QCOMPARE(formValue(r, "description"), QStringLiteral("The knob skips a step"));

    // The zipped support folder.
    const QString attachment = formValue(r, "upload_f1");
    QVERIFY(attachment.startsWith(QStringLiteral("zip,")));
    QTemporaryDir unpack;
    const QString archive = unpack.filePath(QStringLiteral("sent.zip"));
    QFile file(archive);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromBase64(attachment.mid(4).toLatin1()));
    file.close();
    const QJsonObject entries = ZipPy::read(archive);
    for (const char* name : {"softwares_version.txt", "usb.txt", "Orvane_Vantor.0.log", "CommonSetting.plist"})
        QVERIFY2(entries.contains(QLatin1String(name)), name);
    QVERIFY(ZipPy::content(entries, QStringLiteral("usb.txt")).contains(kSerial.toLatin1()));

    // 343 true: the success message, the report counted.
    QTRY_VERIFY_WITH_TIMEOUT(!m_modalTexts.isEmpty(), 10000);
    QVERIFY2(m_modalTexts.join(QLatin1Char('\n')).contains(QStringLiteral("SEND_SUCCEED"))
                 || m_modalTexts.join(QLatin1Char('\n')).contains(QStringLiteral("Submitted Successfully")),
             qPrintable(m_modalTexts.join(QLatin1Char('\n'))));
    QCOMPARE(settings->getReportCounter4Feedback(), QStringLiteral("1"));
    QVERIFY(!QFile::exists(CloudSuggestFeedbackAgent::archivePath()));

    ZdSim::Bus::instance().unplug(kSerial);
    m_app.onDeviceLeft(id);
}

ORV_HUB_TEST_MAIN(TestHubFeedback, 0.01)

#include "tst_hub_feedback.moc"
