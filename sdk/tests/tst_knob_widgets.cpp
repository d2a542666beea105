// Knob face, colour row and knob property panel: the gauge's sweep and the
// ring it draws, the silent programmatic updates, the state buttons and the
// preview ring, and the images they name under :/images/.

#include "widgets/BaseKnob.h"
#include "widgets/BaseKnobIconWidget.h"
#include "widgets/BaseKnobPropertyWidget.h"
#include "widgets/BaseKnobStateWidget.h"
#include "widgets/IconViewGrabber.h"
#include "widgets/SelectColorWidget.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>
#include <limits>

namespace {
// The checks compare against this colour without ever passing it to a widget, so it must equal the
// ring colour a BaseKnob has by default.
const QRgb kArc = qRgb(224, 147, 55);

// The pixel at angle degrees (counter-clockwise from three o'clock) and
// radius r around centre.
QPoint polar(QPointF centre, double degrees, double r)
{
    const double a = degrees * M_PI / 180.0;
    // The sine is subtracted because image rows grow downward. For centre (54, 54), 90 degrees and
    // radius 36 this gives (54, 18), straight above the centre. toPoint rounds to the nearest
    // pixel instead of truncating.
    return QPointF(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a)).toPoint();
}

// Paints the widget through the library's own grabber, so every test that calls this also
// exercises IconViewGrabber. The fixed ARGB32 format keeps the exact pixel comparisons independent
// of the format the pixmap happens to have.
QImage render(QWidget& widget)
{
    return IconViewGrabber::getCurrentView(&widget).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Radius 36 is the middle of the ring's band and lies outside the skin's disc. The match is exact,
// so a blended edge pixel counts as no ring; angles passed here should stay a few degrees away
// from the end of an arc.
bool ringAt(const QImage& image, double degrees, QRgb colour)
{
    return image.pixel(polar(QPointF(54, 54), degrees, 36)) == colour;
}

// Returns the full path, or an empty string when saving fails. All tests write into one directory,
// so a name used twice overwrites the earlier picture.
QString writePng(const QTemporaryDir& dir, const QString& name, const QColor& colour, QSize size = QSize(108, 108))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

// Works for a bare strip and for a whole panel, because findChild searches the full tree for
// widgetIcon. From there only direct children count. The callers index the result by state, so
// they rely on the buttons being created in state order.
QList<QPushButton*> stateButtons(QWidget& owner)
{
    auto* strip = owner.findChild<QWidget*>("widgetIcon");
    return strip ? strip->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<QPushButton*>();
}

// The point is in the coordinates of the preview pixmap, not of the panel. The pixmap is read from
// the label directly, so the panel need not be shown or painted first.
QRgb previewPixel(BaseKnobPropertyWidget& panel, QPoint p)
{
    auto* strip = panel.findChild<BaseKnobStateWidget*>("knobStateWidget");
    return strip->findChild<QLabel*>("lblBackground")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(p);
}
}  // namespace

// QtTest runs the private slots in declaration order, after initTestCase, and feeds each test the
// rows of the slot that has its name plus _data. Each test builds its own widgets, so no widget
// state passes from one test to the next.
class TestKnobWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void imagesLoad_data();
    void imagesLoad();
    void sweep_data();
    void sweep();
    void ringDrawing_data();
    void ringDrawing();
    void newFaceShowsNoArc();
    void iconReplacesNumber();
    void faceForwardsAndMasks();
    void colourRowStartsOnFirst();
    void colourRowClick();
    void colourRowSelectsSilently();
    void stateButtonsLayout_data();
    void stateButtonsLayout();
    void stateButtonsReplaced();
    void previewRing();
    void panelSwitchesState();
    void panelTitleEdits();
    void panelColour();
    void panelIconList();

private:
    // Holds the pictures that writePng makes. The directory and its contents are removed when the
    // test object is destroyed, so the paths are valid for the whole run.
    QTemporaryDir m_dir;
};

void TestKnobWidgets::initTestCase()
{
    // A failure in initTestCase stops the run before any test, so later tests need not check the
    // directory again.
    QVERIFY(m_dir.isValid());
}

