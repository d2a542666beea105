#pragma once
// A drop-down that keeps a stored choice its list no longer offers shows that
// choice as a disabled item. The list draws a disabled item greyed through a
// sheet's item rule; the closed box draws the current item's text in the
// box's own colour, so a stale choice would look like a valid one there.
// track() gives the box the dynamic property "staleChoice", true while its
// current item is disabled, and repolishes it on every change, so that a
// sheet's rule QComboBox[staleChoice="true"] greys the closed box as well.

class QComboBox;

namespace OrvStaleChoice {

// Keeps the box's "staleChoice" property up to date from now on: on a change
// of the current index and on a change of an item's flags (an item disabled
// while it is the current one), for the model the box has now. The box is
// marked at once.
void track(QComboBox* box);

// Whether the box's current item is a disabled one.
bool isStale(const QComboBox* box);

} // namespace OrvStaleChoice
