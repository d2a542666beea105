// The OBS connection form and the OBS and Streamlabs Desktop connection pages
// driven offscreen through their real fields and buttons: the fresh form, the
// fill and restore with their Apply rule, the typed edits and Apply with the
// values they carry, the half-typed port, the connection states, the page's
// events with their lists, the operations of the other kind, the token entry
// from the program's dialog makers and the page without one; no log line
// holds the password or the token.

#include "ui/UiPopupFactory.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/dialogs/DialogStreamlabsToken.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/settings/WidgetObsPortAndPassword.h"
#include "ui/settings/WidgetsSettingOBSAndSLOBS.h"

#include "records/AppEventIds.h"
#include "widgets/OrvTooltipButton.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Both secrets are searched for as substrings in the captured log at the end, so a test that wants
// that check to cover it must fill or type text containing these exact strings.
const QString kPassword = QStringLiteral("obs-Secret-77");
const QString kToken = QStringLiteral("slobs-token-5521");
const QString kCodeHost = QStringLiteral("https://code.example.test");
const QString kCloud = QStringLiteral("https://cloud.example.test");

// Guards g_log, because Qt may call a message handler from whichever thread logs.
QMutex g_logLock;
QStringList g_log;
// The handler that was active before captureLog. It stays null until initTestCase installs
// captureLog, and cleanupTestCase puts it back.
QtMessageHandler g_previous = nullptr;

// Keeps a copy of the message and then passes it on. The inner scope drops the lock before the
// previous handler runs, so no outside code executes while g_logLock is held. Passing it on
// matters: Qt Test's own handler sits behind this one, and QTest::ignoreMessage works through it.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker l(&g_logLock);
        g_log << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Returns a copy taken under the lock, so callers can walk the list while further messages arrive.
QStringList logLines()
{
    QMutexLocker l(&g_logLock);
    return g_log;
}

using DialogTest::part;

// Replaces the field's text as a user does: select all, delete, type.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // With the whole text selected, one Backspace is a single edit. Retyping "4456" over a filled
    // field therefore counts as 1 + 4 = 5 edits, and retyping an empty text as the deletion alone.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// One eventDidDispatch call as the page tests record it. The payload is kept as a list, so a
// payload that is no list would show up as an empty one.
struct Raised
{
    int id;
    QVariantList list;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last, and feeds each test from the slot of the same name ending in _data where
// there is one. Every test builds its own form or page on the stack, so the tests share just the
// translator, the URL settings and the captured log.
class TestConnectionPages : public QObject
{
    Q_OBJECT

    QTranslator m_english;

    static bool applyEnabled(QWidget& w) { return part<QPushButton>(w, "btnApply")->isEnabled(); }

