/*
 * Keeps a process-wide table from bundle identifier to folder and builds resource URLs from it.
 * One mutex guards both the table and the folder strings. Entries are never removed, so a
 * CFBundleRef stays valid once handed out.
 */
#include "CFBundle.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>

struct __CFBundle
{
    std::string folder;
};

namespace {
std::mutex g_mutex;
std::map<std::string, __CFBundle*>& bundles()
{
    // Allocated and never freed, so lookups late in process exit still find the map.
    static auto* map = new std::map<std::string, __CFBundle*>;
    return *map;
}

std::string text(CFStringRef s)
{
    if (!s)
        return {};
    std::vector<char> buffer(size_t(CFStringGetLength(s)) + 1);
    CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8);
    return buffer.data();
}
} // namespace

void CFBundleRegistry::registerBundle(const char* identifier, const char* folder)
{
    if (!identifier || !folder)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    // A new identifier gets a null slot here, filled just below. A known one keeps its object and
    // only changes folder, so references already handed out see the new folder.
    __CFBundle*& b = bundles()[identifier];
    if (!b)
        b = new __CFBundle;
    b->folder = folder;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = bundles().find(text(identifier));
    return it == bundles().end() ? nullptr : it->second;
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef name, CFStringRef type, CFStringRef subfolder)
{
    if (!bundle || !name)
        return nullptr;
    std::string path;
    {
        // Copied under the lock because registerBundle() may rewrite the string meanwhile; the
        // file system is then queried without holding it.
        std::lock_guard<std::mutex> lock(g_mutex);
        path = bundle->folder;
    }
    path += "/Contents/Resources/";
    if (subfolder)
        path += text(subfolder) + "/";
    const std::string n = text(name);
    const std::string t = text(type);
    // No climbing out of the resources folder.
    if (n.find('/') != std::string::npos || n == ".." || t.find('/') != std::string::npos)
        return nullptr;
    // Name "icon" with type "png" gives "icon.png"; without a type no dot is added.
    path += t.empty() ? n : n + "." + t;
    struct stat st{};
    // Only a regular file counts, so a folder of that name gives null.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    CFStringRef p = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, p, 0, false);
    CFRelease(p);
    return url;
}
