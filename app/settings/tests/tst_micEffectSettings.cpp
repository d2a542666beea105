/*
 * Checks how microphone effects are kept per profile id, by writing through the settings store and
 * reading the common settings file, or the other way round. An effect value lies under the key
 * "id/name"; records such as an echo or an equaliser band are JSON texts, while switches and
 * preset numbers are plain values. StoredSettings gives the raw view of the file, and PlistPy
 * shows the same file as plistlib reads it, with a type name beside each value. The store is one
 * shared instance, so init() removes the config folder and sets the store up again before a case
 * or data row.
 */
#include "settings/CommonSettingController.h"
#include "OrvPaths.h"
#include "PlistPy.h"
#include "StoredSettings.h"

#include <QDir>
#include <QStandardPaths>
#include <QtTest>

#include "TestHome.h"

namespace {

CommonSettingController* store()
{
    return CommonSettingController::getInstance();
}

QString commonFile()
{
    return CommonSettingController::commonSettingsFilePath();
}

// The file as another program leaves it.
void writeRaw(const QString& key, const QVariant& value)
{
    // Bypasses the store, so a case can plant records that the setters would not produce.
    QVERIFY(StoredSettings::setValue(commonFile(), key, value));
}

// The value on the disk, once the store writer wrote what it was given.
QVariant readRaw(const QString& key)
{
    return StoredSettings::value(commonFile(), key);
}

// Every key of the file except those of one group, as written on disk.
QMap<QString, QVariant> fileWithout(const QString& group)
{
    QMap<QString, QVariant> out = StoredSettings::read(commonFile());
    // The loop header has no increment because erase() already returns the next entry; stepping on
    // after it would skip one.
    for (auto it = out.begin(); it != out.end();)
        it = it.key().startsWith(group + QLatin1Char('/')) ? out.erase(it) : std::next(it);
    return out;
}

// The file as plistlib reads it, once the store writer wrote it.
QJsonObject writtenByPlistlib()
{
    // The file must not be parsed while a write is still pending. If the writer does not finish,
    // the empty object makes the comparisons of the caller fail.
    if (!StoreWrites::done())
        return QJsonObject();
    return PlistPy::read(commonFile());
}

} // namespace

class TestMicEffectSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void absentGroupReadsDefaults();
    void builtInPresetTexts();
    void builtInPresetValues();
    void recordRoundTrip();
    void incompleteRecordLeavesCallerRecord_data();
    void incompleteRecordLeavesCallerRecord();
    void memberTypes();
    void presetIndexesInKeys();
    void copyMergesGroups();
    void removeTouchesOnlyItsGroup();
    void refusedProfileIds_data();
    void refusedProfileIds();
};

void TestMicEffectSettings::init()
{
    useTemporaryHome();
    // Once what the last case handed on is written.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Config)));
    // Must follow the removal, so that the store starts from an empty folder. It leaves entries in
    // the file, which refusedProfileIds() depends on.
    store()->init();
}

// Reading a profile that was never stored follows three rules: switches, preset numbers and the
// output gain get a default, single records leave the struct of the caller alone, and a read of a
// whole equaliser preset overwrites the bands with the default band.
void TestMicEffectSettings::absentGroupReadsDefaults()
{
    const QString id = QStringLiteral("mixer-1");
    QCOMPARE(store()->getEchoEnable(id), false);
    QCOMPARE(store()->getReverbEnable(id), false);
    QCOMPARE(store()->getNoiseGateEnable(id), false);
    QCOMPARE(store()->getDRCEnable(id), false);
    QCOMPARE(store()->getEqEnable(id), false);
    // -9 is neither of the expected defaults, so the comparison shows that the getters really
    // assign.
    int reverbPreset = -9, eqPreset = -9;
    store()->getReverbCurrentPresetId(id, reverbPreset);
    store()->getEQCurrentPresetId(id, eqPreset);
    QCOMPARE(reverbPreset, 1);
    QCOMPARE(eqPreset, 0);
    // The members are time, delay, gain and dryGain in this order; the same values must still be
    // there after the read.
    KxEffect::Echo echo{1.5, 2, 3, 4};
    store()->getEcho(id, echo);
    QCOMPARE(echo.time, 1.5);
    QCOMPARE(echo.dryGain, 4);
    KxEffect::DynamicRangeCompression a{1, 2, 3, 4}, b{5, 6, 7, 8};
    // Unlike the two records, the gain is overwritten: 99 becomes 0.
    int gain = 99;
    store()->getDRC(id, a, b, gain);
    QCOMPARE(a.threshold, 1.0);
    QCOMPARE(b.releaseTime, 8);
    QCOMPARE(gain, 0);
    KxEffect::Equalizer bands[8];
    // Filled with values that differ from the default band in every member, so a band that was
    // skipped would show.
    for (auto& band : bands)
        band = KxEffect::Equalizer{5, 5, 5, 5.0};
    store()->getEQ(id, 2, bands);
    for (const auto& band : bands) {
        QCOMPARE(band.type, 0);
        QCOMPARE(band.frequency, 10);
        QCOMPARE(band.gain, 0);
        QCOMPARE(band.q, 0.7);
    }
    // Reading alone must not bring the group into being.
    QVERIFY(!store()->isMicEffectExist(id));
}

