// The DSP profile facade over the real profile controller and its stores:
// task shapes, reading documents, unknown ids, the default profile, the
// effect accessors and resets, and the migration of mixer profiles.
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "StoreWrites.h"
#include "constants/KxProfileTasks.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/results/ParserTaskCommand.h"
#include "settings/CommonSettingController.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using DspProfilePrivate::DspProfileInfo;

namespace {

// The real controller, recording every task it is given; a task name with a
// canned reply is answered with it instead of being run.
class RecordingController : public KxProfileController
{
public:
    // The task is recorded before the canned lookup, so a task answered from the map still shows
    // up in sent. Anything without a canned reply goes on to the real controller.
    void executeTask(const QJsonObject& task, QJsonObject& result) override
    {
        sent.append(task);
        const QString name = task.value(QStringLiteral("task")).toString();
        if (canned.contains(name)) {
            // The whole object is replaced, so keys the caller had already put in result are lost
            // for a canned task.
            result = canned.value(name);
            return;
        }
        KxProfileController::executeTask(task, result);
    }

    // Order and repeats are kept, which lets a test compare the exact sequence or count how often
    // a task was sent.
    QStringList sentNames() const
    {
        QStringList names;
        for (const QJsonObject& task : sent)
            names.append(task.value(QStringLiteral("task")).toString());
        return names;
    }

    // Grows until a test clears it; checks such as sent.first() or an exact list depend on
    // clearing it at the right moment.
    QList<QJsonObject> sent;
    // Keyed by task name. An entry stays in force until it is removed or replaced by another
    // insert under the same name.
    QMap<QString, QJsonObject> canned;
};

QString mixerStorePath()
{
    return OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxMixerProfiles.plist"));
}

// A mixer store file holding one profile with the given keys.
void writeMixerStore(const QVariantMap& profileKeys)
{
    StoreWrites::done();
    OrvPaths::ensure(OrvPaths::Config);
    QSettings s(mixerStorePath(), OrvPlistFormat::format());
    // Drops whatever an earlier call left in the file, so that the one profile written below is
    // its whole content.
    s.clear();
    s.beginGroup(QStringLiteral("ProfileInfo"));
    s.beginWriteArray(QStringLiteral("ArrayProfile"), 1);
    // QSettings counts array entries from 1 on disk, so index 0 here ends up under
    // ProfileInfo/ArrayProfile/1.
    s.setArrayIndex(0);
    for (auto it = profileKeys.cbegin(); it != profileKeys.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.endArray();
    s.endGroup();
    // Forces the keys out to the file, since a controller started afterwards reads the store from
    // disk.
    s.sync();
}

// A missing or non-object "success" gives an empty object, so chained lookups such as
// value("id").toString() end in an empty string instead of failing.
QJsonObject success(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("success")).toObject();
}

} // namespace

// Qt Test runs the private slots as tests and wraps each one, and each data row, in init() and
// cleanup(). Every case therefore starts with its own home folder, plugin system, controller and
// helper. A slot ending in _data supplies the rows for the slot of the same name.
class TestDspFacade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void taskShapes();
    void noController();
    void readingDocuments_data();
    void readingDocuments();
    void unknownIds();
    void namesAndRemove();
    void defaultProfile_data();
    void defaultProfile();
    void accessors();
    void resets();
    void migration();
    void migrationFailures();
    void editorData();
    void editorDefaultsAndApply();

private:
    // Starts the controller (the stores read their files now).
    void start()
    {
        m_controller = std::make_unique<RecordingController>();
        // A failed check returns from start() before the helper is built. When init() is the
        // caller, Qt Test then skips the test function.
        QVERIFY(m_controller->init(m_plugins, DEVICE_ZD77));
        m_helper = std::make_unique<EasyDspProfileHelper>();
        // The helper gets a plain pointer while the fixture keeps ownership, so the controller has
        // to outlive its use by the helper.
        m_helper->setProfileController(m_controller.get());
    }
    // Gives the id of a new profile titled "P", or an empty string if the create failed.
    QString createdId()
    {
        QJsonObject reply;
        m_helper->create(reply, QStringLiteral("P"), QString(), QString());
        // Forgets the create task, so a test that calls this sees just the tasks it causes itself.
        m_controller->sent.clear();
        return success(reply).value(QStringLiteral("id")).toString();
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::shared_ptr<RecordingPluginSystem> m_plugins;
    std::unique_ptr<RecordingController> m_controller;
    std::unique_ptr<EasyDspProfileHelper> m_helper;
};

