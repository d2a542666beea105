#pragma once
// Text from outside the tools (a file, the environment, a device) in their
// messages: every message of the installer, the helpers and the uninstaller
// is one line (OrvText, which the application shares).

#include "OrvText.h"

namespace ToolsText {

using OrvText::fromBytes;
using OrvText::hasControl;
using OrvText::isControl;
using OrvText::isUtf8;
using OrvText::printable;

// Hands every Qt message (qDebug() and the rest, Qt's own included) to the
// message handler that was installed before, printable.
void installMessageFilter();

} // namespace ToolsText
