// The member login page and the information page driven offscreen through
// their real fields and buttons, and the firmware information page's faces: the e-mail check, the password rule, the
// error rows and the login button, the events raised, the links to the web
// site, the information page's views, and both pages as the UI facade fills
// them when the main window makes pages 205 and 214.

#include "ui/settings/SettingsUiPages.h"
#include "ui/settings/WidgetLoginAndSignUp.h"
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"
#include "ui/settings/WidgetVantorInfo.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtGui/QMovie>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

namespace {

// The base address given to the URL manager in initTestCase(). Expected links are built from it,
// so they show that the pages read the setting.
const QString kSite = QStringLiteral("https://site.example.test");

// Takes the place of the browser. QDesktopServices calls the handler's method by name through the
// meta-object system, so open() has to be a slot and the class needs Q_OBJECT.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Each test makes its own page; shared between tests are only the translator and the process-wide
// cloud settings, both set once in initTestCase().
class TestMemberPages : public QObject
{
    Q_OBJECT

    QTranslator m_english;

    template <typename T>
    static T* child(QWidget& page, const char* name)
    {
        T* w = page.findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        // Never null: a missing name has already ended the run in qFatal, so callers can use the
        // pointer directly.
        return w;
    }

    // Replaces a field's text through key events, as a user would, so the page reacts to each
    // keystroke and the tests check the state after the last one. An empty text leaves just the
    // Backspace, which clears the selected content.
    static void type(QWidget& page, const char* field, const QString& text)
    {
        QLineEdit* edit = child<QLineEdit>(page, field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // True only when the widget and all its ancestors are shown, so the page must have gone
    // through show() first.
    static bool visible(QWidget& page, const char* name) { return child<QWidget>(page, name)->isVisible(); }
    static bool loginEnabled(QWidget& page) { return child<QPushButton>(page, "btnLogin")->isEnabled(); }

    static void show(QWidget& page)
    {
        page.show();
        // A failure returns from this helper alone; the test is marked as failed and its remaining
        // lines still run.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        // Set before any page is made, as the links and the FAQ text are built from this address.
        CloudServiceSettings s;
        s.webSiteUrl = kSite;
        CloudServiceUrlManager::setSettings(s);
    }

    void emailCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "a@b.co" << true;
        QTest::newRow("capitals") << "NAME@HOST.COM" << true;
        QTest::newRow("mixed case") << "Name.Last@Example.Org" << true;
        // The check looks for an address anywhere in the text and doesn't require the whole text
        // to be one.
        QTest::newRow("surrounding words") << "mail me at a@b.co please" << true;
        QTest::newRow("trailing dot") << "a@b.co." << true;
        // The last label may have two to four letters, so five are refused here and a single one
        // is refused two rows below.
        QTest::newRow("five-letter last label") << "a@host.abcde" << false;
        QTest::newRow("five letters after a short label") << "a@host.com.abcde" << true;
        QTest::newRow("one-letter last label") << "a@host.c" << false;
        QTest::newRow("short label then one letter") << "a@host.com.x" << true;
        // The letters must end at a word boundary: the digit right after "co" prevents a match,
        // where a dot would not.
        QTest::newRow("letters then digit") << "a@host.co1" << false;
        QTest::newRow("space before at") << "a @b.co" << false;
        QTest::newRow("nothing before at") << "@b.co" << false;
        QTest::newRow("no host") << "a@.co" << false;
        QTest::newRow("empty") << "" << false;
    }

    void emailCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(WidgetLoginAndSignUp::isEmailAddrValidate(text), valid);

        // The field shows the error row for a non-empty invalid text only.
        WidgetLoginAndSignUp page;
        show(page);
        // A valid password goes in first, so the login button below depends on the e-mail text
        // alone.
        type(page, "edPassword", QStringLiteral("123456"));
        type(page, "edAccount", text);
        // Empty text is invalid too, but an untouched or cleared field shows no error; only the
        // button stays disabled.
        QCOMPARE(visible(page, "widgetEmailError"), !valid && !text.isEmpty());
        QCOMPARE(visible(page, "lineAccount"), !valid && !text.isEmpty());
        QCOMPARE(loginEnabled(page), valid);
    }