void TestDspFacade::init()
{
    // The temporary home must be in place before start(), because the stores read their files when
    // the controller starts.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    m_plugins = std::make_shared<RecordingPluginSystem>();
    start();
}

void TestDspFacade::cleanup()
{
    // Torn down in reverse order of use: the helper points at the controller, and the folder goes
    // last because QTemporaryDir deletes it on destruction.
    m_helper.reset();
    m_controller.reset();
    m_plugins.reset();
    m_home.reset();
}

void TestDspFacade::taskShapes()
{
    QJsonObject reply;
    // With all arguments empty the task has no "param" key at all, which the comparison of the
    // whole object proves.
    m_helper->create(reply, QString(), QString(), QString());
    QCOMPARE(m_controller->sent.last(), QJsonObject({{"task", "profile.controller.task.create.dsp"}}));
    const QString source = success(reply).value(QStringLiteral("id")).toString();
    QVERIFY(!source.isEmpty());

    // Just the argument that is not empty reaches "param"; the empty ones leave no key behind.
    m_helper->create(reply, QString(), QStringLiteral("Mic"), QString());
    QCOMPARE(m_controller->sent.last().value("param").toObject(), QJsonObject({{"deviceName", "Mic"}}));

    QJsonObject copied;
    // Unlike create(), copy() keeps an empty title as a key of its own.
    m_helper->copy(copied, source, QString());
    QCOMPARE(m_controller->sent.last().value("param").toObject(), QJsonObject({{"source", source}, {"title", ""}}));
    QVERIFY(copied.contains("success"));

    // Without a source there is nothing to copy, so the call turns into a plain create that
    // carries the title.
    m_helper->copy(copied, QString(), QStringLiteral("T"));
    QCOMPARE(m_controller->sent.last(),
             QJsonObject({{"task", "profile.controller.task.create.dsp"}, {"param", QJsonObject{{"title", "T"}}}}));

    // Cleared first because the check below wants an empty list: a null profile must send no task
    // and leave the reply as it was.
    m_controller->sent.clear();
    QJsonObject untouched{{"keep", 1}};
    m_helper->update(nullptr, untouched);
    QVERIFY(m_controller->sent.isEmpty());
    QCOMPARE(untouched, QJsonObject({{"keep", 1}}));

    // An empty id is still written out, so the store receives a well-formed request it can answer
    // with an error.
    QCOMPARE(EasyDspProfileHelper::makeTaskWithId("t", ""), QJsonObject({{"task", "t"}, {"param", QJsonObject{{"id", ""}}}}));
}

// A helper without a controller answers each call with a neutral value: untouched reply, empty
// string, null, -1 or false.
void TestDspFacade::noController()
{
    // The id belongs to a real profile, so the neutral answers below come from the missing
    // controller and not from an unknown id.
    const QString id = createdId();
    EasyDspProfileHelper helper;
    QJsonObject reply{{"keep", 1}};
    helper.list(reply);
    helper.remove(id, reply);
    QCOMPARE(reply, QJsonObject({{"keep", 1}}));
    QCOMPARE(helper.lastUsed(), QString());
    QVERIFY(!helper.query(id));
    QCOMPARE(helper.getReverbIndex(id), -1);
    QVERIFY(!helper.setEchoEnabled(id, true));
    KxEffect::Echo echo;
    QVERIFY(!helper.resetEcho(id, echo));
    helper.switchToDefaultProfile();
    helper.runMigration();
    // Asked through the connected helper, the profile is still there: the remove above did not
    // reach the store.
    QVERIFY(m_helper->exist(id));
}

void TestDspFacade::readingDocuments_data()
{
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<double>("time");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("dryGain");
    QTest::addColumn<int>("xlr");

    // Absent blocks keep the defaults of the structs, such as time 45.0 and delay 272.
    QTest::newRow("no blocks") << QJsonObject{{"id", "x"}} << 45.0 << 272 << -12 << -6 << 45;
    // Once a block is present its missing keys read as zero, not as the defaults of the row above.
    // An "echo" without "data" thus gives delay 0 instead of 272.
    QTest::newRow("blocks without data or keys")
        << QJsonObject{{"echo", QJsonObject{{"enabled", true}}}, {"mic", QJsonObject{{"type", 1}}}} << 0.0 << 0 << 0
        << 0 << 0;
    // A key that exists with the wrong type counts as a present block, so it also reads as zeros.
    QTest::newRow("blocks of the wrong type") << QJsonObject{{"echo", 3}, {"mic", "x"}} << 0.0 << 0 << 0 << 0 << 0;
    // QJsonValue::toInt() gives 0 for a number that is not whole, so delay 1.5 and xlr 30.5 become
    // 0. The time is read as a double and keeps 2.5, while the whole number -3 passes unchanged.
    QTest::newRow("fractional integers")
        << QJsonObject{{"echo", QJsonObject{{"data", QJsonObject{{"time", 2.5}, {"delay", 1.5}, {"gain", -3}, {"dryGain", "x"}}}}},
                       {"mic", QJsonObject{{"xlr", 30.5}}}}
        << 2.5 << 0 << -3 << 0 << 0;
}

