// The host-audio layer's property-list reader: a bundle's Info.plist read for
// one top-level value, for the version rules of the audio code.

#include "FuzzSupport.h"

#include "HostOs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeScratch(QStringLiteral("Info.plist"),
                                                   QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& key :
         {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("CFBundleVersion"), QString()}) {
        QString value;
        HostAudio::readPlistValue(path, key, value);
    }
    return 0;
}
