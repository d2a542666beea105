// The mixer volume knob and the chat-box status face: the arcs the knob
// paints for volumes and peaks, the refresh after each setter, the dimming
// of the arcs only, and the face's four states and their pictures.

#include "widgets/OrvMixerDashboard.h"
#include "widgets/PelkoMixerVolumeKnob.h"
#include "widgets/WidgetChatboxStatus.h"

#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

#include <cmath>

namespace {

// The arc pixel of value v: 240 degrees minus 3 per percent, radius 54
// around (60, 60).
QPoint arcPoint(double v)
{
    // 100 percent spans 300 degrees, from 240 to -60. For v = 50 the angle is 90 and the point is
    // (60, 6), the top of the knob.
    const double a = (240.0 - 3.0 * v) * M_PI / 180.0;
    return QPointF(60 + 54 * std::cos(a), 60 - 54 * std::sin(a)).toPoint();
}

// The setters only queue a refresh. Without processing events first, the picture would show the
// labels as they were before the setter calls.
QImage render(QWidget& w)
{
    QCoreApplication::processEvents(); // the queued refreshes
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Compares channel by channel, because smooth edges and blending shift the painted colours. The
// default of 40 still tells the four colours below apart, since any two of them differ by far more
// in at least one channel.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

const QRgb kBlue = qRgb(0, 153, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);

} // namespace

// Each test builds its own widget, so the order of the tests does not matter and no state is
// shared.
class TestMixerWidgets : public QObject
{
    Q_OBJECT

private slots:
    void knobStartsAtFiftyAfterTheFirstRefresh();
    void spanOfAValue_data();
    void spanOfAValue();
    void volumeArc();
    void peakArcs_data();
    void peakArcs();
    void mutedShowsThePictureAndAPaleArc();
    void unlockedDimsOnlyTheArcs();
    void everySetterAsksForOneRefresh();

    void chatboxStates_data();
    void chatboxStates();
    void chatboxIgnoresUnknownStates();
};

void TestMixerWidgets::knobStartsAtFiftyAfterTheFirstRefresh()
{
    PelkoMixerVolumeKnob knob;
    QCOMPARE(knob.size(), QSize(120, 148));
    auto* number = knob.findChild<QLabel*>("lblVolume");
    QCOMPARE(number->text(), QStringLiteral("100"));
    // The constructor leaves a refresh waiting in the event queue. Until it is delivered the label
    // keeps its first text, "100", and only then shows the starting volume.
    QCoreApplication::processEvents();
    QCOMPARE(number->text(), QStringLiteral("50"));
    QCOMPARE(knob.findChild<QLabel*>("lblTitle")->text(), QStringLiteral("CREATOR"));
    QVERIFY(!knob.findChild<QLabel*>("bgVolume")->pixmap().isNull());
}

// Spans are in QPainter's sixteenths of a degree, where negative means clockwise. One percent is 3
// degrees or 48 units, so 50 gives -2400 and 100 gives -4800.
void TestMixerWidgets::spanOfAValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("span");
    QTest::newRow("50") << 50.0 << -2400;
    QTest::newRow("100") << 100.0 << -4800;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("33 toward zero") << 33.0 << -1584;
    // Nothing is clamped at zero here: -10 * -48 is 480, a counter-clockwise sweep.
    QTest::newRow("negative sweeps back") << -10.0 << 480;
}

void TestMixerWidgets::spanOfAValue()
{
    QFETCH(double, value);
    QFETCH(int, span);
    QCOMPARE(PelkoMixerVolumeKnob::arcSpan(value), span);
}

void TestMixerWidgets::volumeArc()
{
    PelkoMixerVolumeKnob knob;
    knob.setKnobVolume(50);
    const QImage image = render(knob);
    // Blue from 240 degrees to the top, the track after it.
    QVERIFY(near(image.pixel(arcPoint(10)), kBlue));
    QVERIFY(near(image.pixel(arcPoint(45)), kBlue));
    // The arc ends at 50. The samples at 45 and 60 keep 15 and 30 degrees away from that end, so
    // its blended edge cannot decide the result.
    QVERIFY(!near(image.pixel(arcPoint(60)), kBlue));
    QVERIFY(!near(image.pixel(arcPoint(90)), kBlue));
}

