#pragma once
// Marks the commands that answer a user: while one of these lives on a
// thread, every command that thread queues to a controller (an action's
// command after a press, through the command server) goes ahead of the queued
// commands the program sends on its own (a connection's paced settings) to
// other parts of the controller; the commands of one answer (the outermost
// scope, OrvUserMark::press) keep their order, and a later answer's command
// to other parts may go ahead of an earlier one's paced commands
// (KxCommandEngine.h). They nest. The mark is OrvUserMark's: it rides along
// timers armed through OrvClock and the program's other hand-offs.

#include "KxTypes.h"

namespace KxSdk {

class ZD77CORE_EXPORT KxUserCommands
{
public:
    KxUserCommands();
    ~KxUserCommands();
    KxUserCommands(const KxUserCommands&) = delete;
    KxUserCommands& operator=(const KxUserCommands&) = delete;

    // Whether the calling thread is inside one.
    static bool active();
};

// Marks a thread whose synchronous reads no press waits for: a worker that
// reads for the program's own checks. Its reads rank as the program's own
// commands instead of ahead of everything queued (a synchronous read holds
// its caller, often the GUI thread, and with it the user's presses). While
// one lives on a thread, a KxUserCommands there still marks its commands as
// the user's. They nest.
class ZD77CORE_EXPORT KxUnhurriedReads
{
public:
    KxUnhurriedReads();
    ~KxUnhurriedReads();
    KxUnhurriedReads(const KxUnhurriedReads&) = delete;
    KxUnhurriedReads& operator=(const KxUnhurriedReads&) = delete;

    static bool active();
};

// Marks the closing commands: once the engine closes (a quit, the controller
// leaving) it takes only the commands a thread queues while one of these
// lives on it (the opening screen, power saving, the flash save, the closing
// lights); every other command is refused. They nest.
class ZD77CORE_EXPORT KxClosingCommands
{
public:
    KxClosingCommands();
    ~KxClosingCommands();
    KxClosingCommands(const KxClosingCommands&) = delete;
    KxClosingCommands& operator=(const KxClosingCommands&) = delete;

    static bool active();
};

} // namespace KxSdk
