#include "UiStates.h"

#include "UiStateCatalogue.h"

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

QWidget* showState(QWidget* window)
{
    if (window)
        window->show();
    return window;
}

QWidget* asPlacedFace(QWidget* face)
{
    if (!face)
        return face;
    face->setObjectName(QStringLiteral("screenshot-placed-face"));
    // Its rules found again under the new name, as a face put on the panel
    // has them.
    const QString sheet = face->styleSheet();
    face->setStyleSheet(QString());
    face->setStyleSheet(sheet);
    return face;
}

bool panelPreviewSettled(QWidget* panel)
{
    auto* preview = panel->findChild<QLabel*>(QStringLiteral("bgWidgets"));
    if (!preview)
        return false;
    // The preview shows a new picture only when the panel changed: settled
    // once two new pictures came (the panel moves on by itself) or the one
    // it shows stayed for a few render ticks.
    int changes = 0;
    qint64 key = preview->pixmap().cacheKey();
    QElapsedTimer still;
    still.start();
    return UiStateCatalogue::Context::waitFor([&] {
        if (preview->pixmap().cacheKey() != key) {
            key = preview->pixmap().cacheKey();
            ++changes;
            still.restart();
        }
        return !preview->pixmap().isNull() && (changes >= 2 || still.elapsed() >= OrvClock::scaled(300));
    });
}

QPixmap pictureWithWindowOver(QWidget* window, QWidget* over)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(window->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))), over->grab());
    return picture;
}

qint64 panelPreviewKey(QWidget* panel)
{
    auto* preview = panel ? panel->findChild<QLabel*>(QStringLiteral("bgWidgets")) : nullptr;
    return preview ? preview->pixmap().cacheKey() : 0;
}

bool panelPreviewRedrawn(QWidget* panel, qint64 before)
{
    UiStateCatalogue::Context::waitFor([&] { return panelPreviewKey(panel) != before; });
    return panelPreviewStill(panel);
}

bool panelPreviewStill(QWidget* panel)
{
    qint64 key = panelPreviewKey(panel);
    QElapsedTimer still;
    still.start();
    return UiStateCatalogue::Context::waitFor([&] {
        if (panelPreviewKey(panel) != key) {
            key = panelPreviewKey(panel);
            still.restart();
        }
        return key != 0 && still.elapsed() >= OrvClock::scaled(300);
    });
}

void registerUiStates(UiStateCatalogue& catalogue)
{
    registerShellStates(catalogue);
    registerSettingsStates(catalogue);
    registerZd77PanelStates(catalogue);
    registerZd44PanelStates(catalogue);
    registerShellDialogStates(catalogue);
    registerMicStates(catalogue);
    registerDspPageStates(catalogue);
    registerMemberStates(catalogue);
    registerDialogsStates(catalogue);
    registerProfileDialogStates(catalogue);
    registerGuideStates(catalogue);
    registerListCellStates(catalogue);
    registerConnectionStates(catalogue);
    registerActionsStates(catalogue);
    registerMultiActionStates(catalogue);
    registerPackageStates(catalogue);
    registerPartnerStates(catalogue);
    registerDashboardStates(catalogue);
    registerWebViewStates(catalogue);
    registerUpdatesStates(catalogue);
    registerStoreStates(catalogue);
    registerScreenStates(catalogue);
    registerSystemStates(catalogue);
    registerUninstallerStates(catalogue);
    registerStreamlabsStates(catalogue);
    registerTwitchStates(catalogue);
    registerSpotifyStates(catalogue);
    registerYouTubeStates(catalogue);
    registerOptivoStates(catalogue);
    registerTwitchLiveStates(catalogue);
}
