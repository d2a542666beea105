#pragma once
// Test programs live outside the program's folder: they name the folder of
// the web module (build/Frameworks) before main runs, so that their web views
// open the module the program would.

#include "OrvWebModule.h"

#include <QtCore/QString>

namespace OrvWebModuleForTests {
inline const bool folderSet = (OrvWebModule::setFolder(QStringLiteral(ORV_WEB_MODULE_DIR)), true);
} // namespace OrvWebModuleForTests
