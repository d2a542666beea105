// The linked-accounts page driven offscreen through its real buttons and rows:
// the rows and their icons, the add limits and their questions, removal with
// its confirmation and the refusal for the login account, the Spotify warning
// and its tooltip, the events raised, and the page as the settings dialog
// makes it through the program's maker.

#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/SettingsUiPages.h"
#include "ui/settings/WidgetVantorSettingMember.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "records/AppEventIds.h"

#include "widgets/OrvTooltipButton.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include <functional>

namespace {

// Held by both captureLog() and takeLog(), because Qt calls a message handler on whichever thread
// logs, so g_log may be written while a test reads it.
QMutex g_logLock;
QStringList g_log;
// The handler that captureLog() forwards to, so captured lines still reach the usual output.
// initTestCase() fills it and cleanupTestCase() installs it again.
QtMessageHandler g_previous = nullptr;

// Keeps only the bare text, without type or category, so tests can compare whole lines. The inner
// block releases the lock before forwarding: the mutex is not recursive, and a message logged by
// the earlier handler on the same thread would otherwise deadlock.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker l(&g_logLock);
        g_log << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Returns the lines captured since the last call. A test calls it once before an action to drop
// older lines, then again after it to see only what that action logged.
QStringList takeLog()
{
    QMutexLocker l(&g_logLock);
    // Reading and emptying happen under one lock, so a line logged in between can't be lost.
    return std::exchange(g_log, {});
}

AccountInfo account(const QString& id, AccountInfo::TYPE type, const QString& name, const QString& email,
                    bool login = false)
{
    AccountInfo a;
    a.id = id;
    a.type = type;
    a.username = name;
    a.email = email;
    a.loginAccount = login;
    return a;
}

// Icons can't be compared directly, so both sides are drawn at the same size and converted to one
// pixel format; QImage's == then compares the pixels.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// An account hint whose exec() runs `during` (as the hub may, refilling the
// page while the question is open) and then answers `confirm`.
class HintDuringExec : public QDialog, public IAccountHint
{
public:
    HintDuringExec(std::function<void()> during, bool confirm) : m_during(std::move(during)), m_confirm(confirm) {}
    // Starts no event loop: the callback runs synchronously inside the page's own call, and the
    // answer follows at once. That places the refill exactly between question and answer without a
    // timer.
    int exec() override
    {
        m_during();
        // 1 and 0 are the values of QDialog::Accepted and QDialog::Rejected, so the result agrees
        // with comfirm() whichever of the two a caller reads.
        return m_confirm ? 1 : 0;
    }
    bool comfirm() override { return m_confirm; }

private:
    std::function<void()> m_during;
    bool m_confirm;
};

} // namespace

// The factory, the recorded questions and the translator are shared by the tests, while each test
// builds its own page. init() resets the shared state, so a test may change answers or replace a
// maker without affecting the next one.
class TestLinkedAccounts : public QObject
{
    Q_OBJECT

    struct Asked
    {
        UiPopupFactory::Kind kind;
        int number;
        QWidget* parent;
    };

    // A member because QCoreApplication keeps only a pointer to an installed translator, which
    // therefore has to outlive the tests.
    QTranslator m_english;
    UiPopupFactory m_factory;
    UiRecordingPopups m_popups;
    QList<Asked> m_asked;
    // Becomes null when the popup is destroyed, which is how tests see that a question was deleted
    // after it closed. It doesn't own the popup.
    QPointer<RecordingPopup> m_lastPopup;

