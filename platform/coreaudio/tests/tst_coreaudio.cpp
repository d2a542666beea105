// The Core Audio stand-in's helpers: the volume curve of the plug-in's
// controls, the CoreFoundation subset's ownership and conversions, the
// mutex and the serial queues.

#include "CACFObjects.h"
#include "CADispatchQueue.h"
#include "CAMutex.h"
#include "CAVolumeCurve.h"

#include <QtTest/QtTest>

#include <cmath>
#include <limits>
#include <thread>

class TestCoreAudio : public QObject
{
    Q_OBJECT
private slots:
    void volumeCurve_data();
    void volumeCurve();
    void dictionaryOwnership();
    void numberConversions();
    void mutexAndQueues();
};

void TestCoreAudio::volumeCurve_data()
{
    QTest::addColumn<float>("scalarIn");
    QTest::addColumn<float>("dBIn");
    QTest::addColumn<int>("rawFromScalar");
    QTest::addColumn<int>("rawFromDB");
    // A scalar is the square of the position: √0.25 = 0.5, and 0.5 · 96 = 48. For decibels, -48 +
    // 96 = 48.
    QTest::newRow("quarter, -48 dB") << 0.25f << -48.0f << 48 << 48;
    QTest::newRow("ends") << 1.0f << 0.0f << 96 << 96;
    QTest::newRow("zero, -96 dB") << 0.0f << -96.0f << 0 << 0;
    QTest::newRow("clamped below") << -0.5f << -100.0f << 0 << 0;
    QTest::newRow("clamped above") << 2.0f << 12.0f << 96 << 96;
    // The decibel side rounds as well: -47.6 + 96 = 48.4, which gives 48.
    QTest::newRow("nearest integer") << 0.5f << -47.6f << 68 << 48; // 96·√0.5 = 67.88
    // NaN fails every ordered comparison, so a clamp has to deal with it explicitly; the row
    // expects the bottom of the range.
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN()
                                  << std::numeric_limits<float>::quiet_NaN() << 0 << 0;
}

void TestCoreAudio::volumeCurve()
{
    QFETCH(float, scalarIn);
    QFETCH(float, dBIn);
    QFETCH(int, rawFromScalar);
    QFETCH(int, rawFromDB);
    CAVolumeCurve curve;
    // 96 raw steps cover 96 dB, which makes the expected values easy to work out.
    curve.AddRange(0, 96, -96.0f, 0.0f);
    QCOMPARE(curve.ConvertScalarToRaw(scalarIn), rawFromScalar);
    QCOMPARE(curve.ConvertDBToRaw(dBIn), rawFromDB);
    // Raw back to both: one dB per step, the square of the position.
    QCOMPARE(curve.ConvertRawToDB(rawFromDB), float(rawFromDB - 96));
    // Computed from the raw value and not from scalarIn, since rounding and clamping lose the
    // input: 0.5 becomes raw 68, and (68 / 96)² is about 0.5017.
    const float position = float(rawFromScalar) / 96.0f;
    QVERIFY(std::fabs(curve.ConvertRawToScalar(rawFromScalar) - position * position) < 1e-6f);
    // Raw 200 lies above the range and is clamped to 96, the 0 dB end.
    QCOMPARE(curve.ConvertRawToDB(200), 0.0f);
    // A narrow range maps scalars linearly.
    CAVolumeCurve narrow;
    // 10 / 20 = 0.5 as it stands; the squared curve would give 0.25.
    narrow.AddRange(0, 20, -20.0f, 0.0f);
    QCOMPARE(narrow.ConvertRawToScalar(10), 0.5f);
}

