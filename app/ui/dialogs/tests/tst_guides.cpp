// The ZD77 setting guide's tutorial and what's-new guide driven offscreen by
// clicks on their buttons and dots, Escape, and Enter and Leave on SKIP: the
// footer the user sees on each page and in each mode, the events of the
// hibernation choice, the reviews the setup guide runs, the pictures (one
// playing at a time, none after the dialog), and the makers the program
// registers, also through the UI facade.

#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogTutorial.h"
#include "ui/dialogs/DialogWhatsNew.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/GuideSupport.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "records/AppEventIds.h"

#include <QtCore/QPointer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMovie>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <memory>

namespace {

using DialogTest::part;
using DialogTest::runModal;

// Pages are identified by object name, so expected values are names such as page01 or pageMic and
// not stack indexes. The stack must have a current widget, because the pointer is used without a
// check.
QString currentPage(QWidget& dialog)
{
    return part<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->objectName();
}

// The footer buttons the user sees: shown and not covered by another button
// sharing their place, in the footer's order.
QStringList seen(QWidget& dialog)
{
    // Child lookup and childAt() both start from the footer. A button's geometry() is relative to
    // its parent, so the centre used below fits buttons that are direct children of the footer.
    QWidget* footer = part<QWidget>(dialog, "widgetFooter");
    QStringList out;
    // This order fixes the order of the result. An expected list written in another order would
    // not compare equal, whatever the dialog shows.
    for (const char* name : {"btnSkip", "btnBack", "btnSettingLater", "btnNext", "btnSettingMixer", "btnClose"}) {
        auto* button = footer->findChild<QPushButton*>(QLatin1String(name));
        // isHidden() looks at the button's own state, so the result is the same before the dialog
        // is shown. childAt() returns the topmost child at the button's centre; if another button
        // lies over it, that one is returned and this one is left out.
        if (button && !button->isHidden() && footer->childAt(button->geometry().center()) == button)
            out << QLatin1String(name);
    }
    return out;
}

// The checked dot's index among the dot row's buttons, or -1.
int checkedDot(QWidget& dialog)
{
    // The index is the position in findChildren() order. dot() counts the same way, so a click on
    // dot(dialog, 5) can be checked against checkedDot() == 5.
    const QList<QPushButton*> dots = part<QWidget>(dialog, "widgetIndicator")->findChildren<QPushButton*>();
    for (qsizetype i = 0; i < dots.size(); ++i)
        if (dots.at(i)->isChecked())
            return int(i);
    return -1;
}

// value() returns a null pointer for an index outside the row, and callers pass the result
// straight to mouseClick(). Valid indexes are 0 to 14 for the tutorial and 0 or 1 for the
// what's-new guide.
QPushButton* dot(QWidget& dialog, int index)
{
    return part<QWidget>(dialog, "widgetIndicator")->findChildren<QPushButton*>().value(index);
}

// Presses and releases the left button at the middle of the widget, so the button's own mouse
// handling is part of the test. Some tests use QPushButton::click() instead, where the button is
// not one the user could hit.
void click(QWidget& dialog, const char* name)
{
    QTest::mouseClick(part<QPushButton>(dialog, name), Qt::LeftButton);
}

// The event ids (and the data of 314) the dialog raised, in order.
QStringList events(const QSignalSpy& spy)
{
    // A spy entry holds the sender at 0, the id at 1 and the data at 2. The data is written out
    // for the power-saving event alone: data 1200 gives "314:1200", while 315 gives plain "315"
    // even if it carried something.
    QStringList out;
    for (const QList<QVariant>& e : spy) {
        const int id = e.at(1).toInt();
        out << (id == SETTING_EVENT_POWER_SAVING ? QStringLiteral("314:%1").arg(e.at(2).toInt()) : QString::number(id));
    }
    return out;
}

// The movies of the dialog's picture labels that run.
QStringList runningPictures(QWidget& dialog)
{
    QStringList out;
    // findChildren() also reaches labels on pages the stack is not showing, so a movie left
    // running on a hidden page turns up in the list.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->movie() && label->movie()->state() == QMovie::Running)
            out << label->objectName();
    return out;
}

// A QPointer becomes null when its movie is destroyed, so a list taken before the dialog is
// deleted can tell afterwards whether the movies are gone. Labels without a movie are left out,
// which makes the size the number of pictures that were attached.
QList<QPointer<QMovie>> movies(QWidget& dialog)
{
    QList<QPointer<QMovie>> out;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->movie())
            out << label->movie();
    return out;
}

