#pragma once
// Whether and how the web engine (Qt WebEngine) starts in this process.
//
// prepare(), called before the application object exists, lets the engine
// start for the root user: its sandbox refuses to run as root (containers and
// fresh installs often start programs that way), so there it is switched off
// through the engine's own switch QTWEBENGINE_DISABLE_SANDBOX, and the caller
// logs sandboxWarning() once. A switch set by hand is left as it is.
//
// available() says whether the engine can start at all: its helper program
// (QtWebEngineProcess, or the one QTWEBENGINEPROCESS_PATH names) must be
// there, and as root the sandbox must be off. Where it cannot, only what
// needs it stays off (the widget store, web views, web packages), each with
// unavailableReason() in its log line; the rest of the program runs.

#include <QtCore/QString>

class OrvWebEngineStart
{
public:
    enum class Sandbox
    {
        Kept,                  // not root: the engine keeps its sandbox
        DisabledForRoot,       // root: switched off here
        DisabledByEnvironment, // switched off before the program started
    };

    // Sets the engine's environment up; the first call decides, later calls
    // answer the same.
    static Sandbox prepare();
    // The warning to log once when prepare() answered DisabledForRoot.
    static QString sandboxWarning();

    // Whether the engine can start in this process.
    static bool available();
    // Why it cannot; empty when it can.
    static QString unavailableReason();

private:
    OrvWebEngineStart() = delete;
};