// Each row pairs positions on the arc with the colour expected there. The last position lies past
// the peak and has to be free of colour.
void TestMixerWidgets::peakArcs_data()
{
    QTest::addColumn<int>("peak");
    QTest::addColumn<QList<double>>("at");
    QTest::addColumn<QList<int>>("colour"); // 0 none, 1 green, 2 yellow, 3 red
    QTest::newRow("95") << 95 << QList<double>{50, 80, 92, 98} << QList<int>{1, 2, 3, 0};
    QTest::newRow("80") << 80 << QList<double>{50, 75, 85} << QList<int>{1, 2, 0};
    // The arc has to stop at 100: 99 is still red and 104, where an unlimited arc would continue,
    // is empty.
    QTest::newRow("120 drawn as 100") << 120 << QList<double>{50, 80, 99, 104} << QList<int>{1, 2, 3, 0};
    QTest::newRow("50 green, no track") << 50 << QList<double>{40, 60} << QList<int>{1, 0};
}

void TestMixerWidgets::peakArcs()
{
    QFETCH(int, peak);
    QFETCH(QList<double>, at);
    QFETCH(QList<int>, colour);
    PelkoMixerVolumeKnob knob;
    knob.setKnobType(OrvMixerDashboard::Type::Peak);
    knob.setKnobPeak(peak);
    const QImage image = render(knob);
    // Indexed by the codes of the colour column. Entry 0 only fills the place, because code 0
    // takes the other branch below.
    const QRgb colours[] = {0, kGreen, kYellow, kRed};
    for (int i = 0; i < at.size(); ++i) {
        const QRgb pixel = image.pixel(arcPoint(at.at(i)));
        if (colour.at(i) == 0) {
            // What lies behind an empty position is not fixed, so the test only demands that it is
            // none of the four arc colours. Blue is included so that a volume track would be
            // noticed.
            for (QRgb c : {kGreen, kYellow, kRed, kBlue})
                QVERIFY2(!near(pixel, c), qPrintable(QString::number(at.at(i))));
        } else {
            QVERIFY2(near(pixel, colours[colour.at(i)]), qPrintable(QString::number(at.at(i))));
        }
    }
}

void TestMixerWidgets::mutedShowsThePictureAndAPaleArc()
{
    PelkoMixerVolumeKnob knob;
    knob.setKnobImage(QStringLiteral(":/images/img_widget_volume_knobs.png"));
    knob.setMuted(true);
    const QImage image = render(knob);
    QVERIFY(knob.findChild<QLabel*>("lblVolume")->isHidden());
    QVERIFY(!knob.findChild<QLabel*>("lblBackground")->isHidden());
    QVERIFY(!knob.findChild<QLabel*>("lblBackground")->pixmap().isNull());
    const QRgb arc = image.pixel(arcPoint(20));
    // The tolerance is tightened to 10, so even a slight change from the full blue counts. The
    // next check requires that the arc is still clearly blue: paler, but not gone or grey.
    QVERIFY(!near(arc, kBlue, 10));
    QVERIFY(qBlue(arc) > qRed(arc) + 60);

    knob.setMuted(false);
    // Called only to deliver the queued refresh; the image is not needed.
    render(knob);
    QVERIFY(!knob.findChild<QLabel*>("lblVolume")->isHidden());
    QVERIFY(knob.findChild<QLabel*>("lblBackground")->isHidden());
}

void TestMixerWidgets::unlockedDimsOnlyTheArcs()
{
    PelkoMixerVolumeKnob knob;
    knob.setKnobTitle(QStringLiteral("MIC"));
    // The baseline for the comparisons below. The volume is still the starting 50, so the sample
    // at 20 lies on the blue arc.
    const QImage full = render(knob);
    knob.unLocked();
    const QImage dim = render(knob);
    QVERIFY(near(full.pixel(arcPoint(20)), kBlue));
    QVERIFY(!near(dim.pixel(arcPoint(20)), kBlue));
    // Title, number and picture are drawn as before.
    QCOMPARE(dim.copy(0, 120, 120, 28), full.copy(0, 120, 120, 28));
    // The farthest corner of this area is about 36 pixels from the centre (60, 60), well inside
    // the arc's radius of 54, so it has to match exactly.
    QCOMPARE(dim.copy(30, 40, 60, 40), full.copy(30, 40, 60, 40));
    knob.locked();
    // Locking again restores the whole picture pixel for pixel, so the dimming leaves nothing
    // behind.
    QCOMPARE(render(knob), full);
}

