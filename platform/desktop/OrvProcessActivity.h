#pragma once
// A process activity that asks the system to keep the application running at
// full speed while it serves the controller. Linux has no application napping:
// the activity is only recorded (level, options, reason) so the start-up and
// its tests can see what was asked for.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class OrvProcessActivity
{
public:
    // Options of the four levels: user initiated; user initiated with idle
    // system sleep allowed; background; latency critical.
    static constexpr quint64 kUserInitiated = 0xFFFFFFull;
    static constexpr quint64 kUserInitiatedAllowingIdleSleep = 0xEFFFFFull;
    static constexpr quint64 kBackground = 0xFFull;
    static constexpr quint64 kLatencyCritical = 0xFF00000000ull;
    static const char* const kReason;

    // Options of a level 0 to 3; 0 for any other level.
    static quint64 optionsForLevel(int level);

    // Begins an activity for a level 0 to 3 (replacing a running one); any
    // other level begins none. True when an activity runs afterwards.
    static bool begin(int level);
    static void end();

    static bool isActive();
    static int level(); // -1 while none runs
    static quint64 options();
    static QString reason();
};