void TestCoreAudio::dictionaryOwnership()
{
    CFMutableDictionaryRef d = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
    CFStringRef key = CFStringCreateWithCString(nullptr, "sample rate", kCFStringEncodingUTF8);
    // A second object with the same text, so that the replacement below works only if keys are
    // compared by content and not by address.
    CFStringRef sameKey = CFStringCreateWithCString(nullptr, "sample rate", kCFStringEncodingUTF8);
    const int64_t rate = 48000;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt64Type, &rate);
    CFDictionarySetValue(d, key, number);
    // One reference from the create call and one from the dictionary.
    QCOMPARE(CFGetRetainCount(number), CFIndex(2));
    CFRelease(number); // the dictionary keeps it
    const int64_t other = 96000;
    CFNumberRef replacement = CFNumberCreate(nullptr, kCFNumberSInt64Type, &other);
    // The dictionary held the last reference to the old number, so this call frees it and number
    // must not be used again.
    CFDictionarySetValue(d, sameKey, replacement); // an equal key replaces
    CFRelease(replacement);
    QCOMPARE(CFDictionaryGetCount(d), CFIndex(1));
    {
        CACFDictionary wrapped(d, false);
        uint64_t value = 0;
        QVERIFY(wrapped.GetUInt64(key, value));
        QCOMPARE(value, uint64_t(96000));
        CFStringRef s = nullptr;
        QVERIFY(!wrapped.GetString(key, s)); // a number is no string
        CACFDictionary copy(wrapped);
        QVERIFY(copy.IsValid());
    }
    // The wrapper and its copy are gone, and neither may leave a reference behind or drop one too
    // many.
    QCOMPARE(CFGetRetainCount(d), CFIndex(1));
    CFDictionaryRemoveValue(d, key);
    QCOMPARE(CFDictionaryGetCount(d), CFIndex(0));
    CFRelease(d);
    CFRelease(key);
    CFRelease(sameKey);
    // The text needs 10 bytes and a terminator, 11 in all, so 4 cannot hold it.
    char small[4];
    CFStringRef text = CFStringCreateWithCString(nullptr, "ZD77Driver", kCFStringEncodingUTF8);
    QVERIFY(!CFStringGetCString(text, small, sizeof small, kCFStringEncodingUTF8));
    CFRelease(text);
}

void TestCoreAudio::numberConversions()
{
    const double half = 0.5;
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberFloat64Type, &half);
    int32_t i = 7;
    QVERIFY(!CFNumberGetValue(n, kCFNumberSInt32Type, &i)); // not a whole number
    double d = 0;
    QVERIFY(CFNumberGetValue(n, kCFNumberFloat64Type, &d));
    QCOMPARE(d, 0.5);
    CFRelease(n);
    // The low 32 bits of 2^40 are all zero, so narrowing gives 0, which differs from the original
    // and makes the call return false.
    const int64_t big = int64_t(1) << 40;
    n = CFNumberCreate(nullptr, kCFNumberSInt64Type, &big);
    QVERIFY(!CFNumberGetValue(n, kCFNumberSInt32Type, &i)); // does not fit
    CFRelease(n);
    QVERIFY(CFBooleanGetValue(kCFBooleanTrue));
    CFRelease(kCFBooleanTrue); // constants are never freed
    QVERIFY(CFBooleanGetValue(kCFBooleanTrue));
}

void TestCoreAudio::mutexAndQueues()
{
    CAMutex mutex("ZD77PlugIn");
    QCOMPARE(QByteArray(mutex.GetName()), QByteArray("ZD77PlugIn"));
    {
        CAMutex::Locker outer(mutex);
        // The lockers are destroyed in reverse order at the end of the block, after which the
        // thread must no longer own the mutex.
        CAMutex::Locker inner(mutex); // the owner locking again does not wait
        QVERIFY(mutex.IsOwnedByCurrentThread());
    }
    QVERIFY(!mutex.IsOwnedByCurrentThread());

    CADispatchQueue queue("ZD77PlugIn");
    std::string label;
    std::thread::id thread;
    // With false the call returns after the block has run, so label and thread can be captured by
    // reference and read straight afterwards.
    queue.Dispatch(false, [&] {
        label = dispatch_current_queue_label();
        thread = std::this_thread::get_id();
        // A synchronous block from the queue itself runs inline.
        queue.Dispatch(false, [&] { label += "+inline"; });
    });
    QCOMPARE(label, std::string("ZD77PlugIn+inline"));
    QVERIFY(thread != std::this_thread::get_id());
    QCOMPARE(QByteArray(CADispatchQueue::GetGlobalSerialQueue().GetLabel()),
             QByteArray("com.apple.audio.CADispatchQueue.SerialQueue"));
    // Blocks run in order.
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        queue.Dispatch(true, [&order, i] { order.push_back(i); });
    // An empty synchronous block lines up behind the five asynchronous ones; once it returns they
    // have all run, and order can be read without a lock.
    queue.Dispatch(false, [] {});
    QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

QTEST_GUILESS_MAIN(TestCoreAudio)
#include "tst_coreaudio.moc"