    // A failed QVERIFY returns from this helper and marks the test as failed, but the calling test
    // goes on. Later isVisible() checks need the window to be shown first.
    static void show(QWidget& w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private slots:
    void initTestCase()
    {
        // The tests compare finished English sentences, so without the language file they would
        // meet the raw text keys instead.
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        CloudServiceSettings s;
        // The trailing slash is deliberate input: the hint must still hold the host and path
        // joined by one slash, so a link built with "//obsproject" fails freshForm.
        s.codeHostUrl = kCodeHost + QLatin1Char('/');
        s.officialUrl = kCloud;
        CloudServiceUrlManager::setSettings(s);
        CloudServiceUrlManager::setCloudType(CloudAPI::Official);
        // Enables the debug lines of the settings category, so that the secret check in
        // cleanupTestCase sees them too.
        QLoggingCategory::setFilterRules(QStringLiteral("orv.ui.settings.debug=true"));
        // Returns the handler it replaces, which captureLog needs for passing messages on.
        g_previous = qInstallMessageHandler(captureLog);
    }

    void cleanupTestCase()
    {
        // The handler goes back first, so the failure output of the loop below is not captured as
        // well.
        qInstallMessageHandler(g_previous);
        for (const QString& line : logLines()) {
            // A substring search also finds a secret that a test typed further, such as the token
            // followed by "9". The whole offending line is printed on failure.
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
            QVERIFY2(!line.contains(kToken), qPrintable(line));
        }
    }

    void freshForm()
    {
        WidgetObsPortAndPassword form;
        show(form);
        QCOMPARE(form.windowTitle(), QStringLiteral("OBS WebSocket Server Settings"));
        QCOMPARE(part<QLabel>(form, "lblTitle")->text(), QStringLiteral("OBS WebSocket Server Settings"));
        // No values were filled in yet, so 4455 is the form's own default, while the address stays
        // empty and explains itself through the placeholder.
        QCOMPARE(part<QLineEdit>(form, "edPort")->text(), QStringLiteral("4455"));
        auto* address = part<QLineEdit>(form, "edIpAddress");
        QVERIFY(address->text().isEmpty());
        QCOMPARE(address->placeholderText(), QStringLiteral("127.0.0.1 (this computer)"));
        QCOMPARE(part<QLineEdit>(form, "edPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(!applyEnabled(form));
        QVERIFY(part<QLabel>(form, "lblMessage")->text().isEmpty());
        // Message and icon stay empty until updateConnectStateDisplay is called.
        QVERIFY(part<QLabel>(form, "lblConnectIcon")->pixmap().isNull());

        // The tooltips, each with its analytics label.
        const struct
        {
            const char* button;
            const char* key;
        } tips[] = {{"btnPortTip", "LAB_TIP_OBS_WEBSOCKET_PORT"},
                    {"btnPasswordTip", "LAB_TIP_OBS_WEBSOCKET_PASSWORD"},
                    {"btnIpAddressTip", "LAB_TIP_OBS_WEBSOCKET_HOST_IP_LOCATION"}};
        for (const auto& t : tips) {
            auto* b = part<OrvTooltipButton>(form, t.button);
            // The property keeps the untranslated key while the tooltip shows the translated text.
            QCOMPARE(b->property(OrvTooltipButton::kLabelProperty).toString(), QLatin1String(t.key));
            // A key without a translation is shown as it is, so a tooltip that still starts with
            // "LAB_" means the lookup found nothing.
            QVERIFY(!b->toolTip().isEmpty() && !b->toolTip().startsWith(QLatin1String("LAB_")));
        }

        // The hint links to the release on the configured code host and to the guide.
        const QString hint = part<QLabel>(form, "lblTip")->text();
        QVERIFY2(hint.contains(kCodeHost + QStringLiteral("/obsproject/obs-websocket/releases/tag/5.0.1")),
                 qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral(">obs-websocket 5.0.1</a>")), qPrintable(hint));
        // The guide's host is the officialUrl from initTestCase, whereas the release link above
        // uses codeHostUrl.
        QVERIFY2(hint.contains(kCloud + QStringLiteral("/cdn/media/OBS.pdf")), qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral(">tutorial</a>")), qPrintable(hint));
        // With this set, the label opens a clicked link by itself and emits no linkActivated
        // signal.
        QVERIFY(part<QLabel>(form, "lblTip")->openExternalLinks());
    }

    void fillSetsSavedValuesAndApplyRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("shownAddress");
        QTest::addColumn<QString>("shownPort");
        QTest::addColumn<bool>("apply");
        QTest::newRow("local, stored port") << "127.0.0.1" << 4455 << ""
                                            << "4455" << false;
        // A port of 0 is no usable port: the field falls back to 4455, and since that value is not
        // the saved one, Apply is enabled. The row with -1 behaves the same way. With a usable
        // port, such as 4460, the field shows what is saved and Apply stays off.
        QTest::newRow("local, no port") << "127.0.0.1" << 0 << ""
                                        << "4455" << true;
        QTest::newRow("other host and port") << "192.168.7.20" << 4460 << "192.168.7.20"
                                             << "4460" << false;
        QTest::newRow("port -1") << "10.0.0.2" << -1 << "10.0.0.2"
                                 << "4455" << true;
    }

