// The ZD44 panel editor offscreen: its form and lifecycle, the three grid
// conversions, placed actions and the touch triggers, and the page changes
// with their effects and event 557.

#include "ui/PanelTicker.h"
#include "ui/UiPopupFactory.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"

#include "OrvClock.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <iterator>

namespace {

// The search is recursive and gives null when no child of that type has the name. When the panel
// and its virtual panel both hold the name, as with the page indicators, Qt returns the one
// nearest to the parent passed in.
template <typename T = QWidget>
T* child(QWidget* parent, const QString& name)
{
    return parent->findChild<T*>(name);
}

// An action widget as the plug-in system hands it over: its instance id as
// objectName and its facts as properties named by the id.
QLabel* actionWidget(const QString& id, int columns = 1, int rows = 1, int page = 2, int x = 0, int y = 0)
{
    // Made without a parent, so the test owns it and must delete it even after a panel has taken
    // it in.
    auto* widget = new QLabel;
    widget->setObjectName(id);
    // Cells are 150 x 108 with gaps of 8 between them, so a 2 x 2 action measures 308 x 224.
    widget->resize(150 * columns + 8 * (columns - 1), 108 * rows + 8 * (rows - 1));
    widget->setStyleSheet(QStringLiteral("background-color:#3060c0;"));
    // The id goes in front of each key: action "big" carries "bigtitle", "bigx" and so on, and the
    // placeholder is later checked under the same names.
    const auto set = [&](const char* key, const QVariant& value) {
        widget->setProperty((id + QLatin1String(key)).toUtf8().constData(), value);
    };
    set("title", QStringLiteral("Title ") + id);
    set("category", QStringLiteral("com.orvane.test"));
    set("layout", 0);
    set("page", page);
    set("x", x);
    set("y", y);
    return widget;
}

// Debug lines of the editor's category.
QStringList g_lines;
// Filled by initTestCase() and used twice: capture() forwards to it, and cleanupTestCase() puts it
// back.
QtMessageHandler g_previous = nullptr;

// Keeps the editor's debug lines for the tests to count and passes everything else on, so ordinary
// Qt and test output still appears.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category pointer may be null, so it is tested first. Wrapping it in a QByteArray
    // compares the text rather than the addresses.
    if (context.category && QByteArray(context.category) == "orv.ui.zd44panel" && type == QtDebugMsg) {
        // The touch lookups' lines; the empty property panel's is not one.
        if (!text.startsWith(QLatin1String("setPluginInfoData()")))
            g_lines << text;
        // Also reached for the property panel line filtered out above: it is neither recorded nor
        // printed.
        return;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Collects the payloads of one event id in the order they were raised. The signal's arguments are
// sender, id and data, hence the indexes 1 and 2.
QList<QVariantList> raised(const QSignalSpy& spy, int id)
{
    // Each payload sits in a list of its own, so one that is itself a list stays nested: event 410
    // compares as {"big"}, while the page list of event 557 is reached with first().toList().
    QList<QVariantList> out;
    for (const QList<QVariant>& args : spy)
        if (args.at(1).toInt() == id)
            out << QVariantList{args.at(2).value<QVariant>()};
    return out;
}

// The page slide's picture, made by the first effect.
QLabel* slidePicture(WidgetZd44Panel& view)
{
    // The lookup starts at the virtual panel, and the result is null until an effect has run,
    // which is why slideKey() checks it.
    QLabel* pane = child<QLabel>(view.findChild<WidgetZd44VirtualPanel*>(), QStringLiteral("bgPaneTransparent"));
    return pane->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// Stands for "which slide was drawn last": 0 before the first effect, and a different cache key
// once a new pixmap is set. Comparing the key before and after a call shows whether an effect ran.
qint64 slideKey(WidgetZd44Panel& view)
{
    QLabel* picture = slidePicture(view);
    return picture ? picture->pixmap().cacheKey() : 0;
}

} // namespace

// Every test builds its own panel. What they share is the recorded lines, the message handler and
// the clock scale, so a new test that checks g_lines must clear it between its own steps.
class TestZd44PanelView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before any panel exists. Waits in the tests that depend on tick length go through
        // OrvClock::scaled() so that they follow this factor.
        OrvClock::setScale(0.2);
        // Turns the category's debug output on whatever its default is; the tests that count
        // lookup lines would otherwise have nothing to count.
        QLoggingCategory::setFilterRules(QStringLiteral("orv.ui.zd44panel.debug=true"));
        g_previous = qInstallMessageHandler(capture);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    // QtTest calls this before each test function and each data row, so lines from one row never
    // reach the next.
    void init() { g_lines.clear(); }

    // --- Form and lifecycle -------------------------------------------------

    void freshPanel()
    {
        WidgetZd44Panel view;
        view.initUi();
        QCOMPARE(view.size(), QSize(1080, 895));
        QCOMPARE(view.objectName(), QStringLiteral("WidgetZd44Panel"));
        QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
        QVERIFY(view.acceptDrops());
        QVERIFY(child<QPushButton>(&view, QStringLiteral("btnIndicatorPage2"))->isChecked());
        // Limited to direct children so that a button group nested deeper cannot be picked up
        // instead of the panel's own.
        auto* group = view.findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(group && group->exclusive());
        // Button ids in the group are the page numbers themselves, 0 to 4, and a new panel opens
        // on the middle one.
        QCOMPARE(group->checkedId(), 2);
        // Nothing selected: no frame shown.
        for (const char* name : {"emptyHoverBorder", "emptyHoverShade", "pageSwitchHint", "focusBorder", "focusShade",
                                 "knobHoverLabel", "knobFocusLabel"})
            QVERIFY2(child<QLabel>(&view, QLatin1String(name))->isHidden(), name);
        QCOMPARE(child<QComboBox>(&view, QStringLiteral("cbProfileList"))->currentText(), QString());
        QVERIFY(qobject_cast<QListView*>(child<QComboBox>(&view, QStringLiteral("cbProfileList"))->view()));
        // Both arrows at page 2.
        QVERIFY(!child(&view, QStringLiteral("btnIndicatorPageBackward"))->isHidden());
        // The panel was never shown, so isVisible() would be false for all its children.
        // isHidden() reports whether the widget itself was hidden, which is what the arrow and
        // frame checks need.
        QVERIFY(!child(&view, QStringLiteral("btnIndicatorPageForward"))->isHidden());
    }

    void formGeometry_data()
    {
        // QWidget::geometry() is relative to the parent, so rectangles can be compared with each
        // other only among widgets of the same parent.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("first cell") << "imgFK_00" << QRect(480, 167, 75, 54);
        // Cell names give column, then row. Columns step by 79, so column 3 starts at 480 + 3 * 79
        // = 717, but column 4 starts at 795, one pixel less than the step would give. Rows step by
        // 58: 167 + 3 * 58 = 341.
        QTest::newRow("column 4") << "imgFK_40" << QRect(795, 167, 75, 54);
        QTest::newRow("last cell") << "imgFK_43" << QRect(795, 341, 75, 54);
        QTest::newRow("column 3 row 2") << "imgFK_32" << QRect(717, 283, 75, 54);
        QTest::newRow("knob A") << "imgKnobA" << QRect(438, 452, 108, 108);
        // Knobs step by 122: 438 + 3 * 122 = 804. Slot 1 is therefore at 560, the position
        // destructionLeavesActionWidgets() expects.
        QTest::newRow("knob D border") << "borderKnobD" << QRect(804, 452, 108, 108);
        QTest::newRow("knob C name") << "iconKnobC" << QRect(678, 550, 108, 22);
        QTest::newRow("touch area left") << "imgHotkeyHoverL" << QRect(419, 119, 0, 322);
        QTest::newRow("knob area right") << "imgKnobHoverR" << QRect(931, 442, 0, 150);
        QTest::newRow("grid frame") << "imgWidgetsHover" << QRect(465, 152, 420, 260);
        QTest::newRow("page 0") << "btnIndicatorPage0" << QRect(593, 398, 30, 3);
        QTest::newRow("page 4") << "btnIndicatorPage4" << QRect(725, 398, 30, 3);
        QTest::newRow("back arrow") << "btnIndicatorPageBackward" << QRect(442, 268, 30, 30);
        QTest::newRow("forward arrow") << "btnIndicatorPageForward" << QRect(878, 268, 30, 30);
        QTest::newRow("device") << "bgMixerPanel" << QRect(270, 0, 810, 895);
        QTest::newRow("cover") << "bgPanel" << QRect(419, 75, 512, 519);
        QTest::newRow("preview") << "bgWidgets" << QRect(419, 75, 512, 372);
        // Zero size on purpose of the layout: the virtual panel lives in here at full size, and a
        // parent this small clips it from the screen.
        QTest::newRow("container") << "widgetVirtualContainer" << QRect(0, 0, 0, 0);
        QTest::newRow("drawer") << "listWidgetComDrawer" << QRect(2, 40, 268, 855);
        QTest::newRow("import") << "btnImportPlugins" << QRect(235, 8, 24, 24);
        QTest::newRow("profile row") << "widgetProfileGroup" << QRect(302, 12, 511, 30);
        QTest::newRow("profiles") << "cbProfileList" << QRect(38, 0, 280, 30);
        QTest::newRow("restore") << "btnRestoreProfile" << QRect(436, 2, 24, 24);
        QTest::newRow("info bar") << "widgetPluginInfoTitlebar" << QRect(272, 627, 808, 34);
        QTest::newRow("info delete") << "btnDeletePlugin" << QRect(781, 5, 24, 24);
        QTest::newRow("info") << "widgetPluginInfo" << QRect(272, 661, 808, 234);
    }

    void formGeometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        // initUi() is not called, so these positions have to be in place as soon as the
        // constructor returns.
        WidgetZd44Panel view;
        QWidget* widget = child(&view, name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
    }

    // A dragged action resting on a page arrow flips the page every 25 ticks
    // and stops at the last page, where the marker is hidden.
    void restingOnAnArrowFlipsPages()
    {
        WidgetZd44Panel view;
        view.initUi();
        view.show();
        auto* hint = child<QLabel>(&view, QStringLiteral("pageSwitchHint"));
        // The ticker's own timer is tapped so that the test counts real ticks instead of elapsed
        // time, which would vary with the machine's load.
        auto* timer = view.findChild<PanelTicker*>()->findChild<QTimer*>();
        int ticks = 0;
        QList<int> flips;
        connect(timer, &QTimer::timeout, &view, [&] { ++ticks; });
        connect(&view, &WidgetZd44Panel::eventDidDispatch, &view, [&](QObject*, int id, const QVariant& data) {
            // Records a pair for each page change: the ticks counted so far and entry 5 of the
            // payload, which holds the new page.
            if (id == 557)
                flips << ticks << data.toList().at(5).toInt();
        });
        // This is the forward arrow's position, the same point rect2Coordinate() gives for a drag
        // over that edge. Moving the marker there and showing it stands in for the drag.
        hint->move(878, 268);
        hint->show();
        QVERIFY(QTest::qWaitFor([&] { return hint->isHidden(); }, 30000));
        // The counter is connected after the panel has been built, so the flip in the 25th timeout
        // sees 24 ticks counted and the one in the 50th sees 49. The pages go from 2 to 3 and then
        // to 4.
        QCOMPARE(flips, (QList<int>{24, 3, 49, 4}));
        QVERIFY(child(&view, QStringLiteral("btnIndicatorPageForward"))->isHidden());
        const qint64 slide = slideKey(view);
        // Thirty scaled intervals, where a flip takes 25 ticks. Another flip in that time would
        // lengthen the list and change the slide key.
        QTest::qWait(int(OrvClock::scaled(50)) * 30);
        QCOMPARE(flips.size(), 4);
        QCOMPARE(slideKey(view), slide);
    }

    void formWidgetsTextsAndStacking()
    {
        WidgetZd44Panel view;
        // The form's 69 widgets (named), besides the virtual panel's.
        QSet<QString> names;
        auto* virtualPanel = view.findChild<WidgetZd44VirtualPanel*>();
        for (QWidget* w : view.findChildren<QWidget*>()) {
            // The virtual panel and everything below it are left out, as are the helper widgets Qt
            // names itself with a "qt_" prefix.
            if (!w->objectName().isEmpty() && w != virtualPanel && !virtualPanel->isAncestorOf(w)
                && w->objectName().startsWith(QLatin1String("qt_")) == false)
                names << w->objectName();
        }
        // Names are gathered in a set, so two widgets sharing a name count once. Adding or
        // removing a named widget on the form means changing this number.
        QCOMPARE(names.size(), 69 + 7); // and the seven labels the panel adds
        // The expected texts are the bare LAB_ keys, so these checks hold only while no
        // translation is applied in the test run.
        QCOMPARE(child(&view, QStringLiteral("btnIndicatorPageForward"))->toolTip(),
                 QStringLiteral("LAB_TIP_NEXT_PAGE"));
        QCOMPARE(child(&view, QStringLiteral("btnRestoreProfile"))->toolTip(),
                 QStringLiteral("LAB_TIP_DEFAULT_PROFILE"));
        QCOMPARE(child(&view, QStringLiteral("btnImportPlugins"))->toolTip(),
                 QStringLiteral("LAB_TIP_WS_INSTALL_TUTORIAL"));
        QCOMPARE(child<QLabel>(&view, QStringLiteral("lblKnobTitle"))->text(),
                 QStringLiteral("LAB_SIDEBAR_TITLE_KNOBS"));
        QCOMPARE(view.windowTitle(), QStringLiteral("Form"));
        for (const char* name : {"bgPanel", "imgKnobA", "borderKnobB", "iconKnobD", "imgProfileIcon"})
            QVERIFY2(!child<QLabel>(&view, QLatin1String(name))->pixmap().isNull(), name);

        // Bottom to top, as direct children of the panel.
        const QList<QObject*> order = view.children();
        // For sibling widgets the order of children() is the stacking order, last on top. A name
        // that is not a direct child gives -1 and so fails against the name listed before it.
        const auto at = [&](const char* name) { return order.indexOf(child(&view, QLatin1String(name))); };
        // The sequence matters and is not alphabetical: knob B lies below knob A, which lies below
        // knob D.
        const char* stack[] = {"bgComDrawer",
                               "bgMixerPanel",
                               "listWidgetComDrawer",
                               "bgPanel",
                               "bgWidgets",
                               "widgetPluginInfo",
                               "widgetPluginInfoTitlebar",
                               "widgetProfileGroup",
                               "btnIndicatorPageForward",
                               "widgetVirtualContainer",
                               "imgHotkeyHoverL",
                               "imgWidgetsHover",
                               "imgFK_00",
                               "imgFK_43",
                               "btnIndicatorPage0",
                               "btnIndicatorPageBackward",
                               "borderKnobA",
                               "imgKnobB",
                               "imgKnobA",
                               "imgKnobD",
                               "widgetKnobTitlebar",
                               "iconKnobA",
                               "widgetHotkeyTitlebar"};
        // Comparing neighbours is enough, since together the pairs fix the order of the whole
        // list. The message names the upper widget of the failing pair.
        for (size_t i = 1; i < std::size(stack); ++i)
            QVERIFY2(at(stack[i - 1]) < at(stack[i]), stack[i]);
    }

    void hiddenVirtualPanelRenders()
    {
        WidgetZd44Panel view;
        view.initUi();
        view.show();
        auto* panel = view.findChild<WidgetZd44VirtualPanel*>();
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget(), child(&view, QStringLiteral("widgetVirtualContainer")));
        QCOMPARE(panel->parentWidget()->size(), QSize(0, 0));
        QCOMPARE(panel->size(), QSize(1024, 744));
        QPixmap picture(1024, 744);
        // A colour the panel does not have at the probed point, so a render that paints nothing
        // there fails the check.
        picture.fill(Qt::magenta);
        panel->render(&picture);
        // Cells start at x = 121 and are 150 wide, so the first covers 121 to 270 and the second
        // starts at 279. The point x = 275 falls in the gap of 8 between them.
        QCOMPARE(picture.toImage().pixelColor(275, 400), QColor(11, 11, 11)); // between two cells: the ground
    }

