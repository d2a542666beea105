#include "actions/BuiltInActionClasses.h"

#include "actions/group/PluginSystemGroup.h"
#include "actions/mixer/PluginVolume.h"
#include "actions/multiaction/PluginDelay.h"
#include "actions/multiaction/PluginMultiAction.h"
#include "actions/page/PluginPageIndicator.h"
#include "actions/page/PluginPageSwitch.h"
#include "actions/page/PluginPanelOff.h"
#include "actions/unsupport/PluginUnsupport.h"

#include "constants/OrvPluginCategories.h"

const QList<BuiltInActionClasses::Row>& BuiltInActionClasses::rows()
{
    using namespace OrvPluginCategories;
    static const QList<Row> table{
        {kOrvanePageSwitch, [] { return static_cast<KXPlugin*>(new PluginPageSwitch()); }},
        {kSystemPageIndicator, [] { return static_cast<KXPlugin*>(new PluginPageIndicator()); }},
        {kSystemPanelOff, [] { return static_cast<KXPlugin*>(new PluginPanelOff()); }},
        {kSystemGroup, [] { return static_cast<KXPlugin*>(new PluginSystemGroup()); }},
        {kSystemGroupBack, [] { return static_cast<KXPlugin*>(new PluginSystemGroupBack()); }},
        {kUnsupportPlugin, [] { return static_cast<KXPlugin*>(new PluginUnsupport()); }},
        {kOrvaneMixerVolume, [] { return static_cast<KXPlugin*>(new PluginVolume()); }},
        {kSystemMultiAction, [] { return static_cast<KXPlugin*>(new PluginMultiAction()); }},
        {kSystemDelay, [] { return static_cast<KXPlugin*>(new PluginDelay()); }},
    };
    return table;
}
