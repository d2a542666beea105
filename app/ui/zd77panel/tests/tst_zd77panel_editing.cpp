// The ZD77 panel editor's editing with the pointer and the keyboard,
// offscreen, with real mouse events through the window (so Qt's own mouse
// grab and under-mouse marks apply, as for a user) and recording dialogs: the
// component drawer and its package marks, creating an action by dragging a
// drawer row, moving, swapping and overwriting placed actions, the context
// menu with copy, paste and delete, deletion by key, drops from other
// programs and the property panel. A small stand-in plays the hub's part of
// events 400 and 402: it names the new panel widget and places it before the
// raise returns.

#include "TestHome.h"

#include "Zd77PanelTestSupport.h"

#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogPluginCtrlMenu.h"
#include "ui/shell/WidgetHotKeyNodeCell.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvPaths.h"

#include "constants/OrvPluginCategories.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <memory>

namespace {

// The categories differ in how the editor treats them: kAction is an ordinary action, kGroup can
// be opened, kGroupBack leads out of an open group and neither moves nor deletes by key, and
// kOpenApp is what a file dropped from another program becomes.
const QString kAction = QStringLiteral("com.orvane.system.delay");
const QString kGroup = OrvPluginCategories::kSystemGroup;
const QString kGroupBack = OrvPluginCategories::kSystemGroupBack;
const QString kOpenApp = OrvPluginCategories::kSystemOpenApp;

// Top-left of touch cell (c, r) and of function key k in the editor.
QPoint cell(int c, int r)
{
    // Cells repeat every 79 pixels across and 58 down. Cell (2, 1) starts at (407 + 158, 166 + 58)
    // = (565, 224). The tests use columns 0 to 4 and rows 0 to 3.
    return QPoint(407 + 79 * c, 166 + 58 * r);
}
QPoint cellCentre(int c, int r)
{
    // A one-cell action is 75 x 54 pixels, which leaves a gap of 4 to the next cell, so (37, 27)
    // is its middle. The centre of cell (2, 1) is (602, 251).
    return cell(c, r) + QPoint(37, 27);
}
QPoint keyCentre(int k)
{
    // Keys count left to right, then down: 0 and 1 are the upper pair, 2 and 3 the lower. k must
    // be 0 to 3, as it indexes the array directly. Key 2 has its centre at (910, 344).
    const QPoint keys[] = {{873, 178}, {986, 178}, {873, 317}, {986, 317}};
    return keys[k] + QPoint(37, 27);
}

// Builds one catalogue entry. displayName gets the prefix "Pkg - ", while the rows are expected to
// read "Title <package> - <title>", so a row that took its name from displayName would fail the
// name checks.
AudioMixer::PluginHotKeySub sub(const QString& category, const QString& title, bool onlyMulti = false, int w = 1,
                                int h = 1)
{
    AudioMixer::PluginHotKeySub s;
    s.category = category;
    s.title = title;
    s.type = QStringLiteral("hotkey");
    s.displayName = QStringLiteral("Pkg - ") + title;
    s.onlyMultiAction = onlyMulti;
    s.width = w;
    s.height = h;
    return s;
}

// Builds one package of the catalogue. The id goes into category, which the package events later
// report as packageId. With expand false the drawer shows the package row alone, without its subs.
AudioMixer::PluginHotKeyNode node(const QString& id, QList<AudioMixer::PluginHotKeySub> subs, bool expand = true,
                                  const QString& version = QString())
{
    AudioMixer::PluginHotKeyNode n;
    n.category = id;
    n.title = QStringLiteral("Title ") + id;
    n.version = version;
    n.subs = std::move(subs);
    n.expand = expand;
    n.removable = true;
    return n;
}

// An overwrite question that confirms from inside its own event loop, after
// running `meanwhile` there (as a touch on the controller would).
class LoopingQuestion : public QDialog
{
    Q_OBJECT

public:
    // The ids are copied because the request is only borrowed for the length of this call, while
    // the answer is sent later from exec().
    LoopingQuestion(const UiPopupFactory::Request& r, std::function<void()> meanwhile)
        : QDialog(r.parent), m_ids(r.ids), m_meanwhile(std::move(meanwhile))
    {}
    int exec() override
    {
        // Queued before exec() because that call blocks. A zero timer fires only once an event
        // loop runs, so this body executes inside the dialog's own loop, while the code that asked
        // the question is still waiting for the answer.
        QTimer::singleShot(0, this, [this] {
            m_meanwhile();
            // Order matters here: first the outside change, then the confirming 413 with the
            // covered ids in slot 25, and done() last, which ends the loop and makes exec() return
            // 900.
            emit eventDidDispatch(this, 413, OrvSlotList::build({{25, m_ids}}));
            done(900);
        });
        return QDialog::exec();
    }

signals:
    // Has the same arguments as the view's own eventDidDispatch: sender, event id, payload.
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    QStringList m_ids;
    std::function<void()> m_meanwhile;
};

} // namespace

