#include "OrvSchemeHandler.h"

#include "HomeFiles.h"
#include "OrvLoginItem.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcScheme, "orv.platform.scheme")

const QByteArray kDefaultGroup = QByteArrayLiteral("[Default Applications]");

bool isGroupLine(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}

// The key of a "key=value" line (its blanks around it dropped); empty for a
// comment, a blank line or a line without '='.
QByteArray keyOf(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    const qsizetype equals = t.indexOf('=');
    if (t.isEmpty() || t.startsWith('#') || equals <= 0)
        return QByteArray();
    return t.left(equals).trimmed();
}

QByteArrayList entriesOf(const QByteArray& line)
{
    QByteArrayList out;
    for (const QByteArray& part : line.mid(line.indexOf('=') + 1).split(';'))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

QByteArray lineOf(const QByteArray& key, const QByteArrayList& entries)
{
    return key + '=' + entries.join(';') + ';';
}

} // namespace

QByteArray OrvSchemeHandler::mimeType()
{
    return QByteArrayLiteral("x-scheme-handler/") + kScheme;
}

QString OrvSchemeHandler::entryPath()
{
    const QString data = OrvLoginItem::openedLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString()
                          : QDir(data).filePath(QStringLiteral("applications/") + QLatin1String(kEntryName));
}

QString OrvSchemeHandler::mimeAppsPath()
{
    const QString config = OrvLoginItem::openedLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : QDir(config).filePath(QStringLiteral("mimeapps.list"));
}

QString OrvSchemeHandler::execLine(const QString& program)
{
    // "%u" stays an argument of its own: xdg-open's generic launcher expands
    // only such a field code (one inside an argument reaches the program
    // as it is, with the link added after it).
    return OrvLoginItem::escapeValue(OrvLoginItem::quoteArgument(program) + QStringLiteral(" %u"));
}

QString OrvSchemeHandler::launcherPath(const QString& program)
{
    const QFileInfo self(program);
    const QString launcher = self.dir().filePath(QLatin1String(kLauncherName));
    if (OrvLoginItem::quoteArgument(launcher) != launcher)
        return program;
    const QString target = QFileInfo(launcher).canonicalFilePath();
    return !target.isEmpty() && target == self.canonicalFilePath() ? launcher : program;
}

QByteArray OrvSchemeHandler::entryText(const QString& program, const QString& icon)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Orvane Corvalen\n");
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + OrvLoginItem::escapeValue(icon) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execLine(program) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=AudioVideo;Audio;\n");
    text += QStringLiteral("MimeType=") + QString::fromLatin1(mimeType()) + QStringLiteral(";\n");
    return text.toUtf8();
}

QByteArray OrvSchemeHandler::withDefault(const QByteArray& mimeApps, bool set)
{
    const QByteArray key = mimeType();
    const QByteArray entry(kEntryName);
    QByteArrayList lines = mimeApps.split('\n');
    if (mimeApps.endsWith('\n') || mimeApps.isEmpty())
        lines.removeLast();
    bool inDefaults = false;
    bool found = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (isGroupLine(line)) {
            inDefaults = line.trimmed() == kDefaultGroup;
            continue;
        }
        if (!inDefaults || keyOf(line) != key)
            continue;
        found = true;
        QByteArrayList entries = entriesOf(line);
        if (set) {
            if (!entries.isEmpty() && entries.first() == entry)
                continue;
            entries.removeAll(entry);
            entries.prepend(entry);
        } else {
            if (!entries.contains(entry))
                continue;
            entries.removeAll(entry);
            if (entries.isEmpty()) {
                lines.removeAt(i--);
                continue;
            }
        }
        lines[i] = lineOf(key, entries);
    }
    if (set && !found) {
        const QByteArray line = lineOf(key, {entry});
        // Into the first [Default Applications], after its last line that
        // is not blank; else a new group at the end.
        qsizetype group = -1;
        for (qsizetype i = 0; i < lines.size() && group < 0; ++i)
            if (isGroupLine(lines.at(i)) && lines.at(i).trimmed() == kDefaultGroup)
                group = i;
        if (group >= 0) {
            qsizetype at = group + 1;
            for (qsizetype i = group + 1; i < lines.size() && !isGroupLine(lines.at(i)); ++i)
                if (!lines.at(i).trimmed().isEmpty())
                    at = i + 1;
            lines.insert(at, line);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QByteArray();
            lines << kDefaultGroup << line;
        }
    }
    QByteArray out = lines.join('\n');
    if (!lines.isEmpty())
        out += '\n';
    // Nothing changed: the text as it was, to the byte (a last line without
    // its line break included).
    return out == mimeApps || (out.chopped(out.isEmpty() ? 0 : 1) == mimeApps) ? mimeApps : out;
}

bool OrvSchemeHandler::registerHandler(const QString& program, const QString& icon)
{
    const QString entry = entryPath();
    const QString mimeApps = mimeAppsPath();
    const QString executable = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    if (entry.isEmpty() || mimeApps.isEmpty() || executable.isEmpty()) {
        qCWarning(lcScheme) << "the URL scheme's handler is not registered: no folder for its entry";
        return false;
    }
    const QString shownIcon = !icon.isEmpty() && QFileInfo(icon).isFile() ? icon : QString();
    QString error;
    if (!OrvLoginItem::writeEntry(OrvLoginItem::anchorOf(QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", entry),
                                  entry, entryText(launcherPath(executable), shownIcon), &error)) {
        qCWarning(lcScheme).noquote() << "the URL scheme's handler is not registered:" << error;
        return false;
    }
    const QString anchor = OrvLoginItem::anchorOf(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", mimeApps);
    // Read without following a link; a list that cannot be read is never
    // written over.
    HomeFiles::Entry list;
    const HomeFiles::Reach reach = HomeFiles::readEntry(anchor, mimeApps, &list);
    if ((reach != HomeFiles::Reach::Reached && reach != HomeFiles::Reach::Missing)
        || (list.kind != HomeFiles::Entry::File && list.kind != HomeFiles::Entry::Nothing)) {
        qCWarning(lcScheme).noquote() << "the URL scheme's default is not set:" << mimeApps
                                      << "is not a file reached without a link";
        return false;
    }
    const QByteArray text = withDefault(list.bytes, true);
    if (list.kind == HomeFiles::Entry::File && text == list.bytes)
        return true;
    if (!OrvLoginItem::writeEntry(anchor, mimeApps, text, &error,
                                  list.kind == HomeFiles::Entry::File ? list.mode : mode_t(0644))) {
        qCWarning(lcScheme).noquote() << "the URL scheme's default is not set:" << error;
        return false;
    }
    return true;
}
