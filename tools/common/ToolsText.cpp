#include "ToolsText.h"

#include <QtCore/QtGlobal>

namespace ToolsText {

namespace {

QtMessageHandler g_previous = nullptr;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previous)
        g_previous(type, context, printable(message));
}

} // namespace

void installMessageFilter()
{
    g_previous = qInstallMessageHandler(&filter);
}

} // namespace ToolsText
