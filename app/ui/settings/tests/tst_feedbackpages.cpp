// The problem-report form and the feedback page driven offscreen through
// their real fields, boxes and buttons, with the real settings store in a
// temporary home: the fresh form, the validity rule on the user's edits, the
// two categories with their fixed types, the FAQ button, the report event
// with its seven members, the consent boxes with their events and log lines,
// the execute table, and the settings dialog's leave check on the real page.

#include "ui/UiPopupFactory.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetSuggestFeedback.h"
#include "ui/settings/WidgetsSettingFeedback.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"

#include "CloudServiceUrlManager.h"
#include "TestHome.h"

#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTranslator>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

namespace {

// Set as the web site in initTestCase, so the privacy and support links in the tests must start
// with it.
const QString kSite = QStringLiteral("https://site.example.test");

// Grows over the whole run. A test that looks for its own lines clears it first, as
// consentBoxesAndExecute does.
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Records the message and passes it on to the previous handler, so the normal test output stays
// complete.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_log << text;
    if (g_previous)
        g_previous(type, context, text);
}

// Stands in for the browser: QDesktopServices hands it the https links, and it just notes them.
// The handler is called by its method name, so open must remain a slot with this name and a QUrl
// parameter.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

using DialogTest::part;

// One event of a page or dialog. The payload stays a QVariant because its type differs by event: a
// JSON object for a report, a bool for the consent boxes, 0 for the FAQ button.
struct Raised
{
    int id;
    QVariant data;
};

} // namespace

// Each test makes its own form, page or dialog, but the settings store is a single shared object,
// so a test that writes to it has to put the values back.
class TestFeedbackPages : public QObject
{
    Q_OBJECT

    QTranslator m_english;
    // Registered as the https handler from initTestCase to cleanupTestCase, so it must live at
    // least that long, which a member of the test object does.
    UrlRecorder m_urls;

