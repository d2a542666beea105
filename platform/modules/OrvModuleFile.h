#pragma once
// The program's modules: libraries it opens only when a feature first needs
// them (the web engine, sound decoding, animated-picture resizing), so that
// their dependencies stay out of an idle program. A module is exactly one
// file of the program's own library folder (../Frameworks beside the
// program), opened by its full path: never through a search path or a folder
// that input can name. Programs whose executable lives elsewhere (tests, the
// screenshot program) name the folder with setFolder() before the first use.
//
// A module stays loaded for the rest of the run. One folder serves the whole
// process (this library is shared, so the program and its plug-in libraries
// see the same setting). GUI thread or a worker: open() is serialised.

#include <QtCore/QFunctionPointer>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#if defined(ORVMODULES_LIBRARY)
#  define ORV_MODULES_EXPORT Q_DECL_EXPORT
#else
#  define ORV_MODULES_EXPORT Q_DECL_IMPORT
#endif

class ORV_MODULES_EXPORT OrvModuleFile
{
public:
    // The modules' folder: the one set, else <program dir>/../Frameworks.
    static QString folder();
    // Empty restores the program's own folder.
    static void setFolder(const QString& folder);
    // The full path of `fileName` in folder().
    static QString path(const QString& fileName);

    // Opens `fileName` of folder() and resolves `symbol`. Null where the file
    // is missing, cannot be opened or lacks the symbol; `reason` then says
    // which (naming the file). Opening a module twice is cheap.
    static QFunctionPointer open(const QString& fileName, const char* symbol, QString& reason);

private:
    OrvModuleFile() = delete;
};
