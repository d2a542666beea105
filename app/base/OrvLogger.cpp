/*
 * Writes log messages to stderr and to a current file, and keeps a limited number of older files.
 * install() has to come first, since it sets the folder and makes orvMessageOutput() Qt's message
 * handler; open() then starts the first file, and from there on the handler itself rotates once
 * enough bytes have been counted. All of them share one LoggerState. Its mutex is held by open(),
 * close() and the handler, while rotate() and the helpers with "Locked" in their names take no
 * lock of their own.
 */
#include "base/OrvLogger.h"
#include "base/BaseLog.h"

#include "OrvPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_LOGGING_CATEGORY(lcBase, "orv.base")

namespace {

struct LoggerState
{
    QDir folder;
    QString filter;
    QFile file;
    // Writes into `file` and is declared after it, so it is destroyed first and can still flush
    // into an existing file.
    std::unique_ptr<QTextStream> stream;
    qint32 byteCount = 0;
    QMutex lock;
};

LoggerState& state()
{
    static LoggerState s;
    return s;
}

// The result must not hold a dot: rotate() splits file names at dots and expects the number in the
// second part and the stamp in the third.
QString baseName()
{
    return QString::fromLatin1(OrvPaths::kFamilyFolderName).replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The stream goes first, because its destructor may still write buffered text into the file.
void closeLocked(LoggerState& s)
{
    s.stream.reset();
    if (s.file.isOpen())
        s.file.close();
}

// A message of a named category carries it in front: "[orv.settings] text".
// Messages of Qt's default category stay as they are.
QString withCategory(const QMessageLogContext& context, const QString& message)
{
    if (!context.category || qstrcmp(context.category, "default") == 0)
        return message;
    return QLatin1Char('[') + QLatin1String(context.category) + QLatin1String("] ") + message;
}

} // namespace

QString OrvLogger::logName(int number, QString stamp)
{
    if (stamp.isEmpty())
        return QStringLiteral("%1.%2.log").arg(baseName()).arg(number);
    return QStringLiteral("%1.%2.%3.log").arg(baseName()).arg(number).arg(stamp);
}

QString OrvLogger::logFolder()
{
    return state().folder.path();
}

void OrvLogger::install(const QString& filter)
{
    LoggerState& s = state();
    const QString folder = OrvPaths::ensure(OrvPaths::Logs);
    s.folder = QDir(folder.isEmpty() ? OrvPaths::path(OrvPaths::Logs) : folder);

    s.filter = filter;
    // Logged before the handler is installed, so this line still goes to the handler in place
    // until now.
    qCInfo(lcBase).noquote() << "App Log output filter: " + s.filter;
    qInstallMessageHandler(&OrvLogger::orvMessageOutput);
}

// Raises the number of each stamped file by one and then deletes the oldest. The current file has
// to be closed before, and the handler calls this with the mutex held, so nothing in here may lock
// it again.
void OrvLogger::rotate()
{
    LoggerState& s = state();
    const QStringList names = s.folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Unsorted);
    // (stamp, number) of every numbered file. Files that share a stamp (two
    // starts within one second) are all kept apart, so no rename lands on an
    // existing file.
    QList<QPair<QString, int>> entries;
    for (const QString& name : names) {
        const QStringList parts = name.split(QLatin1Char('.'), Qt::KeepEmptyParts);
        if (parts.size() < 3)
            continue;
        bool ok = false;
        int number = parts.at(1).toInt(&ok, 10);
        if (!ok)
            number = 0;
        entries.append({parts.at(2), number});
    }
    // Oldest first: ascending stamp, and within one stamp the higher number.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // With numbers 0 and 1 under one stamp, 1 is renamed to 2 first, which frees the name that
        // 0 then takes. The other order would find 1 still in use.
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    for (const auto& entry : entries) {
        const QString from = s.folder.filePath(logName(entry.second, entry.first));
        if (QFile::exists(from))
            QFile::rename(from, s.folder.filePath(logName(entry.second + 1, entry.first)));
    }
    // The list is sorted oldest first, so the surplus is at its front: with five entries and three
    // to keep, i runs over 0 and 1. The files already carry their raised numbers, hence the + 1.
    for (int i = 0; i + kKeptOldFiles < entries.size(); ++i)
        QFile::remove(s.folder.filePath(logName(entries[i].second + 1, entries[i].first)));
}