// Each test gets a fresh view from init() and drives it with the pointer helpers. The view's
// events land in the m_events spy, hubAnswer() plays the hub on the same signal, and the tests
// check the event payloads as well as the view's own members. Panel widgets belong to the test,
// not to the view, and cleanup() deletes them.
class TestZd77PanelEditing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WidgetMixer> m_view;
    // Records what the view raises. take() removes entries and ids() leaves them, so a test that
    // counts repeated events has to take the earlier ones out first.
    std::unique_ptr<QSignalSpy> m_events;
    UiPopupFactory m_factory;
    std::unique_ptr<UiRecordingPopups> m_popups;
    // Guarded pointers: an entry turns null if something else deletes the widget first, and
    // deleting null in cleanup() does nothing.
    QList<QPointer<QWidget>> m_panelWidgets;
    // Numbers the hub's new actions from 1 in each test, so the first one created or pasted is
    // "new1".
    int m_nextId = 0;
    // Every confirmation message asked, in order.
    QList<UiPopupFactory::Request> m_questions;
    // The hub's stand-in makes panel widgets for 400 and 402 when set.
    bool m_hubPlaces = true;

    WidgetMixer& view() { return *m_view; }
    // The view is a top-level window, so points in view coordinates serve unchanged as window
    // coordinates. The handle exists only after the view has been shown, which init() sees to.
    QWindow* window() { return m_view->windowHandle(); }

    template <typename T = QWidget>
    T* form(const char* name)
    {
        // Searches the view's children at every depth and yields null if none has that name and
        // type; callers use the result without a check.
        return m_view->findChild<T*>(QLatin1String(name));
    }

    // A panel widget with the properties the hub gives a placed action.
    QWidget* makePanelWidget(const QString& id, const QString& category, int w, int h, int x, int y, int page,
                             const QString& groupId, const QString& packageId = QStringLiteral("pkg"))
    {
        QLabel* p = Zd77PanelTest::panelWidget(id, category, w, h, x, y, page, groupId, packageId);
        // Registered at once, so the widget is deleted in cleanup() even if a check fails and the
        // test returns early.
        m_panelWidgets << p;
        return p;
    }

    QWidget* place(const QString& id, int x, int y, int page = 2, int w = 1, int h = 1,
                   const QString& category = kAction, const QString& groupId = QString(),
                   const QString& packageId = QStringLiteral("pkg"))
    {
        // Puts an action on the panel directly, without a create event, so hubAnswer() is not
        // involved. Page 2 is the one shown at the start. Members of a group go on page -1 with
        // the group's id, and actions on keys take grid values from 100: (100, 101) is the lower
        // left key, key 2.
        QWidget* p = makePanelWidget(id, category, w, h, x, y, page, groupId, packageId);
        m_view->setupPluginPos(p, x, y, page);
        return p;
    }

    // The hub's part of 400 and 402: a new action placed before the raise
    // returns (grid values of keys come as 100 and 101).
    void hubAnswer(QObject*, int id, const QVariant& data)
    {
        // Every other event is ignored. In particular the show, update and delete events that
        // follow a placement get no answer here, so a test that needs a property view supplies it
        // itself.
        if (!m_hubPlaces || (id != AppEvent::PLUGIN_TASK_CREATE_PLUGIN && id != AppEvent::PLUGIN_TASK_PASTE_PLUGIN))
            return;
        const QVariantList l = data.toList();
        const QString newId = QStringLiteral("new%1").arg(++m_nextId);
        const int x = l.value(6).toInt();
        const int y = l.value(7).toInt();
        // Slots used: 1 category, 5 page, 6 and 7 grid place, 8 and 9 size, 11 group id. value()
        // gives an invalid variant for an absent slot, which reads as 0, so qMax turns a missing
        // size into 1 x 1.
        QWidget* p = makePanelWidget(newId, l.value(1).toString(), qMax(1, l.value(8).toInt()),
                                     qMax(1, l.value(9).toInt()), x, y, l.value(5).toInt(), l.value(11).toString());
        // Runs inside the view's emit, as sender and receiver share a thread and the connection is
        // direct. The new action is therefore in the view's lists before the code that raised the
        // event continues.
        m_view->setupPluginPos(p, x, y, l.value(5).toInt());
    }

    QStringList shownIds() const { return Zd77PanelTest::ids(m_view->m_uiPluginWidgetList); }

    // The payloads of the events raised so far with that id; they leave the
    // record.
    QVariantList take(int id) { return Zd77PanelTest::take(*m_events, id); }
    QList<int> ids() const
    {
        QList<int> out;
        // The event id is the second signal argument, hence at(1). Nothing is removed, so this can
        // be polled repeatedly in a QTRY check. as_const keeps the loop from detaching the list.
        for (const QList<QVariant>& e : std::as_const(*m_events))
            out << e.at(1).toInt();
        return out;
    }

    // ---- Pointer, through the window as a user's would come ----------------
    void pointAt(QPoint p)
    {
        // The real cursor is moved as well as the synthetic event being sent, because the view
        // also looks at the cursor's position. Pending events are processed so that whatever the
        // move causes is done before the next step.
        QCursor::setPos(m_view->mapToGlobal(p));
        QCoreApplication::processEvents();
    }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        // Leaves the button down; a test must call release() itself, also after dragTo().
        pointAt(p);
        QTest::mousePress(window(), button, {}, p);
    }
    void moveTo(QPoint p)
    {
        pointAt(p);
        QTest::mouseMove(window(), p);
    }
    // Moves in steps of at most 20 pixels, as a hand does.
    void dragTo(QPoint from, QPoint to)
    {
        const QPoint d = to - from;
        // Rounds up to whole steps. From cell (0, 0) to cell (2, 3) the way is (158, 174), so (174
        // + 19) / 20 gives 9 steps of about 19 pixels. With no distance it is still one step, so
        // at least one move is sent.
        const int steps = qMax(1, (qMax(qAbs(d.x()), qAbs(d.y())) + 19) / 20);
        // Starts at 1, since the press already happened at `from`, and ends at i == steps, which
        // lands exactly on `to` whatever the rounding in between.
        for (int i = 1; i <= steps; ++i)
            moveTo(from + d * i / steps);
    }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        pointAt(p);
        QTest::mouseRelease(window(), button, {}, p);
    }
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        press(p, button);
        release(p, button);
    }
    // The hover frame follows the cursor on any event of the panel picture.
    void hover(QPoint p)
    {
        // The cursor has to be in place before the Enter event, as the frame is set from the
        // cursor's position when the event arrives.
        pointAt(p);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(form("bgWidgets"), &enter);
    }
    // A right click where the hover frame is; the menu is put away after.
    void rightClick(QPoint p)
    {
        // The frame goes to the cell first because the menu acts on the cell it marks, and an open
        // menu would lie over the panel for the next click. The pointer is null while no menu has
        // been made yet, hence the check.
        hover(p);
        press(p, Qt::RightButton);
        release(p, Qt::RightButton);
        if (QDialog* menu = m_view->m_pluginCtrlMenu)
            menu->hide();
    }
    // Presses drawer row `row` and drags its picture to `to`.
    void dragRow(int row, QPoint to)
    {
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        // The row must be scrolled into view before its rectangle is read: visualItemRect()
        // depends on the scroll position, and a press outside the viewport would miss the list.
        // The point is then mapped from the viewport to the view. The button stays down at the
        // end.
        list->scrollToItem(list->item(row));
        const QPoint at = list->viewport()->mapTo(m_view.get(), list->visualItemRect(list->item(row)).center());
        press(at);
        dragTo(at, to);
    }

    void useDrawer()
    {
        // Gives five rows: 0 the package "sys", 1 Delay, 2 Group, 3 Open, 4 Wide, which is two
        // cells across. The tests refer to these row numbers in dragRow().
        view().setupPluginCategory({node(
            QStringLiteral("sys"), {sub(kAction, QStringLiteral("Delay")), sub(kGroup, QStringLiteral("Group")),
                                    sub(kOpenApp, QStringLiteral("Open")),
                                    sub(QStringLiteral("com.orvane.wide"), QStringLiteral("Wide"), false, 2, 1)})});
    }

    // The outer frame lies one pixel outside the target on each side, 77 x 56 for one cell, and
    // the inner one exactly on it. Two cells across make an inner width of 79 + 75 = 154.
    QLabel* outerFrame() { return view().m_emptyBorderLabel; }
    QLabel* innerFrame() { return view().m_emptyBorderLabel2; }

    // Creates a default answer if there is none yet. Set it before the question comes up, because
    // the maker in init() copies the answer when it builds the dialog.
    RecordingPopup::Answer& answer(UiPopupFactory::Kind kind) { return m_popups->answers[kind]; }

