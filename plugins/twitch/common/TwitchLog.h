#pragma once
// The logging category of the Twitch plug-in ("orv.twitch"): the actions'
// command-server client and the plug-in's services. No line of it carries a
// token value.

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTwitch)
