#include "hub/BuiltInActions.h"

#include "actions/BuiltInActionClasses.h"
#include "actions/knob/PluginKnobAudio.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KnobController.h"

#include "constants/OrvPluginCategories.h"

void registerBuiltInActions()
{
    BuiltInActionRegistry* registry = BuiltInActionRegistry::getInstance();
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows())
        registry->registerAction(row.category, row.make);
    // The ZD44's knob actions are made by the knob controller, one per placement.
    KnobController::registerKnobAction(OrvPluginCategories::kSystemOutput,
                                       [] { return static_cast<KXPlugin*>(new PluginKnobAudioOutput()); });
    KnobController::registerKnobAction(OrvPluginCategories::kSystemInput,
                                       [] { return static_cast<KXPlugin*>(new PluginKnobAudioInput()); });
}
