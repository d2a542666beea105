// The URL-scheme codec: a launch parameter or the text another instance left
// in shared memory, taken to a link, and the link to a package id or store
// reference. An id that comes out later names files and folders, so it must
// hold only letters, digits, ".", "_" and "-", not start with "." and hold
// no "..".

#include "FuzzSupport.h"

#include "base/UrlSchemeCodecUtility.h"

namespace {

using U = UrlSchemeCodecUtility;

// The same rule as the codec's, written out by hand.
bool plainId(const QString& id)
{
    if (id.isEmpty() || id.size() > U::kMaxIdLength || id.startsWith(QLatin1Char('.'))
        || id.contains(QLatin1String("..")))
        return false;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.'
                        || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

void checkId(const std::optional<QString>& id)
{
    if (id && !id->isEmpty())
        FuzzSupport::check(plainId(*id), "an id from a link is a plain name");
}

void checkLink(const QString& data)
{
    checkId(U::getPackageIdFromUrlSchemeData(data));
    checkId(U::getHotkeyProfileInfoFromUrlSchemeData(data));
    checkId(U::getAudioProfileInfoFromUrlSchemeData(data));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzSupport::check(U::isSafeId(text) == plainId(text), "isSafeId follows the rule");
    if (const auto link = U::getUrlSchemeDataFromLaunchParameter(text))
        checkLink(*link);
    if (const auto link = U::getUrlSchemeDataFromSharedMemory(text))
        checkLink(*link);
    checkLink(text);
    U::hasPattern(text);
    return 0;
}