// The event goes straight to the widget and is handled before the call returns, so the cursor can
// be compared at once and the result does not depend on where the platform's pointer is.
void sendEnter(QWidget* widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

// The counterpart of sendEnter(). Leave carries no position, so a plain QEvent is enough.
void sendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Expected footers in the order seen() reports them. kSkipNext is the first page, and also the
// pages before the last when all guides are reviewed; kSkipBackNext the later first-run pages up
// to hibernation; kLaterSettings the microphone page; kCloseOnly a single review or the end of a
// full one.
const QStringList kSkipNext{QStringLiteral("btnSkip"), QStringLiteral("btnNext")};
const QStringList kSkipBackNext{QStringLiteral("btnSkip"), QStringLiteral("btnBack"), QStringLiteral("btnNext")};
const QStringList kLaterSettings{QStringLiteral("btnSettingLater"), QStringLiteral("btnSettingMixer")};
const QStringList kCloseOnly{QStringLiteral("btnClose")};

} // namespace

// The tests build their own dialogs or facade, so page, box and events start fresh in each of
// them. What they share is the language installed at the start, and the application's list of
// top-level widgets, which throughTheFacade() searches.
class TestGuides : public QObject
{
    Q_OBJECT

private slots:
    // Titles and button texts are compared in English below. If the installation fails, Qt Test
    // runs none of the test functions.
    void initTestCase() { QVERIFY(DialogTest::installEnglish()); }

    // --- the tutorial in first-run mode ---------------------------------------

