// The folder archive (round trip, hostile archives) and the firmware upgrade
// from a package: finding the part images, the full ZD77 update against the
// virtual controller, refusals that send nothing, progress and status.

#include "DeviceTestSupport.h"
#include "TestHome.h"
#include "device/FolderCompressor.h"
#include "device/KxDeviceInterface.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "ZdSimFirmware.h"
#include "StoreWrites.h"

#include <QtCore/QDataStream>
#include <QtCore/QDirIterator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace DeviceTest;
using ZdSim::Bus;
using ZdSim::FirmwareSide;

using PackageFiles = QMap<QString, QByteArray>;

namespace {

// Opens the shared ZD77 and is also the key for FirmwareSide::of and for the write log of the bus.
const QString kSerial = QStringLiteral("FWUP000000001");

// Creates missing parent folders, so names such as sub/b.txt work. A failing QVERIFY only leaves
// this helper: the failure is recorded, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A missing file reads as empty, just like an empty one. Comparing with non-empty content
// therefore also proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder below `root`, relative, sorted.
QStringList tree(const QString& root)
{
    // Hidden entries are listed too, so a hidden leftover would show. Sorting is needed because
    // QDirIterator promises no order. A root that does not exist gives an empty list.
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Repeatable test content. For seed 3, byte 1 is 7 + 39 + 0 = 46. The term i >> 8 keeps the data
// from repeating every 256 bytes, so blocks written to the wrong place differ, and the seed tells
// the images apart.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
    return b;
}

// A touch-controller file of the size the core takes, with its version byte.
QByteArray touchFile(int seed, quint8 version)
{
    // 0xF400 is 62464 bytes, and the version goes into the last byte but one, at 0xF3FE.
    QByteArray b = pattern(0xF400, seed);
    b[0xF3FE] = char(version);
    return b;
}

// Big-endian, as in QDataStream's default length fields and in the size that qCompress puts first.
// The archive rows use it to forge both.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// One archive entry written by hand: a path text and raw data bytes.
QByteArray entry(const QString& path, const QByteArray& data)
{
    // QDataStream puts a length before the text and before the bytes, the same layout
    // archiveRoundTrip reads back. The data is stored as given, so a valid entry needs content
    // already run through qCompress.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << path << data;
    return out;
}

} // namespace

// The archive tests need only the temporary folders. The upgrade tests build a package, connect
// the shared simulated ZD77 and call upgradeFirmware, then follow the signals, the log and the
// simulated flash. They also share the static upgrade flag, which is cleared around every test.
class TestDeviceFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void archiveRoundTrip();
    void hostileArchives_data();
    void hostileArchives();
    void destinationOutsideWorkingFolders();
    void packageUnpacksBesideItself_data();
    void packageUnpacksBesideItself();
    void partsFoundByName();
    void fullZd77Upgrade();
    void remembersVendorForZero();
    void refusedStepReportsTheCoreCode();
    void secondCallDuringRun();
    void incompletePackagesRefused_data();
    void incompletePackagesRefused();
    void progressAndStatus_data();
    void progressAndStatus();

private:
    // Builds a package from `files` (name → content) at Data/<name>.
    QString package(const QMap<QString, QByteArray>& files, const QString& name = QStringLiteral("ZD77FW.bin"));
    // A ZD77 on the bus with the versions a touch update needs, its device
    // interface initialised on it.
    KxDeviceInterface* connectZd77(int vendor);

    // The first folder becomes the home that holds the working folders; the second lies outside
    // them and takes the sources, the archives and the folder that unpacking must not touch.
    QTemporaryDir m_home;
    QTemporaryDir m_outside;
    // Opening a controller takes about a second (the device paces its register
    // reads), so the upgrades of this test case share one ZD77.
    Device m_device;
};

void TestDeviceFirmware::initTestCase()
{
    // Has to come before any use of OrvPaths: cleanup deletes the whole Data folder, which must be
    // the one in the temporary home.
    QVERIFY(useTemporaryHome(m_home));
    OrvClock::setScale(0.001);
}

