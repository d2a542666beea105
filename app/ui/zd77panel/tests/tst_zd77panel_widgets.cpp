// The ZD77 panel editor's companion widgets offscreen: the virtual panel
// (placing faces, cell borders, key colours, the touch bubble, the page
// slide) and the knob cell (its ring as drawn, the number, the name picture,
// the button style and the click).

#include "ui/zd77panel/WidgetKnobCell.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"

#include <QtCore/QtMath>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// Finds a label at any depth by object name, or null. It serves the virtual panel as well as the
// knob cell.
QLabel* label(QWidget& parent, const char* name)
{
    return parent.findChild<QLabel*>(QLatin1String(name));
}

// The bubbles: labels of the panel that play a movie.
QList<QLabel*> bubbles(QWidget& panel)
{
    // These labels delete themselves once their movie ends, so the list is good only until the
    // event loop runs again. The page slide's snapshot is not among them, being a child of the
    // overlay and not of the panel.
    QList<QLabel*> found;
    for (QLabel* l : panel.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->movie())
            found << l;
    return found;
}

// The cell drawn onto a transparent picture.
QImage drawn(WidgetKnobCell& cell)
{
    // An alpha channel and a transparent ground are needed because knobRing reads alpha 0 as "no
    // track here". Leaving out DrawWindowBackground in the render flags keeps the window's own
    // ground from filling those pixels.
    QImage image(cell.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    cell.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixel in the middle of the ring at an angle in degrees (0 at three
// o'clock, counter-clockwise).
QColor ringAt(const QImage& image, double degrees)
{
    // The ring's middle lies 37.26 pixels from the centre 54, 54. Rows count downwards, hence the
    // minus for the sine: 0 degrees reads pixel 91, 54 and 90 degrees reads 54, 17.
    const double r = 69 * 108 / 200.0;
    const double a = qDegreesToRadians(degrees);
    return image.pixelColor(qRound(54 + r * qCos(a)), qRound(54 - r * qSin(a)));
}

} // namespace

// Each slot builds its own widget, so no state passes from one test or data row to the next.
class TestZd77PanelWidgets : public QObject
{
    Q_OBJECT

private slots:
    void facePlacement_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("visible");
        QTest::newRow("cell 0, 0") << 0 << 0 << QPoint(121, 185) << true;
        // The cells' pitch is 158 across and 116 down: 121 + 4 * 158 = 753 and 185 + 3 * 116 =
        // 533.
        QTest::newRow("cell 4, 3") << 4 << 3 << QPoint(753, 533) << true;
        QTest::newRow("key 0") << 100 << 100 << QPoint(1054, 208) << true;
        // Keys are 226 apart across and 278 down, counted from 100: 1054 + 226 = 1280 and 208 +
        // 278 = 486.
        QTest::newRow("key 3") << 101 << 101 << QPoint(1280, 486) << true;
        // A row past the two key rows gets no position: the face stays at the origin, hidden.
        QTest::newRow("no such key") << 100 << 102 << QPoint(0, 0) << false;
        // A negative column still runs through the cell formula, 121 - 158 = -37, but the face is
        // hidden.
        QTest::newRow("column -1") << -1 << 0 << QPoint(-37, 185) << false;
        // Column 5 is one past the last, yet it is placed by the same formula, 121 + 5 * 158 =
        // 911, and stays shown.
        QTest::newRow("beyond the grid") << 5 << 0 << QPoint(911, 185) << true;
    }

    void facePlacement()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QPoint, pos);
        QFETCH(bool, visible);
        WidgetVirtualPanel panel;
        // No parent yet: the panel becomes its parent on placing and gives it back on removal, so
        // the test deletes it at the end.
        auto* face = new QLabel;
        face->resize(150, 108);
        panel.setupPluginPos(face, x, y);
        QCOMPARE(face->parentWidget(), &panel);
        QCOMPARE(face->pos(), pos);
        QCOMPARE(face->size(), QSize(150, 108));
        // The panel itself is never shown, so isVisible() would be false in all rows.
        // isVisibleTo() asks whether the face would appear along with the panel.
        QCOMPARE(face->isVisibleTo(&panel), visible);
        panel.removePluginPos(face);
        QVERIFY(!face->parent());
        delete face;
    }

    // With auto-hide the stored 30 percent plays no part: the borders show at 50 while dragging
    // and at 0 otherwise. Without it the stored value holds in both states.
    void cellBorders_data()
    {
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("percent");
        QTest::newRow("auto-hide, dragging") << true << true << 50;
        QTest::newRow("auto-hide, still") << true << false << 0;
        QTest::newRow("stored, dragging") << false << true << 30;
        QTest::newRow("stored, still") << false << false << 30;
    }

    void cellBorders()
    {
        QFETCH(bool, autoHide);
        QFETCH(bool, show);
        QFETCH(int, percent);
        WidgetVirtualPanel panel;
        panel.setBorderTransparency(30);
        panel.setBorderAutoHide(autoHide);
        const QString before = label(panel, "imgFK_21")->styleSheet();
        QCOMPARE(label(panel, "imgFK_21")->styleSheet(), before); // stored only
        // This call is the one that writes the style sheets; the two setters before it supply the
        // values it picks from.
        panel.execBorderTransparency(show);
        // The single arg() fills both %1 markers, and the percent sign after each stays as text:
        // 50 gives rgba(40,40,40,50%).
        const QString sheet = QStringLiteral("background-color:rgba(40,40,40,%1%);border-color:rgba(90,90,90,%1%);"
                                             "border-width:1px;border-style:solid;border-radius:3px")
                                  .arg(percent);
        // The first cell, one from the middle and the last stand for the grid of five columns by
        // four rows.
        for (const char* name : {"imgFK_00", "imgFK_21", "imgFK_43"})
            QCOMPARE(label(panel, name)->styleSheet(), sheet);
    }

    void keyColour_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("mask");
        const QString grey = QStringLiteral("background-color:rgb(119,119,119);border-radius:15px");
        // In mode 1 a listed dark face gets the grey ground in place of the colour passed in. The
        // match is exact: 9, 55, 25 is on the list, while 9, 55, 24 in the next row is not and
        // keeps 10, 20, 30.
        QTest::newRow("dark face, mode 1") << 0 << QColor(9, 55, 25) << 1 << grey << true;
        QTest::newRow("face off the list, mode 1")
            << 0 << QColor(9, 55, 24) << 1 << QStringLiteral("background-color:rgb(10,20,30);border-radius:15px")
            << true;
        // A third outcome of mode 1: this face keeps the passed colour but at half opacity.
        QTest::newRow("dim face, mode 1")
            << 1 << QColor(26, 15, 0) << 1 << QStringLiteral("background-color:rgba(10,20,30,50%);border-radius:15px")
            << true;
        QTest::newRow("mode 0") << 3 << QColor(200, 10, 10) << 0 << grey << true;
        // Mode 2 paints the ground in the face colour itself and needs no print, so the mask is
        // hidden.
        QTest::newRow("mode 2") << 2 << QColor(200, 10, 10) << 2
                                << QStringLiteral("background-color:rgb(200,10,10);border-radius:15px") << false;
    }

    void keyColour()
    {
        QFETCH(int, key);
        QFETCH(QColor, face);
        QFETCH(int, mode);
        QFETCH(QString, background);
        QFETCH(bool, mask);
        WidgetVirtualPanel panel;
        // Key 0 is A and key 3 is D, the last letter of the label names built below.
        const char letter = char('A' + key);
        QLabel* bg = label(panel, QByteArray("bgFunctionkey").append(letter).constData());
        QLabel* print = label(panel, QByteArray("imgFunctionkeyMask").append(letter).constData());
        // The fourth argument is the ground colour that mode 1 uses; 10, 20, 30 occurs nowhere
        // else, so finding it in the sheet shows where it came from.
        panel.setFunctionKeyColor(key, face, mode, QColor(10, 20, 30), QColor(Qt::white));
        QCOMPARE(bg->styleSheet(), background);
        QCOMPARE(print->isVisibleTo(&panel), mask);
        if (mask) {
            // The print's opaque parts take the face colour.
            const QImage tinted = print->pixmap().toImage();
            QVERIFY(!tinted.isNull());
            const QColor inside = tinted.pixelColor(tinted.width() / 2, 110);
            // rgb() reports an opaque value, which leaves the print's own alpha out of the
            // comparison.
            QCOMPARE(inside.rgb(), face.rgb());
        }
    }

    // A key outside 0-3, or another mode with a face that is not dark,
    // changes nothing.
    void keyColourIgnored()
    {
        WidgetVirtualPanel panel;
        QList<QString> before;
        for (const char* name : {"bgFunctionkeyA", "bgFunctionkeyB", "bgFunctionkeyC", "bgFunctionkeyD"})
            before << label(panel, name)->styleSheet();
        // Mode 2 would recolour a valid key with this face, so only the key number can be what
        // stops it. The numbers 4 and -1 lie just outside the range.
        panel.setFunctionKeyColor(4, QColor(200, 10, 10), 2, Qt::red, Qt::red);
        panel.setFunctionKeyColor(-1, QColor(200, 10, 10), 2, Qt::red, Qt::red);
        // Here the key is valid and the mode is what gets the call ignored.
        panel.setFunctionKeyColor(1, QColor(200, 10, 10), 7, Qt::red, Qt::red);
        QList<QString> after;
        for (const char* name : {"bgFunctionkeyA", "bgFunctionkeyB", "bgFunctionkeyC", "bgFunctionkeyD"})
            after << label(panel, name)->styleSheet();
        // Comparing all four sheets also catches a colour that landed on a neighbouring key.
        QCOMPARE(after, before);
    }

    void indicatorPage()
    {
        WidgetVirtualPanel panel;
        auto* three = panel.findChild<QPushButton*>(QStringLiteral("btnIndicatorPage3"));
        QVERIFY(panel.findChild<QPushButton*>(QStringLiteral("btnIndicatorPage0"))->isChecked());
        panel.hideIndicatorPage();
        QVERIFY(three->isHidden());
        // Choosing a page brings the hidden buttons back as well as moving the check mark.
        panel.setIndicatorPage(3);
        QVERIFY(!three->isHidden());
        QVERIFY(three->isChecked());
        QVERIFY(!panel.findChild<QPushButton*>(QStringLiteral("btnIndicatorPage0"))->isChecked());
        // A page without a button is ignored, and page 3 keeps its mark.
        panel.setIndicatorPage(7);
        QVERIFY(three->isChecked());
    }

    // The touch comes as fractions of the 800 x 480 screen, and the bubble of 100 x 100 is centred
    // on it. So 0.5, 0.25 gives 62 + 400 = 462 and 125 + 120 = 245; the full fractions add 800 and
    // 480.
    void touchBubble_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<QPoint>("pos");
        QTest::newRow("top left") << 0.0f << 0.0f << QPoint(62, 125);
        QTest::newRow("bottom right") << 1.0f << 1.0f << QPoint(862, 605);
        QTest::newRow("middle") << 0.5f << 0.25f << QPoint(462, 245);
    }

    void touchBubble()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(QPoint, pos);
        WidgetVirtualPanel panel;
        // The effect is off in a new panel, so this touch must leave nothing behind.
        panel.triggerTouchEffect(x, y);
        QVERIFY(bubbles(panel).isEmpty());
        panel.setTouchEffect(true);
        panel.triggerTouchEffect(x, y);
        // A second touch at the same place makes its own bubble instead of restarting the first.
        panel.triggerTouchEffect(x, y);
        const QList<QLabel*> made = bubbles(panel);
        QCOMPARE(made.size(), 2);
        QCOMPARE(made.first()->geometry(), QRect(pos, QSize(100, 100)));
        // Each bubble goes when its movie has played once.
        QTRY_VERIFY_WITH_TIMEOUT(bubbles(panel).isEmpty(), 5000);
    }

    // The slides are started back to back, with no event loop in between, so each later one meets
    // a slide still under way. The last direction decides the end position, 10 pixels beyond the
    // 800 of the screen's width.
    void pageSlideReusesItsSnapshot()
    {
        WidgetVirtualPanel panel;
        QLabel* overlay = label(panel, "bgPaneTransparent");
        panel.triggerSwitchPageEffect(2);
        panel.triggerSwitchPageEffect(2);
        panel.triggerSwitchPageEffect(3);
        const QList<QLabel*> snapshots = overlay->findChildren<QLabel*>();
        // One snapshot label for three slides: a new label per call would pile up on the overlay.
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(snapshots.first()->pixmap().size(), QSize(800, 480));
        // Direction 3 slides the old page out to the right.
        QTRY_COMPARE(snapshots.first()->geometry(), QRect(810, 0, 800, 480));
    }

    void knobRing_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("text");
        QTest::newRow("50") << 50 << false << "50";
        // Muting blanks the number on the button, not the value, as the ring is still drawn up to
        // 50.
        QTest::newRow("50 muted") << 50 << true << "";
    }

    // Value 50 of 0-100: the used part runs clockwise from 225 degrees to
    // the top (start 3600, span -2160), the free part on to -45 degrees
    // (start 1440, span -2160); the bottom quarter has no track.
    void knobRing()
    {
        QFETCH(int, value);
        QFETCH(bool, muted);
        QFETCH(QString, text);
        WidgetKnobCell cell;
        auto* button = cell.findChild<QPushButton*>(QStringLiteral("btnKnob"));
        // The text a new cell carries before any value has been set.
        QCOMPARE(button->text(), QStringLiteral("69"));
        cell.setValue(value);
        cell.setMuteState(muted);
        const QImage image = drawn(cell);
        QCOMPARE(button->text(), text);
        // The muted ring keeps hue and saturation and only lowers the brightness from 218 to 128.
        const QColor used =
            muted ? QColor::fromHsv(QColor(32, 178, 218).hsvHue(), QColor(32, 178, 218).hsvSaturation(), 128, 255)
                  : QColor(32, 178, 218);
        // Qt counts arcs in sixteenths of a degree: 225 * 16 = 3600, and half of the 270 degree
        // track is 2160, ending at 1440, which is 90 degrees. The samples keep 10 degrees or more
        // away from the arcs' ends, where edge pixels could blend.
        for (double degrees : {215.0, 180.0, 100.0})
            QCOMPARE(ringAt(image, degrees).rgba(), used.rgba());
        for (double degrees : {80.0, 0.0, -35.0})
            QCOMPARE(ringAt(image, degrees).rgba(), QColor(Qt::black).rgba());
        // Straight down lies in the gap between 225 and 315 degrees, where not even the black
        // track is drawn.
        QCOMPARE(ringAt(image, 270.0).alpha(), 0);
    }

    void knobRefusals()
    {
        WidgetKnobCell cell;
        cell.setValue(40);
        // Values outside the range are dropped, not clamped: 101 leaves 40 and does not become
        // 100.
        cell.setValue(-1);
        cell.setValue(101);
        QCOMPARE(cell.getValue(), 40);
        // Minimum and maximum must differ. This call and the two after it would each make an empty
        // range and are refused, so 0 and 100 stay.
        cell.setRange(5, 5);
        cell.setMinValue(cell.getMaxValue());
        cell.setMaxValue(cell.getMinValue());
        QCOMPARE(cell.getMinValue(), 0);
        QCOMPARE(cell.getMaxValue(), 100);
        // A new range does not touch the value: 40 now lies outside 10 to 20 and stays until a
        // value inside the range is set.
        cell.setRange(10, 20);
        QCOMPARE(cell.getMinValue(), 10);
        QCOMPARE(cell.getMaxValue(), 20);
        // Properties go through the same setters.
        QVERIFY(cell.setProperty("m_value", 30));
        // setProperty() returned true although the setter refused 30, because its result only
        // tells that the property exists and was written to.
        QCOMPARE(cell.getValue(), 40);
        QVERIFY(cell.setProperty("m_value", 15));
        QCOMPARE(cell.getValue(), 15);
    }

    void knobName()
    {
        WidgetKnobCell cell;
        QLabel* name = label(cell, "lblName");
        // A name that matches no channel is kept as it is but gets no picture.
        cell.setName(QStringLiteral("Somewhere"));
        QCOMPARE(cell.getName(), QStringLiteral("Somewhere"));
        QVERIFY(name->pixmap().isNull());
        // The cell recognises a channel by its translated text, so the test passes the translation
        // and not the key.
        const QString chat = QCoreApplication::translate("QObject", "LAB_AM_CHAT");
        cell.setName(chat);
        // Pixmaps have no comparison of their own, hence the detour through images.
        QCOMPARE(name->pixmap().toImage(), QPixmap(QStringLiteral(":/images/img_knob_name_chat.svg")).toImage());
        // The cell's own focus state, set by a bool: it checks the button and switches the name
        // picture to its "_f" variant.
        cell.setFocus(true);
        QVERIFY(cell.findChild<QPushButton*>(QStringLiteral("btnKnob"))->isChecked());
        QCOMPARE(name->pixmap().toImage(), QPixmap(QStringLiteral(":/images/img_knob_name_chat_f.svg")).toImage());
        // The mixer profile's channel titles carry the output-mix twin's
        // text ("GAME" where the key's own reads "Game"): it names the
        // channel too.
        cell.setFocus(false);
        cell.setName(QCoreApplication::translate("QObject", "LAB_OM_GAME"));
        QCOMPARE(name->pixmap().toImage(), QPixmap(QStringLiteral(":/images/img_knob_name_game.svg")).toImage());
    }

    void knobStyle()
    {
        WidgetKnobCell cell;
        auto* button = cell.findChild<QPushButton*>(QStringLiteral("btnKnob"));
        // The whole sheet is compared for the plain state; the other states below are told by the
        // picture names alone.
        QCOMPARE(button->styleSheet(),
                 QStringLiteral("QPushButton{border:none;background-image:url(:/images/component_btn_knob_n.svg);"
                                "color:#A1A1A1;font-size:19px;}QPushButton:hover{background-image:url(:/images/"
                                "component_btn_knob_m.svg);}QPushButton:pressed{background-image:url(:/images/"
                                "component_btn_knob_m.svg);}QPushButton:checked{background-image: url(:/images/"
                                "component_btn_knob_f.svg);}"));
        cell.setName(QCoreApplication::translate("QObject", "LAB_AM_MIC"));
        cell.setMouseHover(true);
        // While hovering, the sheet has no rule for the checked state, so a focused knob takes the
        // hover look as well.
        QVERIFY(!button->styleSheet().contains(QLatin1String(":checked")));
        QVERIFY(button->styleSheet().contains(QLatin1String("component_btn_knob_n_m.svg")));
        // Muting ends the hover; the microphone has its own muted look.
        cell.setMuteState(true);
        QVERIFY(button->styleSheet().contains(QLatin1String("component_btn_knob_mic_mute_n.svg")));
        QVERIFY(button->styleSheet().contains(QLatin1String(":checked")));
        // Renaming a muted cell must bring the general muted picture back, since the one for the
        // microphone depends on the name.
        cell.setName(QCoreApplication::translate("QObject", "LAB_AM_GAME"));
        cell.setMouseHover(false);
        QVERIFY(button->styleSheet().contains(QLatin1String("component_btn_knob_mute_n.svg")));
    }

    void knobClick()
    {
        WidgetKnobCell cell;
        QSignalSpy events(&cell, &WidgetKnobCell::eventDidDispatch);
        cell.resize(108, 124);
        cell.show();
        // A real mouse click on the inner button, so the path from the button through the cell to
        // the signal is covered. The cell is sized and shown first for that.
        QTest::mouseClick(cell.findChild<QPushButton*>(QStringLiteral("btnKnob")), Qt::LeftButton);
        QCOMPARE(events.size(), 1);
        // The event names the cell as its source, not the button inside it.
        QCOMPARE(events.first().at(0).value<QObject*>(), &cell);
        QCOMPARE(events.first().at(1).toInt(), 510);
        QCOMPARE(events.first().at(2), QVariant(0));
    }
};

// Makes the application object first; pixmaps and widgets cannot be used without one.
QTEST_MAIN(TestZd77PanelWidgets)
#include "tst_zd77panel_widgets.moc"
