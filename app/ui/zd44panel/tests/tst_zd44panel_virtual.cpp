// The ZD44's virtual panel offscreen: its form, the cell frames with their
// opacity and auto-hide, placing key faces on cells, the touch bubble and the
// page slide.

#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"

#include <QtGui/QMovie>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// Cells are found by object name, column digit first, so column 4, row 3 is imgFK_43. An unknown
// name gives null, which the callers dereference, so they must stay within five columns and four
// rows.
QLabel* cell(QWidget* panel, int column, int row)
{
    return panel->findChild<QLabel*>(QStringLiteral("imgFK_%1%2").arg(column).arg(row));
}

// One arg() call fills both %1 places, so background and border get the same opacity, and the %
// behind each stays as text: 40 gives rgba(40,40,40,40%). The cells are compared with this exact
// string, so a change of spacing or property order in the panel's sheet fails the tests too.
QString sheetFor(int percent)
{
    return QStringLiteral("background-color:rgba(40,40,40,%1%);border-color:rgba(90,90,90,%1%);"
                          "border-width:1px;border-style:solid;border-radius:3px")
        .arg(percent);
}

// True when all 20 cells carry the sheet for this percentage; the first one that differs ends the
// search.
bool allCellsAt(QWidget* panel, int percent)
{
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            if (cell(panel, c, r)->styleSheet() != sheetFor(percent))
                return false;
    return true;
}

// The bubbles now on the panel: labels playing a movie.
QList<QLabel*> bubbles(QWidget* panel)
{
    QList<QLabel*> out;
    // The search stops at direct children, so a movie label nested deeper in the panel would not
    // be counted.
    for (QLabel* label : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->movie())
            out << label;
    return out;
}

