#pragma once
// Key constants shared by the camera knob actions and their panels.

#include <QtCore/QString>

namespace OrvPluginOptivo::PluginKnobOptivoKey {

inline const QString k0 = QStringLiteral("version");
inline const QString k1 = QStringLiteral("titlelist");
inline const QString k2 = QStringLiteral("color");
// The panel's slider parameter; never a payload key.
inline const QString kSlider = QStringLiteral("slider");

} // namespace OrvPluginOptivo::PluginKnobOptivoKey
