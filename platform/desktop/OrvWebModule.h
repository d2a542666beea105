#pragma once
// Opens the web module (see OrvWebViews.h) the first time a web view is
// needed. The module is exactly liborvwebviews.so of the program's own
// library folder (../Frameworks beside the program), opened by its full path:
// never found through a search path or a folder that input can name. A
// program whose executable lives elsewhere (a test) names the folder with
// setFolder() before the first use (the one folder of every module,
// OrvModuleFile).
//
// views() answers null where the web engine cannot start
// (OrvWebEngineStart::unavailableReason()) or the module cannot be opened;
// unavailableReason() then says why, and the first failure is logged once.
// GUI thread only.

#include <QtCore/QString>

class OrvWebViews;

class OrvWebModule
{
public:
    static constexpr char kFileName[] = "liborvwebviews.so";

    // The module's views, opened on the first call; null when unavailable.
    static OrvWebViews* views();
    // Whether the module was opened (the web engine's libraries are mapped).
    static bool isLoaded();
    // Why views() answers null; empty when it does not (or was not asked).
    static QString unavailableReason();

    // The folder of the module; empty: the program's ../Frameworks.
    static void setFolder(const QString& folder);
    static QString path();

private:
    OrvWebModule() = delete;
};