void TestKnobWidgets::imagesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // The SVG pictures need Qt's SVG image plugin; without it the knob ring
    // silently draws nothing, so a missing plugin fails here.
    QTest::newRow("knob preview") << "mainpage_btn_knob_n.svg" << QSize(108, 108);
    QTest::newRow("knob skin") << "component_btn_knob_n.svg" << QSize(108, 108);
    QTest::newRow("knob disabled") << "component_btn_knob_d_1.svg" << QSize(108, 108);
    QTest::newRow("pressed") << "mainpage_btn_click.png" << QSize(150, 108);
    QTest::newRow("invalid") << "mainpage_btn_invalid.svg" << QSize(150, 108);
    QTest::newRow("inactive") << "mainpage_btn_disable.png" << QSize(150, 108);
    QTest::newRow("colour select") << "component_btn_color_select.png" << QSize(20, 20);
    QTest::newRow("page selected") << "component_btn_page_selected.png" << QSize(36, 16);
    QTest::newRow("page unselected") << "component_btn_page_unselected.png" << QSize(36, 16);
    // One row for each letter, for example component_btn_window_stting_n.svg. The spelling in the
    // pattern is part of the resource name and has to match it exactly.
    for (const char* state : {"n", "m", "d", "c"})
        QTest::newRow(state) << QStringLiteral("component_btn_window_stting_%1.svg").arg(state) << QSize(24, 24);
}

void TestKnobWidgets::imagesLoad()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // No widget is built first: linking the library registers the images.
    const QPixmap pixmap(QStringLiteral(":/images/") + name);
    // A QPixmap that fails to load is merely null. Checking this first reports the picture's name
    // rather than a puzzling size mismatch.
    QVERIFY2(!pixmap.isNull(), qPrintable(name));
    QCOMPARE(pixmap.size(), size);
}

// The expected arc is (value - minimum) * 270 / (maximum - minimum), in whole degrees and cut
// toward zero. 50 on 0..100 gives 135.
void TestKnobWidgets::sweep_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("arc");
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    QTest::newRow("half") << 50 << 0 << 100 << 135;
    QTest::newRow("full") << 100 << 0 << 100 << 270;
    // 1 * 270 / 300 is 0.9, which becomes 0 and not 1.
    QTest::newRow("0.9 degrees truncated") << 1 << 0 << 300 << 0;
    QTest::newRow("middle of -10..10") << 0 << -10 << 10 << 135;
    // Values outside the range are not clamped to it. -5 * 270 / 100 is -13.5, cut toward zero to
    // -13; rounding down would give -14. Likewise 150 on 0..100 goes past the full sweep to 405.
    QTest::newRow("below the minimum") << -5 << 0 << 100 << -13;
    QTest::newRow("above the maximum") << 150 << 0 << 100 << 405;
    // Both differences are negative and cancel: (25 - 100) * 270 / (0 - 100) is 202.5, cut to 202.
    QTest::newRow("reversed range") << 25 << 100 << 0 << 202;
    // Minimum equals maximum, so the formula would divide by zero; the expected answer is 0
    // whatever the value.
    QTest::newRow("empty range") << 7 << 5 << 5 << 0;
    // The difference here is 4294967295, which does not fit in an int. The row fails if the
    // subtraction is done in int.
    QTest::newRow("whole int range") << kMax << kMin << kMax << 270;
    // The span is 1 and the offset 4294967295, so the product is far beyond int. The result has to
    // stop at the largest int instead of wrapping.
    QTest::newRow("tiny span, huge value") << kMax << kMin << kMin + 1 << kMax;
}

void TestKnobWidgets::sweep()
{
    QFETCH(int, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, arc);
    BaseKnob knob;
    knob.setMinValue(minimum);
    knob.setMaxValue(maximum);
    knob.setKnobValue(value);
    QCOMPARE(knob.getCurrentArcLength(), arc);
    // The label shows the raw value, not the arc or a value pulled into the range: -5 on 0..100
    // still reads "-5".
    QCOMPARE(knob.findChild<QLabel*>("lblVolume")->text(), QString::number(value));
    render(knob);  // paints without crashing, whatever the sweep
}

