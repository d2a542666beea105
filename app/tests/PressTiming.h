#pragma once
// Presses of the running program timed on the virtual controller's bus: the
// controller's transfers taken with their bus times as they come, the
// commands a press caused found among them, a cell of the first page touched,
// and the bounds of "at once" on this machine as it runs now.

#include "LoadWait.h"
#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"
#include "RunningAppFixtures.h"
#include "RunningAppHarness.h"

#include "ZdSimInput.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtTest/QTest>

namespace PressTiming {

// What a user takes for at once, on an idle machine (stretched by the load
// the test measures). While the program's settings go out (the set-up's, a
// re-sync's), a press waits at most for a command already on the wire (a
// register read's pause, 75 ms; a knob control's post-delay, 100 ms, in
// which the press's own pre-delay runs) and its own pacing (the mixer
// volume's hold and pre-delay, 200 ms).
constexpr qint64 kAtOnceMs = 300;
// A volume press beside a mute press's paced writes: when the mute's
// microphone knob control waits for its pre-delay and the volume would not be
// done before it is due, the volume goes after it, so it waits for what is
// left of that pre-delay (100 ms), the control's post-delay (100 ms) and its
// own pre-delay (100 ms); with the wire's and the threads' time that is
// kAtOnceMs once more by a third.
constexpr qint64 kBesideAPacedMuteMs = 400;
// The panel-off command on the wire, the action that sends it and the
// function key that holds it.
inline const QString kPanelOff = QStringLiteral("010aff");
inline const QString kPanelOffAction = QStringLiteral("com.orvane.system.panel.off");
inline const QByteArray kPanelOffKey = ZdSim::InputReport().keys(0x08).bytes();
// A mixer volume of the creator mix's microphone channel (one register).
inline const QString kMixerVolume = QStringLiteral("01103501");
// The mixer mute action, its write of the three mute records, and its pacing.
inline const QString kMute = QStringLiteral("com.orvane.orvaneMixer.muteAudioChannel");
inline const QString kMuteWrite = QStringLiteral("01101103");
constexpr qint64 kMutePacingMs = 500;
// The register bytes of the volumes 30, 60 and 70.
inline const QString kVolume30 = QStringLiteral("06");
inline const QString kVolume60 = QStringLiteral("0c");
inline const QString kVolume70 = QStringLiteral("0e");
// The set-up's last paced settings: the surrounding lights.
inline const QString kAuraWrite = QStringLiteral("0110e00a");
// A ZD77 as the tests plug it.
inline const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

// A timed transfer line: "<kind> <result> <ns> <hex bytes>".
inline qint64 timeOf(const QString& line)
{
    return line.section(QLatin1Char(' '), 2, 2).toLongLong();
}

inline bool isWrite(const QString& line, const QString& prefix)
{
    return line.startsWith(QLatin1String("set-feature ")) && line.section(QLatin1Char(' '), 3, 3).startsWith(prefix);
}

// The bus time of the first panel frame begun at or after fromNs, or -1.
inline qint64 frameFrom(const QStringList& timedLog, qint64 fromNs)
{
    for (const PanelPicture::WireFrame& frame : PanelPicture::wireFrames(timedLog, true))
        if (frame.firstNs >= fromNs)
            return frame.firstNs;
    return -1;
}

// The bus times of the commands starting with prefix at or after fromNs.
inline QList<qint64> writesFrom(const QStringList& timedLog, const QString& prefix, qint64 fromNs)
{
    QList<qint64> times;
    for (const QString& line : timedLog)
        if (isWrite(line, prefix) && timeOf(line) >= fromNs)
            times << timeOf(line);
    return times;
}

// The bound of kAtOnceMs (or another) on this machine as it runs now, in ms.
inline qint64 atOnceNow(qint64 boundMs = kAtOnceMs)
{
    return qint64(double(boundMs) * LoadWait::slowdown());
}

// The commands around a press, each with its distance to the press (ms).
inline QString commandsAround(const QStringList& timedLog, qint64 pressNs)
{
    QStringList out;
    for (const QString& line : timedLog)
        if (line.startsWith(QLatin1String("set-feature ")) && timeOf(line) >= pressNs - 500000000LL)
            out << QStringLiteral("%1 %2 ms")
                       .arg(line.section(QLatin1Char(' '), 3, 3).left(20))
                       .arg(double(timeOf(line) - pressNs) / 1e6, 0, 'f', 1);
    return out.join(QLatin1Char('\n'));
}

// How late a mute write at `writeNs`, answering a press at `pressNs`, came
// past its pacing (ms): a mute is paced after the command before it that is
// not a volume press's (the mute press's own writes, the set-up's); volume
// presses go ahead of it without holding it.
inline qint64 mutePastItsPacingMs(const QStringList& timedLog, qint64 pressNs, qint64 writeNs)
{
    qint64 pacedFromNs = pressNs;
    for (const QString& line : timedLog)
        if (line.startsWith(QLatin1String("set-feature ")) && !isWrite(line, kMixerVolume) && timeOf(line) < writeNs)
            pacedFromNs = qMax(pacedFromNs, timeOf(line));
    return (writeNs - pacedFromNs) / 1000000 - kMutePacingMs;
}

// The virtual controller's transfers with their bus times, taken as they
// come (the log is read and forgotten in one step).
struct TimedLog
{
    TimedLog(RunningAppHarness& harness, QString controller) : run(harness), serial(std::move(controller)) {}

