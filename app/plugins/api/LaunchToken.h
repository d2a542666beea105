#pragma once
// The token that ties a package's registration to the launch the application
// made: every program or page the application starts is handed a fresh
// token, and a registration counts only when it presents the token issued
// for it. The token is never logged and is forgotten when its program or page
// ends. SDK v2 packages get it in their launch information ("token") and send
// it back with "RegisterPackageV2" and "RegisterPropertyView"; SDK v1 programs
// get it in the environment variable ORV_LAUNCH_TOKEN, SDK v1 pages as the
// global orvLaunchToken, and send it as the params "token" of
// "kx.register.widget" and "kx.register.property".

#include <QtCore/QString>

namespace LaunchToken {

// The name of the environment variable of SDK v1 programs.
inline constexpr const char* kEnvironmentVariable = "ORV_LAUNCH_TOKEN";

// 32 bytes of the system's random source as 64 lower-case hex characters.
QString make();

// Whether `presented` is the issued token; an empty issued token matches
// nothing. The comparison takes the same time wherever the texts differ.
bool matches(const QString& issued, const QString& presented);

} // namespace LaunchToken
