// The idle program, seen from the controller: the whole application over the
// virtual controller on the X display of with-x.sh (xcb), a member logged in
// so that the main window shows the panel editor, and without a display (the
// _nodisplay run, offscreen). The program's time runs at the harness's scale
// (a second of the test is fifty of the program: hundreds of render ticks and
// of the program's own timer events); the transfers are read from the
// simulator's log. Each watch starts from the panel composed: the first
// picture on the wire after a connection (the program sends none before its
// set-up is over), and for the animated face its first change.
// - A still panel: once the panel's picture is out, no frame reaches the
//   controller while nothing changes; the same controller plugged again gets
//   the picture once, then nothing again.
// - An animated face: frames follow the face, none equal to the one before
//   it, unless the program had not seen the panel take that one in time
//   (the core library then tries it again, as it must; so may it on a
//   still panel).
// - A fresh home (nothing stored: no hot-key store, no member, the first-run
//   state; the main window shows the login page over the editor): the
//   controller gets the default profile's panel, and its animated faces go
//   round their pictures on the controller, again and again, with no frame
//   equal to the one before it unless the panel had not taken that one.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"
#include "ZdProtocol.h"

#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

namespace {

const QString kSerial = QStringLiteral("SIMIDLE000001");
// The firmware this application was built for, so that no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kZd44Targets = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");
const QString kConnected = QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]");

// Test time the panel is watched for (at the harness's scale: minutes of the
// program); a busy machine stretches it (LoadWait::elapse).
constexpr int kWatchMs = 2000;
// The core library waits this long after a frame's pacing for the panel's
// acknowledgement before it tries the frame again.
constexpr qint64 kPacingAndAckWaitNs = (40 + 50) * 1000000LL;
// The Mute face's cell: the first of the page shown.
const QRect kMuteCell = PanelPicture::cellBlock(0, 0, 1, 1);

// The bus times of the input reports the program read that carry the panel's
// frame acknowledgement.
QList<qint64> acknowledgementsRead(const QStringList& timedLog)
{
    QList<qint64> times;
    for (const QString& line : timedLog) {
        if (!line.startsWith(QLatin1String("read ")))
            continue;
        const QByteArray report = QByteArray::fromHex(line.section(QLatin1Char(' '), 3, 3).toLatin1());
        if (report.size() == ZdProtocol::Input::kSize && report.at(ZdProtocol::Input::FrameAck) == 1)
            times << line.section(QLatin1Char(' '), 2, 2).toLongLong();
    }
    return times;
}

// What is wrong with the frames of `frames` from `first` on (timed, with the
// acknowledgements in `timedLog`), each against the one before it: a frame
// sent again right after itself though the program had read the panel's
// acknowledgement of it in time (the core library tries a frame again only
// when the panel did not take it), and with `still` any frame that is not
// such a try, since nothing changed. Empty when nothing is wrong.
QString faultFrom(const QList<PanelPicture::WireFrame>& frames, qsizetype first, const QStringList& timedLog,
                  bool still)
{
    const QList<qint64> acks = acknowledgementsRead(timedLog);
    int changed = 0;
    for (qsizetype i = first; i < frames.size(); ++i) {
        if (i == 0 || frames.at(i).data != frames.at(i - 1).data) {
            ++changed;
            continue;
        }
        const qint64 sentNs = frames.at(i - 1).firstNs;
        qint64 ackNs = -1;
        for (const qint64 at : acks) {
            if (at >= sentNs) {
                ackNs = at;
                break;
            }
        }
        if (ackNs >= 0 && ackNs <= sentNs + kPacingAndAckWaitNs)
            return QStringLiteral("frame %1 sent again %2 ms after itself; the panel's acknowledgement was read %3 ms "
                                  "after it")
                .arg(i - 1)
                .arg(double(frames.at(i).firstNs - sentNs) / 1e6)
                .arg(double(ackNs - sentNs) / 1e6);
    }
    if (still && changed > 0)
        return QStringLiteral("%1 frames while nothing changed").arg(changed);
    return QString();
}

// Whether the Mute face is drawn in its cell: its orange speaker and white
// title are bright on the cell's dark ground, which an empty cell is not.
bool muteFaceDrawn(const QImage& picture)
{
    return PanelPicture::inkIn(picture, kMuteCell, [](QRgb p) { return qGray(p) > 120; }).pixels > 100;
}

// The look of a touch cell (column, row) of a ZD77 panel frame: its pixels
// a few inside its border (JPEG blocks of the cells do not reach into each
// other there), so that a frame's cell looks as the one before exactly when
// the cell was the same.
QByteArray cellLook(const QByteArray& frame, int column, int row)
{
    const QImage picture = QImage::fromData(frame, "JPG").convertToFormat(QImage::Format_RGB32);
    if (picture.size() != QSize(800, 480))
        return QByteArray();
    const QRect inner = PanelPicture::cellBlock(column, row, 1, 1).adjusted(8, 8, -8, -8);
    QByteArray look;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        look.append(reinterpret_cast<const char*>(picture.constScanLine(y)) + inner.left() * 4, inner.width() * 4);
    return look;
}