void TestDspFacade::readingDocuments()
{
    QFETCH(QJsonObject, document);
    // The canned reply bypasses the store, so the document is parsed exactly as written in the row
    // and the id "x" need not exist.
    m_controller->canned.insert(KxProfileTasks::kQueryDspContent, QJsonObject{{"success", document}});
    std::unique_ptr<DspProfileInfo> info(m_helper->query(QStringLiteral("x")));
    QVERIFY(info);
    QTEST(info->echo.time, "time");
    QTEST(info->echo.delay, "delay");
    QTEST(info->echo.gain, "gain");
    QTEST(info->echo.dryGain, "dryGain");
    QTEST(info->mic.xlrGain, "xlr");

    // A reply without "success" reads as no profile.
    m_controller->canned.insert(KxProfileTasks::kQueryDspContent, QJsonObject{{"error", 404}});
    QVERIFY(!m_helper->query(QStringLiteral("x")));
}

void TestDspFacade::unknownIds()
{
    const QString id = QStringLiteral("nobody");
    KxEffect::Reverb reverb;
    // A value set by hand makes it visible if a failing getter writes to its output.
    reverb.gain = 7;
    DspProfilePrivate::Mic mic;
    mic.type = 2;
    QCOMPARE(m_helper->getTitle(id), QString());
    QCOMPARE(m_helper->getDeviceIcon(id), QString());
    // An index of 0 would be a real selection, so -1 stands for no profile.
    QCOMPARE(m_helper->getEqIndex(id), -1);
    QCOMPARE(m_helper->getMicType(id), -1);
    QVERIFY(!m_helper->isDrcEnabled(id));
    QVERIFY(!m_helper->getReverb(id, 0, reverb));
    QCOMPARE(reverb.gain, 7);
    QVERIFY(!m_helper->exist(id));
    m_controller->sent.clear();

    QVERIFY(!m_helper->setTitle(id, QStringLiteral("T")));
    QVERIFY(!m_helper->setMic(id, mic));
    QVERIFY(!m_helper->setEqEnabled(id, true));
    // Each of the three setters looks the profile up first and stops when it is not found: three
    // content queries and no update.
    QCOMPARE(m_controller->sentNames(), QStringList(3, KxProfileTasks::kQueryDspContent));

    // A reset of an unknown id leaves the output alone.
    QVERIFY(!m_helper->resetMic(id, mic));
    QCOMPARE(mic.type, 2);
    // 45 is the gain a fresh Mic starts with, so neither field was touched by the refused reset.
    QCOMPARE(mic.xlrGain, 45);
}

void TestDspFacade::namesAndRemove()
{
    const QString id = createdId();
    QVERIFY(m_helper->setTitle(id, QStringLiteral("Studio")));
    QVERIFY(m_helper->setDeviceName(id, QStringLiteral("Desk mic")));
    QCOMPARE(m_helper->getTitle(id), QStringLiteral("Studio"));
    QCOMPARE(m_helper->getDeviceName(id), QStringLiteral("Desk mic"));
    // One update for each setter. The getters add none, and createdId() had already cleared the
    // list.
    QCOMPARE(m_controller->sentNames().count(KxProfileTasks::kUpdateDsp), 2);

    CommonSettingController* settings = CommonSettingController::getInstance();
    settings->setEchoEnable(id, true);
    // "other" has effect settings but no DSP profile, which makes the store refuse its removal
    // below.
    settings->setEchoEnable(QStringLiteral("other"), true);
    QVERIFY(settings->isMicEffectExist(id));

    // A refused remove keeps the old group; a removed profile loses it.
    QJsonObject reply;
    m_helper->remove(QStringLiteral("other"), reply);
    QVERIFY(!reply.contains("success"));
    QVERIFY(settings->isMicEffectExist(QStringLiteral("other")));
    // The assignment empties reply before the call, so a "success" found afterwards can come only
    // from this remove.
    m_helper->remove(id, reply = QJsonObject());
    QVERIFY(reply.contains("success"));
    QVERIFY(!settings->isMicEffectExist(id));
    QVERIFY(settings->isMicEffectExist(QStringLiteral("other")));
    QVERIFY(!m_helper->exist(id));
}

