#pragma once
// One parameter column of the microphone effect editors: a vertical slider
// with its value box, unit and title labels, the range-end labels that show
// only while the handle is held, and the two step buttons. The editors keep
// one per parameter and use these helpers for what every column does alike.

#include <QtCore/QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QObject;
class QSlider;

struct MicEffectColumn
{
    QLabel* title = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* box = nullptr;
    QLabel* unit = nullptr;
    QLabel* minLabel = nullptr;
    QLabel* maxLabel = nullptr;
    QAbstractButton* up = nullptr;
    QAbstractButton* down = nullptr;

    // Connects the step buttons (in `context`'s lifetime): up sets the slider
    // to its value + 1, down to its value - 1. The slider clamps to its range,
    // so at a bound nothing changes and nothing is raised; otherwise the
    // change takes the slider's value-changed path as a drag does.
    void connectSteps(QObject* context) const;
    // Shows or hides the range-end labels (the held state).
    void showRange(bool shown) const;
    // Enables the title, slider, value box, unit label and step buttons.
    void setEnabled(bool on) const;
    // Range first, then value, with the slider's signals held back so that
    // filling raises nothing; a value outside the range is clamped by the
    // slider only.
    void fillRange(int minimum, int maximum) const;
    void fillValue(int value) const;
};

namespace MicEffectText {

// The general number format with up to 6 significant digits: -18.5, 33.3, 5.
QString general(double value);
// The integer part (truncated toward zero) of a record's number as a slider
// position; a value beyond int stops at int's nearer end, not a number gives 0.
int truncated(double value);

} // namespace MicEffectText
