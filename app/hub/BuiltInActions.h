#pragma once
// The one place the program registers its own action classes with the
// built-in action registry: every row of BuiltInActionClasses (and, as later
// work adds them, the layout actions and the placeholder makers of
// the package runtimes) and the two knob action classes of the knob
// controller. AppEntry::run calls it before the application
// object's init; tests that run the hub call it too. Calling it again
// registers the same classes again.

void registerBuiltInActions();
