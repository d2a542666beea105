/*
 * Installs and removes a USB audio driver as a systemd user service, together with its udev rule,
 * ALSA plug-in and one include line in ~/.asoundrc. An activation checks everything it can first,
 * stops the earlier unit, lets putDown write the files through a Change, and then either keeps
 * that Change or has takeBack reverse it. What was put down is listed in an install record, which
 * a later activation or deactivation reads back and checks before it removes anything named there.
 * Both requests run from the event loop and answer through the delegate.
 */
#include "SystemdDriverService.h"

#include "HelperLoginItem.h"
#include "HomeFiles.h"
#include "OrvClock.h"
#include "OrvRegularFile.h"
#include "ToolsLayout.h"
#include "ToolsText.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// run() allows this long for a start and, scaled by OrvClock, for the end. pkexec goes through
// run() too, so the time a user takes to answer its prompt counts.
constexpr int kCommandTimeoutMs = 60000;
// putDown writes one bundle line into zd77.conf for each of these names.
const char* const kPcms[] = {"zd77_creator_mix", "zd77_audience_mix", "zd77_chat_mic",
                             "zd77_system",      "zd77_game",         "zd77_chat"};

QString payloadPath(const QString& folder, const char* relative)
{
    // The relative part may step out of the folder: /opt/p with ../driver/x gives /opt/driver/x,
    // folded by text alone.
    return QDir::cleanPath(folder + QLatin1Char('/') + QLatin1String(relative));
}