    void freshPage()
    {
        WidgetLoginAndSignUp page;
        show(page);
        // The name doubles as the failure message, which tells which of the five rows was visible.
        for (const char* row :
             {"widgetEmailError", "widgetPasswordError", "widgetLoginError", "lineAccount", "linePassword"})
            QVERIFY2(!visible(page, row), row);
        QVERIFY(!loginEnabled(page));
        QCOMPARE(child<QLineEdit>(page, "edAccount")->placeholderText(), QStringLiteral("E-mail address"));
        QCOMPARE(child<QLineEdit>(page, "edPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(!child<QLineEdit>(page, "edAccount")->hasFocus());
        QVERIFY(!child<QLineEdit>(page, "edPassword")->hasFocus());
        // No untranslated key is visible.
        for (QLabel* label : page.findChildren<QLabel*>())
            QVERIFY2(!label->text().startsWith(QLatin1String("LAB_")), qPrintable(label->objectName()));
        for (QPushButton* button : page.findChildren<QPushButton*>())
            QVERIFY2(!button->text().startsWith(QLatin1String("LAB_")), qPrintable(button->objectName()));
    }

    // Error and enabled are separate columns because they are not opposites: an empty password
    // shows no error and still keeps the button disabled.
    void passwordRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("five") << "12345" << true << false;
        // Six characters is the shortest accepted length; the row before it, with five, is the
        // longest refused.
        QTest::newRow("six") << "123456" << false << true;
        QTest::newRow("seven") << "1234567" << false << true;
        // Three spaces and three digits make six characters, so the text isn't trimmed before its
        // length is taken.
        QTest::newRow("spaces count") << "   123" << false << true;
        QTest::newRow("one") << "x" << true << false;
    }

    void passwordRule()
    {
        QFETCH(QString, password);
        QFETCH(bool, error);
        QFETCH(bool, enabled);
        WidgetLoginAndSignUp page;
        show(page);
        // The account is valid from here on, so only the password decides the button's state.
        type(page, "edAccount", QStringLiteral("a@b.co"));
        type(page, "edPassword", password);
        QCOMPARE(visible(page, "widgetPasswordError"), error);
        QCOMPARE(visible(page, "linePassword"), error);
        QCOMPARE(loginEnabled(page), enabled);
    }

    void buttonFollowsBothFields()
    {
        WidgetLoginAndSignUp page;
        show(page);
        type(page, "edPassword", QStringLiteral("123456"));
        QVERIFY(!loginEnabled(page));
        type(page, "edAccount", QStringLiteral("a@b.co"));
        QVERIFY(loginEnabled(page));
        // Going from valid to invalid has to disable the button again, not just keep it from being
        // enabled.
        type(page, "edAccount", QStringLiteral("a@b"));
        QVERIFY(!loginEnabled(page));
        QVERIFY(visible(page, "widgetEmailError"));
        // Clearing the field takes the error row away, but the button must not come back with it.
        type(page, "edAccount", QString());
        QVERIFY(!visible(page, "widgetEmailError"));
        QVERIFY(!loginEnabled(page));
    }

    void loginRaisesTheArgumentList()
    {
        WidgetLoginAndSignUp page;
        show(page);
        QSignalSpy spy(&page, &WidgetLoginAndSignUp::eventDidDispatch);
        type(page, "edAccount", QStringLiteral("a@b.co"));
        type(page, "edPassword", QStringLiteral("123456"));
        // Typing alone raises nothing; the credentials leave the page only with the click.
        QVERIFY(spy.isEmpty());
        QTest::mouseClick(child<QPushButton>(page, "btnLogin"), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].value<QObject*>(), &page);
        QCOMPARE(spy[0][1].toInt(), 1101);
        const QVariantList list = spy[0][2].toList();
        // The payload is a list of fixed length addressed by position: 30 holds the account and 31
        // the password. A receiver reads by index, so shifting an entry would hand it the wrong
        // value.
        QCOMPARE(list.size(), 100);
        // Every other entry must be an invalid QVariant, not an empty string, so unused positions
        // can be told from filled ones.
        for (int i = 0; i < list.size(); ++i) {
            if (i == 30)
                QCOMPARE(list[i], QVariant(QStringLiteral("a@b.co")));
            else if (i == 31)
                QCOMPARE(list[i], QVariant(QStringLiteral("123456")));
            else
                QVERIFY2(!list[i].isValid(), qPrintable(QString::number(i)));
        }
        // The page keeps its fields and its button.
        QCOMPARE(child<QLineEdit>(page, "edPassword")->text(), QStringLiteral("123456"));
        QVERIFY(loginEnabled(page));
    }

