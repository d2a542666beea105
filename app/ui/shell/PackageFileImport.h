#pragma once
// The import of a widget package file that the user picks, shared by the
// drawer's import button and the ZD44 panel editor's. The chosen file is
// copied into a fresh work folder of the application and the copy is checked
// against the original; 1000 ms later (OrvClock) an UnzipThread unpacks that
// copy into the package's own temporary folder. When the thread has ended the
// work folder (and only it) is deleted, the caller's completion runs, and the
// thread is released. The user's file and the downloads folder are never
// written or removed; each caller raises its own events.

#include <QtCore/QString>

#include <functional>

class QObject;
class QWidget;

namespace PackageFileImport {

inline constexpr int kUnzipStartMs = 1000;

// The file dialog ("Widget Package", one filter for "*.corvalenApp") at
// `startFolder`; empty when the user cancelled.
QString askPackageFile(QWidget* parent, const QString& startFolder);

// Runs on the GUI thread once the unpacking has ended: the chosen file's
// complete base name and the folder the package was unpacked into (empty or
// missing when the archive was refused).
using Completion = std::function<void(const QString& packageName, const QString& packageFolder)>;

// Starts the import of `chosen`. The work belongs to `context`: when it goes
// first, nothing more runs. Returns the package id (a UUID without braces,
// the name of the unpack folder), or an empty string when the file could not
// be copied; then nothing was started and nothing is left behind.
QString start(QObject* context, const QString& chosen, Completion done);

} // namespace PackageFileImport