// A string of the ALSA configuration, quoted.
QString alsaString(const QString& text)
{
    // The text a"b comes out as "a\"b"; without the backslash the quote would end the string
    // early.
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QStringList toList(const QJsonValue& v)
{
    // An element that is not a string becomes an empty path, which readRecord refuses because it
    // is not absolute.
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

// True for an absolute path each of whose components is a name: no empty
// component (a doubled or final slash), no "." and no "..". The record's
// paths are checked by their text and removed by it, so the two must name
// the same entry: "lnk/.." is the home to the check and the link's parent
// folder to the kernel.
bool isPlainPath(const QString& path)
{
    // The root has no component to name, so it is refused here. Dropping the leading slash keeps
    // the split from starting with an empty part; /a//b still yields one between a and b and is
    // refused.
    if (!path.startsWith(QLatin1Char('/')) || path.size() == 1)
        return false;
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

bool exists(const QString& path)
{
    // lstat sees a link as itself, so one whose target is gone still counts as there. An entry
    // that cannot be examined counts as absent.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The innermost of the folders the installer puts files into that holds
// `path` (by its text), or empty: a deactivation deletes nothing else,
// whatever the record says.
QString ownFolderOf(const QString& path)
{
    // Folders that hold the path are all prefixes of it, so the longest match is the innermost
    // one. Callers read an empty result as a refusal.
    QString anchor;
    for (const QString& folder : ToolsLayout::installerFolders())
        if (HomeFiles::isInside(folder, path) && folder.size() > anchor.size())
            anchor = QDir::cleanPath(folder);
    return anchor;
}

// True for a folder the installer can have made: one of its own folders (the
// login item's too) or a folder inside one, or a folder above one that lies
// inside the home, the prefix or the configuration folder.
bool folderIsOurs(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    const QString f = QDir::cleanPath(folder);
    // These bounds limit only the folders above an own folder; the own folders themselves need no
    // bound.
    QStringList bounds{ToolsLayout::home(), ToolsLayout::configFolder()};
    if (!ToolsLayout::prefix().isEmpty())
        bounds << ToolsLayout::prefix();
    for (const QString& own : ToolsLayout::installerFolders() + QStringList{ToolsLayout::autostartFolder()}) {
        if (f == QDir::cleanPath(own) || HomeFiles::isInside(own, f))
            return true;
        // With the home /h/u and an own folder /h/u/.config/x/y, the folder /h/u/.config/x passes:
        // it lies above the own one and inside the home. /h fails, being outside every bound, and
        // /h/u is not inside itself, so the home does not pass on its own account.
        if (HomeFiles::isInside(f, own)
            && (f == ToolsLayout::configFolder() || std::any_of(bounds.cbegin(), bounds.cend(), [&](const QString& b) {
                    return HomeFiles::isInside(b, f);
                })))
            return true;
    }
    return false;
}

// Removes the folders of `made` that are empty, innermost first, each walked
// from its own anchor.
void removeMadeFolders(const QStringList& made)
{
    // The list is outermost first, so walking it backwards empties a folder of its made subfolders
    // before its own turn. One that holds anything else stays.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        HomeFiles::removeEmptyFolder(ToolsLayout::anchorOf(*it), *it);
}

// The marked include line of ~/.asoundrc.
QString includeLine()
{
    // The closing angle bracket ends the file name, which is why activate refuses an ALSA folder
    // that contains one. The same text is stored in the record and compared exactly, so both sides
    // must come from here.
    return QLatin1Char('<') + ToolsLayout::alsaFolder() + QStringLiteral("/zd77.conf> ")
           + QLatin1String(SystemdDriverService::kAsoundrcMarker);
}

// `text` with `line` appended as its last line; a last line without a line
// feed gets one, and `lineFeedAdded` says so.
QByteArray withLine(const QByteArray& text, const QByteArray& line, bool* lineFeedAdded)
{
    *lineFeedAdded = !text.isEmpty() && !text.endsWith('\n');
    // With the line L, "a" becomes "a\nL\n" and the flag is true; "a\n" becomes the same text with
    // the flag false. The flag is what lets withoutLine tell the two apart later.
    return text + (*lineFeedAdded ? "\n" : "") + line + '\n';
}

// `text` without the lines that are exactly `line`, byte for byte otherwise;
// when the line was the last one and the line feed before it was added with
// it, that line feed goes too.
QByteArray withoutLine(const QByteArray& text, const QByteArray& line, bool lineFeedAdded)
{
    // An empty line means that nothing was recorded; matching it would delete the blank lines of
    // the user's text.
    if (line.isEmpty())
        return text;
    QByteArray out;
    bool lastWasLine = false;
    // Each round takes one line with its line feed. A last line without one ends at the text's
    // end, which also ends the loop.
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype feed = text.indexOf('\n', start);
        const qsizetype end = feed < 0 ? text.size() : feed;
        const qsizetype next = feed < 0 ? text.size() : feed + 1;
        // The comparison leaves the line feed out, so the line is also found when it ends the file
        // without one.
        lastWasLine = text.sliced(start, end - start) == line;
        if (!lastWasLine)
            out += text.sliced(start, next - start);
        start = next;
    }
    // "a\nL\n" leaves "a\n", and with the flag set the chop gives back the "a" that was there
    // before. Once the user has added text after the line, the line feed separates the user's own
    // lines and stays.
    if (lastWasLine && lineFeedAdded && out.endsWith('\n'))
        out.chop(1);
    return out;
}

bool readAll(const QString& path, QByteArray* bytes)
{
    bool read = false;
    *bytes = OrvRegularFile::readAll(path, &read);
    return read;
}

// Writes ~/.asoundrc, the user's own file, which the installer edits where
// it is: a link to it (a dotfiles folder) is followed to the file it names.
bool save(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, so each return before
    // that leaves the old content as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    // Flushed here so that the system's reason (a full disk, for one) is
    // told; Qt names none for it.
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        // Taken at once, since building the message could change errno.
        const int reason = errno;
        *error = QStringLiteral("cannot write %1: %2")
                     .arg(path, reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : f.errorString());
        return false;
    }
    if (!f.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// systemd refuses to start a program whose path holds one of these.
bool systemdCanRun(const QString& program)
{
    // quoteForSystemd could escape the backslash and the double quote, but that does not help with
    // a path systemd refuses. Spaces and percent signs pass here and are dealt with by the
    // quoting.
    return std::none_of(program.cbegin(), program.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char('"')
               || c == QLatin1Char('\'');
    });
}

} // namespace

// What an activation has changed so far, to take back when a later step
// fails: the files put down where none was, the earlier files moved aside
// for new ones, the folders made and ~/.asoundrc as it was.
class SystemdDriverService::Change
{
public:
    // The order matters to removeMadeFolders, which walks the list backwards. putDown also copies
    // the list into the record.
    QStringList madeFolders; // outermost first
    // This flag and the next are set before the command runs, so that a command which failed
    // halfway is reversed as well.
    bool reloadTried = false;
    bool enableTried = false;
    QString privilegedRule; // put down through pkexec where none was

    // Puts `bytes` down at `path` below its anchor with `mode`, moving an
    // earlier file aside.
    bool write(const QString& path, const QByteArray& bytes, QString* error, mode_t mode = 0644)
    {
        // A path outside the own folders would make readRecord refuse the whole record later, so
        // it is not written at all.
        if (ownFolderOf(path).isEmpty()) {
            *error = QStringLiteral("cannot write %1: it lies outside the install folders").arg(path);
            return false;
        }
        const QString anchor = ToolsLayout::anchorOf(path);
        // Folders made here are noted in madeFolders even when a later step of this write fails,
        // so undo finds them.
        if (!HomeFiles::makeFolders(anchor, QFileInfo(path).path(), &madeFolders, error))
            return false;
        HomeFiles::Entry there;
        QString link;
        const HomeFiles::Reach reach = HomeFiles::readEntry(anchor, path, &there, &link);
        if (reach == HomeFiles::Reach::ThroughLink) {
            *error = QStringLiteral("cannot write %1: %2").arg(path, HomeFiles::throughLink(path, link));
            return false;
        }
        // Renaming would move the whole folder aside with everything in it, so a folder is
        // refused.
        if (there.kind == HomeFiles::Entry::Other) {
            *error = QStringLiteral("cannot write %1: a folder is there").arg(path);
            return false;
        }
        const bool earlier = there.kind != HomeFiles::Entry::Nothing;
        if (earlier) {
            // The name aside is in the same folder: zd77.conf becomes zd77.conf.orv-earlier, and
            // the rename does not cross file systems.
            const QString aside = path + QStringLiteral(".orv-earlier");
            if (!HomeFiles::renameFile(anchor, path, aside, error))
                return false;
            // Noted before the new file is written, so a failed write still gets the earlier file
            // back from undo.
            m_aside.append({path, aside});
        }
        if (!HomeFiles::writeFile(anchor, path, bytes, mode, error))
            return false;
        // A path with an earlier file is covered by m_aside. Listing it here too would give undo
        // two ways to treat the same path.
        if (!earlier)
            m_files << path;
        return true;
    }

    bool writeAsoundrc(const QString& path, const QByteArray& before, bool existed, const QByteArray& text,
                       QString* error)
    {
        // The old state is stored before saving, so undo knows it even when the save fails. This
        // file is not moved aside, because save may be writing through the user's link.
        m_rcPath = path;
        m_rcBefore = before;
        m_rcExisted = existed;
        m_rcWritten = true;
        return save(path, text, error);
    }

    // Takes the change back, each removal and rename walked as the writes
    // were: a folder swapped for a link meanwhile is not removed through.
    // Empty, or the first thing that stays, on one line.
    QString undo()
    {
        // A failure does not stop the steps that follow; only the first one is reported.
        QString left;
        // The text is taken by reference and read inside, so it is the one the call in the other
        // argument has just set.
        const auto note = [&left](bool done, const QString& error) {
            if (!done && left.isEmpty())
                left = error;
        };
        QString error;
        // The include line was written last and goes first, before the files it leads to.
        if (m_rcWritten) {
            if (m_rcExisted)
                note(save(m_rcPath, m_rcBefore, &error), error);
            else
                note(HomeFiles::removeFile(ToolsLayout::anchorOf(m_rcPath), m_rcPath, &error), error);
        }
        for (auto it = m_files.crbegin(); it != m_files.crend(); ++it)
            note(HomeFiles::removeFile(ToolsLayout::anchorOf(*it), *it, &error), error);
        // The new file goes before the earlier one is renamed back; when it cannot be removed the
        // rename is not tried, and the earlier file stays under its name aside.
        for (auto it = m_aside.crbegin(); it != m_aside.crend(); ++it) {
            const QString anchor = ToolsLayout::anchorOf(it->first);
            note(HomeFiles::removeFile(anchor, it->first, &error)
                     && HomeFiles::renameFile(anchor, it->second, it->first, &error),
                 error);
        }
        // This comes last because a folder can only go once the files above have left it.
        removeMadeFolders(madeFolders);
        return left;
    }

    // The change stays: the earlier files moved aside go.
    void keep()
    {
        // After this the earlier files are gone and undo could not bring them back, so it may run
        // only once the activation has succeeded. A removal that fails here is not reported.
        for (const auto& [path, aside] : std::as_const(m_aside))
            HomeFiles::removeFile(ToolsLayout::anchorOf(aside), aside);
    }

private:
    QStringList m_files;
    QList<QPair<QString, QString>> m_aside; // a path and its earlier file's name aside
    QString m_rcPath;
    QByteArray m_rcBefore;
    bool m_rcExisted = false;
    bool m_rcWritten = false;
};

QJsonObject SystemdDriverService::Record::toJson() const
{
    // The keys must match those fromJson reads. The paths are stored as plain text and checked
    // again on reading.
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("files"), QJsonArray::fromStringList(files)},
                       {QStringLiteral("folders"), QJsonArray::fromStringList(folders)},
                       {QStringLiteral("asoundrcLine"), asoundrcLine},
                       {QStringLiteral("asoundrcMade"), asoundrcMade},
                       {QStringLiteral("asoundrcLineFeedAdded"), asoundrcLineFeedAdded},
                       {QStringLiteral("rulePrivileged"), rulePrivileged}};
}