    void loginErrorStaysUntilTheNextClick()
    {
        WidgetLoginAndSignUp page;
        show(page);
        type(page, "edAccount", QStringLiteral("a@b.co"));
        type(page, "edPassword", QStringLiteral("123456"));
        page.showLoginErrorMsg();
        QVERIFY(visible(page, "widgetLoginError"));
        QCOMPARE(child<QLabel>(page, "lblErrorMsg")->text(),
                 QStringLiteral("The e-mail address or password is incorrect"));
        type(page, "edAccount", QStringLiteral("c@d.co"));
        type(page, "edPassword", QStringLiteral("654321"));
        // Neither editing the fields nor setting the account from outside takes the error row
        // away.
        page.updateLoginAccount(QStringLiteral("c@d.co"));
        QVERIFY(visible(page, "widgetLoginError"));
        // Typed once more so that the button is surely enabled for the click below; a disabled
        // button would ignore it and the error row would stay.
        type(page, "edPassword", QStringLiteral("654321"));
        QTest::mouseClick(child<QPushButton>(page, "btnLogin"), Qt::LeftButton);
        QVERIFY(!visible(page, "widgetLoginError"));
    }

    void keepLoginAndFacebook()
    {
        WidgetLoginAndSignUp page;
        show(page);
        QSignalSpy spy(&page, &WidgetLoginAndSignUp::eventDidDispatch);
        // Setting the state from the program raises no event, so filling the page can't be
        // mistaken for a user's choice.
        page.updateKeepLoginAccount(false);
        QVERIFY(spy.isEmpty());
        QCheckBox* keep = child<QCheckBox>(page, "ckbAutoLogin");
        // Clicks near the left end at mid-height, where the indicator is. A checkbox reacts only
        // on its indicator and text, so the centre of a wide one could miss.
        QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(12, keep->height() / 2));
        QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(12, keep->height() / 2));
        QTest::mouseClick(child<QPushButton>(page, "btnFacebookLogin"), Qt::LeftButton);
        QCOMPARE(spy.size(), 3);
        // Each click raises 1100 with the new state. The box was set to false above, so the two
        // clicks give true and then false.
        QCOMPARE(spy[0][1].toInt(), 1100);
        QCOMPARE(spy[0][2], QVariant(true));
        QCOMPARE(spy[1][1].toInt(), 1100);
        QCOMPARE(spy[1][2], QVariant(false));
        QCOMPARE(spy[2][1].toInt(), 1102);
        QCOMPARE(spy[2][2], QVariant(0));
    }

    void linksOpenTheWebSite()
    {
        UrlRecorder recorder;
        // Redirects every https address opened through QDesktopServices to the recorder, so no
        // browser starts during the test.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        WidgetLoginAndSignUp page;
        show(page);
        QSignalSpy spy(&page, &WidgetLoginAndSignUp::eventDidDispatch);
        QTest::mouseClick(child<QPushButton>(page, "btnForgetPassword"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(page, "btnModeSignUp"), Qt::LeftButton);
        // Done before the comparisons on purpose: a failing one returns from the test at once, and
        // the handler would then still point to the destroyed local recorder.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(recorder.opened, (QList<QUrl>{QUrl(kSite + QStringLiteral("/forget-password")),
                                               QUrl(kSite + QStringLiteral("/register"))}));
        QVERIFY(spy.isEmpty());

        // Hovering a link shows the pointing hand on the page.
        QEvent enter(QEvent::Enter);
        // Sent directly and not by moving the mouse, so the result doesn't depend on where the
        // pointer is in an offscreen run.
        QCoreApplication::sendEvent(child<QPushButton>(page, "btnModeSignUp"), &enter);
        // The cursor is set on the page and not on the button, so leaving the button has to set
        // the page's arrow again.
        QCOMPARE(page.cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(child<QPushButton>(page, "btnModeSignUp"), &leave);
        QCOMPARE(page.cursor().shape(), Qt::ArrowCursor);
    }

    // The facade fills the page the main window makes for 205.
    void throughTheFacade_data()
    {
        // The same account name is passed in both rows; the flag alone decides whether the page
        // shows it.
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("shown");
        QTest::newRow("kept") << true << "x@y.zz";
        QTest::newRow("not kept") << false << "";
    }

    void throughTheFacade()
    {
        QFETCH(bool, keep);
        QFETCH(QString, shown);
        MainWindow window;
        // Has to run before getWidgetById(), which can only make a page whose id is registered.
        SettingsUiPages::registerPages(window);
        QVERIFY(window.registeredPageIds().contains(MainWindow::PAGE_LOGIN));
        UiController ui;
        ui.setMainWindow(&window);
        QWidget* made = window.getWidgetById(MainWindow::PAGE_LOGIN);
        auto* page = qobject_cast<WidgetLoginAndSignUp*>(made);
        QVERIFY(page);
        // Introduces the page to the facade, which can then fill it when the page is shown by its
        // id.
        ui.setupWidgetLoginAndSignUp(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Leaves a password in the field, so the check below shows that it is cleared when the
        // page is shown again.
        type(*page, "edPassword", QStringLiteral("secret1"));
        ui.showWidgetById(MainWindow::PAGE_LOGIN, QVariantHash{{QStringLiteral("keepLogin"), keep},
                                                               {QStringLiteral("account"), QStringLiteral("x@y.zz")}});
        QLineEdit* account = child<QLineEdit>(*page, "edAccount");
        QCOMPARE(account->text(), shown);
        QCOMPARE(account->placeholderText(), QStringLiteral("E-mail address"));
        QVERIFY(child<QLineEdit>(*page, "edPassword")->text().isEmpty());
        QCOMPARE(child<QCheckBox>(*page, "ckbAutoLogin")->isChecked(), keep);
        // Follows from the cleared password: even with a kept valid account, the login button has
        // to wait for new input.
        QVERIFY(!loginEnabled(*page));

        ui.showLoginErrorMsg();
        QVERIFY(visible(*page, "widgetLoginError"));
    }

    // ------------------------------------------------------------ information page

    void infoViews()
    {
        WidgetVantorInfo page;
        show(page);
        auto* stack = child<QStackedWidget>(page, "stackedWidget");
        // The starting value NONE is not tied to a view of its own; the stack simply begins on
        // pageInternetError.
        QCOMPARE(page.getStackPate(), AudioMixer::VANTOR_INFO_NONE);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageInternetError"));

        page.setStackPage(AudioMixer::VANTOR_INFO_CONNECT_DEVICE);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageConnectVantor"));
        const QString once = child<QLabel>(page, "lblConnectInfo")->text();
        // The same view is set twice because the text contains an inserted link. If it were built
        // from the label's current text, the second call could insert another one; equal texts and
        // a single href rule that out.
        page.setStackPage(AudioMixer::VANTOR_INFO_CONNECT_DEVICE);
        const QString text = child<QLabel>(page, "lblConnectInfo")->text();
        QCOMPARE(text, once);
        QCOMPARE(text.count(QStringLiteral("<a href=")), 1);
        QVERIFY2(text.contains(QStringLiteral("href=\"%1/support/download-and-faq\"").arg(kSite)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral(">FAQ</a>")));
        QVERIFY(!text.contains(QLatin1String("LAB_")));

        // Any other value is kept but changes no view and no text.
        for (auto other :
             {AudioMixer::VANTOR_INFO_1201, AudioMixer::VANTOR_INFO_1206, AudioMixer::VantorInfoEvent(1300)}) {
            // The page stores the number whether or not it has a view for it, so getStackPate()
            // can differ from what is on screen.
            page.setStackPage(other);
            QCOMPARE(page.getStackPate(), other);
            QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageConnectVantor"));
            QCOMPARE(child<QLabel>(page, "lblConnectInfo")->text(), text);
        }
        // Switching back still works after the values that had no view.
        page.setStackPage(AudioMixer::VANTOR_INFO_NO_INTERNET);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageInternetError"));
    }

    void infoButtons()
    {
        WidgetVantorInfo page;
        show(page);
        QSignalSpy spy(&page, &WidgetVantorInfo::eventDidDispatch);
        QTest::mouseClick(child<QPushButton>(page, "btnInternetRetry"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(page, "btnInternetQuit"), Qt::LeftButton);
        // btnConnectQuit lies on the other stacked page, which must be current before it can be
        // clicked as a user would.
        page.setStackPage(AudioMixer::VANTOR_INFO_CONNECT_DEVICE);
        QTest::mouseClick(child<QPushButton>(page, "btnConnectQuit"), Qt::LeftButton);
        QCOMPARE(spy.size(), 3);
        const QList<int> ids{spy[0][1].toInt(), spy[1][1].toInt(), spy[2][1].toInt()};
        // Retry raises 61, and both quit buttons raise the same 1250, so a receiver can't tell
        // from the id which view was left.
        QCOMPARE(ids, (QList<int>{61, 1250, 1250}));
        for (const auto& raised : spy)
            QCOMPARE(raised[0].value<QObject*>(), &page);
    }

    void infoThroughTheFacade()
    {
        MainWindow window;
        SettingsUiPages::registerPages(window);
        UiController ui;
        ui.setMainWindow(&window);
        auto* page = qobject_cast<WidgetVantorInfo*>(window.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
        QVERIFY(page);
        // Without this step the facade wouldn't know the page, and the calls further down couldn't
        // reach it.
        ui.setupWidgetVantorInfo(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui.showWidgetById(MainWindow::PAGE_VANTOR_INFO);
        ui.setVantorInfoStackPage(AudioMixer::VANTOR_INFO_CONNECT_DEVICE);
        QVERIFY(page->isVisible());
        QCOMPARE(page->getStackPate(), AudioMixer::VANTOR_INFO_CONNECT_DEVICE);
        ui.setSerialNumber(QStringLiteral("ZD77-0001"));
        // The serial number is given to the facade and read from the page, which shows that it was
        // passed on.
        QCOMPARE(page->serialNumber(), QStringLiteral("ZD77-0001"));
    }

    // ------------------------------------------------------------ firmware page

    void firmwareFaces_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("animated");
        // The parts of the failure face that only device 1 shows. For device 2 the same list
        // becomes the hidden column, which leaves it with the replug picture and lblStep2.
        const QStringList steps{"imgClosePower", "imgOpenPower", "imgNextArrow1",
                                "imgNextArrow2", "lblStep1",     "lblStep3"};
        QTest::newRow("ZD77 finished") << 1300 << 1 << "pageKxSuccess"
                                       << "Switch the controller off and on again" << QStringList{"imgSwitchPower"}
                                       << QStringList{"imgUnplugin"} << true;
        QTest::newRow("ZD44 finished") << 1300 << 2 << "pageKxSuccess"
                                       << "Reconnect the controller" << QStringList{"imgUnplugin"}
                                       << QStringList{"imgSwitchPower"} << false;
        QTest::newRow("ZD77 failed") << 1301 << 1 << "pageKxFail"
                                     << "The firmware update failed"
                                     << (steps + QStringList{"imgReplugUsb", "lblStep2"}) << QStringList() << false;
        QTest::newRow("ZD44 failed") << 1301 << 2 << "pageKxFail"
                                     << "The firmware update failed" << QStringList{"imgReplugUsb", "lblStep2"} << steps
                                     << false;
    }

    void firmwareFaces()
    {
        QFETCH(int, event);
        QFETCH(int, device);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(bool, animated);
        WidgetUpgradeFirmwareInfo info;
        show(info);
        // The other model's face first: each call fits the page to its model.
        info.setStackPage(AudioMixer::FirmwareUpgrageEvent(event), 3 - device);
        info.setStackPage(AudioMixer::FirmwareUpgrageEvent(event), device);
        auto* stack = child<QStackedWidget>(info, "stackedWidget");
        QCOMPARE(stack->currentWidget()->objectName(), page);
        // Each stacked page has its own title label, so the label to read depends on the event.
        const char* titleLabel = event == 1300 ? "lblSuccessTitle" : "lblFailTitle";
        QCOMPARE(child<QLabel>(info, titleLabel)->text(), title);
        for (const QString& name : shown)
            QVERIFY2(child<QWidget>(info, qPrintable(name))->isVisible(), qPrintable(name));
        for (const QString& name : hidden)
            QVERIFY2(!child<QWidget>(info, qPrintable(name))->isVisible(), qPrintable(name));
        // Checked in this direction only. A false in the table makes no claim about animation(),
        // since the call for the other model came first and may have created one.
        if (animated) {
            QVERIFY(info.animation());
            QVERIFY(info.animation()->isValid());
            QCOMPARE(info.animation()->state(), QMovie::Running);
            QCOMPARE(child<QLabel>(info, "imgSwitchPower")->movie(), info.animation());
        }
        for (QLabel* label : info.findChildren<QLabel*>())
            QVERIFY2(!label->text().startsWith(QLatin1String("LAB_")), qPrintable(label->objectName()));
    }

    void firmwareOtherEventsChangeNothing()
    {
        WidgetUpgradeFirmwareInfo info;
        show(info);
        // Starts on the failure face of device 2, where lblStep1 is hidden; the calls below then
        // pass device 1.
        info.setStackPage(AudioMixer::FIRMWARE_UPGRADE_FAILED, 2);
        info.setStackPage(AudioMixer::FirmwareUpgrageEvent(1302), 1);
        info.setStackPage(AudioMixer::FirmwareUpgrageEvent(1200), 1);
        QCOMPARE(child<QStackedWidget>(info, "stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("pageKxFail"));
        // Had an ignored event still applied its device number, the steps of device 1 would be
        // visible now.
        QVERIFY(!child<QWidget>(info, "lblStep1")->isVisible());
        QVERIFY(!info.animation());
    }

    void firmwareButtons()
    {
        WidgetUpgradeFirmwareInfo info;
        show(info);
        QSignalSpy spy(&info, &WidgetUpgradeFirmwareInfo::eventDidDispatch);
        info.setStackPage(AudioMixer::FIRMWARE_UPGRADE_FAILED, 1);
        // Retry neither raises an event nor leaves the failure page.
        QTest::mouseClick(child<QPushButton>(info, "btnRetry"), Qt::LeftButton);
        QVERIFY(spy.isEmpty());
        QCOMPARE(child<QStackedWidget>(info, "stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("pageKxFail"));

        // A second ZD77 face replaces the animation; Continue stops it.
        info.setStackPage(AudioMixer::FIRMWARE_UPGRADE_RESTART, 1);
        QPointer<QMovie> first = info.animation();
        info.setStackPage(AudioMixer::FIRMWARE_UPGRADE_RESTART, 1);
        // Checked without running the event loop: the old movie has to be gone when setStackPage()
        // returns, so two animations never exist side by side.
        QVERIFY(first.isNull());
        QTest::mouseClick(child<QPushButton>(info, "btnContinue"), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].value<QObject*>(), &info);
        QCOMPARE(spy[0][1].toInt(), 68);
        QCOMPARE(spy[0][2], QVariant(0));
        // Continue stops the movie but doesn't delete it, so animation() can still be asked for
        // its state.
        QCOMPARE(info.animation()->state(), QMovie::NotRunning);

        // The ZD44 face has no animation of its own to stop.
        info.setStackPage(AudioMixer::FIRMWARE_UPGRADE_RESTART, 2);
        // With no movie running for this model, the click must still raise its event, the same 68
        // as before.
        QTest::mouseClick(child<QPushButton>(info, "btnContinue"), Qt::LeftButton);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[1][1].toInt(), 68);
    }
};

// Creates the QApplication and runs the slots. The moc output included below covers both Q_OBJECT
// classes of this file, the URL recorder as well as the test.
QTEST_MAIN(TestMemberPages)
#include "tst_memberpages.moc"
