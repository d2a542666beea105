#pragma once
// Shared by the Twitch live widgets (viewer and follower counters, chat box):
// the count text of the counter faces and the style sheets of the faces and
// panels, read from the plug-in's resources. Part of orvtwitch.

#include <QtCore/QString>

// A count below 1000 (negative ones too) in decimal; 1000 and more as
// thousands with two decimals and "k", computed in single precision
// (1234 -> "1.23k", 1005 -> "1.00k").
QString getDisplayViewerCountText(int count);
QString getDisplayFollowerCountText(int count);

namespace TwitchLiveStyle {
// The style sheet of the viewer and follower faces.
QString faceStyleSheet();
// The live widgets' panel additions (add-account button, font lists, scroll bar).
QString panelStyleSheet();
} // namespace TwitchLiveStyle
