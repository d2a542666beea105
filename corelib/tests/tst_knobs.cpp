// Knob ranges, modes and coupling on the ZD77L, and the ZD77G2's LED levels.

#include "SettingsTestSupport.h"

#include <QtTest/QtTest>

using namespace SettingsTest;
using M = KxSdk::KxCore;
using ZdSim::Bus;

// The cases drive the knob settings of a KxCorePrivate and compare three views of the outcome: the
// return code, the range read back through getKnob, and the reports that reached the simulated
// controller. With an engine running, writes leave through a queue in the background, so the
// reports are awaited with the QTRY macros. Where refusal is the whole test, just the model is set
// and the queue itself has to be empty.
class TestKnobs : public QObject
{
    Q_OBJECT

private slots:
    // The bus is a singleton, so controllers and reports of an earlier row would otherwise leak
    // into the next one.
    void init() { Bus::instance().reset(); }

    void rangeWrites_data();
    void rangeWrites();
    void refusedRanges_data();
    void refusedRanges();
    void couplingAndModes();
    void failedWriteIsLogged();
    void otherModels();
};

void TestKnobs::rangeWrites_data()
{
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("sent");
    // A knob has three registers, written in the order range, step, position: 0x5C, 0x4E and 0x40,
    // each plus twice the knob number. Knob 2 gives 0x60, 0x52 and 0x44. The length 02 follows,
    // then the value with its low byte first; a zero high byte does not appear in these strings,
    // so 100 reads as 64.
    QTest::newRow("from zero") << 2 << 50 << 5 << 0 << 100 << QStringList{"0110600264", "0110520205", "0110440232"};
    // Range and position are sent less the minimum, the step as given: 30 - 10 = 0x14, step 5, 20
    // - 10 = 0x0a.
    QTest::newRow("relative to the minimum") << 0 << 20 << 5 << 10 << 30
                                             << QStringList{"01105c0214", "01104e0205", "011040020a"};
    // The limits are inclusive: 100 + 200 lands exactly on 300 and is accepted. All three
    // registers then hold 200, which is 0xc8.
    QTest::newRow("edges: value at max, min + step = max") << 5 << 300 << 200 << 100 << 300
                                                           << QStringList{"01106602c8", "01105802c8", "01104a02c8"};
    QTest::newRow("whole 16-bit range") << 1 << 0xFFFF << 1 << 0 << 0xFFFF
                                        << QStringList{"01105e02ffff", "0110500201", "01104202ffff"};
}

void TestKnobs::rangeWrites()
{
    QFETCH(int, knob);
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QStringList, sent);
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77L, QStringLiteral("K1"));
    QCOMPARE(d.knobs().setKnob(M::KNOB(knob), quint16(value), quint16(step), quint16(min), quint16(max)), 0);
    // Queued, in this order.
    QTRY_COMPARE(sentReports(), sent);
    unsigned short v = 0, s = 0, mn = 0, mx = 0;
    QCOMPARE(d.knobs().getKnob(M::KNOB(knob), v, s, mn, mx), 0);
    QCOMPARE(int(v), value);
    QCOMPARE(int(s), step);
    QCOMPARE(int(mn), min);
    QCOMPARE(int(mx), max);
    // The cached position stays in the caller's units. In the second row it is 20, while the
    // device gets 10.
    QCOMPARE(int(Seam::state(d.knobs()).lastCount.value(knob)), value);
    // The device holds the range counted from the minimum.
    quint16 w = 0;
    QCOMPARE(d.knobs().getKnobValueInternal(M::KNOB(knob), w), 0);
    QCOMPARE(int(w), value - min);
    QCOMPARE(d.knobs().getKnobMaxInternal(M::KNOB(knob), w), 0);
    QCOMPARE(int(w), max - min);
}

void TestKnobs::refusedRanges_data()
{
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("step beyond the range") << 0 << 0 << 60 << 0 << 50;
    QTest::newRow("value above max") << 0 << 51 << 1 << 0 << 50;
    QTest::newRow("value below min") << 0 << 9 << 1 << 10 << 50;
    QTest::newRow("min above max") << 0 << 10 << 0 << 20 << 10;
    // In 16 bits 1 + 0xFFFF wraps to 0, which would pass for a step inside the range. The row
    // holds only if the sum is compared without wrapping.
    QTest::newRow("step overflows") << 0 << 0 << 0xFFFF << 1 << 0xFFFF;
    QTest::newRow("knob 6") << 6 << 1 << 1 << 0 << 10;
    QTest::newRow("knob -1") << -1 << 1 << 1 << 0 << 10;
}

