#include "ToolsLayout.h"

#include "HomeFiles.h"
#include "OrvRegularFile.h"
#include "OrvText.h"

#include <QtCore/QDir>

namespace ToolsLayout {

QString layoutError()
{
    QString error = OrvText::folderVariableError(kPrefixVariable);
    if (error.isEmpty() && prefix().isEmpty()) {
        error = OrvText::folderVariableError("HOME");
        // (A relative XDG_CONFIG_HOME is not used.)
        if (error.isEmpty() && qgetenv("XDG_CONFIG_HOME").startsWith('/'))
            error = OrvText::folderVariableError("XDG_CONFIG_HOME");
    }
    // The payload and the programs it names lie beside the installer.
    return error.isEmpty() ? OrvText::programFolderError() : error;
}

QString prefix()
{
    // Cleaned, so that every path built on it is spelled as the install
    // record must spell it (no doubled slash, no "." or "..").
    const QString p = qEnvironmentVariable(kPrefixVariable);
    return p.isEmpty() ? p : QDir::cleanPath(p);
}

QString home()
{
    const QString p = prefix();
    return p.isEmpty() ? QDir::homePath() : p + QStringLiteral("/home");
}

QString libFolder()
{
    return home() + QStringLiteral("/.local/lib");
}

QString installFolder()
{
    return libFolder() + QStringLiteral("/orvane-corvalen");
}

QString audioPlugInFolder()
{
    return installFolder() + QStringLiteral("/HAL");
}

QString alsaFolder()
{
    return installFolder() + QStringLiteral("/alsa");
}

QString configFolder()
{
    QString config;
    if (prefix().isEmpty())
        config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = home() + QStringLiteral("/.config");
    // Without a prefix: the folder the system opens at the name (a ".."
    // after a link is taken after the link), where the program writes its
    // login item.
    return prefix().isEmpty() ? OrvRegularFile::openedPath(config) : QDir::cleanPath(config);
}

QString userUnitFolder()
{
    return configFolder() + QStringLiteral("/systemd/user");
}

QString autostartFolder()
{
    return configFolder() + QStringLiteral("/autostart");
}

QString rulesFolder()
{
    const QString p = prefix();
    return (p.isEmpty() ? QString() : p) + QStringLiteral("/etc/udev/rules.d");
}

QString asoundrc()
{
    return home() + QStringLiteral("/.asoundrc");
}

QString installRecord()
{
    return installFolder() + QStringLiteral("/install-record.json");
}

QStringList installerFolders()
{
    return {installFolder(), userUnitFolder(), rulesFolder()};
}

QStringList writtenFolders()
{
    return {installFolder(), audioPlugInFolder(), alsaFolder(), userUnitFolder(), rulesFolder(), autostartFolder()};
}

QStringList anchors()
{
    QStringList out{home()};
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (prefix().isEmpty() && QDir::isAbsolutePath(config))
        out << OrvRegularFile::openedPath(config);
    out << (prefix().isEmpty() ? rulesFolder() : prefix());
    return out;
}

QString anchorOf(const QString& path)
{
    QString anchor;
    for (const QString& a : anchors())
        if ((QDir::cleanPath(path) == a || HomeFiles::isInside(a, path)) && a.size() > anchor.size())
            anchor = a;
    return anchor;
}

QString linkError(const QStringList& folders)
{
    for (const QString& folder : folders) {
        QString link;
        if (HomeFiles::reachFolder(anchorOf(folder), folder, &link) == HomeFiles::Reach::ThroughLink)
            return QStringLiteral("the folder %1; nothing is written or removed there")
                .arg(HomeFiles::throughLink(folder, link));
    }
    return QString();
}

QString installRoot()
{
    const QString root = qEnvironmentVariable(kInstallRootVariable);
    return root.isEmpty() ? QString::fromLatin1(kInstallRoot) : root;
}

QString installRootError()
{
    return OrvText::folderVariableError(kInstallRootVariable);
}

} // namespace ToolsLayout
