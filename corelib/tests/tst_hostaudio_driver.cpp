// The host audio mixer over the audio driver's real devices: ZD77Driver_sim
// runs as a program of its own with a ZD77 "A1" on its bus, the server
// plug-in bundle of the build tree is attached to the host's audio devices,
// and a core device object for a ZD77 "A1" on the virtual controller lists,
// reads and changes the format through them. Other processes (this program
// started again with kPeerArgument) attach the plug-in too and run mixers of
// their own beside this one.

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

#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------- a mixer in another process

// This program run as another process with a mixer of its own: it attaches the
// plug-in, makes a mixer for the ZD77 "A1", says "ready", then answers on its
// standard output, one line per command read:
//   set <rate>  -> "set <rate> <result>" once setAudioFormat returned
//   rates       -> "rates <r1>,…,<r6>", its six devices' rates once its
//                  notifications so far were delivered
//   quit        -> ends with status 0
constexpr const char* kPeerArgument = "--mixer-peer";

QString ratesText(const KxSdk::AudioMixerBigSur& mixer)
{
    QStringList rates;
    for (const KxSdk::AudioDevice& d : mixer.devices())
        rates << QString::number(qint64(d.getDeviceSampleRate()));
    return rates.join(QLatin1Char(','));
}

int runMixerPeer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    OrvClock::setScale(1.0);
    auto say = [](const QString& line) { std::cout << line.toStdString() << std::endl; };
    QString error;
    if (System::instance().attachServerPlugIn(kPlugInFolder + QStringLiteral("/ZD77PlugIn.driver"), &error) != Ok) {
        say(QStringLiteral("error ") + error);
        return 1;
    }
    const QDeadlineTimer bound = OrvClock::deadline(20000);
    while (bridged().size() != 6 && !bound.hasExpired())
        QThread::msleep(5);
    int status = 0;
    {
        KxSdk::AudioMixerBigSur mixer;
        mixer.create(quint16(ZD77_VENDOR_ID), 0x0310, QStringLiteral("A1"), false);
        if (mixer.devices().size() != 6) {
            say(QStringLiteral("error %1 devices").arg(mixer.devices().size()));
            status = 1;
        } else {
            say(QStringLiteral("ready"));
            std::string line;
            while (std::getline(std::cin, line)) {
                const QString command = QString::fromStdString(line).trimmed();
                if (command.startsWith(QLatin1String("set "))) {
                    const quint32 rate = command.mid(4).toUInt();
                    const int result = mixer.setAudioFormat(AudioFormat{rate, 24, 2});
                    say(QStringLiteral("set %1 %2").arg(rate).arg(result));
                } else if (command == QLatin1String("rates")) {
                    System::instance().waitForNotifications();
                    say(QStringLiteral("rates ") + ratesText(mixer));
                } else if (command == QLatin1String("quit")) {
                    break;
                }
            }
        }
        mixer.destory();
    }
    System::instance().detachServerPlugIn();
    return status;
}

// The test's side of such a process.
class MixerPeer
{
public:
    bool start()
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QString::fromLatin1(kPeerArgument)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(10000) && next(QByteArray("ready"), 30000) == "ready";
    }
    void send(const QByteArray& command)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(5000);
    }
    // The next line that starts with `prefix` (earlier ones are kept for later
    // calls); empty when none came in time or the process ended.
    QByteArray next(const QByteArray& prefix, int timeoutMs = 30000)
    {
        const QDeadlineTimer bound = OrvClock::deadline(timeoutMs);
        for (;;) {
            while (m_process.canReadLine())
                m_lines << m_process.readLine().trimmed();
            for (qsizetype i = 0; i < m_lines.size(); ++i)
                if (m_lines.at(i).startsWith(prefix))
                    return m_lines.takeAt(i);
            if (bound.hasExpired() || m_process.state() == QProcess::NotRunning)
                return {};
            m_process.waitForReadyRead(100);
        }
    }
    QByteArray rates()
    {
        send("rates");
        return next("rates ").mid(6);
    }
    bool quit()
    {
        send("quit");
        return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }
    ~MixerPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
    QList<QByteArray> m_lines;
};

