#pragma once
// The program's start-up sequence, run by main(): first the folders the
// environment names (status 1 after one line on the error output when one
// cannot be used, OrvPaths::environmentError), process-wide settings, the
// log, the application object, then one of three ways out: a second instance
// hands its link (or a bare wake-up message) to the running one and returns 0;
// a refused microphone ends the process with status 0; otherwise the start-up
// events run, the event loop runs, and after the teardown a marked restart
// starts the executable again.

#include <QtCore/QStringList>

#include <functional>
#include <optional>

class MainController;
class OrvSleepWatcher;

namespace AppEntry {

inline constexpr const char* kLoginHelperId = "com.orvane.Orvane-Corvalen-Helper";
inline constexpr const char* kLaunchdArgument = "--run-from-launchd";
inline constexpr const char* kUrlArgument = "--url_protocol";
inline constexpr int kRollbackWaitMs = 30000;
// The program's icon in its Resources folder (the URL scheme entry's).
inline constexpr const char* kIconFile = "corvalen.png";
// How long the end of the program waits for the store writer's last writes.
inline constexpr int kLastWritesMs = 30000;

// Started at login: exactly two arguments and the second begins with
// "--run-from-launchd".
bool isStartedAtLogin(int argc, const char* const* argv);

// The link of the URL scheme a start was given: argv[1] as
// "--url_protocol=<link>" or as the bare link (a desktop entry's "%u"),
// when the codec accepts it with a safe id.
std::optional<QString> launchLink(const QStringList& arguments);

// The message a second instance hands over: "message from other instance,"
// + link + "," for a link the codec accepts with a safe id, otherwise
// "message from other instance.".
QString secondInstanceMessage(const QStringList& arguments);

// Writes the program's desktop entries, on the store writer's thread: the
// login item (starting `loginProgram`, the running program when empty) and
// the URL scheme's handler entry starting `program` with `icon`. True when
// both were written.
bool registerDesktopEntries(const QString& loginProgram, const QString& program, const QString& icon);

// Points of the sequence a caller may watch (the program passes none).
struct Hooks
{
    // Right after the application object is made.
    std::function<void(MainController&)> constructed;
    // After the start-up events, right before the event loop.
    std::function<void(MainController&)> beforeLoop;
};

// The desktop session's sleep and wake notices go to the application object.
void connectSleepWatcher(OrvSleepWatcher& watcher, MainController& app);

int run(int argc, char** argv, const Hooks& hooks = Hooks());

} // namespace AppEntry