bool SystemdDriverService::Record::fromJson(const QJsonObject& o, Record* r)
{
    // These three must be present with the right type. The remaining keys fall back to empty or
    // false when they are absent.
    if (!o.value(QStringLiteral("version")).isString() || !o.value(QStringLiteral("files")).isArray()
        || !o.value(QStringLiteral("folders")).isArray())
        return false;
    r->version = o.value(QStringLiteral("version")).toString();
    r->files = toList(o.value(QStringLiteral("files")));
    r->folders = toList(o.value(QStringLiteral("folders")));
    r->asoundrcLine = o.value(QStringLiteral("asoundrcLine")).toString();
    r->asoundrcMade = o.value(QStringLiteral("asoundrcMade")).toBool();
    r->asoundrcLineFeedAdded = o.value(QStringLiteral("asoundrcLineFeedAdded")).toBool();
    r->rulePrivileged = o.value(QStringLiteral("rulePrivileged")).toBool();
    // An empty version is refused, though the record passed in has been filled by then; a caller
    // must not use it after false.
    return !r->version.isEmpty();
}

// The login item may be null; each use below tests for that.
SystemdDriverService::SystemdDriverService(const QString& payloadFolder, quint16 vendorId, HelperLoginItem* loginItem)
    : m_payload(payloadFolder), m_vendorId(vendorId), m_loginItem(loginItem)
{}

SystemdDriverService::~SystemdDriverService() = default;

void SystemdDriverService::submitActivation(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    // The timer lets the caller return before the delegate hears anything. The service and the
    // delegate are held as plain pointers, so both must live until the event loop has run the
    // request.
    QTimer::singleShot(0, [this, identifier, delegate] { activate(identifier, delegate); });
}

void SystemdDriverService::submitDeactivation(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    // Deferred in the same way as an activation, with the same demand on lifetimes.
    QTimer::singleShot(0, [this, identifier, delegate] { deactivate(identifier, delegate); });
}

