#include "Uninstaller.h"

#include "GaWindow.h"
#include "UninstallWindow.h"

#include "HomeFiles.h"
#include "OrvPaths.h"
#include "ToolsText.h"

#include "OrvRegularFile.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

namespace Uninstaller {

namespace {

std::function<void(int)>& exitFunction()
{
    static std::function<void(int)> f = [](int status) { QCoreApplication::exit(status); };
    return f;
}

std::function<bool(const QString&, const QStringList&)>& launcher()
{
    static std::function<bool(const QString&, const QStringList&)> f = [](const QString& p, const QStringList& a) {
        return QProcess::startDetached(p, a);
    };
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

QByteArray fragment(const char* name)
{
    QFile f(resources() + QStringLiteral("scripts/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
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

// What the fragments of the removal script take away of the user's: in the
// folder `variable` names, or where it is unset or empty (as the shell's
// ${VARIABLE:-...} reads it) in `fallback` of the home; `folder` for a
// folder rm -rf takes away with all it holds, else a file; `allOnly` for
// the "all" fragment's alone.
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
};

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

void setLauncher(std::function<bool(const QString&, const QStringList&)> launch)
{
    launcher() = std::move(launch);
}

bool launchDetached(const QString& program, const QStringList& arguments)
{
    return launcher()(program, arguments);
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

QString removalScript(bool removeAll)
{
    QString script = QString::fromUtf8(fragment("head"));
    const QByteArray middle = fragment(removeAll ? "all" : "keep");
    qDebug().noquote() << "All file content" << middle;
    script += QString::fromUtf8(middle).simplified();
    script += QLatin1String(kRemovalLine);
    script += QString::fromUtf8(fragment("tail"));
    return script;
}

bool isInstallFolder(const QString& folder)
{
    return QFileInfo(folder + QStringLiteral("/app/Orvane Corvalen")).isFile()
           && QFileInfo(folder + QStringLiteral("/app/CorvalenUninstaller")).isFile();
}

QString linkInTheWay(const QString& installFolder, bool removeAll)
{
    QByteArray link;
    // The install folder itself, in the folder that holds it.
    const QByteArray root = QFile::encodeName(QDir::cleanPath(installFolder));
    const qsizetype slash = root.lastIndexOf('/');
    const QByteArray holder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : root.left(slash);
    if (HomeFiles::reachFolder(holder, {root.mid(slash + 1)}, &link) == HomeFiles::Reach::ThroughLink)
        return refusedThroughLink(root, link);
    for (const UserEntry& entry : kUserEntries) {
        if (entry.allOnly && !removeAll)
            continue;
        QByteArray base = qgetenv(entry.variable);
        QByteArrayList parts;
        if (base.isEmpty()) {
            base = qgetenv("HOME");
            parts = QByteArray(entry.fallback).split('/');
        }
        parts += QByteArray(entry.path).split('/');
        const QByteArray path = base + '/' + parts.join('/');
        // A file that is a link goes as itself: only its folder's way counts.
        if (!entry.folder)
            parts.removeLast();
        if (HomeFiles::reachFolder(base, parts, &link) == HomeFiles::Reach::ThroughLink)
            return refusedThroughLink(path, link);
    }
    return QString();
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