    RunningAppHarness& run;
    QString serial;
    QStringList lines;
    qint64 firstPictureNs = -1;
    void take() { lines += run.command(QStringLiteral("log-take-timed ") + serial); }
};

// Starts the program at real time, plugs the ZD77 and takes the transfers
// until the first panel picture is complete (a failed check returns early).
inline void startToFirstPicture(QProcess& app, TimedLog& transfers)
{
    RunningAppHarness& run = transfers.run;
    run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    QVERIFY(run.start(app));
    QVERIFY(run.acceptChannel());
    QCOMPARE(run.command(QStringLiteral("plug zd77 ") + transfers.serial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     const QList<PanelPicture::WireFrame> frames = PanelPicture::wireFrames(transfers.lines, true);
                     if (!frames.isEmpty())
                         transfers.firstPictureNs = frames.first().firstNs;
                     return transfers.firstPictureNs >= 0;
                 },
                 60000),
             qPrintable(run.logTail()));
}

// As startToFirstPicture, then until the set-up's last paced settings are
// out and its volume check is over.
inline void startUntilQuiet(QProcess& app, TimedLog& transfers)
{
    startToFirstPicture(app, transfers);
    if (QTest::currentTestFailed())
        return;
    RunningAppHarness& run = transfers.run;
    QVERIFY2(LoadWait::until(
                 [&] {
                     transfers.take();
                     return !writesFrom(transfers.lines, kAuraWrite, transfers.firstPictureNs).isEmpty();
                 },
                 30000),
             qPrintable(run.logTail()));
    QVERIFY2(run.waitForLog(QStringLiteral("Headphone Volume Finish"), 30000), qPrintable(run.logTail()));
}

// A cell of the page the panel shows first, at column `column` of row `row`.
inline RunningAppHarness::KeyAction cellAction(const QString& id, const QString& category, const QJsonObject& payload,
                                               int column, int row = 0)
{
    RunningAppHarness::KeyAction a = RunningAppFixtures::firstPageCell(id, category, payload, column);
    a.y = row;
    return a;
}

// A mixer volume cell for `channel` of the first deck, setting `volume`.
inline RunningAppHarness::KeyAction volumeCell(const QString& id, int channel, int volume, int column)
{
    return cellAction(id, QStringLiteral("com.orvane.mixer.volume"),
                      {{"version", 1}, {"deck", 0}, {"channel", channel}, {"volume", volume}}, column);
}

// The "panel off" action on the function key (on a cell with slot and page
// set).
inline RunningAppHarness::KeyAction panelOffAction(const QString& id)
{
    return {id, kPanelOffAction, {{"version", 1}, {"titlelist", QJsonArray{"Dark"}}}, 0};
}

// The mute cell that mutes every channel.
inline RunningAppHarness::KeyAction muteAllCell(const QString& id, int column)
{
    return cellAction(id, kMute, {{"version", 1}, {"muteAll", true}}, column);
}

// Touches the cell at (column, row) of the ZD77 `serial` and lets go; the
// bus time of the touch, or -1.
inline qint64 touchCell(RunningAppHarness& run, const QString& serial, int column, int row = 0)
{
    const QPoint at = PanelPicture::cellBlock(column, row, 1, 1).center();
    return tapPanelTimed(run, serial, at.x(), at.y());
}

// The register bytes on the virtual controller now, as hex.
inline QString registersNow(RunningAppHarness& run, const QString& serial, int reg, int length)
{
    const QString answer =
        run.command(QStringLiteral("registers %1 0x10 %2 %3").arg(serial).arg(reg).arg(length)).value(0);
    return answer.startsWith(QLatin1String("ok ")) ? answer.mid(3) : answer;
}

} // namespace PressTiming