void TestDeviceFirmware::init()
{
    // The flag is static and upgradeFirmware refuses while it is set, so a test that stopped early
    // must not pass it on to the next.
    KxDeviceInterface::stopFwUpgrade();
}

void TestDeviceFirmware::cleanup()
{
    // The device object goes first, so that the next getInstance gives one without the state or
    // signal connections of this test.
    delete KxDeviceInterface::getInstance(DEVICE_ZD77);
    // The archive tests run before a controller has been opened, so there may be no firmware side
    // yet. Where there is one, this ends the page corruption that refusedStepReportsTheCoreCode
    // sets.
    if (auto side = FirmwareSide::of(kSerial))
        side->setCorruptMainPage(-1);
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Data)));
    KxDeviceInterface::stopFwUpgrade();
}

void TestDeviceFirmware::cleanupTestCase()
{
    // Lets go of the shared core before the temporary folders are removed along with the test
    // object.
    m_device = Device();
}

QString TestDeviceFirmware::package(const QMap<QString, QByteArray>& files, const QString& name)
{
    // The unpacked originals live outside Data and vanish when the function returns; only the
    // archive stays, so a part found later must come from unpacking it.
    QTemporaryDir source(m_outside.filePath(QStringLiteral("src-XXXXXX")));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(source.filePath(it.key()), it.value());
    // Only Data itself is created here. A name with subfolders needs them made by the caller
    // beforehand.
    const QString path = OrvPaths::ensure(OrvPaths::Data) + QLatin1Char('/') + name;
    FolderCompressor compressor;
    if (!compressor.compressFolder(source.path(), path))
        return QString();
    return path;
}

// Returns null when opening, reopening or init fails, so callers check the result first. The
// vendor is given as a number, 0xCA for the image named TOUCH_CA.bin.
KxDeviceInterface* TestDeviceFirmware::connectZd77(int vendor)
{
    // Only the first call resets the bus and opens the device; later calls just set the versions
    // again and reopen it.
    if (!m_device.core) {
        Bus::instance().reset();
        m_device = openDevice(ZdSim::Model::ZD77, kSerial);
        if (!m_device.core)
            return nullptr;
    }
    Bus::instance().clearLog();
    // A main processor recent enough for a touch update, touch version 0x21.
    setVersions(m_device.controller, {21, 4, 29, 18}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, 0x21, vendor);
    // The versions are read as the controller is opened.
    if (reopen(m_device, ZdSim::Model::ZD77, kSerial) != 0)
        return nullptr;
    KxDeviceInterface* d = KxDeviceInterface::getInstance(DEVICE_ZD77);
    if (!d->init(m_device.core.get()))
        return nullptr;
    // The wire from here on: init reads the panel's back light.
    Bus::instance().clearLog();
    return d;
}

void TestDeviceFirmware::archiveRoundTrip()
{
    // The source mixes what the archive keeps, two plain files, with what it drops: a hidden file,
    // a link and an empty folder.
    const QString source = m_outside.filePath(QStringLiteral("round"));
    writeFile(source + "/a.txt", "alpha");
    writeFile(source + "/sub/b.txt", QByteArray(5000, 'b'));
    writeFile(source + "/.hidden", "secret");
    QDir().mkpath(source + "/empty");
    QVERIFY(QFile::link(source + "/a.txt", source + "/link.txt"));
    const QString archive = m_outside.filePath(QStringLiteral("round.bin"));
    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(source, archive));

    // Subfolders first, then files; links and hidden files are not kept.
    QFile f(archive);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDataStream in(&f);
    QStringList paths;
    // Reads the archive without the class under test, which pins its layout: path and compressed
    // bytes alternate up to the end. Each path starts with a slash, so source + path names the
    // original file.
    while (!in.atEnd()) {
        QString path;
        QByteArray data;
        in >> path >> data;
        paths << path;
        QCOMPARE(qUncompress(data), readFile(source + path));
    }
    QCOMPARE(paths, (QStringList{"/sub/b.txt", "/a.txt"}));

    const QString target = OrvPaths::ensure(OrvPaths::Data) + QStringLiteral("/round");
    // A file from an earlier unpacking. Its absence from the tree below shows that the target is
    // replaced as a whole and not merged into.
    writeFile(target + "/older.txt", "old");
    QVERIFY(compressor.decompressFolder(archive, target));
    QCOMPARE(tree(target), (QStringList{"a.txt", "sub", "sub/b.txt"}));
    QCOMPARE(readFile(target + "/sub/b.txt"), QByteArray(5000, 'b'));
    // Nothing may be left behind in the Temp folder after unpacking.
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Temp)), QStringList{});
    QVERIFY(!compressor.compressFolder(m_outside.filePath(QStringLiteral("missing")), archive));
}

