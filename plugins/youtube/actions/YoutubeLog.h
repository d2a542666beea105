#pragma once
// The logging category of the YouTube actions, their faces and views and the
// library object ("orv.youtube").

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcYoutube)
