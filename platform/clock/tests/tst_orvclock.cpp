// The time helper's single-shot waits: scaled, once, dropped with their
// context, and never left behind under the event dispatcher when the context
// goes first (a pending wait made by a plug-in library must not outlive it);
// and the mark of a user's request, which rides along each wait and hand-off.

#include "OrvClock.h"
#include "OrvFreeTime.h"
#include "OrvUserMark.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <functional>
#include <thread>

#include <memory>

class TestOrvClock : public QObject
{
    Q_OBJECT

private slots:
    void init() { OrvClock::setScale(0.1); }
    void cleanup() { OrvClock::setScale(1.0); }

    void scaled_data();
    void scaled();
    void firesOnceWithItsContext();
    void droppedWithItsContextAndNothingLeftBehind();
    void functionMayDeleteItsContext();
    void withoutContextOrFromAnotherThread();
    void freeTimeLeavesOutAHeldThread();
    void freeTimeWaitGoesWithItsOwner();
    void userMarkRidesAlong_data();
    void userMarkRidesAlong();
    void eachAnswerHasItsNumber();
    void heldWorkKeepsItsMarkForOneBatch();
    void carriedWorkKeepsWhenItWasTaken();
};

void TestOrvClock::scaled_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("tenth") << 0.1 << qint64(1500) << qint64(150);
    QTest::newRow("at least 1 ms") << 0.001 << qint64(1) << qint64(1);
    QTest::newRow("zero stays zero") << 0.1 << qint64(0) << qint64(0);
    QTest::newRow("negative is zero") << 1.0 << qint64(-5) << qint64(0);
}

void TestOrvClock::scaled()
{
    QFETCH(double, scale);
    QFETCH(qint64, ms);
    QFETCH(qint64, expected);
    OrvClock::setScale(scale);
    QCOMPARE(OrvClock::scaled(ms), expected);
}

void TestOrvClock::firesOnceWithItsContext()
{
    QObject context;
    int calls = 0;
    OrvClock::singleShot(200, &context, [&calls] { ++calls; });
    QTRY_COMPARE(calls, 1);
    QTest::qWait(100);
    QCOMPARE(calls, 1);
    // The timer went after it fired.
    QTRY_VERIFY(context.findChildren<QTimer*>().isEmpty());
}

void TestOrvClock::droppedWithItsContextAndNothingLeftBehind()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QVERIFY(dispatcher);
    const qsizetype before = dispatcher->children().size();
    int calls = 0;
    auto watched = std::make_shared<int>(0);
    {
        auto context = std::make_unique<QObject>();
        OrvClock::singleShot(100000, context.get(), [&calls, watched] { ++calls; });
        QCOMPARE(watched.use_count(), 2);
    }
    // The function (and what it holds) went with the context, and no timer
    // is left under the dispatcher.
    QCOMPARE(watched.use_count(), 1);
    QCOMPARE(dispatcher->children().size(), before);
    QTest::qWait(50);
    QCOMPARE(calls, 0);
}

void TestOrvClock::functionMayDeleteItsContext()
{
    auto* context = new QObject;
    bool ran = false;
    OrvClock::singleShot(10, context, [context, &ran] {
        ran = true;
        delete context;
    });
    QTRY_VERIFY(ran);
    QTest::qWait(20);
}

