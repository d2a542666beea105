#include "OrvLoginItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcLoginItem, "orv.platform.loginitem")

bool isPlainName(const QString& identifier)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,200}$"));
    return plain.match(identifier).hasMatch() && !identifier.contains(QLatin1String(".."));
}

// One argument of an Exec line: quoted when it holds a reserved character,
// with '"', '`', '$' and '\' escaped inside the quotes; '%' doubled.
QString quoteArgument(const QString& argument)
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

// The string escapes of a desktop entry value.
QString escapeValue(const QString& value)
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

} // namespace

QString OrvLoginItem::entryPath(const QString& identifier)
{
    if (!isPlainName(identifier))
        return QString();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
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
    if (!enabled) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            qCWarning(lcLoginItem) << "Failed to disable helper" << path;
            return false;
        }
        return true;
    }
    const QString executable = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    if (executable.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcLoginItem) << "Failed to enabled helper" << path;
        return false;
    }
    const QByteArray text = entryText(executable);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        qCWarning(lcLoginItem) << "Failed to enabled helper" << path << file.errorString();
        return false;
    }
    return true;
}