// An animated face of the panel: its cell, how many different pictures its
// loop has and how often the picture changes in one round of the loop (a
// picture shown twice in a row is one look, one change fewer).
struct AnimatedCell
{
    int column = 0;
    int row = 0;
    int looks = 0;
    int changesPerRound = 0;
};

// How often each cell's look changed from one frame to the next, and how
// many looks it took.
struct CellRound
{
    int changes = 0;
    int looks = 0;
};

QList<CellRound> roundsOf(const QList<PanelPicture::WireFrame>& frames, const QList<AnimatedCell>& cells)
{
    QList<CellRound> rounds(cells.size());
    for (qsizetype c = 0; c < cells.size(); ++c) {
        QSet<QByteArray> looks;
        QByteArray before;
        for (const PanelPicture::WireFrame& frame : frames) {
            const QByteArray look = cellLook(frame.data, cells.at(c).column, cells.at(c).row);
            if (look.isEmpty())
                continue;
            looks.insert(look);
            if (!before.isEmpty() && look != before)
                ++rounds[c].changes;
            before = look;
        }
        rounds[c].looks = int(looks.size());
    }
    return rounds;
}

// Where a cell's pictures on the wire leave the order of its loop: its
// looks, each taken once where it changed, must each be the look it had one
// round of changes before (a picture left out, shown twice over or taken for
// another breaks that). Empty when they follow it.
QString outOfOrder(const QList<PanelPicture::WireFrame>& frames, const AnimatedCell& cell)
{
    QList<QByteArray> changes;
    QList<qsizetype> at;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QByteArray look = cellLook(frames.at(i).data, cell.column, cell.row);
        if (!look.isEmpty() && (changes.isEmpty() || look != changes.last())) {
            changes << look;
            at << i;
        }
    }
    for (qsizetype k = cell.changesPerRound; k < changes.size(); ++k)
        if (changes.at(k) != changes.at(k - cell.changesPerRound))
            return QStringLiteral("cell %1,%2: frame %3 is not the picture of its loop's order (change %4 of %5)")
                .arg(cell.column)
                .arg(cell.row)
                .arg(at.at(k))
                .arg(k)
                .arg(changes.size());
    return QString();
}

// The face of a GIF of the application's resources at `column`, `row`.
AnimatedCell animatedCell(int column, int row, const QString& gif)
{
    QImageReader reader(QStringLiteral(ORV_APP_IMAGES "/") + gif);
    QList<QImage> pictures;
    for (QImage picture = reader.read(); !picture.isNull(); picture = reader.read())
        pictures << picture.convertToFormat(QImage::Format_ARGB32);
    AnimatedCell cell{column, row, 0, 0};
    QList<QImage> distinct;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        if (!distinct.contains(pictures.at(i)))
            distinct << pictures.at(i);
        if (pictures.size() > 1 && pictures.at(i) != pictures.at((i + 1) % pictures.size()))
            ++cell.changesPerRound;
    }
    cell.looks = int(distinct.size());
    return cell;
}

} // namespace

class TestRunningAppIdle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void noUnchangedFrameWhileIdle_data();
    void noUnchangedFrameWhileIdle();
    void freshHomeShowsTheDefaultFaces_data();
    void freshHomeShowsTheDefaultFaces();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    // Adds the controller's timed transfers since the last take to
    // `transfers` (taken: none falls between a read and a clearing).
    void take(QStringList* transfers);
    // Takes the transfers until the panel is composed: its first picture on
    // the wire and, with `animated`, the Mute face drawn and then changed in
    // a later one. Empty once it is, otherwise what came instead.
    QString waitForComposedPanel(QStringList* transfers, bool animated);

    RunningAppHarness m_run;
    QProcess m_app;
    bool m_display = false;
};

void TestRunningAppIdle::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    m_display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (m_display)
        m_run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The editor shown, as on a user's machine.
    if (!m_run.logInMember(QStringLiteral("running-idle-access"), QStringLiteral("running-idle-refresh")))
        return;
    QVERIFY(m_run.letMemberSeeTheEditor(QStringLiteral("running-idle")));
}

void TestRunningAppIdle::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
}

void TestRunningAppIdle::take(QStringList* transfers)
{
    QStringList lines = command(QStringLiteral("log-take-timed ") + kSerial);
    if (!lines.isEmpty() && lines.last() == QLatin1String("end"))
        lines.removeLast();
    *transfers += lines;
}