    void fillSetsSavedValuesAndApplyRule()
    {
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, shownAddress);
        QFETCH(QString, shownPort);
        QFETCH(bool, apply);
        WidgetObsPortAndPassword form;
        show(form);
        // The spy is connected before the fill so that it would catch a signal raised by the fill
        // itself.
        QSignalSpy changed(&form, &WidgetObsPortAndPassword::dataChanged);
        form.updateObsSocketData(address, port, kPassword);
        QCOMPARE(part<QLineEdit>(form, "edIpAddress")->text(), shownAddress);
        QCOMPARE(part<QLineEdit>(form, "edPort")->text(), shownPort);
        QCOMPARE(part<QLineEdit>(form, "edPassword")->text(), kPassword);
        QCOMPARE(part<QLineEdit>(form, "edPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(applyEnabled(form), apply);
        // The saved port is the value passed in, not the one displayed: for the row with 0 the
        // field reads 4455 while savedPort() still returns 0.
        QCOMPARE(form.savedPort(), port);
        // Text set by the code is no edit.
        QCOMPARE(changed.count(), 0);
    }

    void typedEditsReadTheFields()
    {
        WidgetObsPortAndPassword form;
        show(form);
        // The local address leaves the address field empty, so the characters typed further down
        // make up its whole text.
        form.updateObsSocketData(QStringLiteral("127.0.0.1"), 4455, QString());
        QSignalSpy changed(&form, &WidgetObsPortAndPassword::dataChanged);
        // Each typed character is one edit, read before the signal.
        QList<QString> seen;
        // The getter is called inside the signal, which shows that the form has already taken the
        // new text when listeners are told: "a" at the first signal, "ab" at the second.
        connect(&form, &WidgetObsPortAndPassword::dataChanged, this, [&form, &seen] { seen << form.password(); });
        QTest::keyClicks(part<QLineEdit>(form, "edPassword"), QStringLiteral("ab"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(seen, (QList<QString>{QStringLiteral("a"), QStringLiteral("ab")}));
        QVERIFY(applyEnabled(form));
        QCOMPARE(form.port(), 4455);
        // The address field is still empty here, and an empty field reads as the local address.
        QCOMPARE(form.address(), QStringLiteral("127.0.0.1"));

        QTest::keyClicks(part<QLineEdit>(form, "edIpAddress"), QStringLiteral("10.1.1.9"));
        QCOMPARE(changed.count(), 2 + 8);
        QCOMPARE(form.address(), QStringLiteral("10.1.1.9"));

        // The eye shows the password in clear and masks it again.
        auto* eye = part<QPushButton>(form, "btnPasswordEye");
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(part<QLineEdit>(form, "edPassword")->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(part<QLineEdit>(form, "edPassword")->echoMode(), QLineEdit::Password);
    }

    void halfTypedPortNeverLeavesTheForm()
    {
        WidgetObsPortAndPassword form;
        show(form);
        form.updateObsSocketData(QStringLiteral("127.0.0.1"), 4455, QString());
        QSignalSpy changed(&form, &WidgetObsPortAndPassword::dataChanged);
        auto* port = part<QLineEdit>(form, "edPort");
        // Typing passes through texts that are not yet a port. The form must neither refuse them,
        // or nothing could be typed, nor hand them out.
        retype(port, QStringLiteral("4"));
        QCOMPARE(port->text(), QStringLiteral("4"));
        QCOMPARE(changed.count(), 2); // the deletion and the digit
        QVERIFY(!applyEnabled(form));
        QCOMPARE(form.port(), 4455); // the saved port stands for it

        // A whole port enables Apply.
        QTest::keyClicks(port, QStringLiteral("999"));
        QCOMPARE(port->text(), QStringLiteral("4999"));
        QVERIFY(applyEnabled(form));
        // 4999 is taken and 49999 below is not, so the upper end of the accepted range lies
        // between the two.
        QCOMPARE(form.port(), 4999);
        // Five digits above the range may still be edited down: not taken.
        QTest::keyClicks(port, QStringLiteral("9"));
        QCOMPARE(port->text(), QStringLiteral("49999"));
        QVERIFY(!applyEnabled(form));
        // The fallback is the port from the last fill, not 4999, although that was a valid text
        // one key earlier.
        QCOMPARE(form.port(), 4455);
        // What can never become a port is refused by the validator.
        QTest::keyClicks(port, QStringLiteral("9x"));
        // Neither key gets in: the "9" would make a sixth digit and the "x" is no digit. The text
        // stays as it was.
        QCOMPARE(port->text(), QStringLiteral("49999"));
    }

    void applyCarriesTheFieldsAndLocalAddress()
    {
        WidgetObsPortAndPassword form;
        show(form);
        form.updateObsSocketData(QStringLiteral("192.168.1.4"), 4455, kPassword);
        QSignalSpy applied(&form, &WidgetObsPortAndPassword::applyClicked);
        // Retyping with an empty text deletes the filled address and types nothing.
        retype(part<QLineEdit>(form, "edIpAddress"), QString());
        QVERIFY(part<QLineEdit>(form, "edIpAddress")->text().isEmpty());
        retype(part<QLineEdit>(form, "edPort"), QStringLiteral("4460"));
        QVERIFY(applyEnabled(form));
        QTest::mouseClick(part<QPushButton>(form, "btnApply"), Qt::LeftButton);
        // The listener reads the values through the getters after the signal; the emptied address
        // field comes out as 127.0.0.1.
        QCOMPARE(applied.count(), 1);
        QCOMPARE(form.address(), QStringLiteral("127.0.0.1"));
        QCOMPARE(form.port(), 4460);
        QCOMPARE(form.password(), kPassword);
        // The click itself turns Apply off, and it takes a new edit to turn it on again.
        QVERIFY(!applyEnabled(form));
    }

    void restoreClearsLocalAddressFillKeepsIt()
    {
        WidgetObsPortAndPassword form;
        show(form);
        form.updateObsSocketData(QStringLiteral("127.0.0.1"), 4455, kPassword);
        auto* address = part<QLineEdit>(form, "edIpAddress");
        // The local address left this field empty, so the typed text stands alone in it.
        QTest::keyClicks(address, QStringLiteral("10.0.0.5"));
        QTest::keyClicks(part<QLineEdit>(form, "edPassword"), QStringLiteral("x"));
        retype(part<QLineEdit>(form, "edPort"), QStringLiteral("5000"));
        // A new fill with the local address keeps the typed text...
        form.updateObsSocketData(QStringLiteral("127.0.0.1"), 4455, kPassword);
        // A fill with the local address does not touch the address field. On a fresh form the
        // field looks cleared just because it was empty before, as in the local rows of
        // fillSetsSavedValuesAndApplyRule.
        QCOMPARE(address->text(), QStringLiteral("10.0.0.5"));
        // ...the restore puts the saved values back.
        retype(part<QLineEdit>(form, "edPort"), QStringLiteral("5000"));
        QTest::keyClicks(part<QLineEdit>(form, "edPassword"), QStringLiteral("y"));
        // Checked before the restore, since otherwise the disabled button afterwards would prove
        // nothing.
        QVERIFY(applyEnabled(form));
        form.restoreObsSocketData();
        // Unlike the fill, the restore does empty the field when the saved address is the local
        // one.
        QVERIFY(address->text().isEmpty());
        QCOMPARE(part<QLineEdit>(form, "edPort")->text(), QStringLiteral("4455"));
        QCOMPARE(part<QLineEdit>(form, "edPassword")->text(), kPassword);
        QVERIFY(!applyEnabled(form));
        // The line names the address and the port but leaves the password out.
        QVERIFY(logLines().contains(QStringLiteral("[WidgetObsPortAndPassword] restore data: 127.0.0.1 4455")));
    }

    void connectionStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0 connected") << 0 << "Connected to OBS."
                                     << ":/images/component_link_success_icon.svg";
        QTest::newRow("1 wrong password") << 1 << "OBS refused the connection: the password is incorrect."
                                          << ":/images/img_connect_fail.svg";
        // Shared by two rows, because states 2 and 7 must give the same text and icon.
        const QString failed = QStringLiteral("Could not connect to OBS. Check that OBS is running and that the port "
                                              "and address match its WebSocket server settings.");
        QTest::newRow("2 failed") << 2 << failed << ":/images/img_connect_fail.svg";
        QTest::newRow("7 failed") << 7 << failed << ":/images/img_connect_fail.svg";
    }

    void connectionStates()
    {
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(QString, icon);
        WidgetObsPortAndPassword form;
        // The cast lets a row pass a plain number such as 7. The form is never shown here, as
        // label text and pixmap can be read without a window.
        form.updateConnectStateDisplay(WidgetObsPortAndPassword::ObsConnectState(state));
        QCOMPARE(part<QLabel>(form, "lblMessage")->text(), message);
        QVERIFY(DialogTest::textFits(part<QLabel>(form, "lblMessage")));
        const QPixmap shown = part<QLabel>(form, "lblConnectIcon")->pixmap();
        // Needed before the comparison: if the icon could not be loaded, both sides might be null
        // images, which compare as equal.
        QVERIFY(!shown.isNull());
        // QPixmap has no comparison of its own, so the pixels are compared as images.
        QCOMPARE(shown.toImage(), QPixmap(icon).toImage());
    }

    // --- the page ------------------------------------------------------------

    void obsPageRaisesEditsAndApply()
    {
        // The flag picks the kind of page: true hosts the OBS form, false the Streamlabs token
        // entry. The accessor of the other kind returns null.
        WidgetsSettingOBSAndSLOBS page(true);
        show(page);
        QVERIFY(page.isObsPage());
        QVERIFY(page.obsForm());
        QVERIFY(!page.tokenEntryWidget());
        QCOMPARE(page.obsForm()->parentWidget(), &page);
        QList<Raised> raised;
        connect(&page, &WidgetsSettingOBSAndSLOBS::eventDidDispatch, this,
                [&raised, &page](QObject* sender, int id, const QVariant& data) {
                    // The event names the page as its sender, not the inner form. A failure here
                    // leaves just the lambda, and the test goes on.
                    QCOMPARE(sender, &page);
                    raised << Raised{id, data.toList()};
                });
        // Mind the order of the arguments: the page takes port, password, address, while the
        // form's function of the same name takes address, port, password.
        page.updateObsSocketData(4455, kPassword, QStringLiteral("127.0.0.1"));
        QVERIFY(raised.isEmpty());
        QWidget& form = *page.obsForm();
        retype(part<QLineEdit>(form, "edPort"), QStringLiteral("4456"));
        QCOMPARE(raised.size(), 5); // deletion and four digits
        QCOMPARE(raised.last().id, int(SETTING_EVENT_OBS_EDITED));
        // The payload follows the page's order, which is port, password, address.
        QCOMPARE(raised.last().list, (QVariantList{4456, kPassword, QStringLiteral("127.0.0.1")}));
        QCOMPARE(raised.first().list.first().toInt(), 4455); // the empty port text read as the saved one

        raised.clear();
        QTest::keyClicks(part<QLineEdit>(form, "edIpAddress"), QStringLiteral("h"));
        QTest::mouseClick(part<QPushButton>(form, "btnApply"), Qt::LeftButton);
        // One event for the typed "h" and one for the click on Apply.
        QCOMPARE(raised.size(), 2);
        QCOMPARE(raised.at(1).id, int(SETTING_EVENT_OBS_CONNECTION));
        QCOMPARE(raised.at(1).list, (QVariantList{4456, kPassword, QStringLiteral("h")}));
        QVERIFY(logLines().contains(QStringLiteral("[Add Obs password & port] 4456 h")));

        // The dialog's apply and restore.
        QTest::keyClicks(part<QLineEdit>(form, "edPassword"), QStringLiteral("z"));
        QVERIFY(applyEnabled(form));
        // Has the same effect on the button as a click on Apply.
        page.obsApply();
        QVERIFY(!applyEnabled(form));
        page.restoreObsSocketData();
        QCOMPARE(part<QLineEdit>(form, "edPassword")->text(), kPassword);
        // The restore goes back to the last fill, not to the last apply: 4456 was applied above,
        // yet 4455 returns.
        QCOMPARE(part<QLineEdit>(form, "edPort")->text(), QStringLiteral("4455"));

        // The Streamlabs operations change nothing here.
        raised.clear();
        // These calls belong to the other kind of page and must find nothing to act on here,
        // without failing.
        page.updateSlobsData(kToken, 59650);
        page.slobsApply();
        page.resoreSlobsData();
        QVERIFY(raised.isEmpty());
        QCOMPARE(part<QLineEdit>(form, "edPort")->text(), QStringLiteral("4455"));
    }

    void obsConnectMessage_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("authFailed");
        QTest::addColumn<QString>("message");
        QTest::newRow("connected") << true << false << "Connected to OBS.";
        // The connected flag wins: with both flags set, the message is still the one for success.
        QTest::newRow("connected, auth flag") << true << true << "Connected to OBS.";
        QTest::newRow("refused") << false << true << "OBS refused the connection: the password is incorrect.";
        QTest::newRow("failed") << false << false
                                << "Could not connect to OBS. Check that OBS is running and that the port and "
                                   "address match its WebSocket server settings.";
    }

    void obsConnectMessage()
    {
        QFETCH(bool, connected);
        QFETCH(bool, authFailed);
        QFETCH(QString, message);
        WidgetsSettingOBSAndSLOBS page(true);
        // The page turns the two flags into one of the form's connection states, so the texts are
        // the same ones as in connectionStates.
        page.updateObsConnectMessage(connected, authFailed);
        QCOMPARE(part<QLabel>(*page.obsForm(), "lblMessage")->text(), message);
    }

    void streamlabsPageHostsTheProgramsEntry()
    {
        UiPopupFactory popups;
        // The makers are registered before the page exists, because the page gets its token entry
        // from the factory without a further call from the test.
        Dialogs::registerPopups(popups);
        WidgetsSettingOBSAndSLOBS page(false, nullptr, &popups);
        show(page);
        QVERIFY(!page.obsForm());
        auto* entry = qobject_cast<DialogStreamlabsToken*>(page.tokenEntryWidget());
        QVERIFY(entry);
        QCOMPARE(entry->parentWidget(), &page);
        // The entry is a dialog class, but inside the page it must be an embedded child and not a
        // window of its own.
        QVERIFY(!entry->isWindow());
        QVERIFY(entry->isVisible());
        QVERIFY(entry->height() >= 200);
        QVERIFY(part<QLineEdit>(*entry, "letToken")->isVisible());

        QList<Raised> raised;
        connect(&page, &WidgetsSettingOBSAndSLOBS::eventDidDispatch, this,
                [&raised](QObject*, int id, const QVariant& data) {
                    raised << Raised{id, data.toList()};
                });

        // Bad fills change nothing.
        page.updateSlobsData(QString(), 59650);
        // A fill needs both a token and a usable port. If one of them is missing, neither the
        // field nor the saved token changes.
        page.updateSlobsData(kToken, -1);
        QVERIFY(part<QLineEdit>(*entry, "letToken")->text().isEmpty());
        QCOMPARE(entry->savedToken(), QString());
        page.updateSlobsData(kToken, 59651);
        QCOMPARE(part<QLineEdit>(*entry, "letToken")->text(), kToken);
        QCOMPARE(entry->savedPort(), 59651);
        QVERIFY(raised.isEmpty());

        QTest::keyClicks(part<QLineEdit>(*entry, "letToken"), QStringLiteral("9"));
        // One typed character is one edit event. Its list holds the token and then the port, which
        // still comes from the fill.
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.at(0).id, int(SETTING_EVENT_STREAMLABS_EDITED));
        QCOMPARE(raised.at(0).list, (QVariantList{kToken + QStringLiteral("9"), 59651}));
        QTest::mouseClick(part<QPushButton>(*entry, "btnOk"), Qt::LeftButton);
        QCOMPARE(raised.size(), 2);
        QCOMPARE(raised.at(1).id, int(SETTING_EVENT_STREAMLABS_AUTH));
        QCOMPARE(raised.at(1).list, (QVariantList{kToken + QStringLiteral("9"), 59651}));
        // The log line holds the port alone and leaves the token out.
        QVERIFY(logLines().contains(QStringLiteral("[Add Streamlabs Token & Port] 59651")));

        // The dialog's apply and restore reach the entry.
        QTest::keyClicks(part<QLineEdit>(*entry, "letToken"), QStringLiteral("8"));
        QVERIFY(part<QPushButton>(*entry, "btnOk")->isEnabled());
        page.slobsApply();
        // The assertion before slobsApply() showed the button enabled, so this change is the work
        // of the call.
        QVERIFY(!part<QPushButton>(*entry, "btnOk")->isEnabled());
        page.resoreSlobsData();
        // As on the OBS page, the restore returns to the filled token, not to the one ending in
        // "9" that was sent with the button.
        QCOMPARE(part<QLineEdit>(*entry, "letToken")->text(), kToken);

        // The OBS operations change nothing here.
        raised.clear();
        // The page has no OBS form, so the four calls below must pass without one.
        page.updateObsSocketData(4455, kPassword, QStringLiteral("10.0.0.1"));
        page.updateObsConnectMessage(true, false);
        page.obsApply();
        page.restoreObsSocketData();
        QVERIFY(raised.isEmpty());
        QCOMPARE(part<QLineEdit>(*entry, "letToken")->text(), kToken);
    }

    void streamlabsPageWithoutMakerHostsNothing()
    {
        UiPopupFactory popups;
        // Has to come before the page is built, since the warning is expected from there. The test
        // also fails if the warning never arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             "[WidgetsSettingOBSAndSLOBS] no Streamlabs token entry available; the page stays empty");
        WidgetsSettingOBSAndSLOBS page(false, nullptr, &popups);
        QVERIFY(!page.tokenEntryWidget());
        QVERIFY(!page.obsForm());
        QSignalSpy raised(&page, &WidgetsSettingOBSAndSLOBS::eventDidDispatch);
        // With no entry to act on, these calls must do nothing rather than reach for a null
        // widget.
        page.updateSlobsData(kToken, 59650);
        page.slobsApply();
        page.resoreSlobsData();
        page.init(); // the maker is asked once: no second warning
        QCOMPARE(raised.count(), 0);
    }
};

// Creates the application object and runs the slots. The moc include below is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestConnectionPages)

#include "tst_connectionpages.moc"
