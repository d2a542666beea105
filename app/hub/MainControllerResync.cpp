// The application object's mixer consistency checks: the headphone and
// line-out volume check after a ZD77 connection, the touch point, the re-sync
// routines of the ZD77 dealer and the dashboard colour.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "ui/UiController.h"

#include <QtCore/QTimer>

QTimer* MainController::volumeCheckTimer() const
{
    return d->flow.volumeCheckTimer.data();
}

void MainController::onCheckHeadphoneLineoutVolume()
{
    notYetBuilt("onCheckHeadphoneLineoutVolume");
}

// Event 259: the touch point [x, y] to the panel editor's touch animation; a
// missing coordinate is 0.
void MainController::triggerTouchEffect(const QVariant& data)
{
    const QVariantList point = data.toList();
    const float x = point.isEmpty() ? 0.0f : point.at(0).toFloat();
    const float y = point.size() < 2 ? 0.0f : point.at(1).toFloat();
    if (d->ui)
        d->ui->triggerTouchEffect(x, y);
}