void TestDspFacade::defaultProfile_data()
{
    QTest::addColumn<int>("profiles");
    QTest::addColumn<bool>("lastUsed");
    QTest::addColumn<bool>("switched");
    // The last column tells whether a switch task is expected. An empty store needs one too,
    // because the new default profile has to become current.
    QTest::newRow("none") << 0 << false << true;
    QTest::newRow("some, one current") << 2 << true << false;
    QTest::newRow("some, none current") << 2 << false << true;
}

void TestDspFacade::defaultProfile()
{
    QFETCH(int, profiles);
    QFETCH(bool, lastUsed);
    QFETCH(bool, switched);
    QStringList ids;
    for (int i = 0; i < profiles; ++i)
        ids.append(createdId());
    // The last profile is made current because the fallback picks the first one; with two profiles
    // the result shows which rule applied.
    if (lastUsed) {
        QJsonObject reply;
        m_helper->switchProfile(ids.last(), reply);
    }
    // Drops the switch sent by switchProfile(), which the check for kSwitchDsp below would
    // otherwise find.
    m_controller->sent.clear();

    m_helper->switchToDefaultProfile();
    QCOMPARE(m_controller->sentNames().contains(KxProfileTasks::kSwitchDsp), switched);
    const QString current = m_helper->lastUsed();
    if (profiles == 0) {
        QCOMPARE(m_helper->getDeviceName(current), QStringLiteral("Orvane ZM55"));
        QCOMPARE(m_helper->getDeviceIcon(current), QStringLiteral(":/images/img_dsp_default_zm55.png"));
        QVERIFY(!m_controller->sent.first().contains("param"));
    } else {
        // A current profile is kept as it is. Without one, the first profile of the list is
        // chosen.
        QCOMPARE(current, lastUsed ? ids.last() : ids.first());
    }

    // A list the store cannot give ends without a switch.
    m_controller->canned.insert(KxProfileTasks::kQueryDspProfiles, QJsonObject{{"error", 404}});
    m_controller->sent.clear();
    m_helper->switchToDefaultProfile();
    // The exact list shows that the failed query is the last step: no default profile is created
    // for a store that could not be read.
    QCOMPARE(m_controller->sentNames(), QStringList{KxProfileTasks::kQueryDspProfiles});
}

void TestDspFacade::accessors()
{
    const QString id = createdId();
    // The selected index is stored as given: 9 reads back although the presets themselves run from
    // 0 to 3.
    QVERIFY(m_helper->setReverbIndex(id, 9));
    QCOMPARE(m_helper->getReverbIndex(id), 9);
    QVERIFY(m_helper->setNoiseGateEnabled(id, false));
    QVERIFY(!m_helper->isNoiseGateEnabled(id));

    KxEffect::Reverb reverb;
    reverb.gain = 99;
    // Preset 4 is one past the end and -1 lies before the start. Both are refused and leave the 99
    // in place.
    QVERIFY(!m_helper->getReverb(id, 4, reverb));
    QVERIFY(!m_helper->getReverb(id, -1, reverb));
    QCOMPARE(reverb.gain, 99);
    QVERIFY(m_helper->setReverb(id, 3, reverb));
    KxEffect::Reverb read;
    QVERIFY(m_helper->getReverb(id, 3, read));
    QCOMPARE(read.gain, 99);

    m_controller->sent.clear();
    KxEffect::DynamicRangeCompression stage;
    // There are two compressor stages, so index 2 is refused. Likewise band 8 and preset 5 below
    // lie one past the last valid index, and no update is sent for any of them.
    QVERIFY(!m_helper->setDrc(id, 2, stage));
    KxEffect::Equalizer band;
    band.gain = 4;
    QVERIFY(!m_helper->setEqualizer(id, 0, 8, band));
    QVERIFY(!m_helper->setEqualizer(id, 5, 0, band));
    QVERIFY(!m_controller->sentNames().contains(KxProfileTasks::kUpdateDsp));
    // Preset 4 and band 7 are the highest valid pair, the counterpart of the refused indexes
    // above.
    QVERIFY(m_helper->setEqualizer(id, 4, 7, band));
    KxEffect::Equalizer readBand;
    QVERIFY(m_helper->getEqualizer(id, 4, 7, readBand));
    QCOMPARE(readBand.gain, 4);
    QVERIFY(!m_helper->getEqualizer(id, 4, 8, readBand));

    // Starts with one band on purpose: a failed getEqPreset() empties the list, whereas a failed
    // getReverb() leaves its output alone.
    QList<KxEffect::Equalizer> bands{band};
    QVERIFY(!m_helper->getEqPreset(id, 5, bands));
    QVERIFY(bands.isEmpty());
    // Writing a preset replaces its whole band list, so two bands go in and two come back, not
    // eight.
    QVERIFY(m_helper->setEqPreset(id, 1, {band, band}));
    QVERIFY(m_helper->getEqPreset(id, 1, bands));
    QCOMPARE(bands.size(), 2);

    DspProfilePrivate::Mic mic{2, 1, 2, 3};
    QVERIFY(m_helper->setMic(id, mic));
    QCOMPARE(m_helper->getMicType(id), 2);
    int gain = 0;
    QVERIFY(m_helper->setDrcGain(id, -3));
    // The gain comes back through the parameter because each number, -3 included, is a possible
    // gain; the return value reports whether the profile was found.
    QVERIFY(m_helper->getDrcGain(id, gain));
    QCOMPARE(gain, -3);
}