void TestDeviceFirmware::hostileArchives_data()
{
    // Each archive starts with this valid entry, so a refusal has to hold even though the first
    // file could be unpacked.
    const QByteArray good = entry(QStringLiteral("/ok.txt"), qCompress(QByteArray("fine")));
    QByteArray corrupt = qCompress(QByteArray(200, 'z'));
    // Byte 10 lies past the four size bytes of qCompress and the two-byte zlib header, so the
    // damage is in the compressed stream. XOR with a non-zero mask is sure to change the byte.
    corrupt[10] = char(corrupt[10] ^ 0x5A);
    QByteArray bomb = qCompress(QByteArray(100000, 'x'));
    // Overwrites the size that qCompress stores in front: it now says 10 bytes, while the stream
    // holds 100000.
    qToBigEndian<quint32>(10, bomb.data()); // inflates far beyond its declared size
    QTest::addColumn<QByteArray>("archive");
    QTest::newRow("climbs out") << good + entry(QStringLiteral("/../x"), qCompress(QByteArray("evil")));
    QTest::newRow("climbs out deeper") << good + entry(QStringLiteral("/a/../../x"), qCompress(QByteArray("e")));
    QTest::newRow("backslash") << good + entry(QStringLiteral("/..\\x"), qCompress(QByteArray("evil")));
    QTest::newRow("drive letter") << good + entry(QStringLiteral("/C:/x"), qCompress(QByteArray("evil")));
    QTest::newRow("empty component") << good + entry(QStringLiteral("/a//x"), qCompress(QByteArray("evil")));
    QTest::newRow("no leading slash") << good + entry(QStringLiteral("x"), qCompress(QByteArray("evil")));
    // The path length claims 4,294,967,280 bytes while only 64 follow.
    QTest::newRow("4 GiB path") << good + be32(0xFFFFFFF0u) + QByteArray(64, 'p');
    // With empty data the entry ends in its four-byte data length. That field is cut off and
    // replaced by the forged one.
    QTest::newRow("4 GiB data") << good + entry(QStringLiteral("/big"), QByteArray()).chopped(4) + be32(0xFFFFFFF0u)
                                       + QByteArray(64, 'd');
    // Here the length of the data is true, 12 bytes, and only the unpacked size declared inside it
    // is huge.
    QTest::newRow("4 GiB content") << good + entry(QStringLiteral("/big"), be32(0xFFFFFFFFu) + QByteArray(8, 'c'));
    QTest::newRow("corrupt data") << good + entry(QStringLiteral("/bad.bin"), corrupt);
    QTest::newRow("more than declared") << good + entry(QStringLiteral("/bomb.bin"), bomb);
    QTest::newRow("truncated") << good + entry(QStringLiteral("/cut.bin"), qCompress(QByteArray(300, 'c'))).left(40);
}

