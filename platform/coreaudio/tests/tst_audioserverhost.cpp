// The host core: reading a bundle's Info.plist, loading the bundle and its
// factory, the host table's records, a requested configuration change
// performed on the host's own thread around the device's I/O, and the
// bundle's resources as the plug-in finds them.

#include "AudioServerHost.h"
#include "CFBundle.h"

#include <QtTest/QtTest>

#include <cstring>

namespace {

// The body is inserted without escaping or checking, so rows can pass broken markup.
QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// The factory UUID appears twice and must match: the array under the plug-in type lists it, and
// CFPlugInFactories maps it to XCreate. Several rows below spoil a single part of this dictionary.
const QByteArray kGoodDict =
    "<dict><key>CFBundleIdentifier</key><string>com.orvane.X</string>"
    "<key>CFBundleExecutable</key><string>X</string>"
    "<key>CFPlugInFactories</key><dict><key>11111111-2222-3333-4444-555555555555</key><string>XCreate</string></dict>"
    "<key>CFPlugInTypes</key><dict><key>" kAudioServerPlugInTypeUUIDString
    "</key><array><string>11111111-2222-3333-4444-555555555555</string></array></dict></dict>";

// Reads a text property of object 1. The host must be loaded first, because driver() is
// dereferenced at once. The string is cut at the size the driver reports, not at a terminator.
std::string text(AudioServerHost& host, uint32_t selector)
{
    const AudioObjectPropertyAddress address{selector, kAudioObjectPropertyScopeGlobal, 0};
    char buffer[512] = {};
    uint32_t size = 0;
    if ((*host.driver())->GetPropertyData(host.driver(), 1, 0, &address, 0, nullptr, sizeof buffer, &size, buffer) != 0)
        return "(failed)";
    return std::string(buffer, size);
}

} // namespace

// Qt Test runs the private slots in turn and feeds the rows of readInfoPlist_data to readInfoPlist
// one at a time. The loading tests each build their own host, so no state passes between them
// through a member.
class TestAudioServerHost : public QObject
{
    Q_OBJECT
private slots:
    void readInfoPlist_data();
    void readInfoPlist();
    void loadsTheBundle();
    void missingBundle();
    void callsAfterTheHostIsGone();
};

void TestAudioServerHost::readInfoPlist_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("good") << plist(kGoodDict) << QString();
    // The length is given because the first byte is zero; read as a C string, the array would be
    // empty. The count is two control bytes plus the seven letters of "garbage".
    QTest::newRow("not xml") << QByteArray("\x00\x01garbage", 9) << QStringLiteral("not a property list");
    QTest::newRow("array at the top") << plist("<array/>")
                                      << QStringLiteral("the property list is malformed or not a dictionary");
    // plist() still appends its closing tag, so here it meets an open string and an open dict.
    QTest::newRow("unclosed") << plist("<dict><key>CFBundleIdentifier</key><string>x")
                              << QStringLiteral("the property list is malformed or not a dictionary");
    QByteArray noFactories = kGoodDict;
    // Only the factories key is renamed; the types entry stays, so the row isolates one missing
    // key.
    noFactories.replace("CFPlugInFactories", "SomethingElse");
    QTest::newRow("no factories") << plist(noFactories) << QStringLiteral("CFPlugInTypes or CFPlugInFactories missing");
    QByteArray otherType = kGoodDict;
    // Both dictionaries are still present and consistent, but the factory is now listed under a
    // different type.
    otherType.replace(kAudioServerPlugInTypeUUIDString, "99999999-2222-3333-4444-555555555555");
    QTest::newRow("another type") << plist(otherType) << QStringLiteral("no factory for the audio server plug-in type");
    QByteArray path = kGoodDict;
    // The pattern includes the tags, so it matches the executable alone and not the identifier or
    // XCreate, which also contain an X.
    path.replace("<string>X</string>", "<string>../X</string>");
    QTest::newRow("executable with a path") << plist(path) << QStringLiteral("CFBundleExecutable is not a plain name");
    QByteArray deep;
    for (int i = 0; i < 40; ++i)
        deep += "<array>";
    QTest::newRow("too deep") << plist("<dict><key>a</key>" + deep + "</dict>")
                              << QStringLiteral("the property list is malformed or not a dictionary");
}

void TestAudioServerHost::readInfoPlist()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    AudioServerHost::BundleInfo info;
    // A marker value: the failing rows check that a refused plist leaves the caller's struct as it
    // was.
    info.identifier = "unchanged";
    std::string why;
    const bool ok = AudioServerHost::readInfoPlist(bytes, &info, &why);
    // An empty error column means the row must be accepted, so one column carries both the verdict
    // and the message.
    QCOMPARE(ok, error.isEmpty());
    if (ok) {
        QCOMPARE(info.identifier, std::string("com.orvane.X"));
        QCOMPARE(info.factoryName, std::string("XCreate"));
    } else {
        QCOMPARE(QString::fromStdString(why), error);
        QCOMPARE(info.identifier, std::string("unchanged"));
    }
}