void TestDspFacade::resets()
{
    const QString id = createdId();
    KxEffect::Reverb changed;
    changed.gain = 5;
    // All four presets get gain 5, so a reset that touched a neighbour of preset 1 would show up.
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_helper->setReverb(id, i, changed));
    m_controller->sent.clear();

    KxEffect::Reverb reverb;
    QVERIFY(m_helper->resetReverb(id, 1, reverb));
    // A single task is enough: the reply to the reset carries the restored block, so no query
    // follows it.
    QCOMPARE(m_controller->sentNames(), QStringList{KxProfileTasks::kResetDspEffect});
    QCOMPARE(reverb.damp, 1.0);
    QCOMPARE(reverb.density, 1.0);
    QCOMPARE(reverb.diffusion, 0.1);
    QCOMPARE(reverb.gain, -20);
    QCOMPARE(reverb.mode, 0.0);
    QCOMPARE(reverb.roomSize, 20.0);
    QCOMPARE(reverb.time, 1.0);
    QCOMPARE(reverb.wetGain, 0);
    for (int i = 0; i < 4; ++i) {
        // Read back from the store, preset 1 has the default gain -20 and the other three still
        // have 5.
        QVERIFY(m_helper->getReverb(id, i, reverb));
        QCOMPARE(reverb.gain, i == 1 ? -20 : 5);
    }

    KxEffect::Equalizer band;
    // Addresses one band by preset and band number; resetEqPreset() below restores a whole preset
    // instead.
    QVERIFY(m_helper->resetEqualizer(id, 0, 7, band));
    QCOMPARE(band.type, 1);
    QCOMPARE(band.frequency, 16000);
    QCOMPARE(band.gain, 2);
    QCOMPARE(band.q, 0.7);

    // The list goes in with one leftover band and comes back with eight, so the result replaces
    // the content instead of adding to it.
    QList<KxEffect::Equalizer> bands{band};
    QVERIFY(m_helper->resetEqPreset(id, 1, bands));
    QCOMPARE(bands.size(), 8);
    QCOMPARE(bands.at(0).gain, 5);

    DspProfilePrivate::Mic mic{2, 0, 0, 9};
    QVERIFY(m_helper->setMic(id, mic));
    QVERIFY(m_helper->resetMic(id, mic));
    // The type is the user's choice of input and survives the reset; the three gains alone go back
    // to 45, 20 and 0.
    QCOMPARE(mic.type, 2);
    QCOMPARE(mic.xlrGain, 45);
    QCOMPARE(mic.gain48v, 20);
    QCOMPARE(mic.gain63mm, 0);
    QCOMPARE(m_helper->getMicType(id), 2);

    KxEffect::Echo echo;
    QVERIFY(m_helper->resetEcho(id, echo));
    QCOMPARE(echo.delay, 150);
    KxEffect::NoiseGate gate;
    QVERIFY(m_helper->resetNoiseGate(id, gate));
    QCOMPARE(gate.releaseTime, 700);
    KxEffect::DynamicRangeCompression stage;
    QVERIFY(m_helper->resetDrc(id, 1, stage));
    QCOMPARE(stage.ratio, 0.75);
    int gain = 0;
    QVERIFY(m_helper->resetDrcGain(id, gain));
    QCOMPARE(gain, 6);
}