void TestDeviceFirmware::hostileArchives()
{
    QFETCH(QByteArray, archive);
    const QString file = m_outside.filePath(QStringLiteral("hostile.bin"));
    writeFile(file, archive);
    const QString data = OrvPaths::ensure(OrvPaths::Data);
    // Two levels below Data, so that an entry climbing out of the target would still land where
    // the comparison of the tree can see it.
    const QString target = data + QStringLiteral("/deep/unpack");
    writeFile(target + "/older.txt", "old");
    // Taken with the older file in place, so the comparison after the refusal covers the target
    // and everything around it.
    const QStringList before = tree(data);

    FolderCompressor compressor;
    QVERIFY(!compressor.decompressFolder(file, target));
    QCOMPARE(tree(data), before);           // the earlier folder stays as it was, nothing beside it
    QCOMPARE(readFile(target + "/older.txt"), QByteArray("old"));
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Temp)), QStringList{});
    // Where both climbing rows would end up: from deep/unpack, /../x and /a/../../x each lead to
    // deep/x.
    QVERIFY(!QFile::exists(data + QStringLiteral("/deep/x")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/x")));
}

void TestDeviceFirmware::destinationOutsideWorkingFolders()
{
    const QString source = m_outside.filePath(QStringLiteral("pkg"));
    writeFile(source + "/n.txt", "new");
    const QString archive = m_outside.filePath(QStringLiteral("pkg.bin"));
    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(source, archive));
    const QString user = m_outside.filePath(QStringLiteral("user-folder"));
    writeFile(user + "/precious.txt", "keep");
    // The archive was packed without error just above, so the refusal can only be due to the
    // destination.
    QVERIFY(!compressor.decompressFolder(archive, user));
    QCOMPARE(tree(user), QStringList{"precious.txt"});
    // A working folder itself is no destination either, nor is a file.
    QVERIFY(!compressor.decompressFolder(archive, OrvPaths::ensure(OrvPaths::Data)));
    const QString file = OrvPaths::ensure(OrvPaths::Data) + QStringLiteral("/plain");
    // The target name is taken by a plain file, which must survive with its content.
    writeFile(file, "x");
    QVERIFY(!compressor.decompressFolder(archive, file));
    QCOMPARE(readFile(file), QByteArray("x"));
}

void TestDeviceFirmware::packageUnpacksBesideItself_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("x/ZD77FW.bin") << "x/ZD77FW.bin" << "x/ZD77FW";
    // The dot in the folder name checks that only the suffix of the file name is cut: a.b stays
    // and ZD77FW.bin becomes ZD77FW.
    QTest::newRow("x/a.b/ZD77FW.bin") << "x/a.b/ZD77FW.bin" << "x/a.b/ZD77FW";
}

void TestDeviceFirmware::packageUnpacksBesideItself()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    // package creates only the Data folder, so the subfolders of the name have to exist before the
    // archive is written.
    QDir().mkpath(QFileInfo(OrvPaths::ensure(OrvPaths::Data) + QLatin1Char('/') + name).absolutePath());
    const QString path = package({{"CTPM_app.bin", "c"}, {"Version", "2.0.0.1"}}, name);
    QVERIFY(!path.isEmpty());
    // The outputs start with made-up values: a part missing from the package must come back empty,
    // not with its old text.
    QString mixer = "m", ctpm, mcu = "u", touch, version = "0.0.0.0";
    KxDeviceInterface::getInstance(DEVICE_ZD77)->UnCompressFw(DEVICE_ZD77, path, mixer, ctpm, mcu, touch, version,
                                                              "57");
    const QString expected = OrvPaths::path(OrvPaths::Data) + QLatin1Char('/') + folder;
    QCOMPARE(ctpm, expected + QStringLiteral("/CTPM_app.bin"));
    QVERIFY(mixer.isEmpty() && mcu.isEmpty() && touch.isEmpty());
    QCOMPARE(version, QStringLiteral("2.0.0.1"));
}