QByteArray sixOf(quint32 rate)
{
    QByteArrayList six;
    for (int i = 0; i < 6; ++i)
        six << QByteArray::number(rate);
    return six.join(',');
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
    void mixersOfSeveralProcesses_data();
    void mixersOfSeveralProcesses();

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
    m_driver.keepLog();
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

// Mixers in several processes, every one with the plug-in attached: this one
// (process 0) and `peers` others. Each step is "<process> <rate>" (that
// process's mixer sets the rate; a peer is told without waiting for its
// answer, this process sets it at once), "wait <rate>" (until the driver has
// it) or "attach" (one more process with a mixer). The processes that set
// nothing only follow and never change the driver's rate: it changes exactly
// once per rate asked for, ends at the last one, and every process's six
// devices agree with it.
void TestHostAudioDriver::mixersOfSeveralProcesses_data()
{
    QTest::addColumn<int>("peers");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("changes");
    QTest::newRow("another sets 96000 then 48000 at once") << 1 << QStringList{"1 96000", "1 48000"} << 2;
    QTest::newRow("two followers") << 2 << QStringList{"1 96000", "1 48000"} << 2;
    QTest::newRow("back to back, this one then another") << 1 << QStringList{"0 96000", "1 48000"} << 2;
    QTest::newRow("this one sets while following another's change")
        << 1 << QStringList{"1 96000", "wait 96000", "0 48000"} << 2;
    QTest::newRow("a process attaches during a change")
        << 1 << QStringList{"1 96000", "wait 96000", "attach", "1 48000"} << 2;
    QTest::newRow("three processes in turn, each while the others follow")
        << 2 << QStringList{"1 96000", "wait 96000", "2 48000", "wait 48000", "0 96000"} << 3;
}

void TestHostAudioDriver::mixersOfSeveralProcesses()
{
    QFETCH(int, peers);
    QFETCH(QStringList, steps);
    QFETCH(int, changes);
    KxSdk::AudioMixerBigSur mixer;
    QCOMPARE(mixer.create(quint16(ZD77_VENDOR_ID), 0x0310, QStringLiteral("A1"), false), 0);
    QCOMPARE(mixer.devices().size(), 6);
    // From 48000, every device agreeing.
    QCOMPARE(mixer.setAudioFormat(AudioFormat{48000, 24, 2}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(publishedDriverRate(), qint64(48000), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(allAt(48000), 15000);
    std::vector<std::unique_ptr<MixerPeer>> processes;
    for (int i = 0; i < peers; ++i) {
        processes.push_back(std::make_unique<MixerPeer>());
        QVERIFY(processes.back()->start());
    }
    const auto count = [this] { return m_driver.log().count("new rate:"); };
    const qsizetype before = count();

    // Every "set" a peer was told, to be answered; the last rate asked for.
    QList<QPair<MixerPeer*, QByteArray>> answers;
    quint32 last = 48000;
    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("attach")) {
            processes.push_back(std::make_unique<MixerPeer>());
            QVERIFY(processes.back()->start());
        } else if (words.first() == QLatin1String("wait")) {
            QTRY_COMPARE_WITH_TIMEOUT(publishedDriverRate(), words.at(1).toLongLong(), 15000);
        } else {
            last = words.at(1).toUInt();
            const int who = words.first().toInt();
            if (who == 0) {
                QCOMPARE(mixer.setAudioFormat(AudioFormat{last, 24, 2}), 0);
            } else {
                processes.at(size_t(who - 1))->send("set " + words.at(1).toLatin1());
                answers << qMakePair(processes.at(size_t(who - 1)).get(), "set " + words.at(1).toLatin1());
            }
        }
    }
    // A change that another one overtook may give up (-15); the last one holds.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QByteArray answer = answers.at(i).first->next(answers.at(i).second + ' ');
        const QByteArray result = answer.mid(answers.at(i).second.size() + 1);
        if (i == answers.size() - 1 && answers.at(i).second.endsWith(QByteArray::number(last)))
            QCOMPARE(result, QByteArray("0"));
        else
            QVERIFY2(result == "0" || result == "-15", answer.constData());
    }
    QTRY_COMPARE_WITH_TIMEOUT(publishedDriverRate(), qint64(last), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(allAt(last), 15000);
    for (const auto& p : processes)
        QTRY_COMPARE_WITH_TIMEOUT(p->rates(), sixOf(last), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(count() - before >= changes, 15000);
    // Every process has delivered its notices and agrees: nothing is left
    // that could change the rate again.
    QVERIFY(System::instance().waitForNotifications());
    for (const auto& p : processes)
        QCOMPARE(p->rates(), sixOf(last));
    QCOMPARE(publishedDriverRate(), qint64(last));
    QVERIFY(allAt(last));
    QCOMPARE(count() - before, qsizetype(changes));
    for (const auto& p : processes)
        QVERIFY(p->quit());
    mixer.destory();
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kPeerArgument) == 0)
        return runMixerPeer(argc, argv);
    QCoreApplication app(argc, argv);
    TestHostAudioDriver test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostaudio_driver.moc"