    template <typename T>
    static T* child(QWidget& page, const char* name)
    {
        // The search goes through the whole tree below the page. A missing name ends the run
        // through qFatal, so callers use the result without a null check.
        T* w = page.findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    static QListWidget* list(WidgetVantorSettingMember& page) { return child<QListWidget>(page, "widgetAccountList"); }

    // The delete button of row `row`.
    static QToolButton* deleteButton(WidgetVantorSettingMember& page, int row)
    {
        QListWidget* l = list(page);
        QWidget* holder = l->itemWidget(l->item(row));
        // A row without an item widget gives null, which click() reports as a failed check.
        return holder ? holder->findChild<QToolButton*>() : nullptr;
    }

    static void click(QAbstractButton* button)
    {
        // QVERIFY returns from this helper only. The test is marked as failed, but the caller goes
        // on, so its later checks may fail too. Visibility is checked because QTest can also send
        // events to a hidden widget, which no user could click.
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    static void clickRow(WidgetVantorSettingMember& page, int row)
    {
        QListWidget* l = list(page);
        const QRect rect = l->visualItemRect(l->item(row));
        // visualItemRect() is in viewport coordinates, so the click must go to the viewport and
        // not to the list. The point lies 60 pixels from the row's left edge, away from the delete
        // button at its right end.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 60, rect.center().y()));
    }

    // Builds a filled page in the order the tests rely on: factory first, then an empty list, then
    // the rows, then show(). Showing is needed because isVisible() is false for every child of a
    // window that isn't shown.
    std::unique_ptr<WidgetVantorSettingMember> newPage(const QList<AccountInfo>& accounts = {})
    {
        auto page = std::make_unique<WidgetVantorSettingMember>();
        page->setPopupFactory(&m_factory);
        page->resetMembershipAccountList();
        for (const AccountInfo& a : accounts)
            page->appendAccount(a);
        page->show();
        // Only a warning, since QVERIFY expands to a plain return and can't be used in a function
        // that returns a value.
        if (!QTest::qWaitForWindowExposed(page.get()))
            qWarning("page not exposed");
        return page;
    }

    // Makes accounts whose ids are unique across types but whose texts are not. several(GOOGLE, 2)
    // gives the ids 1-0 and 1-1 with the names user0 and user1; several(TWITCH, 2) gives 2-0 and
    // 2-1 with the same names and addresses.
    static QList<AccountInfo> several(AccountInfo::TYPE type, int count)
    {
        QList<AccountInfo> list;
        for (int i = 0; i < count; ++i)
            list << account(QStringLiteral("%1-%2").arg(int(type)).arg(i), type, QStringLiteral("user%1").arg(i),
                            QStringLiteral("u%1@example.com").arg(i));
        return list;
    }

private slots:
    void initTestCase()
    {
        // The expected texts in the tests are the English ones, so a missing language file has to
        // stop the run here.
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        g_previous = qInstallMessageHandler(captureLog);
        // Debug output of this category has to be on, because tests read its lines through
        // captureLog().
        QLoggingCategory::setFilterRules(QStringLiteral("orv.ui.settings.debug=true"));
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    // Every test starts with recording questions that keep what was asked:
    // the kind, the hint's number and the parent.
    void init()
    {
        // Without this, a confirm set by an earlier test would still answer this test's questions.
        m_popups.answers.clear();
        m_asked.clear();
        // Comes before the loop, so that the recording makers set below are the ones in force for
        // their two kinds.
        m_popups.install(m_factory);
        for (UiPopupFactory::Kind kind : {UiPopupFactory::AccountHint, UiPopupFactory::SpotifyWarning}) {
            m_factory.setMaker(kind, [this, kind](const UiPopupFactory::Request& request) -> QDialog* {
                m_asked << Asked{kind, request.number, request.parent};
                // The answer is looked up when the question is made, not here in init(). A test
                // can therefore set m_popups.answers at any time before its click.
                auto* popup = new RecordingPopup(kind, request, m_popups.answers.value(kind));
                m_lastPopup = popup;
                return popup;
            });
        }
        // Drops lines left by the previous test and by the set-up.
        takeLog();
    }

    void freshPage()
    {
        auto page = newPage();
        QVERIFY(child<QLabel>(*page, "txtNoAccount")->isVisible());
        // This button is hidden on an empty page, yet its style sheet matters: rows() expects the
        // delete button of a row to carry the same one.
        QVERIFY(!child<QToolButton>(*page, "btnRemoveAccount")->isVisible());
        QCOMPARE(list(*page)->count(), 0);
        QCOMPARE(list(*page)->spacing(), 4);
        auto* info = child<OrvTooltipButton>(*page, "btnInfo");
        QCOMPARE(info->toolTip(),
                 QStringLiteral("You can link up to three YouTube accounts, three Twitch accounts and one Spotify "
                                "account.\nThe widgets and actions of these services use the linked accounts."));
        // The property holds the translation keys the tip is composed of, while toolTip() holds
        // the finished text, whose two sentences are the two keys' translations.
        QCOMPARE(info->property("gaV4Lab").toString(), QStringLiteral("LAB_TIP_ACCOUNT_ADD1 + LAB_TIP_ACCOUNT_ADD2"));
        QCOMPARE(child<QLabel>(*page, "txtManageAccount")->text(), QStringLiteral("Account Management"));
        // A label whose key has no translation would still show the key itself, which starts with
        // LAB_.
        for (QLabel* label : page->findChildren<QLabel*>())
            QVERIFY2(!label->text().startsWith(QLatin1String("LAB_")), qPrintable(label->objectName()));
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            QCOMPARE(box->text(), QStringLiteral("Add Account"));
        // The flag starts as true even though no Spotify row exists; spotifyWarning() builds on
        // this.
        QVERIFY(page->spotifyWarning());
    }

    void rows_data()
    {
        // An int and not the enum, since the table also passes numbers that the page treats as
        // invalid types.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("YouTube") << 1 << "Ann"
                                 << ":/images/component_platform_yt_icon.png" << true << false;
        QTest::newRow("Twitch") << 2 << "Ann"
                                << ":/images/component_platform_tw_icon.png" << true << false;
        QTest::newRow("Facebook") << 4 << "Ann"
                                  << ":/images/component_platform_fb_icon.svg" << true << false;
        QTest::newRow("Spotify") << 6 << "Ann"
                                 << ":/images/component_platform_spotify_icon.png" << true << false;
        QTest::newRow("empty user name") << 1 << ""
                                         << ":/images/component_platform_yt_icon.png" << true << false;
        // Types 3 and 7 are left out silently: no row and no warning in the log.
        QTest::newRow("Streamlabs skipped") << 3 << "Ann"
                                            << "" << false << false;
        QTest::newRow("OBS skipped") << 7 << "Ann"
                                     << "" << false << false;
        // Types the page doesn't know are not dropped: 5 and 0 still get a row, with the YouTube
        // icon, and one InvalidType line that ends in the number.
        QTest::newRow("unknown type") << 5 << "Ann"
                                      << ":/images/component_platform_yt_icon.png" << true << true;
        QTest::newRow("no type") << 0 << "Ann"
                                 << ":/images/component_platform_yt_icon.png" << true << true;
    }

    void rows()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(bool, listed);
        QFETCH(bool, warned);
        const AccountInfo a =
            account(QStringLiteral("id-7"), AccountInfo::TYPE(type), name, QStringLiteral("ann@example.com"));
        auto page = newPage({a});
        // Taken right after the page is built, so it holds what appendAccount() logged for this
        // one account.
        const QStringList log = takeLog();
        // Compared against the flag in both directions: type 5 must log the line ending in 5, and
        // type 1 must not log its own.
        QCOMPARE(log.contains(QStringLiteral("[WidgetVantorSettingMember][appendAccount][InvalidType] %1").arg(type)),
                 warned);
        QCOMPARE(list(*page)->count(), listed ? 1 : 0);
        QCOMPARE(child<QLabel>(*page, "txtNoAccount")->isVisible(), !listed);
        QCOMPARE(page->accounts().size(), listed ? 1 : 0);
        if (!listed)
            return;
        QListWidgetItem* item = list(*page)->item(0);
        const QString text = name + QStringLiteral(" (ann@example.com)");
        QCOMPARE(item->text(), text);
        // The item carries the whole account in this role, so the row's data doesn't have to be
        // recovered from its text.
        QCOMPARE(item->data(Qt::UserRole + 1).value<AccountInfo>(), a);
        QCOMPARE(iconImage(item->icon()), iconImage(QIcon(icon)));
        QToolButton* remove = deleteButton(*page, 0);
        QVERIFY(remove);
        QVERIFY(remove->isVisible());
        // The object name equals the row text, which is also the form that removeCurrentAccount()
        // looks up.
        QCOMPARE(remove->objectName(), text);
        QCOMPARE(remove->size(), QSize(24, 24));
        QCOMPARE(remove->toolTip(), QStringLiteral("Delete account"));
        QCOMPARE(remove->styleSheet(), child<QToolButton>(*page, "btnRemoveAccount")->styleSheet());
        // The button sits at the row's right end.
        const QRect row = list(*page)->visualItemRect(item);
        // mapTo() brings the button's corner into viewport coordinates, the same system as
        // visualItemRect(), so the two can be compared.
        QVERIFY(remove->mapTo(list(*page)->viewport(), QPoint(0, 0)).x() > row.center().x());
    }

    void resetEmptiesTheList()
    {
        auto page = newPage({several(AccountInfo::GOOGLE, 2)});
        QPointer<QToolButton> remove = deleteButton(*page, 0);
        page->resetMembershipAccountList();
        QCOMPARE(list(*page)->count(), 0);
        QVERIFY(page->accounts().isEmpty());
        QVERIFY(child<QLabel>(*page, "txtNoAccount")->isVisible());
        // Waits instead of checking at once, because a row's widget may be destroyed only when the
        // event loop runs again.
        QTRY_VERIFY(remove.isNull());
        // Only Streamlabs and OBS: still no row.
        page->appendAccount(account(QStringLiteral("s"), AccountInfo::STREAMLABS, QStringLiteral("s"), QString()));
        page->appendAccount(account(QStringLiteral("o"), AccountInfo::OBS, QStringLiteral("o"), QString()));
        QCOMPARE(list(*page)->count(), 0);
        // The hint depends on the rows shown and not on the number of appendAccount() calls: two
        // skipped accounts leave it visible.
        QVERIFY(child<QLabel>(*page, "txtNoAccount")->isVisible());
    }

    void addRules_data()
    {
        // The table fixes the limits at three YouTube, three Twitch and one Spotify account. Below
        // the limit the click raises 303 with the platform's type as payload; at the limit it
        // raises nothing and opens a question.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("raised"); // 303's payload, 0 none
        QTest::addColumn<int>("kind");   // the popup kind made, -1 none
        QTest::addColumn<int>("number"); // its number
        const int hint = UiPopupFactory::AccountHint;
        const int spotify = UiPopupFactory::SpotifyWarning;
        QTest::newRow("YouTube none") << "ckbAddAccountYoutube" << 1 << 0 << 1 << -1 << 0;
        QTest::newRow("YouTube two") << "ckbAddAccountYoutube" << 1 << 2 << 1 << -1 << 0;
        QTest::newRow("YouTube three") << "ckbAddAccountYoutube" << 1 << 3 << 0 << hint << 0;
        QTest::newRow("Twitch two") << "ckbAddAccountTwitch" << 2 << 2 << 2 << -1 << 0;
        // YouTube and Twitch share the popup kind and differ in the hint's number, 0 and 1.
        // Spotify's limit has a popup kind of its own.
        QTest::newRow("Twitch three") << "ckbAddAccountTwitch" << 2 << 3 << 0 << hint << 1;
        QTest::newRow("Spotify none") << "ckbAddAccountSpotify" << 6 << 0 << 6 << -1 << 0;
        QTest::newRow("Spotify one") << "ckbAddAccountSpotify" << 6 << 1 << 0 << spotify << 0;
    }

    void addRules()
    {
        QFETCH(QString, button);
        QFETCH(int, type);
        QFETCH(int, listed);
        QFETCH(int, raised);
        QFETCH(int, kind);
        QFETCH(int, number);
        // Three accounts of the other platforms count for nothing.
        QList<AccountInfo> accounts = several(AccountInfo::TYPE(type), listed);
        // For "YouTube two" this adds three Twitch accounts and one Spotify account to the two
        // YouTube ones. The page lists six, more than any limit, and the click must still raise
        // 303 with 1.
        for (AccountInfo::TYPE other : {AccountInfo::GOOGLE, AccountInfo::TWITCH, AccountInfo::SPOTIFY})
            if (other != type)
                accounts << several(other, other == AccountInfo::SPOTIFY ? 1 : 3);
        auto page = newPage(accounts);
        // Created after the page is filled, so only events caused by the clicks are counted.
        QSignalSpy spy(page.get(), &WidgetVantorSettingMember::eventDidDispatch);
        click(child<QCheckBox>(*page, qPrintable(button)));
        if (raised) {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy[0][0].value<QObject*>(), page.get());
            QCOMPARE(spy[0][1].toInt(), 303);
            QCOMPARE(spy[0][2].toInt(), raised);
            QVERIFY(m_asked.isEmpty());
        } else {
            QVERIFY(spy.isEmpty());
            QCOMPARE(m_asked.size(), 1);
            // Cast to int because the table's column is an int that also needs -1 for no popup.
            QCOMPARE(int(m_asked.first().kind), kind);
            QCOMPARE(m_asked.first().number, number);
            QCOMPARE(m_asked.first().parent, nullptr);
            QVERIFY(m_lastPopup.isNull()); // deleted after it closed
        }
        // A second click does the same: the check state plays no part.
        click(child<QCheckBox>(*page, qPrintable(button)));
        // Both counts are totals over the two clicks, so a click that only toggled the box would
        // leave one of them too low.
        QCOMPARE(spy.size(), raised ? 2 : 0);
        QCOMPARE(m_asked.size(), raised ? 0 : 2);
    }

    // Without makers a question is not confirmed and nothing is raised; the
    // Spotify limit logs one warning per click.
    void withoutMakers()
    {
        // Has no makers at all, unlike m_factory, which init() has already filled.
        UiPopupFactory bare;
        auto page = std::make_unique<WidgetVantorSettingMember>();
        page->setPopupFactory(&bare);
        for (const AccountInfo& a : several(AccountInfo::GOOGLE, 3) + several(AccountInfo::SPOTIFY, 1))
            page->appendAccount(a);
        // Ends up as row 4, after three YouTube rows and one Spotify row. Its login flag leads the
        // delete click to the refusal instead of the confirmation.
        AccountInfo login = account(QStringLiteral("fb"), AccountInfo::FACEBOOK, QStringLiteral("F"),
                                    QStringLiteral("f@example.com"), true);
        page->appendAccount(login);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QSignalSpy spy(page.get(), &WidgetVantorSettingMember::eventDidDispatch);
        takeLog();
        click(child<QCheckBox>(*page, "ckbAddAccountSpotify"));
        const QStringList log = takeLog();
        // takeLog() has emptied the store here, so the Spotify click's lines don't enter the count
        // of "not confirmed" lines below.
        QCOMPARE(log.filter(QStringLiteral("no Spotify limit dialog")).size(), 1);
        click(child<QCheckBox>(*page, "ckbAddAccountYoutube"));
        click(deleteButton(*page, 0));
        click(deleteButton(*page, 4));
        QVERIFY(spy.isEmpty());
        QCOMPARE(page->accounts().size(), 5);
        // One line for each of the three clicks: the YouTube limit, the removal of row 0 and the
        // refusal for row 4.
        QCOMPARE(takeLog().filter(QStringLiteral("not confirmed")).size(), 3);
    }

    void removal_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("kind"); // the hint's number
        QTest::addColumn<int>("raised");
        // Hint 3 asks for confirmation and hint 4 refuses. A confirmed removal raises 312 for
        // YouTube and Twitch but 311 for Spotify; 0 stands for no event.
        QTest::newRow("YouTube confirmed") << 0 << true << 3 << 312;
        QTest::newRow("YouTube cancelled") << 0 << false << 3 << 0;
        QTest::newRow("Twitch confirmed") << 1 << true << 3 << 312;
        QTest::newRow("Spotify confirmed") << 3 << true << 3 << 311;
        QTest::newRow("Spotify cancelled") << 3 << false << 3 << 0;
        // Confirming hint 4 changes nothing: the login account stays with either answer.
        QTest::newRow("login account, confirmed") << 2 << true << 4 << 0;
        QTest::newRow("login account, cancelled") << 2 << false << 4 << 0;
    }