QString TestRunningAppIdle::waitForComposedPanel(QStringList* transfers, bool animated)
{
    QImage drawnCell; // the face's cell in the first picture that shows it
    qsizetype looked = 0;
    int frames = 0;
    const bool composed = LoadWait::until(
        [&] {
            take(transfers);
            const QList<PanelPicture::WireFrame> all = PanelPicture::wireFrames(*transfers, true);
            frames = int(all.size());
            if (!animated)
                return !all.isEmpty();
            for (; looked < all.size(); ++looked) {
                const QImage picture =
                    QImage::fromData(all.at(looked).data, "JPG").convertToFormat(QImage::Format_RGB32);
                if (drawnCell.isNull()) {
                    if (muteFaceDrawn(picture))
                        drawnCell = picture.copy(kMuteCell);
                } else if (picture.copy(kMuteCell) != drawnCell) {
                    return true;
                }
            }
            return false;
        },
        60000);
    if (composed)
        return QString();
    if (frames == 0)
        return QStringLiteral("no picture reached the panel\n") + m_run.logTail();
    if (drawnCell.isNull())
        return QStringLiteral("%1 pictures, none with the Mute face drawn").arg(frames);
    return QStringLiteral("the animated face never changed on the wire: %1 pictures, all alike in its cell")
        .arg(frames);
}

void TestRunningAppIdle::noUnchangedFrameWhileIdle_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("targets");
    QTest::addColumn<bool>("animated");
    QTest::newRow("ZD77, still panel") << "zd77" << kZd77Targets << false;
    QTest::newRow("ZD77, animated face") << "zd77" << kZd77Targets << true;
    QTest::newRow("ZD44, still panel") << "zd44" << kZd44Targets << false;
}

void TestRunningAppIdle::noUnchangedFrameWhileIdle()
{
    QFETCH(QString, model);
    QFETCH(QString, targets);
    QFETCH(bool, animated);
    QVERIFY(m_run.storeActions(RunningAppHarness::idlePanel(QStringLiteral("idle"), animated)));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    const QString plug = QStringLiteral("plug ") + model + QLatin1Char(' ') + kSerial + QLatin1Char(' ') + targets;
    QCOMPARE(command(plug), QStringList{QStringLiteral("ok")});
    QStringList transfers;
    const QString notComposed = waitForComposedPanel(&transfers, animated);
    QVERIFY2(notComposed.isEmpty(), qPrintable(notComposed));
    QVERIFY(m_run.log().contains(kConnected));

    // Watched from the panel composed on.
    const qsizetype before = PanelPicture::wireFrames(transfers, true).size();
    LoadWait::elapse(kWatchMs);
    take(&transfers);
    const QList<PanelPicture::WireFrame> frames = PanelPicture::wireFrames(transfers, true);
    if (animated)
        QVERIFY2(frames.size() - before >= 2,
                 qPrintable(QStringLiteral("%1 frames of an animated face").arg(frames.size() - before)));
    const QString fault = faultFrom(frames, before, transfers, !animated);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Plugged again: the controller gets the picture once, then nothing.
    if (!animated) {
        const int connections = int(m_run.log().count(kConnected));
        take(&transfers);
        transfers.clear();
        QCOMPARE(command(QStringLiteral("unplug ") + kSerial), QStringList{QStringLiteral("ok")});
        QCOMPARE(command(plug), QStringList{QStringLiteral("ok")});
        const QString notAgain = waitForComposedPanel(&transfers, false);
        QVERIFY2(notAgain.isEmpty(), qPrintable(notAgain));
        QVERIFY(m_run.log().count(kConnected) > connections);
        const QList<PanelPicture::WireFrame> again = PanelPicture::wireFrames(transfers, true);
        QCOMPARE(QImage::fromData(again.first().data, "JPG").size(), QSize(800, 480));
        // The whole connection's transfers kept: the picture once (or tried
        // again where the panel had not taken it), nothing after it.
        LoadWait::elapse(kWatchMs);
        take(&transfers);
        const QString faultAgain = faultFrom(PanelPicture::wireFrames(transfers, true), 1, transfers, true);
        QVERIFY2(faultAgain.isEmpty(), qPrintable(faultAgain + QStringLiteral(" after the replug")));
    }

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppIdle::freshHomeShowsTheDefaultFaces_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("targets");
    // The default profile's animated faces: "column,row,picture file".
    QTest::addColumn<QStringList>("animated");
    QTest::newRow("ZD77, the default profile's two animated groups")
        << "zd77" << kZd77Targets
        << QStringList{QStringLiteral("1,3,default-hotkey-group-spotify.gif"),
                       QStringLiteral("2,3,default-hotkey-group-obs.gif")};
    QTest::newRow("ZD44, the default profile without actions") << "zd44" << kZd44Targets << QStringList();
}