void TestDeviceFirmware::partsFoundByName()
{
    const QString path = package({{"Mixer_b.bin", "b"},
                                  {"mixer_a.bin", "a"},
                                  {"nuc100_fw.bin", "n"},
                                  {"mcu.bin", "m"},
                                  {"touch_ca.bin", "t"},
                                  {"version.txt", " 1.0 .2\t5 \n"}});
    const QString folder = OrvPaths::path(OrvPaths::Data) + QStringLiteral("/ZD77FW/");
    KxDeviceInterface* d = KxDeviceInterface::getInstance(DEVICE_ZD44);
    QString mixer, ctpm = "kept", mcu, touch, version;
    d->UnCompressFw(DEVICE_ZD44, path, mixer, ctpm, mcu, touch, version, "ca");
    // Both mixer files match whatever their case, and the first by name wins with case ignored.
    // Sorting by character code would put Mixer_b.bin first, since capitals come before small
    // letters.
    QCOMPARE(mixer, folder + "mixer_a.bin");
    QVERIFY(ctpm.isEmpty());
    QCOMPARE(mcu, folder + "nuc100_fw.bin");
    QCOMPARE(touch, folder + "touch_ca.bin");
    // White space around the text is dropped and the tab becomes one space, but the space inside
    // stays, so this is tidied and not yet checked as a version.
    QCOMPARE(version, QStringLiteral("1.0 .2 5"));

    // A vendor id is a name, not a pattern; a package that does not unpack
    // leaves every output alone.
    d->UnCompressFw(DEVICE_ZD44, path, mixer, ctpm, mcu, touch, version, "*");
    QVERIFY(touch.isEmpty());
    const QString broken = OrvPaths::ensure(OrvPaths::Data) + QStringLiteral("/broken.bin");
    writeFile(broken, "not an archive");
    // Set again so that a cleared or replaced value would show; version still holds the result of
    // the first call.
    mixer = "kept";
    d->UnCompressFw(DEVICE_ZD44, broken, mixer, ctpm, mcu, touch, version, "ca");
    QCOMPARE(mixer, QStringLiteral("kept"));
    QCOMPARE(version, QStringLiteral("1.0 .2 5"));
}

void TestDeviceFirmware::fullZd77Upgrade()
{
    // Different sizes and seeds, so an image sent to the wrong processor could not match by
    // chance.
    const QByteArray ctpm = pattern(300, 3), mcu = pattern(512, 4), mixer = pattern(130, 1);
    const QByteArray touchCa = touchFile(2, 0x22);
    const QString path = package({{"CTPM_app.bin", ctpm},
                                  {"mcu_fw.bin", mcu},
                                  {"Mixer_v2.bin", mixer},
                                  {"TOUCH_57.bin", touchFile(5, 0x30)},
                                  {"TOUCH_CA.bin", touchCa},
                                  {"Version", " 1.0.2.5 \n"}});
    // The device reports vendor CA while the upgrade below is called with 57. The vendor read from
    // the device has to win, which is why the package holds an image for each.
    KxDeviceInterface* d = connectZd77(0xCA);
    QVERIFY(d);
    auto side = FirmwareSide::of(kSerial);
    // The spies must exist before the call, because upgradeFwVersion is raised before
    // upgradeFirmware returns.
    QSignalSpy progress(d, &KxDeviceInterface::upgradeProgress);
    QSignalSpy failed(d, &KxDeviceInterface::upgradeFailed);
    QSignalSpy unpacked(d, &KxDeviceInterface::upgradeFwVersion);
    TestSupport::LogCapture logs;

    QVERIFY(d->upgradeFirmware(path, true, QStringLiteral("57")));
    // The call returns while the update is still running. The flag stands for the whole run, so
    // the wait below polls it.
    QVERIFY(KxDeviceInterface::isUpgradingFw());
    QCOMPARE(unpacked.size(), 1);
    QCOMPARE(unpacked[0][0].toString(), QStringLiteral("1.0.2.5"));
    QCOMPARE(unpacked[0][1].toString(), path);
    QTRY_VERIFY_WITH_TIMEOUT(!KxDeviceInterface::isUpgradingFw(), 30000);
    // A failure clears the flag too, so the end of the wait alone does not prove success.
    QCOMPARE(failed.size(), 0);

    // Exactly the four images of this model and vendor were loaded ...
    QStringList loaded;
    // Takes the text after the last bracket, drops the closing one and keeps the file name:
    // "upgrade file(/d/mcu_fw.bin)" gives mcu_fw.bin.
    for (const QString& line : TestSupport::LogCapture::captured())
        if (line.contains(QLatin1String(" upgrade file(")))
            loaded << QFileInfo(line.section(QLatin1Char('('), -1).chopped(1)).fileName();
    QCOMPARE(loaded, (QStringList{"CTPM_app.bin", "mcu_fw.bin", "Mixer_v2.bin", "TOUCH_CA.bin"}));
    // ... and reached the processors.
    QCOMPARE(side->mainFlash().mid(16, ctpm.size()), ctpm);
    QCOMPARE(side->mcuFlash().left(mcu.size()), mcu);
    QCOMPARE(side->dfuImage().left(mixer.size()), mixer);
    QCOMPARE(side->touchFlash().left(64), touchCa.mid(0x1800, 64));
    QCOMPARE(side->projectVersion(), QByteArray("\x01\x00\x02\x05", 4));
    QVERIFY(countWrites(kSerial, {0x01, 0x03, 0x00}) >= 1); // level reports off

    QVERIFY(!progress.isEmpty());
    // Progress ends at 100 and never steps back, although the update goes through several images.
    QCOMPARE(progress.last().at(0).toInt(), 100);
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress[i][0].toInt() >= progress[i - 1][0].toInt());
}