// The sliding picture is the first label directly under the pane. The result is null while the
// pane holds no label, but the pane itself must exist.
QLabel* slidePicture(WidgetZd44VirtualPanel& panel)
{
    return panel.findChild<QLabel*>(QStringLiteral("bgPaneTransparent"))
        ->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// Every case builds its own panel, so no setting carries over from one to the next. A slot ending
// in _data supplies the rows for the slot of the same name without that ending.
class TestZd44VirtualPanel : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        WidgetZd44VirtualPanel panel;
        QCOMPARE(panel.size(), QSize(1024, 744));
        QCOMPARE(panel.objectName(), QStringLiteral("WidgetZd44VirtualPanel"));
        QCOMPARE(cell(&panel, 0, 0)->geometry(), QRect(121, 185, 150, 108));
        // The grid steps by 158 and 116, which is a cell of 150 x 108 plus a gap of 8. The last
        // cell therefore starts at 121 + 632 = 753 and 185 + 348 = 533.
        QCOMPARE(cell(&panel, 4, 3)->geometry(), QRect(121 + 4 * 158, 185 + 3 * 116, 150, 108));
        QCOMPARE(panel.findChild<QWidget*>(QStringLiteral("bgPanelWidgets"))->geometry(), QRect(112, 175, 800, 480));
        // The background is 1038 high in a panel of 744, so its lower 294 pixels fall outside the
        // panel.
        QCOMPARE(panel.findChild<QWidget*>(QStringLiteral("bgPanel"))->geometry(), QRect(0, 0, 1024, 1038));
        QCOMPARE(panel.findChild<QWidget*>(QStringLiteral("imgVantor"))->geometry(), QRect(118, 52, 296, 28));
        // The five buttons adjoin, from x 345 to 675, and a new panel starts with page 2 checked.
        for (int i = 0; i < 5; ++i) {
            auto* button = panel.findChild<QPushButton*>(QStringLiteral("btnIndicatorPage%1").arg(i));
            QCOMPARE(button->geometry(), QRect(345 + 66 * i, 641, 66, 16));
            QCOMPARE(button->isChecked(), i == 2);
        }
        // Stacking: the slide's pane lies above everything of the form.
        QCOMPARE(panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).last(),
                 panel.findChild<QWidget*>(QStringLiteral("bgPaneTransparent")));
        QVERIFY(!panel.findChild<QLabel*>(QStringLiteral("imgVantor"))->pixmap().isNull());
    }

    void indicatorPages()
    {
        WidgetZd44VirtualPanel panel;
        // Collects all checked pages rather than the first, so that none or two at once would show
        // up as well.
        const auto checked = [&] {
            QList<int> out;
            for (int i = 0; i < 5; ++i)
                if (panel.findChild<QPushButton*>(QStringLiteral("btnIndicatorPage%1").arg(i))->isChecked())
                    out << i;
            return out;
        };
        panel.setIndicatorPage(3);
        QCOMPARE(checked(), QList<int>{3});
        // Pages outside 0 to 4 are ignored and leave the earlier choice standing.
        panel.setIndicatorPage(5);
        panel.setIndicatorPage(-1);
        QCOMPARE(checked(), QList<int>{3});
    }

    void cellFrames_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<int>("dragging");
        QTest::addColumn<int>("resting");
        QTest::newRow("auto-hide off, 40") << 40 << false << 40 << 40;
        QTest::newRow("auto-hide off, 100") << 100 << false << 100 << 100;
        // With auto-hide on, the stored 70 plays no part: the frames show at 50 during a drag and
        // vanish at rest.
        QTest::newRow("auto-hide on") << 70 << true << 50 << 0;
    }

    void cellFrames()
    {
        QFETCH(int, percent);
        QFETCH(bool, autoHide);
        QFETCH(int, dragging);
        QFETCH(int, resting);
        WidgetZd44VirtualPanel panel;
        panel.setBorderTransparency(percent);
        panel.setBorderAutoHide(autoHide);
        // True stands for a drag in progress, false for the panel at rest.
        panel.execBorderTransparency(true);
        QVERIFY(allCellsAt(&panel, dragging));
        panel.execBorderTransparency(false);
        QVERIFY(allCellsAt(&panel, resting));
    }

    void editorAppliesStoredGrid()
    {
        WidgetZd44Panel view;
        auto* panel = view.findChild<WidgetZd44VirtualPanel*>();
        // No execBorderTransparency call follows here: the set-up has to bring the cells to their
        // resting look by itself, 0 with auto-hide and otherwise the given percentage.
        view.setupZd44BorderTransparency(70, true);
        QVERIFY(allCellsAt(panel, 0));
        view.setupZd44BorderTransparency(30, false);
        QVERIFY(allCellsAt(panel, 30));
    }

    void placing_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first cell") << 0 << 0 << QSize(150, 108) << QPoint(121, 185) << true;
        QTest::newRow("last cell") << 4 << 3 << QSize(150, 108) << QPoint(753, 533) << true;
        // Two cells and the gap between them make 150 + 8 + 150 = 308. The position depends on the
        // cell alone: 121 + 158 = 279 and 185 + 2 * 116 = 417.
        QTest::newRow("two wide keeps its size") << 1 << 2 << QSize(308, 108) << QPoint(279, 417) << true;
        // Negative cells follow the same formula, 121 - 158 = -37 and, in the next row, 185 - 116
        // = 69. Only the negative column hides the face.
        QTest::newRow("column -1: hidden") << -1 << 0 << QSize(150, 108) << QPoint(-37, 185) << false;
        QTest::newRow("row -1: shown above") << 0 << -1 << QSize(150, 108) << QPoint(121, 69) << true;
    }

    void placing()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QSize, size);
        QFETCH(QPoint, pos);
        QFETCH(bool, shown);
        WidgetZd44VirtualPanel panel;
        // The panel is shown first because a child counts as visible only while its parents are.
        panel.show();
        // The face starts without a parent; setupPluginPos makes it a child of the panel, which
        // then deletes it.
        auto* face = new QLabel;
        face->resize(size);
        panel.setupPluginPos(face, column, row);
        QCOMPARE(face->parentWidget(), &panel);
        QCOMPARE(face->geometry(), QRect(pos, size));
        QCOMPARE(face->isVisible(), shown);
        // Qt paints later siblings over earlier ones, so the last direct child is the topmost.
        QCOMPARE(panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).last(), face); // on top
    }

    void bubble_data()
    {
        // The column type has to match the QFETCH type, hence the f suffix on the values below.
        QTest::addColumn<float>("fx");
        QTest::addColumn<float>("fy");
        QTest::addColumn<QPoint>("pos");
        // The touch is a fraction of the 800 x 480 screen at (112, 175), and the bubble of 100 x
        // 100 is centred on it: 400 + 112 - 50 = 462 and 240 + 175 - 50 = 365.
        QTest::newRow("centre") << 0.5f << 0.5f << QPoint(462, 365);
        QTest::newRow("corner") << 0.0f << 0.0f << QPoint(62, 125);
        QTest::newRow("far corner") << 1.0f << 1.0f << QPoint(862, 605);
        // The fraction of a pixel is cut off, not rounded: 0.9999 * 800 = 799.92 counts as 799.
        QTest::newRow("almost 1") << 0.9999f << 0.0f << QPoint(799 + 62, 125);
    }

    void bubble()
    {
        QFETCH(float, fx);
        QFETCH(float, fy);
        QFETCH(QPoint, pos);
        WidgetZd44VirtualPanel panel;
        panel.show();
        panel.triggerTouchEffect(fx, fy);
        QVERIFY(bubbles(&panel).isEmpty()); // the effect is off
        panel.setTouchEffect(true);
        panel.triggerTouchEffect(fx, fy);
        const QList<QLabel*> shown = bubbles(&panel);
        QCOMPARE(shown.size(), 1);
        // A QPointer turns null when its object is deleted, which lets the waits below watch for
        // the deletion.
        QPointer<QLabel> label = shown.first();
        QCOMPARE(label->geometry(), QRect(pos, QSize(100, 100)));
        QVERIFY(label->isVisible());
        QPointer<QMovie> movie = label->movie();
        QCOMPARE(movie->state(), QMovie::Running);
        // Gone after its last frame, label and movie.
        QTRY_VERIFY_WITH_TIMEOUT(!label || !label->parent(), 5000);
        // The wait before this one accepts a label that has merely left the panel; here both
        // objects must be destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!label && !movie, 5000);
        QVERIFY(bubbles(&panel).isEmpty());
    }

    void twoTouchesTwoBubbles()
    {
        WidgetZd44VirtualPanel panel;
        panel.show();
        panel.setTouchEffect(true);
        panel.triggerTouchEffect(0.2f, 0.2f);
        // Gets the first bubble under way before the second touch. The first must still be playing
        // afterwards, or the count below would be 1.
        QTest::qWait(100);
        panel.triggerTouchEffect(0.8f, 0.8f);
        const QList<QLabel*> both = bubbles(&panel);
        QCOMPARE(both.size(), 2);
        QVERIFY(both.at(0)->movie() != both.at(1)->movie());
        QTRY_VERIFY_WITH_TIMEOUT(bubbles(&panel).isEmpty(), 5000);
    }

    // A panel destroyed mid-bubble takes the bubble along; no callback is
    // left to run on it.
    void destroyedMidBubble()
    {
        auto panel = std::make_unique<WidgetZd44VirtualPanel>();
        panel->show();
        panel->setTouchEffect(true);
        panel->triggerTouchEffect(0.5f, 0.5f);
        QPointer<QMovie> movie = bubbles(panel.get()).first()->movie();
        QTest::qWait(60);
        panel.reset();
        // The movie has to be gone as soon as the panel is, not at some later turn of the event
        // loop.
        QVERIFY(!movie);
        // Runs the event loop for a while, so that a timer or callback left behind would fire
        // within this test.
        QTest::qWait(200);
    }

    void slide_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QRect>("end");
        // The picture ends 10 pixels beyond the edge it leaves by: 800 + 10 to the side for codes
        // 2 and 3, 480 + 10 upwards for the other codes.
        QTest::newRow("next page") << 2 << QRect(-810, 0, 800, 480);
        QTest::newRow("previous page") << 3 << QRect(810, 0, 800, 480);
        QTest::newRow("home") << 0 << QRect(0, -490, 800, 480);
        QTest::newRow("code 1") << 1 << QRect(0, -490, 800, 480);
        QTest::newRow("code 4") << 4 << QRect(0, -490, 800, 480);
    }

    void slide()
    {
        QFETCH(int, direction);
        QFETCH(QRect, end);
        WidgetZd44VirtualPanel panel;
        panel.show();
        panel.triggerSwitchPageEffect(direction);
        QLabel* picture = slidePicture(panel);
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(800, 480));
        // The slide is animated, so the end position is polled for instead of being compared at
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(picture->geometry(), end, 3000);
        // Reused by the next change, from the start again with a new picture.
        const qint64 first = picture->pixmap().cacheKey();
        panel.triggerSwitchPageEffect(direction);
        QCOMPARE(slidePicture(panel), picture);
        // The cache key tells two pixmaps apart even when their pixels are alike, as they may be
        // on an unchanged panel.
        QVERIFY(picture->pixmap().cacheKey() != first);
        QTRY_COMPARE_WITH_TIMEOUT(picture->geometry(), end, 3000);
    }

    void destroyedMidSlide()
    {
        auto panel = std::make_unique<WidgetZd44VirtualPanel>();
        panel->show();
        panel->triggerSwitchPageEffect(3);
        // Long enough for the slide to start; the wait after the reset gives leftover animation
        // steps the chance to run.
        QTest::qWait(20);
        panel.reset();
        QTest::qWait(200);
    }
};

QTEST_MAIN(TestZd44VirtualPanel)
#include "tst_zd44panel_virtual.moc"
