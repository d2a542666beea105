// The program's own settings dialog with the real UI facade and application
// object, in a temporary home: the drawer's 51 opens it, Apply stores the
// language and asks the restart notice, the close choice and the notice reset
// are stored (the reset only after OK), log out closes the dialog, and the
// guide's watched entry is shown dimmed by a new application object in the
// same home (a child run of this program).

#include "HubAccountFakes.h"
#include "ProgramSettingsDialog.h"
#include "HubTestSupport.h"

#include "hub/AppWindows.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/mic/WidgetZd77SettingGuide.h"
#include "ui/mic/WidgetZd77SettingGuideCell.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetVantorSettingGeneral.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

using namespace HubTest;

namespace {

const char kChildHome[] = "ORV_SETTINGS_CHILD_HOME";

// The facade's own dialogs come from the program's registration; the kinds
// other work builds answer from recordings.
void registerWindows(UiController& ui, UiRecordingPopups* popups)
{
    if (popups)
        popups->install(ui.popupFactory());
    AppWindows::registerDialogs(ui.popupFactory());
}

// Starts the UI of an application object with its settings store.
void startUi(MainController& app)
{
    app.init();
    app.eventReceived(&app, EVENT_INIT_COMMON_SETTING, 0);
    app.initMainUi();
}

} // namespace

class TestHubSettingsDialog : public QObject
{
    Q_OBJECT

public:
    explicit TestHubSettingsDialog(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void drawerOpensTheProgramsDialog();
    void applyLanguageStoresAndAsksRestart();
    void closeChoiceStored();
    void noticeResetStoredOnlyAfterOk();
    void logOutClosesTheDialog();
    void watchedEntryShownByANewApplicationObject();

private:
    template <typename T>
    T* part(const char* name)
    {
        return m_dialog->findChild<T*>(QLatin1String(name));
    }
    void answerModal(const char* name) { UiRecording::answerNextModal(this, name); }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    RecordingStore m_store;
    UiRecordingPopups m_popups;
    CommonSettingController* m_settings = nullptr;
    DialogVantorSettingCtrl* m_dialog = nullptr;
    QList<int> m_restartLanguages;
};

void TestHubSettingsDialog::initTestCase()
{
    HubNeighbours n;
    n.analytics = &m_analytics;
    n.widgetStore = &m_store;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) {
        registerWindows(ui, &m_popups);
        ui.popupFactory().setMaker(UiPopupFactory::RestartMessage, [this](const UiPopupFactory::Request& request) {
            m_restartLanguages << request.number;
            return new RecordingPopup(UiPopupFactory::RestartMessage, request, {});
        });
    });
    startUi(m_app);
    m_settings = m_app.settings();
    QVERIFY(m_settings);
    m_dialog = findProgramDialog();
    QVERIFY(m_dialog);
    QVERIFY(!m_dialog->pagesMade());
    QCOMPARE(m_popups.count(UiPopupFactory::SettingsDialog), 0);
}

void TestHubSettingsDialog::drawerOpensTheProgramsDialog()
{
    QVERIFY(!m_dialog->isVisible());
    m_app.eventReceived(&m_app, EVENT_OPEN_SETTINGS, 0);
    QVERIFY(m_dialog->isVisible());
}

void TestHubSettingsDialog::applyLanguageStoresAndAsksRestart()
{
    m_dialog->setCurrentLanguage(5);
    // The General page's Apply (the OBS form has one of its own).
    auto* general = m_dialog->findChild<WidgetVantorSettingGeneral*>();
    QTest::mouseClick(general->findChild<QPushButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    QCOMPARE(m_settings->getLanguage(), 5);
    QCOMPARE(m_restartLanguages, QList<int>{5});
}

void TestHubSettingsDialog::closeChoiceStored()
{
    auto* close = part<QRadioButton>("rbCloseApp");
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(5, close->height() / 2));
    QCOMPARE(m_settings->getCloseWindowType(), 1);
    auto* minimise = part<QRadioButton>("rbMinimalApp");
    QTest::mouseClick(minimise, Qt::LeftButton, {}, QPoint(5, minimise->height() / 2));
    QCOMPARE(m_settings->getCloseWindowType(), 0);
}