QString SystemdDriverService::quoteForSystemd(const QString& program)
{
    // ":" turns variable substitution off; specifiers are expanded all the same.
    QString out = QStringLiteral(":\"");
    // The path /opt/50% off/ZD77Driver becomes :"/opt/50%% off/ZD77Driver". A single percent sign
    // would be read as the start of a specifier, and the quotes keep the space from splitting the
    // path.
    for (QChar c : program) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('%'))
            out += QLatin1String("%%");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

bool SystemdDriverService::run(const QString& program, const QStringList& arguments, QString* error)
{
    // The arguments go to the program as a list, without a shell, so a path with spaces needs no
    // quoting. The call blocks until the program ends or its time is up.
    QProcess p;
    // What the program writes to its error output appears on the installer's own, since the error
    // text below names only the command and its status.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    const QString what = (QStringList{program} + arguments).join(QLatin1Char(' '));
    if (!p.waitForStarted(kCommandTimeoutMs)) {
        *error = what + QStringLiteral(" could not be started");
        return false;
    }
    if (!p.waitForFinished(int(OrvClock::scaled(kCommandTimeoutMs)))) {
        // The killed program is waited for, up to five seconds, so that the QProcess is not
        // destroyed while it still runs.
        p.kill();
        p.waitForFinished(5000);
        *error = what + QStringLiteral(" did not end in time");
        return false;
    }
    // The exit code means nothing after a crash, so the exit status is looked at first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = what + QStringLiteral(" failed with status %1").arg(p.exitCode());
        return false;
    }
    return true;
}

bool SystemdDriverService::systemctl(const QStringList& arguments, QString* error)
{
    // The unit lies in the user's own unit folder, so it is the user's service manager that must
    // be addressed.
    return run(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments, error);
}

