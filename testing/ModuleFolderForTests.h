#pragma once
// Test programs live outside the program's folder: they name the folder of
// the program's modules (build/Frameworks) before main runs, so that their web
// views, sound players and picture resizing open the modules the program
// would.

#include "OrvModuleFile.h"

#include <QtCore/QString>

namespace OrvModuleFolderForTests {
inline const bool folderSet = (OrvModuleFile::setFolder(QStringLiteral(ORV_MODULE_DIR)), true);
} // namespace OrvModuleFolderForTests
