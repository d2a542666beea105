#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// The application's Qt message handler: coloured lines on standard error and
// time-stamped lines in dated, rotated files under the logs folder.
//   line:  "[hh:mm:ss zzz]" + "[D] " / "[I] " / "[W] " / "[C] " / "[F] " + message,
//          the message led by "[category] " when it comes through a named
//          logging category ("[orv.corelib] ...", "[orv.settings] ...")
//   files: "Orvane_Vantor.<number>.<yyyyMMddhhmmss>.log", the current one
//          numbered 0; at start and after ~10 MiB the older ones are
//          renumbered and at most four old files are kept.
class OrvLogger
{
public:
    static constexpr qint32 kRotateBytes = 10485761; // more than 10 MiB
    static constexpr int kKeptOldFiles = 4;

    // Installs the handler with a level filter ("info_warning_critical_fatal"
    // and the like); the settings store says which filter is in force.
    static void install(const QString& filter);
    static void rotate();
    static void open();
    static void close();
    static QString logName(int number, QString stamp);
    static QString logFolder();
    static void orvMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& message);
};
