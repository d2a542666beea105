// The ZD44 tutorial offscreen, driven with real clicks, pointer moves and
// drags: the pages and their footer buttons, the indicator row, skip, the
// finish events and the deletion on close, the title-bar drag and the skip
// button's cursor.

#include "ui/zd44settings/DialogZd44Tutorial.h"
#include "ui/testsupport/DialogTestSupport.h"

#include <QtCore/QPointer>
#include <QtGui/QMovie>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

using DialogTest::part;

// QtTest runs init() before and cleanup() after each test function, and again for each data row,
// so every case starts with a fresh dialog on its first page and none depends on what another left
// behind.
class TestZd44SettingsTutorial : public QObject
{
    Q_OBJECT

private slots:
    // The title check compares English text, so the translation has to be in place first; a
    // failure here ends the run before the tests.
    void initTestCase() { QVERIFY(DialogTest::installEnglish()); }
    void init();
    void cleanup();

    void opensOnTheHibernationPage();
    void nextBackAndIndicators();
    void skipGoesToTheLastPage();
    void finish_data();
    void finish();
    void dragByTheTitleBar_data();
    void dragByTheTitleBar();
    void skipCursor();

private:
    template <typename T>
    T* w(const char* name)
    {
        return part<T>(*m_dialog, name);
    }
    // Without a position the click lands on the button's centre. It is delivered before the call
    // returns, so callers can compare the page at once.
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }
    // The footer buttons shown, in the order skip, back, next, finish.
    QString footer()
    {
        // One digit per button: "1010" means skip and next are shown, back and finish hidden.
        // isVisible() is also false while the window itself is hidden, so this needs the shown
        // dialog from init().
        QString out;
        for (const char* name : {"btnSkip", "btnBack", "btnNext", "btnFinish"})
            out += w<QWidget>(name)->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
    int page() { return w<QStackedWidget>("stackedWidget")->currentIndex(); }
    bool indicatorChecked(int id)
    {
        // The id is the page index, 0 to 5, and is not checked, so the array must keep the order
        // of the pages.
        const char* names[] = {"btnIndicatorPageSleep", "btnIndicatorPage2", "btnIndicatorPage3",
                               "btnIndicatorPage4",     "btnIndicatorPage5", "btnIndicatorPage6"};
        return w<QPushButton>(names[id])->isChecked();
    }

    QWidget* m_parent = nullptr;
    // Turns null when the dialog is destroyed, which is how finish() sees the deletion.
    QPointer<DialogZd44Tutorial> m_dialog;
};

