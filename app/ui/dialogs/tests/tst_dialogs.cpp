// The message dialogs driven offscreen by clicks, keys and mouse moves: the
// account event question on every page and variant, the restart notice in
// the chosen language, the Streamlabs entry, the action menu and the paste
// error, the small messages, dragging by the header, and the makers the
// program registers (also through the UI facade).

#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogCdnAccountEventMessage.h"
#include "ui/dialogs/DialogInternetError.h"
#include "ui/dialogs/DialogMultiActionLeave.h"
#include "ui/dialogs/DialogMultiDevMessage.h"
#include "ui/dialogs/DialogPartnerActionDeleteOptions.h"
#include "ui/dialogs/DialogPastePluginError.h"
#include "ui/dialogs/DialogPluginCtrlMenu.h"
#include "ui/dialogs/DialogRestartMessage.h"
#include "ui/dialogs/DialogStreamlabsToken.h"
#include "ui/dialogs/Dialogs.h"
#include "dialogs/SpotifyDialogs.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "plugins/widgetpackage/DeleteConfirmDialog.h"
#include "records/AppEventIds.h"
#include "widgets/OrvTooltipButton.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using DialogTest::part;
using DialogTest::runModal;
using DialogTest::whenModal;

// The English sentence of the re-login page. With an account given, the label shows the account, a
// blank and then this.
const QString kLoginAgain = QStringLiteral("Account permission exception occurred.");

// Gives the object name of the page on top of the named stack, so a test can compare pages by the
// names used in the form.
QString currentPage(QWidget& dialog, const char* stack)
{
    return part<QStackedWidget>(dialog, stack)->currentWidget()->objectName();
}

QString labelText(QWidget& dialog, const char* name)
{
    return part<QLabel>(dialog, name)->text();
}

QString buttonText(QWidget& dialog, const char* name)
{
    return part<QPushButton>(dialog, name)->text();
}

// Asks isHidden and not isVisible: many tests never show the dialog, and a child of an unshown
// window counts as invisible even when nobody hid it.
bool buttonShown(QWidget& dialog, const char* name)
{
    return !part<QPushButton>(dialog, name)->isHidden();
}

// Shows a top-level window and waits until it can take input.
bool showAndWait(QWidget& window)
{
    window.show();
    // Gives false when the window is not exposed within Qt's time limit; callers wrap the call in
    // QVERIFY so that the test stops there.
    return QTest::qWaitForWindowExposed(&window);
}

// Runs `act` once on the first visible top-level window of class T (the
// facade shows some dialogs before it runs them, so they are not modal).
template <typename T>
void whenShown(QObject* context, std::function<void(T&)> act)
{
    // Polling has to be armed before the call that opens the dialog, because that call blocks; the
    // timer then fires inside the dialog's own event loop. T cannot be deduced through
    // std::function, so callers name it. If no such window shows, the timer goes on until
    // `context` is destroyed.
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        // The list holds hidden top-level windows too, so both the type and the visibility are
        // checked.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<T*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            // Stopped before `act` runs, because `act` may let events through and a second tick
            // would then run it again.
            poll->stop();
            // The timer is inside its own timeout signal here, so it must not be deleted directly.
            poll->deleteLater();
            act(*dialog);
            return;
        }
    });
    poll->start(10);
}

// The dialogs that move when dragged by their header.
enum class Draggable
{
    PasteError,
    InternetError,
    PartnerQuestion,
};

// Builds the dialog without a parent and hands it to the caller, who owns it. Each test row gets a
// new one, so no press recorded in one row can affect the next.
std::unique_ptr<QDialog> makeDraggable(Draggable kind)
{
    switch (kind) {
    case Draggable::PasteError: return std::make_unique<DialogPastePluginError>();
    case Draggable::InternetError: return std::make_unique<DialogInternetError>();
    case Draggable::PartnerQuestion: return std::make_unique<DialogPartnerActionDeleteOptions>();
    }
    // Reached only for a value outside the enum; the cases above return.
    return nullptr;
}