void TestDeviceFirmware::remembersVendorForZero()
{
    // The remembered vendor's image is too short, so the choice shows in the
    // refusal without a whole update.
    const QString path = package({{"CTPM_app.bin", pattern(300, 3)},
                                  {"mcu_fw.bin", pattern(512, 4)},
                                  {"Mixer_v2.bin", pattern(64, 1)},
                                  {"TOUCH_57.bin", QByteArray(100, 't')},
                                  {"TOUCH_CA.bin", touchFile(2, 0x22)},
                                  {"Version", "1.0.2.6"}});
    // Vendor 0 means that the device names none, so the id passed to upgradeFirmware has to
    // decide.
    KxDeviceInterface* d = connectZd77(0);
    QVERIFY(d);
    QCOMPARE(d->getTouchVendorId(), QStringLiteral("0"));
    QSignalSpy failed(d, &KxDeviceInterface::upgradeFailed);
    TestSupport::LogCapture logs;
    QVERIFY(!d->upgradeFirmware(path, true, QStringLiteral("57")));
    QCOMPARE(failed.size(), 1);
    QStringList touch;
    for (const QString& line : TestSupport::LogCapture::captured())
        if (line.contains(QLatin1String("set Touch upgrade file(")))
            touch << QFileInfo(line.section(QLatin1Char('('), -1).chopped(1)).fileName();
    // TOUCH_57.bin was tried and, with 100 bytes instead of 62464, refused. TOUCH_CA.bin has the
    // full size and would have been accepted, so the failure proves the choice.
    QCOMPARE(touch, QStringList{"TOUCH_57.bin"});
}