// A fresh home: the program as a new user first starts it, nothing stored.
// The controller gets the panel (the default profile) without anyone signed
// in; an animated face goes round all its pictures on the controller, twice
// and more, whatever the number of its pictures, in the order of its loop
// and leaving none out; every frame on the wire
// shows the controller something it does not show yet (no frame equal to
// the one before it unless the panel had not taken that one); a panel with
// nothing that moves gets its picture and then nothing.
void TestRunningAppIdle::freshHomeShowsTheDefaultFaces()
{
    QFETCH(QString, model);
    QFETCH(QString, targets);
    QFETCH(QStringList, animated);
    QList<AnimatedCell> cells;
    for (const QString& face : std::as_const(animated)) {
        const QStringList parts = face.split(QLatin1Char(','));
        cells << animatedCell(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2));
        QVERIFY2(cells.last().looks >= 2, qPrintable(face));
    }

    RunningAppHarness fresh;
    if (!fresh.setUpForTest())
        return;
    if (m_display)
        fresh.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QVERIFY(fresh.start(m_app) && fresh.acceptChannel());
    const QString plug = QStringLiteral("plug ") + model + QLatin1Char(' ') + kSerial + QLatin1Char(' ') + targets;
    QCOMPARE(fresh.command(plug), QStringList{QStringLiteral("ok")});
    QVERIFY2(LoadWait::until([&] { return fresh.log().count(kConnected) > 0; }, 60000), qPrintable(fresh.logTail()));
    // Nobody signed in: the window shows the login page.
    QVERIFY2(fresh.waitForLog(QStringLiteral("[UiController][showWidgetById] 205"), 60000),
             qPrintable(fresh.logTail()));
    // Every transfer of the connection is kept, from the panel's first
    // picture on (taken from the controller's log and forgotten there in one
    // step, so that none is lost between a read and a clear).
    QStringList watched;
    const auto takeFresh = [&] {
        QStringList lines = fresh.command(QStringLiteral("log-take-timed ") + kSerial);
        if (!lines.isEmpty() && lines.last() == QLatin1String("end"))
            lines.removeLast();
        watched += lines;
    };
    QList<PanelPicture::WireFrame> frames;
    QVERIFY2(LoadWait::until(
                 [&] {
                     takeFresh();
                     frames = PanelPicture::wireFrames(watched, true);
                     return !frames.isEmpty();
                 },
                 60000),
             qPrintable(QStringLiteral("no picture reached the panel\n") + fresh.logTail()));
    const qsizetype before = frames.size();
    if (!cells.isEmpty()) {
        // Each animated face goes round its pictures on the controller
        // twice: it takes all its looks and changes its look as often as in
        // two rounds of its loop. The faces run at the pace of their
        // pictures, not at the program's time scale.
        const auto wentRound = [&] {
            takeFresh();
            frames = PanelPicture::wireFrames(watched, true);
            const QList<CellRound> rounds = roundsOf(frames, cells);
            for (qsizetype c = 0; c < cells.size(); ++c)
                if (rounds.at(c).looks < cells.at(c).looks || rounds.at(c).changes < 2 * cells.at(c).changesPerRound)
                    return false;
            return true;
        };
        // The frames are decoded whole each time: twice a second.
        QElapsedTimer sinceLastLook;
        sinceLastLook.start();
        const bool round = wentRound() || LoadWait::until(
                                              [&] {
                                                  if (sinceLastLook.elapsed() < 500)
                                                      return false;
                                                  sinceLastLook.restart();
                                                  return wentRound();
                                              },
                                              90000);
        QStringList seen;
        const QList<CellRound> rounds = roundsOf(frames, cells);
        for (qsizetype c = 0; c < cells.size(); ++c)
            seen << QStringLiteral("cell %1,%2: %3 of %4 looks, %5 changes")
                        .arg(cells.at(c).column)
                        .arg(cells.at(c).row)
                        .arg(rounds.at(c).looks)
                        .arg(cells.at(c).looks)
                        .arg(rounds.at(c).changes);
        QVERIFY2(round, qPrintable(QStringLiteral("%1 frames; %2").arg(frames.size()).arg(seen.join(QStringLiteral("; ")))));
        // Each face shows its pictures in their order, each of them.
        for (const AnimatedCell& cell : std::as_const(cells)) {
            const QString order = outOfOrder(frames.mid(before), cell);
            QVERIFY2(order.isEmpty(), qPrintable(order));
        }
    } else {
        LoadWait::elapse(kWatchMs);
        takeFresh();
        frames = PanelPicture::wireFrames(watched, true);
    }
    // After the first picture: no frame equal to the one before it unless the
    // panel had not taken that one, and on a still panel none at all.
    const QString fault = faultFrom(frames, before, watched, cells.isEmpty());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    int exitCode = -2;
    QVERIFY(fresh.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppIdle)
#include "tst_running_app_idle.moc"
