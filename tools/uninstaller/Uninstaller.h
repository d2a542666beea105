#pragma once
// CorvalenUninstaller's modes and what they share: the mode by argument
// count, the translation files, the one exit function (replaced by tests),
// and the uninstall window's removal.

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

// The system locale's name (QLocale::system() unless replaced).
QString systemLocaleName();
void setSystemLocaleForTesting(const QString& name);

// The translation file each mode loads: the consent mode from `ga.ini`'s
// [Global] AppLanguage, else the system locale (zh_TW only); the uninstall
// mode from the system locale, falling back on en-US.qm.
QString gaTranslationFile(const QString& gaIni);
QString uninstallTranslationFile();

// True when `folder` is an installed system: it holds app/Orvane Corvalen
// and app/CorvalenUninstaller.
bool isInstallFolder(const QString& folder);

// Why the removal must not run, or empty: the install folder is a link, or a
// folder the removal takes away (the choice's, by the bytes of the variables
// it is found from) is a link or lies below one under its base folder (the
// XDG folder, or the home where the variable is unset, taken as it is). One
// line. A look before anything is asked or removed; the removal itself
// walks the same ways again.
QString linkInTheWay(const QString& installFolder, bool removeAll);

// Removes what the choice takes away: with removeAll the settings and data
// folders, the login items' entries and the URL scheme's handler entry, then
// the install folder (the program's own, which it runs from, included); last
// the scheme's default naming that entry leaves mimeapps.list, whose other
// lines stay. Each is reached from its base folder
// by the walk of HomeFiles, each folder opened without following a link and
// each entry removed relative to it, so a link found on the way, also one
// put there while the removal runs, is never removed through: what lies
// behind it stays; nor is a file system or a folder mounted inside one gone
// into. One line per entry that stays ("cannot remove ..."),
// empty when everything went; `kept` (when given) gets the path of each of
// the removed entries that is not wholly gone.
QStringList removeInstallation(const QString& installFolder, bool removeAll, QStringList* kept = nullptr);

} // namespace Uninstaller
