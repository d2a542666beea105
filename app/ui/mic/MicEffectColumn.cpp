/*
 * Implements what the effect editors' columns share, plus number conversion for their boxes and
 * sliders. User steps go through the slider's normal signals, while the fill methods block them.
 */
#include "ui/mic/MicEffectColumn.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include <cmath>
#include <limits>

void MicEffectColumn::connectSteps(QObject* context) const
{
    // The lambdas capture the slider pointer, not the column, so they do not depend on where this
    // struct lives.
    QSlider* s = slider;
    QObject::connect(up, &QAbstractButton::clicked, context, [s] { s->setValue(s->value() + 1); });
    QObject::connect(down, &QAbstractButton::clicked, context, [s] { s->setValue(s->value() - 1); });
}

void MicEffectColumn::showRange(bool shown) const
{
    minLabel->setVisible(shown);
    maxLabel->setVisible(shown);
}

void MicEffectColumn::setEnabled(bool on) const
{
    // The casts give the list one element type; a column without one of these widgets is skipped.
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(slider), static_cast<QWidget*>(box),
                       static_cast<QWidget*>(unit), static_cast<QWidget*>(up), static_cast<QWidget*>(down)})
        if (w)
            w->setEnabled(on);
}

void MicEffectColumn::fillRange(int minimum, int maximum) const
{
    // Needed for the range too: a new range can move the current value, which would raise
    // valueChanged.
    const QSignalBlocker hold(slider);
    slider->setRange(minimum, maximum);
}

void MicEffectColumn::fillValue(int value) const
{
    const QSignalBlocker hold(slider);
    slider->setValue(value);
}

QString MicEffectText::general(double value)
{
    return QString::number(value, 'g', 6);
}

int MicEffectText::truncated(double value)
{
    // NaN fails both comparisons below, so it has to be caught first.
    if (std::isnan(value))
        return 0;
    constexpr double lowest = double(std::numeric_limits<int>::min());
    constexpr double highest = double(std::numeric_limits<int>::max());
    // Converting an out-of-range double to int is undefined, hence the bounds test before the
    // cast. -18.5 gives -18, and 1e12 gives 2147483647.
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return int(std::trunc(value));
}
