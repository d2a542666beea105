#pragma once
// Edges of the editor's labels and widgets, one past the last pixel, as the
// panel editor's placement rules measure them; and its shared delays.

#include <QtWidgets/QWidget>

namespace Zd77PanelGeometry {

// The function-key lights are rendered again this long after a move from or
// to a key.
inline constexpr int kLedRerenderMs = 250;

inline int rightOf(const QWidget* w)
{
    return w->x() + w->width();
}

inline int bottomOf(const QWidget* w)
{
    return w->y() + w->height();
}

} // namespace Zd77PanelGeometry