// A page that hosts the Streamlabs entry in its layout and records the keys
// that reach it.
class HostPage : public QWidget
{
public:
    QList<int> keys;

protected:
    // The base class is not called, so a key counts as handled here and goes no further up.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// Every message while installed, passed on to the handler it replaced.
class MessageCapture
{
public:
    // The old lines are cleared before the handler goes in, so a capture starts empty. Qt takes a
    // plain function as the handler, which is why the lines and the previous handler are static;
    // two captures must not overlap.
    MessageCapture()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    // Runs on an early return from a failed check as well, so the handler does not outlast its
    // test.
    ~MessageCapture() { qInstallMessageHandler(s_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Recorded first and then passed on, so QtTest's own handler still sees the message and
        // prints it or counts it as expected.
        s_lines << text;
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

// Lets the test table carry the enum in a column and QFETCH read it back. It stands at global
// scope because the macro specialises a template of Qt.
Q_DECLARE_METATYPE(Draggable)

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the other tests and skips them all when it fails. The texts compared
    // below are the English ones, so they depend on it.
    void initTestCase() { QVERIFY(DialogTest::installEnglish()); }

    // --- the streaming-account event dialog -----------------------------------

    void accountPages_data()
    {
        // A function named after a test with _data added fills that test's table; the test then
        // runs once per row. The event number goes through a cast, so rows can also hold numbers
        // outside the enum.
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("page");
        // The title label and the window title have separate columns because they differ in some
        // rows, such as those for FEEDBACK.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel"); // empty: hidden

        // The limit pages use this text for both the title label and the window title.
        const QString limit = QStringLiteral("Limit Reached");
        // The text given here must have no effect: the row expects the same titles and buttons as
        // the other limit rows, which pass none.
        QTest::newRow("0 YouTube limit") << 0 << "ignored"
                                         << "pageYtAccountFull" << limit << limit << "OK"
                                         << "";
        QTest::newRow("1 Twitch limit") << 1 << ""
                                        << "pageTwAccountFull" << limit << limit << "OK"
                                        << "";
        QTest::newRow("2 Streamlabs limit") << 2 << ""
                                            << "pageSlobsAccountFull" << limit << limit << "OK"
                                            << "";
        // Of the rows with events 0 to 5, this is the only one that expects a Cancel button; the
        // others are notices with OK alone.
        QTest::newRow("3 delete") << 3 << ""
                                  << "pageDeleteAccount"
                                  << "Delete Account"
                                  << "Delete Account"
                                  << "OK"
                                  << "Cancel";
        QTest::newRow("4 main account") << 4 << "ACCOUNT"
                                        << "pageDeleteMainAccount"
                                        << "Cannot Delete Main Account"
                                        << "Cannot Delete Main Account"
                                        << "OK"
                                        << "";
        QTest::newRow("5 OBS limit") << 5 << ""
                                     << "pageObsAccountFull" << limit << limit << "OK"
                                     << "";
        // Event 6 always leads to the same page; from here on the text picks the variant, with its
        // titles and button texts.
        QTest::newRow("6 ACCOUNT") << 6 << "ACCOUNT"
                                   << "pageNoAccount"
                                   << "Not logged in"
                                   << "Not logged in"
                                   << "Go to settings"
                                   << "Set later";
        QTest::newRow("6 OBS") << 6 << "OBS"
                               << "pageNoAccount"
                               << "Connection not set"
                               << "Connection not set"
                               << "Go to settings"
                               << "Set later";
        QTest::newRow("6 SLOBS") << 6 << "SLOBS"
                                 << "pageNoAccount"
                                 << "Connection not set"
                                 << "Connection not set"
                                 << "Go to settings"
                                 << "Set later";
        QTest::newRow("6 ApplySetting") << 6 << "ApplySetting"
                                        << "pageNoAccount"
                                        << "Apply the settings"
                                        << "Apply the settings"
                                        << "Apply"
                                        << "Leave";
        // This variant sets the title label but leaves the form's own window title, "Dialog".
        // Event 8 and event 6 must give the same result for the same text, so the pairs below
        // cross them: FEEDBACK with 6 and ACCOUNT with 8.
        QTest::newRow("8 FEEDBACK") << 8 << "FEEDBACK"
                                    << "pageNoAccount"
                                    << "Report the Problem"
                                    << "Dialog"
                                    << "Report"
                                    << "Leave";
        QTest::newRow("6 FEEDBACK") << 6 << "FEEDBACK"
                                    << "pageNoAccount"
                                    << "Report the Problem"
                                    << "Dialog"
                                    << "Report"
                                    << "Leave";
        QTest::newRow("8 ACCOUNT") << 8 << "ACCOUNT"
                                   << "pageNoAccount"
                                   << "Not logged in"
                                   << "Not logged in"
                                   << "Go to settings"
                                   << "Set later";
        // The text is matched with its case: "account" is not "ACCOUNT", so the title stays empty
        // while the buttons keep the texts of this page.
        QTest::newRow("6 account, lower case") << 6 << "account"
                                               << "pageNoAccount"
                                               << ""
                                               << "Dialog"
                                               << "Go to settings"
                                               << "Set later";
        // An empty text is treated like one that matches no variant.
        QTest::newRow("6 empty") << 6 << ""
                                 << "pageNoAccount"
                                 << ""
                                 << "Dialog"
                                 << "Go to settings"
                                 << "Set later";
        // For event 7 the text is the account's name, not a variant; it does not show in the
        // titles or on the buttons compared here.
        QTest::newRow("7 log in again") << 7 << "Twitch - bob"
                                        << "pageReLogin"
                                        << "Please log in again"
                                        << "Please log in again"
                                        << "Re-login"
                                        << "Set later";
        // 9 is the first number past the known events 0 to 8. No page is chosen, so the page and
        // texts expected are those the form starts with.
        QTest::newRow("9 outside") << 9 << "ACCOUNT"
                                   << "pageReLogin"
                                   << ""
                                   << "Dialog"
                                   << "OK"
                                   << "Cancel";
        // A negative number must end in the same place as one that is too large.
        QTest::newRow("-1 outside") << -1 << ""
                                    << "pageReLogin"
                                    << ""
                                    << "Dialog"
                                    << "OK"
                                    << "Cancel";
    }

    void accountPages()
    {
        // QFETCH finds its column by the variable's name, so the names and types here must match
        // the addColumn calls above.
        QFETCH(int, event);
        QFETCH(QString, text);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, windowTitle);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);

        // The dialog is checked without being shown: its constructor alone has to choose the page,
        // the titles and the buttons.
        DialogCdnAccountEventMessage dialog(DialogCdnAccountEventMessage::EVENT(event), nullptr, text);
        QCOMPARE(currentPage(dialog, "stackedWidget"), page);
        QCOMPARE(labelText(dialog, "lblTitle"), title);
        QCOMPARE(dialog.windowTitle(), windowTitle);
        QCOMPARE(buttonText(dialog, "btnOk"), ok);
        // An empty `cancel` means a hidden button, so its text is compared only when the row gives
        // one.
        QCOMPARE(buttonShown(dialog, "btnCancel"), !cancel.isEmpty());
        if (!cancel.isEmpty())
            QCOMPARE(buttonText(dialog, "btnCancel"), cancel);
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.size(), QSize(526, 266));
        // Before an answer the dialog must report no confirmation, so a caller that reads it too
        // early gets a no.
        QVERIFY(!dialog.comfirm());
    }