void TestOrvClock::withoutContextOrFromAnotherThread()
{
    int calls = 0;
    OrvClock::singleShot(10, nullptr, [&calls] { ++calls; });
    QTRY_COMPARE(calls, 1);

    QThread thread;
    auto* context = new QObject;
    context->moveToThread(&thread);
    thread.start();
    std::atomic<QThread*> ranIn{nullptr};
    OrvClock::singleShot(10, context, [&ranIn] { ranIn = QThread::currentThread(); });
    QTRY_COMPARE(ranIn.load(), &thread);
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

// A wait of 200 ms of free time whose thread is held for 600 ms right after
// it starts (as by a long parse): the held time counts as at most two steps
// of 10 ms, so the wait ends at least 180 ms after the thread is free again
// (a plain timer would fire the moment it is).
void TestOrvClock::freeTimeLeavesOutAHeldThread()
{
    QObject owner;
    QElapsedTimer clock;
    clock.start();
    qint64 firedAt = -1;
    int fired = 0;
    OrvFreeTime::after(&owner, 200, [&] {
        firedAt = clock.elapsed();
        ++fired;
    });
    QThread::msleep(600);
    const qint64 freeAt = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(fired > 0, 10000);
    QVERIFY2(firedAt - freeAt >= 180, qPrintable(QString::number(firedAt - freeAt)));
    QTest::qWait(50);
    QCOMPARE(fired, 1);
}

void TestOrvClock::freeTimeWaitGoesWithItsOwner()
{
    bool ran = false;
    {
        QObject owner;
        OrvFreeTime::after(&owner, 20, [&ran] { ran = true; });
    }
    // Its function may delete its owner.
    auto* owner = new QObject;
    bool deleted = false;
    connect(owner, &QObject::destroyed, this, [&deleted] { deleted = true; });
    OrvFreeTime::after(owner, 20, [owner] { delete owner; });
    QTRY_VERIFY(deleted);
    QTest::qWait(40);
    QVERIFY(!ran);
}

// A wait armed, or a function carried to another thread, inside a user's
// scope runs inside one, and one armed outside runs outside, whatever the
// thread that runs it has at that moment.
void TestOrvClock::userMarkRidesAlong_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("otherThread");
    QTest::newRow("armed by a user, this thread") << true << false;
    QTest::newRow("armed by the program, this thread") << false << false;
    QTest::newRow("armed by a user, another thread") << true << true;
    QTest::newRow("armed by the program, another thread") << false << true;
}

