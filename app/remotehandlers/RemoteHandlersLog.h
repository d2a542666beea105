#pragma once
// The logging category of the local-command handlers ("orv.remote.handlers").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRemoteHandlers)