    // The render ticks run while something can change and stop on an idle
    // panel, with a controller or without.
    void ticksStopOnAnIdlePanel()
    {
        WidgetZd44Panel view;
        auto* ticker = view.findChild<PanelTicker*>();
        QVERIFY(ticker);
        QTRY_VERIFY_WITH_TIMEOUT(!ticker->isTicking(), 5000);
        view.updateDeviceConnected(true);
        // Checked straight after the call, with no event loop in between: connecting the device
        // has to restart the ticks at once.
        QVERIFY(ticker->isTicking());
        QTRY_VERIFY_WITH_TIMEOUT(!ticker->isTicking(), 5000);
        view.updateDeviceConnected(false);
        QTRY_VERIFY_WITH_TIMEOUT(!ticker->isTicking(), 5000);
    }

    void ctrlMenuComesWithTheFactory()
    {
        WidgetZd44Panel view;
        view.initUi();
        UiPopupFactory factory;
        UiRecordingPopups popups;
        popups.install(factory);
        view.setPopupFactory(&factory);
        // The same factory is set a second time to prove that no second menu is made; the list of
        // made kinds below must hold one entry.
        view.setPopupFactory(&factory);
        QCOMPARE(popups.madeKinds, QList<UiPopupFactory::Kind>{UiPopupFactory::PluginCtrlMenu});
        RecordingPopup* menu = popups.last(UiPopupFactory::PluginCtrlMenu);
        QCOMPARE(menu->parentWidget(), &view);
        // Attached after the factory is set, so that the spy covers just the two menu events.
        QSignalSpy spy(&view, &WidgetZd44Panel::eventDidDispatch);
        // Copy and delete with nothing selected: the menu keeps no id, the
        // hub hears nothing.
        menu->raiseEvent(0, 0);
        menu->raiseEvent(2, 0);
        // Over the setup and both events the menu records exactly one call, with nothing between
        // the parentheses.
        QCOMPARE(menu->calls, QStringList{QStringLiteral("updatePluginId()")});
        QCOMPARE(spy.size(), 0);
    }

