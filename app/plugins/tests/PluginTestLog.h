#pragma once
// The call log of the fixture libraries (fixture/) and the Qt messages of a
// test, shared by the plug-in system's tests. Each fixture appends the calls it
// receives to the file named by ORV_FIXTURE_CALL_LOG; captureMessage writes the
// Qt messages into the same file ("qt <level> <text>"), so the order of both is
// visible, and keeps them in `messages` ("<level> <text>").

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace PluginTestLog {

inline QString callLogPath;
inline QStringList messages;
inline QtMessageHandler previousHandler = nullptr;

inline void appendLine(const QString& line)
{
    QFile file(callLogPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

inline void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const char* const kTypes[] = {"debug", "warning", "critical", "fatal", "info"};
    const QString line = QLatin1String(kTypes[type]) + QLatin1Char(' ') + message;
    messages.append(line);
    appendLine(QStringLiteral("qt ") + line);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Points the fixtures at `path` and captures the Qt messages.
inline void start(const QString& path)
{
    callLogPath = path;
    qputenv("ORV_FIXTURE_CALL_LOG", QFile::encodeName(path));
    previousHandler = qInstallMessageHandler(captureMessage);
}

inline void stop()
{
    qInstallMessageHandler(previousHandler);
}

// Lines of the call log (fixture calls and Qt messages), in order.
inline QStringList calls()
{
    QFile file(callLogPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline void clearLogs()
{
    QFile::remove(callLogPath);
    messages.clear();
}

inline QStringList messagesMatching(const QString& pattern)
{
    return messages.filter(QRegularExpression(pattern));
}

} // namespace PluginTestLog
