#pragma once
// Every place the installer and the helpers write. By default the user's own
// folders: the home, `<lib>` = ~/.local/lib, the user units of systemd in
// the XDG configuration folder, and the system's udev rules folder. When
// ORV_INSTALL_PREFIX is set (tests), everything lies under it: the home is
// <prefix>/home and the rules folder <prefix>/etc/udev/rules.d.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ToolsLayout {

// The environment variable that moves everything under one folder.
inline constexpr const char* kPrefixVariable = "ORV_INSTALL_PREFIX";

// Why the places below cannot be named, or empty when they can: a variable
// they are built on (ORV_INSTALL_PREFIX, and without a prefix HOME and
// XDG_CONFIG_HOME) whose value is not UTF-8 text, or the installer's own
// folder (its payload) named so. Read as text, each stray byte would become
// U+FFFD and every path another folder's, so nothing is written or removed
// then. One line (OrvText::folderVariableError), escaped by ToolsText.
QString layoutError();

// The prefix, or empty.
QString prefix();
// The home folder the installer writes into.
QString home();
// `<lib>`: ~/.local/lib of that home.
QString libFolder();
// <lib>/orvane-corvalen: the driver program, its version and the install record.
QString installFolder();
// <lib>/orvane-corvalen/HAL: the audio plug-in folder, which receives ZD77PlugIn.driver.
QString audioPlugInFolder();
// <lib>/orvane-corvalen/alsa: the ALSA module and zd77.conf.
QString alsaFolder();
// The XDG configuration folder: $XDG_CONFIG_HOME, or ~/.config (always
// ~/.config of the prefix's home under a prefix).
QString configFolder();
// The user units of systemd: <config>/systemd/user.
QString userUnitFolder();
// The login items (XDG autostart entries): <config>/autostart.
QString autostartFolder();
// The udev rules folder: /etc/udev/rules.d.
QString rulesFolder();
// The user's ALSA configuration: ~/.asoundrc.
QString asoundrc();
// The record of everything the installer put down.
QString installRecord();
// The folders the installer puts files into: the install folder, the user
// units and the rules folder. A deactivation deletes no file elsewhere (the
// login item's entry aside, which the installer switches by its name).
QStringList installerFolders();

// The folders the installer and its login item write into: the install
// folder, its HAL and alsa folders, the user units, the rules folder and the
// login items.
QStringList writtenFolders();

// The folders the paths above are walked from, each taken as it is: the home,
// the configuration folder when XDG_CONFIG_HOME names it, and the rules
// folder's, which is the prefix or, without one, the system's rules folder
// itself (the administrator's). Every folder below one of them is opened
// without following a link (HomeFiles): ~/.local, ~/.config and the tools'
// own folders are never written or removed through a link.
QStringList anchors();
// The innermost of anchors() that holds `path` or is it; empty for none.
QString anchorOf(const QString& path);
// Why one of `folders` cannot be written or removed from, or empty: a folder
// on its way below its anchor is a link. One line.
QString linkError(const QStringList& folders);

// The install folder the uninstaller removes: "/opt/Orvane Corvalen", laid
// out as the build tree (app/, Frameworks/, Resources/, driver/);
// ORV_INSTALL_ROOT names another (tests).
inline constexpr const char* kInstallRoot = "/opt/Orvane Corvalen";
inline constexpr const char* kInstallRootVariable = "ORV_INSTALL_ROOT";
QString installRoot();
// As layoutError(), for ORV_INSTALL_ROOT.
QString installRootError();

// The unit that runs the driver program.
inline constexpr const char* kUnitName = "orv-zd77-driver.service";

} // namespace ToolsLayout
