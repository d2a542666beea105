#pragma once

// Collects the widget package library's log lines ("<level> <text>") for the
// tests that read them, and passes everything but debug lines on.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace {

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    static const char* const kLevels[] = {"debug", "warning", "critical", "fatal", "info"};
    if (QLatin1String(context.category) == QLatin1String("orv.plugins.widgetpackage"))
        g_log.append(QLatin1String(kLevels[type]) + QLatin1Char(' ') + text);
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

[[maybe_unused]] QStringList logMatching(const QString& start)
{
    QStringList lines;
    for (const QString& line : std::as_const(g_log))
        if (line.startsWith(start))
            lines.append(line);
    return lines;
}

} // namespace