    void destructionLeavesActionWidgets()
    {
        // Created with new so that the panel can be destroyed in the middle of the test while the
        // action widgets are still being watched.
        auto* view = new WidgetZd44Panel;
        view->initUi();
        view->show();
        // QPointer turns null when its object dies, which lets the test tell survival from
        // deletion. The three widgets cover an action on the shown page, one on another page and a
        // knob.
        QPointer<QLabel> shown = actionWidget(QStringLiteral("t1"));
        QPointer<QLabel> other = actionWidget(QStringLiteral("t2"), 1, 1, 3);
        QPointer<QLabel> knob = new QLabel;
        view->setupZd44PluginPos(shown, 1, 1, 2);
        view->setupZd44PluginPos(other, 0, 0, 3);
        view->setupZd44KnobPos(knob, 1);
        QCOMPARE(knob->geometry(), QRect(560, 452, 108, 108));
        QVERIFY(shown->isVisible() && knob->isVisible());
        // The placeholder carries the action's id as its name and is a direct child of the panel.
        // The action widget has the same name but sits deeper, so the direct search keeps the two
        // apart.
        QPointer<QWidget> placeholder = view->findChild<QWidget*>(QStringLiteral("t1"), Qt::FindDirectChildrenOnly);
        QVERIFY(placeholder);
        delete view;
        for (const QPointer<QLabel>& w : {shown, other, knob}) {
            QVERIFY(w);
            // The panel does not own action widgets. Qt deletes children along with their parent,
            // so the panel must detach them before it goes; the placeholder, which it does own,
            // dies with it.
            QVERIFY(!w->parent());
            QVERIFY(w->isHidden());
        }
        QVERIFY(!placeholder);
        // An action widget deleted first leaves nothing dangling.
        auto* again = new WidgetZd44Panel;
        QLabel* gone = actionWidget(QStringLiteral("t3"));
        again->setupZd44PluginPos(gone, 0, 0, 2);
        // The opposite order: the action goes first, and the panel's destructor must then cope
        // with an entry whose widget no longer exists.
        delete gone;
        delete again;
        for (const QPointer<QLabel>& w : {shown, other, knob})
            delete w.data();
    }

