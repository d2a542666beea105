/*
 * Declares the logging category that QtSoundOutput writes its warnings to.
 */
#pragma once
#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSound)
