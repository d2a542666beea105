#pragma once

#include <QtCore/QStringList>

// The built-in action categories each controller model offers, in their fixed
// order. The ids are matched exactly and case-sensitively. Both append
// functions add to what the list already holds: callers pass an empty list.

// The ZD77's 81 categories.
void appendZd77SupportCategories(QStringList& categories);

// The ZD44's 71 categories: the ZD77's without the mixer, page-indicator,
// group-back and delay actions, with the knob-profile switch after the hot-key
// profile switch.
void appendZd44SupportCategories(QStringList& categories);

// The five knob categories of the ZD44, as a new list.
QStringList zd44KnobSupportCategories();
