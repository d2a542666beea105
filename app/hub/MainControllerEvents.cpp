// The application object's own events (tool-tip notices, links opened by the
// desktop) and its filter on the main window (height, close or minimise).

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/LogSafe.h"

#include "base/UrlSchemeCodecUtility.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "widgets/OrvTooltipButton.h"
#include "records/AnalyticsNames.h"

#include <QtGui/QFileOpenEvent>

bool MainController::event(QEvent* e)
{
    if (e->type() == OrvTooltipEvent::kEventType) {
        // Recognised by its type alone: every plug-in library carries its own
        // copy of the SDK classes, so a dynamic_cast would miss the events of
        // their buttons. The layout of the event is the SDK's.
        const auto* tip = static_cast<const OrvTooltipEvent*>(e);
        updateGoogleAnalytics(tip->eventName(), {{GaParam::Name, tip->label()}});
    } else if (e->type() == QEvent::FileOpen) {
        const QString url = static_cast<QFileOpenEvent*>(e)->url().toString();
        qCDebug(lcHub) << "[MainController][event FileOpen][receive url]" << LogSafe::url(url);
        if (url.isEmpty())
            qCDebug(lcHub) << "url is empty";
        else if (UrlSchemeCodecUtility::hasPattern(url))
            emit eventDidDispatch(this, EVENT_RAISE_MAIN_WINDOW, url);
    }
    return QApplication::event(e);
}

bool MainController::eventFilter(QObject* watched, QEvent* e)
{
    if (!d->mainWindow || watched != d->mainWindow)
        return false;
    if (e->type() == QEvent::Resize) {
        const int height = d->mainWindow->geometry().height();
        if (d->settings)
            d->settings->updateWindowHeight(height);
        if (d->ui)
            d->ui->updateDrawerHeight(height);
    } else if (e->type() == QEvent::Close) {
        qCDebug(lcHub) << "Close event from main window" << e->type();
        if (CommonSettingController::getInstance()->getCloseWindowType() != 0 || d->mainWindow->isMinimized())
            leaveVantor();
        else
            d->mainWindow->showMinimized();
    }
    return false;
}