void TestAudioServerHost::loadsTheBundle()
{
    AudioServerHost host;
    std::string error;
    QVERIFY2(host.load(ORV_TEST_BUNDLE, &error), error.c_str());
    QCOMPARE(host.bundle().identifier, std::string("com.orvane.TestPlugIn"));
    QCOMPARE(host.bundle().version, std::string("1.2.3"));
    // The plug-in finds its icon through its bundle.
    QCOMPARE(QString::fromStdString(text(host, CAFourCC("icon"))),
             QStringLiteral(ORV_TEST_BUNDLE "/Contents/Resources/appIcon.icns"));

    // Both numbers come back in the log checked below, and 32 is also the device the configuration
    // request names.
    QCOMPARE(host.startIO(32, 7), OSStatus(0));
    const AudioObjectPropertyAddress change{CAFourCC("chng"), kAudioObjectPropertyScopeGlobal, 0};
    // The write carries no data; setting this selector is itself what triggers the notification
    // and the configuration request awaited below.
    QCOMPARE((*host.driver())->SetPropertyData(host.driver(), 1, 0, &change, 0, nullptr, 0, nullptr), OSStatus(0));
    // The notification arrives on another thread, so the test has to wait before it reads the
    // recorded list.
    QVERIFY(host.waitForPropertiesChanged(1, 5000));
    const auto changed = host.propertiesChanged();
    QCOMPARE(changed.size(), size_t(1));
    QCOMPARE(changed[0].object, AudioObjectID(1));
    QCOMPARE(changed[0].addresses.size(), size_t(1));
    QCOMPARE(changed[0].addresses[0].mSelector, CAFourCC("dev#"));
    QCOMPARE(changed[0].queueLabel, std::string("tst.plugin"));
    // Together with the label above, this shows the call came from the plug-in's queue and not
    // from inside SetPropertyData on the test's thread.
    QVERIFY(changed[0].thread != std::this_thread::get_id());

    // A separate wait, since the change is performed on yet another thread and may finish after
    // the notification. The result and the log below depend on it having run.
    QVERIFY(host.waitForPerformedRequests(1, 5000));
    const auto requests = host.configurationRequests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests[0].device, AudioObjectID(32));
    QCOMPARE(requests[0].action, uint64_t(96000));
    QCOMPARE(requests[0].queueLabel, std::string("tst.plugin"));
    QCOMPARE(requests[0].result, OSStatus(0));
    // The change ran between the device's I/O stopped and started again.
    QCOMPARE(text(host, CAFourCC("log ")), std::string("start 32 7;stop 32 7;perform 32 96000;start 32 7;"));

    // A resource that is not there, or outside the resources folder.
    CFStringRef id = CFStringCreateWithCString(nullptr, "com.orvane.TestPlugIn", kCFStringEncodingUTF8);
    // Seen from Contents/Resources, this name and type point at the bundle's own Info.plist. That
    // file exists, as the bundle loaded from it, so a null result means the path was refused and
    // not merely that nothing was found.
    CFStringRef name = CFStringCreateWithCString(nullptr, "../Info", kCFStringEncodingUTF8);
    CFStringRef type = CFStringCreateWithCString(nullptr, "plist", kCFStringEncodingUTF8);
    QVERIFY(!CFBundleCopyResourceURL(CFBundleGetBundleWithIdentifier(id), name, type, nullptr));
    CFRelease(id);
    CFRelease(name);
    CFRelease(type);
}

void TestAudioServerHost::missingBundle()
{
    AudioServerHost host;
    std::string error;
    // The failure must show in three ways: a false result, a message naming the missing file and a
    // null driver.
    QVERIFY(!host.load(ORV_TEST_BUNDLE "/nothing-here", &error));
    QVERIFY(error.find("no Contents/Info.plist") != std::string::npos);
    QVERIFY(!host.driver());
}


// The plug-in keeps its host reference and its threads after the host is
// destroyed; its calls then find no host and are refused, without a crash.
void TestAudioServerHost::callsAfterTheHostIsGone()
{
    // Declared outside the block so that it outlives the host. The calls below work only if the
    // plug-in's code stays loaded after the host's destructor.
    AudioServerPlugInDriverRef driver = nullptr;
    {
        AudioServerHost host;
        std::string error;
        QVERIFY2(host.load(ORV_TEST_BUNDLE, &error), error.c_str());
        driver = host.driver();
    }
    const AudioObjectPropertyAddress change{CAFourCC("chng"), kAudioObjectPropertyScopeGlobal, 0};
    // The write still succeeds: the refusal is not reported here but turns up later in the
    // plug-in's log.
    QCOMPARE((*driver)->SetPropertyData(driver, 1, 0, &change, 0, nullptr, 0, nullptr), OSStatus(0));
    const AudioObjectPropertyAddress log{CAFourCC("log "), kAudioObjectPropertyScopeGlobal, 0};
    const std::string refused = "refused " + std::to_string(kAudioHardwareIllegalOperationError) + " "
                                + std::to_string(kAudioHardwareIllegalOperationError) + ";";
    // Polls, because the plug-in makes its calls on its own thread after the write has returned.
    QVERIFY(QTest::qWaitFor(
        [&] {
            char buffer[1024] = {};
            uint32_t size = 0;
            if ((*driver)->GetPropertyData(driver, 1, 0, &log, 0, nullptr, sizeof buffer, &size, buffer) != 0)
                return false;
            const std::string text(buffer, size);
            // Only the end of the log is compared, so earlier entries do not matter. The size is
            // tested first because the unsigned subtraction would wrap on a shorter log.
            return text.size() >= refused.size() && text.compare(text.size() - refused.size(), refused.size(), refused) == 0;
        },
        10000));
}

// Supplies a main with a QCoreApplication and no GUI. The generated moc source is included after
// it because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestAudioServerHost)
#include "tst_audioserverhost.moc"
