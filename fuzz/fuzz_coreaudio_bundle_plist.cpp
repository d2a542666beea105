// A bundle's Info.plist through the audio host core's reader: it either
// names the factory of the plug-in type (with an identifier and a plain
// executable name) or refuses with a reason, and never crashes on deep or
// broken XML.
//
// Input: the Info.plist bytes.

#include "FuzzSupport.h"

#include "AudioServerHost.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    AudioServerHost::BundleInfo info;
    std::string error;
    if (AudioServerHost::readInfoPlist(bytes, &info, &error)) {
        FuzzSupport::check(!info.factoryName.empty() && !info.identifier.empty() && !info.executable.empty(),
                           "a bundle accepted without its factory, identifier or executable");
        FuzzSupport::check(info.executable.find('/') == std::string::npos, "an executable name with a path");
    } else {
        FuzzSupport::check(!error.empty(), "a refusal without a reason");
    }
    return 0;
}
