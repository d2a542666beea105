// ZD77PlugIn as a host loads it (AudioServerHost over the bundle in the
// build tree): the factory, the interface count, the client entries, the
// property entry points' checks and the plug-in object's properties.

#include "AudioServerHost.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtTest/QtTest>

#include <cstring>
#include <dlfcn.h>

namespace {

CFUUIDBytes uuid(const char* text)
{
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    CFUUIDRef u = CFUUIDCreateFromString(nullptr, s);
    const CFUUIDBytes b = CFUUIDGetUUIDBytes(u);
    CFRelease(u);
    CFRelease(s);
    return b;
}

AudioObjectPropertyAddress global(const char (&selector)[5])
{
    return {CAFourCC(selector), kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain};
}

std::string stringOf(CFStringRef s)
{
    char buffer[128] = {};
    CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

} // namespace

class TestZD77PlugIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void factoryAndInterface();
    void clients();
    void entryPointChecks();
    void plugInProperties();
    void onlyTheFactoryIsExported();

private:
    AudioServerHost m_host;
    AudioServerPlugInDriverRef d = nullptr;
};

void TestZD77PlugIn::initTestCase()
{
    std::string error;
    QVERIFY2(m_host.load(ZD77_PLUGIN_BUNDLE, &error), error.c_str());
    QCOMPARE(m_host.bundle().identifier, std::string("com.orvane.ZD77PlugIn"));
    QVERIFY(!m_host.bundle().version.empty());
    d = m_host.driver();
}

void TestZD77PlugIn::factoryAndInterface()
{
    void* library = dlopen(ZD77_PLUGIN_BUNDLE "/Contents/Linux/ZD77PlugIn.so", RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(library);
    auto create = reinterpret_cast<CFPlugInFactoryFunction>(dlsym(library, "ZD77Create"));
    QVERIFY(create);
    CFStringRef otherText = CFStringCreateWithCString(nullptr, "11111111-2222-3333-4444-555555555555", 0);
    CFUUIDRef other = CFUUIDCreateFromString(nullptr, otherText);
    QCOMPARE(create(nullptr, other), nullptr);
    CFRelease(other);
    CFRelease(otherText);
    QCOMPARE(create(nullptr, nullptr), nullptr);
    // The host's QueryInterface made the count 2.
    QCOMPARE((*d)->AddRef(d), ULONG(3));
    QCOMPARE((*d)->Release(d), ULONG(2));
    void* out = nullptr;
    QCOMPARE((*d)->QueryInterface(d, uuid(kIUnknownUUIDString), &out), HRESULT(0));
    QCOMPARE(out, static_cast<void*>(d));
    QCOMPARE((*d)->QueryInterface(d, uuid("11111111-2222-3333-4444-555555555555"), &out), E_NOINTERFACE);
    for (int i = 0; i < 3; ++i)
        (*d)->Release(d);
    QCOMPARE((*d)->Release(d), ULONG(0)); // stays at 0
    QCOMPARE((*d)->AddRef(d), ULONG(1));
    int stranger = 0;
    QCOMPARE((*d)->AddRef(&stranger), ULONG(0));
    QCOMPARE((*d)->CreateDevice(d, nullptr, nullptr, nullptr), kAudioHardwareUnsupportedOperationError);
    QCOMPARE((*d)->DestroyDevice(d, 32), kAudioHardwareUnsupportedOperationError);
}

void TestZD77PlugIn::clients()
{
    CFStringRef app = CFStringCreateWithCString(nullptr, "com.orvane.Orvane-Corvalen", kCFStringEncodingUTF8);
    CFStringRef other = CFStringCreateWithCString(nullptr, "com.example.Other", kCFStringEncodingUTF8);
    const AudioServerPlugInClientInfo appClient{1, 812, true, app};
    const AudioServerPlugInClientInfo otherClient{2, 813, true, other};
    const AudioServerPlugInClientInfo noBundle{3, 814, true, nullptr};
    QCOMPARE((*d)->AddDeviceClient(d, 32, nullptr), kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->AddDeviceClient(d, 32, &appClient), OSStatus(0));
    QCOMPARE((*d)->AddDeviceClient(d, 32, &otherClient), OSStatus(0));
    QCOMPARE((*d)->AddDeviceClient(d, 32, &noBundle), OSStatus(0));
    QCOMPARE((*d)->RemoveDeviceClient(d, 32, &appClient), OSStatus(0));
    int stranger = 0;
    QCOMPARE((*d)->AddDeviceClient(reinterpret_cast<AudioServerPlugInDriverRef>(&stranger), 32, &appClient),
             kAudioHardwareBadObjectError);
    CFRelease(app);
    CFRelease(other);
}

void TestZD77PlugIn::entryPointChecks()
{
    const AudioObjectPropertyAddress cls = global("clas");
    uint32_t value = 0, size = 0;
    QVERIFY((*d)->HasProperty(d, 1, 0, &cls));
    QVERIFY(!(*d)->HasProperty(d, 999, 0, &cls));
    QVERIFY(!(*d)->HasProperty(d, 1, 0, nullptr));
    QCOMPARE((*d)->GetPropertyData(d, 999, 0, &cls, 0, nullptr, 4, &size, &value), kAudioHardwareBadObjectError);
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &cls, 0, nullptr, 4, nullptr, &value),
             kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &cls, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, kAudioPlugInClassID);
    const AudioObjectPropertyAddress unknown = global("zzzz");
    bool settable = true;
    QCOMPARE((*d)->IsPropertySettable(d, 1, 0, &unknown, &settable), kAudioHardwareUnknownPropertyError);
    QCOMPARE((*d)->IsPropertySettable(d, 1, 0, &cls, &settable), OSStatus(0));
    QVERIFY(!settable);
    QCOMPARE((*d)->SetPropertyData(d, 1, 0, &cls, 0, nullptr, 4, &value), kAudioHardwareUnsupportedOperationError);
    QCOMPARE((*d)->SetPropertyData(d, 1, 0, &unknown, 0, nullptr, 4, &value), kAudioHardwareUnknownPropertyError);
    // The plug-in's id is no device.
    QCOMPARE((*d)->StartIO(d, 1, 0), kAudioHardwareBadObjectError);
    QCOMPARE((*d)->PerformDeviceConfigurationChange(d, 1, 96000, nullptr), kAudioHardwareBadObjectError);
    Float64 sampleTime;
    uint64_t hostTime, seed;
    QCOMPARE((*d)->GetZeroTimeStamp(d, 32, 0, &sampleTime, nullptr, &seed), kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->GetZeroTimeStamp(d, 32, 0, &sampleTime, &hostTime, &seed), kAudioHardwareBadObjectError);
    QCOMPARE((*d)->BeginIOOperation(d, 32, 0, 0, 512, nullptr), kAudioHardwareIllegalOperationError);
}

