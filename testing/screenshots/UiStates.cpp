#include "UiStates.h"

#include "UiStateCatalogue.h"

void registerUiStates(UiStateCatalogue& catalogue)
{
    registerShellStates(catalogue);
    registerSettingsStates(catalogue);
    registerZd77PanelStates(catalogue);
    registerShellDialogStates(catalogue);
    registerMicStates(catalogue);
    registerDialogsStates(catalogue);
}