// The ring starts at 225 degrees and runs clockwise, so a sweep of s ends at 225 - s. The angles
// in drawn must show the ring colour and those in clear must not; they are chosen on both sides of
// each end.
void TestKnobWidgets::ringDrawing_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<double>>("drawn");
    QTest::addColumn<QList<double>>("clear");
    // A sweep of 135 ends at 225 - 135 = 90, so 95 is still on the ring and 85 is past it. 230
    // lies just before the start.
    QTest::newRow("half reaches straight up") << 50 << 0 << 100 << QList<double>{220, 180, 135, 95}
                                              << QList<double>{85, 45, 0, 230, 270};
    // The full sweep ends at 225 - 270 = -45, between the samples at -40 and -50. 270 is the
    // middle of the gap at the bottom.
    QTest::newRow("full") << 100 << 0 << 100 << QList<double>{220, 90, 0, -40} << QList<double>{-50, 270};
    // The sweep of -13 runs from 225 up to 238. 232 is inside it, while 220, where a normal sweep
    // would begin, and 242 stay clear.
    QTest::newRow("below the minimum runs counter-clockwise") << -5 << 0 << 100 << QList<double>{232}
                                                               << QList<double>{220, 242};
    // The sweep is cut to 0, so even 224, one degree past the start, has to stay clear.
    QTest::newRow("1 on 0..300 draws nothing") << 1 << 0 << 300 << QList<double>{}
                                               << QList<double>{224, 180, 90};
    QTest::newRow("empty range draws nothing") << 3 << 5 << 5 << QList<double>{} << QList<double>{224, 180, 90};
}

void TestKnobWidgets::ringDrawing()
{
    QFETCH(int, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QList<double>, drawn);
    QFETCH(QList<double>, clear);
    BaseKnob knob;
    knob.setMinValue(minimum);
    knob.setMaxValue(maximum);
    knob.setKnobValue(value);
    const QImage image = render(knob);
    for (double angle : drawn)
        QVERIFY2(ringAt(image, angle, kArc), qPrintable(QString::number(angle)));
    for (double angle : clear)
        QVERIFY2(!ringAt(image, angle, kArc), qPrintable(QString::number(angle)));
    // The pen covers radii 27 to 45 only; the skin's disc (radius 33) lies
    // over its inner part.
    if (!drawn.isEmpty()) {
        // One angle is enough to check the band's width: 40 lies within it, and 24 and 48 lie
        // three pixels beyond its inner and outer edges.
        QCOMPARE(image.pixel(polar(QPointF(54, 54), drawn.first(), 40)), kArc);
        QVERIFY(image.pixel(polar(QPointF(54, 54), drawn.first(), 24)) != kArc);
        QVERIFY(image.pixel(polar(QPointF(54, 54), drawn.first(), 48)) != kArc);
    }
}

// Checks a face on which no setter has been called. The sweep is 0 and none of the sampled angles
// shows the ring, although the number label already has a text.
void TestKnobWidgets::newFaceShowsNoArc()
{
    BaseKnobIconWidget face;
    QCOMPARE(face.size(), QSize(108, 108));
    auto* knob = face.findChild<BaseKnob*>("base");
    QVERIFY(knob);
    QCOMPARE(knob->getCurrentArcLength(), 0);
    // The "100" stands beside a sweep of 0, so the label's first text must not be read as proof
    // that a value has been set.
    QCOMPARE(face.findChild<QLabel*>("lblVolume")->text(), QStringLiteral("100"));
    const QImage image = render(face);
    for (double angle : {220.0, 180.0, 90.0, 0.0})
        QVERIFY(!ringAt(image, angle, kArc));
    QCOMPARE(face.findChild<QLabel*>("lblImageText")->text(), QStringLiteral("Title"));
    // The face is never shown, so isVisible would be false for each of its children. isHidden
    // tells whether the mask itself is hidden.
    QVERIFY(face.findChild<QLabel*>("lblMaskDisable")->isHidden());
}

