#pragma once
// The record of the plug-in libraries that the application itself installed
// into its dlls folder, so that a copy found there is opened only when it is
// the file that was installed: a library planted in the folder, or changed
// after its install, would otherwise shadow the library delivered with the
// application.
//
// The record is the file "installed-libraries.json" in the dlls folder: a JSON
// object keyed by the library's file name (as it lies in the dlls folder, for
// example "libBridgeTwitch.so"), each value an object whose "sha256" is the
// SHA-256 of the installed file as 64 hexadecimal digits:
//   {"libBridgeTwitch.so": {"sha256": "9f86d0..."}}
// The install operation writes it; loading only reads it.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class InstalledLibraries
{
public:
    static constexpr const char* kRecordFileName = "installed-libraries.json";

    enum class Verdict {
        Missing,     // no such file in the dlls folder
        Recorded,    // the file is the one the install recorded
        NotRecorded, // no record names it
        Changed,     // its content differs from the recorded one
        Unreadable,  // the file or the record cannot be read
    };

    // Judges the file `fileName` of the dlls folder against the record.
    static Verdict check(const QString& fileName);
    static QString toString(Verdict verdict);

    // Records `sha256` for `fileName` / drops its entry; the record file is
    // replaced whole or not at all. A record that cannot be read starts anew.
    static bool record(const QString& fileName, const QByteArray& sha256);
    static bool forget(const QString& fileName);

    // Lower-case hexadecimal SHA-256 of a file; empty when it cannot be read.
    static QByteArray sha256Of(const QString& path);

private:
    InstalledLibraries() = delete;
};