void TestDspFacade::migration()
{
    // The gain 30 differs from the default 45, so finding it later proves that it came from this
    // file.
    writeMixerStore({{"profile.id", "m1"}, {"profile.title", "Podcast"}, {"profile.mic_xlr_gain", 30}});
    CommonSettingController* settings = CommonSettingController::getInstance();
    KxEffect::Echo oldEcho;
    oldEcho.time = 10;
    oldEcho.delay = 100;
    oldEcho.gain = -5;
    oldEcho.dryGain = 3;
    // The old effect settings live in the common settings under the id of the mixer profile, so
    // the migration has to join two sources by that id.
    settings->setEcho(QStringLiteral("m1"), oldEcho);
    // The controller made by init() read its stores before the mixer file existed; a new one has
    // to be started to see it.
    start();

    m_helper->runMigration();
    QJsonObject list;
    m_helper->list(list);
    const QJsonArray profiles = list.value("success").toArray();
    QCOMPARE(profiles.size(), 1);
    // The imported profile keeps its old id, which also keeps the effect settings stored under
    // that id reachable.
    QCOMPARE(profiles.at(0).toObject().value("id").toString(), QStringLiteral("m1"));
    QCOMPARE(m_helper->lastUsed(), QStringLiteral("m1"));

    std::unique_ptr<DspProfileInfo> info(m_helper->query(QStringLiteral("m1")));
    QVERIFY(info);
    QCOMPARE(info->title, QStringLiteral("Podcast"));
    QCOMPARE(info->echo.delay, 100);
    QCOMPARE(info->echo.gain, -5);
    QCOMPARE(info->echo.time, 10.0);
    // The dry gain 3 set above is not carried over; the profile gets the default -6.
    QCOMPARE(info->echo.dryGain, -6);
    QCOMPARE(info->reverbPresets.size(), 4);
    for (const KxEffect::Reverb& preset : info->reverbPresets) {
        // No reverb was stored, so each of the four presets gets the same default room size,
        // 23.13, which the editor shows as 2313.
        QCOMPARE(preset.roomSize, 23.13);
        QCOMPARE(preset.wetGain, 0);
    }
    QCOMPARE(info->drcStages.size(), 2);
    QCOMPARE(info->eqPresets.size(), 5);
    QCOMPARE(info->eqPresets.at(4).size(), 8);
    QCOMPARE(info->mic.type, 0);
    QCOMPARE(info->mic.xlrGain, 30);
    // The mixer file has no keys for the other two gains, so they take their defaults.
    QCOMPARE(info->mic.gain48v, 20);
    QCOMPARE(info->mic.gain63mm, 0);
    QCOMPARE(info->deviceName, QStringLiteral("Orvane ZM55"));

    // A second run imports nothing.
    m_controller->sent.clear();
    // This also works as a check: Qt Test fails the test if the announced warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, "already migrated to DspProfileController m1");
    m_helper->runMigration();
    QVERIFY(!m_controller->sentNames().contains(KxProfileTasks::kImportDspProfile));

    // Removed by the user: its old group went with it, and it stays removed.
    QJsonObject reply;
    m_helper->remove(QStringLiteral("m1"), reply);
    QTest::ignoreMessage(QtWarningMsg, "already removed its DSP profile m1");
    m_helper->runMigration();
    QVERIFY(!m_helper->exist(QStringLiteral("m1")));
    // ... and a default profile took its place.
    QCOMPARE(m_helper->getDeviceName(m_helper->lastUsed()), QStringLiteral("Orvane ZM55"));
}

void TestDspFacade::migrationFailures()
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    // Both ids need effect settings, because the migration takes a mixer profile without them for
    // one whose DSP profile was removed.
    settings->setEchoEnable(QStringLiteral("m1"), true);
    settings->setEchoEnable(QStringLiteral("m2"), true);

    // No mixer list: nothing imported, no default chosen.
    m_controller->canned.insert(KxProfileTasks::kQueryMixerProfiles, QJsonObject{{"error", "Profile list is empty"}});
    m_helper->runMigration();
    QCOMPARE(m_controller->sentNames(), QStringList{KxProfileTasks::kQueryMixerProfiles});

    // The store refuses the first import; the second profile is still
    // converted, the unreadable content giving the default title and gains.
    m_controller->canned.insert(KxProfileTasks::kQueryMixerProfiles,
                                QJsonObject{{"success", QJsonArray{QJsonObject{{"id", "m1"}}, QJsonObject{{"id", "m2"}}}}});
    m_controller->canned.insert(KxProfileTasks::kQueryMixerProfileContent, QJsonObject{{"error", "No such profile"}});
    DspProfileInfo blocker;
    blocker.id = QStringLiteral("m1");
    QJsonObject reply;
    // Occupies the id m1 in the store, so the import of m1 during the migration is refused.
    m_helper->importProfile(DspProfilePrivate::toJson(blocker), QStringLiteral("m1"));
    // Hides the blocker from the migration. Otherwise m1 would count as already migrated and its
    // import would not be tried.
    m_controller->canned.insert(KxProfileTasks::kQueryDspContent, QJsonObject{{"error", 404}});
    m_helper->runMigration();
    // Lifted again so that the query for m2 below reaches the real store.
    m_controller->canned.remove(KxProfileTasks::kQueryDspContent);
    // Three imports: the blocker, the refused m1 and the accepted m2.
    QCOMPARE(m_controller->sentNames().count(KxProfileTasks::kImportDspProfile), 3);
    std::unique_ptr<DspProfileInfo> info(m_helper->query(QStringLiteral("m2")));
    QVERIFY(info);
    QCOMPARE(info->title, QStringLiteral("LAB_PANEL_MIX_DEFAULT"));
    QCOMPARE(info->mic.xlrGain, 45);
    QCOMPARE(m_helper->lastUsed(), QStringLiteral("m1"));
}