    void removal()
    {
        QFETCH(int, row);
        QFETCH(bool, confirm);
        QFETCH(int, kind);
        QFETCH(int, raised);
        // Rows 0 and 1 have the same text on two platforms.
        const QList<AccountInfo> accounts{
            account(QStringLiteral("yt-1"), AccountInfo::GOOGLE, QStringLiteral("Ann"), QStringLiteral("a@x.com")),
            account(QStringLiteral("tw-1"), AccountInfo::TWITCH, QStringLiteral("Ann"), QStringLiteral("a@x.com")),
            account(QStringLiteral("fb-1"), AccountInfo::FACEBOOK, QStringLiteral("Fay"), QStringLiteral("f@x.com"),
                    true),
            account(QStringLiteral("sp-1"), AccountInfo::SPOTIFY, QStringLiteral("Sam"), QStringLiteral("s@x.com"))};
        auto page = newPage(accounts);
        // Must be set before the click, because the maker reads the answer when it builds the
        // popup.
        m_popups.answers[UiPopupFactory::AccountHint].confirm = confirm;
        QSignalSpy spy(page.get(), &WidgetVantorSettingMember::eventDidDispatch);
        click(deleteButton(*page, row));
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().kind, UiPopupFactory::AccountHint);
        QCOMPARE(m_asked.first().number, kind);
        QVERIFY(m_lastPopup.isNull()); // deleted after its answer
        QList<AccountInfo> left = accounts;
        if (raised) {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy[0][1].toInt(), raised);
            QCOMPARE(spy[0][2].value<AccountInfo>(), accounts.at(row));
            left.removeAt(row);
        } else {
            QVERIFY(spy.isEmpty());
        }
        // accounts() drops a removed account at once, while the list widget below still has all
        // four rows.
        QCOMPARE(page->accounts(), left);
        // The row stays until the hub refills the page.
        QCOMPARE(list(*page)->count(), 4);
    }

    // A confirmed removal waits for the refill: the same button again does
    // nothing, and the limits count the list without it.
    void removedAccountIsGone()
    {
        auto page = newPage(several(AccountInfo::GOOGLE, 3));
        m_popups.answers[UiPopupFactory::AccountHint].confirm = true;
        QSignalSpy spy(page.get(), &WidgetVantorSettingMember::eventDidDispatch);
        click(deleteButton(*page, 1));
        QCOMPARE(spy.size(), 1);
        // Type 1, index 1 from several(): the middle one of the three accounts.
        QCOMPARE(spy[0][2].value<AccountInfo>().id, QStringLiteral("1-1"));
        click(deleteButton(*page, 1));
        QCOMPARE(spy.size(), 1);
        // The second click stops before the question, so not even a popup is made for an account
        // already removed.
        QCOMPARE(m_asked.size(), 1);
        // The lookup by text must skip the removed account as well, although its row and text are
        // still in the list.
        page->removeCurrentAccount(QStringLiteral("user1 (u1@example.com)"));
        QCOMPARE(spy.size(), 1);
        // Two YouTube accounts are left: adding is allowed.
        click(child<QCheckBox>(*page, "ckbAddAccountYoutube"));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[1][1].toInt(), 303);
        // The payload is the YouTube type. With three rows still visible, a count taken from the
        // rows would have met the limit and opened the hint instead.
        QCOMPARE(spy[1][2].toInt(), 1);
        // The text lookup takes the first row of that text; an unknown text
        // does nothing.
        page->removeCurrentAccount(QStringLiteral("nobody (n@example.com)"));
        QCOMPARE(m_asked.size(), 1);
        page->removeCurrentAccount(QStringLiteral("user2 (u2@example.com)"));
        QCOMPARE(spy.size(), 3);
        // The account of row 2, found by its text and confirmed with the answer set at the start.
        QCOMPARE(spy[2][2].value<AccountInfo>().id, QStringLiteral("1-2"));
    }

    // The hub refills the page while the confirmation is open: the row and its
    // button go, and the confirmed answer raises nothing for an account that
    // is no longer listed.
    void refillDuringTheQuestion_data()
    {
        QTest::addColumn<bool>("keepsIt");
        QTest::newRow("refilled without it") << false;
        QTest::newRow("refilled with it") << true;
    }

    void refillDuringTheQuestion()
    {
        QFETCH(bool, keepsIt);
        const QList<AccountInfo> accounts = several(AccountInfo::TWITCH, 2);
        auto page = newPage(accounts);
        WidgetVantorSettingMember* p = page.get();
        // Replaces init()'s recorder for this kind, so m_asked stays empty here. The maker keeps
        // the page pointer after this test ends; init() sets the kind again before another test
        // can use it.
        m_factory.setMaker(UiPopupFactory::AccountHint, [p, accounts, keepsIt](const UiPopupFactory::Request&) {
            return new HintDuringExec(
                [p, accounts, keepsIt] {
                    p->resetMembershipAccountList();
                    // Refills in reverse order on purpose. The clicked account was row 0 and now
                    // comes second or is gone, so removing by the old row number would drop
                    // accounts.at(1) instead.
                    p->appendAccount(accounts.at(1));
                    if (keepsIt)
                        p->appendAccount(accounts.at(0));
                },
                true);
        });
        QSignalSpy spy(p, &WidgetVantorSettingMember::eventDidDispatch);
        QPointer<QToolButton> remove = deleteButton(*page, 0);
        click(remove);
        if (keepsIt) {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy[0][2].value<AccountInfo>(), accounts.at(0));
            QCOMPARE(page->accounts(), QList<AccountInfo>{accounts.at(1)});
        } else {
            QVERIFY(spy.isEmpty());
            QCOMPARE(page->accounts(), QList<AccountInfo>{accounts.at(1)});
        }
        QTRY_VERIFY(remove.isNull());
        // The counts are those of the refill. When the account was listed again, its new row stays
        // after the removal, as it does after any confirmed one.
        QCOMPARE(list(*page)->count(), keepsIt ? 2 : 1);
    }

    void spotifyWarning()
    {
        const AccountInfo yt =
            account(QStringLiteral("y"), AccountInfo::GOOGLE, QStringLiteral("Y"), QStringLiteral("y@x.com"));
        // Without a Spotify row the flag keeps its value.
        auto page = newPage({yt});
        // The flag is true from the start, so passing false shows whether the call is ignored;
        // passing true would prove nothing.
        page->updateSpotifyWarning(false);
        QVERIFY(page->spotifyWarning());

        const AccountInfo sp =
            account(QStringLiteral("s"), AccountInfo::SPOTIFY, QStringLiteral("S"), QStringLiteral("s@x.com"));
        page->appendAccount(sp);
        // The item pointer is kept through the updates below, which change the icon of the
        // existing row and don't rebuild it.
        QListWidgetItem* row = list(*page)->item(1);
        const QImage normal = iconImage(QIcon(QStringLiteral(":/images/component_platform_spotify_icon.png")));
        const QImage warned = iconImage(QIcon(QStringLiteral(":/images/component_platform_spotify_icon_d.svg")));
        // If either image failed to load or both looked the same, the icon comparisons below could
        // pass without showing a change.
        QVERIFY(normal != warned);
        // A row appended later starts with the normal icon.
        QCOMPARE(iconImage(row->icon()), normal);
        // The flag is already true at this point, yet the call still has to repaint the row, since
        // its icon was the normal one.
        page->updateSpotifyWarning(true);
        QCOMPARE(iconImage(row->icon()), warned);
        QCOMPARE(iconImage(list(*page)->item(0)->icon()),
                 iconImage(QIcon(QStringLiteral(":/images/component_platform_yt_icon.png"))));

        // A click on another row shows no tip; on the Spotify row the tip.
        QToolTip::hideText();
        clickRow(*page, 0);
        QVERIFY(!QToolTip::text().contains(QLatin1String("Spotify is limiting")));
        clickRow(*page, 1);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), WidgetVantorSettingMember::rateLimitTip());
        QVERIFY(QToolTip::text().startsWith(QLatin1String("<div style=\"background-color:#232222;")));
        QVERIFY(QToolTip::text().contains(QLatin1String("Spotify is limiting requests right now")));
        QToolTip::hideText();

        page->updateSpotifyWarning(false);
        QVERIFY(!page->spotifyWarning());
        QCOMPARE(iconImage(row->icon()), normal);
        // Waited for, as Qt can take a tool tip down a little later than the call that hides it.
        QTRY_VERIFY(!QToolTip::isVisible());
        clickRow(*page, 1);
        // An absence can't be polled for, so a tip that would wrongly appear gets 50 ms to do so.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }

    void updateCurrentAccount()
    {
        const QList<AccountInfo> accounts{
            account(QStringLiteral("y"), AccountInfo::GOOGLE, QStringLiteral("Y"), QStringLiteral("y@x.com")),
            account(QStringLiteral("s"), AccountInfo::SPOTIFY, QStringLiteral("S"), QStringLiteral("s@x.com"))};
        auto page = newPage(accounts);
        QSignalSpy spy(page.get(), &WidgetVantorSettingMember::eventDidDispatch);
        page->updateCurrentAccount(); // no current row
        list(*page)->setCurrentRow(1);
        page->updateCurrentAccount();
        // Exactly one event after two calls: the first, made without a current row, raised
        // nothing.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][1].toInt(), 310);
        QCOMPARE(spy[0][2].value<AccountInfo>(), accounts.at(1));
        takeLog();
        list(*page)->setCurrentRow(0);
        // Only the Spotify row raises 310 here. With the YouTube row current, the call logs its
        // line and leaves the spy at one event.
        page->updateCurrentAccount();
        QCOMPARE(spy.size(), 1);
        QVERIFY(takeLog().contains(QStringLiteral("It's strange to reach here 1")));
    }

    // The count is logged with its type only: no id or address of an account
    // reaches the log.
    void countLogsNoAccountData()
    {
        // The ids and addresses share the fragments "secret-id" and "private@", so two searches
        // below cover both accounts.
        auto page = newPage({account(QStringLiteral("secret-id-41"), AccountInfo::GOOGLE, QStringLiteral("Ann"),
                                     QStringLiteral("ann.private@example.com")),
                             account(QStringLiteral("secret-id-42"), AccountInfo::SPOTIFY, QStringLiteral("Sam"),
                                     QStringLiteral("sam.private@example.com"))});
        // Drops what was logged while the page was filled; only lines from the counting and the
        // clicks are examined.
        takeLog();
        click(child<QCheckBox>(*page, "ckbAddAccountYoutube"));
        click(child<QCheckBox>(*page, "ckbAddAccountSpotify"));
        QCOMPARE(page->getAccountCount(AccountInfo::TWITCH), 0);
        const QStringList log = takeLog();
        // The line starts with the function's full signature, so renaming getAccountCount() or
        // changing its parameter breaks this comparison.
        QVERIFY2(log.contains(QStringLiteral("int WidgetVantorSettingMember::getAccountCount(AccountInfo::TYPE) type 1 "
                                             "count 1")),
                 qPrintable(log.join(QLatin1Char('\n'))));
        QVERIFY(log.contains(
            QStringLiteral("int WidgetVantorSettingMember::getAccountCount(AccountInfo::TYPE) type 6 count 1")));
        for (const QString& line : log) {
            QVERIFY2(!line.contains(QLatin1String("secret-id")), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("private@")), qPrintable(line));
        }
    }

    // The settings dialog makes the page through the program's maker at its
    // first show, fills it and passes its events on unchanged.
    void throughTheSettingsDialog()
    {
        SettingsDialogPages pages;
        // Hands the dialog the function that makes the page, so the dialog builds the same page
        // the program uses.
        pages.member = SettingsUiPages::makeMemberPage;
        DialogVantorSettingCtrl dialog(m_factory, pages);
        dialog.initUi();
        dialog.show();
        // Looked up only after show(), because the page doesn't exist before that.
        auto* page = dialog.findChild<WidgetVantorSettingMember*>();
        QVERIFY(page);
        const QList<AccountInfo> accounts = several(AccountInfo::GOOGLE, 2);
        dialog.resetMembershipAccountList();
        dialog.setMembershipAccountList(accounts);
        QCOMPARE(page->accounts(), accounts);
        dialog.show();
        dialog.switchSettingPage(DialogVantorSettingCtrl::PageMember);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(page->isVisible());
        dialog.updateSpotifyWarning(false);

        // Listens on the dialog, not on the page, so the checks below see only what was passed on.
        QSignalSpy spy(&dialog, &DialogVantorSettingCtrl::eventDidDispatch);
        m_popups.answers[UiPopupFactory::AccountHint].confirm = true;
        click(deleteButton(*page, 1));
        QCOMPARE(spy.size(), 1);
        // The first argument still names the page and not the dialog, so a receiver can tell where
        // the event began.
        QCOMPARE(spy[0][0].value<QObject*>(), page);
        QCOMPARE(spy[0][1].toInt(), 312);
        QCOMPARE(spy[0][2].value<AccountInfo>(), accounts.at(1));
        click(page->findChild<QCheckBox*>(QStringLiteral("ckbAddAccountTwitch")));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[1][1].toInt(), 303);
        QCOMPARE(spy[1][2].toInt(), 2);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestLinkedAccounts)
#include "tst_linkedaccounts.moc"
