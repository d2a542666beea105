// The application object's microphone DSP profiles: the list and selection on
// the DSP page, the microphone data of a profile, its effect settings on the
// device and the notices to the command server's subscribers.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

void MainController::initMicDspProfiles()
{
    notYetBuilt("initMicDspProfiles");
}