void TestZD77PlugIn::plugInProperties()
{
    const AudioObjectPropertyAddress manufacturer = global("lmak");
    CFStringRef s = nullptr;
    uint32_t size = 0;
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &manufacturer, 0, nullptr, sizeof s, &size, &s), OSStatus(0));
    QCOMPARE(stringOf(s), std::string("Apple Inc."));
    char small[4];
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &manufacturer, 0, nullptr, sizeof small, &size, small),
             kAudioHardwareBadPropertySizeError);
    const AudioObjectPropertyAddress bundle = global("rsrc");
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &bundle, 0, nullptr, sizeof s, &size, &s), OSStatus(0));
    QCOMPARE(stringOf(s), std::string());

    // Without a driver program: no devices.
    const AudioObjectPropertyAddress devices = global("dev#");
    QCOMPARE((*d)->GetPropertyDataSize(d, 1, 0, &devices, 0, nullptr, &size), OSStatus(0));
    QCOMPARE(size, 0u);
    const AudioObjectPropertyAddress translate = global("uidd");
    CFStringRef uid = CFStringCreateWithCString(nullptr, "no such device", kCFStringEncodingUTF8);
    AudioObjectID found = 77;
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &translate, sizeof uid, &uid, sizeof found, &size, &found), OSStatus(0));
    QCOMPARE(found, kAudioObjectUnknown);
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &translate, 4, &uid, sizeof found, &size, &found),
             kAudioHardwareBadPropertySizeError);
    CFRelease(uid);
}

void TestZD77PlugIn::onlyTheFactoryIsExported()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(ZD77_PLUGIN_BUNDLE "/Contents/Linux/ZD77PlugIn.so")});
    if (!nm.waitForStarted(5000))
        QSKIP("nm is not installed");
    QVERIFY(nm.waitForFinished(10000));
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 3 && parts[1] != "w" && parts[1] != "W" && parts[1] != "V" && parts[1] != "u")
            names << QString::fromLatin1(parts[2]);
    }
    names.removeIf([](const QString& n) { return n.startsWith(QLatin1Char('_')); });
    QCOMPARE(names, QStringList{QStringLiteral("ZD77Create")});
}

QTEST_GUILESS_MAIN(TestZD77PlugIn)
#include "tst_zd77plugin.moc"