void TestZd44SettingsTutorial::init()
{
    m_parent = new QWidget;
    m_dialog = new DialogZd44Tutorial(m_parent);
    m_dialog->move(100, 100);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

void TestZd44SettingsTutorial::cleanup()
{
    // A dialog that has already deleted itself has left its parent's child list, so it is not
    // deleted twice.
    delete m_parent; // and the dialog when it is still open
}

void TestZd44SettingsTutorial::opensOnTheHibernationPage()
{
    QCOMPARE(m_dialog->size(), QSize(646, 630));
    QVERIFY(m_dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(m_dialog->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!m_dialog->isModal());
    QCOMPARE(m_dialog->parentWidget(), m_parent);
    QCOMPARE(page(), 0);
    QCOMPARE(footer(), QStringLiteral("1010"));
    QVERIFY(indicatorChecked(0));
    QVERIFY(w<QCheckBox>("ckbAgree")->isChecked());
    QCOMPARE(w<QLabel>("lblTitle")->text(), QStringLiteral("Setting Guide"));
    // Six animations, all running from the start.
    for (const char* name : {"imgSleep", "imgGuide1", "imgGuide2", "imgGuide3", "imgGuide4", "imgGuide5"}) {
        // movie() is null for a label without one, so that is tested before isValid(); the label's
        // name becomes the failure message.
        QMovie* movie = w<QLabel>(name)->movie();
        QVERIFY2(movie && movie->isValid(), name);
        QCOMPARE(movie->state(), QMovie::Running);
    }
    QCOMPARE(w<QLabel>("imgGuide3")->movie()->fileName(), QStringLiteral(":/images/zd44_animation-settingguide3.gif"));
}

void TestZd44SettingsTutorial::nextBackAndIndicators()
{
    click("btnBack"); // hidden on page 0: nothing
    QCOMPARE(page(), 0);
    // Four steps from page 0 reach page 4, the last page that still offers skip and next.
    for (int i = 0; i < 4; ++i)
        click("btnNext");
    QCOMPARE(page(), 4);
    QCOMPARE(footer(), QStringLiteral("1110"));
    click("btnNext");
    QCOMPARE(page(), 5);
    QCOMPARE(footer(), QStringLiteral("0101"));
    QVERIFY(indicatorChecked(5));
    click("btnBack");
    QCOMPARE(page(), 4);
    QCOMPARE(footer(), QStringLiteral("1110"));

    // The button names count from one and the pages from zero: btnIndicatorPage4 is id 3 and opens
    // page 3.
    click("btnIndicatorPage4");
    QCOMPARE(page(), 3);
    QVERIFY(indicatorChecked(3));
    click("btnIndicatorPageSleep");
    QCOMPARE(page(), 0);
    QCOMPARE(footer(), QStringLiteral("1010"));
    // The dialog's own page number has to agree with the stacked widget's index.
    QCOMPARE(m_dialog->currentPage(), 0);
}

void TestZd44SettingsTutorial::skipGoesToTheLastPage()
{
    click("btnSkip");
    QCOMPARE(page(), 5);
    QCOMPARE(m_dialog->currentPage(), 5);
    QVERIFY(indicatorChecked(5));
    // Checks that the first indicator is released too, not just that the last one is set.
    QVERIFY(!indicatorChecked(0));
    QCOMPARE(footer(), QStringLiteral("0101"));
}

void TestZd44SettingsTutorial::finish_data()
{
    QTest::addColumn<bool>("agree");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("followUp");
    // A ticked box expects event 314 with 0 and then event 315; an unticked one expects 314 with
    // 1200 and then 316.
    QTest::newRow("hibernation off") << true << 0 << 315;
    QTest::newRow("hibernation kept") << false << 1200 << 316;
}

void TestZd44SettingsTutorial::finish()
{
    QFETCH(bool, agree);
    QFETCH(int, seconds);
    QFETCH(int, followUp);
    // The box starts ticked, so only the row with false needs a click.
    if (!agree)
        click("ckbAgree");
    QCOMPARE(w<QCheckBox>("ckbAgree")->isChecked(), agree);
    // Each recorded entry holds the arguments in signal order: 0 the sender, 1 the event id, 2 the
    // parameter. The spy must exist before the clicks it is to record.
    QSignalSpy spy(m_dialog.data(), &DialogZd44Tutorial::eventDidDispatch);
    // Finish is shown on the last page, so the test goes there first; skipping must raise no event
    // of its own.
    click("btnSkip");
    QVERIFY(spy.isEmpty());
    click("btnFinish");
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(1).toInt(), 314);
    QCOMPARE(spy.at(0).at(2), QVariant(seconds));
    QCOMPARE(spy.at(1).at(1).toInt(), followUp);
    // An invalid QVariant means that the second event carries no parameter.
    QVERIFY(!spy.at(1).at(2).isValid());
    // Compared before the event loop runs again, while m_dialog still points to the sender.
    QCOMPARE(spy.at(0).at(0).value<QObject*>(), static_cast<QObject*>(m_dialog.data()));
    // WA_DeleteOnClose deletes through deleteLater(), so the dialog goes only once events are
    // processed; QTRY_VERIFY keeps processing them while it waits.
    QTRY_VERIFY(m_dialog.isNull());
}

void TestZd44SettingsTutorial::dragByTheTitleBar_data()
{
    // "press" is where the button goes down, "moved" how far the window should travel. The pointer
    // moves by (50, 30) in both rows; only the press in the title bar takes the window along.
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("title bar") << QPoint(300, 20) << QPoint(50, 30);
    QTest::newRow("below the title bar") << QPoint(300, 100) << QPoint(0, 0);
}

void TestZd44SettingsTutorial::dragByTheTitleBar()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, moved);
    const QPoint before = m_dialog->pos();
    QTest::mousePress(m_dialog, Qt::LeftButton, Qt::NoModifier, press);
    const QPoint to = press + QPoint(50, 30);
    // A move event names no button as its cause but lists the left one as held. For the title bar
    // row the pointer goes from (300, 20) to (350, 50) in the dialog's coordinates.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(m_dialog->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_dialog, &move);
    QCOMPARE(m_dialog->pos(), before + moved);
    QTest::mouseRelease(m_dialog, Qt::LeftButton, Qt::NoModifier, press + moved);
    // Released: a later move moves nothing.
    const QPoint after = m_dialog->pos();
    QMouseEvent free(QEvent::MouseMove, QPointF(400, 30), QPointF(m_dialog->mapToGlobal(QPoint(400, 30))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_dialog, &free);
    QCOMPARE(m_dialog->pos(), after);
}

void TestZd44SettingsTutorial::skipCursor()
{
    auto* skip = w<QPushButton>("btnSkip");
    // The enter and leave events are sent straight to the button, so the result does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(skip->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(skip, &enter);
    // The cursor is read from the dialog, not from the button that received the event.
    QCOMPARE(m_dialog->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(skip, &leave);
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
}

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestZd44SettingsTutorial)
#include "tst_zd44settings_tutorial.moc"