void TestHubSettingsDialog::noticeResetStoredOnlyAfterOk()
{
    m_settings->setSkipNotifyVersion(QStringLiteral("9.9.9"));
    answerModal("btnCancel");
    QTest::mouseClick(part<QPushButton>("btnResetNotify"), Qt::LeftButton);
    QCOMPARE(m_settings->getSkipNotifyVersion(), QStringLiteral("9.9.9"));
    answerModal("btnOk");
    QTest::mouseClick(part<QPushButton>("btnResetNotify"), Qt::LeftButton);
    QCOMPARE(m_settings->getSkipNotifyVersion(), QStringLiteral("0"));
}

void TestHubSettingsDialog::logOutClosesTheDialog()
{
    m_app.eventReceived(&m_app, EVENT_OPEN_SETTINGS, 0);
    QVERIFY(m_dialog->isVisible());
    QStringList order;
    connect(m_dialog, &DialogVantorSettingCtrl::eventDidDispatch, this,
            [&order](QObject*, int id, const QVariant&) { order << QString::number(id); });
    QTest::mouseClick(part<QPushButton>("btnLogout"), Qt::LeftButton);
    QCOMPARE(order, (QStringList{QStringLiteral("302"), QStringLiteral("52")}));
    QVERIFY(!m_dialog->isVisible());
    disconnect(m_dialog, &DialogVantorSettingCtrl::eventDidDispatch, this, nullptr);
}

void TestHubSettingsDialog::watchedEntryShownByANewApplicationObject()
{
    auto* guide = m_dialog->findChild<WidgetZd77SettingGuide*>();
    QVERIFY(guide);
    // The program's tutorial plays the lesson; Close ends it.
    answerModal("btnClose");
    QTest::mouseClick(guide->cells().at(4)->button(), Qt::LeftButton);
    QCOMPARE(m_settings->getZd77GuideWatched().value(4), true);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildHome), QDir::homePath());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("watched 0000100000000"));
}

// The child run: a new application object in the parent's home prints which
// guide entries its settings dialog shows dimmed.
static int childRun(int argc, char** argv, const QByteArray& home)
{
    qputenv("HOME", home);
    const QByteArray tmp = home + "/child-tmp";
    QDir().mkpath(QString::fromLocal8Bit(tmp));
    qputenv("TMPDIR", tmp);
    QStandardPaths::setTestModeEnabled(true);
    OrvKeychainCredentialStore credentials(QLatin1String(OrvCredentialStore::kService)
                                           + QStringLiteral(".test.settingsdialog.child"));
    OrvCredentialStore::setInstance(&credentials);
    int result = 1;
    {
        MainController app(argc, argv, QStringLiteral("orv.hub.test.settingsdialog.child"), false);
        RecordingAnalytics analytics;
        HubNeighbours n;
        n.analytics = &analytics;
        app.setNeighbours(n);
        app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
        app.setUiSetup([](UiController& ui) { registerWindows(ui, nullptr); });
        startUi(app);
        if (DialogVantorSettingCtrl* dialog = programDialog()) {
            QString shown;
            for (const WidgetZd77SettingGuideCell* cell : dialog->findChild<WidgetZd77SettingGuide*>()->cells())
                shown += cell->watched() ? QLatin1Char('1') : QLatin1Char('0');
            printf("watched %s\n", qPrintable(shown));
            result = 0;
        }
    }
    OrvCredentialStore::setInstance(nullptr);
    return result;
}

int main(int argc, char** argv)
{
    const QByteArray childHome = qgetenv(kChildHome);
    if (!childHome.isEmpty())
        return childRun(argc, argv, childHome);
    useTemporaryHome();
    OrvClock::setScale(0.01);
    OrvKeychainCredentialStore credentials(QLatin1String(OrvCredentialStore::kService)
                                           + QStringLiteral(".test.TestHubSettingsDialog"));
    OrvCredentialStore::setInstance(&credentials);
    MainController app(argc, argv, QStringLiteral("orv.hub.test.TestHubSettingsDialog"), false);
    TestHubSettingsDialog test(app);
    const int result = QTest::qExec(&test, argc, argv);
    OrvCredentialStore::setInstance(nullptr);
    return result;
}

#include "tst_hub_settingsdialog.moc"