void TestDeviceFirmware::refusedStepReportsTheCoreCode()
{
    const QString path = package({{"CTPM_app.bin", pattern(300, 3)},
                                  {"mcu_fw.bin", pattern(512, 4)},
                                  {"Mixer_v2.bin", pattern(64, 1)},
                                  {"Version", "1.0.2.7"}});
    KxDeviceInterface* d = connectZd77(0xCA);
    QVERIFY(d);
    // The package is complete and the call is accepted; the damage only shows once the run is
    // under way, so the failure arrives by signal.
    FirmwareSide::of(kSerial)->setCorruptMainPage(0);
    const int versionWrites = FirmwareSide::of(kSerial)->projectVersionWrites();
    QSignalSpy failed(d, &KxDeviceInterface::upgradeFailed);
    QVERIFY(d->upgradeFirmware(path, false, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
    QCOMPARE(failed[0][0].toInt(), -12);
    QVERIFY(!KxDeviceInterface::isUpgradingFw());
    // The project version must not be written after a failed step, or the device would claim a
    // version it does not have.
    QCOMPARE(FirmwareSide::of(kSerial)->projectVersionWrites(), versionWrites);
}

void TestDeviceFirmware::secondCallDuringRun()
{
    const QMap<QString, QByteArray> files = {{"CTPM_app.bin", pattern(300, 3)},
                                             {"mcu_fw.bin", pattern(512, 4)},
                                             {"Mixer_v2.bin", pattern(64, 1)},
                                             {"Version", "1.0.2.8"}};
    const QString path = package(files);
    // A complete package in its own right, so nothing but the run in progress can be the reason
    // for refusing it.
    const QString other = package(files, QStringLiteral("Other.bin"));
    KxDeviceInterface* d = connectZd77(0xCA);
    QVERIFY(d);
    QSignalSpy unpacked(d, &KxDeviceInterface::upgradeFwVersion);
    QVERIFY(d->upgradeFirmware(path, false, QString()));
    QVERIFY(!d->upgradeFirmware(other, false, QString()));
    // The count is still one and there is no Other folder: the second call was turned away before
    // it unpacked anything.
    QCOMPARE(unpacked.size(), 1);
    QVERIFY(!QFileInfo::exists(OrvPaths::path(OrvPaths::Data) + QStringLiteral("/Other")));
    // Lets the first run finish, since cleanup deletes the device object and the Data folder that
    // it works from.
    QTRY_VERIFY_WITH_TIMEOUT(!KxDeviceInterface::isUpgradingFw(), 30000);
}

void TestDeviceFirmware::incompletePackagesRefused_data()
{
    const QMap<QString, QByteArray> full = {{"CTPM_app.bin", pattern(300, 3)},
                                            {"mcu_fw.bin", pattern(512, 4)},
                                            {"Mixer_v2.bin", pattern(64, 1)},
                                            {"TOUCH_CA.bin", touchFile(2, 0x22)},
                                            {"Version", "1.0.2.5"}};
    QTest::addColumn<PackageFiles>("files");
    QTest::addColumn<bool>("withTouch");
    // Each row changes a copy of the full package in one place, so every refusal has a single
    // cause.
    auto without = [&](const QString& name) {
        QMap<QString, QByteArray> m = full;
        m.remove(name);
        return m;
    };
    auto with = [&](const QString& name, const QByteArray& content) {
        QMap<QString, QByteArray> m = full;
        m[name] = content;
        return m;
    };
    QTest::newRow("no Version") << without("Version") << false;
    QTest::newRow("no MCU image") << without("mcu_fw.bin") << false;
    QTest::newRow("no audio-processor image") << without("Mixer_v2.bin") << false;
    // This row and the last one ask for the touch update, as only then does the touch image
    // matter.
    QTest::newRow("no touch image of the vendor") << without("TOUCH_CA.bin") << true;
    QTest::newRow("three version parts") << with("Version", "1.0.2") << false;
    QTest::newRow("version not decimal") << with("Version", "1.0.2.x") << false;
    QTest::newRow("empty MCU image") << with("mcu_fw.bin", QByteArray()) << false;
    QTest::newRow("touch image too short") << with("TOUCH_CA.bin", QByteArray(100, 't')) << true;
}

void TestDeviceFirmware::incompletePackagesRefused()
{
    // The alias is needed: in the macro, the comma of QMap<QString, QByteArray> would separate two
    // arguments.
    QFETCH(PackageFiles, files);
    QFETCH(bool, withTouch);
    const QString path = package(files);
    KxDeviceInterface* d = connectZd77(0xCA);
    QVERIFY(d);
    const int versionWrites = FirmwareSide::of(kSerial)->projectVersionWrites();
    QSignalSpy failed(d, &KxDeviceInterface::upgradeFailed);
    QSignalSpy unpacked(d, &KxDeviceInterface::upgradeFwVersion);

    QVERIFY(!d->upgradeFirmware(path, withTouch, QString()));
    // The package is unpacked and announced before its parts are checked, so this signal comes
    // even for a refused one and is followed by the failure -9.
    QCOMPARE(unpacked.size(), 1);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][0].toInt(), -9);
    QVERIFY(!KxDeviceInterface::isUpgradingFw());
    // Gives a write queued by mistake time to reach the bus before the log is read.
    QTest::qWait(50);
    // Nothing but the version read reached the device.
    for (const QByteArray& w : writesOf(kSerial))
        QVERIFY2(startsWith(w, {0x81, 0x01}) || startsWith(w, {0xFE, 0x00, 0x05, 0xB2}), w.left(6).toHex(' '));
    QCOMPARE(FirmwareSide::of(kSerial)->projectVersionWrites(), versionWrites);
}