// Setting an icon and showing it are separate steps: setKnobIcon leaves the number in place,
// showIcon swaps the number for the picture, and hideIcon swaps back. The centre pixel and the
// label's visibility are checked at each step.
void TestKnobWidgets::iconReplacesNumber()
{
    const QString red = writePng(m_dir, "red.png", Qt::red);
    BaseKnob knob;
    // A child of a window that is not shown never reports itself visible, so the isVisible checks
    // below need this call.
    knob.show();
    auto* number = knob.findChild<QLabel*>("lblVolume");
    knob.setKnobIcon(red);
    QCOMPARE(render(knob).pixel(54, 54) == qRgb(255, 0, 0), false);
    QVERIFY(number->isVisible());
    knob.showIcon();
    QCOMPARE(render(knob).pixel(54, 54), qRgb(255, 0, 0));
    QVERIFY(number->isHidden());
    knob.hideIcon();
    QVERIFY(number->isVisible());
    QVERIFY(render(knob).pixel(54, 54) != qRgb(255, 0, 0));
}

// The face passes range, value and colour on to its inner gauge. The sweep and the ring pixel are
// read back to prove that the values arrive there and are painted.
void TestKnobWidgets::faceForwardsAndMasks()
{
    BaseKnobIconWidget face;
    face.show();
    face.setKnobMinimum(-10);
    face.setKnobMaximum(10);
    face.setKnobValue(10);
    face.setKnobColor(QColor(0, 200, 0));
    // 10 on -10..10 is the full range, 20 * 270 / 20 = 270, so the ring also covers the angle 0
    // that is sampled next.
    QCOMPARE(face.findChild<BaseKnob*>("base")->getCurrentArcLength(), 270);
    QImage image = render(face);
    QVERIFY(ringAt(image, 0, qRgb(0, 200, 0)));

    face.setTitle("Zoom");
    QCOMPARE(face.findChild<QLabel*>("lblImageText")->text(), QStringLiteral("Zoom"));
    face.hideTitle();
    QVERIFY(face.findChild<QLabel*>("lblImageText")->isHidden());
    face.showTitle();

    // The disabled mask lies over the gauge.
    face.showDisable();
    image = render(face);
    const QRgb masked = image.pixel(polar(QPointF(54, 54), 0, 36));
    // The ring's green is 200 without the mask. The bound of 120 asks for clear dimming without
    // fixing the exact blend.
    QVERIFY(qGreen(masked) < 120);
    face.hideDisable();
    QVERIFY(ringAt(render(face), 0, qRgb(0, 200, 0)));
}