void TestDspFacade::editorData()
{
    ParserTaskCommand parser;
    KxEffect::NoiseGate gate;
    gate.openThreshold = -26.7;
    gate.closeThreshold = -32.2;
    const AudioMixer::MicNoiseGate g = parser.getNoiseGateData("p", true, gate);
    QCOMPARE(g.profileId, QStringLiteral("p"));
    QVERIFY(g.enabled);
    // Thresholds lose their fraction towards zero, so -26.7 becomes -26 and not -27. The range for
    // closing lies 6 below the one for opening.
    QCOMPARE(QList<int>({g.openThresholdMin, g.openThresholdMax, g.openThreshold}), QList<int>({-70, 0, -26}));
    QCOMPARE(QList<int>({g.closeThresholdMin, g.closeThresholdMax, g.closeThreshold}), QList<int>({-76, -6, -32}));

    KxEffect::DynamicRangeCompression first;
    KxEffect::DynamicRangeCompression second;
    second.ratio = 0.3;
    second.threshold = -18.0;
    const AudioMixer::MicCompressor c = parser.getCompressorData("p", false, first, second, 6);
    // The editor shows ratios in percent: 0.3 becomes 30.0 on a scale that ends at 100.0.
    QCOMPARE(c.ratio, 30.0);
    QCOMPARE(c.ratioMax, 100.0);
    QCOMPARE(c.threshold, -18.0);
    QCOMPARE(c.thresholdMin, -30);
    QCOMPARE(c.outputGain, 6);

    KxEffect::Echo echo;
    echo.time = 5.0;
    echo.delay = 150;
    echo.gain = -12;
    const AudioMixer::MicEcho e = parser.getEchoData("p", true, echo);
    QCOMPARE(QList<double>({e.timeMin, e.timeMax, e.time}), QList<double>({2.0, 90.0, 5.0}));
    QCOMPARE(QList<int>({e.delayMin, e.delayMax, e.delay}), QList<int>({81, 250, 150}));
    QCOMPARE(QList<int>({e.levelMin, e.levelMax, e.level}), QList<int>({-96, 0, -12}));
    // The dry gain has an empty range from 0 to 0 in the editor, so the value of the echo block
    // does not appear there.
    QCOMPARE(QList<int>({e.dryGainMin, e.dryGainMax, e.dryGain}), QList<int>({0, 0, 0}));

    KxEffect::Reverb reverb;
    reverb.roomSize = 12.15;
    reverb.time = 23.28;
    const QList<AudioMixer::MicReverb> reverbs = parser.getReverbDataList("p", true, 2, {reverb, reverb, reverb, reverb});
    QCOMPARE(reverbs.size(), 4);
    // Each entry carries the selected preset, 2, and not its own position in the list.
    QCOMPARE(reverbs.at(3).presetIndex, 2);
    // Room size is scaled by 100, so 12.15 becomes 1215.0, while the time 23.28 is cut to 23.
    QCOMPARE(reverbs.at(0).roomSize, 1215.0);
    QCOMPARE(reverbs.at(0).time, 23);

    KxEffect::Equalizer band;
    band.gain = 3;
    const QList<AudioMixer::MicEQ> eqs = parser.getEqDataList("p", true, 1, {{band, band, band}});
    QCOMPARE(eqs.size(), 1);
    // Just three bands are given: band2 holds the third one's gain, and bands without a source
    // read as 0.
    QCOMPARE(QList<int>({eqs.at(0).band2, eqs.at(0).band3, eqs.at(0).band7}), QList<int>({3, 0, 0}));
    QCOMPARE(QList<int>({eqs.at(0).band7Min, eqs.at(0).band7Max}), QList<int>({-9, 9}));

    QVERIFY(parser.getReverbDataList("p", true, 1, {}).isEmpty());
    QVERIFY(parser.getEqDataList("p", true, 1, {}).isEmpty());
}

