#pragma once
// The program's main thread never waits for the controller: a synchronous
// command waits behind the whole paced queue (seconds behind a profile's
// lights and effect frames). Work that needs an answer runs on a worker;
// every other command is queued.
//
// The engine calls beforeWaiting() for each synchronous command. The product
// library checks nothing. The library over the virtual controller (the one
// every test build links) ends the program, naming the command, when the
// caller is the main thread; the core library's own unit tests, whose test
// thread stands in for a worker of the program, lift the check
// (allowOnMainThread).

#include "KxCoreCommon.h"

namespace KxSdk::KxWaitCheck {

void beforeWaiting(const FeatureData& report);

// Test builds only: whether the main thread may wait for a command (false at
// start). Not defined in the product library.
ZD77CORE_EXPORT void allowOnMainThread(bool allow);

} // namespace KxSdk::KxWaitCheck