void TestMixerWidgets::everySetterAsksForOneRefresh()
{
    PelkoMixerVolumeKnob knob;
    // Delivers the refresh left over from construction before the spy starts, so that only the
    // setters are counted.
    QCoreApplication::processEvents();
    QSignalSpy spy(&knob, &PelkoMixerVolumeKnob::updateKnobNow);
    knob.setKnobVolume(70);
    knob.setKnobPeak(10);
    knob.setMuted(false);
    knob.setKnobType(OrvMixerDashboard::Type::Volume);
    knob.setMaskType(OrvMixerDashboard::Mask::Audience);
    knob.locked();
    knob.unLocked();
    // One signal per call, without merging and without checking for a change: setMuted(false)
    // counts although the knob was not muted.
    QCOMPARE(spy.size(), 7);
    knob.setKnobTitle(QStringLiteral("GAME"));
    // The title goes straight to its label and needs no refresh, so the count stays at 7.
    QCOMPARE(spy.size(), 7);
    QCOMPARE(knob.findChild<QLabel*>("lblTitle")->text(), QStringLiteral("GAME"));
    // The number waits for the refresh.
    QCOMPARE(knob.findChild<QLabel*>("lblVolume")->text(), QStringLiteral("50"));
    QCoreApplication::processEvents();
    QCOMPARE(knob.findChild<QLabel*>("lblVolume")->text(), QStringLiteral("70"));
}

void TestMixerWidgets::chatboxStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::newRow("waiting") << 0 << "LAB_WAITING_STREAM" << ":/images/img_chatroom_wait.svg";
    QTest::newRow("connecting") << 1 << "LAB_CONNECTING" << ":/images/img_chatroom_connect.svg";
    QTest::newRow("account") << 2 << "LAB_SELECT_ACCOUNT" << ":/images/img_chatroom_account.svg";
    QTest::newRow("ready") << 3 << "LAB_HELLO_CHAT" << ":/images/img_chatroom_start.svg";
}

void TestMixerWidgets::chatboxStates()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, picture);
    WidgetChatboxStatus face;
    QCOMPARE(face.size(), QSize(304, 456));
    auto* info = face.findChild<QLabel*>("lblInfo");
    auto* image = face.findChild<QLabel*>("lblBackground");
    QCOMPARE(info->text(), QStringLiteral("Wait for Streaming"));
    // No picture is loaded until setState is called, although a new face already has a text.
    QVERIFY(image->pixmap().isNull());
    QVERIFY(info->wordWrap());
    QVERIFY(image->hasScaledContents());

    face.setState(WidgetChatboxStatus::State(state));
    QCOMPARE(info->text(), text);
    // If the resource did not load, both sides of the next comparison could be empty images and
    // match. This check rules that out.
    QVERIFY(!QPixmap(picture).isNull());
    QCOMPARE(image->pixmap().toImage(), QPixmap(picture).toImage());
}

void TestMixerWidgets::chatboxIgnoresUnknownStates()
{
    WidgetChatboxStatus face;
    // Starts from a state whose text and picture differ from those of a new face, so a reset would
    // be noticed as well as a wrong picture.
    face.setState(WidgetChatboxStatus::CONNECTING);
    const QImage before = face.findChild<QLabel*>("lblBackground")->pixmap().toImage();
    // The values just outside the valid range 0 to 3, one on each side.
    for (int bad : {4, -1}) {
        face.setState(WidgetChatboxStatus::State(bad));
        QCOMPARE(face.findChild<QLabel*>("lblInfo")->text(), QStringLiteral("LAB_CONNECTING"));
        QCOMPARE(face.findChild<QLabel*>("lblBackground")->pixmap().toImage(), before);
    }
    face.hideWidgetGap();
    QVERIFY(face.findChild<QWidget*>("widgetGap")->isHidden());
}

QTEST_MAIN(TestMixerWidgets)
#include "tst_mixer_widgets.moc"