void TestKnobWidgets::colourRowStartsOnFirst()
{
    SelectColorWidget row;
    QCOMPARE(row.size(), QSize(200, 20));
    QCOMPARE(SelectColorWidget::m_colorTable.size(), 10);
    for (int k = 1; k <= 10; ++k) {
        // The number is padded to two digits, so k = 3 looks up btnColor_03 and k = 10 looks up
        // btnColor_10. Renaming these objects breaks the lookups.
        auto* button = row.findChild<QPushButton*>(QStringLiteral("btnColor_%1").arg(k, 2, 10, QLatin1Char('0')));
        auto* swatch = row.findChild<QLabel*>(QStringLiteral("imgColor_%1").arg(k, 2, 10, QLatin1Char('0')));
        QVERIFY(button && swatch);
        // Ten cells of 20 pixels fill the row's width of 200. For k = 3 the button starts at x =
        // 40 and its 10-pixel swatch at 45, which leaves a border of 5 on each side.
        QCOMPARE(button->geometry(), QRect(20 * (k - 1), 0, 20, 20));
        QCOMPARE(swatch->geometry(), QRect(5 + 20 * (k - 1), 5, 10, 10));
        QCOMPARE(button->isChecked(), k == 1);
        const QColor c = SelectColorWidget::m_colorTable.at(k - 1);
        // This compares the style sheet as text, so an added space or another colour notation
        // fails even if the swatch looks the same.
        QCOMPARE(swatch->styleSheet(),
                 QStringLiteral("background-color:rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue()));
    }
}

void TestKnobWidgets::colourRowClick()
{
    SelectColorWidget row;
    row.show();
    QSignalSpy spy(&row, &SelectColorWidget::colorSelected);
    // The middle of a cell, over its swatch, belongs to the button.
    QWidget* target = row.childAt(QPoint(50, 10));
    // x = 50 lies in the third cell, 40 to 59, and on its swatch, 45 to 54. childAt returns what a
    // real click would hit, so a swatch that took the mouse for itself would be found here.
    QCOMPARE(target, row.findChild<QPushButton*>("btnColor_03"));
    // mouseClick expects the target's own coordinates; (50, 10) in the row becomes (10, 10) in the
    // button.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&row, QPoint(50, 10)));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(0, 255, 0));
    QVERIFY(row.findChild<QPushButton*>("btnColor_03")->isChecked());
    QVERIFY(!row.findChild<QPushButton*>("btnColor_01")->isChecked());
}

void TestKnobWidgets::colourRowSelectsSilently()
{
    SelectColorWidget row;
    QSignalSpy spy(&row, &SelectColorWidget::colorSelected);
    // Blue is the seventh entry of the table. Selecting it from code moves the check mark but must
    // not emit colorSelected.
    row.selectTargetColor(QColor(0, 0, 255));
    QVERIFY(row.findChild<QPushButton*>("btnColor_07")->isChecked());
    // Neither a colour missing from the table nor an invalid QColor clears the choice or moves it.
    row.selectTargetColor(QColor(1, 2, 3));
    row.selectTargetColor(QColor());
    QVERIFY(row.findChild<QPushButton*>("btnColor_07")->isChecked());
    QCOMPARE(spy.size(), 0);
    // The button is already checked, so its state does not change, yet the click is reported. The
    // signal therefore has to follow clicks and not changes of the check mark.
    row.findChild<QPushButton*>("btnColor_07")->click();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(0, 0, 255));
}

// Buttons are 36 wide, run from right to left and are centred on x = 120. The first one's left
// edge is 120 + 18 * count - 36, which gives 120 for two and 192 for six; each further one is 36
// to the left.
void TestKnobWidgets::stateButtonsLayout_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("lefts");
    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("two") << 2 << QList<int>{120, 84};
    QTest::newRow("six") << 6 << QList<int>{192, 156, 120, 84, 48, 12};
    // Seven buttons would need 252 pixels and start at x = -6. The strip then makes none at all
    // rather than the first six.
    QTest::newRow("seven do not fit") << 7 << QList<int>{};
}

void TestKnobWidgets::stateButtonsLayout()
{
    QFETCH(int, count);
    QFETCH(QList<int>, lefts);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("state %1").arg(i);
    BaseKnobStateWidget strip;
    QSignalSpy spy(&strip, &BaseKnobStateWidget::iconIndexChanged);
    strip.generateButtonsByStateNames(names);
    // The expected number comes from lefts and not from count, because a list that does not fit
    // gives 0 buttons.
    QCOMPARE(strip.totalButtonNum(), int(lefts.size()));
    // The first button gets checked during generation, and that must not be reported as a state
    // change.
    QCOMPARE(spy.size(), 0);
    const QList<QPushButton*> buttons = stateButtons(strip);
    QCOMPARE(buttons.size(), lefts.size());
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons.at(i)->geometry(), QRect(lefts.at(i), 206, 36, 16));
        QCOMPARE(buttons.at(i)->toolTip(), names.at(i));
        QCOMPARE(buttons.at(i)->isChecked(), i == 0);
    }
    // With several buttons this clicks one that is not yet checked. For the rows without buttons
    // the index has no target, and no signal may follow.
    strip.clickButton(count > 1 ? 1 : 0);
    QCOMPARE(spy.size(), lefts.isEmpty() ? 0 : 1);
}