    // The two lines of each variant; a text that is no variant leaves the
    // form's keys, which have no text of their own.
    void accountLines_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The lines are compared character by character, blanks before a quote or a full stop
        // included, so a changed translation has to be changed here too.
        QTest::newRow("ACCOUNT") << 6 << "ACCOUNT"
                                 << "You can't use the widget function without logging in to the account with this "
                                    "widget."
                                 << "Please go to the \"Settings - Membership\" page to log in.";
        QTest::newRow("SLOBS") << 6 << "SLOBS"
                               << "You can't use the widget function without setting the software connection related "
                                  "to this widget."
                               << "Please go to the \"Settings - Streamlabs Desktop \" page to set up.";
        QTest::newRow("FEEDBACK") << 8 << "FEEDBACK"
                                  << "Do you want to report a problem before leaving this page?"
                                  << "If not reported, the current information will not be sent and you'll leave "
                                     "this page .";
        // The translation keys themselves are expected here, because no variant replaces the
        // form's two lines.
        QTest::newRow("account") << 6 << "account"
                                 << "LAB_POPUP_LOGIN_IFO1"
                                 << "LAB_POPUP_LOGIN_IFO2";
    }

    void accountLines()
    {
        QFETCH(int, event);
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        DialogCdnAccountEventMessage dialog(DialogCdnAccountEventMessage::EVENT(event), nullptr, text);
        QCOMPARE(labelText(dialog, "lblLine1"), first);
        QCOMPARE(labelText(dialog, "lblLine2"), second);
        // Checked for every row, so the icon has to be there for the unmatched text as well.
        QVERIFY(!part<QLabel>(dialog, "lblIcon")->pixmap().isNull());
    }

    void accountReLoginLine()
    {
        DialogCdnAccountEventMessage dialog(DialogCdnAccountEventMessage::RE_LOGIN, nullptr,
                                            QStringLiteral("Twitch - bob"));
        // The account text comes first, then one blank, then the fixed sentence; the blank is
        // added by the dialog and is not part of the account.
        QCOMPARE(labelText(dialog, "lblReloginMessage"), QStringLiteral("Twitch - bob ") + kLoginAgain);
        QCOMPARE(labelText(dialog, "lblDeleteInfo_2"), QStringLiteral("Do you want to login again?"));

        // Outside 0-8 the form's page keeps its own texts.
        DialogCdnAccountEventMessage outside(DialogCdnAccountEventMessage::EVENT(12), nullptr,
                                             QStringLiteral("Twitch - bob"));
        QCOMPARE(labelText(outside, "lblReloginMessage"), kLoginAgain);

        // The main-account page gets its picture only when chosen.
        DialogCdnAccountEventMessage main(DialogCdnAccountEventMessage::DELETE_MAIN_ACCOUNT);
        QVERIFY(!part<QLabel>(main, "lblEvent_5")->pixmap().isNull());
        // The counterpart of the check above: the re-login dialog has the same label but must
        // leave it without a picture.
        QVERIFY(part<QLabel>(dialog, "lblEvent_5")->pixmap().isNull());
    }

    void accountAnswers_data()
    {
        // Each row names a way to answer and says whether comfirm() must then give true. Only the
        // OK button does; Cancel and Escape must not.
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("press"); // a button, or "Escape"
        QTest::addColumn<bool>("confirmed");
        // These are the notices whose only button is OK; addRow formats the row names like printf,
        // as in "4 OK".
        for (int limit : {0, 1, 2, 4, 5})
            QTest::addRow("%d OK", limit) << limit << ""
                                          << "btnOk" << true;
        QTest::newRow("delete OK") << 3 << ""
                                   << "btnOk" << true;
        QTest::newRow("delete Cancel") << 3 << ""
                                       << "btnCancel" << false;
        QTest::newRow("apply") << 6 << "ApplySetting"
                               << "btnOk" << true;
        QTest::newRow("leave") << 6 << "ApplySetting"
                               << "btnCancel" << false;
        QTest::newRow("log in again") << 7 << "Youtube - ann"
                                      << "btnOk" << true;
        QTest::newRow("later") << 7 << "Youtube - ann"
                               << "btnCancel" << false;
        QTest::newRow("Escape") << 7 << "Youtube - ann"
                                << "Escape" << false;
        // A notice has no Cancel button, yet Escape still closes it and must not count as its OK.
        QTest::newRow("Escape on a notice") << 0 << ""
                                            << "Escape" << false;
    }

    void accountAnswers()
    {
        QFETCH(int, event);
        QFETCH(QString, text);
        QFETCH(QString, press);
        QFETCH(bool, confirmed);
        DialogCdnAccountEventMessage dialog(DialogCdnAccountEventMessage::EVENT(event), nullptr, text);
        // The action runs while the dialog is open and the call returns once it has closed, so
        // capturing the locals by reference holds.
        const int result = runModal(dialog, [&] {
            if (press == QLatin1String("Escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(part<QPushButton>(dialog, qPrintable(press)), Qt::LeftButton);
        });
        // Both buttons close the dialog: callers read comfirm(), not the code.
        QCOMPARE(result, int(QDialog::Rejected));
        // Read after the dialog has closed: the answer has to survive the closing, since that is
        // when callers ask for it.
        QCOMPARE(dialog.comfirm(), confirmed);
        QVERIFY(!dialog.isVisible());
    }

    // The facade runs the program's dialog and returns what its button said.
    void accountThroughTheFacade_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Re-login") << "btnOk" << true;
        QTest::newRow("Set later") << "btnCancel" << false;
    }

    void accountThroughTheFacade()
    {
        QFETCH(QString, press);
        QFETCH(bool, answer);
        UiController ui;
        // Has to come before the facade is asked for a dialog, because the facade gets its dialogs
        // from the makers on this factory.
        Dialogs::registerPopups(ui.popupFactory());
        QString line;
        // Armed before showReloginDialog, which blocks until the dialog is answered. The label is
        // copied into `line` while the dialog is still open, so the text can be compared after the
        // call.
        whenShown<DialogCdnAccountEventMessage>(this, [&](DialogCdnAccountEventMessage& dialog) {
            line = labelText(dialog, "lblReloginMessage");
            QTest::mouseClick(part<QPushButton>(dialog, qPrintable(press)), Qt::LeftButton);
        });
        // The facade turns the dialog's comfirm() into its own return value: true for btnOk, false
        // for btnCancel.
        QCOMPARE(ui.showReloginDialog(QStringLiteral("Twitch - bob")), answer);
        QCOMPARE(line, QStringLiteral("Twitch - bob ") + kLoginAgain);
    }

    // --- the restart message --------------------------------------------------

    void restartLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The language is an index into the list that restartLanguageFiles checks: 1 is English
        // and 5 is German. An index outside the list, above or below, must give English.
        QTest::newRow("1 English") << 1 << "Restart"
                                   << "Please restart this program.";
        QTest::newRow("5 German") << 5 << "Neustart"
                                  << "Bitte starten Sie dieses Programm neu.";
        QTest::newRow("9 outside") << 9 << "Restart"
                                   << "Please restart this program.";
        QTest::newRow("-1 outside") << -1 << "Restart"
                                    << "Please restart this program.";
    }

    void restartLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        DialogRestartMessage dialog(nullptr, language);
        QCOMPARE(labelText(dialog, "lblPluginInfoTitle"), title);
        QCOMPARE(labelText(dialog, "lblDetected"), message);
        // OK reads the same in both languages tested, so this holds for every row.
        QCOMPARE(buttonText(dialog, "btnOk"), QStringLiteral("OK"));
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        // OK only closes it.
        QCOMPARE(runModal(dialog, [&] { QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton); }),
                 int(QDialog::Rejected));
    }

    void restartLanguageFiles()
    {
        // The position in this list is the language index, so its order is part of the contract:
        // index 5 must give ":/languages/language_de_DE.qm".
        const QStringList codes{"zh_TW", "en_US", "ja_JP", "ko_KR", "zh_CN", "de_DE"};
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(DialogRestartMessage::getLanguageFile(i),
                     QStringLiteral(":/languages/language_%1.qm").arg(codes.at(i)));
        // 6 is the first index past the list. It and a negative index both fall back to en_US, the
        // file of index 1.
        QCOMPARE(DialogRestartMessage::getLanguageFile(6), QStringLiteral(":/languages/language_en_US.qm"));
        QCOMPARE(DialogRestartMessage::getLanguageFile(-3), QStringLiteral(":/languages/language_en_US.qm"));
    }

    // The chosen language lives only for the constructor: a window made
    // before keeps English, while the dialog is open and after it closed, and
    // one made afterwards is English again.
    void restartLanguageStaysWithTheDialog()
    {
        // Two windows of different classes are made before the German one, to show that neither
        // the same dialog class nor another one picks up its language.
        DialogRestartMessage before(nullptr, 1);
        DialogMultiActionLeave other;
        {
            // Lives in its own block, so that it is destroyed before the second round of checks.
            DialogRestartMessage german(nullptr, 5);
            QVERIFY(showAndWait(german));
            QCOMPARE(labelText(german, "lblPluginInfoTitle"), QStringLiteral("Neustart"));
            // A window is told of a new language by an event. Handling the pending events here
            // gives a stray one the chance to change the older dialog before its text is read.
            QCoreApplication::processEvents();
            QCOMPARE(labelText(before, "lblPluginInfoTitle"), QStringLiteral("Restart"));
            QTest::mouseClick(part<QPushButton>(german, "btnOk"), Qt::LeftButton);
            QVERIFY(!german.isVisible());
        }
        // The same again after the German dialog is gone, for events that its closing or
        // destruction could have left behind.
        QCoreApplication::processEvents();
        QCOMPARE(labelText(before, "lblPluginInfoTitle"), QStringLiteral("Restart"));
        QCOMPARE(labelText(other, "lblPluginInfoTitle"), QStringLiteral("Exit Multi Action Editor"));
        // Made after the German dialog: a translator left installed would show in this one's
        // title.
        DialogMultiActionLeave after;
        QCOMPARE(labelText(after, "lblPluginInfoTitle"), QStringLiteral("Exit Multi Action Editor"));
        // Asks Qt directly in the restart dialog's own context, where a leftover German catalogue
        // would answer "Neustart".
        QCOMPARE(QCoreApplication::translate("DialogRestartMessage", "LAB_RESTART"), QStringLiteral("Restart"));
    }

    // Without the catalogue the texts stay in the current language and the
    // failure is logged.
    void restartCatalogueMissing()
    {
        // Takes the compiled-in catalogues out of the resource system, so the constructor cannot
        // load the German one.
        Q_CLEANUP_RESOURCE(orv_languages);
        // Has to stand before the constructor that logs the message. The test fails when the
        // message does not come, so this is also the check that the failure is logged.
        QTest::ignoreMessage(QtCriticalMsg, "[DialogRestartMessage][QTranslator load fail]");
        DialogRestartMessage dialog(nullptr, 5);
        // Put back before the comparisons: a failed QCOMPARE returns at once and would leave the
        // later tests without catalogues.
        Q_INIT_RESOURCE(orv_languages);
        QCOMPARE(labelText(dialog, "lblPluginInfoTitle"), QStringLiteral("Restart"));
        QCOMPARE(labelText(dialog, "lblDetected"), QStringLiteral("Please restart this program."));
    }

    // --- the Streamlabs entry -------------------------------------------------

    void streamlabsAtStart()
    {
        DialogStreamlabsToken panel;
        // The field shows a port from the start, but port() gives -1 until something is edited.
        // savedPort() already holds 59650, so the two getters answer different questions.
        QCOMPARE(part<QLineEdit>(panel, "letPort")->text(), QStringLiteral("59650"));
        QCOMPARE(part<QLineEdit>(panel, "letToken")->text(), QString());
        // The token must not be readable on screen while it is typed.
        QCOMPARE(part<QLineEdit>(panel, "letToken")->echoMode(), QLineEdit::Password);
        QVERIFY(!part<QPushButton>(panel, "btnOk")->isEnabled());
        QCOMPARE(buttonText(panel, "btnOk"), QStringLiteral("Apply"));
        QCOMPARE(panel.port(), -1);
        QCOMPARE(panel.token(), QString());
        QCOMPARE(panel.savedPort(), 59650);
        QCOMPARE(panel.savedToken(), QString());
        auto* info = part<OrvTooltipButton>(panel, "btnInfo");
        // The button keeps the translation key in a property, while its tooltip holds the
        // translated text; the two are checked apart.
        QCOMPARE(info->property(OrvTooltipButton::kLabelProperty).toString(),
                 QStringLiteral("LAB_TIP_SLOBS_API_TOKEN"));
        QVERIFY(info->toolTip().startsWith(QLatin1String("Enter the Streamlabs Desktop settings page")));
        QCOMPARE(labelText(panel, "lblPortName"), QStringLiteral("Port"));
    }

    void streamlabsEditsAndApply()
    {
        DialogStreamlabsToken panel;
        QVERIFY(showAndWait(panel));
        // The panel uses two QDialog signals in its own way: accepted for every edit and finished
        // for Apply. Neither means that it has closed.
        QSignalSpy edited(&panel, &QDialog::accepted);
        QSignalSpy applied(&panel, &QDialog::finished);
        auto* token = part<QLineEdit>(panel, "letToken");
        auto* port = part<QLineEdit>(panel, "letPort");
        auto* apply = part<QPushButton>(panel, "btnOk");

        QTest::keyClicks(token, QStringLiteral("abc"));
        // One signal per character: three keys give a count of 3.
        QCOMPARE(edited.count(), 3);
        QVERIFY(apply->isEnabled());
        QCOMPARE(panel.token(), QStringLiteral("abc"));
        // Typing in the token field also takes over the port on show, so port() goes from -1 to
        // 59650 although the port was not touched.
        QCOMPARE(panel.port(), 59650);

        QTest::mouseClick(apply, Qt::LeftButton);
        // Apply turns itself off until the next edit, so the same entries cannot be applied twice
        // by clicking.
        QVERIFY(!apply->isEnabled());
        QCOMPARE(applied.count(), 1);
        // The argument of finished is 1, which tells listeners that the entries were applied.
        QCOMPARE(applied.first().first().toInt(), 1);
        // Applying is not an edit, so the first counter stays at 3, and the panel stays open.
        QCOMPARE(edited.count(), 3);
        QVERIFY(panel.isVisible());

        // Cleared, the port reads 0; a short number is taken while typing.
        port->setFocus();
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        // The whole number is selected and then removed with one key, which makes a single edit:
        // the count goes from 3 to 4.
        QTest::keyClick(port, Qt::Key_Backspace);
        QCOMPARE(edited.count(), 4);
        QCOMPARE(panel.port(), 0);
        // The letter is refused by the field, which leaves "44".
        QTest::keyClicks(port, QStringLiteral("44x"));
        QCOMPARE(port->text(), QStringLiteral("44"));
        QCOMPARE(panel.port(), 44);
        // Typed after the 44 already there, so the field holds 4455 when Apply is clicked.
        QTest::keyClicks(port, QStringLiteral("55"));
        QTest::mouseClick(apply, Qt::LeftButton);
        QCOMPARE(panel.port(), 4455);
        QCOMPARE(applied.count(), 2);

        // The page marks the entries applied after its own Apply.
        QTest::keyClicks(token, QStringLiteral("d"));
        QVERIFY(apply->isEnabled());
        // Turns Apply off as a click would, but without the finished signal: the count stays at 2,
        // so the page does not hear of its own action.
        panel.slobsApply();
        QVERIFY(!apply->isEnabled());
        QCOMPARE(applied.count(), 2);
    }

    void streamlabsRestore()
    {
        DialogStreamlabsToken panel;
        QVERIFY(showAndWait(panel));
        QSignalSpy edited(&panel, &QDialog::accepted);
        auto* token = part<QLineEdit>(panel, "letToken");
        auto* port = part<QLineEdit>(panel, "letPort");

        // Filling in stored values is not an edit: the fields change, but no signal goes out,
        // Apply stays off, and token() and port() keep their starting values.
        panel.updateSlobsData(QStringLiteral("stored"), 4455);
        QCOMPARE(token->text(), QStringLiteral("stored"));
        QCOMPARE(port->text(), QStringLiteral("4455"));
        QCOMPARE(edited.count(), 0);
        QCOMPARE(panel.token(), QString());
        QCOMPARE(panel.port(), -1);
        QVERIFY(!part<QPushButton>(panel, "btnOk")->isEnabled());

        // The cursor stands after the stored text, so the new character goes to its end and gives
        // "storedX".
        QTest::keyClicks(token, QStringLiteral("X"));
        port->setFocus();
        // Selecting everything first makes the typed number replace 4455 and not extend it.
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port, QStringLiteral("2000"));
        QCOMPARE(panel.token(), QStringLiteral("storedX"));
        QCOMPARE(panel.port(), 2000);

        // Restoring puts the stored values back into the fields and turns Apply off, but it leaves
        // token() and port() at the last edit. A caller that wants the stored values has to read
        // the saved ones.
        panel.restoreSlobsData();
        QCOMPARE(token->text(), QStringLiteral("stored"));
        QCOMPARE(port->text(), QStringLiteral("4455"));
        QVERIFY(!part<QPushButton>(panel, "btnOk")->isEnabled());
        QCOMPARE(panel.token(), QStringLiteral("storedX"));
        QCOMPARE(panel.port(), 2000);
    }

    // Embedded in a page, Escape reaches the page and the entry stays.
    void streamlabsEscapeGoesToThePage()
    {
        HostPage page;
        auto* layout = new QVBoxLayout(&page);
        // Made without a parent; adding it to the layout makes `page` its parent, so the page
        // deletes it and is next in line for keys it does not handle.
        auto* panel = new DialogStreamlabsToken;
        layout->addWidget(panel);
        QVERIFY(showAndWait(page));
        QVERIFY(panel->isVisible());
        auto* token = part<QLineEdit>(*panel, "letToken");
        token->setFocus();
        QTest::keyClick(token, Qt::Key_Escape);
        // Exactly one key must arrive, and it must be Escape. A dialog on its own would close on
        // it, so the panel has to pass the key on.
        QCOMPARE(page.keys, QList<int>{Qt::Key_Escape});
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->result(), 0);
    }

    void streamlabsLogsNoToken()
    {
        const QString secret = QStringLiteral("s3cr3t-T0ken");
        // Turns on the debug messages of the dialogs' category, so the check covers the most
        // talkative setting.
        QLoggingCategory::setFilterRules(QStringLiteral("orv.ui.dialogs.debug=true"));
        MessageCapture capture;
        {
            // The panel lives in its own block, so messages from its destruction are captured as
            // well.
            DialogStreamlabsToken panel;
            QVERIFY(showAndWait(panel));
            // The steps take the token along each of its ways through the panel: filled in from
            // storage, typed, applied and restored.
            panel.updateSlobsData(secret, 59650);
            QTest::keyClicks(part<QLineEdit>(panel, "letToken"), secret);
            QTest::mouseClick(part<QPushButton>(panel, "btnOk"), Qt::LeftButton);
            panel.restoreSlobsData();
        }
        // Done before the checks, because a failed check returns at once and would leave the
        // setting to the later tests.
        QLoggingCategory::setFilterRules(QString());
        // Shows that the capture works at all: without a message from the Apply slot, the two
        // checks for an absent token would pass on an empty list.
        QVERIFY2(!capture.lines().filter(QStringLiteral("on_btnOk_clicked")).isEmpty(),
                 qPrintable(capture.lines().join(QLatin1Char('\n'))));
        QVERIFY(capture.lines().filter(secret).isEmpty());
        // Looks for the first part of the token alone, to catch a message that cuts the token
        // short but still shows some of it.
        QVERIFY(capture.lines().filter(QStringLiteral("s3cr3t")).isEmpty());
    }

    // --- the action context menu ----------------------------------------------

    void menuStates()
    {
        DialogPluginCtrlMenu menu;
        auto* copy = part<QPushButton>(menu, "btnCopyPlugin");
        auto* paste = part<QPushButton>(menu, "btnPastePlugin");
        auto* remove = part<QPushButton>(menu, "btnDeletePlugin");
        QVERIFY(copy->isEnabled());
        // Paste starts disabled because no action has been copied yet; Copy and Delete are ready
        // at once.
        QVERIFY(!paste->isEnabled());
        QVERIFY(remove->isEnabled());
        QCOMPARE(menu.size(), QSize(90, 84));
        QCOMPARE(menu.windowTitle(), QStringLiteral("Info"));

        // With no id recorded, updateCopyState turns Copy off and must leave Paste off as well.
        menu.updateCopyState(false);
        QVERIFY(!copy->isEnabled());
        QVERIFY(!paste->isEnabled());

        // The id is what Paste needs. After the next updateCopyState call Paste is on, even though
        // that call turns Copy off.
        menu.updatePluginId(QStringLiteral("x"));
        menu.updateCopyState(false);
        QVERIFY(!copy->isEnabled());
        QVERIFY(paste->isEnabled());
        // Turns Paste off although the id is still known; the next updateCopyState call undoes
        // this.
        menu.updatePasteState(false);
        QVERIFY(!paste->isEnabled());
        menu.updateCopyState(true); // Paste comes back after every call
        QVERIFY(copy->isEnabled());
        QVERIFY(paste->isEnabled());
        menu.updateDeleteState(false);
        QVERIFY(!remove->isEnabled());
    }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariant>("data");
        // The ids 0, 1 and 2 are those of the menu's own event. Paste carries the recorded action
        // id as a string, the other two carry the number 0.
        QTest::newRow("Copy") << "btnCopyPlugin" << 0 << QVariant(0);
        QTest::newRow("Paste") << "btnPastePlugin" << 1 << QVariant(QStringLiteral("x"));
        QTest::newRow("Delete") << "btnDeletePlugin" << 2 << QVariant(0);
    }

    void menuEntries()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        QFETCH(QVariant, data);
        DialogPluginCtrlMenu menu;
        // Both calls are needed before Paste can be clicked: the first records the id, the second
        // enables the button from it.
        menu.updatePluginId(QStringLiteral("x"));
        menu.updateCopyState(true);
        QSignalSpy events(&menu, &DialogPluginCtrlMenu::eventDidDispatch);
        QVERIFY(showAndWait(menu));
        QTest::mouseClick(part<QPushButton>(menu, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.first().at(0).value<QObject*>(), &menu);
        QCOMPARE(events.first().at(1).toInt(), id);
        QCOMPARE(events.first().at(2).value<QVariant>(), data);
        // QVariant compares numbers of different types as equal, so the type is checked on its
        // own: an int 0 must not arrive as another kind of zero.
        QCOMPARE(events.first().at(2).value<QVariant>().typeId(), data.typeId());
        // Choosing an entry also puts the menu away, with no further call by the owner.
        QVERIFY(!menu.isVisible());
    }

    // The mouse leaving the menu hides it without an event; moving between
    // its entries does not.
    void menuHidesWhenLeft()
    {
        // A second window well away from the menu, which is 90 by 84 and stands at (0, 0). The
        // pointer needs somewhere else to go for the menu to be left.
        QWidget elsewhere;
        elsewhere.resize(200, 200);
        elsewhere.move(400, 400);
        QVERIFY(showAndWait(elsewhere));
        DialogPluginCtrlMenu menu;
        QSignalSpy events(&menu, &DialogPluginCtrlMenu::eventDidDispatch);
        menu.move(0, 0);
        QVERIFY(showAndWait(menu));
        QTest::mouseMove(part<QPushButton>(menu, "btnCopyPlugin"));
        QTest::mouseMove(part<QPushButton>(menu, "btnDeletePlugin"));
        QVERIFY(menu.isVisible());
        QTest::mouseMove(&elsewhere, QPoint(100, 100));
        // Waits for the hiding, since the leave event may arrive only once events are handled.
        QTRY_VERIFY(!menu.isVisible());
        // Hiding this way is no choice, so the owner must not be told of one.
        QCOMPARE(events.count(), 0);
    }

    // --- the paste error ------------------------------------------------------

    void pasteErrorPages()
    {
        DialogPastePluginError dialog;
        QCOMPARE(currentPage(dialog, "stackedWidgetContext"), QStringLiteral("pagePluginOverEdge"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Paste Error"));
        QCOMPARE(labelText(dialog, "label_12"), QStringLiteral("Hotkey / Widget has exceeded the boundary"));
        // The order matters: the dialog starts on the over-edge page, so the other two are shown
        // first and the last call has a real change to make.
        dialog.showPluginRemovedPage();
        QCOMPARE(currentPage(dialog, "stackedWidgetContext"), QStringLiteral("pagePluginRemoved"));
        dialog.showPluginOverlayPage();
        QCOMPARE(currentPage(dialog, "stackedWidgetContext"), QStringLiteral("pagePluginOverlay"));
        dialog.showPluginOverEdgePage();
        QCOMPARE(currentPage(dialog, "stackedWidgetContext"), QStringLiteral("pagePluginOverEdge"));
        QCOMPARE(runModal(dialog, [&] { QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton); }),
                 int(QDialog::Rejected));
    }

    // --- dragging by the header -----------------------------------------------

    void dragByHeader_data()
    {
        QTest::addColumn<Draggable>("kind");
        QTest::newRow("paste error") << Draggable::PasteError;
        QTest::newRow("internet error") << Draggable::InternetError;
        QTest::newRow("partner question") << Draggable::PartnerQuestion;
    }

    void dragByHeader()
    {
        QFETCH(Draggable, kind);
        std::unique_ptr<QDialog> dialog = makeDraggable(kind);
        // Moved away from the screen corner first, so there is room for the drag that follows.
        dialog->move(100, 100);
        QVERIFY(showAndWait(*dialog));
        // Read back and not taken as (100, 100), because the window system may have placed the
        // window differently.
        const QPoint start = dialog->pos();

        // A press outside the header records nothing: the move that follows
        // leaves the dialog where it is.
        QTest::mousePress(dialog.get(), Qt::LeftButton, {}, QPoint(300, 150));
        // The target (12, 20) lies in the header, so the missing press point is the one thing that
        // keeps the dialog still. This part has to come first, before a press in the header has
        // recorded a point.
        QTest::mouseMove(dialog.get(), QPoint(12, 20));
        QTest::mouseRelease(dialog.get(), Qt::LeftButton, {}, QPoint(12, 20));
        QCOMPARE(dialog->pos(), start);

        // Pressed in the header (left of its title) and moved within it.
        QTest::mousePress(dialog.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(dialog.get(), QPoint(17, 30));
        // The shift is (17, 30) minus (10, 10), which is (7, 20). The release below is at (10,
        // 10), where the pointer now stands relative to the moved dialog.
        QTRY_COMPARE(dialog->pos(), start + QPoint(7, 20));
        QTest::mouseRelease(dialog.get(), Qt::LeftButton, {}, QPoint(10, 10));
    }

    // --- the internet error ---------------------------------------------------

    void internetErrorPages()
    {
        DialogInternetError dialog;
        // At the start the interruption page is on top, but the title is the one for a missing
        // response; the page's own title comes only with its slot.
        QCOMPARE(currentPage(dialog, "stackedWidgetContext"), QStringLiteral("pageInternetInterupt"));
        QCOMPARE(labelText(dialog, "lblTitle"), QStringLiteral("No response from network or server"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("No response from network or server"));

        struct Step
        {
            // A pointer to the slot that shows the page, so one loop can run all three.
            void (DialogInternetError::*slot)();
            const char* page;
            const char* title;
        };
        // The interruption page stands second, so its slot has to bring the page back and also
        // give it the title it lacked at the start.
        const Step steps[] = {
            {&DialogInternetError::change2NoInternetPage, "pageNoInternet", "Network Unresponsive"},
            {&DialogInternetError::change2InternetInteruptPage, "pageInternetInterupt",
             "Failed to update the software."},
            {&DialogInternetError::change2NoResponsePage, "pageNoResponse", "No response from network or server"},
        };
        for (const Step& step : steps) {
            (dialog.*step.slot)();
            QCOMPARE(currentPage(dialog, "stackedWidgetContext"), QString::fromLatin1(step.page));
            QCOMPARE(labelText(dialog, "lblTitle"), QString::fromLatin1(step.title));
        }
        // The last step left the no-response page on top, and this is a line of its text.
        QCOMPARE(labelText(dialog, "lblNoResponse2"), QStringLiteral("The server is busy, please try again later."));
        QCOMPARE(runModal(dialog, [&] { QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton); }),
                 int(QDialog::Rejected));
    }

    // --- the several-devices message ------------------------------------------

    // Close asks for the quit once, also when the quit it starts closes every
    // window; a close by the quit alone asks once; Escape never.
    void severalDevicesQuitOnce()
    {
        {
            // First case: the user clicks Close, and the quit this asks for comes back and closes
            // the same dialog again while its signal is still being handled.
            DialogMultiDevMessage dialog;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Remove Other Corvalen Devices"));
            QSignalSpy quit(&dialog, &DialogMultiDevMessage::eventDidDispatch);
            // As the hub does: the quit closes every window at once.
            connect(&dialog, &DialogMultiDevMessage::eventDidDispatch, this, [] { QApplication::closeAllWindows(); });
            const int result = runModal(
                dialog, [&] { QTest::mouseClick(part<QPushButton>(dialog, "btnClose"), Qt::LeftButton); }, 5000);
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(quit.count(), 1);
            QCOMPARE(quit.first().at(0).value<QObject*>(), &dialog);
            QCOMPARE(quit.first().at(1).toInt(), int(EVENT_QUIT_AP));
            // The event carries the number 0, not an empty value.
            QCOMPARE(quit.first().at(2).value<QVariant>(), QVariant(0));
            // A later close of a dialog that has already asked must add nothing to the count.
            dialog.close();
            QCOMPARE(quit.count(), 1);
        }
        {
            // Second case: the windows are closed from outside, with no click. That also has to
            // ask for the quit, once.
            DialogMultiDevMessage dialog;
            QSignalSpy quit(&dialog, &DialogMultiDevMessage::eventDidDispatch);
            QVERIFY(showAndWait(dialog));
            QApplication::closeAllWindows();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(quit.count(), 1);
            // Repeats both ways of closing on the dialog that is already hidden; the count must
            // stay at 1.
            QApplication::closeAllWindows();
            dialog.close();
            QCOMPARE(quit.count(), 1);
        }
        {
            // Third case: Escape ends the dialog with the same result code, but it must not quit
            // the program.
            DialogMultiDevMessage dialog;
            QSignalSpy quit(&dialog, &DialogMultiDevMessage::eventDidDispatch);
            QCOMPARE(runModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), int(QDialog::Rejected));
            QCOMPARE(quit.count(), 0);
        }
    }

    // Through the facade the request reaches the hub once.
    void severalDevicesThroughTheFacade()
    {
        UiController ui;
        Dialogs::registerPopups(ui.popupFactory());
        QSignalSpy hub(&ui, &UiController::eventDidDispatch);
        // Plays the part of the program: on the quit event it closes all windows, so the dialog's
        // close comes round a second time, as in the direct test.
        connect(&ui, &UiController::eventDidDispatch, this, [](QObject*, int id, const QVariant&) {
            if (id == EVENT_QUIT_AP)
                QApplication::closeAllWindows();
        });
        // Armed before the facade's call, which blocks while the message is open.
        whenModal<DialogMultiDevMessage>(
            this, [](DialogMultiDevMessage& dialog) { part<QPushButton>(dialog, "btnClose")->click(); });
        ui.showMultiDevWarningMessage();
        int quits = 0;
        // Only the quit events are counted, because the facade's signal carries other events too.
        // A match adds 1 and another id adds 0; as_const keeps the loop from copying the spy's
        // list.
        for (const QList<QVariant>& event : std::as_const(hub))
            quits += event.at(1).toInt() == EVENT_QUIT_AP;
        QCOMPARE(quits, 1);
    }

    // --- the two questions ----------------------------------------------------

    void questions_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("press"); // a button, or "Escape"
        QTest::addColumn<int>("result");
        // The flag chooses the dialog: true for the file deletion, false for leaving the editor.
        // The result 1 means go ahead, and 0 means leave things as they are.
        QTest::newRow("delete") << true << "btnOk" << 1;
        QTest::newRow("keep") << true << "btnCancel" << 0;
        QTest::newRow("keep by Escape") << true << "Escape" << 0;
        // This dialog's button is named btnOK, the other one's btnOk. Objects are looked up by
        // exact name, so the two spellings must stay apart.
        QTest::newRow("leave") << false << "btnOK" << 1;
        QTest::newRow("stay") << false << "btnCancel" << 0;
        QTest::newRow("stay by Escape") << false << "Escape" << 0;
    }

    void questions()
    {
        QFETCH(bool, partner);
        QFETCH(QString, press);
        QFETCH(int, result);
        // Held as a QDialog, so that one test body serves both questions; they share the frameless
        // window and the size.
        std::unique_ptr<QDialog> dialog;
        if (partner)
            dialog = std::make_unique<DialogPartnerActionDeleteOptions>();
        else
            dialog = std::make_unique<DialogMultiActionLeave>();
        QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog->size(), QSize(526, 268));
        // Unlike the account dialog, these two give their answer as the result code, so Escape
        // must give 0, the same as Cancel.
        QCOMPARE(runModal(*dialog,
                          [&] {
                              if (press == QLatin1String("Escape"))
                                  QTest::keyClick(dialog.get(), Qt::Key_Escape);
                              else
                                  QTest::mouseClick(part<QPushButton>(*dialog, qPrintable(press)), Qt::LeftButton);
                          }),
                 result);
    }

    void partnerFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // Only the part after the last slash is shown; the blank inside the name stays.
        QTest::newRow("several folders") << "/home/ann/Music/sets/2024/intro jingle.wav"
                                         << "intro jingle.wav";
        QTest::newRow("relative") << "sounds/clap.mp3"
                                  << "clap.mp3";
        // A path without a slash is shown whole.
        QTest::newRow("file name only") << "clap.mp3"
                                        << "clap.mp3";
    }

    void partnerFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        DialogPartnerActionDeleteOptions dialog;
        // Until a file name is set, the label holds the form's own filler text, so setFileName has
        // to be called before the dialog is shown.
        QCOMPARE(labelText(dialog, "labelDisplayName"), QStringLiteral("TextLabel"));
        dialog.setFileName(path);
        QCOMPARE(labelText(dialog, "labelDisplayName"),
                 QStringLiteral("Are you sure you want to delete \"%1\"?").arg(shown));
        QVERIFY(DialogTest::textFits(dialog.findChild<QLabel*>(QStringLiteral("labelDisplayName"))));
        QCOMPARE(labelText(dialog, "lblTitle"), QStringLiteral("Delete File"));
        QCOMPARE(buttonText(dialog, "btnOk"), QStringLiteral("Delete"));
    }

    // --- the program's registration -------------------------------------------

    void registeredMakers()
    {
        // A factory on its own is enough for the makers; the facade is not needed.
        UiPopupFactory factory;
        Dialogs::registerPopups(factory);
        using Kind = UiPopupFactory::Kind;
        // Each kind is checked by itself and named when its maker is missing, before any of them
        // is used below.
        for (Kind kind :
             {UiPopupFactory::AccountHint, UiPopupFactory::MultiDeviceMessage, UiPopupFactory::RestartMessage,
              UiPopupFactory::StreamlabsTokenEntry, UiPopupFactory::PluginCtrlMenu, UiPopupFactory::PastePluginError,
              UiPopupFactory::MultiActionLeave, UiPopupFactory::SpotifyWarning})
            QVERIFY2(factory.hasMaker(kind), qPrintable(UiPopupFactory::toString(kind)));

        // The request lists parent, number, name and ids, in this order. Here 7 is the event for
        // logging in again and the name is the account.
        std::unique_ptr<QDialog> hint(
            factory.make(UiPopupFactory::AccountHint, {nullptr, 7, QStringLiteral("Twitch - bob"), {}}));
        // The factory returns a plain QDialog, so its users reach the special functions by casting
        // to an interface; this cast has to succeed for them.
        QVERIFY(dynamic_cast<IAccountHint*>(hint.get()));
        QCOMPARE(labelText(*hint, "lblReloginMessage"), QStringLiteral("Twitch - bob ") + kLoginAgain);
        // A second request of the same kind with number 4 must give another page, which shows that
        // the number is passed through.
        std::unique_ptr<QDialog> notice(factory.make(UiPopupFactory::AccountHint, {nullptr, 4, QString(), {}}));
        QCOMPARE(currentPage(*notice, "stackedWidget"), QStringLiteral("pageDeleteMainAccount"));

        // For this kind the number is the language index, so 5 must give the German title.
        std::unique_ptr<QDialog> restart(factory.make(UiPopupFactory::RestartMessage, {nullptr, 5, QString(), {}}));
        QCOMPARE(labelText(*restart, "lblPluginInfoTitle"), QStringLiteral("Neustart"));
        std::unique_ptr<QDialog> entry(factory.make(UiPopupFactory::StreamlabsTokenEntry));
        QVERIFY(dynamic_cast<IStreamlabsTokenEntry*>(entry.get()));
        // Declared before `menu`: if a check below returns early, the menu is destroyed first and
        // takes itself off the panel, so it is not deleted twice.
        QWidget panel;
        std::unique_ptr<QDialog> menu(factory.make(UiPopupFactory::PluginCtrlMenu, {&panel, 0, QString(), {}}));
        QVERIFY(dynamic_cast<IPluginCtrlMenu*>(menu.get()));
        // Shows that the maker passes the request's parent on to the dialog.
        QCOMPARE(menu->parentWidget(), &panel);
        menu.release(); // the panel owns it
        std::unique_ptr<QDialog> paste(factory.make(UiPopupFactory::PastePluginError));
        QVERIFY(dynamic_cast<IPastePluginError*>(paste.get()));
        std::unique_ptr<QDialog> several(factory.make(UiPopupFactory::MultiDeviceMessage));
        QVERIFY(qobject_cast<DialogMultiDevMessage*>(several.get()));
        std::unique_ptr<QDialog> leave(factory.make(UiPopupFactory::MultiActionLeave));
        QVERIFY(qobject_cast<DialogMultiActionLeave*>(leave.get()));
        // The Spotify one-account notice: no parent, application-modal.
        std::unique_ptr<QDialog> spotify(factory.make(UiPopupFactory::SpotifyWarning));
        QVERIFY(qobject_cast<DialogSpotifyWarning*>(spotify.get()));
        QVERIFY(!spotify->parentWidget());
        QCOMPARE(spotify->windowModality(), Qt::ApplicationModal);
    }

    // The package system's delete question answers the dialog's result;
    // without a maker it keeps the file.
    void deleteQuestionSeam()
    {
        // The maker is static and may still be set from an earlier test that called
        // registerPopups, so it is cleared first.
        DeleteConfirmDialog::setMaker({});
        QVERIFY(!DeleteConfirmDialog::hasMaker());
        // Announced before the question is asked; the test fails if this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "[DeleteConfirmDialog] no delete question registered; the file is kept");
        QCOMPARE(DeleteConfirmDialog::ask(QStringLiteral("/tmp/a.wav")), 0);

        UiPopupFactory factory;
        // The factory itself is not used further: the call matters here because it also registers
        // the delete question.
        Dialogs::registerPopups(factory);
        QVERIFY(DeleteConfirmDialog::hasMaker());
        QString shown;
        // Armed before ask(), which blocks until the dialog is answered. The label is copied while
        // the dialog exists, because the maker's dialog is gone once ask() returns.
        whenModal<DialogPartnerActionDeleteOptions>(this, [&](DialogPartnerActionDeleteOptions& dialog) {
            shown = labelText(dialog, "labelDisplayName");
            QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
        });
        // 1 is the dialog's result for btnOk, passed back unchanged, and it tells the asker to
        // delete the file.
        QCOMPARE(DeleteConfirmDialog::ask(QStringLiteral("/home/ann/sounds/clap.mp3")), 1);
        QCOMPARE(shown, QStringLiteral("Are you sure you want to delete \"clap.mp3\"?"));
        // Armed anew, since the second ask() opens a new dialog.
        whenModal<DialogPartnerActionDeleteOptions>(this, [&](DialogPartnerActionDeleteOptions& dialog) {
            QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
        });
        QCOMPARE(DeleteConfirmDialog::ask(QStringLiteral("/home/ann/sounds/clap.mp3")), 0);
        // Clears the static maker again, so nothing set here stays behind for whatever runs next.
        DeleteConfirmDialog::setMaker({});
    }
};

// Makes the QApplication that widgets need and runs the private slots of the class in their
// declared order. The moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
