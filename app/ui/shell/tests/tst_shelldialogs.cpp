// The message dialog and its style, and the package-installed notice.

#include "ui/shell/DialogPackageInstalledHint.h"
#include "ui/shell/OrvMessageDialog.h"
#include "ui/shell/WakeUpQuickerStyle.h"
#include "ui/testsupport/DialogTestSupport.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleFactory>
#include <QtTest/QTest>

namespace {

// Serves the tests whose subject is not the icon; messageIcon passes paths of its own.
const QString kInfoIcon = QStringLiteral(":/images/img_warning_infor.svg");

using DialogTest::part;

}  // namespace

// Qt Test runs the private slots one after another, and a slot with a _data partner once per table
// row. Each test builds the dialog or style it checks, so no state passes between them. Child
// widgets are reached by type and object name through part, which ties the tests to those names.
class TestShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots, and a failure here keeps them from running. The expected texts
    // further down, such as "Cancel" and "Widget is installed", are the English ones.
    void initTestCase() { QVERIFY(DialogTest::installEnglish()); }

    // With both buttons shown, OK ends at 243 + 120 = 363, which leaves 20 pixels before Cancel at
    // 383. With OkOnly, OK moves to 383, the place Cancel would have had.
    void messageButtonLayouts_data()
    {
        // A streamed value must have exactly the type its column was declared with, hence the
        // int() around the enum values.
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("okX");
        QTest::addColumn<bool>("cancelShown");
        QTest::newRow("OkOnly") << int(OrvMessageDialog::OkOnly) << 383 << false;
        QTest::newRow("OkCancel") << int(OrvMessageDialog::OkCancel) << 243 << true;
        // A value other than OkOnly is laid out like OkCancel, so the dialog must not end up
        // without a way to cancel.
        QTest::newRow("other value") << 7 << 243 << true;
    }

    void messageButtonLayouts()
    {
        QFETCH(int, layout);
        QFETCH(int, okX);
        QFETCH(bool, cancelShown);
        OrvMessageDialog dialog(QStringLiteral("Title"), kInfoIcon, QStringLiteral("Main"), QString(),
                                static_cast<OrvMessageDialog::ButtonLayout>(layout));
        auto* ok = part<QPushButton>(dialog, "btnOk");
        auto* cancel = part<QPushButton>(dialog, "btnCancel");
        QCOMPARE(ok->geometry(), QRect(okX, 20, 120, 24));
        // The dialog is not shown in this test, so isVisible would be false for both buttons.
        // isVisibleTo tells whether a button would appear once the dialog does.
        QVERIFY(ok->isVisibleTo(&dialog));
        QCOMPARE(cancel->isVisibleTo(&dialog), cancelShown);
        // Holds for the hidden Cancel too: with OkOnly both buttons have the same rectangle, and
        // hiding Cancel is what keeps them from overlapping on screen.
        QCOMPARE(cancel->geometry(), QRect(383, 20, 120, 24));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    }

    // OK accepts with 1; Cancel and Escape reject with 0, also for OkOnly.
    void messageResult_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << int(OrvMessageDialog::OkOnly) << "ok" << 1;
        QTest::newRow("Escape, OK only") << int(OrvMessageDialog::OkOnly) << "escape" << 0;
        QTest::newRow("Cancel") << int(OrvMessageDialog::OkCancel) << "cancel" << 0;
    }

    void messageResult()
    {
        QFETCH(int, layout);
        QFETCH(QString, answer);
        QFETCH(int, result);
        OrvMessageDialog dialog(QStringLiteral("Title"), kInfoIcon, QStringLiteral("Main"),
                                QStringLiteral("Detail"), static_cast<OrvMessageDialog::ButtonLayout>(layout));
        // Has to be queued before exec, which blocks in its own event loop; the zero timer fires
        // once that loop runs. The captured references stay valid because exec returns before the
        // locals go.
        QTimer::singleShot(0, &dialog, [&] {
            if (answer == QLatin1String("ok"))
                part<QPushButton>(dialog, "btnOk")->click();
            else if (answer == QLatin1String("cancel"))
                part<QPushButton>(dialog, "btnCancel")->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        // Should the answer not arrive, this closes the dialog with another value.
        QTimer::singleShot(5000, &dialog, [&] { dialog.done(-1); });
        // Both timers have the dialog as context, so the 5 second one is dropped with it and
        // cannot reach into a later row.
        QCOMPARE(dialog.exec(), result);
    }

    void messageTextsAndLook_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("mainHeight");
        // Without a detail text the main label is 150 high and centres its text; with one it
        // shrinks to 71 and puts the text at its bottom edge, next to the detail.
        QTest::newRow("empty detail centres") << QString() << int(Qt::AlignLeft | Qt::AlignVCenter) << 150;
        QTest::newRow("detail below") << QStringLiteral("More") << int(Qt::AlignLeft | Qt::AlignBottom) << 71;
    }

    void messageTextsAndLook()
    {
        QFETCH(QString, detail);
        QFETCH(int, alignment);
        QFETCH(int, mainHeight);
        OrvMessageDialog dialog(QStringLiteral("Title"), kInfoIcon, QStringLiteral("Main"), detail,
                                OrvMessageDialog::OkCancel);
        auto* main = part<QLabel>(dialog, "labelInfo1");
        // The masks keep just the alignment bits, which makes the int comparable with the table.
        QCOMPARE(int(main->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)), alignment);
        QCOMPARE(main->height(), mainHeight);
        QCOMPARE(main->text(), QStringLiteral("Main"));
        QCOMPARE(part<QLabel>(dialog, "labelInfo2")->text(), detail);
        QCOMPARE(part<QLabel>(dialog, "labelTitle")->text(), QStringLiteral("Title"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Title"));
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Equal minimum and maximum sizes fix the dialog at 526 x 268.
        QCOMPARE(dialog.minimumSize(), QSize(526, 268));
        QCOMPARE(dialog.maximumSize(), QSize(526, 268));
    }

    void messageIcon_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shown");
        QTest::newRow("success picture") << QStringLiteral(":/images/img_warning_success.svg") << true;
        // A path that cannot be loaded must still give a working dialog: the icon label exists,
        // with a null pixmap.
        QTest::newRow("missing picture") << QStringLiteral(":/images/no_such_picture.svg") << false;
        QTest::newRow("empty path") << QString() << false;
    }

    void messageIcon()
    {
        QFETCH(QString, path);
        QFETCH(bool, shown);
        OrvMessageDialog dialog(QStringLiteral("Title"), path, QStringLiteral("Main"), QString(),
                                OrvMessageDialog::OkOnly);
        QCOMPARE(!part<QLabel>(dialog, "labelIcon")->pixmap().isNull(), shown);
    }

    void styleShortensToolTipDelayOnly()
    {
        QStyle* base = QStyleFactory::create(QStringLiteral("Fusion"));
        QVERIFY(base);
        // Read from the plain style before it is wrapped, so the later comparisons show that these
        // hints pass through unchanged.
        const int fallAsleep = base->styleHint(QStyle::SH_ToolTip_FallAsleepDelay);
        const int buttonLayout = base->styleHint(QStyle::SH_DialogButtonLayout);
        WakeUpQuickerStyle style(base);
        QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
        // Pins the number of the Qt enumerator itself: 98 identifies the hint, while 100 above is
        // the delay answered for it in milliseconds.
        QCOMPARE(int(QStyle::SH_ToolTip_WakeUpDelay), 98);
        QCOMPARE(style.styleHint(QStyle::SH_ToolTip_FallAsleepDelay), fallAsleep);
        QCOMPARE(style.styleHint(QStyle::SH_DialogButtonLayout), buttonLayout);
    }

    void installedHintHidesAndShowsAgain()
    {
        // On the heap, because the test has to notice a dialog that deletes itself on closing; the
        // guard turns null if that happens.
        auto* hint = new DialogPackageInstalledHint;
        QPointer<DialogPackageInstalledHint> guard(hint);
        QVERIFY(!hint->isModal());
        QVERIFY(hint->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(hint->windowTitle(), QStringLiteral("Widget Installation"));
        QCOMPARE(part<QLabel>(*hint, "lblMessage")->text(), QStringLiteral("Widget is installed"));
        QVERIFY(!part<QLabel>(*hint, "imgLoadingDevice")->pixmap().isNull());

        hint->show();
        QVERIFY(QTest::qWaitForWindowExposed(hint));
        QTest::mouseClick(part<QPushButton>(*hint, "btnOK"), Qt::LeftButton);
        QVERIFY(!hint->isVisible());
        // A deletion requested with deleteLater would otherwise wait for the event loop. Forcing
        // it here makes the guard check below meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);

        // The same object is shown a second time, as a caller that keeps the pointer would do.
        hint->show();
        hint->raise();
        hint->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(hint));
        QCOMPARE(QApplication::activeWindow(), hint);
        delete hint;
    }
};

QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
