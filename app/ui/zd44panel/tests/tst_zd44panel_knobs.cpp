// The ZD44 panel editor's knob slots and profile row offscreen, with real
// mouse events and recording dialogs: the hover and focus pictures with
// their edges, selection and property view, new knob actions from the knob
// drawer (with the question before an occupant goes), moves and changes of
// places, the silent profile combo, profile choices, content rows, the saved
// user parameters and the profile buttons.

#include "Zd44EditorFixture.h"

#include "records/AppEventIds.h"

#include "OrvClock.h"

#include <QtCore/QTranslator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

using namespace Zd44EditorTest;

namespace {

// Slot s at editor scale: 108 x 108 from (438 + 122 s, 452).
QPoint slotCentre(int slot)
{
    // The pitch of 122 is the 108 pixel slot plus a gap of 14, so slot 2 starts at 438 + 244 = 682
    // and its centre is (736, 506).
    return QPoint(438 + 122 * slot + 54, 452 + 54);
}

QLabel* knobWidget(const QString& id)
{
    auto* w = new QLabel;
    w->setObjectName(id);
    w->resize(108, 108);
    // The property names start with the widget's own id: knob "kc" carries "kctitle" and
    // "kccategory". The title pane is expected to show the first of them, so id and property name
    // must change together.
    w->setProperty((id + QLatin1String("title")).toUtf8().constData(), QStringLiteral("Knob ") + id);
    w->setProperty((id + QLatin1String("category")).toUtf8().constData(), QStringLiteral("com.orvane.system.output"));
    return w;
}

// Compares pixels, as the label's pixmap and the one loaded here are separate objects. A picture
// that does not load gives false; without that check two null images would compare equal and the
// test would pass on an empty label.
bool shows(QLabel* label, const char* picture)
{
    const QPixmap expected{QString::fromLatin1(picture)};
    return !expected.isNull() && label->pixmap().toImage() == expected.toImage();
}

// Ids and titles count from 0, so knobProfiles(2) gives "knob-0"/"Knobs 0" and "knob-1"/"Knobs 1".
// The tests spell these strings out.
QList<AudioMixer::KnobProfiles> knobProfiles(int n)
{
    QList<AudioMixer::KnobProfiles> list;
    for (int i = 0; i < n; ++i) {
        AudioMixer::KnobProfiles p;
        p.id = QStringLiteral("knob-%1").arg(i);
        p.title = QStringLiteral("Knobs %1").arg(i);
        list << p;
    }
    return list;
}

// Each profile gets the same page; a test that needs different pages changes an entry afterwards,
// as choosingAHotkeyProfileShowsItsPage() does.
QList<AudioMixer::WidgetsProfiles> widgetsProfiles(int n, int page = 2)
{
    QList<AudioMixer::WidgetsProfiles> list;
    for (int i = 0; i < n; ++i) {
        AudioMixer::WidgetsProfiles p;
        p.id = QStringLiteral("hk-%1").arg(i);
        p.title = QStringLiteral("Hot keys %1").arg(i);
        p.page = page;
        list << p;
    }
    return list;
}

// An editor with two knob profiles, the first current, and a knob drawer of one open group with
// one action. It starts in hot-key mode, so a test about knob selection has to click a slot or
// call knobMode() first.
struct KnobEditor : Editor
{
    KnobEditor()
    {
        view.resize(1080, 895);
        view.setupKnobProfiles(knobProfiles(2), 0);
        AudioMixer::PluginKnobNode group;
        group.title = QStringLiteral("Audio");
        group.expand = true;
        AudioMixer::PluginKnobSub output;
        output.category = QStringLiteral("com.orvane.system.output");
        output.title = QStringLiteral("Output");
        output.width = 1;
        output.height = 1;
        group.subs = {output};
        view.setupZd44KnobCategory({group});
    }
    // This body runs before the base class is torn down, so the knobs go while the view still
    // stands. A deleted child takes itself off its parent's list, hence nothing is deleted twice.
    ~KnobEditor() { qDeleteAll(knobs); }

