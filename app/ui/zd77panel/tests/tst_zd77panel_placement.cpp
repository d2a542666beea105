// The ZD77 panel editor's placement, pages and device triggers offscreen:
// grid geometry and overlap rules, placing actions on pages, keys and in key
// groups, touches, keys and swipes, the page indicator with its settle and
// reordering pages by dragging a dot with real mouse events, and the commits
// of moves and dropped actions.

#include "Zd77PanelTestSupport.h"

#include "ui/UiPopupFactory.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"

#include "records/AppEventIds.h"

#include "constants/OrvPluginCategories.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// A touch on a widget of this category raises an exec event with its id. A touch on a kGroup
// widget opens that group instead, and one on a kGroupBack widget leaves it, neither raising the
// event.
const QString kAction = QStringLiteral("com.orvane.system.delay");
const QString kGroup = OrvPluginCategories::kSystemGroup;
const QString kGroupBack = OrvPluginCategories::kSystemGroupBack;

// The answer a confirmation dialog gives, and the event it raises on OK.
class ScriptedMessage : public QDialog
{
    Q_OBJECT

public:
    // m_ids is handed back unchanged as the payload of the event, so it has to be the id list the
    // request carried.
    ScriptedMessage(QWidget* parent, bool accept, QStringList ids)
        : QDialog(parent), m_accept(accept), m_ids(std::move(ids))
    {}
    // Replaces the modal loop, so the caller gets its answer at once and no test waits for a
    // click. On acceptance the signal goes out before the return, so a directly connected slot has
    // run by the time the caller sees 900; a refusal returns 0 and emits nothing.
    int exec() override
    {
        if (!m_accept)
            return 0;
        // The parentheses matter: they build 100 invalid QVariants, so slot 25 exists. With braces
        // the list would hold the single value 100, and writing to index 25 would be out of range.
        QVariantList list(100);
        list[25] = m_ids;
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, list);
        return 900;
    }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    bool m_accept;
    QStringList m_ids;
};

} // namespace

// Every test gets a fresh shown view and a spy on its one event signal. place() feeds in panel
// widgets, the test then drives the view through public calls, its state fields or mouse events,
// and reads the result from widget geometry and from take(). The view keeps two widgets per
// action: the panel widget handed in (getPluginById) and an editor widget it makes for what is
// currently shown (getUiPluginById). Expected numbers follow a grid of 5 columns from x 407 in
// steps of 79 and 4 rows from y 166 in steps of 58, with the four keys to its right.
class TestZd77PanelPlacement : public QObject
{
    Q_OBJECT

private:
    // Declared before the spy, so even without cleanup() the spy would be destroyed first and
    // never outlive the object it watches.
    std::unique_ptr<WidgetMixer> m_view;
    std::unique_ptr<QSignalSpy> m_events;
    // Guarded: the view's destruction deletes what it no longer lists.
    QList<QPointer<QWidget>> m_panelWidgets;

    WidgetMixer& view() { return *m_view; }

    // Looks a child up by its object name. The result is null when no child of type T has that
    // name, and the callers use it unchecked, so the name must be one that initUi() has created.
    template <typename T = QWidget>
    T* form(const char* name)
    {
        return m_view->findChild<T*>(QLatin1String(name));
    }

    // A panel widget as the hub hands it over, placed through setupPluginPos.
    QWidget* place(const QString& id, int x, int y, int page, int w = 1, int h = 1, const QString& category = kAction,
                   const QString& groupId = QString())
    {
        // The id becomes the object name and also the prefix of the widget's properties: for id
        // "p0" the page is read back as "p0page", for "m" the column as "mx".
        QLabel* p = Zd77PanelTest::panelWidget(id, category, w, h, x, y, page, groupId);
        // Recorded before the view sees it, so a widget the view turns down, such as one at column
        // 102, is still deleted in cleanup().
        m_panelWidgets << p;
        m_view->setupPluginPos(p, x, y, page);
        return p;
    }

    QStringList shownIds() const { return Zd77PanelTest::ids(m_view->m_uiPluginWidgetList); }

    // The payloads of the events raised so far with that id; clears them.
    QVariantList take(int id) { return Zd77PanelTest::take(*m_events, id); }

    // Page switches are followed by a short period in which further swipes are dropped, so tests
    // wait here before the next one. QTRY_VERIFY returns only from this helper: on a timeout the
    // test is marked failed but its next lines still run.
    void settle() { QTRY_VERIFY(!m_view->m_pageSwitching); }

    // The button ids in the group are the page numbers, so page must be 0 to 4; another number has
    // no button to ask.
    bool dotShown(int page) { return m_view->m_pageIndicatorGroup->button(page)->isChecked(); }

private slots:
    void init()
    {
        m_view = std::make_unique<WidgetMixer>();
        m_view->initUi();
        m_view->show();
        // A failure here makes Qt Test skip the test function, which relies on a window that is
        // really on screen for its geometry and mouse events.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Created last, so events raised while the view is built and shown are not in the list a
        // test starts with.
        m_events = std::make_unique<QSignalSpy>(m_view.get(), &WidgetMixer::eventDidDispatch);
    }

    void cleanup()
    {
        // The order is fixed: first the spy, then the view it watches, then the panel widgets. The
        // view may already have deleted some of those; their QPointers are null by then, and
        // deleting null does nothing.
        m_events.reset();
        m_view.reset();
        for (const QPointer<QWidget>& w : std::as_const(m_panelWidgets))
            delete w.data();
        m_panelWidgets.clear();
    }

    // ---- Geometry --------------------------------------------------------------