    void newTutorial()
    {
        DialogTutorial dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(646, 630));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.windowType(), Qt::Dialog);
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Setting Guide"));
        QCOMPARE(currentPage(dialog), QStringLiteral("page01"));
        QCOMPARE(part<QLabel>(dialog, "lblGuide1Title")->text(), QStringLiteral("Organize your control center"));
        QCOMPARE(checkedDot(dialog), 0);
        QCOMPARE(seen(dialog), kSkipNext);
        // The box starts checked, which means hibernation off: endButtons() expects 314:0 with the
        // box left alone and 314:1200 once it is cleared.
        QVERIFY(part<QCheckBox>(dialog, "ckbAgree")->isChecked());
        // The dot row lies on top of the page area's lower edge.
        QWidget* dots = part<QWidget>(dialog, "widgetIndicator");
        // childAt() returns the deepest child at the point, here a dot, whose parent is the row.
        // If the page area covered the row, the parent would be another widget and the comparison
        // would fail.
        QCOMPARE(dialog.childAt(dots->geometry().center())->parentWidget(), dots);
        // One dot per page: thirteen guide pages, then hibernation at index 13 and the microphone
        // page at index 14.
        QCOMPARE(part<QWidget>(dialog, "widgetIndicator")->findChildren<QPushButton*>().size(), 15);
        QCOMPARE(dot(dialog, 14)->size(), QSize(36, 16));
    }

    // The microphone page's title and three paragraphs each fit their label
    // and stand one below the other.
    void microphonePageTextsFit()
    {
        DialogTutorial dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // From the second label on, the top must not lie above the previous label's bottom.
        // QRect::bottom() is top + height - 1, so a label at 100 with height 20 ends at 119, and
        // the next may start at 119 or below. The labels need a common parent for these numbers to
        // be comparable.
        int bottom = 0;
        for (const char* name : {"lblMicTitle", "lblMicInfo", "lblMicInfo_2", "lblMicInfo_3"}) {
            auto* label = part<QLabel>(dialog, name);
            QVERIFY2(DialogTest::textFits(label), name);
            QVERIFY2(label->geometry().top() >= bottom, name);
            bottom = label->geometry().bottom();
        }
    }

    // Indexes count from 0 and page names from 1, so 5 stands for page06 and 12 for page13. The
    // last two pages have names without a number.
    void dots_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("first") << 0 << "page01" << kSkipNext;
        QTest::newRow("sixth") << 5 << "page06" << kSkipBackNext;
        QTest::newRow("thirteenth") << 12 << "page13" << kSkipBackNext;
        QTest::newRow("hibernation") << 13 << "pageSleep" << kSkipBackNext;
        QTest::newRow("microphone") << 14 << "pageMic" << kLaterSettings;
    }

    void dots()
    {
        QFETCH(int, index);
        QFETCH(QString, page);
        QFETCH(QStringList, buttons);
        DialogTutorial dialog;
        dialog.show();
        // Coming from the last page makes the second click a real change for index 0 as well, the
        // page the dialog opens on. In the microphone row the second click hits the dot that is
        // already checked, and page, dot and footer must stay.
        QTest::mouseClick(dot(dialog, 14), Qt::LeftButton); // from the other end
        QTest::mouseClick(dot(dialog, index), Qt::LeftButton);
        QCOMPARE(currentPage(dialog), page);
        QCOMPARE(checkedDot(dialog), index);
        QCOMPARE(seen(dialog), buttons);
    }

    void nextAndBack()
    {
        // This dialog is not shown. Page, dot and footer can still be read, because the helpers
        // use the widgets' own state and not their visibility on screen.
        DialogTutorial dialog;
        // Back on the first page changes nothing.
        part<QPushButton>(dialog, "btnBack")->click();
        QCOMPARE(currentPage(dialog), QStringLiteral("page01"));
        QCOMPARE(seen(dialog), kSkipNext);
        // Fourteen steps lead from index 0 to index 14, the last page, where Next gives way to the
        // two end buttons.
        for (int i = 0; i < 14; ++i)
            click(dialog, "btnNext");
        QCOMPARE(currentPage(dialog), QStringLiteral("pageMic"));
        QCOMPARE(checkedDot(dialog), 14);
        QCOMPARE(seen(dialog), kLaterSettings);
        // Dot 1 is the second page, so a single Back must reach the first page and take Back out
        // of the footer again.
        QTest::mouseClick(dot(dialog, 1), Qt::LeftButton);
        click(dialog, "btnBack");
        QCOMPARE(currentPage(dialog), QStringLiteral("page01"));
        QCOMPARE(checkedDot(dialog), 0);
        QCOMPARE(seen(dialog), kSkipNext);
    }

    // The starts are the first page, one in the middle and the hibernation page itself. SKIP must
    // land on the same page from each of them.
    void skipLandsOnTheMicrophonePage_data()
    {
        QTest::addColumn<int>("from");
        QTest::newRow("first page") << 0;
        QTest::newRow("a guide page") << 7;
        QTest::newRow("hibernation page") << 13;
    }

    // SKIP passes the hibernation page over: the box keeps its checked state.
    void skipLandsOnTheMicrophonePage()
    {
        QFETCH(int, from);
        DialogTutorial dialog;
        dialog.show();
        QTest::mouseClick(dot(dialog, from), Qt::LeftButton);
        // Connected after the dot was clicked, so the list holds just what SKIP raises.
        QSignalSpy spy(&dialog, &DialogTutorial::eventDidDispatch);
        click(dialog, "btnSkip");
        QCOMPARE(currentPage(dialog), QStringLiteral("pageMic"));
        QCOMPARE(checkedDot(dialog), 14);
        QCOMPARE(seen(dialog), kLaterSettings);
        // SKIP raises 86 and leaves the dialog open. The hibernation choice follows when an end
        // button is pressed.
        QCOMPARE(events(spy), QStringList{QStringLiteral("86")});
        QCOMPARE(spy.first().at(0).value<QObject*>(), &dialog);
        QVERIFY(dialog.isVisible());
        spy.clear();
        click(dialog, "btnSettingLater");
        // The box was not touched, so the events are those of the row "later, hibernation off" in
        // endButtons_data().
        QCOMPARE(events(spy), (QStringList{QStringLiteral("314:0"), QStringLiteral("315")}));
        // Entry 1 is event 315, which is raised without data and therefore carries an invalid
        // QVariant.
        QVERIFY(!spy.at(1).at(2).isValid());
        QVERIFY(!dialog.isVisible());
    }

    // The uncheck column speaks of the box and the row names of hibernation, which run opposite
    // ways. Left checked gives 314:0 and 315, cleared gives 314:1200 and 316. The settings button
    // raises the same pair and then 57.
    void endButtons_data()
    {
        QTest::addColumn<bool>("uncheck");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("raised");
        QTest::newRow("later, hibernation off") << false << "btnSettingLater" << QStringList{"314:0", "315"};
        QTest::newRow("later, hibernation on") << true << "btnSettingLater" << QStringList{"314:1200", "316"};
        QTest::newRow("settings, hibernation off") << false << "btnSettingMixer" << QStringList{"314:0", "315", "57"};
        QTest::newRow("settings, hibernation on") << true << "btnSettingMixer" << QStringList{"314:1200", "316", "57"};
    }

    void endButtons()
    {
        QFETCH(bool, uncheck);
        QFETCH(QString, button);
        QFETCH(QStringList, raised);
        DialogTutorial dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Dot 13 brings up the hibernation page, so that the box is on screen when it is clicked.
        QTest::mouseClick(dot(dialog, 13), Qt::LeftButton);
        auto* box = part<QCheckBox>(dialog, "ckbAgree");
        if (uncheck)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(11, box->height() / 2));
        // Makes sure the click reached the indicator. Otherwise a missed click would show up later
        // as wrong event numbers.
        QCOMPARE(box->isChecked(), !uncheck);
        // Next leads on to the microphone page, which has the two end buttons, and keeps the state
        // of the box.
        click(dialog, "btnNext");
        QSignalSpy spy(&dialog, &DialogTutorial::eventDidDispatch);
        // The events are raised while the dialog still shows.
        QList<bool> shownWhenRaised;
        // The lambda runs inside the emit, so it records the visibility at that moment. The
        // settings rows must give three times true, and the dialog may hide only after the last
        // event.
        connect(&dialog, &DialogTutorial::eventDidDispatch, this,
                [&](QObject*, int, const QVariant&) { shownWhenRaised << dialog.isVisible(); });
        click(dialog, qPrintable(button));
        QCOMPARE(events(spy), raised);
        QCOMPARE(shownWhenRaised, QList<bool>(raised.size(), true));
        QVERIFY(!dialog.isVisible());
    }

    void escapeHidesWithoutEvent_data()
    {
        QTest::addColumn<int>("mode"); // 0 first run, 1 one page, 2 all pages
        QTest::newRow("first run") << 0;
        QTest::newRow("one page") << 1;
        QTest::newRow("all pages") << 2;
    }

    void escapeHidesWithoutEvent()
    {
        QFETCH(int, mode);
        DialogTutorial dialog;
        QSignalSpy spy(&dialog, &DialogTutorial::eventDidDispatch);
        // The first-run tutorial is modeless, so Escape is checked by visibility. The two reviews
        // run modally, where the result code can be checked as well.
        if (mode == 0) {
            dialog.show();
            QTest::mouseClick(dot(dialog, 14), Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            // Shown again, it is as it was left.
            dialog.show();
            QCOMPARE(currentPage(dialog), QStringLiteral("pageMic"));
        } else {
            // Any page in range would do here. Index 4 is the fifth guide page.
            if (mode == 1)
                dialog.reviewSingleGuide(4);
            else
                dialog.reviewAllGuide();
            QCOMPARE(runModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
        }
        // The spy was connected before either branch. Leaving by Escape therefore makes no
        // hibernation choice, not even the default 314:0.
        QCOMPARE(spy.count(), 0);
    }

    // --- the reviews ----------------------------------------------------------

    void reviewSingleGuide_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("first") << 0 << "page01"
                               << "Organize your control center";
        QTest::newRow("microphone settings") << 3 << "page04"
                                             << "Microphone settings";
        QTest::newRow("last guide page") << 12 << "page13"
                                         << "New Function: Recommended Hotkey Profile";
        // Outside the pages: the page shown stays, Close still ends the run.
        QTest::newRow("negative") << -1 << "page01"
                                  << "Organize your control center";
        QTest::newRow("past the end") << 15 << "page01"
                                      << "Organize your control center";
    }

    void reviewSingleGuide()
    {
        QFETCH(int, index);
        QFETCH(QString, page);
        QFETCH(QString, title);
        DialogTutorial dialog;
        // The reviews are called through the interface, the type by which registeredMakers() also
        // reaches them.
        ITutorialReview& review = dialog;
        // Pages 0 to 14 exist; -1 and 15 lie just outside. The message has to be announced before
        // the call, and Qt Test fails the row if the warning does not come.
        if (index < 0 || index > 14)
            QTest::ignoreMessage(
                QtWarningMsg, qPrintable(QStringLiteral("[DialogTutorial][reviewSingleGuide] no page %1").arg(index)));
        review.reviewSingleGuide(index);
        // Collected while the dialog is open. After runModal() returns the dialog is closed, and
        // isVisible() would be false for the dots whatever the mode.
        QStringList shown;
        QString shownPage;
        bool dotsHidden = false;
        QSignalSpy spy(&dialog, &DialogTutorial::eventDidDispatch);
        const int result = runModal(dialog, [&] {
            shown = seen(dialog);
            shownPage = currentPage(dialog);
            dotsHidden = !part<QWidget>(dialog, "widgetIndicator")->isVisible();
            click(dialog, "btnClose");
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(shown, kCloseOnly);
        QCOMPARE(shownPage, page);
        QVERIFY(dotsHidden);
        // Dropping the four letters of "page" leaves the number: page04 gives 4 and so
        // lblGuide4Title. A name without a number would give 0 and skip the title check.
        const int n = page.mid(4).toInt();
        if (n > 0)
            QCOMPARE(part<QLabel>(dialog, qPrintable(QStringLiteral("lblGuide%1Title").arg(n)))->text(), title);
        QCOMPARE(spy.count(), 0);
    }

    void reviewAllGuide()
    {
        DialogTutorial dialog;
        static_cast<ITutorialReview&>(dialog).reviewAllGuide();
        QStringList pages;
        QList<QStringList> footers;
        QSignalSpy spy(&dialog, &DialogTutorial::eventDidDispatch);
        const int result = runModal(dialog, [&] {
            pages << currentPage(dialog);
            footers << seen(dialog);
            // The loop ends when Next leaves the footer. Thirteen recorded pages mean twelve
            // clicks, and the run stops at page13, before the hibernation and microphone pages.
            while (seen(dialog).contains(QLatin1String("btnNext"))) {
                click(dialog, "btnNext");
                pages << currentPage(dialog);
                footers << seen(dialog);
            }
            click(dialog, "btnClose");
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(pages.size(), 13);
        QCOMPARE(pages.first(), QStringLiteral("page01"));
        QCOMPARE(pages.last(), QStringLiteral("page13"));
        QCOMPARE(footers.first(), kSkipNext);
        QCOMPARE(footers.at(6), kSkipNext); // no Back in this mode
        QCOMPARE(footers.last(), kCloseOnly);
        // isVisibleTo() asks whether the row would show if the dialog did. Plain isVisible() would
        // be false here merely because the dialog is closed.
        QVERIFY(!part<QWidget>(dialog, "widgetIndicator")->isVisibleTo(&dialog));
        QCOMPARE(spy.count(), 0);
    }

    void reviewAllSkipHidesAtOnce()
    {
        DialogTutorial dialog;
        dialog.reviewAllGuide();
        // SKIP moves a first-run tutorial to its last page, but in a review it closes the dialog.
        // The flag is read directly after the click, before runModal() returns.
        bool hiddenByClick = false;
        const int result = runModal(dialog, [&] {
            click(dialog, "btnNext");
            click(dialog, "btnSkip");
            hiddenByClick = !dialog.isVisible();
        });
        QVERIFY(hiddenByClick);
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // --- cursor and pictures --------------------------------------------------

    void pointingHandOverSkip_data()
    {
        QTest::addColumn<bool>("whatsNew");
        QTest::newRow("tutorial") << false;
        QTest::newRow("what's new") << true;
    }

    void pointingHandOverSkip()
    {
        QFETCH(bool, whatsNew);
        std::unique_ptr<QDialog> dialog;
        if (whatsNew)
            dialog = std::make_unique<DialogWhatsNew>();
        else
            dialog = std::make_unique<DialogTutorial>();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Entering Next must leave the arrow alone, which shows that the hand belongs to SKIP. The
        // cursor is read from the dialog, not from the button.
        sendEnter(part<QPushButton>(*dialog, "btnNext"));
        QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
        sendEnter(part<QPushButton>(*dialog, "btnSkip"));
        QCOMPARE(dialog->cursor().shape(), Qt::PointingHandCursor);
        sendLeave(part<QPushButton>(*dialog, "btnSkip"));
        QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
    }

    void onlyTheShownPagePlays()
    {
        // Created with new so that it can be deleted in the middle of the test while the list of
        // movie pointers lives on.
        auto* dialog = new DialogTutorial;
        const QList<QPointer<QMovie>> all = movies(*dialog);
        QCOMPARE(all.size(), 15); // every page's picture is in the resources
        for (const QPointer<QMovie>& movie : all)
            QVERIFY(movie->frameCount() > 1);
        dialog->show();
        QCOMPARE(runningPictures(*dialog), QStringList{QStringLiteral("imgGuide1")});
        QTest::mouseClick(dot(*dialog, 5), Qt::LeftButton);
        QCOMPARE(runningPictures(*dialog), QStringList{QStringLiteral("imgGuide6")});
        // The movie of the page that was left is paused, not stopped.
        QCOMPARE(part<QLabel>(*dialog, "imgGuide1")->movie()->state(), QMovie::Paused);
        click(*dialog, "btnSkip");
        QCOMPARE(runningPictures(*dialog), QStringList{QStringLiteral("imgMic")});
        QTest::mouseClick(dot(*dialog, 5), Qt::LeftButton);
        QCOMPARE(runningPictures(*dialog), QStringList{QStringLiteral("imgGuide6")});

        delete dialog;
        // Objects released with deleteLater() live until their deferred-delete event is handled.
        // This call delivers these events at once, so the pointers can be checked without running
        // the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QMovie>& movie : all)
            QVERIFY(movie.isNull());
    }

    void whatsNewReleasesItsMovies()
    {
        auto* dialog = new DialogWhatsNew;
        const QList<QPointer<QMovie>> all = movies(*dialog);
        // One movie for each of the guide's two pages.
        QCOMPARE(all.size(), 2);
        delete dialog;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QMovie>& movie : all)
            QVERIFY(movie.isNull());
    }

    void missingPictureLeavesTheLabelEmpty()
    {
        QLabel label;
        // The object name appears in the expected warning, so the two must match.
        label.setObjectName(QStringLiteral("imgGuide1"));
        // The label starts with a pixmap so that the test can see it being cleared when the
        // picture is missing.
        label.setPixmap(QPixmap(4, 4));
        QTest::ignoreMessage(QtWarningMsg, "[GuideSupport] no picture :/images/no-such-guide.gif for imgGuide1");
        QCOMPARE(GuideSupport::attachMovie(&label, QStringLiteral(":/images/no-such-guide.gif")), nullptr);
        QVERIFY(!label.movie());
        QVERIFY(label.pixmap().isNull());
        GuideSupport::stopAndReleaseMovies(&label); // nothing to release
    }

    // --- what's new -----------------------------------------------------------

    void whatsNewStates_data()
    {
        // A click is a button's object name, or "dot" and an index. The clicks are done in order
        // on a fresh dialog before the state is compared.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("nextText");
        const QStringList first{QStringLiteral("btnSkip"), QStringLiteral("btnNext")};
        const QStringList last{QStringLiteral("btnBack"), QStringLiteral("btnNext")};
        QTest::newRow("new") << QStringList() << "page13" << first << "Next";
        QTest::newRow("next") << QStringList{"btnNext"} << "page14" << last << "Close Guide";
        QTest::newRow("second dot") << QStringList{"dot1"} << "page14" << last << "Close Guide";
        QTest::newRow("back") << QStringList{"btnNext", "btnBack"} << "page13" << first << "Next";
        QTest::newRow("first dot") << QStringList{"btnNext", "dot0"} << "page13" << first << "Next";
        // How the page was reached matters: after SKIP the last page has no Back, while after Next
        // or the second dot it has one.
        QTest::newRow("skip") << QStringList{"btnSkip"} << "page14" << QStringList{"btnNext"} << "Close Guide";
    }

    void whatsNewStates()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, page);
        QFETCH(QStringList, buttons);
        QFETCH(QString, nextText);
        DialogWhatsNew dialog;
        QCOMPARE(dialog.size(), QSize(646, 630));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Setting Guide"));
        dialog.show();
        // "dot1" without its first three letters gives index 1; other entries are passed to
        // click() as a button name.
        for (const QString& c : clicks) {
            if (c.startsWith(QLatin1String("dot")))
                QTest::mouseClick(dot(dialog, c.mid(3).toInt()), Qt::LeftButton);
            else
                click(dialog, qPrintable(c));
        }
        QCOMPARE(currentPage(dialog), page);
        QCOMPARE(checkedDot(dialog), page == QLatin1String("page13") ? 0 : 1);
        QCOMPARE(seen(dialog), buttons);
        QCOMPARE(part<QPushButton>(dialog, "btnNext")->text(), nextText);
        const int n = page.mid(4).toInt();
        // Page numbers do not match the tutorial's: the hotkey profile title stands on page13
        // there and on page14 here.
        QCOMPARE(part<QLabel>(dialog, qPrintable(QStringLiteral("lblGuide%1Title").arg(n)))->text(),
                 n == 13 ? QStringLiteral("One-Click Widget Installation")
                         : QStringLiteral("New Function: Recommended Hotkey Profile"));
        QVERIFY(dialog.isVisible());
        if (page == QLatin1String("page13")) {
            // Back never acts on the first page.
            part<QPushButton>(dialog, "btnBack")->click();
            QCOMPARE(currentPage(dialog), page);
            QCOMPARE(seen(dialog), buttons);
        } else {
            // "Close Guide" only hides.
            click(dialog, "btnNext");
            QVERIFY(!dialog.isVisible());
            QCOMPARE(currentPage(dialog), page);
        }
    }

    void whatsNewCloseGuideAndEscapeOnlyHide()
    {
        DialogWhatsNew dialog;
        dialog.updateMinPage(11); // the guide always starts on its first page
        dialog.show();
        click(dialog, "btnSkip");
        click(dialog, "btnNext");
        QVERIFY(!dialog.isVisible());
        // Showing the guide again does not rewind it. It comes back on page14, after "Close Guide"
        // as well as after Escape.
        dialog.show();
        QCOMPARE(currentPage(dialog), QStringLiteral("page14"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        dialog.show();
        QCOMPARE(currentPage(dialog), QStringLiteral("page14"));
    }

    // --- the program's registration and the facade -----------------------------

    void registeredMakers()
    {
        // Declared before the dialogs made below, so they are destroyed first and leave the
        // parent's child list. In the opposite order the parent would delete them and the
        // unique_ptr a second time.
        QWidget parent;
        UiPopupFactory factory;
        Dialogs::registerPopups(factory);
        std::unique_ptr<QDialog> tutorial(factory.make(UiPopupFactory::Zd77Tutorial, {&parent, 0, {}, {}}));
        QVERIFY(qobject_cast<DialogTutorial*>(tutorial.get()));
        QVERIFY(dynamic_cast<ITutorialReview*>(tutorial.get()));
        QCOMPARE(tutorial->parentWidget(), &parent);
        std::unique_ptr<QDialog> whatsNew(factory.make(UiPopupFactory::Zd77WhatsNew, {&parent, 0, {}, {}}));
        QVERIFY(qobject_cast<DialogWhatsNew*>(whatsNew.get()));
        QCOMPARE(whatsNew->parentWidget(), &parent);
    }

    // The facade keeps one tutorial, shows it modeless and passes its events on.
    void throughTheFacade()
    {
        UiController ui;
        // The makers have to be registered before the facade is asked for a dialog.
        Dialogs::registerPopups(ui.popupFactory());
        QSignalSpy hub(&ui, &UiController::eventDidDispatch);
        ui.showDialogZd77Tutorial();
        // Looks through the whole application, so a tutorial still alive from an earlier test
        // would be counted and break the size check below.
        auto tutorials = [] {
            QList<DialogTutorial*> out;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DialogTutorial*>(w))
                    out << d;
            return out;
        };
        QCOMPARE(tutorials().size(), 1);
        DialogTutorial* tutorial = tutorials().first();
        QVERIFY(tutorial->isVisible());
        QVERIFY(!tutorial->isModal());
        click(*tutorial, "btnSkip");
        click(*tutorial, "btnSettingLater");
        QVERIFY(!tutorial->isVisible());
        // The hub signal has the same three arguments, so events() can read it. SKIP gives 86, and
        // the end button gives the hibernation pair for the untouched box.
        QCOMPARE(events(hub), (QStringList{QStringLiteral("86"), QStringLiteral("314:0"), QStringLiteral("315")}));
        ui.showDialogZd77Tutorial();
        // The same pointer is found again: the second call shows the kept dialog, still on the
        // page where it was left.
        QCOMPARE(tutorials(), QList<DialogTutorial*>{tutorial});
        QVERIFY(tutorial->isVisible());
        QCOMPARE(currentPage(*tutorial), QStringLiteral("pageMic"));

        ui.showDialogZd77WhatsNew(11);
        DialogWhatsNew* whatsNew = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DialogWhatsNew*>(w))
                whatsNew = d;
        QVERIFY(whatsNew && whatsNew->isVisible());
        // The argument 11 does not move the start; the guide opens on page13, its first page.
        QCOMPARE(currentPage(*whatsNew), QStringLiteral("page13"));
    }
};

// Supplies main() with a QApplication. The moc file is included because the class with Q_OBJECT is
// declared in this source file.
QTEST_MAIN(TestGuides)
#include "tst_guides.moc"
