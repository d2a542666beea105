#pragma once
// Key constants shared by the camera knob actions, faces and panels.

#include <QtCore/QString>

namespace OrvPluginOptivo {

class PluginKnobOptivoKey
{
public:
    static inline const QString k0 = QStringLiteral("version");
    static inline const QString k1 = QStringLiteral("titlelist");
    static inline const QString k2 = QStringLiteral("color");
    // The panel's slider parameter; never a payload key.
    static inline const QString kSlider = QStringLiteral("slider");

private:
    PluginKnobOptivoKey() = delete;
};

} // namespace OrvPluginOptivo