    static void show(QWidget& w)
    {
        w.show();
        // A failure here ends the helper, not the calling test. The row checks with isVisible()
        // depend on a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    // Reads the button itself, so the tests can tell its state apart from what
    // isFundamentalInfoValid() says about the texts.
    static bool sendEnabled(QWidget& form) { return part<QPushButton>(form, "btnSuggestConfirm")->isEnabled(); }

    // One of the three text fields, typed into as the user does.
    static void typeInto(QWidget& form, const QString& field, const QString& text)
    {
        // The description is a multi-line editor and needs its own branch. Any other key that is
        // not "email" goes to the name field, so a misspelled key would end up there.
        if (field == QLatin1String("description")) {
            auto* d = part<QPlainTextEdit>(form, "edSuggestDescribe");
            d->setFocus();
            QTest::keyClicks(d, text);
        } else {
            auto* e = part<QLineEdit>(form, field == QLatin1String("email") ? "edReportEmail" : "edReportName");
            e->setFocus();
            QTest::keyClicks(e, text);
        }
    }

    // Fills a valid report through the fields.
    static void fillValid(QWidget& form)
    {
        // The texts are added to what the fields already hold, so this expects an empty form.
        typeInto(form, QStringLiteral("email"), QStringLiteral("me@example.com"));
        typeInto(form, QStringLiteral("name"), QStringLiteral("Ada"));
        typeInto(form, QStringLiteral("description"), QStringLiteral("It hangs"));
    }

    static void chooseCategory(QWidget& form, int index)
    {
        auto* box = part<QComboBox>(form, "cbSuggestCategory");
        box->setFocus();
        // Walks with the arrow keys as a user would. The index must be one the box has, 0 or 1
        // here: at either end the key no longer moves the selection, and the loop would not
        // finish.
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
    }

private slots:
    void initTestCase()
    {
        // Must come before the settings controller is initialised below, so that the store is
        // opened in the temporary home and not in the user's own.
        useTemporaryHome();
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        CloudServiceSettings s;
        s.webSiteUrl = kSite;
        CloudServiceUrlManager::setSettings(s);
        // Covers the https scheme alone, which is the scheme of kSite.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        QVERIFY(CommonSettingController::getInstance()->init());
        // Lets the debug lines of the settings category through, among which the consent test
        // looks for its messages.
        QLoggingCategory::setFilterRules(QStringLiteral("orv.ui.settings.debug=true"));
        g_previous = qInstallMessageHandler(captureLog);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        // Removes the handler while m_urls still exists, so that QDesktopServices is not left with
        // a pointer to a destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // --- the form --------------------------------------------------------------

    void freshForm()
    {
        WidgetSuggestFeedback form;
        show(form);
        // Index 0 is the problem report, and it is the one that shows the product and system
        // information rows.
        QCOMPARE(part<QComboBox>(form, "cbSuggestCategory")->currentIndex(), 0);
        QCOMPARE(part<QComboBox>(form, "cbSuggestCategory")->itemText(1), QStringLiteral("Suggest a feature"));
        QVERIFY(part<QWidget>(form, "widgetProduct")->isVisible());
        QVERIFY(part<QWidget>(form, "widgetSystemInfo")->isVisible());
        // The system information goes with a problem report unless the user clears the box.
        QVERIFY(part<QCheckBox>(form, "ckbSystemInfo")->isChecked());
        QVERIFY(form.needCollectSystemInfo());
        // The button and isReportSendable() must agree from the start: empty fields cannot be
        // sent.
        QVERIFY(!sendEnabled(form));
        QVERIFY(!form.isReportSendable());
        QCOMPARE(form.getCurrentProductName(), QStringLiteral("Corvalen"));
        QCOMPARE(part<QComboBox>(form, "cbProductName")->count(), 1);
        QCOMPARE(part<QPlainTextEdit>(form, "edSuggestDescribe")->placeholderText(),
                 QStringLiteral("Describe the problem and the steps that lead to it."));
        const QString privacy = part<QLabel>(form, "lblInfoTip")->text();
        // The link is built from the configured web site, so a fixed address in the text would
        // fail here.
        QVERIFY2(privacy.contains(kSite + QStringLiteral("/software_privacy")), qPrintable(privacy));
        QVERIFY2(privacy.contains(QStringLiteral(">Learn more</a>")), qPrintable(privacy));
        QVERIFY(part<QLabel>(form, "lblInfoTip")->openExternalLinks());
        QVERIFY(form.getCurrentMail().isEmpty() && form.getReporterName().isEmpty() && form.getSuggestion().isEmpty());
    }

    void sendEnabledOnTheLastOfThreeEdits_data()
    {
        QTest::addColumn<QStringList>("order");
        // The three orders make each field the last one once, so an edit in any of the three must
        // trigger the check.
        QTest::newRow("mail, name, description") << QStringList{"email", "name", "description"};
        QTest::newRow("description, mail, name") << QStringList{"description", "email", "name"};
        QTest::newRow("name, description, mail") << QStringList{"name", "description", "email"};
    }

    void sendEnabledOnTheLastOfThreeEdits()
    {
        QFETCH(QStringList, order);
        // The address sits inside a sentence and in mixed case on purpose: the rule looks for an
        // address within the text and ignores case.
        const QHash<QString, QString> texts{{QStringLiteral("email"), QStringLiteral("Mail me at ME@Example.COM now")},
                                            {QStringLiteral("name"), QStringLiteral("Ada")},
                                            {QStringLiteral("description"), QStringLiteral("Hangs")}};
        WidgetSuggestFeedback form;
        show(form);
        for (int i = 0; i < order.size(); ++i) {
            typeInto(form, order.at(i), texts.value(order.at(i)));
            // True just for the last field: after one or two of the three, the report is still
            // incomplete.
            QCOMPARE(sendEnabled(form), i == order.size() - 1);
        }
        QVERIFY(form.isFundamentalInfoValid());
        QVERIFY(form.isReportSendable());
        // The getters give the texts as typed.
        QCOMPARE(form.getCurrentMail(), texts.value(QStringLiteral("email")));
        QCOMPARE(form.getReporterName(), QStringLiteral("Ada"));
        QCOMPARE(form.getSuggestion(), QStringLiteral("Hangs"));

        // Deleting the description's last character disables it again.
        auto* description = part<QPlainTextEdit>(form, "edSuggestDescribe");
        description->setFocus();
        // Puts the caret behind the text, as Backspace at the start would delete nothing.
        description->moveCursor(QTextCursor::End);
        // "Hangs" has five characters. The button must still be enabled before each of the five
        // deletions and go off when the last one empties the field.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(sendEnabled(form));
            QTest::keyClick(description, Qt::Key_Backspace);
        }
        QVERIFY(!sendEnabled(form));
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        // The texts are not trimmed: three spaces are a name and two spaces a description.
        QTest::newRow("spaces count as a name and a description") << "a@b.co"
                                                                  << "   "
                                                                  << "  " << true;
        QTest::newRow("five-letter last label") << "a@host.abcde"
                                                << "Ada"
                                                << "x" << false;
        // The zero breaks up the last label, and the single letter before it is not enough for
        // one.
        QTest::newRow("digit in the last label") << "a@host.c0m"
                                                 << "Ada"
                                                 << "x" << false;
        QTest::newRow("no name") << "a@b.co"
                                 << ""
                                 << "x" << false;
        // The mail field is filled, but with a text that has no address in it, which must count
        // the same as a missing one.
        QTest::newRow("no address") << "Ada"
                                    << "Ada"
                                    << "x" << false;
    }

    void fieldRules()
    {
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, valid);
        WidgetSuggestFeedback form;
        show(form);
        typeInto(form, QStringLiteral("description"), description);
        typeInto(form, QStringLiteral("name"), name);
        // The address goes in last, so the button's final state comes from an edit made with all
        // three texts in place. In the row without a name, typing the empty text sends no key at
        // all.
        typeInto(form, QStringLiteral("email"), email);
        // The rule and the button are compared separately, since the button follows the rule only
        // when an edit triggers the check.
        QCOMPARE(form.isFundamentalInfoValid(), valid);
        QCOMPARE(sendEnabled(form), valid);
    }