// Pins the exact text of the built-in records, because a program that reads the file may depend on
// it. A change of member order or number format fails here even if the values stay equal.
void TestMicEffectSettings::builtInPresetTexts()
{
    store()->createMicEffect(QStringLiteral("p1"));
    const QJsonObject py = writtenByPlistlib();
    // An entry is an array of type name and value, and the slash of the key appears as a dot. A
    // missing key gives an empty array and so ends as "<not a string>" too.
    auto text = [&py](const char* key) {
        const QJsonArray e = py.value(QStringLiteral("p1.") + QLatin1String(key)).toArray();
        return e.at(0).toString() == QLatin1String("string") ? e.at(1).toString() : QStringLiteral("<not a string>");
    };
    auto type = [&py](const char* key) { return py.value(QStringLiteral("p1.") + QLatin1String(key)).toArray().at(0).toString(); };
    // Members stand in alphabetical order. Whole numbers are spelt in two ways: damp is 1.0, but
    // mode is 0, and the echo time further down is a bare 5.
    QCOMPARE(text("reverb0"), QStringLiteral(R"({"damp":1.0,"density":1.0,"diffusion":1.0,"gain":-10,"mode":0,"roomSize":12.15,"time":1.0,"wetGain":-2})"));
    QCOMPARE(text("reverb1"), QStringLiteral(R"({"damp":1.0,"density":1.0,"diffusion":0.1,"gain":-20,"mode":0,"roomSize":20.0,"time":1.0,"wetGain":-2})"));
    QCOMPARE(text("reverb2"), QStringLiteral(R"({"damp":0.85,"density":1.0,"diffusion":0.5,"gain":-8,"mode":0,"roomSize":20.0,"time":1.0,"wetGain":-2})"));
    QCOMPARE(text("reverb3"), QStringLiteral(R"({"damp":0.6,"density":1.0,"diffusion":0.6,"gain":-6,"mode":0,"roomSize":23.0,"time":2.0,"wetGain":-2})"));
    QCOMPARE(text("echo"), QStringLiteral(R"({"delay":150,"gain":-12,"time":5})"));
    QCOMPARE(text("noiseGate"), QStringLiteral(R"({"attackDebonce":0,"attackTime":1,"closeThreshold":-46,"holdTime":10,"openThreshold":-40,"releaseTime":700,"wetRatio":1})"));
    QCOMPARE(text("drc1"), QStringLiteral(R"({"attackTime":1,"ratio":1,"releaseTime":1,"threshold":-96})"));
    QCOMPARE(text("drc2"), QStringLiteral(R"({"attackTime":5,"ratio":0.75,"releaseTime":150,"threshold":-18})"));
    // The name is built from preset and band, both counted from 0: eq1_b7 is the last of the eight
    // bands of preset 1.
    QCOMPARE(text("eq0_b0"), QStringLiteral(R"({"frequency":50,"gain":-9,"q":0.7,"type":2})"));
    QCOMPARE(text("eq1_b7"), QStringLiteral(R"({"frequency":16000,"gain":7,"q":0.7,"type":1})"));
    QCOMPARE(text("eq3_b4"), QStringLiteral(R"({"frequency":1000,"gain":2,"q":0.7,"type":6})"));
    QCOMPARE(type("echoEnable"), QStringLiteral("bool"));
    QCOMPARE(type("reverbPresetId"), QStringLiteral("integer"));
    QCOMPARE(type("drcOutGain"), QStringLiteral("integer"));
    QCOMPARE(type("eqPresetId"), QStringLiteral("integer"));
    int groupKeys = 0;
    for (const QString& key : py.keys())
        groupKeys += key.startsWith(QStringLiteral("p1.")) ? 1 : 0;
    // Forty is five presets of eight bands. A key added to or dropped from the built-in set
    // changes this sum.
    QCOMPARE(groupKeys, 16 + 40); // sixteen single keys and forty equaliser bands
}