    void rect2Grid_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QPoint>("grid");
        QTest::newRow("cell (4, 3)") << QRect(723, 340, 75, 54) << QPoint(4, 3);
        QTest::newRow("cell (0, 0)") << QRect(407, 166, 75, 54) << QPoint(0, 0);
        QTest::newRow("key D") << QRect(986, 317, 75, 54) << QPoint(101, 101);
        QTest::newRow("key A") << QRect(873, 178, 75, 54) << QPoint(100, 100);
        QTest::newRow("key B") << QRect(986, 178, 75, 54) << QPoint(101, 100);
        // Rows are pulled up until the height fits: 340 + 112 = 452 passes the grid's bottom edge
        // at 394, while row 2 gives 282 + 112 = 394. The next row shows that a 54 high rect at the
        // same y stays in row 3.
        QTest::newRow("112 high from the last row") << QRect(407, 340, 75, 112) << QPoint(0, 2);
        QTest::newRow("54 high from the last row") << QRect(407, 340, 75, 54) << QPoint(0, 3);
        // Columns are not pulled back in the same way: 723 + 154 = 877 lies beyond the right edge
        // at 798, yet column 4 is kept. isPasteOverEdge() is what reports such a rect.
        QTest::newRow("wide from column 4") << QRect(723, 166, 154, 54) << QPoint(4, 0);
    }

    void rect2Grid()
    {
        QFETCH(QRect, rect);
        QFETCH(QPoint, grid);
        // -7 is no grid value of any row, so an output the call leaves untouched shows up as a
        // mismatch.
        int x = -7, y = -7;
        view().rect2Grid(rect, x, y);
        QCOMPARE(QPoint(x, y), grid);
    }

    void rect2Coordinate_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<bool>("pageButton");
        // Rects centred just beside the grid hit the page buttons: 798 + 37 = 835 to the right,
        // 343 + 37 = 380 to the left. The flag is then true and the position is no cell origin.
        QTest::newRow("forward zone, centre 835") << QRect(798, 200, 75, 54) << QPoint(805, 267) << true;
        QTest::newRow("backward zone, centre 380") << QRect(343, 200, 75, 54) << QPoint(369, 267) << true;
        // Four cells and three gaps make 4 * 75 + 3 * 4 = 312, so only columns 0 and 1 can hold
        // it. The column 1 result ends at 486 + 312 = 798, exactly the grid's right edge.
        QTest::newRow("312 wide at 407") << QRect(407, 166, 312, 54) << QPoint(407, 166) << false;
        QTest::newRow("312 wide at 404") << QRect(404, 166, 312, 54) << QPoint(486, 166) << false;
        // Three wide, the last column that fits is 2, as 565 + 233 = 798. Both centres, 584 + 116
        // = 700 and 674 + 116 = 790, therefore end at 565, and the second does not count as a page
        // button although the rect reaches over the edge.
        QTest::newRow("233 wide, centre 700") << QRect(584, 166, 233, 54) << QPoint(565, 166) << false;
        QTest::newRow("233 wide, centre 790") << QRect(674, 166, 233, 54) << QPoint(565, 166) << false;
        // A position past the lower keys still snaps to the key above it, here key C at (873,
        // 317).
        QTest::newRow("below key C") << QRect(900, 400, 75, 54) << QPoint(873, 317) << false;
        QTest::newRow("cell (1, 1), a little off") << QRect(490, 230, 75, 54) << QPoint(486, 224) << false;
        QTest::newRow("key B") << QRect(990, 180, 75, 54) << QPoint(986, 178) << false;
    }

    void rect2Coordinate()
    {
        QFETCH(QRect, rect);
        QFETCH(QPoint, position);
        QFETCH(bool, pageButton);
        int x = -1, y = -1;
        bool button = false;
        view().rect2Coordinate(rect, x, y, button);
        QCOMPARE(QPoint(x, y), position);
        QCOMPARE(button, pageButton);
    }

    // The overlap queries differ in two ways that drag code depends on: whether a shared edge
    // counts and whether the focused action counts. Both widgets go on page 2, the page a fresh
    // view shows, because only shown actions have an editor widget to hit.
    void overlapTests()
    {
        place(QStringLiteral("a"), 1, 1, 2);
        place(QStringLiteral("b"), 2, 1, 2);
        const QRect cellA(486, 224, 75, 54);
        const QRect cellB(565, 224, 75, 54);
        const QRect right(644, 224, 75, 54);
        // Neighbours never overlap each other's cell.
        QCOMPARE(view().getOverlayPluginIdList(cellB), QList<QString>{QStringLiteral("b")});
        QCOMPARE(view().getPasteOverlayPluginIdList(cellA), QList<QString>{QStringLiteral("a")});
        QVERIFY(!view().isOverlay(right));
        QVERIFY(!view().isOverlayByPaste(right));
        // A left edge on a widget's right edge: only the lists count it.
        const QRect touching(565 + 75, 224, 75, 54);
        // b covers x 565 to 639, so this rect begins at 640, one pixel past it. The id list still
        // names b while the yes-or-no test does not; swapping one call for the other changes the
        // result at such edges.
        QCOMPARE(view().getOverlayPluginIdList(touching), QList<QString>{QStringLiteral("b")});
        QVERIFY(!view().isOverlay(touching));
        // The focused action is left out unless a new one is being placed.
        view().m_focusPlugin = view().getUiPluginById(QStringLiteral("b"));
        // While an existing action is dragged its own old place must count as free, or it could
        // not be dropped back or shifted by part of its size.
        QVERIFY(!view().isOverlay(cellB));
        QVERIFY(view().isOverlayByPaste(cellB));
        QVERIFY(view().getOverlayPluginIdList(cellB).isEmpty());
        // With m_isMoving set a new action is being placed, so the focused one is an ordinary
        // obstacle again.
        view().m_isMoving = true;
        QVERIFY(view().isOverlay(cellB));
        view().m_isMoving = false;
        // The lookup by point returns the editor widget, not the panel one: (500, 230) is inside
        // a's cell, and (700, 300) is in the empty cell (3, 2).
        QCOMPARE(view().isOverlayPlugin(500, 230), view().getUiPluginById(QStringLiteral("a")));
        QVERIFY(!view().isOverlayPlugin(700, 300));
    }

    void pasteOverEdge_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("over");
        // 722 + 154 = 876 is beyond the right edge at 798.
        QTest::newRow("two wide at column 4") << QRect(722, 166, 154, 54) << true;
        QTest::newRow("one wide on key A") << QRect(873, 178, 75, 54) << false;
        // A one-wide rect is not reported even where its height runs past the bottom, 282 + 170 =
        // 452 against 394. The two-wide row below, which also ends at 452, is.
        QTest::newRow("one wide, three high from row 2") << QRect(407, 282, 75, 170) << false;
        QTest::newRow("two wide, two high from row 3") << QRect(407, 340, 154, 112) << true;
        QTest::newRow("two wide at column 2") << QRect(565, 166, 154, 54) << false;
    }

    void pasteOverEdge()
    {
        QFETCH(QRect, rect);
        QFETCH(bool, over);
        QCOMPARE(view().isPasteOverEdge(rect), over);
    }

    void targetFrame()
    {
        view().drawEmptyBorder(450, 200, 75, 54);
        QVERIFY(!view().m_emptyBorderLabel->isHidden());
        // Two labels form the frame. The outer one is the cell (407, 166, 75, 54) grown by one
        // pixel on each side, the inner one the same cell shrunk by one, which leaves a two pixel
        // border visible between them.
        QCOMPARE(view().m_emptyBorderLabel->geometry(), QRect(406, 165, 77, 56));
        QCOMPARE(view().m_emptyBorderLabel2->geometry(), QRect(408, 167, 73, 52));
        QVERIFY(view().m_emptyBorderLabel->styleSheet().contains(QLatin1String("rgb(128,87,26)")));
        QVERIFY(view().m_emptyBorderLabel2->styleSheet().contains(QLatin1String("rgba(0,0,0,50%)")));
        view().drawEmptyBorder(1000, 330, 75, 54); // key D
        QCOMPARE(view().m_emptyBorderLabel->geometry(), QRect(985, 316, 77, 56));
        view().drawEmptyBorder(830, 200, 75, 54); // between the grid and key A
        QVERIFY(view().m_emptyBorderLabel->isHidden());
        QVERIFY(view().m_emptyBorderLabel2->isHidden());
        view().drawEmptyBorder(450, 420, 75, 54); // below the grid
        QVERIFY(view().m_emptyBorderLabel->isHidden());
    }

    // ---- Placing ---------------------------------------------------------------

    void placingOnPagesKeysAndGroups()
    {
        QWidget* onPage = place(QStringLiteral("p2"), 0, 0, 2, 2, 1);
        QWidget* elsewhere = place(QStringLiteral("p3"), 0, 0, 3);
        // An action on a key belongs to no single page: it is placed with page 0 here and still
        // shown on page 2. Coordinates 100 and 101 name the keys, (101, 101) being key D.
        place(QStringLiteral("key"), 101, 101, 0);
        QWidget* member = place(QStringLiteral("m"), 1, 0, -1, 1, 1, kAction, QStringLiteral("g"));
        place(QStringLiteral("loose"), 2, 0, -1);
        // Column 102 is neither in the grid nor a key, so the widget must not enter the view's
        // list.
        QWidget* beyond = place(QStringLiteral("far"), 102, 0, 2);
        view().setupPluginPos(nullptr, 0, 0, 2);
        // Page -1 without an open group: only actions without a group.
        QCOMPARE(shownIds(), (QStringList{QStringLiteral("key"), QStringLiteral("loose"), QStringLiteral("p2")}));
        QVERIFY(elsewhere->isHidden() && member->isHidden());
        QVERIFY(!view().m_pluginWidgetList.contains(beyond));
        QCOMPARE(view().getUiPluginById(QStringLiteral("p2"))->geometry(), QRect(407, 166, 154, 54));
        QCOMPARE(view().getUiPluginById(QStringLiteral("key"))->geometry(), QRect(986, 317, 75, 54));
        QVERIFY(view().m_virtualPanel->isAncestorOf(onPage));
        QCOMPARE(view().getPluginById(QStringLiteral("m")), member);
        // Must come before the call that logs. Qt Test fails the function if the announced message
        // never arrives, so this also checks that an unknown id is reported.
        QTest::ignoreMessage(QtCriticalMsg, "QWidget *WidgetMixer::getPluginById(QString) nullptr return!");
        QVERIFY(!view().getPluginById(QStringLiteral("none")));

        // Placing one twice keeps one entry and one editor widget in the list.
        QTest::ignoreMessage(QtWarningMsg,
                             "WidgetMixer setupPluginPos try to add plugin, but m_pluginWidgetList already contain it");
        view().setupPluginPos(onPage, 0, 0, 2);
        QCOMPARE(view().m_pluginWidgetList.count(onPage), 1);
        QCOMPARE(shownIds().count(QStringLiteral("p2")), 1);

        // The QPointer turns null when the editor widget is destroyed. The check below follows
        // without an event loop in between, so clearPluginsWidget() has to delete directly and not
        // through deleteLater().
        const QPointer<QWidget> editor = view().getUiPluginById(QStringLiteral("p2"));
        view().clearPluginsWidget();
        QVERIFY(view().m_pluginWidgetList.isEmpty());
        QVERIFY(shownIds().isEmpty());
        QVERIFY(!editor);
    }

    // ---- Device triggers -------------------------------------------------------

    void touchesAndKeys()
    {
        // Two cells wide, so a touch on (1, 1) and one on (2, 1) both find it and it runs twice;
        // the three touches after them raise nothing.
        place(QStringLiteral("wide"), 1, 1, 2, 2, 1);
        place(QStringLiteral("k0"), 100, 100, 0);
        // Two actions on one key are accepted, but only the one placed first runs and is found by
        // position. Asking the other way round, by id, gives key 0 for both.
        place(QStringLiteral("k0b"), 100, 100, 0);
        view().triggerScreenPlugin(1, 1);
        view().triggerScreenPlugin(2, 1);
        view().triggerScreenPlugin(3, 1); // empty cell
        view().triggerScreenPlugin(5, 0); // outside the grid
        view().triggerScreenPlugin(-1, 1);
        QCOMPARE(take(AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION),
                 (QVariantList{QStringLiteral("wide"), QStringLiteral("wide")}));
        QTest::ignoreMessage(QtWarningMsg,
                             "[WidgetMixer][triggerFunctionKeyPlugin] key 0 also holds k0b; only k0 runs");
        view().triggerFunctionKeyPlugin(0);
        // Key 1 is empty, and 4 and -1 are outside the range 0 to 3; none of them may raise an
        // event.
        view().triggerFunctionKeyPlugin(1);
        view().triggerFunctionKeyPlugin(4);
        view().triggerFunctionKeyPlugin(-1);
        QCOMPARE(take(AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION), QVariantList{QStringLiteral("k0")});

        QCOMPARE(view().getPluginIdWithPos(2, 1), QStringLiteral("wide"));
        QCOMPARE(view().getPluginIdWithPos(3, 2), QString());
        QCOMPARE(view().getPluginIdWithPos(9, 9), QString());
        QCOMPARE(view().getFunctionKeyIdWithPos(0), QStringLiteral("k0"));
        QCOMPARE(view().getFunctionKeyIdWithPos(3), QString());
        QCOMPARE(view().getFunctionKeyIdWithPos(4), QString());
        QCOMPARE(view().getFunctionKeyPosWithId(QStringLiteral("k0b")), 0);
        QCOMPARE(view().getFunctionKeyPosWithId(QStringLiteral("wide")), -1);
        QCOMPARE(view().getFunctionKeyPosWithId(QStringLiteral("none")), -1);
        // The test is by position in the key area, not by an exact key rect: (900, 200) lies
        // within key A, while 800 is still left of the keys, which begin at 873.
        QVERIFY(view().isFunctionKey(QRect(900, 200, 75, 54)));
        QVERIFY(!view().isFunctionKey(QRect(800, 200, 75, 54)));
    }

    void groupsOpenAndClose()
    {
        place(QStringLiteral("onPage"), 0, 1, 2);
        place(QStringLiteral("key"), 101, 100, 0);
        place(QStringLiteral("g1"), 3, 0, 2, 1, 1, kGroup);
        // Members carry page -1 and the id of their group. g2 is a member of g1 and a group
        // itself, which gives the two levels m_groupStack has to track.
        place(QStringLiteral("back1"), 0, 0, -1, 1, 1, kGroupBack, QStringLiteral("g1"));
        place(QStringLiteral("in1"), 1, 0, -1, 1, 1, kAction, QStringLiteral("g1"));
        place(QStringLiteral("g2"), 2, 0, -1, 1, 1, kGroup, QStringLiteral("g1"));
        place(QStringLiteral("back2"), 0, 0, -1, 1, 1, kGroupBack, QStringLiteral("g2"));
        place(QStringLiteral("in2"), 4, 3, -1, 1, 1, kAction, QStringLiteral("g2"));
        // The later check for exactly one page event needs a clean start, so the view is settled
        // first and then the spy is emptied.
        settle();
        m_events->clear();
        QVERIFY(view().isGroupPlugin(QStringLiteral("g1")));
        QVERIFY(!view().isGroupPlugin(QStringLiteral("onPage")));

        view().triggerScreenPlugin(3, 0); // the group
        QVERIFY(take(AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION).isEmpty());
        QCOMPARE(view().m_groupStack, QStringList{QStringLiteral("g1")});
        // Opening a group replaces the page's grid by the members of that group alone, g2 but not
        // g2's members. The key stays, as keys are not part of a page.
        QCOMPARE(shownIds(), (QStringList{"back1", "g2", "in1", "key"}));
        for (const char* name :
             {"btnIndicatorPage0", "btnIndicatorPage4", "btnIndicatorPageForward", "btnIndicatorPageBackward"})
            QVERIFY2(form(name)->isHidden(), name);
        QVERIFY(view().getPluginById(QStringLiteral("onPage"))->isHidden());
        QVERIFY(!view().getPluginById(QStringLiteral("in1"))->isHidden());
        // Swipes to other pages do nothing inside a group.
        view().switchWidgetsPage(2);
        view().switchWidgetsPage(3);
        QCOMPARE(view().m_currentPage, 2);

        view().triggerScreenPlugin(2, 0); // the nested group
        // The stack grows at its end, the innermost group last; its last id decides which members
        // are shown.
        QCOMPARE(view().m_groupStack, (QStringList{"g1", "g2"}));
        QCOMPARE(shownIds(), (QStringList{"back2", "in2", "key"}));
        view().triggerScreenPlugin(4, 3);
        QCOMPARE(take(AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION), QVariantList{QStringLiteral("in2")});

        view().triggerScreenPlugin(0, 0); // back to the outer group
        QCOMPARE(shownIds(), (QStringList{"back1", "g2", "in1", "key"}));
        view().triggerScreenPlugin(0, 0); // back to the page
        QVERIFY(view().m_groupStack.isEmpty());
        settle();
        QCOMPARE(shownIds(), (QStringList{"g1", "key", "onPage"}));
        QVERIFY(!form("btnIndicatorPage0")->isHidden());
        // Leaving a group for an outer one shows no page; only the step from g1 back to the page
        // raises the page event, so there is one and not two.
        QCOMPARE(take(AppEvent::EVENT_PROFILE_WIDGET_PAGE_CHANGED).size(), 1);

        // Gesture 0 leaves one level.
        view().triggerScreenPlugin(3, 0);
        view().triggerScreenPlugin(2, 0);
        view().switchWidgetsPage(0);
        QCOMPARE(view().m_groupStack, QStringList{QStringLiteral("g1")});
        view().switchWidgetsPage(0);
        QVERIFY(view().m_groupStack.isEmpty());
        settle();
        QCOMPARE(shownIds(), (QStringList{"g1", "key", "onPage"}));
    }

    void swipes()
    {
        // The page sits in slot 5 of the event's payload. Reading also clears, so each check
        // covers just the switches since the previous one.
        const auto pagesShown = [this] {
            QList<int> pages;
            for (const QVariant& e : take(AppEvent::EVENT_PROFILE_WIDGET_PAGE_CHANGED))
                pages << e.toList().value(5).toInt();
            return pages;
        };
        // The call is overloaded: an AudioMixer::PageNumber names a page, a plain int a gesture.
        // As gestures, 2 goes to the next page, 3 to the previous one and 0 leaves a group or goes
        // to page 2, so PAGE_2 and 2 are not interchangeable.
        view().switchWidgetsPage(AudioMixer::PAGE_4);
        settle();
        QCOMPARE(pagesShown(), QList<int>{4});
        QVERIFY(form("btnIndicatorPageForward")->isHidden());
        QVERIFY(!form("btnIndicatorPageBackward")->isHidden());
        view().switchWidgetsPage(2); // no page after 4
        QCOMPARE(view().m_pageSwitching, false);
        QVERIFY(pagesShown().isEmpty());

        view().switchWidgetsPage(3);
        // Were this one not dropped, the list below would read 3, 2.
        view().switchWidgetsPage(3); // within the settle: dropped
        QCOMPARE(pagesShown(), QList<int>{3});
        QVERIFY(dotShown(3));
        settle();
        view().switchWidgetsPage(AudioMixer::PAGE_0);
        settle();
        QCOMPARE(pagesShown(), QList<int>{0});
        QVERIFY(form("btnIndicatorPageBackward")->isHidden());
        view().switchWidgetsPage(3); // no page before 0
        view().switchWidgetsPage(7); // no such gesture
        QVERIFY(pagesShown().isEmpty());
        QVERIFY(!view().m_pageSwitching);

        view().switchWidgetsPage(0); // without a group: page 2
        QCOMPARE(pagesShown(), QList<int>{2});
        settle();
        // Page numbers outside 0 to 4 are ignored, even when cast to the enum type.
        view().switchWidgetsPage(AudioMixer::PageNumber(5));
        view().switchWidgetsPage(AudioMixer::PageNumber(-1));
        QVERIFY(pagesShown().isEmpty());
        // A request for the page shown changes nothing and takes no settle:
        // the switch right behind it happens.
        view().switchWidgetsPage(AudioMixer::PAGE_2);
        QVERIFY(!view().m_pageSwitching);
        view().switchWidgetsPage(AudioMixer::PAGE_1);
        QCOMPARE(pagesShown(), QList<int>{1});
        settle();
        // Moves the indicator without raising a page event, unlike switchWidgetsPage().
        view().updateWidgetsPage(4);
        QVERIFY(dotShown(4));
        QVERIFY(pagesShown().isEmpty()); // recorded, not shown
    }

    void pageShowsItsActions()
    {
        place(QStringLiteral("a2"), 0, 0, 2);
        place(QStringLiteral("a3"), 1, 1, 3);
        place(QStringLiteral("key"), 100, 101, 0);
        settle();
        // The list of shown actions changes within the call, while the visibility of the new
        // widgets follows later; code that needs a visible editor widget has to wait for the
        // settle.
        view().onIndicatorPageClicked(3);
        QCOMPARE(shownIds(), (QStringList{"a3", "key"}));
        // The new editor widgets show after the settle.
        QVERIFY(view().getUiPluginById(QStringLiteral("a3"))->isHidden());
        settle();
        QVERIFY(!view().getUiPluginById(QStringLiteral("a3"))->isHidden());
        QVERIFY(view().getPluginById(QStringLiteral("a2"))->isHidden());
        // A dot click is not guarded: it shows its page also while settling.
        view().onIndicatorPageClicked(3);
        view().onIndicatorPageClicked(3);
        QCOMPARE(take(AppEvent::EVENT_PROFILE_WIDGET_PAGE_CHANGED).size(), 3);
    }

    // ---- Reordering pages ------------------------------------------------------

    void dragDotReordersPages()
    {
        place(QStringLiteral("p0"), 0, 0, 0);
        place(QStringLiteral("p1"), 1, 0, 1);
        place(QStringLiteral("p2"), 2, 0, 2);
        place(QStringLiteral("p3"), 3, 0, 3);
        // Sits on a key with page 0, like p0. Reordering must not renumber it, and the absence of
        // "key" in the moves below proves that.
        place(QStringLiteral("key"), 100, 100, 0);
        settle();
        m_events->clear();
        QCOMPARE(view().getPageWidgetList().size(), 5);

        auto* dot0 = form<QPushButton>("btnIndicatorPage0");
        // The real cursor is placed and a move event sent, so both agree on the point. The local
        // position is worked out anew on each call, because the dot moves along with the drag and
        // its own coordinates shift.
        const auto moveTo = [&](QPoint at) {
            QCursor::setPos(view().mapToGlobal(at));
            QTest::mouseMove(dot0, dot0->mapFrom(&view(), at));
        };
        // The grab point is 15 pixels into the dot, whose home is x 516. With the cursor at 605
        // the dot's left edge is at 590, past dot 2 at 586 and before dot 3 at 621.
        QTest::mousePress(dot0, Qt::LeftButton, {}, QPoint(15, 3));
        moveTo(QPoint(560, 400));
        moveTo(QPoint(605, 400));
        QVERIFY(!form("lineIndicatorPage")->isHidden());
        // The line marks the gap the dot would drop into, 3 pixels left of the next dot: 621 - 3 =
        // 618.
        QCOMPARE(form("lineIndicatorPage")->geometry(), QRect(618, 396, 2, 8));
        QCursor::setPos(view().mapToGlobal(QPoint(605, 400)));
        QTest::mouseRelease(dot0, Qt::LeftButton, {}, dot0->mapFrom(&view(), QPoint(605, 400)));

        QMap<QString, int> moved;
        for (const QVariant& e : take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN)) {
            const QVariantList l = e.toList();
            QCOMPARE(l.size(), 100);
            QCOMPARE(l.at(3).toString(), QStringLiteral("widget"));
            // Each action may be reported once only; a second event for the same id would be
            // hidden by the map.
            QVERIFY(!moved.contains(l.at(0).toString()));
            moved[l.at(0).toString()] = l.at(5).toInt();
        }
        // Page 0 is taken out and put in at 2, so pages 1 and 2 move down by one. p3 keeps its
        // page and raises no event.
        QCOMPARE(moved, (QMap<QString, int>{{"p0", 2}, {"p1", 0}, {"p2", 1}}));
        QCOMPARE(view().getPluginById(QStringLiteral("p0"))->property("p0page").toInt(), 2);
        QCOMPARE(view().getPluginById(QStringLiteral("p3"))->property("p3page").toInt(), 3);
        QVERIFY(form("lineIndicatorPage")->isHidden());
        QCOMPARE(dot0->pos(), QPoint(516, 397));
        QTRY_VERIFY(dotShown(2));
        // Raised once, with an empty string as its payload. The explicit QVariant makes that a
        // list of one item to compare with.
        QCOMPARE(take(AppEvent::EVENT_GA_CHANGE_PAGE_POS), QVariantList{QVariant(QString())});
        // take() has removed the move events and this one, so the page event alone is left. The
        // view follows the dragged page to its new number 2.
        QTRY_COMPARE(m_events->size(), 1);
        QCOMPARE(m_events->first().at(1).toInt(), int(AppEvent::EVENT_PROFILE_WIDGET_PAGE_CHANGED));
        QCOMPARE(m_events->first().at(2).toList().value(5).toInt(), 2);
        QCOMPARE(shownIds(), (QStringList{"key", "p0"}));
        settle();

        // Released 20 pixels left of home: nothing moves.
        m_events->clear();
        auto* dot3 = form<QPushButton>("btnIndicatorPage3");
        QTest::mousePress(dot3, Qt::LeftButton, {}, QPoint(15, 3));
        // The dot's left edge ends at 601, still right of dot 2 at 586. Its rank among the dots is
        // unchanged, so there is no line, no event, and the dot springs back to 621.
        QCursor::setPos(view().mapToGlobal(QPoint(621 + 15 - 20, 400)));
        QTest::mouseMove(dot3, dot3->mapFrom(&view(), QPoint(616, 400)));
        QVERIFY(form("lineIndicatorPage")->isHidden());
        QTest::mouseRelease(dot3, Qt::LeftButton, {}, dot3->mapFrom(&view(), QPoint(616, 400)));
        QCOMPARE(dot3->pos(), QPoint(621, 397));
        QVERIFY(take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).isEmpty());
        QVERIFY(take(AppEvent::EVENT_GA_CHANGE_PAGE_POS).isEmpty());
    }

    void indicatorLineAndPageOfDot()
    {
        // Only the exact home positions 516, 551, 586, 621 and 656 map to a page, in steps of 35.
        // Any other x, such as 600, gives 0, so 0 alone does not prove that dot 0 was meant.
        QCOMPARE(WidgetMixer::getCurrentIndicatorPage(551), 1);
        QCOMPARE(WidgetMixer::getCurrentIndicatorPage(656), 4);
        QCOMPARE(WidgetMixer::getCurrentIndicatorPage(516), 0);
        QCOMPARE(WidgetMixer::getCurrentIndicatorPage(600), 0);
        // Dot 4 dragged left of dot 0, then dot 0 dragged further left.
        view().drawIndicatorPageLine(656, 500);
        QCOMPARE(form("lineIndicatorPage")->x(), 513);
        view().drawIndicatorPageLine(516, 510);
        QVERIFY(form("lineIndicatorPage")->isHidden());
        const QList<QList<QWidget*>> empty = view().getPageWidgetList();
        QCOMPARE(empty.size(), 5);
        for (const QList<QWidget*>& page : empty)
            QVERIFY(page.isEmpty());
    }

    // ---- Commits ---------------------------------------------------------------

    void moveOntoKeyInsideGroup()
    {
        place(QStringLiteral("g"), 0, 0, 2, 1, 1, kGroup);
        place(QStringLiteral("m"), 1, 0, -1, 1, 1, kAction, QStringLiteral("g"));
        view().triggerScreenPlugin(0, 0);
        QWidget* editor = view().getUiPluginById(QStringLiteral("m"));
        // These fields are what a drag leaves behind: the editor widget, its panel widget and the
        // rect it started from. Setting them and moving the editor widget stands in for the mouse
        // work. The empty target rect means there is no swap partner.
        view().m_focusPlugin = editor;
        view().m_selectedPlugin = view().getPluginById(QStringLiteral("m"));
        view().m_originRect = editor->geometry();
        view().m_switchTargetRect = QRect();
        editor->move(986, 178); // key B
        view().updateFunctionKeyLedSetting(1, Qt::red, Qt::red, Qt::red, Qt::red);
        m_events->clear();
        view().updatePlugin();
        const QVariantList moves = take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN);
        QCOMPARE(moves.size(), 1);
        const QVariantList l = moves.first().toList();
        QCOMPARE(l.at(0).toString(), QStringLiteral("m"));
        QCOMPARE(l.at(3).toString(), QStringLiteral("function_key"));
        // The event names the shown page 2 instead of the member's -1, and the key as (1, 0),
        // while the panel widget stores it as (101, 100). The group id is emptied in both, because
        // a key action belongs to no group.
        QCOMPARE(l.at(5).toInt(), 2);
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(1, 0));
        QCOMPARE(l.at(11).toString(), QString());
        QWidget* panel = view().getPluginById(QStringLiteral("m"));
        QCOMPARE(panel->property("mx").toInt(), 101);
        QCOMPARE(panel->property("my").toInt(), 100);
        QCOMPARE(panel->property("mgroupId").toString(), QString());
        // The lights follow 250 ms later.
        QVERIFY(take(AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER).isEmpty());
        // take() clears what it returns and the macro may evaluate its condition more than once,
        // so a plain size could be 1 on one pass and 0 on the next. Adding up keeps the condition
        // true once a light event was seen.
        qsizetype lights = 0;
        QTRY_VERIFY_WITH_TIMEOUT((lights += take(AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER).size()) > 0, 2000);
    }

    void swapRaisesTwoMoves()
    {
        place(QStringLiteral("g"), 4, 3, 2, 1, 1, kGroup);
        place(QStringLiteral("a"), 0, 0, -1, 1, 1, kAction, QStringLiteral("g"));
        place(QStringLiteral("b"), 2, 1, -1, 1, 1, kAction, QStringLiteral("g"));
        view().triggerScreenPlugin(4, 3);
        QWidget* a = view().getUiPluginById(QStringLiteral("a"));
        QWidget* b = view().getUiPluginById(QStringLiteral("b"));
        view().m_focusPlugin = a;
        view().m_selectedPlugin = view().getPluginById(QStringLiteral("a"));
        view().m_originRect = a->geometry();
        view().m_switchPlugin = b;
        // The partner gets the dragged action's start position but keeps its own size.
        view().m_switchTargetRect = QRect(a->pos(), b->size());
        m_events->clear();
        view().updatePlugin();
        QList<QPair<QString, QPoint>> moves;
        for (const QVariant& e : take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN)) {
            const QVariantList l = e.toList();
            // A swap inside a group leaves both members on page -1 with their group id, in
            // contrast to a move onto a key.
            QCOMPARE(l.at(5).toInt(), -1);
            QCOMPARE(l.at(11).toString(), QStringLiteral("g"));
            moves << qMakePair(l.at(0).toString(), QPoint(l.at(6).toInt(), l.at(7).toInt()));
        }
        // The dragged action is reported first, then its partner, each with the cell the other one
        // had.
        QCOMPARE(moves, (QList<QPair<QString, QPoint>>{{"a", {2, 1}}, {"b", {0, 0}}}));
        QCOMPARE(a->pos(), QPoint(565, 224));
        QCOMPARE(b->pos(), QPoint(407, 166));

        // A partner whose panel widget is gone: its move is skipped.
        view().m_focusPlugin = a;
        view().m_originRect = a->geometry();
        view().m_switchPlugin = b;
        view().m_switchTargetRect = QRect(a->pos(), b->size());
        // The object name is the only link from an editor widget to its panel widget, so renaming
        // it makes the lookup fail as if the panel widget were gone. The dragged action must still
        // be committed.
        b->setObjectName(QStringLiteral("gone"));
        QTest::ignoreMessage(QtCriticalMsg, "QWidget *WidgetMixer::getPluginById(QString) nullptr return!");
        view().updatePlugin();
        const QVariantList only = take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN);
        QCOMPARE(only.size(), 1);
        QCOMPARE(only.first().toList().at(0).toString(), QStringLiteral("a"));
    }

    void commitAfterOverwrite()
    {
        place(QStringLiteral("a"), 0, 0, 2);
        QWidget* editor = view().getUiPluginById(QStringLiteral("a"));
        view().m_focusPlugin = editor;
        view().m_selectedPlugin = view().getPluginById(QStringLiteral("a"));
        view().m_originRect = editor->geometry();
        editor->move(565, 282);
        m_events->clear();
        view().updatePluginbySwitch();
        const QVariantList l = take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).value(0).toList();
        QCOMPARE(l.at(0).toString(), QStringLiteral("a"));
        QCOMPARE(l.at(3).toString(), QStringLiteral("widget"));
        // The editor position (565, 282) is column (565 - 407) / 79 = 2 and row (282 - 166) / 58 =
        // 2.
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(2, 2));
        QCOMPARE(l.at(5).toInt(), 2);
        // The panel widget is moved too, on a grid with steps twice as large, 158 and 116: 2 * 158
        // = 316 and 2 * 116 = 232, counted from (121, 185).
        QCOMPARE(view().m_selectedPlugin->pos(), QPoint(121 + 316, 185 + 232));
    }

    void droppedActionOverwrites_data()
    {
        QTest::addColumn<bool>("noAsk");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("overwritten");
        QTest::newRow("refused") << false << false << false;
        QTest::newRow("accepted") << false << true << true;
        QTest::newRow("not asked") << true << false << true;
    }

    void droppedActionOverwrites()
    {
        QFETCH(bool, noAsk);
        QFETCH(bool, accept);
        QFETCH(bool, overwritten);
        UiPopupFactory factory;
        int asked = 0;
        factory.setMaker(UiPopupFactory::ProfileEventMessage, [&](const UiPopupFactory::Request& r) -> QDialog* {
            ++asked;
            // QCOMPARE contains a plain return, which does not compile in a lambda returning
            // QDialog*. The inner lambda returns void and takes that return, so the maker goes on
            // and still delivers a dialog.
            [&] { QCOMPARE(r.number, 413); }();
            return new ScriptedMessage(r.parent, accept, r.ids);
        });
        view().setPopupFactory(&factory);
        place(QStringLiteral("a"), 1, 1, 2);
        // Snaps to cell (1, 1) and covers two cells, so the drop lies on "a". The position of the
        // new action comes from this frame, not from the label that follows the mouse.
        view().drawEmptyBorder(500, 240, 154, 54);
        view().m_noAskOverwrite = noAsk;
        view().m_isMoving = true;
        auto* label = new QLabel(&view());
        // The view lets go of the picture at once, but the widget itself may be deleted later from
        // the event loop, hence the wait on this pointer. That holds for a refused drop as well.
        QPointer<QWidget> picture = label;
        view().m_movingWidget = label;
        m_events->clear();
        view().checkNewPluginPosition();
        QCOMPARE(asked, noAsk ? 0 : 1);
        // The editor deletes the covered action itself (405), then creates.
        QCOMPARE(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN),
                 overwritten ? QVariantList{QStringLiteral("a")} : QVariantList());
        QCOMPARE(take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).size(), overwritten ? 1 : 0);
        QVERIFY(view().m_emptyBorderLabel->isHidden());
        QVERIFY(!view().m_movingWidget);
        QTRY_VERIFY(!picture);
        view().m_isMoving = false;
    }

    void swapTests()
    {
        QVERIFY(!WidgetMixer::isSwitchOverlay(QRect(0, 0, 75, 54), QRect(100, 100, 75, 54)));
        QVERIFY(WidgetMixer::isSwitchOverlay(QRect(407, 166, 154, 54), QRect(407, 166, 75, 54)));
        // The two-wide rect covers x 407 to 560, so 486 is inside it and 644, in the row below, is
        // not.
        QVERIFY(WidgetMixer::isSwitchOverlay(QRect(486, 166, 75, 54), QRect(407, 166, 154, 54)));
        QVERIFY(!WidgetMixer::isSwitchOverlay(QRect(644, 166, 75, 54), QRect(407, 166, 154, 54)));

        place(QStringLiteral("a"), 0, 0, 2);
        QWidget* wide = place(QStringLiteral("w"), 3, 0, 2, 2, 1);
        place(QStringLiteral("back"), 0, 3, 2, 1, 1, kGroupBack);
        QWidget* a = view().getUiPluginById(QStringLiteral("a"));
        QWidget* w = view().getUiPluginById(QStringLiteral("w"));
        view().m_focusPlugin = a;
        view().m_originRect = a->geometry();
        QCOMPARE(view().getSwitchPlugin(650, 170, 75, 54), w);
        QVERIFY(!view().getSwitchPlugin(407, 166, 75, 54)); // only the dragged one there
        // One group-back action among the ids is enough; unknown ids such as "x" do not disturb
        // the answer.
        QVERIFY(view().isOverylayGroupBack({QStringLiteral("x"), QStringLiteral("back")}));
        QVERIFY(!view().isOverylayGroupBack({QStringLiteral("a")}));
        // The second argument is left out of the test. w covers x 644 to 797, so it is the only
        // hit, and with null instead nothing is left out.
        QVERIFY(!view().isOverlayByPlugin(QRect(644, 166, 75, 54), w));
        QVERIFY(view().isOverlayByPlugin(QRect(644, 166, 75, 54), nullptr));
        // The two-wide partner fits at column 0; a one-wide one never hangs over.
        QVERIFY(!view().isSwitchOverEdge(w, true));
        // The partner would move to m_originRect, so its width is tested there: 407 + 154 = 561
        // fits, 722 + 154 = 876 passes the edge at 798. A key has room for one cell only, so a
        // two-wide partner never fits there.
        view().m_originRect = QRect(722, 166, 75, 54);
        QVERIFY(view().isSwitchOverEdge(w, true));
        QVERIFY(!view().isSwitchOverEdge(a, false));
        view().m_originRect = QRect(873, 178, 75, 54); // from a key
        QVERIFY(view().isSwitchOverEdge(w, true));
        QVERIFY(!view().isSwitchOverEdge(a, false));
        QVERIFY(!view().isSwitchOverEdge(nullptr, true));
        Q_UNUSED(wide);
    }
};

// Creates the QApplication that widgets need and runs the private slots. The moc include has to
// stay below both classes: its code refers to them, and a class in an unnamed namespace can be
// reached only from within this translation unit.
QTEST_MAIN(TestZd77PanelPlacement)
#include "tst_zd77panel_placement.moc"
