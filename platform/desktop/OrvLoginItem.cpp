#include "OrvLoginItem.h"

#include "HomeFiles.h"
#include "OrvRegularFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcLoginItem, "orv.platform.loginitem")

bool isPlainName(const QString& identifier)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,200}$"));
    return plain.match(identifier).hasMatch() && !identifier.contains(QLatin1String(".."));
}

} // namespace

QString OrvLoginItem::openedLocation(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? QString() : OrvRegularFile::openedPath(folder);
}

// The folder the entry's way is walked from, taken as it is: the XDG folder
// when its variable names it, else the home that holds it (as the installer
// walks it).
QString OrvLoginItem::anchorOf(QStandardPaths::StandardLocation location, const char* variable, const QString& entry)
{
    const QString folder = openedLocation(location);
    const QString named = qEnvironmentVariable(variable);
    if (!QStandardPaths::isTestModeEnabled() && QDir::isAbsolutePath(named)
        && OrvRegularFile::openedPath(named) == folder)
        return folder;
    const QString home = OrvRegularFile::openedPath(QDir::homePath());
    return HomeFiles::isInside(home, entry) && HomeFiles::isInside(home, folder) ? home : folder;
}

bool OrvLoginItem::writeEntry(const QString& anchor, const QString& path, const QByteArray& bytes, QString* error,
                              mode_t mode)
{
    HomeFiles::Entry existing;
    if (HomeFiles::readEntry(anchor, path, &existing) == HomeFiles::Reach::Reached
        && existing.kind == HomeFiles::Entry::File && existing.bytes == bytes)
        return true;
    QStringList made;
    if (!HomeFiles::makeFolders(anchor, QFileInfo(path).path(), &made, error)
        || !HomeFiles::writeFile(anchor, path, bytes, mode, error)) {
        HomeFiles::removeEmptyFolders(anchor, made);
        return false;
    }
    return true;
}

QString OrvLoginItem::quoteArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    for (QChar c : argument) {
        if (c == QLatin1Char('%'))
            out += QLatin1String("%%");
        else if (quote
                 && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            out += QLatin1Char('\\') + QString(c);
        else
            out += c;
    }
    return quote ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

QString OrvLoginItem::escapeValue(const QString& value)
{
    QString out;
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString OrvLoginItem::entryPath(const QString& identifier)
{
    if (!isPlainName(identifier))
        return QString();
    const QString config = openedLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    return QDir(config).filePath(QStringLiteral("autostart/") + identifier + QStringLiteral(".desktop"));
}

QString OrvLoginItem::execLine(const QString& program)
{
    return escapeValue(quoteArgument(program) + QLatin1Char(' ') + QLatin1String(kLaunchArgument));
}

QByteArray OrvLoginItem::entryText(const QString& program)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Orvane Corvalen\n");
    text += QStringLiteral("Exec=") + execLine(program) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool OrvLoginItem::setLoginItemEnabled(const QString& identifier, bool enabled, const QString& program)
{
    const QString path = entryPath(identifier);
    if (path.isEmpty()) {
        qCWarning(lcLoginItem) << "Failed to enabled helper"
                               << "(refused identifier)" << identifier;
        return false;
    }
    // Walked from its anchor: a link in place of the autostart folder (or a
    // folder above it) or of the entry itself is never written or removed
    // through, and the entry goes down whole, by a rename in its folder.
    const QString anchor = anchorOf(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", path);
    QString error;
    if (!enabled) {
        if (!HomeFiles::removeFile(anchor, path, &error)) {
            qCWarning(lcLoginItem).noquote() << "Failed to disable helper:" << error;
            return false;
        }
        return true;
    }
    const QString executable = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    if (executable.isEmpty()) {
        qCWarning(lcLoginItem) << "Failed to enabled helper" << path;
        return false;
    }
    if (!writeEntry(anchor, path, entryText(executable), &error)) {
        qCWarning(lcLoginItem).noquote() << "Failed to enabled helper:" << error;
        return false;
    }
    return true;
}
