// The ZD44 panel editor's editing offscreen, driven with real mouse and key
// events (the pointer placed with QCursor::setPos first) and recording
// dialogs: hover frames, the press bounds, the context menu, moves and
// changes of places, new actions from the drawer, paste, delete, the event
// interface and the drawers.

#include "Zd44EditorFixture.h"

#include "ui/UiPopupFactory.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd44panel/WidgetKnobNodeCell.h"
#include "ui/zd44panel/WidgetZd44Panel.h"

#include "OrvClock.h"

#include <QtCore/QJsonObject>
#include <QtCore/QTranslator>
#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Zd44EditorTest;

// Drives a panel editor with pointer and key events and reads the outcome from its labels, from
// the signals a spy collects and from the popups the fixture records. A slot that needs a panel
// builds its own local Editor, so placed actions, selection and ask-again flags never carry over;
// the translator is the state they share. Signals hold sender, id and value, and the value for
// create, move and paste is a list read by fixed index, with column, row, width and height at 6 to
// 9. The grid has 5 columns and 4 rows of 75 x 54 cells, starting at (480, 167) with 4 pixel gaps.
class TestZd44PanelEditing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and a failed QVERIFY here stops them from
    // running. The English texts must load, since later slots compare strings such as "Hotkeys &
    // Widgets" and "Collapse".
    void initTestCase()
    {
        OrvClock::setScale(0.2);
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        // The application keeps just a pointer to the translator and takes no ownership, so the
        // object has to be a member that outlives the slots.
        QCoreApplication::installTranslator(&m_english);
    }

    // --- Rectangle tests --------------------------------------------------

    void switchOverlay_data()
    {
        QTest::addColumn<QRect>("a");
        QTest::addColumn<QRect>("b");
        QTest::addColumn<bool>("covers");
        // Equal sizes do not count as one rectangle covering the other, even when they lie exactly
        // on top of each other.
        QTest::newRow("same size") << QRect(0, 0, 75, 54) << QRect(0, 0, 75, 54) << false;
        // A shared edge still counts as inside: 480 + 154 and 559 + 75 both end at 634. The larger
        // one is a 2 x 2 block, 2 * 75 + 4 wide and 2 * 54 + 4 high.
        QTest::newRow("large holds small") << QRect(480, 167, 154, 112) << QRect(559, 167, 75, 54) << true;
        // The larger rectangle is the second argument here, so the result must not depend on the
        // order of the two.
        QTest::newRow("small in large, swapped") << QRect(559, 225, 75, 54) << QRect(480, 167, 154, 112) << true;
        QTest::newRow("apart") << QRect(480, 167, 154, 112) << QRect(717, 167, 75, 54) << false;
        // Shifted right by one, the small rectangle ends at 635 against 634 and is no longer held
        // completely.
        QTest::newRow("one pixel out") << QRect(480, 167, 154, 112) << QRect(560, 167, 75, 54) << false;
    }

    void switchOverlay()
    {
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(bool, covers);
        QCOMPARE(WidgetZd44Panel::isSwitchOverlay(a, b), covers);
    }

    // Separates the strict overlap tests from the one that accepts touching. The action at column
    // 1, row 1 covers (559, 225, 75, 54), and the targets approach it from the left.
    void strictAndTouchingTests()
    {
        Editor e;
        e.place(QStringLiteral("a"), 1, 1);
        // A target ending exactly where the placeholder begins: touching only.
        const QRect touching(559 - 75, 225, 76, 54);
        // The target runs from x 484 to 559 inclusive, so its last pixel column is the action's
        // first. The strict test does not count that, while the id list below does.
        QVERIFY(!e.view.isOverlay(touching));
        QCOMPARE(e.view.getOverlayPluginIdList(touching), QStringList{QStringLiteral("a")});
        QVERIFY(!e.view.isOverlayByPaste(touching));
        // One pixel further right the target reaches x 560, which is enough for the paste test to
        // report an overlap.
        QVERIFY(e.view.isOverlayByPaste(QRect(559 - 74, 225, 76, 54)));
        // The action handed in as the second argument is not reported as overlapped by its own
        // rectangle, so an action can be tested against the place it already holds.
        QVERIFY(!e.view.isOverlayByPlugin(QRect(559, 225, 75, 54), e.view.getUiPluginById(QStringLiteral("a"))));
    }

    // --- Hover and press ------------------------------------------------------

    void hoverFrames_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRect>("frame"); // null: hidden
        // The frame is the cell grown by one pixel on each side: (480, 167, 75, 54) becomes (479,
        // 166, 77, 56).
        QTest::newRow("cell 0,0") << QPoint(500, 190) << QRect(479, 166, 77, 56);
        // Column 0 ends at x 554 and column 1 starts at 559, so 557 lies in the gap. A column gap
        // counts towards the column on its right.
        QTest::newRow("column gap: right column") << QPoint(557, 190) << QRect(558, 166, 77, 56);
        // Row 0 ends at y 220 and row 1 starts at 225. Unlike a column gap, the gap between rows
        // belongs to no cell and the frame stays hidden.
        QTest::newRow("row gap: none") << QPoint(500, 223) << QRect();
        QTest::newRow("left of the grid") << QPoint(470, 190) << QRect();
        // Column 4 starts at 796 and is 75 wide, so 870 is its last pixel and 871 the first one
        // outside.
        QTest::newRow("right of the grid") << QPoint(871, 190) << QRect();
    }

    void hoverFrames()
    {
        QFETCH(QPoint, point);
        QFETCH(QRect, frame);
        Editor e;
        e.hover(point);
        QLabel* outer = e.label(QStringLiteral("emptyHoverBorder"));
        // isHidden() reads the label's own state, whatever its parents' visibility, so the check
        // holds without the panel having to be visible on screen.
        QCOMPARE(!outer->isHidden(), !frame.isNull());
        if (!frame.isNull()) {
            QCOMPARE(outer->geometry(), frame);
            // The shade lies two pixels inside the border, one pixel inside the cell itself.
            QCOMPARE(e.label(QStringLiteral("emptyHoverShade"))->geometry(), frame.adjusted(2, 2, -2, -2));
        }
    }

    void hoverOverWideActionFramesIt()
    {
        Editor e;
        e.place(QStringLiteral("wide"), 1, 0, 2, 1);
        // The pointer is over column 2, the second half of an action that starts at column 1. The
        // frame must follow the action and not the cell: 2 * 75 + 4 plus one pixel on each side
        // gives 156.
        e.hover(centreOf(2, 0));
        QCOMPARE(e.label(QStringLiteral("emptyHoverBorder"))->geometry(), QRect(558, 166, 156, 56));
    }

    // Starts from mode 153, so that a press wrongly taken for one on the grid would show as a
    // change to 150.
    void pressBoundsAreExclusive()
    {
        Editor e;
        e.place(QStringLiteral("a"), 0, 0);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.click(QPoint(500, 500)); // knob area
        QCOMPARE(e.view.editMode(), 153);
        // x 419 and y 441 lie just outside the area whose presses change the mode, so neither
        // press may switch it or pick an action.
        e.click(QPoint(419, 200));
        e.click(QPoint(600, 441));
        QCOMPARE(e.view.editMode(), 153);
        QVERIFY(raised(spy, 411).isEmpty());
        e.click(centreOf(0, 0));
        QCOMPARE(e.view.editMode(), 150);
        // The press on the action does two things: it sets the mode and announces the picked id
        // with 411, once.
        QCOMPARE(raised(spy, 411), QList<QVariant>{QStringLiteral("a")});
    }

    void rightClickOnEmptyCellOpensMenu()
    {
        Editor e;
        e.place(QStringLiteral("a"), 0, 0);
        // The pointer is moved over the cell before the press, since the menu has to refer to the
        // cell under it.
        e.hover(centreOf(2, 1));
        e.press(centreOf(2, 1), Qt::RightButton);
        e.release(centreOf(2, 1), Qt::RightButton);
        RecordingPopup* menu = e.popups.last(UiPopupFactory::PluginCtrlMenu);
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        // With no action under the pointer both copy and delete are reported as 0; over an action
        // the delete state becomes 1, as checked further down.
        QVERIFY(menu->calls.contains(QStringLiteral("updateCopyState(0)")));
        QVERIFY(menu->calls.contains(QStringLiteral("updateDeleteState(0)")));
        menu->hide();
        // Hiding the menu leaves the frame on the cell that was right-clicked, which shows where a
        // paste would go.
        QCOMPARE(e.label(QStringLiteral("emptyHoverBorder"))->geometry(),
                 QRect(cellAt(2, 1) - QPoint(1, 1), QSize(77, 56)));
        // Copy on the action, paste on the empty cell: 402 at that cell.
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.hover(centreOf(0, 0));
        e.press(centreOf(0, 0), Qt::RightButton);
        e.release(centreOf(0, 0), Qt::RightButton);
        QCOMPARE(menu->calls.last(), QStringLiteral("updateDeleteState(1)"));
        // Choice 0 makes the menu keep the id of the action that was right-clicked; choice 1 later
        // hands that id back for the paste.
        menu->raiseEvent(0, 0);
        menu->hide(); // the menu hides itself after each choice
        QCOMPARE(menu->keptPluginId, QStringLiteral("a"));
        e.hover(centreOf(3, 2));
        e.press(centreOf(3, 2), Qt::RightButton);
        e.release(centreOf(3, 2), Qt::RightButton);
        menu->raiseEvent(1, menu->keptPluginId);
        // value(0) yields an invalid QVariant when nothing was raised, so a missing paste fails
        // the size check below instead of reading past the end of the list.
        const QVariantList paste = raised(spy, 402).value(0).toList();
        QCOMPARE(paste.size(), 100);
        // Slot 0 names the source action, while slots 6 and 7 hold the target cell. The place of
        // the source, column 0 and row 0, must not show up there.
        QCOMPARE(paste.at(0), QVariant(QStringLiteral("a")));
        QCOMPARE(paste.at(4), QVariant(QStringLiteral("hotkey")));
        QCOMPARE(paste.at(6), QVariant(3));
        QCOMPARE(paste.at(7), QVariant(2));
    }

    void dragAcceptanceAtTheBottom()
    {
        Editor e;
        // Both rectangles are centred on (600, 394), the last pixel row of the grid. This one is
        // 112 high and ends at 450, 55 pixels below the grid, so it gets no frame and the
        // forbidden cursor.
        e.view.drawHotkeyHoverBorder(QRect(600 - 37, 394 - 56, 75, 112), true);
        QVERIFY(e.label(QStringLiteral("emptyHoverBorder"))->isHidden());
        QCOMPARE(e.view.cursor().shape(), Qt::ForbiddenCursor);
        // The one-cell rectangle ends at 421, with half its height still on the grid, and is
        // accepted. Frame and cursor must both recover from the refusal before.
        e.view.drawHotkeyHoverBorder(QRect(600 - 37, 394 - 27, 75, 54), false);
        QVERIFY(!e.label(QStringLiteral("emptyHoverBorder"))->isHidden());
        QCOMPARE(e.view.cursor().shape(), Qt::CrossCursor);
    }

    void releaseWithSelectionNudgesPointer()
    {
        Editor e;
        e.place(QStringLiteral("a"), 2, 2);
        e.press(centreOf(2, 2));
        e.release(centreOf(2, 2));
        // The release shifts the real pointer one pixel to the left. Code or tests that read
        // QCursor::pos() after a click on an action have to allow for that.
        QCOMPARE(QCursor::pos(), e.view.mapToGlobal(centreOf(2, 2)) - QPoint(1, 0));
        QVERIFY(!e.label(QStringLiteral("focusBorder"))->isHidden());
    }

    // --- Moves ------------------------------------------------------------------

    void moveToFreeCell()
    {
        Editor e;
        QLabel* a = e.place(QStringLiteral("a"), 0, 0);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.move(centreOf(0, 0), centreOf(3, 1));
        const QList<QVariant> moves = raised(spy, 403);
        // QCOMPARE leaves the slot when it fails, so first() below is not reached with an empty
        // list.
        QCOMPARE(moves.size(), 1);
        const QVariantList m = moves.first().toList();
        QCOMPARE(m.at(0), QVariant(QStringLiteral("a")));
        QCOMPARE(m.at(6), QVariant(3));
        QCOMPARE(m.at(7), QVariant(1));
        QCOMPARE(m.at(11), QVariant(QString(QLatin1String(""))));
        // The label keeps its column in a property named after the action's id, "ax" for "a".
        // Signal, property, geometry and lookup by cell must agree after a move.
        QCOMPARE(a->property("ax"), QVariant(3));
        QCOMPARE(e.view.getUiPluginById(QStringLiteral("a"))->pos(), cellAt(3, 1));
        QCOMPARE(e.view.getPluginIdWithPos(3, 1), QStringLiteral("a"));
    }

    // Dropping one action exactly on another of the same size exchanges them. That takes two 403
    // signals, the dragged action first with its new cell (2, 1), then the displaced one with the
    // cell left free, (0, 0).
    void swapOneCellActions()
    {
        Editor e;
        e.place(QStringLiteral("a"), 0, 0);
        QLabel* b = e.place(QStringLiteral("b"), 2, 1);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.move(centreOf(0, 0), centreOf(2, 1));
        const QList<QVariant> moves = raised(spy, 403);
        QCOMPARE(moves.size(), 2);
        QCOMPARE(moves.at(0).toList().mid(6, 2), (QVariantList{2, 1}));
        QCOMPARE(moves.at(0).toList().at(0), QVariant(QStringLiteral("a")));
        QCOMPARE(moves.at(1).toList().at(0), QVariant(QStringLiteral("b")));
        QCOMPARE(moves.at(1).toList().mid(6, 2), (QVariantList{0, 0}));
        QCOMPARE(moves.at(1).toList().at(11), QVariant(QString(QLatin1String(""))));
        // The displaced label is updated as well, although it was never dragged; otherwise the
        // next lookup or move of "b" would start from the wrong cell.
        QCOMPARE(b->property("bx"), QVariant(0));
        QCOMPARE(e.view.getPluginIdWithPos(0, 0), QStringLiteral("b"));
        QCOMPARE(e.view.getPluginIdWithPos(2, 1), QStringLiteral("a"));
    }

    void refusedChangesOfPlaces_data()
    {
        QTest::addColumn<int>("bigColumn");
        QTest::addColumn<QList<QPoint>>("others");
        QTest::addColumn<QPoint>("to");
        // 3c: the one-cell action would land inside the moved one.
        QTest::newRow("2x2 one cell left onto 1x1") << 1 << QList<QPoint>{QPoint(0, 1)} << centreOf(0, 1, 2, 2);
        // The target spans columns 3 and 4, and a one-cell action sits in each. An exchange
        // involves one other action, so a target over two is refused.
        QTest::newRow("over two placeholders")
            << 1 << QList<QPoint>{QPoint(3, 1), QPoint(4, 1)} << centreOf(3, 1, 2, 2);
    }

    // A refused change still ends with one 403, and that signal carries the place the action
    // started from.
    void refusedChangesOfPlaces()
    {
        QFETCH(int, bigColumn);
        QFETCH(QList<QPoint>, others);
        QFETCH(QPoint, to);
        Editor e;
        e.place(QStringLiteral("big"), bigColumn, 1, 2, 2);
        for (int i = 0; i < others.size(); ++i)
            e.place(QStringLiteral("o%1").arg(i), others.at(i).x(), others.at(i).y());
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        // The big action is gripped at its centre and dropped at the centre of the target block,
        // so the offset between pointer and action stays the same.
        const QPoint from = centreOf(bigColumn, 1, 2, 2);
        // Press, drag and release are sent one by one, because the frame's style has to be read
        // while the button is still down.
        e.press(from);
        e.drag(from + QPoint(1, 0));
        e.drag(to);
        // During the drag the frame shows the refusal by its style, a thin translucent black line,
        // while it stays in use.
        QCOMPARE(e.label(QStringLiteral("emptyHoverBorder"))->styleSheet(),
                 QStringLiteral("background-color:rgba(0,0,0,0);border-color:rgba(0,0,0,30%);border-width:1px;"
                                "border-style:solid;border-radius:2.5px"));
        e.release(to);
        const QList<QVariant> moves = raised(spy, 403);
        QCOMPARE(moves.size(), 1);
        // For the first row this is {1, 1}: the action goes back to column 1 although the pointer
        // was released over column 0.
        QCOMPARE(moves.first().toList().mid(6, 2), (QVariantList{bigColumn, 1}));
        QCOMPARE(e.view.getUiPluginById(QStringLiteral("big"))->pos(), cellAt(bigColumn, 1));
    }

    void dragOffTheGridSnapsBack()
    {
        Editor e;
        e.place(QStringLiteral("a"), 1, 1);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.press(centreOf(1, 1));
        e.drag(centreOf(1, 1) + QPoint(1, 0));
        e.drag(QPoint(300, 300)); // over the drawer
        // Checked before the release: leaving the grid puts the action back at once and keeps it
        // selected.
        QCOMPARE(e.view.getUiPluginById(QStringLiteral("a"))->pos(), cellAt(1, 1));
        QVERIFY(!e.label(QStringLiteral("focusBorder"))->isHidden());
        e.release(QPoint(300, 300));
        // Unlike a refused change of places on the grid, a drag that ends outside it raises no
        // move.
        QVERIFY(raised(spy, 403).isEmpty());
    }

    // --- New actions ------------------------------------------------------------

    void dropFromDrawerCreates()
    {
        Editor e;
        // Lets the fixture answer a 400 by placing the action, under the id "new1" for the first
        // one. Without an answer the panel would have nothing to select at the end.
        e.answerCreates();
        AudioMixer::PluginHotKeyNode group;
        group.category = QStringLiteral("com.orvane.system");
        group.title = QStringLiteral("System");
        group.expand = true;
        group.subs = {sub(QStringLiteral("com.orvane.system.open"), QStringLiteral("Open"))};
        e.view.setupZd44PluginCategory({group});
        auto* list = e.view.findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
        // An expanded group with one action gives two rows, the group's own and the action's, so
        // the row to drag is row 1.
        QCOMPARE(list->count(), 2);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        const QRect row = list->visualItemRect(list->item(1));
        QCursor::setPos(list->viewport()->mapToGlobal(row.center()));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
        // The press on the row already creates the dragged picture. It is found by object name,
        // which is the action's category, and a property of that same name holds the "group -
        // action" title.
        auto* picture = e.view.findChild<QLabel*>(QStringLiteral("com.orvane.system.open"));
        QVERIFY(picture);
        QCOMPARE(picture->property("com.orvane.system.open"), QVariant(QStringLiteral("System - Open")));
        e.pointAt(centreOf(3, 2));
        e.drag(centreOf(3, 2));
        e.release(centreOf(3, 2));
        // The press was sent to the list's viewport, so a matching release goes there too, after
        // the panel has had its own.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());
        const QVariantList create = raised(spy, 400).value(0).toList();
        QCOMPARE(create.size(), 100);
        QCOMPARE(create.at(1), QVariant(QStringLiteral("com.orvane.system.open")));
        QCOMPARE(create.at(3), QVariant(QStringLiteral("widget")));
        QCOMPARE(create.at(4), QVariant(QStringLiteral("hotkey")));
        // Slots 6 and 7 are the cell (3, 2), and 8 and 9 the size, 1 x 1.
        QCOMPARE(create.mid(5, 6), (QVariantList{2, 3, 2, 1, 1, 0}));
        QCOMPARE(create.at(44), QVariant(0));
        // Placed by the hub's answer: the selection, with its property view asked.
        QCOMPARE(raised(spy, 411), QList<QVariant>{QStringLiteral("new1")});
        QVERIFY(!e.label(QStringLiteral("focusBorder"))->isHidden());
        // The focus border starts one pixel above and to the left of the cell, like the hover
        // frame.
        QCOMPARE(e.label(QStringLiteral("focusBorder"))->geometry().topLeft(), cellAt(3, 2) - QPoint(1, 1));
        settle();
        // Looked up after settle(), since the drop itself does not have to have removed the
        // picture yet.
        QVERIFY(!e.view.findChild<QLabel*>(QStringLiteral("com.orvane.system.open")));
    }

    void dropOnPlacedAction_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined") << false << false;
        QTest::newRow("confirmed") << false << true;
        // The answer is set to "no" in this row, so the action can only be created because the
        // question was skipped.
        QTest::newRow("without asking") << true << false;
    }

    // Dropping a new action on a placed one replaces it after a question, unless event 1001 has
    // turned the question off.
    void dropOnPlacedAction()
    {
        QFETCH(bool, skip);
        QFETCH(bool, confirm);
        Editor e;
        e.answerCreates();
        e.popups.answers[UiPopupFactory::ProfileEventMessage].confirmed = confirm;
        e.place(QStringLiteral("old"), 1, 1);
        if (skip)
            e.view.eventReceived(nullptr, 1001, true);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.pointAt(centreOf(1, 1));
        // Starts the drag directly, without a drawer row, which leaves the pointer position and
        // the drop as the things under test.
        e.view.drawPluginWidgets(QStringLiteral("cat"), QStringLiteral("G - N"), QString(), 1, 1, centreOf(1, 1).x(),
                                 centreOf(1, 1).y(), 0);
        e.drag(centreOf(1, 1));
        e.release(centreOf(1, 1));
        QCOMPARE(e.popups.count(UiPopupFactory::ProfileEventMessage), skip ? 0 : 1);
        if (!skip)
            QCOMPARE(e.popups.last(UiPopupFactory::ProfileEventMessage)->request.number, 413);
        const bool created = skip || confirm;
        QCOMPARE(raised(spy, 400).size(), created ? 1 : 0);
        // The old action is deleted exactly when the new one is created; declining must leave it
        // in place and raise neither signal.
        QCOMPARE(raised(spy, 405), created ? QList<QVariant>{QStringLiteral("old")} : QList<QVariant>());
        // After a refusal the frame is taken away, while after a replacement it stays.
        QCOMPARE(e.label(QStringLiteral("emptyHoverBorder"))->isHidden(), !created);
        QCOMPARE(e.view.getPluginIdWithPos(1, 1), created ? QStringLiteral("new1") : QStringLiteral("old"));
        settle();
        QVERIFY(!e.view.findChild<QLabel*>(QStringLiteral("cat")));
    }

    // A drop outside the grid creates nothing, and the picture must go all the same, or it would
    // stay over the panel.
    void releaseWithoutTargetDropsThePicture()
    {
        Editor e;
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.pointAt(QPoint(100, 100));
        e.view.drawPluginWidgets(QStringLiteral("cat"), QStringLiteral("G - N"), QString(), 1, 1, 100, 100, 0);
        e.drag(QPoint(120, 100)); // over the drawer: no frame
        e.release(QPoint(120, 100));
        QVERIFY(raised(spy, 400).isEmpty());
        settle();
        QVERIFY(!e.view.findChild<QLabel*>(QStringLiteral("cat")));
    }

    // --- Paste ----------------------------------------------------------------

    void pasteRules_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<QString>("page"); // error page, or empty when pasted
        // The size comes from the copied action: column 4 plus 2 columns makes 6, and the grid has
        // 5.
        QTest::newRow("2 wide at column 4") << 2 << 1 << QPoint(4, 0) << "showPluginOverEdgePage()";
        // Row 2 plus 3 rows makes 5, one more than the 4 there are.
        QTest::newRow("1x3 at row 2") << 1 << 3 << QPoint(2, 2) << "showPluginOverEdgePage()";
        // The last cell of the grid still takes a one-cell action: 4 + 1 = 5 and 3 + 1 = 4 reach
        // the limits without passing them.
        QTest::newRow("1x1 at column 4 row 3") << 1 << 1 << QPoint(4, 3) << "";
        QTest::newRow("1x2 at row 2") << 1 << 2 << QPoint(3, 2) << "";
    }

    void pasteRules()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QPoint, cell);
        QFETCH(QString, page);
        Editor e;
        e.place(QStringLiteral("src"), 0, 0, columns, rows);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.hover(centreOf(cell.x(), cell.y()));
        // The paste event below carries just the source id, so the target cell has to come from
        // this right click.
        e.press(centreOf(cell.x(), cell.y()), Qt::RightButton);
        e.release(centreOf(cell.x(), cell.y()), Qt::RightButton);
        e.view.eventReceived(nullptr, 1, QStringLiteral("src"));
        if (page.isEmpty()) {
            QCOMPARE(e.popups.count(UiPopupFactory::PastePluginError), 0);
            QCOMPARE(raised(spy, 402).size(), 1);
            QCOMPARE(raised(spy, 402).first().toList().mid(6, 4), (QVariantList{cell.x(), cell.y(), columns, rows}));
        } else {
            // The page has to be chosen before exec(), and the recorded calls are compared in
            // order.
            QCOMPARE(e.popups.last(UiPopupFactory::PastePluginError)->calls, (QStringList{page, "exec()"}));
            QVERIFY(raised(spy, 402).isEmpty());
        }
    }

    // An id that is no longer placed is refused with its own page, and nothing at all reaches the
    // hub.
    void pasteOfDeletedAction()
    {
        Editor e;
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.view.eventReceived(nullptr, 1, QStringLiteral("gone"));
        QCOMPARE(e.popups.last(UiPopupFactory::PastePluginError)->calls,
                 (QStringList{"showPluginRemovedPage()", "exec()"}));
        QVERIFY(spy.isEmpty());
    }

    void pasteOntoOccupiedCell()
    {
        Editor e;
        e.popups.answers[UiPopupFactory::ProfileEventMessage].confirmed = true;
        e.place(QStringLiteral("src"), 0, 0);
        e.place(QStringLiteral("wide"), 2, 1, 2, 1);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        // The wide action covers columns 2 and 3 of row 1. The click is on its second half, so the
        // overlap must be found by area and not by the action's first cell.
        e.hover(centreOf(3, 1));
        e.press(centreOf(3, 1), Qt::RightButton);
        e.release(centreOf(3, 1), Qt::RightButton);
        e.view.eventReceived(nullptr, 1, QStringLiteral("src"));
        QCOMPARE(e.popups.last(UiPopupFactory::ProfileEventMessage)->request.number, 414);
        QList<int> order = ids(spy);
        order.removeAll(411); // the right click picked the wide action
        order.removeAll(414);
        // The paste goes out before the covered action is deleted. The other two ids are taken out
        // of the list first because their position does not matter here.
        QCOMPARE(order, (QList<int>{402, 405}));
        QCOMPARE(raised(spy, 405), QList<QVariant>{QStringLiteral("wide")});
        QVERIFY(!e.view.getUiPluginById(QStringLiteral("wide")));
    }

    // --- Delete -----------------------------------------------------------------

    void deleteKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Delete, confirmed") << int(Qt::Key_Delete) << true;
        QTest::newRow("Backspace, confirmed") << int(Qt::Key_Backspace) << true;
        QTest::newRow("Delete, cancelled") << int(Qt::Key_Delete) << false;
    }

    void deleteKey()
    {
        QFETCH(int, key);
        QFETCH(bool, confirm);
        Editor e;
        e.popups.answers[UiPopupFactory::ProfileEventMessage].confirmed = confirm;
        QLabel* a = e.place(QStringLiteral("a"), 1, 1);
        // The click selects the action before the spy exists, so its 411 is not recorded.
        e.click(centreOf(1, 1));
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        QTest::keyClick(&e.view, Qt::Key(key));
        RecordingPopup* ask = e.popups.last(UiPopupFactory::ProfileEventMessage);
        QVERIFY(ask);
        QCOMPARE(ask->request.number, 405);
        QCOMPARE(ask->request.ids, QStringList{QStringLiteral("a")});
        // The question shows the action's title, while the request carries its id.
        QCOMPARE(ask->request.name, QStringLiteral("Title a"));
        QCOMPARE(raised(spy, 405), confirm ? QList<QVariant>{QStringLiteral("a")} : QList<QVariant>());
        QCOMPARE(e.view.getUiPluginById(QStringLiteral("a")) == nullptr, confirm);
        // The label is read straight after the key with no settle() between, so deleting an action
        // must hide its label and not destroy it on the spot.
        QCOMPARE(a->isHidden(), confirm);
    }

    void deleteWithoutAsking()
    {
        Editor e;
        e.place(QStringLiteral("a"), 1, 1);
        // Sent before the spy is created, so the list checked at the end holds just what the key
        // raised.
        e.view.eventReceived(nullptr, 1000, true);
        e.click(centreOf(1, 1));
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        QTest::keyClick(&e.view, Qt::Key_Delete);
        QCOMPARE(e.popups.count(UiPopupFactory::ProfileEventMessage), 0);
        // The whole list is compared: one 405 and no other signal.
        QCOMPARE(ids(spy), QList<int>{405});
    }

    void otherKeysAndNoSelectionDoNothing()
    {
        Editor e;
        e.place(QStringLiteral("a"), 1, 1);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        QTest::keyClick(&e.view, Qt::Key_Delete); // nothing selected
        e.click(centreOf(1, 1));
        // Drops the 411 raised by the click, so that the keys below start from an empty record.
        spy.clear();
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_A})
            QTest::keyClick(&e.view, key);
        QVERIFY(spy.isEmpty());
        QCOMPARE(e.popups.count(UiPopupFactory::ProfileEventMessage), 0);
        // The action was selected while the other keys were pressed and must still be there.
        QVERIFY(e.view.getUiPluginById(QStringLiteral("a")));
    }

    void overwriteRemovesInListOrder()
    {
        Editor e;
        e.place(QStringLiteral("a"), 0, 0);
        e.place(QStringLiteral("b"), 1, 0);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        QVariantList list(100);
        // Slot 25 holds the ids to remove. Their order differs from the order of placing, and one
        // id was never placed.
        list[25] = QStringList{QStringLiteral("b"), QStringLiteral("unknown"), QStringLiteral("a")};
        e.view.eventReceived(nullptr, 413, list);
        // The signals follow the list, b before a, and the unknown id is passed on like the others
        // instead of stopping the loop.
        QCOMPARE(raised(spy, 405),
                 (QList<QVariant>{QStringLiteral("b"), QStringLiteral("unknown"), QStringLiteral("a")}));
        QCOMPARE(ids(spy), (QList<int>{405, 405, 405}));
        QVERIFY(!e.view.getPluginById(QStringLiteral("a")) && !e.view.getPluginById(QStringLiteral("b")));
    }

    // Creating, moving and deleting leave the panel's objects as many.
    void objectCountStaysFlat()
    {
        Editor e;
        e.answerCreates();
        // Turns off the question before a delete, so the Delete key in the loop removes the action
        // straight away.
        e.view.eventReceived(nullptr, 1000, true);
        // The baseline is taken once pending work is done; otherwise objects about to go would be
        // counted in it.
        settle();
        const qsizetype before = e.view.findChildren<QObject*>().size();
        for (int round = 0; round < 3; ++round) {
            e.pointAt(centreOf(2, 2));
            e.view.drawPluginWidgets(QStringLiteral("cat"), QStringLiteral("G - N"), QString(), 1, 1,
                                     centreOf(2, 2).x(), centreOf(2, 2).y(), 0);
            e.drag(centreOf(2, 2));
            e.release(centreOf(2, 2));
            // The new action is moved before it is deleted, so the click and the Delete key have
            // to find it at (4, 3) and not where it was created.
            e.move(centreOf(2, 2), centreOf(4, 3));
            e.click(centreOf(4, 3));
            QTest::keyClick(&e.view, Qt::Key_Delete);
            settle();
            QCOMPARE(e.view.findChildren<QObject*>().size(), before);
        }
        // Shows that the three creations really took place; a count that stays flat because
        // nothing happened would pass the loop.
        QCOMPARE(e.made, 3);
    }

    // --- Event interface --------------------------------------------------------

    void eventTable()
    {
        Editor e;
        AudioMixer::PluginHotKeyNode group;
        group.category = QStringLiteral("com.orvane.pkg");
        group.title = QStringLiteral("Pkg");
        group.subs = {sub(QStringLiteral("c1"), QStringLiteral("One"))};
        e.view.setupZd44PluginCategory({group});
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);

        // Takes [row, expanded]. The panel turns the row into the group's category in slot 1, puts
        // the new state in slot 41 and redraws the drawer, which grows from one row to two.
        e.view.eventReceived(nullptr, 500, QVariantList{0, true});
        QVariantList expand = raised(spy, 500).value(0).toList();
        QCOMPARE(expand.size(), 100);
        QCOMPARE(expand.at(1), QVariant(QStringLiteral("com.orvane.pkg")));
        QCOMPARE(expand.at(41), QVariant(true));
        QCOMPARE(e.view.findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"))->count(), 2);

        spy.clear();
        e.view.eventReceived(nullptr, 2050, QVariantList{0});
        e.view.eventReceived(nullptr, 2051, QVariantList{0});
        // 2050 and 2051 carry a row as well, and go out as 2002 and 2003 with the package's id and
        // name as JSON.
        QCOMPARE(ids(spy), (QList<int>{2002, 2003}));
        const QJsonObject package = spy.at(0).at(2).value<QVariant>().toJsonObject();
        QCOMPARE(package.value("packageId").toString(), QStringLiteral("com.orvane.pkg"));
        QCOMPARE(package.value("packageName").toString(), QStringLiteral("Pkg"));

        spy.clear();
        // Takes the action's category, two row indexes and the chosen layout. The signal keeps the
        // category in slot 1 and the layout, here 2, in slot 0.
        e.view.eventReceived(nullptr, 502, QVariantList{QStringLiteral("c1"), 0, 0, 2});
        QVariantList layout = raised(spy, 502).value(0).toList();
        QCOMPARE(layout.at(1), QVariant(QStringLiteral("c1")));
        QCOMPARE(layout.at(0), QVariant(2));

        // Rows outside the lists change nothing and raise nothing.
        spy.clear();
        // There is one hot-key group, with one action and no knob groups. So 5, 3, 7 and -1 are
        // out of range, row 0 of the knob list does not exist, and the last call carries no row at
        // all.
        e.view.eventReceived(nullptr, 500, QVariantList{5, true});
        e.view.eventReceived(nullptr, 501, QVariantList{0, true});
        e.view.eventReceived(nullptr, 502, QVariantList{QStringLiteral("c1"), 0, 7, 1});
        e.view.eventReceived(nullptr, 2050, QVariantList{-1});
        e.view.eventReceived(nullptr, 2051, QVariantList{3});
        e.view.eventReceived(nullptr, 2050, QVariant());
        QVERIFY(spy.isEmpty());

        // An id the table lacks reaches the hub unchanged.
        e.view.eventReceived(nullptr, 90, QStringLiteral("x"));
        QCOMPARE(spy.size(), 1);
        // The panel gives itself as the sender, although the event came in with a null one.
        QCOMPARE(spy.at(0).at(0).value<QObject*>(), &e.view);
        QCOMPARE(spy.at(0).at(1).toInt(), 90);
        QCOMPARE(spy.at(0).at(2).value<QVariant>(), QVariant(QStringLiteral("x")));
        // The ask-again boxes go on to the hub as they are.
        e.view.eventReceived(nullptr, 1001, true);
        QCOMPARE(spy.last().at(1).toInt(), 1001);
    }

    // --- Drawers ----------------------------------------------------------------

    void hotkeyDrawerRows()
    {
        Editor e;
        AudioMixer::PluginHotKeyNode closed;
        closed.category = QStringLiteral("g1");
        closed.title = QStringLiteral("Closed");
        closed.subs = {sub(QStringLiteral("x"), QStringLiteral("X"))};
        AudioMixer::PluginHotKeyNode media;
        media.category = QStringLiteral("g2");
        media.title = QStringLiteral("Media");
        media.expand = true;
        AudioMixer::PluginHotKeySub wide = sub(QStringLiteral("c.wide"), QStringLiteral("Wide"));
        wide.layouts = {{0, QString(), QStringLiteral("small"), 1, 1}, {1, QString(), QStringLiteral("wide"), 2, 1}};
        wide.layoutIndex = 1;
        media.subs = {sub(QStringLiteral("c.play"), QStringLiteral("Play")), wide,
                      sub(QStringLiteral("c.stop"), QStringLiteral("Stop"))};
        e.view.setupZd44PluginCategory({closed, media});
        auto* list = e.view.findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
        // The closed group adds its own row and hides its action; the expanded one adds 1 + 3,
        // which makes 5.
        QCOMPARE(list->count(), 5);
        const QList<int> heights = {34, 34, 52, 52, 52};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(list->item(i)->sizeHint(), QSize(260, heights.at(i)));
        // Each action row keeps its drag data under role -1, and index 2 of that list is the title
        // shown on the picture.
        QCOMPARE(list->item(2)->data(-1).toList().at(2), QVariant(QStringLiteral("Media - Play")));

        // A group row starts nothing; the 2 x 1 layout drags as 2 x 1.
        const auto pressRow = [&](int row) {
            const QRect r = list->visualItemRect(list->item(row));
            QCursor::setPos(list->viewport()->mapToGlobal(r.center()));
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
        };
        // Row 1 is the "Media" group itself. Its actions follow from row 2, so "Wide" is row 3.
        pressRow(1);
        QVERIFY(!e.view.findChild<QLabel*>(QStringLiteral("c.wide")));
        pressRow(3);
        auto* picture = e.view.findChild<QLabel*>(QStringLiteral("c.wide"));
        QVERIFY(picture);
        // Width and height come from the entry that layoutIndex selects, the 2 x 1 one, and not
        // from the first in the list.
        QCOMPARE(picture->property("CorvalCorvlPluginWidth"), QVariant(2));
        QCOMPARE(picture->property("CorvalCorvlPluginHeight"), QVariant(1));
        QCOMPARE(picture->property("CorvalCorvlPluginLayout"), QVariant(1));
        // The picture has a size of its own, smaller than the 154 x 54 the action would take on
        // the grid.
        QCOMPARE(picture->size(), QSize(100, 72));
        // The release on the list did not end the drag, so the panel gets one outside the grid to
        // finish it.
        e.release(QPoint(10, 10));
    }

    // The two drawers differ on a rebuild: the hot-key one stays where it was scrolled, the knob
    // one returns to the top.
    void hotkeyDrawerKeepsScrollKnobDrawerResets()
    {
        Editor e;
        e.view.resize(1080, 895);
        QList<AudioMixer::PluginHotKeyNode> groups;
        for (int i = 0; i < 30; ++i) {
            AudioMixer::PluginHotKeyNode g;
            g.category = QStringLiteral("g%1").arg(i);
            g.title = QStringLiteral("G%1").arg(i);
            g.expand = true;
            g.subs = {sub(QStringLiteral("c%1").arg(i), QStringLiteral("A"))};
            groups << g;
        }
        e.view.setupZd44PluginCategory(groups);
        auto* list = e.view.findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
        // The scroll range depends on the laid-out rows, so events are processed before maximum()
        // is read.
        QCoreApplication::processEvents();
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int kept = bar->value();
        e.view.eventReceived(nullptr, 500, QVariantList{29, false});
        // Collapsing the last group takes the list from 60 rows to 59, so the old position may lie
        // past the new maximum and is then cut to it.
        QCOMPARE(bar->value(), std::min(kept, bar->maximum()));
        QVERIFY(bar->value() > 0);

        QList<AudioMixer::PluginKnobNode> knobs;
        for (int i = 0; i < 30; ++i) {
            AudioMixer::PluginKnobNode g;
            g.title = QStringLiteral("K%1").arg(i);
            g.expand = i == 0;
            AudioMixer::PluginKnobSub s;
            s.category = QStringLiteral("k%1").arg(i);
            s.title = i == 0 ? QStringLiteral("Focus") : QStringLiteral("focus");
            s.width = 1;
            s.height = 1;
            g.subs = {s, s};
            g.subs[1].title = QStringLiteral("focus");
            knobs << g;
        }
        e.view.setupZd44KnobCategory(knobs);
        QCOMPARE(list->count(), 59); // not rebuilt yet: hot-key mode
        e.click(QPoint(500, 500));   // knob area: knob mode, knob drawer
        // 30 group rows and the two actions of the first group, the one that is expanded.
        QCOMPARE(list->count(), 32);
        // The two knob actions differ in title alone, "Focus" and "focus", and their rows are 70
        // and 66 high.
        QCOMPARE(list->item(1)->sizeHint(), QSize(260, 70));
        QCOMPARE(list->item(2)->sizeHint(), QSize(260, 66));
        QCOMPARE(list->item(1)->data(-1).toList().at(2), QVariant(QStringLiteral("K0 - Focus")));
        bar->setValue(bar->maximum());
        // The group's own box: 501 [index, true], "Collapse", drawer reset.
        auto* node = qobject_cast<WidgetKnobNodeCell*>(list->itemWidget(list->item(5)));
        QVERIFY(node);
        QSignalSpy rowSpy(node, &WidgetKnobNodeCell::eventDidDispatch);
        auto* box = node->findChild<QCheckBox*>(QStringLiteral("ckbExpand"));
        QCOMPARE(box->toolTip(), QStringLiteral("Expand"));
        box->click();
        QCOMPARE(rowSpy.size(), 1);
        QCOMPARE(rowSpy.at(0).at(1).toInt(), 501);
        QCOMPARE(rowSpy.at(0).at(2).value<QVariant>().toList(), (QVariantList{3, true}));
        // The old row's box is read after its click has changed the drawer, so the row widget must
        // not be destroyed inside its own signal.
        QCOMPARE(box->toolTip(), QStringLiteral("Collapse"));
        // The group just opened adds its two actions to the 32 rows.
        QCOMPARE(list->count(), 34);
        QCOMPARE(bar->value(), 0);
        settle();
    }

    void upgradeMarkers()
    {
        Editor e;
        AudioMixer::PluginHotKeyNode g;
        g.category = QStringLiteral("pkg");
        g.title = QStringLiteral("Pkg");
        g.removable = true;
        e.view.setupZd44PluginCategory({g});
        auto* list = e.view.findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
        // Fetched again on each use, since a rebuild of the drawer replaces the row's widget and a
        // stored pointer would go stale.
        const auto cell = [&] { return list->itemWidget(list->item(0)); };
        const auto shown = [&](const char* name) {
            return !cell()->findChild<QWidget*>(QLatin1String(name))->isHidden();
        };
        e.view.needUpgradePackageId(QStringLiteral("pkg"));
        // Announced twice on purpose: starting the upgrade uses up one entry, and the second is
        // what brings the button back after the rebuild.
        e.view.needUpgradePackageId(QStringLiteral("pkg"));
        QVERIFY(shown("btnUpgradePlugin"));
        e.view.upgradingPackage(QStringLiteral("pkg"), 50);
        QVERIFY(!shown("btnUpgradePlugin"));
        QCOMPARE(cell()->findChild<QWidget*>(QStringLiteral("imgDownloadLevel"))->width(), 12);
        // The package cannot be deleted while its upgrade is running; cancelling enables the
        // button again.
        QVERIFY(!cell()->findChild<QWidget*>(QStringLiteral("btnDeletePackage"))->isEnabled());
        // One of the two entries stays: a rebuild offers the upgrade again.
        e.view.eventReceived(nullptr, 500, QVariantList{0, false});
        QVERIFY(shown("btnUpgradePlugin"));
        QVERIFY(!shown("imgDownloadLevel"));
        e.view.upgradingPackage(QStringLiteral("pkg"), 30);
        e.view.cancelUpdatingPackageId(QStringLiteral("pkg"));
        // Cancelling offers the upgrade again without a rebuild of the drawer.
        QVERIFY(shown("btnUpgradePlugin"));
        QVERIFY(cell()->findChild<QWidget*>(QStringLiteral("btnDeletePackage"))->isEnabled());
        e.view.cancelUpdatingPackageId(QStringLiteral("other")); // no row: nothing
        settle();
    }

    // --- Property panel ---------------------------------------------------------

    void propertyPanel()
    {
        Editor e;
        e.place(QStringLiteral("a"), 1, 1);
        auto* title = e.view.findChild<QLabel*>(QStringLiteral("lblPluginInfoTitle"));
        auto* remove = e.view.findChild<QPushButton*>(QStringLiteral("btnDeletePlugin"));
        QCOMPARE(title->text(), QStringLiteral("Hotkeys & Widgets"));
        QVERIFY(!remove->isEnabled());
        auto view = std::make_unique<QWidget>();
        view->setObjectName(QStringLiteral("a"));
        // Without a selection the view is not taken over, so it must not end up as a child of the
        // info area.
        e.view.setupPluginInfo(view.get(), false); // nothing selected: stays empty
        QVERIFY(view->parentWidget() != e.child(QStringLiteral("widgetPluginInfo")));
        e.click(centreOf(1, 1));
        e.view.setupPluginInfo(view.get(), true);
        QCOMPARE(view->parentWidget(), e.child(QStringLiteral("widgetPluginInfo")));
        // Title and delete button follow the selected action once its view is set; before that
        // they show the general title and a disabled button.
        QCOMPARE(title->text(), QStringLiteral("Title a"));
        QVERIFY(remove->isEnabled());
        // Takes the view back out of the panel, leaving the unique_ptr as its one owner before
        // both go out of scope.
        view->setParent(nullptr);
    }

private:
    QTranslator m_english;
};

// Supplies main() with a QApplication and runs the private slots, once per row where a _data slot
// exists. The .moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestZd44PanelEditing)
#include "tst_zd44panel_editing.moc"