void TestMicEffectSettings::builtInPresetValues()
{
    const QString id = QStringLiteral("p2");
    // The group already has a key when the effect is created. The presets must still be filled in,
    // as the reads below show, and this foreign key must survive.
    writeRaw(QStringLiteral("p2/reverb4"), QStringLiteral("kept"));
    store()->createMicEffect(id);
    store()->createMicEffect(id); // idempotent
    QVERIFY(store()->isMicEffectExist(id));
    QCOMPARE(readRaw(QStringLiteral("p2/reverb4")).toString(), QStringLiteral("kept"));

    KxEffect::Echo echo;
    // The stored echo has no dryGain member, so even a successful read leaves this one as the
    // caller set it.
    echo.dryGain = 33;
    store()->getEcho(id, echo);
    QCOMPARE(store()->getEchoEnable(id), false);
    QCOMPARE(echo.time, 5.0);
    QCOMPARE(echo.delay, 150);
    QCOMPARE(echo.gain, -12);
    QCOMPARE(echo.dryGain, 33);

    int preset = -1;
    store()->getReverbCurrentPresetId(id, preset);
    QCOMPARE(preset, 1);
    KxEffect::Reverb r;
    store()->getReverb(id, 1, r);
    // A created profile has reverb switched on, whereas a profile without a group reads as off.
    QCOMPARE(store()->getReverbEnable(id), true);
    QCOMPARE(r.time, 1.0);
    QCOMPARE(r.roomSize, 20.0);
    QCOMPARE(r.damp, 1.0);
    QCOMPARE(r.mode, 0.0);
    QCOMPARE(r.diffusion, 0.1);
    QCOMPARE(r.density, 1.0);
    QCOMPARE(r.gain, -20);
    QCOMPARE(r.wetGain, -2);

    KxEffect::NoiseGate g;
    store()->getNoiseGate(id, g);
    QCOMPARE(g.openThreshold, -40.0);
    QCOMPARE(g.closeThreshold, -46.0);
    QCOMPARE(g.releaseTime, 700);
    QCOMPARE(g.wetRatio, 1.0);

    KxEffect::DynamicRangeCompression a, b;
    int gain = 0;
    store()->getDRC(id, a, b, gain);
    QCOMPARE(a.threshold, -96.0);
    QCOMPARE(b.ratio, 0.75);
    QCOMPARE(b.releaseTime, 150);
    QCOMPARE(gain, 6);

    KxEffect::Equalizer bands[8];
    store()->getEQ(id, 4, bands);
    // The gains of preset 4 by band; comparing all eight shows that the bands are neither shifted
    // nor mixed with another preset.
    const int gains[8] = {6, 2, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(bands[i].gain, gains[i]);
    QCOMPARE(bands[5].frequency, 4000);
    QCOMPARE(bands[0].type, 2);
}

void TestMicEffectSettings::recordRoundTrip()
{
    const QString id = QStringLiteral("p3");
    // Order of the members: time, roomSize, damp, mode, diffusion, density, gain, wetGain. The
    // values all differ, so two swapped members would show in the text below.
    KxEffect::Reverb r{1.25, 13.5, 0.25, 0.5, 0.75, 0.125, -7, -3};
    store()->setReverb(id, 7, r);
    // The index goes into the key unchecked: 7 gives reverb7 and -1 gives reverb-1, although the
    // built-in presets end at 3.
    store()->setReverb(id, -1, r);
    KxEffect::Reverb back;
    store()->getReverb(id, 7, back);
    QCOMPARE(back.roomSize, 13.5);
    QCOMPARE(back.wetGain, -3);
    QCOMPARE(readRaw(QStringLiteral("p3/reverb-1")).toString(),
             QStringLiteral(R"({"damp":0.25,"density":0.125,"diffusion":0.75,"gain":-7,"mode":0.5,"roomSize":13.5,"time":1.25,"wetGain":-3})"));

    // dryGain is -9 here but does not appear in the stored text.
    KxEffect::Echo e{45.5, 200, -20, -9};
    store()->setEcho(id, e);
    QCOMPARE(readRaw(QStringLiteral("p3/echo")).toString(), QStringLiteral(R"({"delay":200,"gain":-20,"time":45.5})"));

    KxEffect::Equalizer bands[8];
    // Band 7 gets the frequency 100 * 8 = 800 and the gain 7 - 4 = 3. The read of that single band
    // below must find them, which ties the whole-preset write to the one-band read.
    for (int i = 0; i < 8; ++i)
        bands[i] = KxEffect::Equalizer{6, 100 * (i + 1), i - 4, 1.5};
    store()->setEQ(id, 2, bands);
    KxEffect::Equalizer one;
    store()->getEQ(id, 2, 7, one);
    QCOMPARE(one.frequency, 800);
    QCOMPARE(one.gain, 3);
    QCOMPARE(one.q, 1.5);

    KxEffect::DynamicRangeCompression a{-20.5, 1.6, 10, 100}, b{-6.5, 0.3, 50, 1000};
    // One call stores both records and the output gain, and getDRC() must return the three
    // together.
    store()->setDRC(id, a, b, 4);
    KxEffect::DynamicRangeCompression a2, b2;
    int gain = 0;
    store()->getDRC(id, a2, b2, gain);
    QCOMPARE(a2.threshold, -20.5);
    QCOMPARE(b2.releaseTime, 1000);
    QCOMPARE(gain, 4);
}

// Each row plants one record that cannot be used: a member is missing, the JSON is cut off, it is
// not an object, or the text is empty.
void TestMicEffectSettings::incompleteRecordLeavesCallerRecord_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("echo without gain") << "echo" << R"({"delay":1,"time":2})";
    // All three members are there; just the closing brace is missing, so the text does not parse
    // and nothing may be taken from it.
    QTest::newRow("echo truncated") << "echo" << R"({"delay":1,"gain":2,"time":3)";
    QTest::newRow("echo array") << "echo" << R"([1,2,3])";
    QTest::newRow("echo empty") << "echo" << "";
    QTest::newRow("reverb without wetGain") << "reverb1"
        << R"({"damp":1,"density":1,"diffusion":1,"gain":1,"mode":0,"roomSize":12,"time":1})";
    QTest::newRow("gate without wetRatio") << "noiseGate"
        << R"({"attackDebonce":0,"attackTime":1,"closeThreshold":-46,"holdTime":10,"openThreshold":-40,"releaseTime":700})";
    QTest::newRow("drc1 without ratio") << "drc1" << R"({"attackTime":1,"releaseTime":1,"threshold":-96})";
    QTest::newRow("eq band without q") << "eq0_b3" << R"({"frequency":50,"gain":-9,"type":2})";
}