void TestKnobs::refusedRanges()
{
    QFETCH(int, knob);
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, min);
    QFETCH(int, max);
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77L); // no engine: nothing may be sent or queued
    QCOMPARE(d.knobs().setKnob(M::KNOB(knob), quint16(value), quint16(step), quint16(min), quint16(max)), -9);
    QVERIFY(takeQueued(d).isEmpty());
    // A refused range must not reach the cache either, or getKnob would report values the device
    // was never given.
    QCOMPARE(int(Seam::state(d.knobs()).max.value(0)), 0);
}

void TestKnobs::couplingAndModes()
{
    TestSupport::LogCapture logs;
    KxCorePrivate d;
    startEngine(d, ZdSim::Model::ZD77L, QStringLiteral("K2"));
    QCOMPARE(d.knobs().setKnob(M::KNOB_0, 4, 2, 0, 40), 0);
    QCOMPARE(d.knobs().setKnobSync(M::KNOB_1, M::KNOB_0), 0);
    // Starts on a knob that is not the expected answer, so a call that returns 0 without filling
    // in the result is noticed.
    M::KNOB t = M::KNOB_5;
    QCOMPARE(d.knobs().getKnobSync(M::KNOB_1, t), 0);
    QCOMPARE(int(t), 0);
    unsigned short v = 0, s = 0, mn = 0, mx = 0;
    QCOMPARE(d.knobs().getKnob(M::KNOB_1, v, s, mn, mx), 0);
    QCOMPARE(int(mx), 40); // knob 1 took knob 0's range

    // A knob that follows a follower ends on the master.
    QCOMPARE(d.knobs().setKnobSync(M::KNOB_2, M::KNOB_1), 0);
    QCOMPARE(d.knobs().getKnobSync(M::KNOB_2, t), 0);
    QCOMPARE(int(t), 0);

    // The earlier writes have to be out before the log is cleared, or stragglers would be counted
    // among the nine reports below.
    QTRY_VERIFY(commandsSent(d));
    Bus::instance().clearLog();
    TestSupport::LogCapture::clear();
    QCOMPARE(d.knobs().setKnob(M::KNOB_0, 10, 1, 0, 20), 0);
    // Three registers for each of the three knobs: a write to the master is repeated for both
    // followers.
    QTRY_COMPARE(sentReports().size(), 9); // knobs 0, 1 and 2
    QVERIFY(TestSupport::LogCapture::captured().contains(QStringLiteral("1 sync to 0")));
    QVERIFY(TestSupport::LogCapture::captured().contains(QStringLiteral("2 sync to 0")));
    QCOMPARE(d.knobs().getKnob(M::KNOB_2, v, s, mn, mx), 0);
    QCOMPARE(int(v), 10);
    QCOMPARE(int(mx), 20);

    // A follower cannot change mode.
    QCOMPARE(d.knobs().setKnobMode(M::KNOB_1, M::KNOB_MODE_RELATIVE), -11);

    QTRY_VERIFY(commandsSent(d));
    Bus::instance().clearLog();
    QCOMPARE(d.knobs().setKnob(M::KNOB_3, 7, 1, 0, 70), 0);
    QTRY_VERIFY(commandsSent(d));
    Bus::instance().clearLog();
    QCOMPARE(d.knobs().setKnobMode(M::KNOB_3, M::KNOB_MODE_RELATIVE), 0);
    // Relative mode opens the full 16-bit range with step 1 and parks the position at 0x7FFF, the
    // middle, which leaves about equal room for turns in both directions.
    QTRY_COMPARE(sentReports(), (QStringList{"01106202ffff", "0110540201", "01104602ff7f"}));
    QCOMPARE(int(Seam::state(d.knobs()).lastCount.value(3)), 0x7FFF);
    QCOMPARE(d.knobs().setKnob(M::KNOB_3, 1, 1, 0, 5), -11);
    // A knob in relative mode has no range to share, so it is refused as a master.
    QCOMPARE(d.knobs().setKnobSync(M::KNOB_4, M::KNOB_3), -9);
    QCOMPARE(d.knobs().setKnobMode(M::KNOB_3, M::KNOB_MODE(2)), -9);
    M::KNOB_MODE mode = M::KNOB_MODE_ABSOLUTE;
    QCOMPARE(d.knobs().getKnobMode(M::KNOB_3, mode), 0);
    QCOMPARE(int(mode), 1);

    QTRY_VERIFY(commandsSent(d));
    Bus::instance().clearLog();
    QCOMPARE(d.knobs().setKnobMode(M::KNOB_3, M::KNOB_MODE_ABSOLUTE), 0);
    // The range set before the switch outlives relative mode: 70 goes out as 0x46 and the position
    // returns to 7, not to 0x7FFF.
    QTRY_COMPARE(sentReports(), (QStringList{"0110620246", "0110540201", "0110460207"}));

    // A knob outside the set.
    QCOMPARE(d.knobs().setKnobMode(M::KNOB(6), M::KNOB_MODE_ABSOLUTE), -9);
    QCOMPARE(d.knobs().getKnobSync(M::KNOB(6), t), -9);
    QCOMPARE(d.knobs().getKnobMode(M::KNOB(6), mode), -9);
    QCOMPARE(d.knobs().getKnob(M::KNOB(6), v, s, mn, mx), -9);
    QCOMPARE(d.knobs().setKnobSync(M::KNOB_0, M::KNOB(7)), -9);
    QCOMPARE(d.knobs().setKnobNoRangeInternal(M::KNOB(7)), -9);
}