    // Listed for deletion first, then placed. The view gives the widget its slot's geometry for
    // slots 0 to 3.
    QLabel* knob(const QString& id, int slot)
    {
        QLabel* w = knobWidget(id);
        knobs << w;
        view.setupZd44KnobPos(w, slot);
        return w;
    }
    // A press in the knob area below the slots: knob mode, nothing selected.
    void knobMode() { click(QPoint(438 + 122 * 2 - 7, 580)); }
    // Takes the slot's letter, 'A' to 'D', not its number.
    QLabel* name(char slot) { return label(QStringLiteral("iconKnob") + QLatin1Char(slot)); }
    // The knob drawer's action row pressed and the picture dropped at p.
    void dropFromDrawer(QPoint p)
    {
        // Row 0 is the group "Audio" and row 1 its action "Output"; row 1 exists because the
        // constructor sets the group to expanded.
        auto* list = view.findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
        const QRect row = list->visualItemRect(list->item(1));
        QCursor::setPos(list->viewport()->mapToGlobal(row.center()));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
        pointAt(p);
        // Test events go straight to the widget named, so the move and the release are sent to the
        // view although the press went to the drawer's list.
        QTest::mouseMove(&view, p);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, p);
        // Pairs with the press above, so the list is not left with its button down.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());
    }
    // Acts as the dealer on 415: a new widget back into the slot.
    void answerKnobCreates()
    {
        // The connection is direct, so the answer runs inside the dispatch of the create event,
        // and what createZd44KnobPos() raises is nested in it. Observers connected later than this
        // one would see the nested event first.
        QObject::connect(&view, &WidgetZd44Panel::eventDidDispatch, &view,
                         [this](QObject*, int id, const QVariant& data) {
                             if (id != AppEvent::PLUGIN_TASK_CREATE_KNOB)
                                 return;
                             QLabel* w = knobWidget(QStringLiteral("made%1").arg(++made));
                             knobs << w;
                             // Value 6 of the create list is the slot, so the new widget lands
                             // where the picture was dropped.
                             view.createZd44KnobPos(w, data.toList().at(6).toInt());
                         });
    }

    // Owned here and deleted by the destructor. The order is that of creation, so last() is the
    // widget made most recently.
    QList<QLabel*> knobs;
};

} // namespace