bool SystemdDriverService::readRecord(Record* record, bool* present, QString* error) const
{
    QFile f(ToolsLayout::installRecord());
    *present = exists(f.fileName());
    // No record is not an error: the result is true and the caller tells the case by the flag,
    // with the record left untouched.
    if (!*present)
        return true;
    QByteArray text;
    if (!readAll(f.fileName(), &text)) {
        *error = QStringLiteral("cannot read the install record %1").arg(f.fileName());
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // The parsed record is still only text from a file. The checks below must all pass before a
    // caller may remove what it names.
    if (!doc.isObject() || !Record::fromJson(doc.object(), record)) {
        *error = QStringLiteral("the install record %1 is malformed").arg(f.fileName());
        return false;
    }
    // A path the installer puts down never holds a control character (an
    // activation refuses such folders): one in the record is not its own.
    const auto withControl = [&](const QStringList& paths, const char* what) {
        for (const QString& path : paths)
            if (ToolsText::hasControl(path)) {
                *error = QStringLiteral("the install record %1 names %2%3, a path with a control character")
                             .arg(f.fileName(), QLatin1String(what), path);
                return true;
            }
        return false;
    };
    // Checked ahead of the other rules, so a path with a control character is reported as such
    // whatever else is wrong with it.
    if (withControl(record->files, "") || withControl(record->folders, "the folder "))
        return false;
    for (const QString& file : std::as_const(record->files)) {
        // An empty string and a relative path fail here too, since neither lies inside an absolute
        // folder.
        if (ownFolderOf(file).isEmpty()) {
            *error =
                QStringLiteral("the install record %1 names %2, outside the install folders").arg(f.fileName(), file);
            return false;
        }
        if (!isPlainPath(file)) {
            *error = QStringLiteral("the install record %1 names %2, a path with an empty, \".\" or \"..\" component")
                         .arg(f.fileName(), file);
            return false;
        }
        // removeFile would refuse such a path as well, but only in the middle of a removal. Found
        // here, it stops the request before anything has changed.
        if (HomeFiles::reachParent(ToolsLayout::anchorOf(file), file) == HomeFiles::Reach::ThroughLink) {
            *error = QStringLiteral("the install record %1 names %2, reached through a link").arg(f.fileName(), file);
            return false;
        }
    }
    for (const QString& folder : std::as_const(record->folders)) {
        if (!isPlainPath(folder)) {
            *error = QStringLiteral("the install record %1 names the folder %2, a path with an empty, \".\" or \"..\" "
                                    "component")
                         .arg(f.fileName(), folder);
            return false;
        }
        // Folders have a wider rule than files, because the installer may also have had to make
        // the parents of its own folders.
        if (!folderIsOurs(folder)) {
            *error = QStringLiteral("the install record %1 names the folder %2, which the installer does not make")
                         .arg(f.fileName(), folder);
            return false;
        }
        const QString anchor = ToolsLayout::anchorOf(folder);
        // A folder can be an anchor itself, and there is then no way below the anchor to walk.
        if (HomeFiles::isInside(anchor, folder)
            && HomeFiles::reachParent(anchor, folder) == HomeFiles::Reach::ThroughLink) {
            *error = QStringLiteral("the install record %1 names the folder %2, reached through a link")
                         .arg(f.fileName(), folder);
            return false;
        }
    }
    // withoutLine deletes every line equal to this one from the user's file, so a record naming
    // some other line could take away the user's text. An empty line removes nothing and is let
    // through.
    if (!record->asoundrcLine.isEmpty() && record->asoundrcLine != includeLine()) {
        *error = QStringLiteral("the install record %1 names a line of %2 that is not the installer's include line")
                     .arg(f.fileName(), ToolsLayout::asoundrc());
        return false;
    }
    return true;
}

bool SystemdDriverService::copyFile(const QString& from, const QString& to, Record* record, Change* change,
                                    QString* error, bool executable)
{
    OrvRegularFile in;
    QByteArray bytes;
    // The whole file is held in memory, up to the size limit given here, and then written from
    // there.
    if (!in.open(from, OrvRegularFile::kMaxCopyBytes) || !in.readAll(bytes)) {
        *error = QStringLiteral("cannot read %1").arg(from);
        return false;
    }
    // Only the owner's execute bit of the source counts: 0700 becomes 0755 and 0600 becomes 0644.
    const bool runs = executable || (in.mode() & S_IXUSR);
    if (!change->write(to, bytes, error, runs ? 0755 : 0644))
        return false;
    // Listed only once it is written, so the record names no file that a failed copy left out.
    record->files << to;
    return true;
}

bool SystemdDriverService::copyFolder(const QString& from, const QString& to, Record* record, Change* change,
                                      QString* error)
{
    // The target folder is made even when the source holds no files.
    if (!HomeFiles::makeFolders(ToolsLayout::anchorOf(to), to, &change->madeFolders, error))
        return false;
    // Only files are listed, hidden ones included. Their subfolders are made by the writes, so an
    // empty subfolder is not carried over.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting gives the record the same one for the same payload.
    files.sort();
    // With Contents/Info.plist below the source, the file goes to Contents/Info.plist below the
    // target.
    for (const QString& f : std::as_const(files))
        if (!copyFile(f, to + QLatin1Char('/') + QDir(from).relativeFilePath(f), record, change, error))
            return false;
    return true;
}

bool SystemdDriverService::putDown(const QString& version, const QString& identifier,
                                   ExtensionRequestDelegate* delegate, const Record* installed, Record* record,
                                   Change* change, QString* error)
{
    // From here on each failure returns at once and leaves what was done in the change, which
    // activate hands to takeBack.
    record->version = version;
    const QString program = ToolsLayout::installFolder() + QStringLiteral("/ZD77Driver");
    // The driver is forced to be executable, whatever mode it has in the payload, because systemd
    // starts it directly.
    if (!copyFile(payloadPath(m_payload, "ZD77Driver"), program, record, change, error, true)
        || !copyFile(payloadPath(m_payload, "ZD77Driver.version"),
                     ToolsLayout::installFolder() + QStringLiteral("/ZD77Driver.version"), record, change, error))
        return false;
    // The Install section is what enable acts on: it ties the unit to the default target of the
    // user's session manager.
    const QByteArray unit = QStringLiteral("[Unit]\nDescription=ZD77 USB audio driver of Orvane Corvalen\n\n"
                                           "[Service]\nExecStart=%1\nRestart=on-failure\n\n"
                                           "[Install]\nWantedBy=default.target\n")
                                .arg(quoteForSystemd(program))
                                .toUtf8();
    const QString unitPath = ToolsLayout::userUnitFolder() + QLatin1Char('/') + QLatin1String(ToolsLayout::kUnitName);
    if (!change->write(unitPath, unit, error))
        return false;
    record->files << unitPath;

    // The rule: the system's rules folder is the administrator's.
    const QString ruleSource = payloadPath(m_payload, "70-orvane-zd77.rules");
    const QString rule = ToolsLayout::rulesFolder() + QStringLiteral("/70-orvane-zd77.rules");
    // The failed copy may already have made folders. With three listed before and five after, the
    // last two are removed and the list is cut back to three, so the record does not claim them.
    const qsizetype foldersBefore = change->madeFolders.size();
    QString ruleError;
    if (!copyFile(ruleSource, rule, record, change, &ruleError)) {
        removeMadeFolders(change->madeFolders.mid(foldersBefore));
        change->madeFolders.resize(foldersBefore);
        // Told before pkexec starts, since the run blocks until the user has answered its prompt.
        delegate->needsUserApproval(identifier);
        // This must be asked before the command, which puts a file there in either case.
        const bool ruleThere = exists(rule);
        // install makes missing folders itself with -D. Those are not in madeFolders, so neither
        // undo nor a deactivation takes them away.
        if (!run(QStringLiteral("pkexec"),
                 {QStringLiteral("install"), QStringLiteral("-D"), QStringLiteral("-m"), QStringLiteral("0644"),
                  ruleSource, rule},
                 error))
            return false;
        // takeBack removes the file named here, so a rule that was already there must not be
        // named.
        if (!ruleThere)
            change->privilegedRule = rule;
        // This tells a later removal that it may ask for rights through pkexec when a direct one
        // fails.
        record->rulePrivileged = true;
        record->files << rule;
    }

    const QString bundle = ToolsLayout::audioPlugInFolder() + QStringLiteral("/ZD77PlugIn.driver");
    if (!copyFolder(payloadPath(m_payload, "../driver/ZD77PlugIn.driver"), bundle, record, change, error))
        return false;
    const QString module = ToolsLayout::alsaFolder() + QStringLiteral("/libasound_module_pcm_zd77.so");
    if (!copyFile(payloadPath(m_payload, "../driver/alsa/libasound_module_pcm_zd77.so"), module, record, change, error))
        return false;
    // Read before anything of the configuration is written, because the file put down is the
    // payload's text between two added parts.
    QByteArray confText;
    if (!readAll(payloadPath(m_payload, "../driver/alsa/zd77.conf"), &confText)) {
        *error = QStringLiteral("cannot read %1").arg(payloadPath(m_payload, "../driver/alsa/zd77.conf"));
        return false;
    }
    // The first line tells ALSA which library implements the zd77 type, by its full path, since
    // the module does not lie in ALSA's own plug-in folder.
    QByteArray conf = "pcm_type.zd77 { lib " + alsaString(module).toUtf8() + " }\n" + confText;
    conf += "\n# The plug-in bundle the installer put down.\n";
    // For zd77_game this adds pcm.zd77_game.bundle followed by the quoted bundle path.
    for (const char* pcm : kPcms)
        conf += QByteArray("pcm.") + pcm + ".bundle " + alsaString(bundle).toUtf8() + "\n";
    const QString confPath = ToolsLayout::alsaFolder() + QStringLiteral("/zd77.conf");
    if (!change->write(confPath, conf, error))
        return false;
    record->files << confPath;

    // One marked include line in ~/.asoundrc; an earlier install's goes first.
    const QString rc = ToolsLayout::asoundrc();
    const bool rcThere = QFileInfo::exists(rc);
    QByteArray before;
    // A file that is there but cannot be read fails the activation. Taken as empty, it would be
    // overwritten with the include line alone.
    if (rcThere && !readAll(rc, &before)) {
        *error = QStringLiteral("cannot read %1").arg(rc);
        return false;
    }
    record->asoundrcLine = includeLine();
    // Taking the earlier line out first keeps a second activation from adding a second one, and
    // its flag restores the user's own ending.
    const QByteArray base =
        installed ? withoutLine(before, installed->asoundrcLine.toUtf8(), installed->asoundrcLineFeedAdded) : before;
    // Over an earlier install, "a\nL\n" with the flag set goes back to "a" and then to "a\nL\n"
    // again, with the flag set anew.
    const QByteArray text = withLine(base, record->asoundrcLine.toUtf8(), &record->asoundrcLineFeedAdded);
    // On a repeated install the file is there because an earlier one may have made it, so the
    // earlier answer is carried on.
    record->asoundrcMade = installed ? installed->asoundrcMade : !rcThere;

    // The record names every folder made, the login item's too.
    if (installed)
        record->folders = installed->folders;
    if (m_loginItem)
        record->folders += m_loginItem->madeFolders();
    // A repeated install finds most folders in place and makes few, which is why the earlier
    // record's list is added to instead of replaced.
    record->folders += change->madeFolders;
    record->folders.removeDuplicates();
    // The JSON is built here, so every field must have its final value by now. The record does not
    // list itself; deactivate adds it to what it removes.
    if (!change->write(ToolsLayout::installRecord(), QJsonDocument(record->toJson()).toJson(), error))
        return false;
    // When the line is already as it should be, the user's file is not touched, and undo has
    // nothing to restore.
    return text == before || change->writeAsoundrc(rc, before, rcThere, text, error);
}

bool SystemdDriverService::removeInstalled(const Record& record, const Record& kept, QString* error)
{
    // With a and b recorded and a and c kept, only b goes: the path a now holds the new version's
    // file. A deactivation keeps an empty record, so every file goes.
    for (const QString& f : record.files) {
        if (kept.files.contains(f))
            continue;
        // A file that is already gone counts as removed, so a removal that stopped halfway can be
        // run again.
        if (HomeFiles::removeFile(ToolsLayout::anchorOf(f), f))
            continue;
        // Only the rule, and only one put down with pkexec, is worth another prompt. Other
        // failures end the loop and leave the remaining files.
        if (record.rulePrivileged && f.endsWith(QLatin1String("/70-orvane-zd77.rules"))) {
            if (run(QStringLiteral("pkexec"), {QStringLiteral("rm"), QStringLiteral("-f"), QStringLiteral("--"), f},
                    error))
                continue;
        } else {
            *error = QStringLiteral("cannot remove %1").arg(f);
        }
        return false;
    }
    return true;
}

QString SystemdDriverService::takeBack(Change* change, const Record* installed)
{
    QString ignored;
    const QString unit = QLatin1String(ToolsLayout::kUnitName);
    // The unit is disabled while its file is still there. A failed enable may have linked or
    // started it all the same.
    if (change->enableTried)
        systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit}, &ignored);
    const QString left = change->undo();
    // The rule was written outside the change's own list, so undo does not know of it.
    if (!change->privilegedRule.isEmpty())
        run(QStringLiteral("pkexec"),
            {QStringLiteral("rm"), QStringLiteral("-f"), QStringLiteral("--"), change->privilegedRule}, &ignored);
    // systemd must read the restored unit file before the earlier unit is enabled again.
    if (change->reloadTried || installed)
        systemctl({QStringLiteral("daemon-reload")}, &ignored);
    // activate disabled the earlier unit before it wrote anything, so putting its files back is
    // not enough to have it running.
    if (installed)
        systemctl({QStringLiteral("enable"), QStringLiteral("--now"), unit}, &ignored);
    // Only what undo could not restore is returned; the commands here are tried once and their
    // failures dropped.
    return left;
}

