#pragma once
// Edges of the editor's labels and widgets, one past the last pixel, as the
// panel editor's placement rules measure them; its shared delays; and the
// style sheets of its feedback frames.

#include "widgets/OrvStyleSheet.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace Zd77PanelGeometry {

// The function-key lights are rendered again this long after a move from or
// to a key.
inline constexpr int kLedRerenderMs = 250;

// Frames: the accepted target (also the page-edge marker), the inner line of
// an accepted target and of the focus frame, a refused target, and the focus.
inline constexpr char kOuterFrameStyle[] =
    "background-color:rgba(0,0,0,0);border-color:rgb(128,87,26);border-width:2px;border-style:solid;"
    "border-radius:2.5px";
inline constexpr char kInnerFrameStyle[] =
    "background-color:rgba(0,0,0,0);border-color:rgba(0,0,0,50%);border-width:2px;border-style:solid;"
    "border-radius:0px";
inline constexpr char kRefusedOuterStyle[] =
    "background-color:rgba(0,0,0,0);border-color:rgba(0,0,0,30%);border-width:1px;border-style:solid;"
    "border-radius:2.5px";
inline constexpr char kRefusedInnerStyle[] =
    "background-color:rgba(0,0,0,0);border-color:rgba(0,0,0,30%);border-width:2px;border-style:solid;"
    "border-radius:0px";
inline constexpr char kFocusOuterStyle[] =
    "background-color:rgba(0,0,0,0);border-color:rgb(255,153,0);border-width:2px;border-style:solid;"
    "border-radius:2.5px";

// Sets a style sheet only when it differs, so that moves do not restyle.
inline void setStyleIfChanged(QWidget* widget, const char* style)
{
    OrvStyleSheet::set(widget, QString::fromLatin1(style));
}

inline int rightOf(const QWidget* w)
{
    return w->x() + w->width();
}

inline int bottomOf(const QWidget* w)
{
    return w->y() + w->height();
}

} // namespace Zd77PanelGeometry
