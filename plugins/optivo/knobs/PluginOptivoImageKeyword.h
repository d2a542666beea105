#pragma once
// The payload keys of the image knob action, also the names of its panel's
// propertyParamChanged reports.

#include <QtCore/QString>

namespace PluginOptivoImageKeyword {

inline const QString k0 = QStringLiteral("version");
inline const QString k1 = QStringLiteral("titlelist");
inline const QString k2 = QStringLiteral("color");
inline const QString k3 = QStringLiteral("deviceId");
inline const QString k4 = QStringLiteral("deviceName");
inline const QString k5 = QStringLiteral("propertyName");
inline const QString k6 = QStringLiteral("autoState");
inline const QString k7 = QStringLiteral("parameter");

} // namespace PluginOptivoImageKeyword