void SystemdDriverService::activate(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    QString error;
    // The login item was switched ahead of the request, so a failure puts it back. The error is
    // captured by reference: what it holds at the moment of the call is sent.
    auto fail = [&](int code = 1) {
        if (m_loginItem)
            m_loginItem->restore();
        delegate->didFailWithError(identifier, code, error);
    };
    error = ToolsLayout::layoutError();
    if (error.isEmpty())
        error = ToolsLayout::linkError(ToolsLayout::writtenFolders());
    // The login item switched with the request: an entry that could not be
    // written (one that is a link, say) fails it.
    if (error.isEmpty() && m_loginItem)
        error = m_loginItem->error();
    if (!error.isEmpty())
        return fail();
    // A payload with a part missing is found here, while the earlier version still runs.
    // Info.plist stands in for the whole bundle.
    for (const char* item :
         {"ZD77Driver", "70-orvane-zd77.rules", "ZD77Driver.version", "../driver/ZD77PlugIn.driver/Contents/Info.plist",
          "../driver/alsa/libasound_module_pcm_zd77.so", "../driver/alsa/zd77.conf"})
        if (!QFileInfo::exists(payloadPath(m_payload, item))) {
            error = QStringLiteral("the payload is incomplete: %1 is missing").arg(payloadPath(m_payload, item));
            return fail();
        }
    QByteArray versionText;
    readAll(payloadPath(m_payload, "ZD77Driver.version"), &versionText);
    // Trimming drops the final line feed. A version file that gives no text ends in the check
    // below, so the result of the read is not looked at.
    const QString version = QString::fromUtf8(versionText).trimmed();
    if (version.isEmpty()) {
        error = QStringLiteral("%1 names no version").arg(payloadPath(m_payload, "ZD77Driver.version"));
        return fail();
    }
    Record installed;
    bool present = false;
    if (!readRecord(&installed, &present, &error))
        return fail();
    // The delegate is asked only when there is an earlier install, and it is asked even when both
    // versions are the same.
    if (present
        && delegate->actionForReplacing(identifier, installed.version, version)
               == ExtensionRequestDelegate::ReplacementAction::Cancel) {
        error = QStringLiteral("The request was canceled");
        return fail(ExtensionRequestDelegate::kErrorRequestCanceled);
    }
    // Every path the record will name must read back as it was written.
    for (const QString& folder : ToolsLayout::installerFolders()
                                     + QStringList{ToolsLayout::autostartFolder(), ToolsLayout::home()})
        if (ToolsText::hasControl(folder)) {
            error = QStringLiteral("the folder %1 holds a control character: nothing is installed there").arg(folder);
            return fail();
        }
    // Only this folder needs the check, as the program's path is the folder with a fixed name
    // added.
    if (!systemdCanRun(ToolsLayout::installFolder())) {
        error = QStringLiteral("systemd cannot start a program in %1: its path holds a quote, a backslash or a "
                               "control character")
                    .arg(ToolsLayout::installFolder());
        return fail();
    }
    const QString alsa = ToolsLayout::alsaFolder();
    // Either character would break the include line: the bracket ends the file name early, and a
    // line feed would split the one marked line in two.
    if (alsa.contains(QLatin1Char('>')) || alsa.contains(QLatin1Char('\n'))) {
        error = QStringLiteral("the folder %1 cannot be named in an ALSA include").arg(alsa);
        return fail();
    }
    const QString unit = QLatin1String(ToolsLayout::kUnitName);
    // The earlier unit stops first, as a deactivation stops it.
    if (present && !systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit}, &error))
        return fail();
    Change change;
    Record record;
    // Null on a first install; putDown and takeBack both choose their course by it.
    const Record* earlier = present ? &installed : nullptr;
    bool ok = putDown(version, identifier, delegate, earlier, &record, &change, &error);
    if (ok) {
        change.reloadTried = true;
        // systemd has to read the new unit file before enable can act on it.
        ok = systemctl({QStringLiteral("daemon-reload")}, &error);
    }
    if (ok) {
        change.enableTried = true;
        ok = systemctl({QStringLiteral("enable"), QStringLiteral("--now"), unit}, &error);
    }
    if (!ok) {
        // The reason for the failure stays in front, and what could not be restored is added
        // behind it.
        if (const QString left = takeBack(&change, earlier); !left.isEmpty())
            error += QStringLiteral("; not taken back: ") + left;
        return fail();
    }
    // The new unit is enabled and started by now, so the way back to the earlier files is no
    // longer needed.
    change.keep();
    if (present) {
        // What the earlier version had and this one has not.
        QString ignored;
        // The new version already runs, so an old file that cannot be removed does not fail the
        // request.
        removeInstalled(installed, record, &ignored);
    }
    QString udevError;
    // Reloading makes udev read the new rule, and the trigger applies it to devices already
    // plugged in. The vendor is written as sysfs shows it, four hexadecimal digits with leading
    // zeros: 0xabc gives 0abc.
    const bool udev =
        run(QStringLiteral("udevadm"), {QStringLiteral("control"), QStringLiteral("--reload-rules")}, &udevError)
        && run(QStringLiteral("udevadm"),
               {QStringLiteral("trigger"), QStringLiteral("--action=add"), QStringLiteral("--subsystem-match=usb"),
                QStringLiteral("--attr-match=idVendor=%1").arg(m_vendorId, 4, 16, QLatin1Char('0'))},
               &udevError);
    // A udev failure does not undo the install. The rule is in place and is read at the next start
    // of the system, which is what the second result says.
    delegate->didFinishWithResult(identifier, udev ? ExtensionRequestDelegate::Completed
                                                   : ExtensionRequestDelegate::WillCompleteAfterReboot);
}

