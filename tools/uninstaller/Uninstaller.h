#pragma once
// CorvalenUninstaller's modes and what they share: the mode by argument
// count, the translation files, the one exit function and the process
// launcher (both replaced by tests), and the uninstall window's removal.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QApplication;

namespace Uninstaller {

// The maker's web domain and privacy statement (ours).
inline constexpr const char* kWebDomain = "orvane.com";
inline constexpr const char* kPrivacyUrl = "https://www.orvane.com/privacy";

// Without an argument the uninstall window, with any argument the consent
// window; the count is taken after QApplication has taken its own options.
int run(QApplication& app);
int runUninstallMode(QApplication& app);
int runGAMode(QApplication& app);

// Ends the program with the status (QCoreApplication::exit unless replaced).
void exitProgram(int status);
void setExitFunction(std::function<void(int)> exit);

// Starts a detached process (QProcess::startDetached unless replaced).
void setLauncher(std::function<bool(const QString& program, const QStringList& arguments)> launch);
bool launchDetached(const QString& program, const QStringList& arguments);

// The system locale's name (QLocale::system() unless replaced).
QString systemLocaleName();
void setSystemLocaleForTesting(const QString& name);

// The translation file each mode loads: the consent mode from `ga.ini`'s
// [Global] AppLanguage, else the system locale (zh_TW only); the uninstall
// mode from the system locale, falling back on en-US.qm.
QString gaTranslationFile(const QString& gaIni);
QString uninstallTranslationFile();

// The removal script: head, the middle fragment ("all" or "keep") on one
// line, the fixed removal line, tail. The install folder reaches it only as
// its first argument.
inline constexpr const char* kRemovalLine = "rm -rf -- \"$1\"";
QString removalScript(bool removeAll);

// True when `folder` is an installed system: it holds app/Orvane Corvalen
// and app/CorvalenUninstaller.
bool isInstallFolder(const QString& folder);

// Why the removal must not run, or empty: the install folder is a link, or a
// folder the removal script takes away (the chosen fragment's, by the bytes
// of the variables the shell reads) is a link or lies below one under its
// base folder (the XDG folder, or the home where the variable is unset, taken
// as it is). rm would remove the link itself, or follow it on the way. One
// line.
QString linkInTheWay(const QString& installFolder, bool removeAll);

} // namespace Uninstaller