void TestKnobWidgets::stateButtonsReplaced()
{
    BaseKnobStateWidget strip;
    strip.generateButtonsByStateNames({"a", "b", "c"});
    strip.generateButtonsByStateNames({"x", "y"});
    // No event loop runs inside a test function, so objects passed to deleteLater would remain
    // children and be counted. Sending the DeferredDelete events by hand removes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(strip.totalButtonNum(), 2);
    QCOMPARE(stateButtons(strip).size(), 2);
    QCOMPARE(stateButtons(strip).at(0)->toolTip(), QStringLiteral("x"));

    QSignalSpy spy(&strip, &BaseKnobStateWidget::iconIndexChanged);
    strip.clickButton(1);
    QCOMPARE(spy.size(), 1);  // one connection, not one per call
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    // Index 2 existed in the first set of three but not in the second set of two, so nothing may
    // be emitted.
    strip.clickButton(2);
    QCOMPARE(spy.size(), 1);

    // Regenerating from inside a state button's own click is safe.
    connect(&strip, &BaseKnobStateWidget::iconIndexChanged, &strip,
            [&strip] { strip.generateButtonsByStateNames({"p", "q", "r"}); });
    // The slot replaces the very button whose click is still being handled. That button has to
    // outlive its own signal, so its removal must wait for the event delivery on the next line.
    strip.clickButton(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(stateButtons(strip).size(), 3);
}

void TestKnobWidgets::previewRing()
{
    BaseKnobStateWidget strip;
    auto* preview = strip.findChild<QLabel*>("lblBackground");
    QCOMPARE(preview->geometry(), QRect(66, 50, 108, 108));
    strip.updateIconView(QColor(0, 0, 255));
    QImage image = preview->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(108, 108));
    // The preview's ring is centred on (55, 55) and sampled at radius 37, unlike the gauge's (54,
    // 54) and 36, so ringAt cannot be used here.
    const QPointF centre(55, 55);
    // These angles span the preview's whole track, 270 degrees from 225 down to -45, both ends
    // included.
    for (double angle : {225.0, 180.0, 90.0, 0.0, -45.0})
        QVERIFY2(image.pixel(polar(centre, angle, 37)) == qRgb(0, 0, 255), qPrintable(QString::number(angle)));
    QCOMPARE(qAlpha(image.pixel(polar(centre, -90, 37))), 0);  // the gap at the bottom
    QCOMPARE(image.pixel(55, 55), QColor("#262626").rgb());  // the knob image over the ring

    // Painting a transparent ring over the old pixmap would leave the blue visible. Alpha 0
    // afterwards shows that each update starts from an empty picture.
    strip.updateIconView(Qt::transparent);
    image = preview->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(image.pixel(polar(centre, 90, 37))), 0);
}