void TestMicEffectSettings::incompleteRecordLeavesCallerRecord()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    const QString id = QStringLiteral("p4");
    writeRaw(id + QLatin1Char('/') + key, text);

    KxEffect::Echo echo{1.5, 2, 3, 4};
    KxEffect::Reverb reverb{9, 9, 9, 9, 9, 9, 9, 9};
    KxEffect::NoiseGate gate{-1, -2, 3, 4, 5, 6, 0.5};
    KxEffect::DynamicRangeCompression a{1, 2, 3, 4}, b{5, 6, 7, 8};
    KxEffect::Equalizer band{3, 333, 3, 3.3};
    int gain = 0;
    // A row spoils one key and the others are absent, so whichever row runs, none of these reads
    // may change its struct.
    store()->getEcho(id, echo);
    store()->getReverb(id, 1, reverb);
    store()->getNoiseGate(id, gate);
    store()->getDRC(id, a, b, gain);
    store()->getEQ(id, 0, 3, band);
    // A record is taken whole or not at all: in the row without gain the stored time is a readable
    // 2, yet the caller keeps 1.5.
    QCOMPARE(echo.time, 1.5);
    QCOMPARE(echo.gain, 3);
    QCOMPARE(reverb.wetGain, 9);
    QCOMPARE(reverb.time, 9.0);
    QCOMPARE(gate.wetRatio, 0.5);
    QCOMPARE(gate.openThreshold, -1.0);
    QCOMPARE(a.ratio, 2.0);
    QCOMPARE(band.frequency, 333);

    KxEffect::Equalizer bands[8];
    // Puts 333 into the slot first, so that the 10 below can come only from the read itself.
    bands[3] = band;
    store()->getEQ(id, 0, bands);
    QCOMPARE(bands[3].frequency, 10); // whole-preset read: unreadable band is the default band
}

