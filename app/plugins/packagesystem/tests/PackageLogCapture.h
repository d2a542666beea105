#pragma once
// Every log line of the test process, kept as "<level> <text>" (debug lines
// of the package system included), for the package repository's and the
// package settings' tests. Lines other than debug still reach the previous
// handler.

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

namespace PackageLogCapture {

inline QStringList& lines()
{
    static QStringList captured;
    return captured;
}

inline QtMessageHandler& previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    static const char* const kLevels[] = {"debug", "warning", "critical", "fatal", "info"};
    lines().append(QLatin1String(kLevels[type]) + QLatin1Char(' ') + text);
    if (previous() && type != QtDebugMsg)
        previous()(type, context, text);
}

inline void start()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.packagesystem.debug=true"));
    previous() = qInstallMessageHandler(capture);
}

inline void stop()
{
    qInstallMessageHandler(previous());
}

// Whether a captured line begins with `start`.
inline bool logged(const QString& start)
{
    for (const QString& line : std::as_const(lines()))
        if (line.startsWith(start))
            return true;
    return false;
}

} // namespace PackageLogCapture