void TestKnobWidgets::panelSwitchesState()
{
    const QString red = writePng(m_dir, "state0.png", Qt::red);
    const QString blue = writePng(m_dir, "state1.png", Qt::blue);
    BaseKnobPropertyWidget panel;
    QCOMPARE(panel.size(), QSize(824, 234));
    QCOMPARE(panel.toolTipDuration(), 13);
    QVERIFY(panel.findChild<QPushButton*>("btnSetting")->isHidden());
    auto* edit = panel.findChild<QLineEdit*>("lineEdtPluginTitle");
    QCOMPARE(edit->text(), QStringLiteral("Plugin Title"));
    QCOMPARE(panel.findChild<QLabel*>("lblPluginTitle")->text(), QStringLiteral("LAB_PLUGIN_TITLE"));

    // Both spies exist before the panel is filled, so they also catch signals sent by the list
    // setters, which have to stay silent.
    QSignalSpy states(&panel, &BaseKnobPropertyWidget::stateIndexChanged);
    QSignalSpy titles(&panel, &BaseKnobPropertyWidget::knobTitleChanged);
    panel.generateButtonsByStateNames({"Off", "On"});
    panel.setKnobIconList({red, blue});
    panel.setKnobTitleList({"Zoom", "Focus"});
    // The lists take effect at once for the current state, 0, without a call to setCurrentId.
    QCOMPARE(edit->text(), QStringLiteral("Zoom"));
    QCOMPARE(panel.getCurrentIcon(), red);
    QCOMPARE(states.size(), 0);

    // One call moves the check mark, the title in the edit and on the strip, and the icon, and
    // reports the new index exactly once.
    panel.setCurrentId(1);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0).at(0).toInt(), 1);
    QVERIFY(stateButtons(panel).at(1)->isChecked());
    QCOMPARE(edit->text(), QStringLiteral("Focus"));
    QCOMPARE(panel.findChild<QLabel*>("lblImageText")->text(), QStringLiteral("Focus"));
    QCOMPARE(panel.findChild<QLabel*>("lblIcon")->pixmap().toImage().pixel(10, 10), qRgb(0, 0, 255));
    QCOMPARE(panel.getCurrentIcon(), blue);
    // The edit's text has changed several times by now, but only through code. knobTitleChanged is
    // for typed changes.
    QCOMPARE(titles.size(), 0);

    // A state without a button changes nothing.
    panel.setCurrentId(5);
    QCOMPARE(states.size(), 1);
    // A state whose icon path is empty keeps the icon shown.
    panel.setKnobIconList({"", blue});
    panel.setCurrentId(0);
    // The switch itself is still reported; only the picture stays as it was.
    QCOMPARE(states.size(), 2);
    QCOMPARE(panel.findChild<QLabel*>("lblIcon")->pixmap().toImage().pixel(10, 10), qRgb(0, 0, 255));
}

void TestKnobWidgets::panelTitleEdits()
{
    BaseKnobPropertyWidget panel;
    panel.show();
    auto* edit = panel.findChild<QLineEdit*>("lineEdtPluginTitle");
    QSignalSpy titles(&panel, &BaseKnobPropertyWidget::knobTitleChanged);
    panel.generateButtonsByStateNames({"Off", "On"});
    panel.setKnobTitleList({"Zoom", "Focus"});
    panel.setCurrentId(1);

    edit->setFocus();
    // With the whole text selected, the key replaces "Focus" instead of adding to it, so the title
    // becomes exactly "x".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(titles.size(), 1);
    // The signal carries the index of the state being edited and then the complete new text, not
    // just the typed character.
    QCOMPARE(titles.at(0).at(0).toInt(), 1);
    QCOMPARE(titles.at(0).at(1).toString(), QStringLiteral("x"));
    QCOMPARE(panel.findChild<QLabel*>("lblImageText")->text(), QStringLiteral("x"));
    panel.setCurrentId(0);
    panel.setCurrentId(1);
    QCOMPARE(edit->text(), QStringLiteral("x"));  // the edit was stored
    QCOMPARE(titles.size(), 1);

    // Stopped reactions stay stopped across state switches, until resumed.
    panel.lineEditDisconnect();
    // Switching puts a new text in the edit. If that also restored the reactions, the next key
    // would be reported.
    panel.setCurrentId(0);
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(titles.size(), 1);
    panel.lineEditConnect();
    // The second call must not add a second connection; otherwise the one key below would raise
    // the count from 1 to 3 instead of 2.
    panel.lineEditConnect();
    QTest::keyClick(edit, Qt::Key_B);
    QCOMPARE(titles.size(), 2);

    // A state that the title list lacks: the strip shows the edit, nothing is stored.
    panel.setKnobTitleList({"Only"});
    panel.setCurrentId(1);
    QCOMPARE(edit->text(), QStringLiteral("Only"));  // nothing to show for state 1
    QTest::keyClick(edit, Qt::Key_C);
    QCOMPARE(titles.size(), 3);
    // The edit is still reported for state 1, although the list has a title only for state 0.
    QCOMPARE(titles.at(2).at(0).toInt(), 1);
    QCOMPARE(titles.at(2).at(1).toString(), QStringLiteral("Onlyc"));
    QCOMPARE(panel.findChild<QLabel*>("lblImageText")->text(), QStringLiteral("Onlyc"));
    panel.setCurrentId(0);
    // Had the edit been written to the entry on display, state 0 would now read "Onlyc".
    QCOMPARE(edit->text(), QStringLiteral("Only"));
}

