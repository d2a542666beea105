#pragma once
// The two C entry points of a plug-in library and the library file name.
//
// A library exports sdk() (the SDK level it was built against) and instance()
// (a new library object that the caller owns). ORV_PLUGIN_LIBRARY(Class)
// defines both for a library class.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class IBuiltInPackageLibrary;

namespace KxPluginLibrary {

// The level every library of this SDK reports, and the least a host accepts.
inline constexpr int kSdkLevel = 4;
inline constexpr int kMinimumSdkLevel = 4;

inline constexpr char kSdkSymbol[] = "sdk";
inline constexpr char kInstanceSymbol[] = "instance";

using SdkFunction = int (*)();
using InstanceFunction = IBuiltInPackageLibrary* (*)();

// "lib" + source + the platform's shared-library suffix.
inline QString libraryFileName(const QString& source)
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("lib") + source + QStringLiteral(".dylib");
#elif defined(Q_OS_WIN)
    return QStringLiteral("lib") + source + QStringLiteral(".dll");
#else
    return QStringLiteral("lib") + source + QStringLiteral(".so");
#endif
}

} // namespace KxPluginLibrary

#define ORV_PLUGIN_LIBRARY(LibraryClass)                                                     \
    extern "C" Q_DECL_EXPORT int sdk() { return KxPluginLibrary::kSdkLevel; }                \
    extern "C" Q_DECL_EXPORT IBuiltInPackageLibrary* instance() { return new LibraryClass(); }
