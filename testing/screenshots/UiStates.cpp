#include "UiStates.h"

#include "UiStateCatalogue.h"

void registerUiStates(UiStateCatalogue& catalogue)
{
    registerShellStates(catalogue);
    registerZd77PanelStates(catalogue);
    registerShellDialogStates(catalogue);
    registerMicStates(catalogue);
}