// A progress of -1 and a failure of 1 mean that no such signal is expected. Real failure codes are
// negative, so 1 is free for this.
void TestDeviceFirmware::progressAndStatus_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("failure");
    QTest::newRow("512 of 1024") << "progress" << qint64(512) << qint64(1024) << 50 << 1;
    // 100 / 3 is rounded down to 33.
    QTest::newRow("1 of 3") << "progress" << qint64(1) << qint64(3) << 33 << 1;
    QTest::newRow("all") << "progress" << qint64(55299) << qint64(55299) << 100 << 1;
    // With a total of 0 there is no percentage to work out, so nothing is reported.
    QTest::newRow("total 0") << "progress" << qint64(5) << qint64(0) << -1 << 1;
    QTest::newRow("status 0") << "status" << qint64(0) << qint64(0) << -1 << 1;
    QTest::newRow("status -5") << "status" << qint64(-5) << qint64(0) << -1 << -5;
}

void TestDeviceFirmware::progressAndStatus()
{
    QFETCH(QString, call);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(int, progress);
    QFETCH(int, failure);
    KxDeviceInterface* d = KxDeviceInterface::getInstance(DEVICE_ZD77);
    QSignalSpy progressSpy(d, &KxDeviceInterface::upgradeProgress);
    QSignalSpy failedSpy(d, &KxDeviceInterface::upgradeFailed);
    // Set by hand in place of a real run, to show that a progress report leaves the flag set while
    // any status, 0 or negative, clears it.
    KxDeviceInterface::startFwUpgrade();
    if (call == QLatin1String("progress")) {
        d->onUpgradeProgress(quint64(a), quint64(b));
        QVERIFY(KxDeviceInterface::isUpgradingFw());
    } else {
        d->onUpgradeStatus(int(a));
        QVERIFY(!KxDeviceInterface::isUpgradingFw());
    }
    QCOMPARE(progressSpy.size(), progress < 0 ? 0 : 1);
    if (progress >= 0)
        QCOMPARE(progressSpy[0][0].toInt(), progress);
    QCOMPARE(failedSpy.size(), failure < 0 ? 1 : 0);
    if (failure < 0)
        QCOMPARE(failedSpy[0][0].toInt(), failure);
    // While the flag is set an upgrade refuses at once and raises nothing.
    KxDeviceInterface::startFwUpgrade();
    QSignalSpy unpacked(d, &KxDeviceInterface::upgradeFwVersion);
    QVERIFY(!d->upgradeFirmware(QStringLiteral("/nowhere/ZD77FW.bin"), false, QString()));
    QCOMPARE(unpacked.size(), 0);
}

QTEST_GUILESS_MAIN(TestDeviceFirmware)
#include "tst_device_firmware.moc"
