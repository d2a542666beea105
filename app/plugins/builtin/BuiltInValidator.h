#pragma once
// Decides whether a folder holds an installable plug-in library package: a
// readable description (CategoryConfig.json) and, beside it, the library it
// names, built for an SDK level this application supports and asking for no
// newer application or SDK than this one. Answers with a code, a fixed
// English text for the code and a requirement text; on success with the
// package's id, title and version name.
//
// The library is never loaded into the application: it is opened by the
// helper program orv-plugin-probe in a process of its own, which reports
// whether it loaded and what its entry points are. The helper is looked for in
// the application's folder; a probe that does not answer, crashes or overruns
// kProbeTimeoutMs counts as a library that cannot be loaded.
//
// Calling thread only; the wait for the helper is bounded (OrvClock).

#include <QtCore/QString>

#include <memory>

namespace BuiltInSystemPrivate {
struct PackageInfo;
}

class BuiltInValidator
{
public:
    // The SDK level this application supports.
    static constexpr int kSupportedSdkLevel = 4;
    // The longest wait for the helper program, before OrvClock's scale.
    static constexpr int kProbeTimeoutMs = 5000;
    static constexpr const char* kProbeProgramName = "orv-plugin-probe";

    enum Code : int
    {
        NoError = 0,
        NoDescription = 1, // "Unable to find CategoryConfig.json"
        UnreadableDescription = 2,
        InvalidDescription = 3,
        InvalidLibrary = 3001, // no sdk or no instance entry point
        UnloadableLibrary = 3002,
        LibraryTooOld = 3003,
        VersionMismatch = 3004, // not produced here
        LibraryTooNew = 3005,
        NoLibraryFile = 3006,
        TooNewForPlatform = 3007 // not produced here
    };

    struct Info
    {
        QString category;    // the package id
        QString title;       // as written in the description, not translated
        QString versionName; // the library's display version
    };

    BuiltInValidator();
    ~BuiltInValidator();
    BuiltInValidator(const BuiltInValidator&) = delete;
    BuiltInValidator& operator=(const BuiltInValidator&) = delete;

    // Checks `dir` with its description file `fileName`; the result is also
    // kept for getInfo.
    int validate(const QString& dir, const QString& fileName);
    // What the last validate found when it gave 0, else null. Valid until the
    // next validate or the validator's end.
    const Info* getInfo() const;

    // The fixed text of a code.
    static QString errorString(int code);
    // The requirement text shown with a code: "Unknown" without a parsed
    // description; "macOS <mac>;<minApp>" for 3005 and 3007; else empty.
    QString query(int code) const;

    // True when the version text `current` is lower than `required`, part by
    // part; false when either is empty.
    static bool isTooOld(const QString& current, const QString& required);

    // The helper program; empty means orv-plugin-probe in the application's folder.
    static void setProbeProgram(const QString& path);
    static QString probeProgram();

private:
    int _validate(const QString& dir, const QString& fileName);

    int m_code = 0;
    Info m_info;
    std::unique_ptr<BuiltInSystemPrivate::PackageInfo> m_package;
};