private slots:
    // Runs once, ahead of the first init(), so no view exists yet when the home changes.
    void initTestCase() { useTemporaryHome(); }

    void init()
    {
        m_popups = std::make_unique<UiRecordingPopups>();
        m_popups->install(m_factory);
        m_questions.clear();
        m_nextId = 0;
        // Replaces the maker for this kind after install(), so this one stays in force: it keeps
        // each request for the checks on number, ids and name, and still hands out a recording
        // popup with the answer chosen by the test.
        m_factory.setMaker(UiPopupFactory::ProfileEventMessage, [this](const UiPopupFactory::Request& r) -> QDialog* {
            m_questions << r;
            return new RecordingPopup(UiPopupFactory::ProfileEventMessage, r,
                                      m_popups->answers.value(UiPopupFactory::ProfileEventMessage));
        });
        m_view = std::make_unique<WidgetMixer>();
        m_view->initUi();
        m_view->setPopupFactory(&m_factory);
        m_view->show();
        // Mouse events go through the window handle, so the window has to be exposed before a test
        // starts.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->activateWindow();
        // The spy is connected after the start-up, which keeps those events out of the record, and
        // before hubAnswer(). Slots run in the order they were connected, so a create event is
        // recorded before the hub places the widget and sets off further events.
        m_events = std::make_unique<QSignalSpy>(m_view.get(), &WidgetMixer::eventDidDispatch);
        connect(m_view.get(), &WidgetMixer::eventDidDispatch, this, &TestZd77PanelEditing::hubAnswer);
        m_hubPlaces = true;
        // A page change runs on for a while after it starts; pointer actions wait until the view
        // is settled.
        QTRY_VERIFY(!m_view->m_pageSwitching);
    }

    void cleanup()
    {
        // The view goes before the panel widgets, so it is never left holding widgets that have
        // been deleted under it.
        m_events.reset();
        m_view.reset();
        for (const QPointer<QWidget>& w : std::as_const(m_panelWidgets))
            delete w.data();
        m_panelWidgets.clear();
        m_popups.reset();
        // The factory outlives a single test. The message maker reads m_popups, which is null from
        // here on, and some tests put in makers of their own, so both kinds are emptied until the
        // next init().
        m_factory.setMaker(UiPopupFactory::PluginCtrlMenu, {});
        m_factory.setMaker(UiPopupFactory::ProfileEventMessage, {});
    }

    // ---- Drawer ------------------------------------------------------------------

    // The rows take their looks from the list's one sheet: a sheet per row
    // part made a connection's catalogue cost the main thread a tenth of a
    // second.
    void drawerRowsStyledByTheList()
    {
        useDrawer();
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        QCOMPARE(list->count(), 5);
        QStringList ownSheets;
        // Collects object names instead of just counting, so a failure shows which part has a
        // sheet of its own.
        for (QWidget* part : list->viewport()->findChildren<QWidget*>())
            if (!part->styleSheet().isEmpty())
                ownSheets << part->objectName();
        QCOMPARE(ownSheets, QStringList());
        QWidget* action = list->itemWidget(list->item(1));
        // The pixel colours prove that the list's sheet really reaches the rows; the check above
        // would also pass if the rows had no style at all.
        QCOMPARE(action->grab(QRect(90, 48, 1, 1)).toImage().pixelColor(0, 0), QColor(0x23, 0x23, 0x23));
        QWidget* category = list->itemWidget(list->item(0));
        QCOMPARE(category->grab(QRect(200, 2, 1, 1)).toImage().pixelColor(0, 0), QColor(40, 40, 40));
    }

    void drawerFiltersMultiActionSteps()
    {
        AudioMixer::PluginHotKeySub twoLayouts = sub(QStringLiteral("com.x.layouts"), QStringLiteral("L"), false, 1, 1);
        twoLayouts.layouts = {{0, QString(), QStringLiteral("small"), 1, 1},
                              {1, QString(), QStringLiteral("big"), 2, 2}};
        // Layout 1 is the 2 x 2 one, so this entry must show up as 2 x 2 although its own size is
        // 1 x 1. Index 5 below is past the two layouts, and 1 x 1 is expected for it.
        twoLayouts.layoutIndex = 1;
        AudioMixer::PluginHotKeySub badIndex = twoLayouts;
        badIndex.category = QStringLiteral("com.x.bad");
        badIndex.layoutIndex = 5;
        view().setupPluginCategory({
            node(QStringLiteral("onlySteps"),
                 {sub(QStringLiteral("a.1"), "S1", true), sub(QStringLiteral("a.2"), "S2", true)}),
            node(QStringLiteral("mixed"),
                 {sub(QStringLiteral("b.1"), "Step", true), sub(QStringLiteral("b.2"), "Plain"), twoLayouts, badIndex}),
            node(QStringLiteral("empty"), {}),
            node(QStringLiteral("folded"), {sub(QStringLiteral("c.1"), "C")}, false),
        });
        // "onlySteps" disappears because both its subs are for multi-actions only, and "empty"
        // because it has no subs. "mixed" and "folded" remain.
        QCOMPARE(view().m_pluginHotKeyNodes.size(), 2);
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) {
            // Each item carries a list of 100 slots under role -1. Slot 13 tells package rows from
            // action rows; a package row is recognised by its widget's name, an action row by the
            // category in slot 1.
            const QVariantList l = list->item(i)->data(-1).toList();
            QCOMPARE(l.size(), 100);
            rows << (l.at(13).toString() == QLatin1String("widgets_node")
                         ? list->itemWidget(list->item(i))->objectName()
                         : l.at(1).toString());
        }
        // b.1 is left out as a step for multi-actions only, and c.1 because its package is folded.
        QCOMPARE(rows, (QStringList{"mixed", "b.2", "com.x.layouts", "com.x.bad", "folded"}));
        const QVariantList plain = list->item(1)->data(-1).toList();
        QCOMPARE(plain.at(2).toString(), QStringLiteral("Title mixed - Plain"));
        QCOMPARE(plain.at(14).toString(), QStringLiteral("sub"));
        QCOMPARE(QPoint(plain.at(8).toInt(), plain.at(9).toInt()), QPoint(1, 1));
        const QVariantList chosen = list->item(2)->data(-1).toList();
        QCOMPARE(QPoint(chosen.at(8).toInt(), chosen.at(9).toInt()), QPoint(2, 2));
        QCOMPARE(chosen.at(10).toInt(), 1);
        const QVariantList bad = list->item(3)->data(-1).toList();
        QCOMPARE(QPoint(bad.at(8).toInt(), bad.at(9).toInt()), QPoint(1, 1));
        QCOMPARE(list->item(0)->sizeHint(), QSize(260, 34));
        QCOMPARE(list->item(1)->sizeHint(), QSize(260, 52));
        QCOMPARE(list->geometry(), QRect(44, 96, 276, 815));

        // In mixer mode the catalogue waits for the next drawer rebuild.
        view().m_editorMode = AudioMixer::PANEL_MODE_MIXER;
        // The five old rows stay while the mode is mixer. The rebuild then shows the new package
        // and its one sub, two rows, and switches the editor back to hotkey mode.
        view().setupPluginCategory({node(QStringLiteral("later"), {sub(QStringLiteral("d.1"), "D")})});
        QCOMPARE(list->count(), 5);
        view().updateHotKeyComDrawer();
        QCOMPARE(list->count(), 2);
        QCOMPARE(view().m_editorMode, int(AudioMixer::PANEL_MODE_HOTKEY));
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        // Whatever letter the version comes with, the menu shows exactly one lower-case v in
        // front; an empty version gives no entry at all.
        QTest::newRow("upper-case V") << "V2.1"
                                      << "v2.1";
        QTest::newRow("no letter") << "3.0"
                                   << "v3.0";
        QTest::newRow("lower-case v") << "v1.4"
                                      << "v1.4";
        QTest::newRow("none") << ""
                              << "";
    }

    void versionText()
    {
        QFETCH(QString, version);
        QFETCH(QString, shown);
        view().setupPluginCategory({node(QStringLiteral("p"), {sub(QStringLiteral("x"), "X")}, false, version)});
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        QWidget* cell = list->itemWidget(list->item(0));
        QStringList seen;
        // Set up before the event is sent, because a popup menu may run a loop of its own and keep
        // sendEvent() from returning. The timer reads the entries and closes the menu from within;
        // if none opened, `seen` stays empty. The 100 ms wait below is longer than the 50 ms here,
        // so it covers a menu that does not block too.
        QTimer::singleShot(50, [&seen] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    seen << a->text();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), cell->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(cell, &event);
        QTest::qWait(100);
        QCOMPARE(seen, shown.isEmpty() ? QStringList() : QStringList{shown});
    }

    void unfoldingKeepsScrollAndReports()
    {
        QList<AudioMixer::PluginHotKeyNode> nodes;
        // Thirty folded rows of 34 pixels make 1020, more than the 815 the list is high, so there
        // is something to scroll.
        for (int n = 0; n < 30; ++n)
            nodes << node(QStringLiteral("p%1").arg(n), {sub(QStringLiteral("a%1").arg(n), "A"), sub("b", "B")}, false);
        view().setupPluginCategory(nodes);
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        list->verticalScrollBar()->setValue(200);
        // Read back because the scroll bar limits the value it is given to its range; the
        // comparison after the unfolding needs the value really in force.
        const int scroll = list->verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        // The expand box of package p10, clicked.
        auto* box = list->itemWidget(list->item(10))->findChild<QAbstractButton*>(QStringLiteral("ckbExpand"));
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        // Package p10 stands in row 10, as all packages before it are folded. Unfolding it adds
        // its two subs, 30 + 2 = 32, with a10 in row 11 right below it.
        QCOMPARE(list->count(), 32);
        QCOMPARE(list->item(11)->data(-1).toList().value(1).toString(), QStringLiteral("a10"));
        QCOMPARE(list->verticalScrollBar()->value(), scroll);
        const QVariantList reported = take(AppEvent::EVENT_SIDEBAR_EXPAND);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().toList().value(1).toString(), QStringLiteral("p10"));
        // Slot 1 names the package and slot 41 holds its new state. The view's listeners get the
        // id, not the row number that the drawer sends.
        QCOMPARE(reported.first().toList().value(41).toBool(), true);

        // Rows outside the catalogue change no record; the event still goes on.
        view().eventReceived(nullptr, AppEvent::EVENT_SIDEBAR_EXPAND, QVariantList{99, true});
        view().eventReceived(nullptr, AppEvent::EVENT_MULTI_LAYOUT, QVariantList{"c", 0, 7, 1});
        view().eventReceived(nullptr, AppEvent::EVENT_MULTI_LAYOUT, QVariantList{"c", -3, 0, 1});
        QCOMPARE(take(AppEvent::EVENT_SIDEBAR_EXPAND).first().toList().value(1).toString(), QString());
        QCOMPARE(take(AppEvent::EVENT_MULTI_LAYOUT).size(), 2);
        QCOMPARE(list->count(), 32);
        // Valid indices this time: layout 1 is stored in the first sub of package 0. The event
        // that goes on is rearranged, with the layout in slot 0 and the category in slot 1.
        view().eventReceived(nullptr, AppEvent::EVENT_MULTI_LAYOUT, QVariantList{"a0", 0, 0, 1});
        QCOMPARE(view().m_pluginHotKeyNodes.at(0).subs.at(0).layoutIndex, 1);
        const QVariantList layout = take(AppEvent::EVENT_MULTI_LAYOUT).first().toList();
        QCOMPARE(layout.value(0).toInt(), 1);
        QCOMPARE(layout.value(1).toString(), QStringLiteral("a0"));
    }

    void packageMarks()
    {
        view().setupPluginCategory(
            {node(QStringLiteral("a"), {sub("x", "X")}), node(QStringLiteral("b"), {sub("y", "Y")})});
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        // Looks the widget up on each call, because a rebuild of the drawer replaces the row
        // widgets and a kept pointer would dangle. Row 0 is package a and row 2 is package b, each
        // followed by its one action.
        const auto button = [list](int row, const char* name) {
            return list->itemWidget(list->item(row))->findChild<QWidget*>(QLatin1String(name));
        };
        view().needUpgradePackageId(QStringLiteral("a"));
        view().needUpgradePackageId(QStringLiteral("b"));
        view().needUpgradePackageId(QStringLiteral("unknown"));
        QVERIFY(!button(0, "btnUpgradePlugin")->isHidden());
        // The mark survives a rebuild.
        view().updateHotKeyComDrawer();
        QVERIFY(!button(0, "btnUpgradePlugin")->isHidden());
        // Halfway through, the package still counts as needing the upgrade, no tip event is
        // raised, and the package cannot be deleted. Cancelling brings back the delete button and
        // the upgrade mark.
        view().upgradingPackage(QStringLiteral("a"), 50);
        QVERIFY(view().m_upgradePackages.contains(QStringLiteral("a")));
        QVERIFY(take(AppEvent::EVENT_STORE_UPGRADE_TIP).isEmpty());
        QVERIFY(!button(0, "btnDeletePackage")->isEnabled());
        view().cancelUpdatingPackageId(QStringLiteral("a"));
        QVERIFY(button(0, "btnDeletePackage")->isEnabled());
        QVERIFY(button(0, "bgDownloadLevel")->isHidden());
        QVERIFY(!button(0, "btnUpgradePlugin")->isHidden());

        // The tip event tells whether any package is still marked. When a reaches 100 it is true
        // because b is left, and when b follows it is false. "unknown" is taken out first so that
        // it cannot keep the tip at true.
        view().removeNeedUpgradePackageId(QStringLiteral("unknown"));
        view().upgradingPackage(QStringLiteral("a"), 100);
        QCOMPARE(take(AppEvent::EVENT_STORE_UPGRADE_TIP), QVariantList{true});
        QCOMPARE(button(2 - 1 + 1, "imgDownloadLevel")->isHidden(), true);
        view().upgradingPackage(QStringLiteral("b"), 100);
        QCOMPARE(take(AppEvent::EVENT_STORE_UPGRADE_TIP), QVariantList{false});
        QCOMPARE(button(2, "imgDownloadLevel")->width(), 24);
        view().updateHotKeyComDrawer();
        QVERIFY(button(0, "btnUpgradePlugin")->isHidden());
    }

    void packageButtons()
    {
        view().setupPluginCategory({node(QStringLiteral("pkg.a"), {sub("x", "X")})});
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        auto* remove = list->itemWidget(list->item(0))->findChild<QPushButton*>(QStringLiteral("btnDeletePackage"));
        QTest::mouseClick(remove, Qt::LeftButton);
        // value(0) rather than first(): if no event was raised, this yields an empty object and a
        // failed comparison with a readable message instead of a crash.
        const QJsonObject named = take(AppEvent::UNINSTALL_PACKAGE).value(0).toJsonObject();
        QCOMPARE(named, (QJsonObject{{"packageId", "pkg.a"}, {"packageName", "Title pkg.a"}}));
        // Index 4 is past the only package. The event still goes out, with empty strings for both
        // fields.
        view().eventReceived(nullptr, AppEvent::EVENT_PACKAGE_UPGRADE_CLICKED, QVariantList{4});
        QCOMPARE(take(AppEvent::EVENT_STORE_UPDATE_PACKAGE).value(0).toJsonObject(),
                 (QJsonObject{{"packageId", ""}, {"packageName", ""}}));
        // The view turns its buttons' clicks into events of their own; the raw delete click is not
        // passed on.
        QVERIFY(take(AppEvent::EVENT_PACKAGE_DELETE_CLICKED).isEmpty());
    }

    // ---- Creating --------------------------------------------------------------

    void createByDraggingARow()
    {
        useDrawer();
        // Filling the drawer and opening the page may raise events as well; clearing the record
        // leaves just those of the drag.
        m_events->clear();
        dragRow(1, cellCentre(2, 1));
        QVERIFY(view().m_movingWidget);
        QVERIFY(!outerFrame()->isHidden());
        // One pixel outside cell (2, 1): (564, 223), 77 x 56.
        QCOMPARE(outerFrame()->geometry(), QRect(cell(2, 1) - QPoint(1, 1), QSize(77, 56)));
        QCOMPARE(view().cursor().shape(), Qt::CrossCursor);
        release(cellCentre(2, 1));

        const QVariantList made = take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN);
        QCOMPARE(made.size(), 1);
        // Slots of a create event: 1 category, 2 title, 3 the sort of place, 4 type, 5 page, 6 and
        // 7 grid place, 8 and 9 size, 10 layout index, 11 group id. Slot 44 is 0 for a drawer row
        // and 1 for a file drop, and 45 onwards are filled only for a drop.
        const QVariantList l = made.first().toList();
        QCOMPARE(l.size(), 100);
        QCOMPARE(l.at(1).toString(), kAction);
        QCOMPARE(l.at(2).toString(), QStringLiteral("Title sys - Delay"));
        QCOMPARE(l.at(3).toString(), QStringLiteral("widget"));
        QCOMPARE(l.at(4).toString(), QStringLiteral("hotkey"));
        QCOMPARE(l.at(5).toInt(), 2);
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(2, 1));
        QCOMPARE(QPoint(l.at(8).toInt(), l.at(9).toInt()), QPoint(1, 1));
        QCOMPARE(l.at(10).toInt(), 0);
        QCOMPARE(l.at(11).toString(), QString());
        QCOMPARE(l.at(44).toInt(), 0);
        QVERIFY(!l.at(45).isValid());
        // Placed by the hub, it is the focused action and asked for its view.
        QVERIFY(view().m_focusPlugin);
        QCOMPARE(view().m_focusPlugin->objectName(), QStringLiteral("new1"));
        QVERIFY(!view().m_focusBorderLabel->isHidden());
        QCOMPARE(take(AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO).value(0).toList().value(24).toString(),
                 QStringLiteral("new1"));
        // The dragged picture goes a little after the release, so this waits. The next line makes
        // sure nothing holds the mouse grab any longer, which would swallow later clicks.
        QTRY_VERIFY(!view().m_movingWidget);
        QVERIFY(!QWidget::mouseGrabber());
        QCOMPARE(QCursor::pos(), view().mapToGlobal(cellCentre(2, 1)) - QPoint(1, 0));
        QCOMPARE(view().cursor().shape(), Qt::ArrowCursor);
    }

    void createOnAKeyInsideAGroup()
    {
        useDrawer();
        place(QStringLiteral("g"), 0, 0, 2, 1, 1, kGroup);
        view().triggerScreenPlugin(0, 0);
        QTRY_VERIFY(!view().m_pageSwitching);
        view().updateFunctionKeyLedSetting(1, Qt::red, Qt::red, Qt::red, Qt::red);
        m_events->clear();
        dragRow(1, keyCentre(1));
        release(keyCentre(1));
        const QVariantList l = take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).value(0).toList();
        QCOMPARE(l.at(3).toString(), QStringLiteral("function_key"));
        // A create event gives keys as 100 plus column and 100 plus row, so key 1 at the upper
        // right is (101, 100). The group id is empty and the page is 2 although group g is open:
        // keys do not belong to a group.
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(101, 100));
        QCOMPARE(l.at(11).toString(), QString());
        QCOMPARE(l.at(5).toInt(), 2);
        // The LED event comes with a delay, so ids() is polled; it leaves the record as it is.
        QTRY_VERIFY_WITH_TIMEOUT(ids().contains(AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER), 2000);
    }

    void newGroupGetsItsWayBack()
    {
        useDrawer();
        m_events->clear();
        dragRow(2, cellCentre(3, 2));
        release(cellCentre(3, 2));
        // Taking the group's own create event out here makes the count two lines below refer to
        // the second one alone.
        QCOMPARE(take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).size(), 1);
        QCOMPARE(view().m_selectedGroupId, QStringLiteral("new1"));
        QTRY_COMPARE_WITH_TIMEOUT(ids().count(AppEvent::PLUGIN_TASK_CREATE_PLUGIN), 1, 3000);
        // A new group is followed by a create event for its way back: cell (0, 0) of page -1, with
        // the new group's id in slot 11. hubAnswer() places it as "new2", but focus stays on the
        // group.
        const QVariantList back = take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).first().toList();
        QCOMPARE(back.at(1).toString(), kGroupBack);
        QCOMPARE(back.at(2).toString(), QStringLiteral("LAB_GROUP_TITLE - LAB_GROUP_BACK_TITLE"));
        QCOMPARE(back.at(3).toString(), QStringLiteral("widget"));
        QCOMPARE(back.at(4).toString(), QStringLiteral("hotkey"));
        QCOMPARE(back.at(5).toInt(), -1);
        QCOMPARE(QPoint(back.at(6).toInt(), back.at(7).toInt()), QPoint(0, 0));
        QCOMPARE(QPoint(back.at(8).toInt(), back.at(9).toInt()), QPoint(1, 1));
        QCOMPARE(back.at(11).toString(), QStringLiteral("new1"));
        // Hidden until the group opens; it took no focus.
        QCOMPARE(view().m_focusPlugin->objectName(), QStringLiteral("new1"));
    }

    void sixthGroupLevelIsRefused()
    {
        useDrawer();
        // Five open groups are set directly instead of being built one by one. A group dropped now
        // would open a sixth level.
        view().m_groupStack = {"g1", "g2", "g3", "g4", "g5"};
        m_events->clear();
        dragRow(2, cellCentre(3, 2));
        QVERIFY(outerFrame()->isHidden());
        QCOMPARE(view().cursor().shape(), Qt::ForbiddenCursor);
        release(cellCentre(3, 2));
        QCOMPARE(take(AppEvent::EVENT_GA_CREATE_HOTKEY_FAIL), QVariantList{QStringLiteral("Cancel")});
        QVERIFY(take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).isEmpty());
        QVERIFY(!view().m_isMoving && !view().m_isDragging);
        // The grab is let go slightly after the release. Without this wait the press on the next
        // row could still go to the old grabber.
        QTRY_VERIFY(!QWidget::mouseGrabber());
        // Any other action may still go there.
        dragRow(1, cellCentre(3, 2));
        QVERIFY(!outerFrame()->isHidden());
        release(cellCentre(3, 2));
        QCOMPARE(take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).size(), 1);
    }

    void creationDragEndsWithoutTarget()
    {
        useDrawer();
        place(QStringLiteral("back"), 0, 0, 2, 1, 1, kGroupBack);
        m_events->clear();
        // Over a way back: refused; released there: cancelled.
        dragRow(1, cellCentre(0, 0));
        moveTo(cellCentre(0, 0) + QPoint(2, 0));
        QVERIFY(outerFrame()->isHidden());
        release(cellCentre(0, 0) + QPoint(2, 0));
        // A release over a refused place reports "Cancel", while leaving the view reports "Out of
        // Window" at once, without waiting for the release. That later release must add no further
        // event.
        QCOMPARE(take(AppEvent::EVENT_GA_CREATE_HOTKEY_FAIL), QVariantList{QStringLiteral("Cancel")});
        // Leaving the view ends the drag at once.
        dragRow(1, cellCentre(1, 1));
        // Off every window: no cursor position to set there.
        QTest::mouseMove(window(), QPoint(-5, 300));
        QCOMPARE(take(AppEvent::EVENT_GA_CREATE_HOTKEY_FAIL), QVariantList{QStringLiteral("Out of Window")});
        QVERIFY(!view().m_movingWidget);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(-5, 300));
        QVERIFY(take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).isEmpty());
        QVERIFY(take(AppEvent::EVENT_GA_CREATE_HOTKEY_FAIL).isEmpty());
        // A package row starts nothing.
        QListWidget* list = form<QListWidget>("listWidgetComDrawer");
        const QPoint at = list->viewport()->mapTo(m_view.get(), list->visualItemRect(list->item(0)).center());
        press(at);
        QVERIFY(!view().m_movingWidget);
        release(at);
    }

    // ---- Moving ----------------------------------------------------------------

    void moveToAFreeCell()
    {
        place(QStringLiteral("a"), 0, 0);
        m_events->clear();
        press(cellCentre(0, 0));
        QVERIFY(view().m_focusPlugin);
        // The property view is asked for on the press, not on the release, so it arrives even if a
        // drag follows.
        QCOMPARE(take(AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO).size(), 1);
        dragTo(cellCentre(0, 0), cellCentre(2, 3));
        QVERIFY(view().m_isDragging);
        QVERIFY(view().m_focusBorderLabel->isHidden());
        // The panel widget follows on the virtual panel's grid.
        QCOMPARE(view().getPluginById("a")->pos(), QPoint(121 + 158 * 2, 185 + 116 * 3));
        release(cellCentre(2, 3));
        const QVariantList moves = take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN);
        // The moves in between change only positions on the screen; the single update event comes
        // with the release.
        QCOMPARE(moves.size(), 1);
        const QVariantList l = moves.first().toList();
        QCOMPARE(l.at(0).toString(), QStringLiteral("a"));
        QCOMPARE(l.at(3).toString(), QStringLiteral("widget"));
        QCOMPARE(l.at(5).toInt(), 2);
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(2, 3));
        QCOMPARE(l.at(11).toString(), QString());
        QCOMPARE(view().getUiPluginById("a")->pos(), cell(2, 3));
        QVERIFY(!view().m_isDragging);
    }

    // The hub places an action that already stands elsewhere on the panel:
    // one editor stays, at the new place.
    void placingAgainLeavesOneEditor()
    {
        QWidget* a = place(QStringLiteral("a"), 0, 0);
        view().setupPluginPos(a, 2, 3, 2);
        // Widgets released with deleteLater() live on until these events are delivered. Without
        // this line the old editor could still be found below and be counted as a second one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QLabel*> editors = view().findChildren<QLabel*>(QStringLiteral("a"), Qt::FindDirectChildrenOnly);
        QCOMPARE(editors.size(), 1);
        QCOMPARE(editors.first()->pos(), cell(2, 3));
        QCOMPARE(shownIds(), QStringList{QStringLiteral("a")});
        press(cellCentre(2, 3));
        QCOMPARE(view().m_focusPlugin.data(), editors.first());
        release(cellCentre(2, 3));
    }

    void moveOntoAKey()
    {
        place(QStringLiteral("g"), 4, 3, 2, 1, 1, kGroup);
        // The action belongs to group g, so it is shown only once g is opened by the next line,
        // which names the group by its cell.
        place(QStringLiteral("a"), 1, 1, -1, 1, 1, kAction, QStringLiteral("g"));
        view().triggerScreenPlugin(4, 3);
        view().updateFunctionKeyLedSetting(1, Qt::red, Qt::red, Qt::red, Qt::red);
        m_events->clear();
        press(cellCentre(1, 1));
        dragTo(cellCentre(1, 1), keyCentre(2));
        QCOMPARE(outerFrame()->geometry(), QRect(QPoint(872, 316), QSize(77, 56)));
        release(keyCentre(2));
        const QVariantList l = take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).value(0).toList();
        QCOMPARE(l.at(3).toString(), QStringLiteral("function_key"));
        // An update event counts keys from 0, not from 100 as a create event does: key 2 at the
        // lower left is column 0, row 1. The move also takes the action out of its group, so slot
        // 11 is empty.
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(0, 1));
        QCOMPARE(l.at(11).toString(), QString());
        // The LED event must not be raised at once, only after a delay, which the next line waits
        // for.
        QVERIFY(take(AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(ids().contains(AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER), 2000);

        // A two-cell action may not go beyond the grid.
        place(QStringLiteral("wide"), 0, 0, -1, 2, 1, kAction, QStringLiteral("g"));
        press(cellCentre(0, 0));
        dragTo(cellCentre(0, 0), keyCentre(0));
        QCOMPARE(view().cursor().shape(), Qt::ForbiddenCursor);
        QVERIFY(outerFrame()->isHidden());
        release(keyCentre(0));
        QVERIFY(take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).isEmpty());
        QCOMPARE(view().getUiPluginById("wide")->pos(), cell(0, 0));
    }

    void swapAndRefusal()
    {
        place(QStringLiteral("a"), 0, 0);
        place(QStringLiteral("b"), 2, 0);
        m_events->clear();
        press(cellCentre(0, 0));
        dragTo(cellCentre(0, 0), cellCentre(2, 0));
        // This frame colour marks a swap: there is exactly one action under the target, and
        // m_switchPlugin holds it until the release.
        QVERIFY(outerFrame()->styleSheet().contains(QLatin1String("rgb(128,87,26)")));
        QCOMPARE(view().m_switchPlugin->objectName(), QStringLiteral("b"));
        release(cellCentre(2, 0));
        QStringList order;
        for (const QVariant& e : take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN))
            order << e.toList().at(0).toString() + QLatin1Char('@') + e.toList().at(6).toString();
        // The dragged action is reported first with its new column, then the one it displaced with
        // the column that became free.
        QCOMPARE(order, (QStringList{"a@2", "b@0"}));
        QCOMPARE(view().getUiPluginById("b")->pos(), cell(0, 0));

        // Two actions under the target: grey frame, and the action returns.
        place(QStringLiteral("c"), 3, 0);
        place(QStringLiteral("wide"), 0, 2, 2, 2, 1);
        // The middle of an action two cells wide is at 77 pixels, 40 to the right of the first
        // cell's centre. After the swap, a stands at (2, 0) and c at (3, 0), so the target covers
        // both and no swap is possible.
        press(cellCentre(0, 2) + QPoint(40, 0));
        dragTo(cellCentre(0, 2) + QPoint(40, 0), cellCentre(2, 0) + QPoint(40, 0));
        QVERIFY(outerFrame()->styleSheet().contains(QLatin1String("rgba(0,0,0,30%)")));
        QVERIFY(innerFrame()->styleSheet().contains(QLatin1String("rgba(0,0,0,30%)")));
        QCOMPARE(innerFrame()->geometry(), QRect(cell(2, 0), QSize(154, 54)));
        release(cellCentre(2, 0) + QPoint(40, 0));
        // A refused move raises an update event too, with the old cell.
        const QVariantList back = take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN);
        QCOMPARE(back.size(), 1);
        QCOMPARE(QPoint(back.first().toList().at(6).toInt(), back.first().toList().at(7).toInt()), QPoint(0, 2));
        QCOMPARE(view().getUiPluginById("wide")->pos(), cell(0, 2));
        // Nothing else moved: the two actions under the refused target keep
        // their cells, and nothing was deleted.
        QCOMPARE(view().getUiPluginById("a")->pos(), cell(2, 0));
        QCOMPARE(view().getUiPluginById("c")->pos(), cell(3, 0));
        QVERIFY(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN).isEmpty());
    }

    void wayBackNeverMovesNorDeletesByKey()
    {
        place(QStringLiteral("g"), 0, 0, 2, 1, 1, kGroup);
        place(QStringLiteral("back"), 0, 0, -1, 1, 1, kGroupBack, QStringLiteral("g"));
        view().triggerScreenPlugin(0, 0);
        // With the question turned off, a deletion would go through at once, so the missing delete
        // event shows a real refusal and not a question left unanswered.
        view().m_noAskDelete = true;
        m_events->clear();
        hover(cellCentre(0, 0));
        press(cellCentre(0, 0));
        QVERIFY(!form<QPushButton>("btnDeletePlugin")->isEnabled());
        dragTo(cellCentre(0, 0), cellCentre(2, 2));
        QCOMPARE(view().getUiPluginById("back")->pos(), cell(0, 0));
        release(cellCentre(2, 2));
        QVERIFY(take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).isEmpty());
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QVERIFY(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN).isEmpty());
        QVERIFY(view().getUiPluginById("back"));
    }

    void pageEdgeTurnsThePageAndOverwrites_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void pageEdgeTurnsThePageAndOverwrites()
    {
        QFETCH(bool, confirm);
        // Has to be set before the release, as the question is answered within it.
        answer(UiPopupFactory::ProfileEventMessage).confirmed = confirm;
        place(QStringLiteral("a"), 4, 1, 2);
        place(QStringLiteral("covered"), 3, 1, 3);
        m_events->clear();
        press(cellCentre(4, 1));
        // The grid ends at x = 798 and the keys begin at 873, so 836 lies between them. Holding
        // the pointer there shows the edge marker and turns the page after a while; the same press
        // then carries on on page 3.
        dragTo(cellCentre(4, 1), QPoint(836, cellCentre(4, 1).y()));
        QVERIFY(!view().m_pageEdgeMarker->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(view().m_currentPage, 3, 5000);
        dragTo(QPoint(836, cellCentre(4, 1).y()), cellCentre(3, 1));
        release(cellCentre(3, 1));
        // Within one page, a single action under the target swaps places. After a page change it
        // would be overwritten, so question 413 is asked with its id.
        QCOMPARE(m_questions.size(), 1);
        QCOMPARE(m_questions.first().number, 413);
        QCOMPARE(m_questions.first().ids, QStringList{"covered"});
        if (confirm) {
            // On yes, the covered action is deleted and the move is reported with page 3; that
            // page stays in view and shows only a.
            QCOMPARE(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN), QVariantList{QStringLiteral("covered")});
            const QVariantList l = take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).value(0).toList();
            QCOMPARE(l.at(0).toString(), QStringLiteral("a"));
            QCOMPARE(l.at(5).toInt(), 3);
            QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(3, 1));
            QCOMPARE(shownIds(), QStringList{"a"});
        } else {
            QVERIFY(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN).isEmpty());
            QVERIFY(take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).isEmpty());
            // Back to its stored cell, off the shown page.
            QCOMPARE(shownIds(), QStringList{"covered"});
            QWidget* panel = view().getPluginById("a");
            QVERIFY(panel->isHidden());
            // The stored cell is still (4, 1), which is (753, 301) on the virtual panel. As page 2
            // is no longer shown, the widget is hidden and a has neither an editor widget nor
            // focus.
            QCOMPARE(panel->pos(), QPoint(121 + 158 * 4, 185 + 116));
            QVERIFY(!view().m_focusPlugin);
        }
    }

    void secondClickOpensAGroup()
    {
        place(QStringLiteral("g"), 1, 1, 2, 1, 1, kGroup);
        place(QStringLiteral("in"), 3, 3, -1, 1, 1, kAction, QStringLiteral("g"));
        hover(cellCentre(1, 1));
        click(cellCentre(1, 1));
        QCOMPARE(view().m_selectedGroupId, QStringLiteral("g"));
        QCOMPARE(QCursor::pos(), view().mapToGlobal(cellCentre(1, 1)) - QPoint(1, 0));
        // The first click only selects the group.
        QVERIFY(view().m_groupStack.isEmpty());
        // A click on an empty cell drops the selection.
        hover(cellCentre(4, 0));
        click(cellCentre(4, 0));
        // With the selection gone, the next click on the group counts as a first one again, and
        // only the one after it opens the group.
        QVERIFY(view().m_selectedGroupId.isEmpty());
        hover(cellCentre(1, 1));
        click(cellCentre(1, 1));
        QVERIFY(view().m_groupStack.isEmpty());
        hover(cellCentre(1, 1) + QPoint(1, 0));
        click(cellCentre(1, 1) + QPoint(1, 0));
        QCOMPARE(view().m_groupStack, QStringList{"g"});
        QCOMPARE(shownIds(), QStringList{"in"});
    }

    // ---- Context menu, copy, paste, delete ----------------------------------------

    void contextMenuOnEmptyAndPlacedCells()
    {
        // Uses the real menu dialog here instead of the recording popup, since the test is about
        // its buttons and their enabled state.
        m_factory.setMaker(UiPopupFactory::PluginCtrlMenu,
                           [](const UiPopupFactory::Request& r) { return new DialogPluginCtrlMenu(r.parent); });
        place(QStringLiteral("a"), 0, 0);
        hover(cellCentre(3, 2));
        press(cellCentre(3, 2), Qt::RightButton);
        QDialog* menu = view().m_pluginCtrlMenu;
        QVERIFY(menu && menu->isVisible());
        const QPoint global = view().mapToGlobal(cellCentre(3, 2));
        QCOMPARE(menu->pos(), global - QPoint(15, 12));
        const auto button = [menu](const char* name) { return menu->findChild<QPushButton*>(QLatin1String(name)); };
        QVERIFY(!button("btnCopyPlugin")->isEnabled());
        QVERIFY(!button("btnDeletePlugin")->isEnabled());
        // Nothing has been copied yet, so paste is off even on an empty cell; later in the test it
        // is on for the same cell.
        QVERIFY(!button("btnPastePlugin")->isEnabled());
        release(cellCentre(3, 2), Qt::RightButton);
        // The target is the frame's rectangle, one pixel larger than the cell on each side.
        QCOMPARE(view().m_pasteTargetRect, QRect(cell(3, 2) - QPoint(1, 1), QSize(77, 56)));
        menu->hide();

        hover(cellCentre(0, 0));
        press(cellCentre(0, 0), Qt::RightButton);
        QVERIFY(button("btnCopyPlugin")->isEnabled());
        QVERIFY(button("btnDeletePlugin")->isEnabled());
        release(cellCentre(0, 0), Qt::RightButton);
        QTest::mouseClick(button("btnCopyPlugin"), Qt::LeftButton);
        QVERIFY(menu->isHidden());

        // Paste onto the empty cell.
        hover(cellCentre(3, 2));
        press(cellCentre(3, 2), Qt::RightButton);
        QVERIFY(button("btnPastePlugin")->isEnabled());
        QVERIFY(!button("btnCopyPlugin")->isEnabled());
        release(cellCentre(3, 2), Qt::RightButton);
        m_events->clear();
        QTest::mouseClick(button("btnPastePlugin"), Qt::LeftButton);
        const QVariantList l = take(AppEvent::PLUGIN_TASK_PASTE_PLUGIN).value(0).toList();
        // Slot 0 holds the id of the action that was copied; the copy gets its own id from the
        // hub, "new1" here. Page and cell are those of the target.
        QCOMPARE(l.at(0).toString(), QStringLiteral("a"));
        QCOMPARE(l.at(1).toString(), kAction);
        QCOMPARE(l.at(2).toString(), QStringLiteral("Title a"));
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(3, 2));
        QCOMPARE(l.at(5).toInt(), 2);
        QVERIFY(view().getUiPluginById("new1"));

        // A way back offers nothing.
        place(QStringLiteral("back"), 4, 3, 2, 1, 1, kGroupBack);
        hover(cellCentre(4, 3));
        press(cellCentre(4, 3), Qt::RightButton);
        QVERIFY(!button("btnCopyPlugin")->isEnabled());
        QVERIFY(!button("btnPastePlugin")->isEnabled());
        QVERIFY(!button("btnDeletePlugin")->isEnabled());
        release(cellCentre(4, 3), Qt::RightButton);
    }

    void pasteOfADeletedAction()
    {
        place(QStringLiteral("a"), 0, 0);
        view().m_noAskDelete = true;
        rightClick(cellCentre(0, 0));
        RecordingPopup* menu = m_popups->last(UiPopupFactory::PluginCtrlMenu);
        QVERIFY(menu);
        // raiseEvent() stands for a click in the menu: 0 copies, 1 pastes and 2 deletes.
        menu->raiseEvent(0, 0); // Copy
        QCOMPARE(menu->keptPluginId, QStringLiteral("a"));
        QVERIFY(menu->calls.contains(QStringLiteral("updatePasteState(1)")));
        menu->raiseEvent(2, 0); // Delete
        QCOMPARE(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN), QVariantList{QStringLiteral("a")});
        rightClick(cellCentre(1, 0));
        // The menu still remembers "a", but that action was deleted in between, so no paste event
        // is raised and the error popup comes instead.
        menu->raiseEvent(1, QStringLiteral("a")); // Paste
        QVERIFY(take(AppEvent::PLUGIN_TASK_PASTE_PLUGIN).isEmpty());
        QCOMPARE(m_popups->count(UiPopupFactory::PastePluginError), 1);
        QVERIFY(m_popups->made.last().isNull()); // destroyed after the paste
        // After deleting the focused action: copy, delete and a drag do nothing.
        QVERIFY(!view().m_focusPlugin);
        menu->raiseEvent(0, 0);
        menu->raiseEvent(2, 0);
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        press(cellCentre(0, 0));
        dragTo(cellCentre(0, 0), cellCentre(2, 2));
        release(cellCentre(2, 2));
        QVERIFY(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN).isEmpty());
        QVERIFY(take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).isEmpty());
    }

    void pasteOverTwoActionsWithoutAsking()
    {
        place(QStringLiteral("wide"), 0, 3, 2, 2, 1);
        place(QStringLiteral("x"), 3, 0);
        place(QStringLiteral("y"), 4, 0);
        // Overwriting goes ahead without a question, which m_questions confirms below by staying
        // empty.
        view().m_noAskOverwrite = true;
        rightClick(cellCentre(0, 3));
        RecordingPopup* menu = m_popups->last(UiPopupFactory::PluginCtrlMenu);
        menu->raiseEvent(0, 0);
        rightClick(cellCentre(3, 0));
        // A copy two cells wide from column 4 would hang over.
        m_events->clear();
        // From column 3, the copy fills columns 3 and 4 and so covers both x and y.
        menu->raiseEvent(1, QStringLiteral("wide"));
        // The copy first, then each covered action in list order.
        const QList<int> order = ids();
        QCOMPARE(order.indexOf(AppEvent::PLUGIN_TASK_PASTE_PLUGIN), 0);
        QVERIFY(order.indexOf(AppEvent::PLUGIN_TASK_DELETE_PLUGIN) > 0);
        QCOMPARE(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN), (QVariantList{QStringLiteral("x"), QStringLiteral("y")}));
        QCOMPARE(take(AppEvent::PLUGIN_TASK_PASTE_PLUGIN).size(), 1);
        QVERIFY(m_questions.isEmpty());
        QVERIFY(form<QPushButton>("btnDeletePlugin")->isEnabled() == false);

        // Here the copy would need columns 4 and 5, and 4 is the last one, so it is refused with
        // the error popup.
        rightClick(cellCentre(4, 3));
        menu->raiseEvent(1, QStringLiteral("wide"));
        QVERIFY(take(AppEvent::PLUGIN_TASK_PASTE_PLUGIN).isEmpty());
        QCOMPARE(m_popups->count(UiPopupFactory::PastePluginError), 1);
    }

    void deleteByKeyAndButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        // Key 0 stands for a click on the panel's delete button instead of a key press.
        QTest::newRow("property panel button") << 0;
    }

    void deleteByKeyAndButton()
    {
        QFETCH(int, key);
        answer(UiPopupFactory::ProfileEventMessage).confirmed = true;
        // Grid values (100, 101) are the lower left key, which is why the click below goes to
        // keyCentre(2).
        place(QStringLiteral("a"), 100, 101, 0);
        place(QStringLiteral("b"), 1, 1);
        view().updateFunctionKeyLedSetting(1, Qt::red, Qt::red, Qt::red, Qt::red);
        click(keyCentre(2));
        QVERIFY(view().m_focusPlugin);
        auto* property = new QLabel;
        // The view does not delete a property view it was given, so the test keeps it for
        // cleanup().
        m_panelWidgets << property;
        property->setObjectName(QStringLiteral("a"));
        view().setupPluginInfo(property, true); // the hub's answer: enables the button
        m_events->clear();
        if (key)
            QTest::keyClick(m_view.get(), Qt::Key(key));
        else
            QTest::mouseClick(form<QPushButton>("btnDeletePlugin"), Qt::LeftButton);
        QCOMPARE(m_questions.size(), 1);
        // Deleting is asked with number 405 and the action's title, unlike overwriting, which uses
        // 413.
        QCOMPARE(m_questions.first().number, 405);
        QCOMPARE(m_questions.first().ids, QStringList{"a"});
        QCOMPARE(m_questions.first().name, QStringLiteral("Title a"));
        QCOMPARE(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN), QVariantList{QStringLiteral("a")});
        QVERIFY(!view().getUiPluginById("a"));
        QVERIFY(!view().m_focusPlugin && !view().m_selectedPlugin);
        QVERIFY(view().m_focusBorderLabel->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(ids().contains(AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER), 2000);
        // Other keys do nothing.
        click(cellCentre(1, 1));
        QTest::keyClick(m_view.get(), Qt::Key_X);
        QVERIFY(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN).isEmpty());
    }

    void deletingAGroupReloadsTheProfile()
    {
        place(QStringLiteral("g"), 0, 0, 2, 1, 1, kGroup);
        place(QStringLiteral("other"), 1, 0);
        view().m_currentWidgetsProfile.id = QStringLiteral("profile-1");
        m_events->clear();
        view().deletePluginById(QStringLiteral("g"));
        // The group's own delete event comes first, then the one for its contents, with the group
        // id in slot 24 and the profile id in slot 21.
        QCOMPARE(ids(), (QList<int>{AppEvent::PLUGIN_TASK_DELETE_PLUGIN, AppEvent::PLUGIN_TASK_DELETE_GROUP_PLUGIN}));
        const QVariantList group = take(AppEvent::PLUGIN_TASK_DELETE_GROUP_PLUGIN).first().toList();
        QCOMPARE(group.value(24).toString(), QStringLiteral("g"));
        QCOMPARE(group.value(21).toString(), QStringLiteral("profile-1"));
        // "other" is not in the group, yet it is gone from the lists as well: they are emptied
        // completely for the reload.
        QVERIFY(view().m_pluginWidgetList.isEmpty() && view().m_uiPluginWidgetList.isEmpty());
        // The panel widgets stay with their owner.
        for (const QPointer<QWidget>& w : std::as_const(m_panelWidgets))
            QVERIFY(w);
        // A 413 with no ids deletes nothing and closes the panel.
        m_events->clear();
        view().eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, OrvSlotList::build({}));
        QVERIFY(take(AppEvent::PLUGIN_TASK_DELETE_PLUGIN).isEmpty());
    }

    void importAndPassThrough()
    {
        const QVariantMap import{{"path", "/x/p.zip"}, {"profileTitle", "P"}};
        view().eventReceived(nullptr, AppEvent::EVENT_HOTKEY_PROFILE_DOWNLOADED, import);
        // Only the request for the importing window is raised at once. The downloaded profile
        // follows when the event loop runs again, so the window comes first.
        QCOMPARE(ids(), QList<int>{AppEvent::EVENT_SHOW_PROFILE_IMPORTING_WINDOW});
        QTRY_COMPARE(ids().size(), 2);
        QCOMPARE(take(AppEvent::EVENT_HOTKEY_PROFILE_DOWNLOADED), QVariantList{import});
        for (int id : {AppEvent::PLUGIN_TASK_OVERWRITE_PASTE, AppEvent::SETTING_EVENT_EXPORT_HOTKEY_PROFILE}) {
            view().eventReceived(this, id, QStringLiteral("same"));
            // The events pass through with the same payload, but the view puts itself in as the
            // sender in place of the original one.
            QCOMPARE(m_events->last().at(0).value<QObject*>(), static_cast<QObject*>(m_view.get()));
            QCOMPARE(take(id), QVariantList{QStringLiteral("same")});
        }
        view().eventReceived(this, AppEvent::EVENT_PLUGIN_OVERWRITE_TIP, true);
        QVERIFY(view().m_noAskOverwrite);
        QCOMPARE(take(AppEvent::EVENT_PLUGIN_OVERWRITE_TIP), QVariantList{true});
    }

    // ---- Drops from other programs -----------------------------------------------

    void drops_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("application bundle") << "Foo.app" << true;
        QTest::newRow("one file") << "notes.txt" << true;
        QTest::newRow("two files") << "two" << false;
        QTest::newRow("plain folder") << "Folder" << false;
        QTest::newRow("no uri list") << "text" << false;
        QTest::newRow("dangling link") << "dangling" << false;
    }

    void drops()
    {
        QFETCH(QString, what);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath("Foo.app")));
        QVERIFY(QDir().mkpath(dir.filePath("Folder")));
        QFile file(dir.filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Links to a target that does not exist, so the path leads to nothing and the drop must be
        // refused.
        QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("dangling")));

        auto* mime = new QMimeData;
        if (what == QLatin1String("text"))
            mime->setText(dir.filePath("notes.txt"));
        else if (what == QLatin1String("two"))
            mime->setUrls(
                {QUrl::fromLocalFile(dir.filePath("notes.txt")), QUrl::fromLocalFile(dir.filePath("Foo.app"))});
        else
            mime->setUrls({QUrl::fromLocalFile(dir.filePath(what))});
        // Drag events do not take over the data, so it must outlive all three events; they are
        // declared later and therefore destroyed earlier.
        std::unique_ptr<QMimeData> owned(mime);

        m_events->clear();
        pointAt(cellCentre(2, 2));
        QDragEnterEvent enter(cellCentre(2, 2), Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view.get(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QCOMPARE(bool(view().m_movingWidget), accepted);
        // A refused enter must leave no trace: no moving picture and no active drop.
        QCOMPARE(view().m_dropActive, accepted);
        if (!accepted)
            return;
        QDragMoveEvent move(cellCentre(2, 2), Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view.get(), &move);
        QVERIFY(!outerFrame()->isHidden());
        QDropEvent drop(QPointF(cellCentre(2, 2)), Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view.get(), &drop);
        QVERIFY(!view().m_dropActive);

        const QVariantList l = take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).value(0).toList();
        QCOMPARE(l.at(1).toString(), kOpenApp);
        QCOMPARE(l.at(44).toInt(), 1);
        const bool bundle = what == QLatin1String("Foo.app");
        QCOMPARE(l.at(45).toString(), bundle ? QStringLiteral("Foo") : QStringLiteral("notes"));
        // Compared with the canonical path because the temporary folder may itself be reached
        // through a symbolic link, as on macOS.
        QCOMPARE(l.at(47).toString(), QFileInfo(dir.filePath(what)).canonicalFilePath());
        const QString icon = l.at(46).toString();
        QVERIFY(icon.endsWith(QLatin1String(".png")));
        QVERIFY(QFileInfo(icon).absolutePath().endsWith(QLatin1String("/icon")));
        // Loads the saved file, so an empty or broken picture under the right name would be
        // noticed.
        QVERIFY(!QImage(icon).isNull());
        QCOMPARE(QPoint(l.at(6).toInt(), l.at(7).toInt()), QPoint(2, 2));
        QTRY_VERIFY(!view().m_movingWidget);
    }

    void dropWhoseIconCannotBeSaved()
    {
        // A file where the icon folder should be: the builder gives no path.
        const QString icons = OrvPaths::path(OrvPaths::ConfigIcons);
        // The folder is removed and a plain file put in its place, which makes creating the folder
        // fail. mkpath() makes sure the parent exists, otherwise the blocking file could not be
        // opened.
        QVERIFY(StoreWrites::removeFolder(icons));
        QVERIFY(QDir().mkpath(QFileInfo(icons).path()));
        QFile blocker(icons);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Foo.app")));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(dir.filePath("Foo.app"))});

        pointAt(cellCentre(1, 1));
        QDragEnterEvent enter(cellCentre(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view.get(), &enter);
        QDragMoveEvent move(cellCentre(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view.get(), &move);
        // Registered before the drop that causes them. These calls also act as checks, as QtTest
        // fails the test if an announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot create the icon folder")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the icon of .*Foo.app was not saved")));
        QDropEvent drop(QPointF(cellCentre(1, 1)), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view.get(), &drop);
        // Removed before the checks, because a failed one returns from the test at once and would
        // leave the blocking file in the way of later tests.
        QFile::remove(icons);

        const QVariantList l = take(AppEvent::PLUGIN_TASK_CREATE_PLUGIN).value(0).toList();
        QCOMPARE(l.at(44).toInt(), 1);
        QCOMPARE(l.at(45).toString(), QStringLiteral("Foo"));
        // The missing icon does not stop the drop: the action is still created with its name and
        // path, only the icon slot is empty.
        QCOMPARE(l.at(46).toString(), QString());
        QVERIFY(l.at(47).toString().endsWith(QLatin1String("/Foo.app")));
    }

    // ---- Property panel ------------------------------------------------------------

    void propertyPanel()
    {
        place(QStringLiteral("tw"), 0, 0, 2, 1, 1, kAction, QString(), QStringLiteral("com.orvane.twitch"));
        place(QStringLiteral("plain"), 1, 0, 2, 1, 1, kAction, QString(), QStringLiteral("com.other"));
        m_events->clear();
        press(cellCentre(0, 0));
        const QVariantList show = take(AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO).value(0).toList();
        QCOMPARE(show.value(24).toString(), QStringLiteral("tw"));
        QCOMPARE(show.value(12).toString(), QStringLiteral("com.orvane.twitch"));
        // The account status is asked on the release, not on the press, and only for the first
        // package; a click on "plain" raises no such event further down.
        QVERIFY(take(AppEvent::PLUGIN_TASK_CHECK_ACCOUNT_STATUS).isEmpty());
        release(cellCentre(0, 0));
        QCOMPARE(take(AppEvent::PLUGIN_TASK_CHECK_ACCOUNT_STATUS), QVariantList{2});

        auto* property = new QLabel;
        property->setObjectName(QStringLiteral("tw"));
        QPointer<QLabel> guarded(property);
        // Plays the hub's answer to the show event. The view takes the label into its side panel,
        // but does not become its owner.
        view().setupPluginInfo(property, true);
        QCOMPARE(property->parentWidget(), form("widgetPluginInfo"));
        QCOMPARE(form<QLabel>("lblPluginInfoTitle")->text(), QStringLiteral("Title tw"));
        QVERIFY(!view().findChild<QPushButton*>(QStringLiteral("com.orvane.twitch"))->isHidden());
        QVERIFY(form<QPushButton>("btnDeletePlugin")->isEnabled());

        // A press on an empty cell closes it; picking another action asks
        // for that one's view, which replaces it.
        hover(cellCentre(3, 3));
        click(cellCentre(3, 3));
        QCOMPARE(take(AppEvent::PLUGIN_TASK_LEAVE_PLUGIN_INFO), QVariantList{QStringLiteral("tw")});
        click(cellCentre(1, 0));
        // The panel was closed by the click on the empty cell, so there is no view left to leave.
        QVERIFY(take(AppEvent::PLUGIN_TASK_LEAVE_PLUGIN_INFO).isEmpty());
        QCOMPARE(take(AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO).size(), 1);
        QVERIFY(take(AppEvent::PLUGIN_TASK_CHECK_ACCOUNT_STATUS).isEmpty());
        view().restorePluginInfo();
        // The second call has nothing to close, which is why exactly one leave event is expected.
        view().restorePluginInfo();
        QCOMPARE(take(AppEvent::PLUGIN_TASK_LEAVE_PLUGIN_INFO), QVariantList{QStringLiteral("plain")});
        QVERIFY(!form<QPushButton>("btnDeletePlugin")->isEnabled());
        QCOMPARE(form<QLabel>("lblPluginInfoTitle")->text(), QStringLiteral("LAB_SIDEBAR_TITLE_HK_WG"));

        // Mixer mode leaves the panel alone.
        click(cellCentre(0, 0));
        m_events->clear();
        view().m_editorMode = AudioMixer::PANEL_MODE_MIXER;
        view().restorePluginInfo();
        QVERIFY(take(AppEvent::PLUGIN_TASK_LEAVE_PLUGIN_INFO).isEmpty());
        QVERIFY(view().m_focusPlugin);
        view().m_editorMode = AudioMixer::PANEL_MODE_HOTKEY;
        // The property view belongs to the action system.
        m_view.reset();
        QVERIFY(guarded);
        delete guarded.data();
    }

    // ---- Nested loops -------------------------------------------------------------

    void touchWhileTheOverwriteQuestionWaits()
    {
        // The question runs a nested loop in which the controller opens a
        // group, which replaces every editor widget.
        m_factory.setMaker(UiPopupFactory::ProfileEventMessage, [this](const UiPopupFactory::Request& r) -> QDialog* {
            // Runs in the dialog's loop, in the middle of the release below. Group g is on page 3,
            // the page shown by then, so cell (0, 0) opens it.
            return new LoopingQuestion(r, [this] { m_view->triggerScreenPlugin(0, 0); });
        });
        place(QStringLiteral("g"), 0, 0, 3, 1, 1, kGroup);
        place(QStringLiteral("a"), 4, 1, 2);
        place(QStringLiteral("covered"), 3, 1, 3);
        press(cellCentre(4, 1));
        dragTo(cellCentre(4, 1), QPoint(836, cellCentre(4, 1).y()));
        QTRY_COMPARE_WITH_TIMEOUT(view().m_currentPage, 3, 5000);
        // The page number changes before the switch is over, so the drag goes on only when both
        // are done.
        QTRY_VERIFY(!view().m_pageSwitching);
        dragTo(QPoint(836, cellCentre(4, 1).y()), cellCentre(3, 1));
        m_events->clear();
        release(cellCentre(3, 1));
        // Consistent: the editor widget went with the group change, so the
        // move is not committed and the action is back at its stored cell.
        QVERIFY(take(AppEvent::PLUGIN_TASK_UPDATE_PLUGIN).isEmpty());
        QVERIFY(!view().m_focusPlugin);
        QWidget* panel = view().getPluginById("a");
        QVERIFY(panel);
        QCOMPARE(panel->pos(), QPoint(121 + 158 * 4, 185 + 116));
    }
};

// Both QObject classes are declared in a .cpp, so their meta-object code has to be included after
// them; without the .moc line the program would not link.
QTEST_MAIN(TestZd77PanelEditing)
#include "tst_zd77panel_editing.moc"
