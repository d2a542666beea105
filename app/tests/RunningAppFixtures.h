#pragma once
// Small pieces that several running-program tests share: a start with a
// fresh log, a log line's time, a file's lines, the fixture service library
// installed in a home, and an action on a cell of the panel's first page.

#include "RunningAppHarness.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTime>

namespace RunningAppFixtures {

// `app` started with the log of each earlier run and the control report at
// `reportFile` gone (what a run's quit wrote is read from them), its channel
// taken and its event loop running (the quit signal is read there); its
// output to outputFile when given.
inline bool startAfresh(RunningAppHarness& run, QProcess& app, const QString& reportFile,
                        const QString& outputFile = QString())
{
    QDir(run.logFolder()).removeRecursively();
    QFile::remove(reportFile);
    return run.start(app, {}, true, outputFile) && run.acceptChannel()
           && run.waitForLog(QStringLiteral("MainController::getWidgetById"), 60000);
}

// The time of day of the last log line holding `text`, or an invalid time.
inline QTime loggedAt(const QString& log, const QString& text)
{
    const qsizetype at = log.lastIndexOf(text);
    if (at < 0)
        return QTime();
    const qsizetype lineStart = log.lastIndexOf(QLatin1Char('\n'), at) + 1;
    static const QRegularExpression stamp(QStringLiteral("\\[(\\d\\d:\\d\\d:\\d\\d \\d\\d\\d)\\]"));
    const QRegularExpressionMatch m = stamp.match(log.mid(lineStart, at - lineStart + text.size()));
    return m.hasMatch() ? QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss zzz")) : QTime();
}

// The non-empty lines of the file at `path`; none when it cannot be read.
inline QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The service library at `source` copied into the dlls folder of
// `configFolder` with its install record, as the program's own install
// leaves a library there (an earlier copy is replaced).
inline bool installServiceLibrary(const QString& configFolder, const QString& source)
{
    const QString dlls = configFolder + QStringLiteral("/dlls");
    const QString target = dlls + QLatin1Char('/') + QFileInfo(source).fileName();
    QFile::remove(target);
    if (!QDir().mkpath(dlls) || !QFile::copy(source, target))
        return false;
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sha = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    QFile record(dlls + QStringLiteral("/installed-libraries.json"));
    if (!record.open(QIODevice::WriteOnly))
        return false;
    record.write(QJsonDocument(QJsonObject{{QFileInfo(source).fileName(),
                                            QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(sha)}}}})
                     .toJson());
    return true;
}

// An action on the cell of the page the panel shows first, at `column` of
// its first row.
inline RunningAppHarness::KeyAction firstPageCell(const QString& id, const QString& category,
                                                  const QJsonObject& payload, int column)
{
    RunningAppHarness::KeyAction a{id, category, payload, column};
    a.slot = QStringLiteral("widget");
    a.page = 2;
    return a;
}

} // namespace RunningAppFixtures
