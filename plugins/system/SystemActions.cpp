#include "SystemActions.h"

#include "frame/SystemActionsLog.h"
#include "file/PluginOpenFile.h"
#include "hotkey/PluginInputHotkey.h"
#include "media/PluginSystemMultimedia.h"
#include "text/PluginInputText.h"
#include "url/PluginOpenUrl.h"

#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>

namespace {

const char* const kContext = "SystemActions";

const char* const kTitleKeys[] = {
    "LAB_SIDEBAR_GROUP_SYSTEM", "LAB_SIDEBAR_SYSTEM_SWITCH_M1_M2", "LAB_SIDEBAR_SYSTEM_APP_FILE",
    "LAB_SIDEBAR_SYSTEM_HOTKEY", "LAB_SIDEBAR_SYSTEM_TEXT",         "LAB_TITLE_SYS_WINDOWCONTROL",
};

} // namespace

SystemActions::SystemActions(QObject* parent)
    : IBuiltInPackageLibrary(kPackageName, parent)
{
}

SystemActions::~SystemActions()
{
    qCDebug(lcSystemActions) << "SystemActions::~SystemActions()";
}

QMap<QString, QString> SystemActions::mapping()
{
    QMap<QString, QString> titles;
    for (const char* key : kTitleKeys)
        titles.insert(QLatin1String(key), QCoreApplication::translate(kContext, key));
    return titles;
}

KXPlugin* SystemActions::makeWidget(const QString& category, int layout)
{
    using namespace OrvPluginCategories;
    qCDebug(lcSystemActions) << "[dll] makeInstance()" << category << layout;
    KXPlugin* action = nullptr;
    if (category == kSystemWindowsControl) {
        // Not built yet.
        return nullptr;
    }
    if (category == kSystemOpenApp)
        action = new PluginOpenFile();
    else if (category == kSystemOpenUrl)
        action = new PluginOpenUrl();
    else if (category == kSystemText)
        action = new PluginInputText();
    else if (category == kSystemHotkey)
        action = new PluginInputHotkey();
    else if (category == kSystemMultimedia)
        action = new PluginSystemMultimedia();
    if (action)
        action->m_category = category;
    return action;
}