void TestKnobs::failedWriteIsLogged()
{
    // The range writes are queued: the caller does not wait for them, and
    // keeps the range it asked for; a write the controller refuses is the
    // engine's to log.
    TestSupport::LogCapture logs;
    KxCorePrivate d;
    auto c = startEngine(d, ZdSim::Model::ZD77L, QStringLiteral("K3"));
    QCOMPARE(d.knobs().setKnob(M::KNOB_1, 5, 1, 0, 10), 0);
    // Lets the first range go out cleanly, so that the injected fault hits a write of the second
    // one.
    QTRY_VERIFY(commandsSent(d));
    c->injectFault(ZdSim::Fault::FeatureWriteError);
    QCOMPARE(d.knobs().setKnob(M::KNOB_1, 50, 5, 0, 100), 0);
    unsigned short v = 0, s = 0, mn = 0, mx = 0;
    QCOMPARE(d.knobs().getKnob(M::KNOB_1, v, s, mn, mx), 0);
    QCOMPARE(int(v), 50);
    QCOMPARE(int(mx), 100);
    QTRY_VERIFY(TestSupport::LogCapture::captured().contains(QStringLiteral("[SDK] failed to set feature")));
}

void TestKnobs::otherModels()
{
    // The ZD77G2 only stores an LED level 0-10; nothing is sent.
    KxCorePrivate g;
    startEngine(g, ZdSim::Model::ZD77G2, QStringLiteral("K4"));
    QCOMPARE(g.knobs().setKnob(M::KNOB_2, 7, 1, 0, 10), 0);
    // The refused level must leave the stored 7 alone, which the read below confirms.
    QCOMPARE(g.knobs().setKnob(M::KNOB_2, 11, 1, 0, 10), -9);
    QVERIFY(sentReports().isEmpty());
    unsigned short v = 0, s = 0, mn = 0, mx = 0;
    QCOMPARE(g.knobs().getKnob(M::KNOB_2, v, s, mn, mx), 0);
    QCOMPARE(int(v), 7);

    // The ZD77 has no knob ranges.
    KxCorePrivate d;
    Seam::setModel(d, M::MODEL_ZD77);
    // A model without the feature answers -1, distinct from the -9 for values out of range.
    QCOMPARE(d.knobs().setKnob(M::KNOB_0, 1, 1, 0, 10), -1);
    QVERIFY(takeQueued(d).isEmpty());
}

QTEST_GUILESS_MAIN(TestKnobs)
#include "tst_knobs.moc"
