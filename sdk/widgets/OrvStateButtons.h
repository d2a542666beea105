#pragma once
// The row of state buttons of a state strip (key or knob): one checkable
// 36 x 16 button per state name, centred in its parent at y 206.

#include <QtCore/QStringList>

class QButtonGroup;
class QString;
class QWidget;

namespace OrvStateButtons {

// Takes every button out of group (hidden, and deleted once control returns
// to the event loop, so that a call from inside a button's own click is
// safe). Then, when the names fit the width of parent, adds one button per
// name with the id of its index: from the left when leftToRight, else state 0
// at the right end and later states to its left. False when they do not fit
// (no buttons are made).
bool rebuild(QButtonGroup* group, QWidget* parent, const QStringList& names, bool leftToRight,
             const QString& styleSheet);

}  // namespace OrvStateButtons
