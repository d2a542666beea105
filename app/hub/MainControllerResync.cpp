// The application object's mixer consistency checks: the headphone and
// line-out volume check after a ZD77 connection, the touch point, the re-sync
// routines of the ZD77 dealer and the dashboard colour.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include <QtCore/QTimer>

QTimer* MainController::volumeCheckTimer() const
{
    return d->flow.volumeCheckTimer.data();
}

void MainController::onCheckHeadphoneLineoutVolume()
{
    notYetBuilt("onCheckHeadphoneLineoutVolume");
}