// Each test builds its own editor and reads the events from a spy on eventDidDispatch, where
// argument 1 is the event id and argument 2 the data. In the list payloads checked here, value 5
// is the page, 6 the slot, 21 the profile id, 22 the profile left behind and 24 the id of a moved
// knob.
class TestZd44PanelKnobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        OrvClock::setScale(0.2);
        // Loaded before the first editor is built, since the tests compare visible texts such as
        // "Knobs" in English. A failure here ends the run before the tests.
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    // --- Pictures and selection ---------------------------------------------

    void hoverAndFocusEdges_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("hover");
        // The x the focus frame should stand at; -1 means no frame.
        QTest::addColumn<int>("focusX");
        // Hover and focus treat the borders differently. Hover leaves out both edges, x = 438 and
        // x = 546, while focus takes them in: 546 = 438 + 108 is one pixel past A's last column
        // and still focuses A.
        QTest::newRow("left edge of A") << 438 << false << 438;
        QTest::newRow("one inside A") << 439 << true << 438;
        QTest::newRow("one right of A") << 546 << false << 438;
        QTest::newRow("gap before B") << 559 << false << -1;
        QTest::newRow("left edge of B") << 560 << false << 560;
    }

    void hoverAndFocusEdges()
    {
        QFETCH(int, x);
        QFETCH(bool, hover);
        QFETCH(int, focusX);
        KnobEditor e;
        // y = 500 lies inside the slots' range of 452 to 559, so x alone decides the result.
        e.view.drawKnobHover(QPoint(x, 500));
        QCOMPARE(e.label(QStringLiteral("knobHoverLabel"))->isVisible(), hover);
        e.view.drawKnobFocus(QPoint(x, 500));
        QLabel* focus = e.label(QStringLiteral("knobFocusLabel"));
        QCOMPARE(focus->isVisible(), focusX >= 0);
        if (focusX >= 0)
            QCOMPARE(focus->geometry(), QRect(focusX, 452, 108, 108));
    }

    void pressSelectsAndShowsTheView()
    {
        KnobEditor e;
        QLabel* c = e.knob(QStringLiteral("kc"), 2);
        QCOMPARE(c->geometry(), QRect(682, 452, 108, 108));
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        // The dealer answers 416 with the action's property view.
        QWidget view;
        // The view carries the id of the knob it belongs to, the same string that the info event
        // brings.
        view.setObjectName(QStringLiteral("kc"));
        connect(&e.view, &WidgetZd44Panel::eventDidDispatch, this, [&](QObject*, int id, const QVariant&) {
            if (id == AppEvent::PLUGIN_TASK_SHOW_KNOB_INFO)
                e.view.setupKnobInfo(&view);
        });
        e.click(slotCentre(2));
        // Compares the whole list, so a second info event for the same press would fail too.
        QCOMPARE(raised(spy, AppEvent::PLUGIN_TASK_SHOW_KNOB_INFO), QList<QVariant>{QStringLiteral("kc")});
        QCOMPARE(e.view.editMode(), int(WidgetZd44Panel::KnobMode));
        QVERIFY(shows(e.name('C'), ":/images/img_knob_name_c_f.svg"));
        QVERIFY(shows(e.name('A'), ":/images/img_knob_name_a.svg"));
        QCOMPARE(view.parentWidget(), e.child(QStringLiteral("widgetPluginInfo")));
        // Comes from the widget's "kctitle" property set in knobWidget().
        QCOMPARE(e.label(QStringLiteral("lblPluginInfoTitle"))->text(), QStringLiteral("Knob kc"));
        QVERIFY(e.view.findChild<QPushButton*>(QStringLiteral("btnDeletePlugin"))->isEnabled());

        // An empty slot: nothing selected, the knob hint.
        spy.clear();
        // The selection made above is still in place here, so this click has to undo it: letter
        // picture, focus frame, delete button and title all go back.
        e.click(slotCentre(0));
        QVERIFY(spy.isEmpty());
        QVERIFY(shows(e.name('C'), ":/images/img_knob_name_c.svg"));
        QVERIFY(!e.label(QStringLiteral("knobFocusLabel"))->isVisible());
        QVERIFY(!e.view.findChild<QPushButton*>(QStringLiteral("btnDeletePlugin"))->isEnabled());
        QCOMPARE(e.label(QStringLiteral("lblPluginInfoTitle"))->text(), QStringLiteral("Knobs"));
        bool hint = false;
        // The hint label is looked up by its text among all labels of the pane, and it must be
        // visible, as a hidden label could hold the same text.
        for (QLabel* l : e.child(QStringLiteral("widgetPluginInfo"))->findChildren<QLabel*>())
            hint = hint || (l->isVisible() && l->text() == QStringLiteral("Drag a knob icon and drop it on a knob."));
        QVERIFY(hint);
        // Without a selection a view is not taken.
        QWidget stray;
        // The click on the empty slot cleared the selection, so the call must leave the widget
        // without a parent.
        e.view.setupKnobInfo(&stray);
        QCOMPARE(stray.parentWidget(), nullptr);
        // The view is a local object and was put into the editor's pane, so it is taken out again
        // before the two are destroyed.
        view.setParent(nullptr);
    }

    void overlapIdIsTheLastListed()
    {
        KnobEditor e;
        QLabel* a = e.knob(QStringLiteral("ka"), 0);
        e.knob(QStringLiteral("kb"), 1);
        QLabel* odd = e.knob(QStringLiteral("odd"), 9); // slot outside 0-3: listed, geometry kept
        // Moves the widget to x = 498 to 605, across the gap between A and B.
        odd->setGeometry(a->geometry().translated(60, 0));
        // Spans x = 500 to 649 and so meets all three widgets: ka (438 to 545), odd (498 to 605)
        // and kb (560 to 667). The list order alone picks the id.
        const QRect both(500, 460, 150, 40);
        QVERIFY(e.view.isKnobOverlay(both));
        QCOMPARE(e.view.getKnobOverlayId(both), QStringLiteral("odd"));
        // A rectangle that only touches a widget's edge does not overlap it.
        QVERIFY(!e.view.isKnobOverlay(QRect(QPoint(790, 452), QSize(14, 108))));
        // Slot D, at x = 804, holds nothing, and no overlap gives an empty id.
        QCOMPARE(e.view.getKnobOverlayId(QRect(438 + 122 * 3, 452, 108, 108)), QString());
    }

    // --- New knob actions -------------------------------------------------------

    void dropFromDrawer_data()
    {
        QTest::addColumn<bool>("occupied");
        QTest::addColumn<QString>("answer");
        // The event ids in the order they must be raised: the occupant is deleted before the new
        // knob is created, and the info event follows once the new widget is selected.
        QTest::addColumn<QList<int>>("expected");
        const int kDelete = AppEvent::PLUGIN_TASK_DELETE_KNOB;
        const int kCreate = AppEvent::PLUGIN_TASK_CREATE_KNOB;
        const int kInfo = AppEvent::PLUGIN_TASK_SHOW_KNOB_INFO;
        QTest::newRow("empty slot") << false << QString() << QList<int>{kCreate, kInfo};
        QTest::newRow("occupied, confirmed")
            << true << QStringLiteral("confirm") << QList<int>{kDelete, kCreate, kInfo};
        QTest::newRow("occupied, declined") << true << QStringLiteral("decline") << QList<int>{};
        QTest::newRow("occupied, not asked") << true << QStringLiteral("skip") << QList<int>{kDelete, kCreate, kInfo};
    }

    void dropFromDrawer()
    {
        QFETCH(bool, occupied);
        QFETCH(QString, answer);
        QFETCH(QList<int>, expected);
        KnobEditor e;
        // The spy first: it sees 415 before the dealer's answer raises 416.
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.answerKnobCreates();
        if (occupied)
            e.knob(QStringLiteral("old"), 1);
        // A created knob is selected, and so raises the info event, in knob mode; the hot-key case
        // is in dropOutsideAndCreateInHotkeyMode().
        e.knobMode();
        // The event with true turns the overwrite question off, so the drop must replace the
        // occupant without a dialog.
        if (answer == QLatin1String("skip"))
            e.view.eventReceived(nullptr, AppEvent::EVENT_PLUGIN_OVERWRITE_TIP, true);
        // Set before the drop, because the dialog opens during it. Every answer but "confirm"
        // counts as declined; for "skip" that shows the dialog has no say.
        e.popups.answers[UiPopupFactory::ProfileEventMessage].confirmed = answer == QLatin1String("confirm");
        // Drops the events of the mode change and the setup, so that only those of the drop are
        // compared.
        spy.clear();
        e.dropFromDrawer(slotCentre(1));

        QList<int> seen = ids(spy);
        // Page change events are not part of what this test compares.
        seen.removeAll(AppEvent::EVENT_PROFILE_WIDGET_PAGE_CHANGED);
        QCOMPARE(seen, expected);
        if (occupied && answer != QLatin1String("skip")) {
            QCOMPARE(e.popups.last(UiPopupFactory::ProfileEventMessage)->request.number,
                     int(AppEvent::PLUGIN_TASK_OVERWRITE_KNOB));
            QCOMPARE(e.popups.last(UiPopupFactory::ProfileEventMessage)->request.ids, QStringList{"old"});
        }
        if (!expected.isEmpty()) {
            // value(0) gives an empty variant when no such event came, so the size check fails
            // instead of the access going out of range.
            const QVariantList create = raised(spy, AppEvent::PLUGIN_TASK_CREATE_KNOB).value(0).toList();
            QCOMPARE(create.size(), 100);
            QCOMPARE(create.at(1).toString(), QStringLiteral("com.orvane.system.output"));
            // Group title and action title joined, both from the KnobEditor constructor.
            QCOMPARE(create.at(2).toString(), QStringLiteral("Audio - Output"));
            QCOMPARE(create.at(6).toInt(), 1);
            // The id of the knob profile that is current, here the first.
            QCOMPARE(create.at(21).toString(), QStringLiteral("knob-0"));
            // The dealer's widget is placed in slot B and selected.
            QCOMPARE(e.knobs.last()->geometry(), QRect(560, 452, 108, 108));
            QCOMPARE(raised(spy, AppEvent::PLUGIN_TASK_SHOW_KNOB_INFO).value(0).toString(), e.knobs.last()->objectName());
        }
        if (occupied && !expected.isEmpty())
            QCOMPARE(raised(spy, AppEvent::PLUGIN_TASK_DELETE_KNOB), QList<QVariant>{QStringLiteral("old")});
        // The dragged picture is a label named after the action's category. It is polled for,
        // since it may go only after the event loop has run.
        QTRY_VERIFY(!e.view.findChild<QLabel*>(QStringLiteral("com.orvane.system.output")));
    }

    void dropOutsideAndCreateInHotkeyMode()
    {
        KnobEditor e;
        e.knobMode();
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        // (300, 300) is above the slots, which start at y = 452.
        e.dropFromDrawer(QPoint(300, 300));
        QVERIFY(raised(spy, AppEvent::PLUGIN_TASK_CREATE_KNOB).isEmpty());
        // The touch area: hot-key mode; a knob placed there is not selected.
        e.click(centreOf(0, 0));
        spy.clear();
        QLabel* w = knobWidget(QStringLiteral("quiet"));
        e.knobs << w;
        e.view.createZd44KnobPos(w, 3);
        QCOMPARE(w->geometry(), QRect(804, 452, 108, 108));
        // No info event came: the widget took its place in slot D without being selected.
        QVERIFY(spy.isEmpty());
    }

    // --- Moves and changes of places --------------------------------------------

    void moveAndSwap_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QStringList>("moved");
        QTest::addColumn<QList<int>>("newSlots");
        QTest::newRow("to empty D") << 3 << QList<int>{417} << QStringList{"ka"} << QList<int>{3};
        // A swap raises one event per knob, the displaced one first: kb goes to slot 0, then ka to
        // slot 1. A move to a free slot raises a single event of another id.
        QTest::newRow("onto B") << 1 << QList<int>{418, 418} << QStringList{"kb", "ka"} << QList<int>{0, 1};
        QTest::newRow("own slot") << 0 << QList<int>{} << QStringList{} << QList<int>{};
    }

    void moveAndSwap()
    {
        QFETCH(int, target);
        QFETCH(QList<int>, events);
        QFETCH(QStringList, moved);
        QFETCH(QList<int>, newSlots);
        KnobEditor e;
        QLabel* a = e.knob(QStringLiteral("ka"), 0);
        QLabel* b = e.knob(QStringLiteral("kb"), 1);
        // Pressed before the spy exists, so the info event of the selection is not among the
        // compared ones.
        e.press(slotCentre(0));
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.drag(slotCentre(target));
        e.hover(slotCentre(target));
        e.release(slotCentre(target));
        // Must hold before the loop, which indexes the spy by the expected count.
        QCOMPARE(ids(spy), events);
        for (int i = 0; i < events.size(); ++i) {
            // value<QVariant>() yields the payload whether the spy stored it directly or wrapped
            // in another variant.
            const QVariantList l = spy.at(i).at(2).value<QVariant>().toList();
            QCOMPARE(l.at(24).toString(), moved.at(i));
            QCOMPARE(l.at(6).toInt(), newSlots.at(i));
            QCOMPARE(l.at(21).toString(), QStringLiteral("knob-0"));
        }
        QCOMPARE(a->x(), 438 + 122 * target);
        // kb leaves x = 560 only in the swap, when it takes A's place at 438.
        QCOMPARE(b->x(), target == 1 ? 438 : 560);
    }

    // --- Profile row ------------------------------------------------------------

    void widgetsProfilesFillSilently()
    {
        KnobEditor e;
        auto* combo = e.view.findChild<QComboBox*>(QStringLiteral("cbProfileList"));
        const auto enabled = [&](const char* name) { return e.view.findChild<QPushButton*>(name)->isEnabled(); };
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.view.setupZd44WidgetsProfiles(widgetsProfiles(3), 2);
        // Choices in the combo are reported through the event queue, so the spy proves nothing
        // until the queue has been worked off.
        QCoreApplication::processEvents();
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 2);
        QVERIFY(spy.isEmpty());
        // With index 2 current the profile can be deleted but not restored; index 0 below is the
        // reverse.
        QVERIFY(enabled("btnDeleteProfile"));
        QVERIFY(!enabled("btnRestoreProfile"));
        QVERIFY(enabled("btnAddProfile") && enabled("btnCopyProfile"));

        // The limit is 1024 profiles: at 1024 add and copy are off, at 1023 both are on.
        e.view.setupZd44WidgetsProfiles(widgetsProfiles(1024), 0);
        QVERIFY(!enabled("btnAddProfile") && !enabled("btnCopyProfile"));
        QVERIFY(!enabled("btnDeleteProfile") && enabled("btnRestoreProfile"));
        e.view.setupZd44WidgetsProfiles(widgetsProfiles(1023), 0);
        QVERIFY(enabled("btnAddProfile") && enabled("btnCopyProfile"));

        // In knob mode the list is kept and shown again in hot-key mode.
        e.knobMode();
        QCOMPARE(combo->itemText(1), QStringLiteral("Knobs 1"));
        // Arrives while the combo shows the two knob profiles, so the count stays 2; the new list
        // and its index 2 appear after the click into the touch area.
        e.view.setupZd44WidgetsProfiles(widgetsProfiles(3), 2);
        QCOMPARE(combo->count(), 2);
        e.click(centreOf(0, 0));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 2);
        QCoreApplication::processEvents();
        QVERIFY(raised(spy, AppEvent::EVENT_PROFILE_WIDGET_SWITCH).isEmpty());
        QVERIFY(raised(spy, AppEvent::EVENT_PROFILE_KNOB_SWITCH).isEmpty());
    }

    void choosingAKnobProfile()
    {
        KnobEditor e;
        e.knob(QStringLiteral("ka"), 0);
        // Selects the knob, so that the lost selection can be seen after the switch.
        e.click(slotCentre(0));
        auto* combo = e.view.findChild<QComboBox*>(QStringLiteral("cbProfileList"));
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        combo->setCurrentIndex(1);
        QVERIFY(spy.isEmpty()); // queued
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(1).toInt(), int(AppEvent::EVENT_PROFILE_KNOB_SWITCH));
        const QVariantList l = spy.at(0).at(2).value<QVariant>().toList();
        // Value 22 is the profile being left and 21 the one chosen.
        QCOMPARE(l.at(22).toString(), QStringLiteral("knob-0"));
        QCOMPARE(l.at(21).toString(), QStringLiteral("knob-1"));
        QVERIFY(!e.label(QStringLiteral("knobFocusLabel"))->isVisible());
        QVERIFY(!e.view.findChild<QPushButton*>(QStringLiteral("btnDeletePlugin"))->isEnabled());
        // The knob left the list: its slot counts as free.
        QVERIFY(!e.view.isKnobOverlay(QRect(438, 452, 108, 108)));
    }

    void choosingAHotkeyProfileShowsItsPage()
    {
        KnobEditor e;
        QList<AudioMixer::WidgetsProfiles> profiles = widgetsProfiles(2);
        // Differs from the helper's default of 2, so the switch also has to change the page.
        profiles[1].page = 4;
        e.view.setupZd44WidgetsProfiles(profiles, 0);
        e.place(QStringLiteral("p1"), 0, 0);
        auto* combo = e.view.findChild<QComboBox*>(QStringLiteral("cbProfileList"));
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        combo->setCurrentIndex(1);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(1).toInt(), int(AppEvent::EVENT_PROFILE_WIDGET_SWITCH));
        const QVariantList l = spy.at(0).at(2).value<QVariant>().toList();
        QCOMPARE(l.at(21).toString(), QStringLiteral("hk-1"));
        QCOMPARE(l.at(5).toInt(), 4);
        QVERIFY(e.view.findChild<QPushButton*>(QStringLiteral("btnIndicatorPage4"))->isChecked());
        // The hot keys of the old profile leave the editor's list with the switch.
        QVERIFY(e.view.getPluginById(QStringLiteral("p1")) == nullptr);

        // From outside: an unknown id changes nothing, a known one switches.
        spy.clear();
        e.view.updateWidgetProfile(QStringLiteral("nope"));
        e.view.updateWidgetProfile(QStringLiteral("hk-0"));
        QCoreApplication::processEvents();
        // Exactly one event for two calls: the unknown id added none.
        QCOMPARE(ids(spy), QList<int>{AppEvent::EVENT_PROFILE_WIDGET_SWITCH});
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(spy.at(0).at(2).value<QVariant>().toList().at(5).toInt(), 2);
    }

    void switchKnobProfileFromOutside()
    {
        KnobEditor e;
        auto* combo = e.view.findChild<QComboBox*>(QStringLiteral("cbProfileList"));
        e.view.setupZd44WidgetsProfiles(widgetsProfiles(3), 1);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        // Announces the log line; the test fails if the message does not come.
        QTest::ignoreMessage(QtInfoMsg, "None Knob Profile Id \"nope\"");
        e.view.switchKnobProfile(QStringLiteral("nope"));
        QVERIFY(spy.isEmpty());
        e.view.switchKnobProfile(QStringLiteral("knob-1"));
        QCoreApplication::processEvents();
        QCOMPARE(ids(spy), QList<int>{AppEvent::EVENT_PROFILE_KNOB_SWITCH});
        QCOMPARE(spy.at(0).at(2).value<QVariant>().toList().at(21).toString(), QStringLiteral("knob-1"));
        // The editor is in hot-key mode, so the combo keeps its hot-key titles. The text is what
        // tells: index 1 would fit both the hot-key list and the new knob profile.
        QCOMPARE(combo->itemText(0), QStringLiteral("Hot keys 0"));
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(e.view.getKnobProfiles().size(), 2);
    }

    void contentRowsGoToTheHub()
    {
        KnobEditor e;
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        QList<QList<QVariant>> rows;
        for (int i = 0; i < 5; ++i) {
            // Made with 100 empty values, so row[0] can be assigned at once.
            QVariantList row(100);
            row[0] = QStringLiteral("r%1").arg(i);
            rows << row;
        }
        e.view.setupZd44WidgetProfileContent(rows, QStringLiteral("hk-0"));
        // One event per row, and row 4 arriving as event 4 shows the order is kept.
        QCOMPARE(ids(spy), QList<int>(5, AppEvent::PLUGIN_TASK_RESTORE_PLUGIN));
        QCOMPARE(spy.at(4).at(2).value<QVariant>().toList(), rows.at(4));
        spy.clear();
        // With no rows a single page event goes out instead, and its data is the profile id
        // itself, not a list.
        e.view.setupZd44WidgetProfileContent({}, QStringLiteral("hk-0"));
        QCOMPARE(ids(spy), QList<int>{AppEvent::PLUGIN_TASK_RESTORE_PAGE});
        QCOMPARE(spy.at(0).at(2).value<QVariant>(), QVariant(QStringLiteral("hk-0")));
    }

    void userParamsApplyOnce()
    {
        KnobEditor e;
        e.view.restoreZd44UserParams(4, true, false);
        // Differs from the first call in page and flag, so any effect of it would show: page 4
        // must stay checked.
        e.view.restoreZd44UserParams(1, false, false);
        QVERIFY(e.view.findChild<QPushButton*>(QStringLiteral("btnIndicatorPage4"))->isChecked());
        // The skipped question: a delete raises 405 without a dialog.
        e.place(QStringLiteral("p"), 0, 0, 1, 1, 4);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        // Selects the hot key that the Delete key then acts on. It was placed on page 4, the page
        // now shown.
        e.click(centreOf(0, 0));
        QTest::keyClick(&e.view, Qt::Key_Delete);
        QCOMPARE(raised(spy, AppEvent::PLUGIN_TASK_DELETE_PLUGIN), QList<QVariant>{QStringLiteral("p")});
        QVERIFY(!e.popups.last(UiPopupFactory::ProfileEventMessage));
    }

    void profileButtonsOpenTheirDialogs()
    {
        KnobEditor e;
        // Index 1 is current, so the dialog has to name "hk-1".
        e.view.setupZd44WidgetsProfiles(widgetsProfiles(2), 1);
        auto* add = e.view.findChild<QPushButton*>(QStringLiteral("btnAddProfile"));
        add->click();
        RecordingPopup* dialog = e.popups.last(UiPopupFactory::ProfileEventMessage);
        QVERIFY(dialog);
        QCOMPARE(dialog->request.number, int(AppEvent::EVENT_PROFILE_WIDGET_CREATE));
        QCOMPARE(dialog->request.ids, QStringList{"hk-1"});
        e.knobMode();
        // The same button asks for a knob profile now, as the mode picks the event number and the
        // profile.
        add->click();
        dialog = e.popups.last(UiPopupFactory::ProfileEventMessage);
        QCOMPARE(dialog->request.number, int(AppEvent::EVENT_PROFILE_KNOB_CREATE));
        QCOMPARE(dialog->request.ids, QStringList{"knob-0"});
        QCOMPARE(dialog->request.name, QStringLiteral("Knobs 0"));
        // click() does nothing on a disabled button; restore is enabled because the first profile
        // is current.
        e.view.findChild<QPushButton*>(QStringLiteral("btnRestoreProfile"))->click();
        QCOMPARE(e.popups.last(UiPopupFactory::ProfileEventMessage)->request.number,
                 int(AppEvent::EVENT_PROFILE_KNOB_RESTORE));

        // A delete confirmed on an empty combo does nothing.
        auto* combo = e.view.findChild<QComboBox*>(QStringLiteral("cbProfileList"));
        // The editor is still in knob mode, so this empties the visible combo and leaves no
        // current profile to delete.
        e.view.setupKnobProfiles({}, 0);
        QCOMPARE(combo->count(), 0);
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.view.eventReceived(nullptr, AppEvent::EVENT_PROFILE_KNOB_DELETE, QVariantList(100));
        QVERIFY(spy.isEmpty());
        e.click(centreOf(0, 0));
        e.view.setupZd44WidgetsProfiles({}, 0);
        // Removes whatever the mode change and the empty list raised before the second delete is
        // tried.
        spy.clear();
        e.view.eventReceived(nullptr, AppEvent::EVENT_PROFILE_WIDGET_DELETE, QVariantList(100));
        QVERIFY(spy.isEmpty());
    }

private:
    // The application keeps only a pointer to an installed translator, so it must live as long as
    // the tests; a local in initTestCase() would be gone before the first editor.
    QTranslator m_english;
};

// Creates the application object that widgets need and runs the private slots in order of
// declaration. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(TestZd44PanelKnobs)
#include "tst_zd44panel_knobs.moc"
