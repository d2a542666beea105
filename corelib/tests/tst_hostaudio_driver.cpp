// The host audio mixer over the audio driver's real devices: ZD77Driver_sim
// runs as a program of its own with a ZD77 "A1" on its bus, the server
// plug-in bundle of the build tree is attached to the host's audio devices,
// and a core device object for a ZD77 "A1" on the virtual controller lists,
// reads and changes the format through them.

#include "AudioMixerBigSur.h"
#include "DriverProgramFixture.h"
#include "DriverRegistryProbe.h"
#include "HostAudio.h"
#include "HostOs.h"
#include "IOKit.h"
#include "KxCore.h"
#include "KxCoreTestSeam.h"
#include "OrvClock.h"
#include "ZdSimTestSupport.h"

#include <QtTest/QtTest>

using namespace TestSupport;
using namespace HostAudio;
using KxSdk::AudioFormat;
using KxSdk::KxCorePrivate;
using ZdSim::Bus;

namespace {

const QString kPlugInFolder = QStringLiteral(ZD77_PLUGIN_FOLDER);

QList<ObjectId> bridged()
{
    QList<ObjectId> ids, out;
    System::instance().deviceIds(ids);
    for (ObjectId id : ids)
        if (System::instance().isServerPlugInObject(id))
            out << id;
    return out;
}


bool allAt(double rate)
{
    const QList<ObjectId> six = bridged();
    if (six.size() != 6)
        return false;
    for (ObjectId id : six) {
        double r = 0;
        if (System::instance().nominalSampleRate(id, r) != Ok || r != rate)
            return false;
    }
    return true;
}

} // namespace

class TestHostAudioDriver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mixerMatchesTheSix_data();
    void mixerMatchesTheSix();
    void coreFormatsThroughTheDriver();

private:
    DriverProgramFixture m_driver; // first: it sets the socket path
};

void TestHostAudioDriver::initTestCase()
{
    // Real time: a rate change crosses to the driver program and back for
    // every device, each within the mixer's one-second waits.
    OrvClock::setScale(1.0);
    qputenv("ORV_AUDIO_PLUGIN_FOLDER", kPlugInFolder.toUtf8());
    QCOMPARE(HostOs::audioPlugInFolder(), kPlugInFolder);
    QVERIFY(m_driver.start());
    QCOMPARE(m_driver.command("plug zd77 A1"), QByteArray("ok"));
    QString error;
    QCOMPARE(System::instance().attachServerPlugIn(kPlugInFolder + QStringLiteral("/ZD77PlugIn.driver"), &error),
             int(Ok));
    QTRY_COMPARE_WITH_TIMEOUT(bridged().size(), 6, 20000);
}

void TestHostAudioDriver::cleanupTestCase()
{
    // The driver's rate as it was; the plug-in's devices go before the process ends.
    if (m_driver.program()) {
        m_driver.kill();
        QTRY_VERIFY_WITH_TIMEOUT(bridged().isEmpty(), 20000);
    }
    System::instance().detachServerPlugIn();
}

void TestHostAudioDriver::mixerMatchesTheSix_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("names");
    const QStringList six{"System (ZD77)", "Game (ZD77)", "Chat (ZD77)", "Creator Mix (ZD77)", "Audience Mix (ZD77)",
                          "Chat Mic (ZD77)"};
    QTest::newRow("A1") << "A1" << six;
    QTest::newRow("any serial") << "" << six;
    QTest::newRow("B2") << "B2" << QStringList();
}

void TestHostAudioDriver::mixerMatchesTheSix()
{
    QFETCH(QString, serial);
    QFETCH(QStringList, names);
    KxSdk::AudioMixerBigSur mixer;
    QCOMPARE(mixer.create(quint16(ZD77_VENDOR_ID), 0x0310, serial, false), 0);
    QStringList got;
    for (const KxSdk::AudioDevice& d : mixer.devices())
        got << d.getDeviceName();
    QCOMPARE(got, names);
    // Another product matches none.
    KxSdk::AudioMixerBigSur other;
    QCOMPARE(other.create(quint16(ZD77_VENDOR_ID), 0x0311, serial, false), 0);
    QVERIFY(other.devices().isEmpty());
    mixer.destory();
    other.destory();
}

void TestHostAudioDriver::coreFormatsThroughTheDriver()
{
    Bus::instance().reset();
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("A1"));
    KxCorePrivate d;
    QSignalSpy changed(&d, &KxCorePrivate::audioFormatChanged);
    QCOMPARE(d.init(deviceIdOf(ZdSim::Model::ZD77, QStringLiteral("A1")), openHandle(QStringLiteral("A1")), false), 0);

    QList<AudioFormat> formats;
    QCOMPARE(d.hostAudio().getAudioFormats(formats), 0);
    QCOMPARE(formats.size(), 2);
    QCOMPARE(formats.at(0).sampleRate, 48000u);
    QCOMPARE(formats.at(1).sampleRate, 96000u);
    QCOMPARE(int(formats.at(1).bitsPerChannel), 24);
    QCOMPARE(int(formats.at(1).channelsPerFrame), 2);

    QFile versionFile(QStringLiteral(ORV_DRIVER_VERSION_FILE));
    QVERIFY(versionFile.open(QIODevice::ReadOnly));
    const QString version = QString::fromUtf8(versionFile.readAll()).trimmed();
    QVERIFY(!version.isEmpty());
    QString got;
    d.hostAudio().getDriverVersion(got);
    QCOMPARE(got, version);

    QCOMPARE(d.hostAudio().setAudioFormat(AudioFormat{96000, 24, 2}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(publishedDriverRate(), qint64(96000), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(allAt(96000), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 15000);
    QCOMPARE(changed.first().first().value<AudioFormat>().sampleRate, 96000u);
    AudioFormat now;
    QCOMPARE(d.hostAudio().getAudioFormat(now), 0);
    QCOMPARE(now.sampleRate, 96000u);

    // And back.
    QCOMPARE(d.hostAudio().setAudioFormat(AudioFormat{48000, 24, 2}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(publishedDriverRate(), qint64(48000), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(allAt(48000), 15000);
}

QTEST_GUILESS_MAIN(TestHostAudioDriver)
#include "tst_hostaudio_driver.moc"
