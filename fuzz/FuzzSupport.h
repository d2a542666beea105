#pragma once
// Shared by the fuzz targets: the Qt application object, quiet logging, a
// scratch file that stands for the file a parser reads, the split of one input
// into parts, and a check that stops the run like a crash.

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace FuzzSupport {

// Messages below critical are dropped (a target runs its parser many
// thousand times a second); ORV_FUZZ_VERBOSE=1 keeps them all. A fatal message
// still aborts, which libFuzzer reports as a crash.
inline void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    static const bool verbose = qEnvironmentVariableIntValue("ORV_FUZZ_VERBOSE") != 0;
    if (type == QtFatalMsg) {
        fprintf(stderr, "fatal: %s\n", qPrintable(message));
        abort();
    }
    if (verbose)
        fprintf(stderr, "%s\n", qPrintable(message));
}

// The application object of the process (created once, never destroyed while
// the fuzzer runs) with quiet logging.
template <typename App = QCoreApplication>
inline void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orv-fuzz";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(quietMessages);
    new App(argc, argv);
}

// Stops the run with a message when a property of the parser does not hold;
// libFuzzer keeps the input as a crash.
inline void check(bool condition, const char* what)
{
    if (condition)
        return;
    fprintf(stderr, "property violated: %s\n", what);
    abort();
}

// A folder of the process's own (removed at exit).
inline const QTemporaryDir& scratchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes `bytes` to `name` in the scratch folder and returns its path.
inline QString writeScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchDir().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        abort();
    }
    return path;
}

// Writes a fixture file at `path` (its folder made first); a failure stops
// the run.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the fixture is written");
}

// Puts `bytes` at `path` as a new file (written beside it, then renamed
// over the name): a program that knows a file by its identity sees another
// one, which an overwrite in place of the same size within one tick of the
// file system's clock would not show. Nothing is synced.
inline bool renameInPlace(const QString& path, const QByteArray& bytes)
{
    const QString next = path + QStringLiteral(".fuzz-next");
    QFile file(next);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0;
}

// The whole file, or nothing when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The separator of the parts of one input ("scissors" on a line of its own),
// so that seeds of several parts stay readable text.
inline constexpr char kPartSeparator[] = "\n--8<--\n";

// What an input may leave pending below `roots`: their timers and their
// waits on the thread's free time (objects of class "OrvFreeTime").
inline QList<QObject*> pendingBelow(std::initializer_list<const QObject*> roots)
{
    QList<QObject*> out;
    QSet<QObject*> seen;
    for (const QObject* root : roots)
        for (QObject* object : root->findChildren<QObject*>())
            if ((qobject_cast<QTimer*>(object) || object->inherits("OrvFreeTime")) && !seen.contains(object)) {
                seen.insert(object);
                out.append(object);
            }
    return out;
}

// Deletes what the last input left pending below `roots` (pendingBelow) that
// was not there when `made` was taken: a timer or a wait it started never
// fires here, for no event loop runs. A wait goes whole, with the timer it
// holds as a member.
inline void dropPending(std::initializer_list<const QObject*> roots, const QList<QObject*>& made)
{
    QList<QObject*> drop;
    for (QObject* object : pendingBelow(roots))
        if (!made.contains(object) && !(object->parent() && object->parent()->inherits("OrvFreeTime")))
            drop.append(object);
    qDeleteAll(drop);
}

// The input cut at the first `count - 1` separators; missing parts are empty.
inline QList<QByteArray> splitParts(const uint8_t* data, size_t size, int count)
{
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray separator(kPartSeparator);
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype at = all.indexOf(separator, from);
        if (at < 0)
            break;
        parts.append(all.mid(from, at - from));
        from = at + separator.size();
    }
    parts.append(all.mid(from));
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}

} // namespace FuzzSupport
