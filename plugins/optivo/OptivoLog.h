#pragma once
// The logging category of the camera plug-in ("orv.optivo"): the engine
// connector, the ePTZ messages, state and preset images.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOptivo)