    void textSetByTheCodeDoesNotReevaluate()
    {
        WidgetSuggestFeedback form;
        show(form);
        typeInto(form, QStringLiteral("description"), QStringLiteral("x"));
        typeInto(form, QStringLiteral("name"), QStringLiteral("Ada"));
        // setText() is not an edit by the user, so the form does not run its check, even though
        // this text completes the report.
        part<QLineEdit>(form, "edReportEmail")->setText(QStringLiteral("a@b.co"));
        // This reads the fields at the moment of the call and is true at once, while the button
        // still shows the result of the last typed edit.
        QVERIFY(form.isFundamentalInfoValid());
        QVERIFY(!sendEnabled(form));
        // Runs the check by hand and brings the button up to date with the fields.
        form.checkFundamentalInfoValid();
        QVERIFY(sendEnabled(form));
        form.setConfirmButtonEnabled(false);
        // Sendable means that the button is enabled. The three texts are still valid here, yet the
        // report no longer counts as sendable.
        QVERIFY(!form.isReportSendable());
    }

    void categoryDecidesRowsAndTypes()
    {
        WidgetSuggestFeedback form;
        show(form);
        auto* systemInfo = part<QCheckBox>(form, "ckbSystemInfo");
        // Cleared and checked again, so the box is on when the category changes below.
        QTest::mouseClick(systemInfo, Qt::LeftButton);
        QVERIFY(!systemInfo->isChecked());
        QVERIFY(!form.needCollectSystemInfo());
        QTest::mouseClick(systemInfo, Qt::LeftButton);
        QVERIFY(systemInfo->isChecked());
        QVERIFY(form.needCollectSystemInfo());
        QCOMPARE(form.getProblemType(), QStringLiteral("Report error"));
        QCOMPARE(form.getIssueType(), QStringLiteral("errors"));

        chooseCategory(form, 1);
        QVERIFY(!part<QWidget>(form, "widgetProduct")->isVisible());
        QVERIFY(!part<QWidget>(form, "widgetSystemInfo")->isVisible());
        QVERIFY(systemInfo->isChecked());
        // The box keeps its check mark while hidden, but a suggestion never asks for system
        // information. The category is therefore part of the answer, not the box alone.
        QVERIFY(!form.needCollectSystemInfo());
        // The type names are fixed strings of their own: the category reads "Suggest a feature" in
        // the box, but the type is "Feature Suggestion".
        QCOMPARE(form.getProblemType(), QStringLiteral("Feature Suggestion"));
        QCOMPARE(form.getIssueType(), QStringLiteral("suggestion"));
        QCOMPARE(part<QPlainTextEdit>(form, "edSuggestDescribe")->placeholderText(),
                 QStringLiteral("Describe the feature you would like and how you would use it."));

        chooseCategory(form, 0);
        QVERIFY(part<QWidget>(form, "widgetSystemInfo")->isVisible());
        // Because the hidden box kept its state, going back to the problem report restores the
        // former answer.
        QVERIFY(form.needCollectSystemInfo());
        QCOMPARE(form.getIssueType(), QStringLiteral("errors"));
    }