// A record whose members are all present is accepted even if some have the wrong type; such a
// member reads as 0 and the others keep their values.
void TestMicEffectSettings::memberTypes()
{
    const QString id = QStringLiteral("p5");
    writeRaw(id + QStringLiteral("/echo"), QStringLiteral(R"({"delay":2.5,"gain":"x","time":3})"));
    writeRaw(id + QStringLiteral("/noiseGate"),
             QStringLiteral(R"({"attackDebonce":0,"attackTime":1e12,"closeThreshold":-40.5,"holdTime":10,"openThreshold":-40.5,"releaseTime":700,"wetRatio":"1"})"));
    // The nines make it visible that the unusable members are set to 0 and not left alone.
    KxEffect::Echo echo{0, 9, 9, 9};
    store()->getEcho(id, echo);
    // 2.5 is not a whole number and gives 0; it is not cut down to 2.
    QCOMPARE(echo.delay, 0);
    QCOMPARE(echo.gain, 0);
    QCOMPARE(echo.time, 3.0);
    KxEffect::NoiseGate gate;
    store()->getNoiseGate(id, gate);
    // Equal thresholds are returned as stored; reading does not force a distance between them.
    QCOMPARE(gate.openThreshold, -40.5);
    QCOMPARE(gate.closeThreshold, -40.5);
    // 1e12 does not fit into an int and gives 0, not a clipped maximum.
    QCOMPARE(gate.attackTime, 0);
    // A number inside quotes is a string and is not converted.
    QCOMPARE(gate.wetRatio, 0.0);
}

void TestMicEffectSettings::presetIndexesInKeys()
{
    const QString id = QStringLiteral("p6");
    KxEffect::Reverb r;
    store()->getReverb(id, 7, r); // absent: unchanged
    // 11.3 is what a newly constructed Reverb holds, so the absent record left the struct as it
    // was.
    QCOMPARE(r.time, 11.3);
    KxEffect::Equalizer band{1, 2, 3, 4.0};
    store()->setEQ(id, 4, 7, band);
    QVERIFY(readRaw(QStringLiteral("p6/eq4_b7")).isValid());
    // A preset number can be stored without a record for that preset; this profile has no reverb3.
    // Both numbers differ from the defaults 1 and 0, so a setter that did nothing would be
    // noticed.
    store()->setReverbCurrentPresetId(id, 3);
    store()->setEQCurrentPresetId(id, 2);
    int rp = 0, ep = 0;
    store()->getReverbCurrentPresetId(id, rp);
    store()->getEQCurrentPresetId(id, ep);
    QCOMPARE(rp, 3);
    QCOMPARE(ep, 2);
}