void TestOrvClock::userMarkRidesAlong()
{
    QFETCH(bool, marked);
    QFETCH(bool, otherThread);
    QThread thread;
    QObject local;
    auto* context = otherThread ? new QObject : &local;
    if (otherThread) {
        context->moveToThread(&thread);
        thread.start();
    }
    std::atomic<int> timerSaw{-1};
    std::atomic<int> carriedSaw{-1};
    // And the number of the answer it belongs to: the armer's.
    std::atomic<quint64> timerPress{1};
    std::atomic<quint64> carriedPress{1};
    quint64 armedPress = 0;
    {
        const OrvUserMark::Scope mark(marked);
        armedPress = OrvUserMark::press();
        OrvClock::singleShot(10, context, [&timerSaw, &timerPress] {
            timerSaw = OrvUserMark::active() ? 1 : 0;
            timerPress = OrvUserMark::press();
        });
        QMetaObject::invokeMethod(context, OrvUserMark::carry([&carriedSaw, &carriedPress] {
                                      carriedSaw = OrvUserMark::active() ? 1 : 0;
                                      carriedPress = OrvUserMark::press();
                                  }),
                                  Qt::QueuedConnection);
    }
    QVERIFY(!OrvUserMark::active());
    {
        // What runs them meanwhile is marked the other way, when on this thread.
        const OrvUserMark::Scope other(!marked && !otherThread);
        QTRY_VERIFY(timerSaw.load() >= 0 && carriedSaw.load() >= 0);
    }
    QCOMPARE(timerSaw.load(), marked ? 1 : 0);
    QCOMPARE(carriedSaw.load(), marked ? 1 : 0);
    QCOMPARE(armedPress != 0, marked);
    QCOMPARE(timerPress.load(), armedPress);
    QCOMPARE(carriedPress.load(), armedPress);
    QVERIFY(!OrvUserMark::active());
    if (otherThread) {
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
}

// Each outermost scope is an answer of its own; the scopes inside it, and
// the program's own work run inside it, do not start another.
void TestOrvClock::eachAnswerHasItsNumber()
{
    QCOMPARE(OrvUserMark::press(), quint64(0));
    quint64 first = 0;
    {
        const OrvUserMark::Scope mark;
        first = OrvUserMark::press();
        QVERIFY(first != 0);
        {
            const OrvUserMark::Scope nested;
            QCOMPARE(OrvUserMark::press(), first);
            const OrvUserMark::Scope programs(false);
            QCOMPARE(OrvUserMark::press(), quint64(0));
        }
        QCOMPARE(OrvUserMark::press(), first);
    }
    QCOMPARE(OrvUserMark::press(), quint64(0));
    OrvUserMark::enter();
    const quint64 second = OrvUserMark::press();
    OrvUserMark::leave();
    QVERIFY(second != 0 && second != first);
    QCOMPARE(OrvUserMark::press(), quint64(0));
}

// Work held for later (a coalescing timer's values): one held under the mark
// makes its batch the user's, held until the code that sends it has acted,
// and taken when it was held (a later answer meanwhile does not move that);
// the next batch starts unmarked; a dropped batch holds nothing.
void TestOrvClock::heldWorkKeepsItsMarkForOneBatch()
{
    const int before = OrvUserMark::holds();
    OrvUserMark::Held held;
    held.hold();
    QCOMPARE(OrvUserMark::holds(), before);
    quint64 takenAt = 0;
    {
        const OrvUserMark::Scope mark;
        takenAt = OrvUserMark::takenAt();
        held.hold();
    }
    held.hold();
    QVERIFY(takenAt != 0);
    QCOMPARE(OrvUserMark::holds(), before + 1);
    {
        const OrvUserMark::Scope later;
        QVERIFY(OrvUserMark::takenAt() > takenAt);
    }
    {
        const auto acting = held.take();
        QVERIFY(OrvUserMark::active());
        QVERIFY(OrvUserMark::press() > takenAt); // an answer of its own
        QCOMPARE(OrvUserMark::takenAt(), takenAt);
        QCOMPARE(OrvUserMark::holds(), before + 1);
    }
    QCOMPARE(OrvUserMark::holds(), before);
    held.hold();
    {
        const auto acting = held.take();
        QVERIFY(!OrvUserMark::active());
    }
    {
        const OrvUserMark::Scope mark;
        held.hold();
    }
    QCOMPARE(OrvUserMark::holds(), before + 1);
    held.drop();
    QCOMPARE(OrvUserMark::holds(), before);
}

// Work carried elsewhere (a queued call, another thread) keeps its answer
// and when it was taken; a hold handed along with it keeps the user's output
// held until the last copy has gone, on whichever thread.
void TestOrvClock::carriedWorkKeepsWhenItWasTaken()
{
    const int before = OrvUserMark::holds();
    struct Seen
    {
        quint64 answer = 0;
        quint64 takenAt = 0;
    };
    Seen carriedSaw;
    Seen actingSaw;
    Seen heldSaw;
    std::function<void()> carried;
    std::function<void()> carriedHeld;
    OrvUserMark::Hold hold;
    Seen asked;
    {
        const OrvUserMark::Scope mark;
        asked = {OrvUserMark::press(), OrvUserMark::takenAt()};
        hold = OrvUserMark::Hold::ofCaller(true);
        carried = OrvUserMark::carry([&] { carriedSaw = {OrvUserMark::press(), OrvUserMark::takenAt()}; });
        carriedHeld = OrvUserMark::carryHeld([&] { heldSaw = {OrvUserMark::press(), OrvUserMark::takenAt()}; });
    }
    QVERIFY(!OrvUserMark::Hold::ofCaller(true));
    QCOMPARE(OrvUserMark::holds(), before + 2);
    std::thread elsewhere([&, h = std::exchange(hold, OrvUserMark::Hold()), c = std::exchange(carriedHeld, {})] {
        carried();
        c();
        const OrvUserMark::Acting acting(h);
        actingSaw = {OrvUserMark::press(), OrvUserMark::takenAt()};
    });
    elsewhere.join();
    QVERIFY(asked.answer != 0);
    QCOMPARE(carriedSaw.answer, asked.answer);
    QCOMPARE(carriedSaw.takenAt, asked.takenAt);
    QCOMPARE(actingSaw.answer, asked.answer);
    QCOMPARE(actingSaw.takenAt, asked.takenAt);
    QCOMPARE(heldSaw.answer, asked.answer);
    QCOMPARE(heldSaw.takenAt, asked.takenAt);
    QCOMPARE(OrvUserMark::holds(), before);
    QCOMPARE(OrvUserMark::takenAt(), quint64(0));
}

QTEST_MAIN(TestOrvClock)
#include "tst_orvclock.moc"