    void faqOpensTheSupportPageThenSignals()
    {
        WidgetSuggestFeedback form;
        show(form);
        // Other tests click the FAQ button too, so the recorder is emptied to make the count below
        // start at 0.
        m_urls.opened.clear();
        // The value -1 remains if the signal never comes. A 0 would mean that the signal came
        // before the page was opened, and the expected 1 that it came after.
        int openedBefore = -1;
        connect(&form, &WidgetSuggestFeedback::gaV4ClickFAQ, this,
                [this, &openedBefore] { openedBefore = int(m_urls.opened.size()); });
        QSignalSpy faq(&form, &WidgetSuggestFeedback::gaV4ClickFAQ);
        QTest::mouseClick(part<QPushButton>(form, "btnFAQ"), Qt::LeftButton);
        QCOMPARE(faq.count(), 1);
        QCOMPARE(openedBefore, 1);
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(kSite + QStringLiteral("/support/download-and-faq"))});
    }

    // --- the page --------------------------------------------------------------

    void sendRaisesOneReport_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("clearBox");
        QTest::addColumn<QString>("issueType");
        QTest::addColumn<QString>("problemType");
        QTest::addColumn<bool>("systemInfo");
        QTest::newRow("problem, box left checked") << 0 << false << "errors"
                                                   << "Report error" << true;
        QTest::newRow("problem, box cleared") << 0 << true << "errors"
                                              << "Report error" << false;
        // The box is left checked and then hidden by the category, and the report must still say
        // false for the system information.
        QTest::newRow("suggestion, hidden box checked") << 1 << false << "suggestion"
                                                        << "Feature Suggestion" << false;
    }

    void sendRaisesOneReport()
    {
        QFETCH(int, category);
        QFETCH(bool, clearBox);
        QFETCH(QString, issueType);
        QFETCH(QString, problemType);
        QFETCH(bool, systemInfo);
        WidgetsSettingFeedback page;
        show(page);
        WidgetSuggestFeedback& form = *page.form();
        // The page shows the form inside its scroll area, which holds it as its widget.
        QCOMPARE(part<QScrollArea>(page, "scrollArea")->widget(), &form);
        // Clicked before the category is chosen, while the row with the box is still visible.
        if (clearBox)
            QTest::mouseClick(part<QCheckBox>(form, "ckbSystemInfo"), Qt::LeftButton);
        chooseCategory(form, category);
        fillValid(form);
        QVERIFY(page.isReportSendable());
        QList<Raised> raised;
        connect(&page, &WidgetsSettingFeedback::eventDidDispatch, this,
                [&raised](QObject*, int id, const QVariant& data) {
                    raised << Raised{id, data};
                });
        QTest::mouseClick(part<QPushButton>(form, "btnSuggestConfirm"), Qt::LeftButton);
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.at(0).id, int(SETTING_EVENT_SEND_FEEDBACK));
        // Checks the stored type itself, so a map or a JSON text in its place would not pass.
        QCOMPARE(raised.at(0).data.typeId(), int(QMetaType::QJsonObject));
        const QJsonObject report = raised.at(0).data.toJsonObject();
        // Compares the whole object, so an extra member fails just as a missing or wrong one does.
        QCOMPARE(report, (QJsonObject{{QStringLiteral("email"), QStringLiteral("me@example.com")},
                                      {QStringLiteral("reporterName"), QStringLiteral("Ada")},
                                      {QStringLiteral("productName"), QStringLiteral("Corvalen")},
                                      {QStringLiteral("suggestion"), QStringLiteral("It hangs")},
                                      {QStringLiteral("systemInfo"), systemInfo},
                                      {QStringLiteral("issueType"), issueType},
                                      {QStringLiteral("problemType"), problemType}}));
        // The form keeps its texts and its button.
        QVERIFY(page.isReportSendable());
        QCOMPARE(form.getReporterName(), QStringLiteral("Ada"));
    }

    void consentBoxesAndExecute()
    {
        CommonSettingController* store = CommonSettingController::getInstance();
        // Both stored values are set to true before the page exists, to show below that building
        // the page does not read them.
        store->setUserGa(true);
        store->setUserBetaRelease(true);
        WidgetsSettingFeedback page;
        show(page);
        auto* usage = part<QCheckBox>(page, "ckbUsage");
        auto* beta = part<QCheckBox>(page, "ckbBeta");
        // The boxes stay unchecked until execute() is called with the INIT codes.
        QVERIFY(!usage->isChecked() && !beta->isChecked());
        const QString usageLine = part<QLabel>(page, "lblGA")->text();
        QVERIFY2(usageLine.contains(QStringLiteral("Help improve Corvalen")), qPrintable(usageLine));
        QVERIFY2(usageLine.contains(kSite + QStringLiteral("/software_privacy")), qPrintable(usageLine));
        QCOMPARE(part<QLabel>(page, "lblBeta")->text(),
                 QStringLiteral("Take part in beta releases and try new features early."));

        QList<Raised> raised;
        connect(&page, &WidgetsSettingFeedback::eventDidDispatch, this,
                [&raised](QObject*, int id, const QVariant& data) {
                    raised << Raised{id, data};
                });
        // The stored value wins over the data.
        page.execute(this, WidgetsSettingFeedback::INIT_GA, false);
        page.execute(this, WidgetsSettingFeedback::INIT_BETA, false);
        QVERIFY(usage->isChecked() && beta->isChecked());
        // Checking a box from the stored value raises the same event as a click by the user, so
        // the two calls give two events.
        QCOMPARE(raised.size(), 2);
        QCOMPARE(raised.at(0).id, int(SETTING_EVENT_USER_GA));
        QCOMPARE(raised.at(0).data, QVariant(true));
        QCOMPARE(raised.at(1).id, int(SETTING_EVENT_BETA_RELEASE));
        // A stored value that is already shown raises nothing.
        page.execute(this, WidgetsSettingFeedback::INIT_GA, true);
        // The box was already checked, so its state did not change and no event followed.
        QCOMPARE(raised.size(), 2);
        // A code without a handler does nothing.
        page.execute(this, 7, true);
        page.execute(this, -1, true);
        QCOMPARE(raised.size(), 2);

        // The user's uncheck raises false and logs it.
        g_log.clear();
        // Clicks near the left edge, where the box itself is drawn. The middle of a wide widget
        // may lie outside the area that reacts to a click.
        QTest::mouseClick(usage, Qt::LeftButton, {}, QPoint(5, usage->height() / 2));
        QVERIFY(!usage->isChecked());
        QCOMPARE(raised.size(), 3);
        QCOMPARE(raised.at(2).id, int(SETTING_EVENT_USER_GA));
        QCOMPARE(raised.at(2).data, QVariant(false));
        QVERIFY2(g_log.contains(QStringLiteral("[VANTOR Settings/Feedback][Allow GA] false")),
                 qPrintable(g_log.join('\n')));
        QTest::mouseClick(beta, Qt::LeftButton, {}, QPoint(5, beta->height() / 2));
        QVERIFY(g_log.contains(QStringLiteral("[VANTOR Settings/Feedback][Allow Beta] false")));
        // The page stores nothing itself.
        QVERIFY(store->getUserGa());
        // The store still held true after the user's uncheck, because the page just reports the
        // change through its event. The values are cleared here since the store is shared by the
        // other tests.
        store->setUserGa(false);
        store->setUserBetaRelease(false);
    }

    void disableThenRequiredAndFaq()
    {
        WidgetsSettingFeedback page;
        show(page);
        fillValid(*page.form());
        QVERIFY(page.isReportSendable());
        QList<Raised> raised;
        connect(&page, &WidgetsSettingFeedback::eventDidDispatch, this,
                [&raised](QObject*, int id, const QVariant& data) {
                    raised << Raised{id, data};
                });
        // The code alone disables the button. The data is not a state to set, and the texts remain
        // in the fields.
        page.execute(this, WidgetsSettingFeedback::DISABLE_CONFIRM_BUTTON, 0);
        QVERIFY(!page.isReportSendable());
        QVERIFY(raised.isEmpty());
        // A confirmed leave still sends.
        page.feedbackRequired();
        // feedbackRequired() does not look at the button: the report goes out although
        // isReportSendable() is false.
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.at(0).id, int(SETTING_EVENT_SEND_FEEDBACK));
        QCOMPARE(raised.at(0).data.toJsonObject().size(), 7);
        // A new edit makes it sendable again.
        typeInto(*page.form(), QStringLiteral("name"), QStringLiteral("!"));
        // The typed "!" runs the check again, and as the three texts are still valid, the button
        // comes back on.
        QVERIFY(page.isReportSendable());

        QTest::mouseClick(part<QPushButton>(*page.form(), "btnFAQ"), Qt::LeftButton);
        QCOMPARE(raised.size(), 2);
        QCOMPARE(raised.at(1).id, int(EVENT_GA_FAQ));
        // The FAQ event has nothing to tell and carries a plain 0.
        QCOMPARE(raised.at(1).data, QVariant(0));
    }

    void dialogAsksOnlyWhileSendable()
    {
        UiPopupFactory factory;
        UiRecordingPopups popups;
        // Puts the recording popups into the factory before the dialog gets it, so that no real
        // popup waits for a user.
        popups.install(factory);
        // The question is answered with yes as soon as it is asked.
        popups.answers[UiPopupFactory::AccountHint].confirm = true;
        SettingsDialogPages pages;
        // Gives the dialog the real feedback page. The page is created with the parent it is
        // handed, which then owns it.
        pages.feedback = [](QWidget* parent, UiPopupFactory&) -> QWidget* {
            return new WidgetsSettingFeedback(parent);
        };
        DialogVantorSettingCtrl dialog(factory, pages);
        dialog.initUi();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog made the page itself, so the test has to look it up among its children.
        auto* page = dialog.findChild<WidgetsSettingFeedback*>();
        QVERIFY(page);
        QList<int> ids;
        connect(&dialog, &DialogVantorSettingCtrl::eventDidDispatch, this,
                [&ids](QObject*, int id, const QVariant&) { ids << id; });
        QTest::mouseClick(part<QPushButton>(dialog, "btnFeedback"), Qt::LeftButton);
        QVERIFY(page->isVisible());
        fillValid(*page->form());

        // The send button disabled (an upload started): leaving asks nothing.
        dialog.disableFeedbackConfirmButton();
        QTest::mouseClick(part<QPushButton>(dialog, "btnGuide"), Qt::LeftButton);
        // The three texts are valid, but with the button disabled there is nothing left to send,
        // so the dialog neither asks nor sends.
        QCOMPARE(popups.count(UiPopupFactory::AccountHint), 0);
        QVERIFY(!ids.contains(int(SETTING_EVENT_SEND_FEEDBACK)));

        // Sendable: leaving asks, and the confirmation sends the report.
        QTest::mouseClick(part<QPushButton>(dialog, "btnFeedback"), Qt::LeftButton);
        // One more typed character enables the button again, and with it the question on leaving.
        typeInto(*page->form(), QStringLiteral("name"), QStringLiteral("!"));
        QTest::mouseClick(part<QPushButton>(dialog, "btnGuide"), Qt::LeftButton);
        // The count covers the whole test, so 1 also confirms that the first leave did not ask.
        QCOMPARE(popups.count(UiPopupFactory::AccountHint), 1);
        // One confirmed question leads to exactly one report, which reaches the listener through
        // the dialog's own event.
        QCOMPARE(ids.count(int(SETTING_EVENT_SEND_FEEDBACK)), 1);
    }
};

// Creates the application object and runs the slots. The moc include below covers both Q_OBJECT
// classes declared in this source file, the recorder and the test.
QTEST_MAIN(TestFeedbackPages)

#include "tst_feedbackpages.moc"
