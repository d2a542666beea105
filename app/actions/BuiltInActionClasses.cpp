/*
 * Builds the table that turns a category id into a new action object. Including the action headers
 * here keeps the classes out of the table's own header, where KXPlugin is only forward declared. A
 * caller walks the rows, picks or registers a category, and later calls make() to get an instance.
 * No row holds an action itself, so reading the table creates none.
 */
#include "actions/BuiltInActionClasses.h"

#include "actions/effect/PluginEffect.h"
#include "actions/group/PluginSystemGroup.h"
#include "actions/mixer/PluginVolume.h"
#include "actions/mixer/PluginMixSwitch.h"
#include "actions/mixer/PluginMixerMute.h"
#include "actions/mixer/PluginMonitor.h"
#include "actions/multiaction/PluginDelay.h"
#include "actions/multiaction/PluginMultiAction.h"
#include "actions/page/PluginPageIndicator.h"
#include "actions/page/PluginPageSwitch.h"
#include "actions/page/PluginPanelOff.h"
#include "actions/profileswitch/PluginSwitchDspProfile.h"
#include "actions/profileswitch/PluginSwitchKnobProfile.h"
#include "actions/profileswitch/PluginSwitchProfile.h"
#include "actions/soundboard/PluginSoundBoardPlayer.h"
#include "actions/soundboard/PluginSoundBoardStop.h"
#include "actions/unsupport/PluginUnsupport.h"

#include "constants/OrvPluginCategories.h"

// The table is built on the first call and then shared: C++ initialises a local static once, even
// when threads race for it. The returned reference stays valid until static objects are destroyed
// at exit, so callers need no copy.
const QList<BuiltInActionClasses::Row>& BuiltInActionClasses::rows()
{
    using namespace OrvPluginCategories;
    // Each make() call returns a separate object with no parent, so whoever calls it takes on its
    // lifetime. The upcast needs the complete class, so a new row also needs its header above.
    // Nothing here checks for a repeated category; whoever adds a row has to keep the ids
    // distinct.
    static const QList<Row> table{
        {kOrvanePageSwitch, [] { return static_cast<KXPlugin*>(new PluginPageSwitch()); }},
        {kSystemPageIndicator, [] { return static_cast<KXPlugin*>(new PluginPageIndicator()); }},
        {kSystemPanelOff, [] { return static_cast<KXPlugin*>(new PluginPanelOff()); }},
        {kSystemGroup, [] { return static_cast<KXPlugin*>(new PluginSystemGroup()); }},
        {kSystemGroupBack, [] { return static_cast<KXPlugin*>(new PluginSystemGroupBack()); }},
        {kUnsupportPlugin, [] { return static_cast<KXPlugin*>(new PluginUnsupport()); }},
        {kOrvaneMixerVolume, [] { return static_cast<KXPlugin*>(new PluginVolume()); }},
        {kOrvaneMixSwitch, [] { return static_cast<KXPlugin*>(new PluginMixSwitch()); }},
        {kOrvaneMonitor, [] { return static_cast<KXPlugin*>(new PluginMonitor()); }},
        {kOrvaneMixerMuteAudioChannel, [] { return static_cast<KXPlugin*>(new PluginMixerMute()); }},
        {kOrvaneMixerEffect, [] { return static_cast<KXPlugin*>(new PluginEffect()); }},
        {kOrvaneMixerSwitchHotkeyProfile, [] { return static_cast<KXPlugin*>(new PluginSwitchHotkeyProfile()); }},
        {kOrvaneMixerSwitchMixerProfile, [] { return static_cast<KXPlugin*>(new PluginSwitchMixerProfile()); }},
        {kOrvaneMixerSwitchDspProfile, [] { return static_cast<KXPlugin*>(new PluginSwitchDspProfile()); }},
        {kOrvaneMixerSwitchKnobProfile, [] { return static_cast<KXPlugin*>(new PluginSwitchKnobProfile()); }},
        {kOrvaneSoundboardPlayer, [] { return static_cast<KXPlugin*>(new PluginSoundBoardPlayer()); }},
        {kOrvaneSoundboardStop, [] { return static_cast<KXPlugin*>(new PluginSoundBoardStop()); }},
        {kSystemMultiAction, [] { return static_cast<KXPlugin*>(new PluginMultiAction()); }},
        {kSystemDelay, [] { return static_cast<KXPlugin*>(new PluginDelay()); }},
    };
    return table;
}
