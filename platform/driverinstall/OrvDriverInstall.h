#pragma once
// The audio-driver installation facility: whether the HAL plug-in bundle and
// the hidden installer application are present, installing a driver package
// with administrator rights, and starting the installer application's
// programs. Every process is started with an argument list.
//
// On macOS it runs the system's tools; elsewhere it runs nothing privileged:
// each request is recorded (tests read the records) and answered as
// unavailable, and the presence of the two bundles comes from an in-memory
// model that tests set (absent by default).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace OrvDriverInstall {

inline constexpr const char* kHalPluginPath = "/Library/Audio/Plug-Ins/HAL/OrvAudioMixerPlugIn.driver";
inline constexpr const char* kInstallerAppPath = "/Applications/Orvane Corvalen/.ZD77Installer.app";

bool halPluginPresent();
bool installerAppPresent();

// Installs `packageName` (a file of `resourcesDir`) on the system volume with
// administrator rights, waiting at most `timeoutMs` for the user and the
// installer. True when the installer ran to a successful end.
bool installPackage(const QString& resourcesDir, const QString& packageName, int timeoutMs);
// Runs the installer application's executable with `arguments`, waiting at
// most `timeoutMs`. True when it ran to its end.
bool runInstaller(const QStringList& arguments, int timeoutMs);
// Starts the installer application's executable detached.
bool startInstallerDetached(const QStringList& arguments);
// Starts the installer application's login-item helper detached.
bool startHelperDetached();

// The in-memory model (used off macOS).
void setHalPluginPresentForTest(bool present);
void setInstallerAppPresentForTest(bool present);
// What an installation does to the model: when set, a package installation
// marks the HAL plug-in or the installer application present.
void setInstallCreatesForTest(bool halPlugin, bool installerApp);
// How long a package installation takes in the model (the administrator
// prompt and the installer), in milliseconds.
void setInstallDurationForTest(int ms);
// The requests made so far, one text each, oldest first.
QStringList requests();
void clearRequests();

} // namespace OrvDriverInstall