void TestKnobWidgets::panelColour()
{
    BaseKnobPropertyWidget panel;
    QSignalSpy picked(&panel, &BaseKnobPropertyWidget::knobColorSelected);
    // The topmost point of the ring: centre (55, 55) and radius 37 give y = 55 - 37 = 18.
    const QPoint top(55, 18);

    panel.setKnobColor(QColor(0, 0, 255));
    QCOMPARE(picked.size(), 0);
    QVERIFY(panel.findChild<QPushButton*>("btnColor_07")->isChecked());
    QCOMPARE(previewPixel(panel, top), qRgb(0, 0, 255));
    // Hides the ring without forgetting the colour, which showKnobColor can then bring back.
    panel.showKnobColorTransparent();
    QCOMPARE(qAlpha(previewPixel(panel, top)), 0);
    panel.showKnobColor();
    QCOMPARE(previewPixel(panel, top), qRgb(0, 0, 255));

    // A colour outside the row still colours the ring; the row keeps its choice.
    panel.setKnobColor(QColor(1, 2, 3));
    QCOMPARE(previewPixel(panel, top), qRgb(1, 2, 3));
    QVERIFY(panel.findChild<QPushButton*>("btnColor_07")->isChecked());
    QCOMPARE(picked.size(), 0);

    // A user's pick is reported and stored; the ring follows on showKnobColor.
    panel.findChild<QPushButton*>("btnColor_03")->click();
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.at(0).at(0).value<QColor>(), QColor(0, 255, 0));
    // The click stores green but leaves the ring in the colour set before it, so whoever handles
    // the signal decides when to repaint.
    QCOMPARE(previewPixel(panel, top), qRgb(1, 2, 3));
    panel.showKnobColor();
    QCOMPARE(previewPixel(panel, top), qRgb(0, 255, 0));
}

void TestKnobWidgets::panelIconList()
{
    const QString red = writePng(m_dir, "only.png", Qt::red);
    const QString green = writePng(m_dir, "green.png", Qt::green);
    BaseKnobPropertyWidget panel;
    panel.show();
    panel.generateButtonsByStateNames({"Off", "On", "Auto"});
    // The number of icons, not of states, decides whether the buttons show: two icons keep all
    // three buttons visible, and a single icon hides them all.
    panel.setKnobIconList({red, green});
    for (QPushButton* button : stateButtons(panel))
        QVERIFY(button->isVisible());
    panel.setKnobIconList({red});
    for (QPushButton* button : stateButtons(panel))
        QVERIFY(button->isHidden());
    // Brings the buttons back even though the list still has one icon.
    panel.showButtons();
    QVERIFY(stateButtons(panel).at(0)->isVisible());

    // The current index outside the new list keeps the icon shown.
    panel.setKnobIconList({red, green});
    panel.setCurrentId(2);
    // State 2 has a button but no entry in the list of two icons, so the current icon is an empty
    // string.
    QCOMPARE(panel.getCurrentIcon(), QString());
    panel.setKnobIconList({green});
    // Red is still the picture of state 0, kept through the switch to state 2 and through the new
    // list.
    QCOMPARE(panel.findChild<QLabel*>("lblIcon")->pixmap().toImage().pixel(5, 5), qRgb(255, 0, 0));

    // Shows a picture directly, whatever the current index and the icon list say.
    panel.setIcon(green);
    QCOMPARE(panel.findChild<QLabel*>("lblIcon")->pixmap().toImage().pixel(5, 5), qRgb(0, 255, 0));
    panel.hideColorSelect();
    QVERIFY(panel.findChild<SelectColorWidget*>("selectColorWidget")->isHidden());
    panel.showColorSelect();
    QVERIFY(panel.findChild<SelectColorWidget*>("selectColorWidget")->isVisible());
}

// Provides main with a QApplication, which widgets need. The class is declared in a .cpp file, so
// its moc output has to be included after it.
QTEST_MAIN(TestKnobWidgets)
#include "tst_knob_widgets.moc"