    // --- Grid geometry --------------------------------------------------------

    void rect2Grid_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        // -7 stands for the caller's value, kept.
        QTest::newRow("left of the grid") << QRect(400, 170, 75, 54) << 0 << 0;
        // Column 4 starts at 795 and is 75 wide, so 869 is its last pixel. From 870 on there is no
        // column, and the output keeps what the caller had put in.
        QTest::newRow("left edge 869") << QRect(869, 170, 75, 54) << 4 << 0;
        QTest::newRow("left edge 870") << QRect(870, 170, 75, 54) << -7 << 0;
        // Column 3 covers 717 to 791, so 791 still belongs to it.
        QTest::newRow("last column of 3") << QRect(791, 230, 75, 54) << 3 << 1;
        QTest::newRow("top 340, one row") << QRect(480, 340, 75, 54) << 0 << 3;
        // Row 2 ends at 336, so a top of 340 means row 3 for one row. An action two rows high is
        // moved up to row 2, since rows 2 and 3 are the last pair that fits.
        QTest::newRow("top 340, two rows") << QRect(480, 340, 75, 112) << 0 << 2;
        // The last row ends at 394, so a top of 400 lies below the grid and the row is left
        // unchanged.
        QTest::newRow("top 400, short") << QRect(480, 400, 75, 40) << 0 << -7;
        QTest::newRow("top 220, tall") << QRect(480, 220, 75, 500) << 0 << 0;
        QTest::newRow("top 336") << QRect(480, 336, 75, 20) << 0 << 2;
    }

    void rect2Grid()
    {
        QFETCH(QRect, rect);
        QFETCH(int, column);
        QFETCH(int, row);
        WidgetZd44Panel view;
        // A value outside both valid ranges, columns 0 to 4 and rows 0 to 3, so an output left
        // untouched can be told from one that was written.
        int x = -7, y = -7;
        view.rect2Grid(rect, x, y);
        QCOMPARE(x, column);
        QCOMPARE(y, row);
    }

    void rect2Coordinate_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("pageSwitch");
        // Here the horizontal centre decides, not the left edge as in rect2Grid(): 833 + 37 = 870.
        // Centres 870 to 931 give the forward arrow's position and 419 to 480 the backward one's,
        // both with the flag set.
        QTest::newRow("centre 870: forward") << QRect(833, 200, 75, 54) << 878 << 268 << true;
        QTest::newRow("centre 931: forward") << QRect(894, 200, 75, 54) << 878 << 268 << true;
        // One pixel past the forward zone x is left alone, yet y is still written. The two outputs
        // are settled separately.
        QTest::newRow("centre 932: past everything") << QRect(895, 170, 75, 54) << -7 << 167 << false;
        QTest::newRow("centre 419: backward") << QRect(382, 200, 75, 54) << 442 << 268 << true;
        QTest::newRow("centre 480: backward") << QRect(443, 200, 75, 54) << 442 << 268 << true;
        QTest::newRow("centre 418: column 0") << QRect(381, 170, 75, 54) << 480 << 167 << false;
        // A width of 312 is four cells of 75 and three gaps of 4. Such an action can start at
        // column 0 or 1, and 559 is column 1.
        QTest::newRow("four columns from 480") << QRect(480, 170, 312, 54) << 559 << 167 << false;
        QTest::newRow("four columns from 400") << QRect(400, 170, 312, 54) << 480 << 167 << false;
        // The centre is at 871, inside the forward zone, so the page switch wins over a grid
        // position. Starting from 760 the centre is 836, and the result is column 3, the last one
        // where two columns fit.
        QTest::newRow("two columns from 795") << QRect(795, 200, 154, 54) << 878 << 268 << true;
        QTest::newRow("two columns from 760") << QRect(760, 200, 154, 54) << 717 << 225 << false;
        // The top edge is level with row 0, but the vertical centre at 251 leads to row 1, at 225.
        // With four rows there is no choice, and row 0 is the answer for any height.
        QTest::newRow("three rows from 167") << QRect(480, 167, 75, 170) << 480 << 225 << false;
        QTest::newRow("four rows anywhere") << QRect(480, 300, 75, 228) << 480 << 167 << false;
        QTest::newRow("low row") << QRect(480, 330, 75, 54) << 480 << 341 << false;
    }

    void rect2Coordinate()
    {
        QFETCH(QRect, rect);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, pageSwitch);
        WidgetZd44Panel view;
        int outX = -7, outY = -7;
        bool outSwitch = false;
        view.rect2Coordinate(rect, outX, outY, outSwitch);
        QCOMPARE(outX, x);
        QCOMPARE(outY, y);
        QCOMPARE(outSwitch, pageSwitch);
        // Never cleared.
        outSwitch = true;
        // An ordinary cell leaves the flag as it was. The function only ever sets it, so a caller
        // has to reset it to false before each call.
        view.rect2Coordinate(QRect(480, 167, 75, 54), outX, outY, outSwitch);
        QVERIFY(outSwitch);
    }

    void rect2KnobGrid_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("slot");
        QTest::newRow("545") << 545 << 0;
        // Knob A covers 438 to 545, so 546 already counts as slot 1, although that knob starts at
        // 560. Knob D ends at 911, and beyond it the caller's value stays.
        QTest::newRow("546") << 546 << 1;
        QTest::newRow("911") << 911 << 3;
        QTest::newRow("912 keeps") << 912 << -7;
        QTest::newRow("far left") << 0 << 0;
    }

    void rect2KnobGrid()
    {
        QFETCH(int, left);
        QFETCH(int, slot);
        WidgetZd44Panel view;
        int out = -7;
        view.rect2KnobGrid(QRect(left, 460, 108, 108), out);
        QCOMPARE(out, slot);
    }

    // --- Placed actions and touch triggers ------------------------------------

    void placedActionsAndTouches()
    {
        WidgetZd44Panel view;
        view.initUi();
        QLabel* big = actionWidget(QStringLiteral("big"), 2, 2);
        QLabel* single = actionWidget(QStringLiteral("one"), 1, 1, 2, 3, 3);
        QLabel* elsewhere = actionWidget(QStringLiteral("far"), 1, 1, 4);
        view.setupZd44PluginPos(big, 0, 0, 2);
        view.setupZd44PluginPos(single, 3, 3, 2);
        view.setupZd44PluginPos(elsewhere, 1, 1, 4);
        view.setupZd44PluginPos(single, 102, 0, 2); // past the grid: ignored
        auto* placeholder = view.findChild<QWidget*>(QStringLiteral("big"), Qt::FindDirectChildrenOnly);
        QVERIFY(placeholder);
        // Two columns make 2 * 79 - 4 = 154 and two rows 2 * 58 - 4 = 112. The placeholder uses
        // the editor's small cells, while the action itself is placed on the virtual panel's
        // larger ones.
        QCOMPARE(placeholder->geometry(), QRect(480, 167, 154, 112));
        QCOMPARE(placeholder->property("bigtitle"), QVariant(QStringLiteral("Title big")));
        QCOMPARE(placeholder->property("bigx"), QVariant(0));
        QCOMPARE(big->pos(), QPoint(121, 185));
        // The virtual grid starts at (121, 185) and steps by 158 and 116, a cell plus its gap. The
        // ignored call with column 102 must not have moved the action from column 3, row 3.
        QCOMPARE(single->pos(), QPoint(121 + 3 * 158, 185 + 3 * 116));
        // An action on another page is kept but hidden, and it has no placeholder until its page
        // is shown.
        QVERIFY(elsewhere->isHidden());
        QVERIFY(!view.findChild<QWidget*>(QStringLiteral("far"), Qt::FindDirectChildrenOnly));

        QSignalSpy spy(&view, &WidgetZd44Panel::eventDidDispatch);
        view.triggerScreenPlugin(0, 0);
        view.triggerScreenPlugin(1, 1);
        // Both touches hit cells covered by the 2 x 2 action, and each raises event 410 with its
        // id: any covered cell will do, not just the first.
        QCOMPARE(raised(spy, 410), (QList<QVariantList>{{QStringLiteral("big")}, {QStringLiteral("big")}}));
        QVERIFY(g_lines.isEmpty());
        view.triggerScreenPlugin(3, 3);
        QCOMPARE(raised(spy, 410).last(), QVariantList{QStringLiteral("one")});
        // Placeholders are examined in turn and each miss writes a line. The big action is tried
        // first and missed, then the single one matches.
        QCOMPARE(g_lines, QStringList{"execPluginAction(QRect rect) : None Plugin"});
        g_lines.clear();
        spy.clear();
        view.triggerScreenPlugin(2, 0);
        view.triggerScreenPlugin(-3, 9); // no range check, nothing found
        QCOMPARE(spy.size(), 0);
        // Two touches that find nothing, with two placeholders examined for each.
        QCOMPARE(g_lines.size(), 4); // one line per placeholder examined

        g_lines.clear();
        QCOMPARE(view.getPluginIdWithPos(1, 0), QStringLiteral("big"));
        QCOMPARE(view.getPluginIdWithPos(3, 3), QStringLiteral("one"));
        QCOMPARE(view.getPluginIdWithPos(2, 0), QString());
        QCOMPARE(view.getPluginIdWithPos(2, 2), QString());
        // Cell (1, 0) matches the first placeholder and adds no line, (3, 3) misses once, and the
        // two empty cells miss twice each.
        QCOMPARE(g_lines.count(QStringLiteral("getPluginId : None Plugin")), 1 + 2 + 2);
        for (QLabel* w : {big, single, elsewhere})
            delete w;
    }

    void emptyPageTouchesRaiseNothing()
    {
        WidgetZd44Panel view;
        view.initUi();
        QSignalSpy spy(&view, &WidgetZd44Panel::eventDidDispatch);
        view.triggerScreenPlugin(0, 0);
        view.triggerScreenPlugin(4, 3);
        QCOMPARE(view.getPluginIdWithPos(2, 2), QString());
        QCOMPARE(spy.size(), 0);
        // With no placeholder on the page there is nothing to examine, so not even a miss is
        // logged.
        QVERIFY(g_lines.isEmpty());
    }

    // --- Pages ------------------------------------------------------------------

    void gestures_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("endPage");
        QTest::addColumn<bool>("effect");
        QTest::addColumn<bool>("raises");
        // Gesture codes are 0 for home, which is page 2, 2 for next and 3 for previous. At either
        // end a step further is dropped altogether, with no event raised.
        QTest::newRow("previous at 0: nothing") << 0 << 3 << 0 << false << false;
        QTest::newRow("next at 4: nothing") << 4 << 2 << 4 << false << false;
        // Home plays the effect even when page 2 is already shown, unlike asking for the current
        // page by number.
        QTest::newRow("home at 2") << 2 << 0 << 2 << true << true;
        QTest::newRow("home at 4") << 4 << 0 << 2 << true << true;
        QTest::newRow("previous at 2") << 2 << 3 << 1 << true << true;
        QTest::newRow("next at 2") << 2 << 2 << 3 << true << true;
        // A code with no meaning of its own keeps the page and plays no effect, but still raises
        // event 557.
        QTest::newRow("other code: refresh") << 1 << 1 << 1 << false << true;
        QTest::newRow("negative code: refresh") << 3 << -1 << 3 << false << true;
    }

    void gestures()
    {
        QFETCH(int, startPage);
        QFETCH(int, code);
        QFETCH(int, endPage);
        QFETCH(bool, effect);
        QFETCH(bool, raises);
        WidgetZd44Panel view;
        view.initUi();
        // Going to the start page can itself play an effect and raise the event, so the key is
        // read and the spy attached only afterwards.
        view.onIndicatorPageClicked(startPage);
        const qint64 before = slideKey(view);
        QSignalSpy spy(&view, &WidgetZd44Panel::eventDidDispatch);
        // The int overload takes a gesture code. The one taking AudioMixer::PageNumber, used in
        // pageNumbers(), takes a page.
        view.switchWidgetsPage(code);
        QCOMPARE(slideKey(view) != before, effect);
        const QList<QVariantList> pages = raised(spy, 557);
        QCOMPARE(pages.size(), raises ? 1 : 0);
        if (raises) {
            const QVariantList list = pages.first().first().toList();
            QCOMPARE(list.size(), 100);
            QCOMPARE(list.at(5), QVariant(endPage));
        }
        QCOMPARE(view.findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly)->checkedId(), endPage);
        QCOMPARE(child(&view, QStringLiteral("btnIndicatorPageBackward"))->isHidden(), endPage == 0);
        QCOMPARE(child(&view, QStringLiteral("btnIndicatorPageForward"))->isHidden(), endPage == 4);
        // The virtual panel has indicator buttons of the same names, and these must follow the
        // page too. The search starts there so that the editor's own buttons are not found.
        auto* indicator = view.findChild<WidgetZd44VirtualPanel*>()->findChild<QPushButton*>(
            QStringLiteral("btnIndicatorPage%1").arg(endPage));
        QVERIFY(indicator->isChecked());
    }

    void pageNumbers_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("effect");
        QTest::addColumn<bool>("raises");
        QTest::newRow("5") << 5 << false << false;
        QTest::newRow("-1") << -1 << false << false;
        // The current page counts as a refresh: event 557 is raised without a slide. Numbers
        // outside 0 to 4 are ignored.
        QTest::newRow("current") << 2 << false << true;
        QTest::newRow("above") << 4 << true << true;
        QTest::newRow("below") << 0 << true << true;
    }

    void pageNumbers()
    {
        QFETCH(int, page);
        QFETCH(bool, effect);
        QFETCH(bool, raises);
        WidgetZd44Panel view;
        view.initUi();
        QSignalSpy spy(&view, &WidgetZd44Panel::eventDidDispatch);
        view.switchWidgetsPage(AudioMixer::PageNumber(page));
        // No effect has run on a new panel, so its key is 0 and any other value means a slide was
        // made.
        QCOMPARE(slideKey(view) != 0, effect);
        QCOMPARE(raised(spy, 557).size(), raises ? 1 : 0);
        QCOMPARE(view.findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly)->checkedId(), raises ? page : 2);
    }

    void arrowsAndIndicatorButtons()
    {
        WidgetZd44Panel view;
        view.initUi();
        view.show();
        QSignalSpy spy(&view, &WidgetZd44Panel::eventDidDispatch);
        auto* back = child<QPushButton>(&view, QStringLiteral("btnIndicatorPageBackward"));
        auto* forward = child<QPushButton>(&view, QStringLiteral("btnIndicatorPageForward"));
        QTest::mouseClick(back, Qt::LeftButton);
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(back->isHidden());
        QTest::mouseClick(child<QPushButton>(&view, QStringLiteral("btnIndicatorPage4")), Qt::LeftButton);
        QVERIFY(forward->isHidden());
        // The arrow was hidden on page 0 and must be back after the jump to page 4 for this click
        // to lead to page 3.
        QTest::mouseClick(back, Qt::LeftButton);
        QList<int> pages;
        for (const QVariantList& list : raised(spy, 557))
            pages << list.first().toList().at(5).toInt();
        QCOMPARE(pages, (QList<int>{1, 0, 4, 3}));
    }

    // Placeholders of pages left behind go: the panel's objects stay as many
    // across page changes, and those of the shown page are rebuilt.
    void pageChangesKeepObjectCountFlat()
    {
        WidgetZd44Panel view;
        view.initUi();
        QList<QLabel*> widgets;
        for (int page = 0; page < 5; ++page) {
            for (int n = 0; n < 3; ++n) {
                const QString id = QStringLiteral("p%1n%2").arg(page).arg(n);
                widgets << actionWidget(id, 1, 1, page, n, n);
                view.setupZd44PluginPos(widgets.last(), n, n, page);
            }
        }
        // Objects given up with deleteLater() exist until their DeferredDelete event is handled.
        // Sending those events here removes them at once; otherwise the counts would include
        // objects already on their way out.
        const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
        view.switchWidgetsPage(AudioMixer::PageNumber(3));
        settle();
        // Taken after the first page change, so the slide picture is already counted, and on page
        // 3, where each round below also ends. Every page holds three actions, so the comparison
        // is like for like.
        const qsizetype count = view.findChildren<QObject*>().size();
        for (int round = 0; round < 4; ++round) {
            for (int page : {0, 4, 1, 3})
                view.onIndicatorPageClicked(page);
            settle();
            QCOMPARE(view.findChildren<QObject*>().size(), count);
        }
        QCOMPARE(view.getPluginIdWithPos(2, 2), QStringLiteral("p3n2"));
        QVERIFY(!widgets.at(0)->isVisible());
        // A plain 0 picks the int overload, so this is the home gesture and leads to page 2, not
        // page 0. That is why "p2n1" is expected next.
        view.switchWidgetsPage(0);
        QCOMPARE(view.getPluginIdWithPos(1, 1), QStringLiteral("p2n1"));
        // The actions are deleted while the panel is still alive, so its destructor runs with all
        // of them already gone.
        qDeleteAll(widgets);
    }
};

// Sets up the QApplication that widgets need and runs the slots above. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestZd44PanelView)
#include "tst_zd44panel_view.moc"
