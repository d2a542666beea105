#pragma once
// The logging category of the Streamlabs Desktop client ("orv.streamlabs"):
// the socket, the service and the agents of the Streamlabs actions. No line
// of it carries the user's API token.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStreamlabs)