void TestDspFacade::editorDefaultsAndApply()
{
    ParserTaskCommand parser;
    // An id without stored settings yields a complete set of defaults, with four reverb and five
    // equaliser presets.
    const AudioMixer::MicCoreData core = parser.getMicCoreData("nothing-stored", CommonSettingController::getInstance());
    QCOMPARE(core.noiseGate.openThreshold, -96);
    QCOMPARE(core.echo.time, 45.0);
    QCOMPARE(core.echo.delay, 272);
    QCOMPARE(core.reverbs.size(), 4);
    for (const AudioMixer::MicReverb& r : core.reverbs) {
        QCOMPARE(r.presetIndex, 1);
        QCOMPARE(r.time, 11);
        QCOMPARE(r.roomSize, 2313.0);
        QCOMPARE(r.damp, 50.0);
        QVERIFY(!r.enabled);
    }
    QCOMPARE(core.equalizers.size(), 5);
    for (const AudioMixer::MicEQ& eq : core.equalizers) {
        QCOMPARE(eq.presetIndex, 0);
        QCOMPARE(QList<int>({eq.band0, eq.band7}), QList<int>({0, 0}));
    }
    QCOMPARE(core.compressor.firstRatio, 1.0);

    // Editing and applying back changes only what the editor carries.
    KxEffect::NoiseGate gate;
    // The editor has no fields for these two values. They are set here to show that applying the
    // edited data leaves them alone.
    gate.wetRatio = 1;
    gate.attackDebonce = 3;
    AudioMixer::MicNoiseGate editedGate = parser.getNoiseGateData("p", true, gate);
    editedGate.openThreshold = -30;
    ParserTaskCommand::applyNoiseGateData(editedGate, gate);
    QCOMPARE(gate.openThreshold, -30.0);
    QCOMPARE(gate.wetRatio, 1.0);
    QCOMPARE(gate.attackDebonce, 3);

    KxEffect::Echo echo;
    AudioMixer::MicEcho editedEcho = parser.getEchoData("p", true, echo);
    editedEcho.level = -20;
    ParserTaskCommand::applyEchoData(editedEcho, echo);
    QCOMPARE(echo.gain, -20);
    // The editor showed a dry gain of 0, yet applying must not write that back over the -6 in the
    // block.
    QCOMPARE(echo.dryGain, -6);

    KxEffect::Reverb reverb;
    reverb.wetGain = 4;
    AudioMixer::MicReverb editedReverb = parser.getReverbDataList("p", true, 0, {reverb}).first();
    editedReverb.roomSize = 1500.0;
    ParserTaskCommand::applyReverbData(editedReverb, reverb);
    // The scaling is undone on the way back: 1500.0 divided by 100 gives 15.0.
    QCOMPARE(reverb.roomSize, 15.0);
    QCOMPARE(reverb.mode, 0.5);
    QCOMPARE(reverb.wetGain, 4);

    KxEffect::DynamicRangeCompression second;
    int gain = 0;
    // The first stage is passed empty because applying writes back to the second stage and the
    // output gain alone.
    AudioMixer::MicCompressor editedCompressor = parser.getCompressorData("p", true, {}, second, 0);
    editedCompressor.ratio = 50.0;
    editedCompressor.outputGain = 3;
    ParserTaskCommand::applyCompressorData(editedCompressor, second, gain);
    QCOMPARE(second.ratio, 0.5);
    QCOMPARE(gain, 3);

    KxEffect::Equalizer band;
    band.frequency = 100;
    QList<KxEffect::Equalizer> bands(8, band);
    AudioMixer::MicEQ editedEq = parser.getEqDataList("p", true, 0, {bands}).first();
    editedEq.band7 = 5;
    ParserTaskCommand::applyEqData(editedEq, bands);
    QCOMPARE(bands.at(7).gain, 5);
    // Applying sets the gain of a band and keeps its frequency, so the existing bands must be
    // passed in, not fresh ones.
    QCOMPARE(bands.at(7).frequency, 100);
}

// Supplies main() with an event loop but no GUI. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDspFacade)
#include "tst_profiles_dsp_facade.moc"