namespace {

// Starts a new current file. Problems are returned instead of logged, so the
// message handler can call this while it holds its lock.
QStringList openLocked(LoggerState& s)
{
    QStringList problems;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString path = s.folder.filePath(OrvLogger::logName(0, stamp));
    // The file must be closed at this point, as a QFile may not change its name while open.
    s.file.setFileName(path);
    if (s.file.exists()) {
        const bool removed = s.file.remove();
        problems << QStringLiteral("log file remove %1 %2").arg(removed ? QStringLiteral("true") : QStringLiteral("false"),
                                                                s.file.errorString());
    }
    if (s.file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        s.stream = std::make_unique<QTextStream>(&s.file);
        s.stream->setEncoding(QStringConverter::Utf8);
        s.byteCount = 0;
    } else {
        // Without a stream the handler goes on writing to stderr only.
        s.stream.reset();
        problems << QStringLiteral("Can not open log file %1 %2").arg(path, s.file.errorString());
    }
    return problems;
}

} // namespace

void OrvLogger::open()
{
    // The problems are logged after the inner block has released the mutex. qCCritical leads to
    // orvMessageOutput() on this same thread, which would otherwise wait for itself.
    QStringList problems;
    {
        LoggerState& s = state();
        QMutexLocker locker(&s.lock);
        problems = openLocked(s);
    }
    for (const QString& problem : problems)
        qCCritical(lcBase).noquote() << problem;
}

void OrvLogger::close()
{
    LoggerState& s = state();
    QMutexLocker locker(&s.lock);
    closeLocked(s);
}

void OrvLogger::orvMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LoggerState& s = state();
    QMutexLocker locker(&s.lock);

    const QByteArray text = withCategory(context, message).toLocal8Bit();
    const QByteArray time = QTime::currentTime().toString(QStringLiteral("[hh:mm:ss zzz]")).toLatin1();
    // An estimate of the file's size, with a fixed allowance for time and tag. Messages that the
    // filter drops are counted too, so rotation can come before the file itself reaches
    // kRotateBytes.
    s.byteCount += qint32(text.size()) + 20;

    // Stays null when the filter does not name the message's type, which keeps the message out of
    // the file as well. The filter is searched as plain text, so "warning critical" lets both
    // types through; info messages pass without a test.
    const char* tag = nullptr;
    switch (type) {
    case QtDebugMsg:
        if (s.filter.contains(QLatin1String("debug"))) {
            fprintf(stderr, "\33[1;37m%s D: %s\33[0m\n", time.constData(), text.constData());
            tag = "[D] ";
        }
        break;
    case QtWarningMsg:
        if (s.filter.contains(QLatin1String("warning"))) {
            fprintf(stderr, "\33[1;33m%s W: %s\33[0m\n", time.constData(), text.constData());
            tag = "[W] ";
        }
        break;
    case QtCriticalMsg:
        if (s.filter.contains(QLatin1String("critical"))) {
            fprintf(stderr, "\33[1;31m%s C: %s\33[0m\n", time.constData(), text.constData());
            tag = "[C] ";
        }
        break;
    case QtFatalMsg:
        if (s.filter.contains(QLatin1String("fatal"))) {
            fprintf(stderr, "\33[1;35m%s F: %s (%s:%u, %s)\33[0m\n", time.constData(), text.constData(),
                    context.file ? context.file : "", unsigned(context.line),
                    context.function ? context.function : "");
            tag = "[F] ";
        }
        break;
    case QtInfoMsg:
        fprintf(stderr, "\33[1;32m%s I: %s\33[0m\n", time.constData(), text.constData());
        tag = "[I] ";
        break;
    }

    if (tag && s.stream) {
        *s.stream << QString::fromLatin1(time) << QLatin1String(tag) << QString::fromLocal8Bit(text) << '\n';
        // Flushed after every message, so that the last lines are in the file when the process
        // ends abruptly, as Qt makes it do after a fatal message.
        s.stream->flush();
    }

    if (s.byteCount >= kRotateBytes) {
        // The order matters: the file is closed so that it can be renamed, rotate() moves it from
        // number 0 to 1, and only then is the name with number 0 free for a new file, even within
        // the same second.
        closeLocked(s);
        rotate();
        // Problems go straight to stderr and, if the new file opened, into it, because this code
        // is already inside the message handler with the mutex held.
        for (const QString& problem : openLocked(s)) {
            const QByteArray line = problem.toLocal8Bit();
            fprintf(stderr, "\33[1;31m%s C: %s\33[0m\n", time.constData(), line.constData());
            if (s.stream) {
                *s.stream << QString::fromLatin1(time) << QLatin1String("[C] ") << problem << '\n';
                s.stream->flush();
            }
        }
    }
}
