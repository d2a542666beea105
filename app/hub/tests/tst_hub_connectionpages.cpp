// The OBS and feedback pages inside the program: the program's own settings
// dialog with its registered pages, the real UI facade and application object
// in a temporary home, a recording feedback uploader. The stored consents
// check both boxes at start-up; an OBS edit is kept by the dialog and the
// Apply is stored (port and address in the settings file, the password in the
// keychain of scripts/test.sh); the connection state reaches the form; the
// daily report limit, the day change, the upload and its result. No log line
// holds the password.

#include "HubAccountFakes.h"
#include "ProgramSettingsDialog.h"
#include "HubTestSupport.h"
#include "StoreWrites.h"

#include "hub/AppWindows.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetObsPortAndPassword.h"
#include "ui/settings/WidgetSuggestFeedback.h"
#include "ui/settings/WidgetsSettingFeedback.h"
#include "ui/settings/WidgetsSettingOBSAndSLOBS.h"
#include "ui/shell/OrvMessageDialog.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"

#include <QtCore/QDate>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using namespace HubTest;

namespace {

const QString kPassword = QStringLiteral("obs-Hub-Secret-31");

// Qt may call a message handler from whichever thread logs, so access to the collected lines goes
// through this lock.
QMutex g_logLock;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Keeps the bare text of each message and then hands it to the handler that was installed before,
// so the usual test output still appears. The inner block releases the lock before that call: the
// mutex is not recursive, and a message logged further down the chain would otherwise block here.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker l(&g_logLock);
        g_log << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Replaces the field's content by key events instead of setText, so the field sees what a user's
// typing would cause, including the textEdited signals. With an empty text the select and
// Backspace still run and leave the field empty, which is how the address is cleared.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TestHubConnectionPages : public QObject
{
    Q_OBJECT

public:
    explicit TestHubConnectionPages(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedConsentsCheckBothBoxesOnce();
    void obsEditKeptThenApplyStored();
    void obsStateReachesTheForm();
    void reportLimitShowsMessageAndUploadsNothing();
    void reportOfANewDayUploadsAndCounts();

private:
    // Looks a child up by object name, at any depth below the root. A wrong name ends the whole
    // run through qFatal, because QVERIFY returns without a value and cannot be used in a function
    // that returns a pointer; callers can therefore use the result unchecked.
    template <typename T>
    T* part(QWidget* root, const char* name)
    {
        T* found = root->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    // Goes the way a user does: the open event must have shown the dialog before the side button
    // can take a click.
    void openPage(const char* sideButton)
    {
        m_app.eventReceived(&m_app, EVENT_OPEN_SETTINGS, 0);
        QVERIFY(m_dialog->isVisible());
        QTest::mouseClick(part<QPushButton>(m_dialog, sideButton), Qt::LeftButton);
    }
    // Answers the next real message dialog with OK and keeps its title.
    void answerMessage()
    {
        // Call this before the action that raises the message: a modal dialog holds up the code
        // that opened it, so the answer has to be waiting already. Clearing the titles first lets
        // the caller compare with exactly one title.
        m_messageTitles.clear();
        DialogTest::whenModal<OrvMessageDialog>(this, [this](OrvMessageDialog& d) {
            m_messageTitles << d.findChild<QLabel*>(QStringLiteral("labelTitle"))->text();
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
    }
    // Types the three texts the report tests rely on and picks no issue type. The texts stay in
    // the form afterwards.
    void fillReport(WidgetSuggestFeedback& form)
    {
        auto* email = part<QLineEdit>(&form, "edReportEmail");
        email->setFocus();
        QTest::keyClicks(email, QStringLiteral("me@example.com"));
        auto* name = part<QLineEdit>(&form, "edReportName");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Ada"));
        auto* description = part<QPlainTextEdit>(&form, "edSuggestDescribe");
        description->setFocus();
        QTest::keyClicks(description, QStringLiteral("It hangs"));
    }

    MainController& m_app;
    // The application object gets plain pointers to these recorders, so they live as long as the
    // test object and not just one test.
    RecordingAnalytics m_analytics;
    RecordingStore m_store;
    RecordingFeedback m_feedback;
    RecordingSystemInfo m_systemInfo;
    // Event ids the UI facade dispatched, in order, collected from its set-up on and never
    // cleared, so that start-up events can be counted later.
    QList<int> m_facadeIds;
    CommonSettingController* m_settings = nullptr;
    DialogVantorSettingCtrl* m_dialog = nullptr;
    QStringList m_messageTitles;
};

void TestHubConnectionPages::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
    QLoggingCategory::setFilterRules(QStringLiteral("orv.ui.settings.debug=true"));
    // Installed before the application object starts, so the password check at the end covers the
    // start-up messages too.
    g_previous = qInstallMessageHandler(captureLog);
    HubNeighbours n;
    n.analytics = &m_analytics;
    n.widgetStore = &m_store;
    n.feedback = &m_feedback;
    n.systemInfo = &m_systemInfo;
    m_app.setNeighbours(n);
    // Both callbacks are handed over before initMainUi builds the UI. Connected any later, the
    // recorder of facade ids could miss the consent events sent during start-up.
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) {
        AppWindows::registerDialogs(ui.popupFactory());
        // What the facade hands to the hub.
        connect(&ui, &UiController::eventDidDispatch, this,
                [this](QObject*, int id, const QVariant&) { m_facadeIds << id; });
    });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_settings = m_app.settings();
    QVERIFY(m_settings);
    // The consents are stored before the main UI exists, so checked boxes can only come from
    // reading the settings at start-up.
    m_settings->setUserGa(true);
    m_settings->setUserBetaRelease(true);
    m_app.initMainUi();
    m_dialog = programDialog();
    QVERIFY(m_dialog);
}

void TestHubConnectionPages::cleanupTestCase()
{
    // The handler goes back first: the loop below holds the log lock, and a message reaching
    // captureLog on this thread meanwhile would wait for that lock for ever.
    qInstallMessageHandler(g_previous);
    QMutexLocker l(&g_logLock);
    for (const QString& line : std::as_const(g_log))
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
}

void TestHubConnectionPages::storedConsentsCheckBothBoxesOnce()
{
    auto* page = m_dialog->findChild<WidgetsSettingFeedback*>();
    QVERIFY(page);
    QVERIFY(part<QCheckBox>(page, "ckbUsage")->isChecked());
    QVERIFY(part<QCheckBox>(page, "ckbBeta")->isChecked());
    // A count of exactly 1 also catches an echo, such as a box that reports its own initial check
    // as a second change.
    QCOMPARE(m_facadeIds.count(int(SETTING_EVENT_USER_GA)), 1);
    QCOMPARE(m_facadeIds.count(int(SETTING_EVENT_BETA_RELEASE)), 1);
    QVERIFY(m_analytics.userGa);
    QVERIFY(m_settings->getUserGa() && m_settings->getUserBetaRelease());
}

void TestHubConnectionPages::obsEditKeptThenApplyStored()
{
    openPage("btnOBS");
    WidgetsSettingOBSAndSLOBS* page = nullptr;
    // The same class serves more than the OBS page, so the type alone does not identify it;
    // isObsPage() decides.
    for (auto* p : m_dialog->findChildren<WidgetsSettingOBSAndSLOBS*>())
        if (p->isObsPage())
            page = p;
    QVERIFY(page && page->isVisible());
    WidgetObsPortAndPassword* form = page->obsForm();
    QVERIFY(form);
    // Two recorders at two levels: this one sees what leaves the dialog, the one below what the
    // page reports to it. An edit has to show up in the second and not in the first.
    QList<QPair<int, QVariant>> passed;
    connect(m_dialog, &DialogVantorSettingCtrl::eventDidDispatch, this,
            [&passed](QObject*, int id, const QVariant& data) { passed << qMakePair(id, data); });
    QList<QVariantList> edits;
    connect(page, &WidgetsSettingOBSAndSLOBS::eventDidDispatch, this, [&edits](QObject*, int id, const QVariant& data) {
        if (id == SETTING_EVENT_OBS_EDITED)
            edits << data.toList();
    });

    // Edits stay in the dialog.
    QTest::keyClicks(part<QLineEdit>(form, "edPassword"), kPassword);
    retype(part<QLineEdit>(form, "edPort"), QStringLiteral("4460"));
    QVERIFY(!edits.isEmpty());
    // Typing raises edits along the way, so just the last one is compared. The order is port as a
    // number, password, address; no address has been typed yet, and the edit already carries
    // 127.0.0.1.
    QCOMPARE(edits.last(), (QVariantList{4460, kPassword, QStringLiteral("127.0.0.1")}));
    for (const auto& p : passed)
        QVERIFY(p.first != SETTING_EVENT_OBS_EDITED);

    // Clearing the address and applying stores the local address.
    QTest::keyClicks(part<QLineEdit>(form, "edIpAddress"), QStringLiteral("10.0.0.9"));
    retype(part<QLineEdit>(form, "edIpAddress"), QString());
    QTest::mouseClick(part<QPushButton>(form, "btnApply"), Qt::LeftButton);
    // One event in total: Apply is the first thing to leave the dialog, and none of the typing
    // before it did.
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed.at(0).first, int(SETTING_EVENT_OBS_CONNECTION));
    QCOMPARE(passed.at(0).second.toList(), (QVariantList{4460, kPassword, QStringLiteral("127.0.0.1")}));
    disconnect(m_dialog, &DialogVantorSettingCtrl::eventDidDispatch, this, nullptr);

    // Once the store writer wrote it: the file, and the password from the
    // keychain itself.
    bool read = false;
    const QByteArray stored = StoreWrites::fileBytes(CommonSettingController::commonSettingsFilePath(), &read);
    QVERIFY(read);
    int port = 0;
    QString password;
    QString address;
    m_settings->getObsWebSocketsInfo(port, password, address);
    QCOMPARE(port, 4460);
    QCOMPARE(address, QStringLiteral("127.0.0.1"));
    QVERIFY(stored.contains("4460"));
    QVERIFY(!stored.contains(kPassword.toUtf8()));
    {
        // The braces matter: the lock must be released before the click below, since anything
        // logged during that click passes through captureLog.
        QMutexLocker l(&g_logLock);
        // The list search matches a whole message, so the line must hold the port and address and
        // nothing more.
        QVERIFY(g_log.contains(QStringLiteral("[Add Obs password & port] 4460 127.0.0.1")));
    }
    // Leaving the applied page asks nothing (a question would block here).
    QTest::mouseClick(part<QPushButton>(m_dialog, "btnGeneral"), Qt::LeftButton);
    // The skip comes last because it ends the test at once; everything that does not need the
    // private keyring has been checked by then.
    if (qgetenv("ORV_PRIVATE_SECRET_SERVICE") != "1")
        QSKIP("the password's keychain entry is checked only with the private keyring of scripts/test.sh");
    QCOMPARE(password, kPassword);
}

void TestHubConnectionPages::obsStateReachesTheForm()
{
    WidgetObsPortAndPassword* form = m_dialog->findChild<WidgetObsPortAndPassword*>();
    QVERIFY(form);
    // The facade hands the state on while a ZD77 is the connected model.
    const int before = m_app.uiController()->deviceType();
    m_app.uiController()->setDeviceType(1);
    m_app.uiController()->updateObsState(false, true);
    QCOMPARE(part<QLabel>(form, "lblMessage")->text(),
             QStringLiteral("OBS refused the connection: the password is incorrect."));
    // Only the first argument differs from the call before, so it alone changes the text from the
    // refusal to the connected message.
    m_app.uiController()->updateObsState(true, true);
    QCOMPARE(part<QLabel>(form, "lblMessage")->text(), QStringLiteral("Connected to OBS."));
    m_app.uiController()->setDeviceType(before);
}

void TestHubConnectionPages::reportLimitShowsMessageAndUploadsNothing()
{
    // Ten reports counted under today's date reach the limit. The next test keeps the 10 but dates
    // it yesterday, and there the report goes out.
    m_settings->setReportLastTime4Feedback(today());
    m_settings->setReportCounter4FeedbackCounter(QStringLiteral("10"));
    openPage("btnFeedback");
    auto* page = m_dialog->findChild<WidgetsSettingFeedback*>();
    QVERIFY(page->isVisible());
    fillReport(*page->form());
    // The form is complete before the click, so it is the limit that stops the upload and not a
    // missing field.
    QVERIFY(page->isReportSendable());
    answerMessage();
    QTest::mouseClick(part<QPushButton>(page->form(), "btnSuggestConfirm"), Qt::LeftButton);
    QCOMPARE(m_messageTitles, QStringList{QStringLiteral("Submission Limit")});
    QCOMPARE(m_feedback.sent, 0);
    QCOMPARE(m_settings->getReportCounter4Feedback(), QStringLiteral("10"));
    // Nothing started: the button stays enabled.
    QVERIFY(page->isReportSendable());
}

void TestHubConnectionPages::reportOfANewDayUploadsAndCounts()
{
    m_settings->setReportLastTime4Feedback(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    m_settings->setReportCounter4FeedbackCounter(QStringLiteral("10"));
    // Continues from the previous test: the feedback page is still open and the form still holds
    // the typed texts, so nothing is filled in again. Qt Test runs the slots in the order of their
    // declaration, which has to stay as it is.
    auto* page = m_dialog->findChild<WidgetsSettingFeedback*>();
    QVERIFY(page->isVisible());
    QVERIFY(page->isReportSendable());
    QTest::mouseClick(part<QPushButton>(page->form(), "btnSuggestConfirm"), Qt::LeftButton);
    QCOMPARE(m_feedback.sent, 1);
    QVERIFY(m_feedback.systemInfo);
    QCOMPARE(m_feedback.record.value(QStringLiteral("email")), QStringLiteral("me@example.com"));
    QCOMPARE(m_feedback.record.value(QStringLiteral("issueType")), QStringLiteral("errors"));
    QCOMPARE(m_feedback.record.value(QStringLiteral("productName")), QStringLiteral("Corvalen"));
    // Sending on a new day takes the counter from 10 to 0; the report itself is not counted until
    // its result arrives.
    QCOMPARE(m_settings->getReportCounter4Feedback(), QStringLiteral("0"));
    // The upload started: the send button is disabled, so leaving asks nothing.
    QVERIFY(!page->isReportSendable());
    QCOMPARE(m_analytics.paramsOf(QStringLiteral("ProblemType")).last().value(QStringLiteral("Result")),
             QStringLiteral("Report error"));

    // The upload's success is counted for today.
    answerMessage();
    // Stands in for the uploader's answer, sent from the recorder's source object with true for
    // success. The counter then goes from 0 to 1 and the stored date from yesterday to today.
    m_app.eventReceived(&m_feedback.source, SETTING_EVENT_SEND_FEEDBACK_RESULT, true);
    QCOMPARE(m_messageTitles, QStringList{QStringLiteral("Submitted Successfully")});
    QCOMPARE(m_settings->getReportCounter4Feedback(), QStringLiteral("1"));
    QCOMPARE(m_settings->getReportLastTime4Feedback(), today());
}

ORV_HUB_TEST_MAIN(TestHubConnectionPages, 0.05)

#include "tst_hub_connectionpages.moc"
