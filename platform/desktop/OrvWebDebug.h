#pragma once
// The web-debug switch "kx_html_remote_enabled": remote debugging of the web
// views. It opens a local port through which every web session (and the
// tokens it holds) can be read, so only a build made with the developer option
// ORV_DEVELOPER_WEB_DEBUG honours it; a normal build always answers false.
// The switch is read from the application's user defaults
// ("<config>/<organisation>/<application>.conf", key "kx_html_remote_enabled").

class OrvWebDebug
{
public:
    static constexpr const char* kSwitchKey = "kx_html_remote_enabled";
    static constexpr const char* kEnvironmentVariable = "QTWEBENGINE_REMOTE_DEBUGGING";
    static constexpr const char* kPort = "42789";

    // Whether this build honours the switch at all.
    static bool isHonoured();
    static bool isEnableDebugMode();
};
