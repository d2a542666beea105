#pragma once
// Bundles as the plug-in sees them: a host registers each bundle it loaded
// (identifier and folder); the plug-in finds its own by identifier and asks
// for a resource in Contents/Resources.

#include "CoreFoundation.h"

struct __CFBundle;
typedef __CFBundle* CFBundleRef;

extern "C" {
// Null when no bundle of that identifier was loaded. Not retained (bundles
// live as long as the process).
ORV_CA_EXPORT CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier);
// Contents/Resources/<name>.<type> (in `subfolder` when given), or null when
// there is no such file. The caller owns the URL.
ORV_CA_EXPORT CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef name, CFStringRef type,
                                               CFStringRef subfolder);
}

namespace CFBundleRegistry {
// Called by the host for every bundle it loads (a later one of the same
// identifier replaces the earlier).
ORV_CA_EXPORT void registerBundle(const char* identifier, const char* folder);
} // namespace CFBundleRegistry
