// The store window and its dialogs inside the application object: the
// program's registration, the real store controller (its cloud on the fake
// on 127.0.0.1) with its do-not-ask switches in a temporary home, and the
// window's requests reaching the hub through the UI facade.

#include "HubTestSupport.h"

#include "FakeCloudService.h"

#include "cloud/store/WidgetStoreController.h"
#include "cloud/store/WidgetStoreSystem.h"
#include "hub/AppWindows.h"
#include "records/AppEventIds.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/store/DialogWidgetStoreInstall.h"
#include "ui/store/WidgetStoreMainPage.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "OrvClock.h"

#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

class TestHubStoreWindow : public QObject
{
    Q_OBJECT

public:
    explicit TestHubStoreWindow(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase();

    void openStoreShowsWindow();
    void installAskedOnceWithBoxTicked();

private:
    MainController& m_app;
    FakeCloudService m_cloud;
    std::unique_ptr<WidgetStoreController> m_store;
    WidgetStoreMainPage* m_window = nullptr;
};

void TestHubStoreWindow::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    m_store = std::make_unique<WidgetStoreController>();
    m_window = WidgetStoreMainPage::getInstance();
    m_store->setWindow(m_window);
    HubNeighbours n;
    n.widgetStore = m_store.get();
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([](UiController& ui) { AppWindows::registerDialogs(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
}

void TestHubStoreWindow::cleanupTestCase()
{
    m_store->setWindow(nullptr);
    delete m_window;
    m_store.reset();
}

void TestHubStoreWindow::openStoreShowsWindow()
{
    QVERIFY(!m_window->isVisible());
    m_app.eventReceived(&m_app, EVENT_OPEN_WIDGET_STORE, 0);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->size(), QSize(880, 760));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Corvalen"));
    m_window->hide();
}

// The page asks to install: the question names the package; accepted with
// the box ticked it is stored, and the next request asks nothing.
void TestHubStoreWindow::installAskedOnceWithBoxTicked()
{
    WidgetStoreSystem().installHintSetting(false);
    QStringList questions;
    DialogTest::whenModal<DialogWidgetStoreInstall>(this, [&questions](DialogWidgetStoreInstall& dialog) {
        questions << DialogTest::part<QLabel>(dialog, "labelDisplayName")->text();
        QTest::mouseClick(DialogTest::part<QCheckBox>(dialog, "chkBoxShowAgain"), Qt::LeftButton, {}, QPoint(8, 11));
        QTest::mouseClick(DialogTest::part<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    });
    const QJsonObject request{{"packageId", "pkg-clock"}, {"packageName", "Clock"}};
    emit m_window->eventDidDispatch(m_window, EVENT_STORE_INSTALL_PACKAGE, request);
    QCOMPARE(questions, QStringList{"Are you sure you want to install widget \"Clock\"?"});
    QVERIFY(WidgetStoreSystem().notShowInstallHint());

    // Asked again only if a dialog showed: none may.
    DialogTest::whenModal<DialogWidgetStoreInstall>(this, [&questions](DialogWidgetStoreInstall& dialog) {
        questions << QStringLiteral("asked again");
        dialog.reject();
    });
    emit m_window->eventDidDispatch(m_window, EVENT_STORE_INSTALL_PACKAGE, request);
    QTest::qWait(100);
    QCOMPARE(questions.size(), 1);
    for (QTimer* poll : findChildren<QTimer*>())
        delete poll;
}

// The window needs the web engine's shared contexts, set before the
// application object exists, as the program's entry sets them.
int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    useTemporaryHome();
    OrvClock::setScale(0.01);
    OrvKeychainCredentialStore credentials(QLatin1String(OrvCredentialStore::kService)
                                           + QStringLiteral(".test.TestHubStoreWindow"));
    OrvCredentialStore::setInstance(&credentials);
    int result = 0;
    {
        MainController app(argc, argv, QStringLiteral("orv.hub.test.TestHubStoreWindow"), false);
        TestHubStoreWindow test(app);
        result = QTest::qExec(&test, argc, argv);
    }
    OrvCredentialStore::setInstance(nullptr);
    return result;
}

#include "tst_hub_storewindow.moc"
