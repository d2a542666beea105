// The built-in action makers of BuiltInPluginSystem: which category ids it
// makes itself, with which key name, and which take a layout index.

#include "plugins/builtin/BuiltInPluginSystem.h"

#include "plugins/PluginsLog.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "plugins/builtin/BuiltInPluginSystemImpl.h"

#include "KXPlugin.h"
#include "constants/OrvPluginCategories.h"

namespace {

struct MakerRow
{
    // A reference, not a copy: it has to name an object that lives as long as the static table, as
    // the category constants do.
    const QString& category;
    const char* keyName; // the name of the category constant, stored in the action
    // Selects the table the maker goes into: true means layoutMakers, false means makers.
    bool layouts;
};

// In the order of registration.
const MakerRow* makerRows(int& count)
{
    using namespace OrvPluginCategories;
    // Being a local static, the table is set up at the first call and the returned pointer stays
    // valid afterwards.
    static const MakerRow rows[] = {
        {kOrvanePageSwitch, "kOrvanePageSwitch", false},
        {kOrvaneMixerVolume, "kOrvaneMixerVolume", false},
        {kOrvaneMixerEffect, "kOrvaneMixerEffect", false},
        {kOrvaneMixerMuteAudioChannel, "kOrvaneMixerMuteAudioChannel", false},
        {kOrvaneMixerSwitchHotkeyProfile, "kOrvaneMixerSwitchHotkeyProfile", false},
        {kOrvaneMixerSwitchMixerProfile, "kOrvaneMixerSwitchMixerProfile", false},
        {kOrvaneMixerSwitchDspProfile, "kOrvaneMixerSwitchDspProfile", false},
        {kOrvaneMixerSwitchKnobProfile, "kOrvaneMixerSwitchKnobProfile", false},
        {kOrvaneMonitor, "kOrvaneMonitor", false},
        {kOrvaneMixSwitch, "kOrvaneMixSwitch", false},
        {kOrvaneSoundboardPlayer, "kOrvaneSoundboardPlayer", false},
        {kOrvaneSoundboardStop, "kOrvaneSoundboardStop", false},
        {kMixerMixerVolumes, "kMixerMixerVolumes", true},
        {kSystemMultiAction, "kSystemMultiAction", false},
        {kSystemDelay, "kSystemDelay", false},
        {kSystemWebView, "kSystemWebView", true},
        {kSystemPanelOff, "kSystemPanelOff", false},
        {kSystemPageIndicator, "kSystemPageIndicator", false},
        {kSystemGroup, "kSystemGroup", false},
        {kSystemGroupBack, "kSystemGroupBack", false},
        {kUnsupportPlugin, "kUnsupportPlugin", false},
    };
    count = int(std::size(rows));
    return rows;
}

} // namespace

// Fills the two maker tables that the methods below search. A maker captures only the key name and
// asks the registry when it is called, so an action class may register after this has run, and a
// replaced constructor takes effect with the next action.
void BuiltInPluginSystem::Impl::initBuiltInPluginMaker()
{
    int count = 0;
    const MakerRow* rows = makerRows(count);
    for (int i = 0; i < count; ++i) {
        const QString keyName = QLatin1String(rows[i].keyName);
        if (rows[i].layouts) {
            layoutMakers.insert(rows[i].category, [keyName](const QString& category, KXPlugin** action, int layout) {
                *action = BuiltInActionRegistry::getInstance()->makeLayoutAction(category, layout);
                // The registry returns null for a class that is not registered, and then there is
                // nothing to mark. The action receives the constant's name, such as
                // "kSystemWebView", not the category id it was made from.
                if (*action)
                    (*action)->m_category = keyName;
            });
        } else {
            makers.insert(rows[i].category, [keyName](const QString& category, KXPlugin** action) {
                *action = BuiltInActionRegistry::getInstance()->makeAction(category);
                if (*action)
                    (*action)->m_category = keyName;
            });
        }
    }
}

// Looks at library packages before the application's own makers, in the same order as
// makeBuiltInPluginInstance(), so both treat a category found in both places as a package widget.
// Callers that do not need the layouts answer may pass null.
bool BuiltInPluginSystem::isBuiltInWidget(const QString& category, bool* hasLayouts) const
{
    const auto package = d->widgetPackages.constFind(category);
    if (package != d->widgetPackages.constEnd()) {
        if (hasLayouts) {
            *hasLayouts = false;
            // The layouts answer comes from the package's record and stays false when that record
            // does not list the widget.
            const QList<BuiltInSystemPrivate::WidgetInfo> subnode = d->repository.query(*package).subnode;
            for (const BuiltInSystemPrivate::WidgetInfo& widget : subnode) {
                if (widget.category == category) {
                    *hasLayouts = !widget.layouts.isEmpty();
                    break;
                }
            }
        }
        return true;
    }
    // For example, kSystemWebView is in layoutMakers and answers true for both; kSystemDelay is in
    // makers, so it is built in but without layouts.
    if (hasLayouts)
        *hasLayouts = d->layoutMakers.contains(category);
    return d->makers.contains(category) || d->layoutMakers.contains(category);
}

// Draws on one of three sources: the package library when the category belongs to one, otherwise
// makers for a negative layout and layoutMakers for zero and above. There is no falling back
// between them: kSystemDelay is found with -1 but gives null with 0, and kSystemWebView the other
// way round.
KXPlugin* BuiltInPluginSystem::makeBuiltInPluginInstance(const QString& category, int layout)
{
    KXPlugin* action = nullptr;
    const auto package = d->widgetPackages.constFind(category);
    if (package != d->widgetPackages.constEnd()) {
        const auto entry = d->loaders.find(*package);
        // A widget's package can be known while its library is not open. A missing entry and an
        // entry without a loader are logged differently, and both end in null.
        if (entry == d->loaders.end()) {
            qCCritical(lcPlugins) << "[BuiltInPluginSystem] no such maker???" << category;
        } else if (!entry->second) {
            qCCritical(lcPlugins) << "[BuiltInPluginSystem] maker not loaded" << category << layout;
        } else {
            qCDebug(lcPlugins) << "[BuiltInPluginSystem] dll make" << category << layout << *package;
            action = entry->second->makeWidget(category, layout);
        }
    } else if (layout < 0) {
        const auto maker = d->makers.constFind(category);
        if (maker != d->makers.constEnd())
            (*maker)(category, &action);
        else
            qCCritical(lcPlugins) << "BuiltInPluginSystem::makeBuiltInPluginInstance" << category;
    } else {
        const auto maker = d->layoutMakers.constFind(category);
        if (maker != d->layoutMakers.constEnd())
            (*maker)(category, &action, layout);
        else
            qCCritical(lcPlugins) << "BuiltInPluginSystem::makeBuiltInPluginInstance" << category << layout;
    }

    // Each failure above ends here, including a maker whose class is not registered, so the caller
    // has just one null result to check.
    if (!action) {
        qCCritical(lcPlugins) << "KXPlugin *BuiltInPluginSystem::makeBuiltInPluginInstance(const QString &, int)"
                              << "[Failed to create instance(" << category << ")]";
        return nullptr;
    }
    return action;
}
