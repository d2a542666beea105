#include "Uninstaller.h"

#include "GaWindow.h"
#include "UninstallWindow.h"

#include "HomeFiles.h"
#include "OrvPaths.h"
#include "ToolsText.h"

#include "OrvRegularFile.h"
#include "OrvSchemeHandler.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

#include <string_view>

namespace Uninstaller {

namespace {

std::function<void(int)>& exitFunction()
{
    static std::function<void(int)> f = [](int status) { QCoreApplication::exit(status); };
    return f;
}

QString& localeOverride()
{
    static QString name;
    return name;
}

const QList<QPair<QString, QString>>& languages()
{
    static const QList<QPair<QString, QString>> table = {{QStringLiteral("en_US"), QStringLiteral("en-US.qm")},
                                                         {QStringLiteral("zh_TW"), QStringLiteral("zh-TW.qm")},
                                                         {QStringLiteral("ja_JP"), QStringLiteral("ja-JP.qm")},
                                                         {QStringLiteral("ko_KR"), QStringLiteral("ko-KR.qm")}};
    return table;
}

QString fileFor(const QString& code)
{
    for (const auto& [c, file] : languages())
        if (c == code)
            return file;
    return QString();
}

QString resources()
{
    return OrvPaths::path(OrvPaths::Resources) + QLatin1Char('/');
}

// Installs the translator of `path`; a missing file leaves the texts untranslated.
void installTranslation(QApplication& app, const QString& path)
{
    qDebug().noquote() << "Will load" << path;
    auto* translator = new QTranslator(&app);
    if (!QFile::exists(path))
        qCritical() << "QM file is not existed";
    else if (!translator->load(path))
        qWarning().noquote() << "cannot load" << path; // the texts stay untranslated
    app.installTranslator(translator);
}

// What the removal takes away of the user's: in the folder `variable` names,
// or where it is unset or empty in `fallback` of the home; `folder` for a
// folder that goes with all it holds, else a file (a login item's entry);
// `allOnly` for the complete removal's alone.
struct UserEntry
{
    const char* variable;
    const char* fallback;
    const char* path;
    bool folder;
    bool allOnly;
};
constexpr UserEntry kUserEntries[] = {
    {"XDG_CONFIG_HOME", ".config", "Orvane Vantor", true, true},
    {"XDG_DATA_HOME", ".local/share", "Orvane Corvalen", true, true},
    {"XDG_DATA_HOME", ".local/share", "Orvane Vantor", true, true},
    {"XDG_CONFIG_HOME", ".config", "autostart/com.orvane.Orvane-Corvalen-Helper.desktop", false, false},
    {"XDG_CONFIG_HOME", ".config", "autostart/com.orvane.ZD77Helper.desktop", false, false},
    // The URL scheme's handler entry (its default in mimeapps.list goes
    // with it, removeSchemeDefault).
    {"XDG_DATA_HOME", ".local/share", "applications/com.orvane.Corvalen.desktop", false, false},
};
static_assert(std::string_view(kUserEntries[5].path).ends_with(OrvSchemeHandler::kEntryName));

// An entry the removal takes away, by bytes (the variables' values need not
// be text): the folder it is walked from, taken as it is (the XDG folder,
// or the home where the variable is unset), and its components below it.
struct Way
{
    QByteArray anchor;
    QByteArrayList components;
    bool folder = true;
    QByteArray path() const { return (anchor.endsWith('/') ? anchor : anchor + '/') + components.join('/'); }
};

// The user's entries of the choice, then the install folder (from the folder
// that holds it), in the order they are removed.
QList<Way> removedEntries(const QString& installFolder, bool removeAll)
{
    QList<Way> ways;
    for (const UserEntry& entry : kUserEntries) {
        if (entry.allOnly && !removeAll)
            continue;
        Way way;
        way.anchor = qgetenv(entry.variable);
        if (way.anchor.isEmpty()) {
            way.anchor = qgetenv("HOME");
            way.components = QByteArray(entry.fallback).split('/');
        }
        way.components += QByteArray(entry.path).split('/');
        way.folder = entry.folder;
        ways << way;
    }
    const QByteArray root = QFile::encodeName(QDir::cleanPath(installFolder));
    const qsizetype slash = root.lastIndexOf('/');
    Way install;
    install.anchor = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : root.left(slash);
    install.components = {root.mid(slash + 1)};
    ways << install;
    return ways;
}

// The folder a user file of the configuration folder is walked from and the
// file's path: as removedEntries takes them.
Way configFile(const char* name)
{
    Way way;
    way.anchor = qgetenv("XDG_CONFIG_HOME");
    if (way.anchor.isEmpty()) {
        way.anchor = qgetenv("HOME");
        way.components = {QByteArrayLiteral(".config")};
    }
    way.components << QByteArray(name);
    way.folder = false;
    return way;
}

// The URL scheme's default naming the program's entry goes from
// mimeapps.list; every other line of it stays. The list is read and
// replaced (whole) without following a link; one that is a link or cannot
// be read stays as it is, and is said.
bool removeSchemeDefault(QStringList* failures)
{
    const Way way = configFile("mimeapps.list");
    const QString anchor = QFile::decodeName(way.anchor);
    const QString path = QFile::decodeName(way.path());
    HomeFiles::Entry list;
    QString link;
    const HomeFiles::Reach reach = HomeFiles::readEntry(anchor, path, &list, &link);
    if (reach == HomeFiles::Reach::Missing
        || (reach == HomeFiles::Reach::Reached && list.kind == HomeFiles::Entry::Nothing))
        return true;
    if (reach == HomeFiles::Reach::ThroughLink) {
        *failures << QStringLiteral("cannot change %1: ").arg(path) + HomeFiles::throughLink(path, link);
        return false;
    }
    if (reach != HomeFiles::Reach::Reached || list.kind != HomeFiles::Entry::File) {
        *failures << QStringLiteral("cannot change %1: it is not a file that can be read").arg(path);
        return false;
    }
    const QByteArray text = OrvSchemeHandler::withDefault(list.bytes, false);
    QString error;
    if (text != list.bytes && !HomeFiles::writeFile(anchor, path, text, list.mode, &error)) {
        *failures << error;
        return false;
    }
    return true;
}

QString refusedThroughLink(const QByteArray& path, const QByteArray& link)
{
    return HomeFiles::throughLink(ToolsText::fromBytes(path), ToolsText::fromBytes(link))
           + QStringLiteral("; nothing is removed");
}

} // namespace

void exitProgram(int status)
{
    exitFunction()(status);
}

void setExitFunction(std::function<void(int)> exit)
{
    exitFunction() = std::move(exit);
}

QString systemLocaleName()
{
    return localeOverride().isNull() ? QLocale::system().name() : localeOverride();
}

void setSystemLocaleForTesting(const QString& name)
{
    localeOverride() = name;
}

QString gaTranslationFile(const QString& gaIni)
{
    QString code;
    {
        QSettings settings(OrvRegularFile::pathForSettings(gaIni), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Global"));
        code = settings.value(QStringLiteral("AppLanguage"), QStringLiteral("Unknown")).toString();
    }
    if (code == QLatin1String("Unknown")) {
        code = QStringLiteral("en_US");
        const QString system = systemLocaleName();
        qDebug().noquote() << "System native language" << system;
        if (system == QLatin1String("zh_TW"))
            code = system;
    }
    QString file = fileFor(code);
    if (file.isEmpty())
        file = QStringLiteral("en-US.qm");
    return resources() + file;
}

QString uninstallTranslationFile()
{
    QString name = systemLocaleName();
    if (name.isEmpty())
        name = QStringLiteral("en_US");
    const QString file = fileFor(name);
    const QString path = resources() + (file.isEmpty() ? QStringLiteral("en-US.qm") : file);
    if (QFile::exists(path))
        return path;
    return resources() + QStringLiteral("en-US.qm");
}

bool isInstallFolder(const QString& folder)
{
    return QFileInfo(folder + QStringLiteral("/app/Orvane Corvalen")).isFile()
           && QFileInfo(folder + QStringLiteral("/app/CorvalenUninstaller")).isFile();
}

QString linkInTheWay(const QString& installFolder, bool removeAll)
{
    for (const Way& way : removedEntries(installFolder, removeAll)) {
        QByteArrayList folders = way.components;
        // A file that is a link goes as itself: only its folder's way counts.
        if (!way.folder)
            folders.removeLast();
        QByteArray link;
        if (HomeFiles::reachFolder(way.anchor, folders, &link) == HomeFiles::Reach::ThroughLink)
            return refusedThroughLink(way.path(), link);
    }
    return QString();
}

QStringList removeInstallation(const QString& installFolder, bool removeAll, QStringList* kept)
{
    QStringList failures;
    for (const Way& way : removedEntries(installFolder, removeAll)) {
        bool gone = true;
        if (way.folder) {
            gone = HomeFiles::removeTree(way.anchor, way.components, &failures);
        } else {
            // A login item's entry: its folder is opened without following a
            // link, and the entry goes as itself (a link too).
            QString error;
            gone = HomeFiles::removeFile(QFile::decodeName(way.anchor), QFile::decodeName(way.path()), &error);
            if (!gone)
                failures << error;
        }
        if (!gone && kept)
            *kept << ToolsText::fromBytes(way.path());
    }
    if (!removeSchemeDefault(&failures) && kept)
        *kept << ToolsText::fromBytes(configFile("mimeapps.list").path());
    return failures;
}

int runUninstallMode(QApplication& app)
{
    installTranslation(app, uninstallTranslationFile());
    UninstallWindow window;
    window.show();
    return app.exec();
}

int runGAMode(QApplication& app)
{
    QCoreApplication::setOrganizationDomain(QLatin1String(kWebDomain));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Corvalen"));
    const QString gaIni = GaWindow::gaIniPath();
    qDebug().noquote() << "[GA][Store the ga.ini at]" << gaIni;
    installTranslation(app, gaTranslationFile(gaIni));
    GaWindow window;
    window.show();
    return app.exec();
}

int run(QApplication& app)
{
    return QCoreApplication::arguments().size() == 1 ? runUninstallMode(app) : runGAMode(app);
}

} // namespace Uninstaller
