// The entry points of libBridgeYouTube.

#include "YouTubeDll.h"

#include "ChatboxSessionManager.h"
#include "KxPluginLibrary.h"

ORV_PLUGIN_LIBRARY(YouTubeDll)

namespace {

// The library's chat-session server lives until the library is unloaded;
// it goes before the code does, so that the application object's clean-up
// at its end calls nothing in the unloaded library.
struct ReleaseSessionServerAtUnload
{
    ~ReleaseSessionServerAtUnload() { ChatboxSessionManager::releaseInstance(); }
} g_releaseAtUnload;

} // namespace