void SystemdDriverService::deactivate(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    QString error;
    // Like the one in activate, with a fixed code: the login item goes back and the current error
    // text is sent.
    auto fail = [&] {
        if (m_loginItem)
            m_loginItem->restore();
        delegate->didFailWithError(identifier, 1, error);
    };
    // The record is read from the install folder, so the way to it first;
    // with nothing installed the other folders are not looked at.
    error = ToolsLayout::layoutError();
    if (error.isEmpty())
        error = ToolsLayout::linkError({ToolsLayout::installFolder()});
    if (!error.isEmpty())
        return fail();
    Record record;
    bool present = false;
    if (!readRecord(&record, &present, &error))
        return fail();
    // This answer bypasses fail(), so with nothing installed the login item stays as it was
    // switched.
    if (!present)
        return delegate->didFailWithError(identifier, ExtensionRequestDelegate::kErrorExtensionNotFound,
                                          QStringLiteral("not found"));
    error = ToolsLayout::linkError(ToolsLayout::writtenFolders());
    if (!error.isEmpty())
        return fail();

    // Everything to remove must be removable before anything goes.
    const QString rc = ToolsLayout::asoundrc();
    QByteArray rcText;
    const bool rcThere = QFileInfo::exists(rc);
    if (rcThere && !readAll(rc, &rcText)) {
        error = QStringLiteral("cannot read %1").arg(rc);
        return fail();
    }
    // The user's text without the include line; equal to the text read when the line is not there.
    const QByteArray rcKept = withoutLine(rcText, record.asoundrcLine.toUtf8(), record.asoundrcLineFeedAdded);
    // The file goes only when the installer made it and nothing else is in it. If the user has
    // added a line, or had an empty file before, the file stays.
    const bool rcRemoved = rcThere && rcKept.isEmpty() && record.asoundrcMade;
    QStringList removed = record.files;
    removed << ToolsLayout::installRecord();
    for (const QString& f : std::as_const(removed)) {
        const bool privileged = record.rulePrivileged && f.endsWith(QLatin1String("/70-orvane-zd77.rules"));
        // Removing a file takes write permission on its folder, so that is what is tested. A file
        // already gone needs none, and a rule put down with pkexec is removed with its rights.
        if (exists(f) && !privileged && !HomeFiles::parentWritable(ToolsLayout::anchorOf(f), f)) {
            error = QStringLiteral("cannot remove %1: its folder cannot be written").arg(f);
            return fail();
        }
    }
    // save follows a link to the file it names, so the rights that count are those of the target
    // and of its folder, where the temporary file is made.
    const QFileInfo rcTarget(QFileInfo(rc).canonicalFilePath());
    // Tested only when the text will change. Removing the file also needs its own folder to be
    // writable, which differs from the target's when it is a link.
    if (rcThere && rcKept != rcText
        && (!rcTarget.isWritable() || !QFileInfo(rcTarget.path()).isWritable()
            || (rcRemoved && !QFileInfo(QFileInfo(rc).path()).isWritable()))) {
        error = QStringLiteral("cannot write %1").arg(rc);
        return fail();
    }

    const QString unit = QLatin1String(ToolsLayout::kUnitName);
    // The first change of a deactivation: the driver is stopped before its files go.
    if (!systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit}, &error))
        return fail();
    // Three cases: the file is removed, it is saved without the line, or it is left alone because
    // the line was not in it.
    if (rcRemoved ? !HomeFiles::removeFile(ToolsLayout::anchorOf(rc), rc, &error)
                  : rcKept != rcText && !save(rc, rcKept, &error)) {
        QString ignored;
        // None of the driver's files has been removed yet, so the unit can be enabled again.
        systemctl({QStringLiteral("enable"), QStringLiteral("--now"), unit}, &ignored);
        return fail();
    }
    // A failure here leaves the record in place, so another deactivation can go on from where this
    // one stopped.
    if (!removeInstalled(record, Record(), &error))
        return fail();
    // The record goes only after every file it names, since without it the rest could no longer be
    // found.
    HomeFiles::removeFile(ToolsLayout::anchorOf(ToolsLayout::installRecord()), ToolsLayout::installRecord());
    // Only the folders that are empty now, the innermost first.
    QStringList folders = record.folders;
    // The list joins folders from several activations and the login item, so its order is not
    // innermost first. Counting slashes sets that right: /h/a/b has three and comes before /h/a
    // with two.
    std::stable_sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return QDir::cleanPath(a).count(QLatin1Char('/')) > QDir::cleanPath(b).count(QLatin1Char('/'));
    });
    // A folder that another program or the user has put something into stays, and that is not a
    // failure.
    for (const QString& folder : std::as_const(folders))
        HomeFiles::removeEmptyFolder(ToolsLayout::anchorOf(folder), folder);
    // The files and the record are gone by now, so this failure is told without putting the login
    // item back.
    if (!systemctl({QStringLiteral("daemon-reload")}, &error))
        return delegate->didFailWithError(identifier, 1, error);
    delegate->didFinishWithResult(identifier, ExtensionRequestDelegate::Completed);
}
