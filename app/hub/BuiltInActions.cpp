#include "hub/BuiltInActions.h"

#include "actions/BuiltInActionClasses.h"
#include "plugins/builtin/BuiltInActionRegistry.h"

void registerBuiltInActions()
{
    BuiltInActionRegistry* registry = BuiltInActionRegistry::getInstance();
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows())
        registry->registerAction(row.category, row.make);
}