void TestMicEffectSettings::copyMergesGroups()
{
    for (int i = 0; i < 5; ++i)
        writeRaw(QStringLiteral("src/k%1").arg(i), i);
    writeRaw(QStringLiteral("src/echoEnable"), true);
    for (int i = 0; i < 7; ++i)
        writeRaw(QStringLiteral("dst/o%1").arg(i), i);
    store()->copyMicEffect(QStringLiteral("src"), QStringLiteral("dst"));
    const QMap<QString, QVariant> copied = StoredSettings::read(commonFile());
    int destination = 0;
    for (const QString& key : copied.keys())
        destination += key.startsWith(QStringLiteral("dst/")) ? 1 : 0;
    // Five numbered keys and echoEnable come from the source, seven were in the destination: 6 + 7
    // = 13. A copy that cleared the destination first would give 6.
    QCOMPARE(destination, 13);
    // The type must survive the copy; a switch may not turn into a number or a text.
    QCOMPARE(copied.value(QStringLiteral("dst/echoEnable")).metaType().id(), int(QMetaType::Bool));
    const auto before = fileWithout(QStringLiteral("none"));
    // Copying a group that does not exist must leave the destination as it is, not empty it.
    store()->copyMicEffect(QStringLiteral("nothing-here"), QStringLiteral("dst"));
    QCOMPARE(fileWithout(QStringLiteral("none")), before);
}

// Removing one profile's effects leaves every other group and key as it was.
void TestMicEffectSettings::removeTouchesOnlyItsGroup()
{
    store()->createMicEffect(QStringLiteral("keep"));
    store()->createMicEffect(QStringLiteral("gone"));
    store()->createMicEffect(QStringLiteral("gone2")); // a name that merely begins like the removed one
    store()->setWidgetsPage(QStringLiteral("gone"), 4); // a key named like the profile in another group
    // Taken before the removal and already without the keys of the group, so it is what the file
    // must hold afterwards.
    const auto before = fileWithout(QStringLiteral("gone"));
    store()->removeMicEffect(QStringLiteral("gone"));
    QVERIFY(!store()->isMicEffectExist(QStringLiteral("gone")));
    QVERIFY(store()->isMicEffectExist(QStringLiteral("keep")));
    QVERIFY(store()->isMicEffectExist(QStringLiteral("gone2")));
    QCOMPARE(fileWithout(QStringLiteral("gone")), before);
    QCOMPARE(store()->getWidgetsPage(QStringLiteral("gone")), 4);
    // Counts the entries of the whole file from outside: remains of the removed group would make
    // it larger than the snapshot.
    QCOMPARE(writtenByPlistlib().size(), before.size());
}

// The id becomes the group part of a key, so a slash could lead into another group, and the name
// of a fixed group would mix effects with other settings. Such ids and the empty one are refused.
void TestMicEffectSettings::refusedProfileIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << QString();
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("leading slash") << QStringLiteral("/SCREEN");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("fixed group PROPERTY") << QStringLiteral("PROPERTY");
    QTest::newRow("fixed group TOKEN") << QStringLiteral("TOKEN");
    QTest::newRow("fixed group AUDIO") << QStringLiteral("AUDIO");
}

void TestMicEffectSettings::refusedProfileIds()
{
    QFETCH(QString, id);
    // The pattern matches a warning that lacks "refused profile id", so the refusal may be logged
    // but another warning fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!.*refused profile id).*$")));
    const QMap<QString, QVariant> before = fileWithout(QStringLiteral("none"));

    store()->createMicEffect(id);
    store()->setEchoEnable(id, true);
    store()->setEcho(id, KxEffect::Echo{});
    store()->setReverb(id, 0, KxEffect::Reverb{});
    KxEffect::Equalizer bands[8];
    store()->setEQ(id, 0, bands);
    store()->setDRC(id, {}, {}, 1);
    // A fixed group is refused as the source of a copy too; otherwise its settings would turn up
    // under "x".
    store()->copyMicEffect(QStringLiteral("PROPERTY"), QStringLiteral("x"));
    store()->copyMicEffect(id, QStringLiteral("x"));
    // Removal matters most for the fixed groups: it must not delete their settings.
    store()->removeMicEffect(id);
    QCOMPARE(store()->getEchoEnable(id), false);
    QVERIFY(!store()->isMicEffectExist(id));

    // One comparison of the whole file covers the writes, copies and the removal above.
    QCOMPARE(fileWithout(QStringLiteral("none")), before);
    // Without this check the comparison would also pass if both reads had found nothing.
    QVERIFY(!before.isEmpty());
}

QTEST_GUILESS_MAIN(TestMicEffectSettings)
#include "tst_micEffectSettings.moc"
