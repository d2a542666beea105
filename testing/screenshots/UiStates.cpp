/*
 * Provides the helpers that prepare functions share, and registers every area's states in
 * rendering order. The panel helpers poll the cache key of the preview's pixmap through
 * Context::waitFor(), which keeps the event loop running so that timers and deferred answers can
 * change the picture. The page helpers switch the main window through the facade and return null
 * with the state failed when the expected page is not there. The picture helpers combine two
 * windows into one image, since grabbing one window does not include another.
 */
#include "UiStates.h"

#include "UiStateCatalogue.h"

#include "OrvClock.h"
#include "records/KxDeviceType.h"
#include "ui/MainWindow.h"
#include "ui/PanelPreview.h"
#include "ui/UiController.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/shell/WidgetDrawer.h"
#include "ui/shell/WidgetLoading.h"
#include "ui/zd44panel/WidgetZd44Panel.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

QWidget* showState(QWidget* window)
{
    // Null passes through, so a prepare function can wrap makeDialog() directly and return the
    // result.
    if (window)
        window->show();
    return window;
}

QWidget* asPlacedFace(QWidget* face)
{
    if (!face)
        return face;
    // The name must change before the sheet is set again, because "#name" selectors are matched
    // against the name the widget has at that moment.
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
    // The panel must not be null here, unlike in panelPreviewKey(). A panel without the label
    // gives false at once, without waiting.
    auto* preview = panel->findChild<QLabel*>(QStringLiteral("bgWidgets"));
    if (!preview)
        return false;
    // The preview shows a new picture only when the panel changed: settled
    // once two new pictures came (the panel moves on by itself) or the one
    // it shows stayed for a few render ticks.
    int changes = 0;
    // A pixmap's cache key changes when it is replaced or altered, which spares a pixel
    // comparison. A new picture with identical pixels therefore still counts as a change.
    qint64 key = PanelPreview::shownOn(*preview).cacheKey();
    QElapsedTimer still;
    still.start();
    return UiStateCatalogue::Context::waitFor([&] {
        if (PanelPreview::shownOn(*preview).cacheKey() != key) {
            key = PanelPreview::shownOn(*preview).cacheKey();
            ++changes;
            still.restart();
        }
        // Two ways to settle: keys going 10, 11, 12 make changes 2 and end the wait at once, while
        // an unchanged key ends it after the scaled 300. A null picture never settles, so the wait
        // then runs out and gives false.
        return !PanelPreview::shownOn(*preview).isNull() && (changes >= 2 || still.elapsed() >= OrvClock::scaled(300));
    });
}

namespace {

// Whether every DSP profile switch of the program lists the profiles (its
// property panel's list is empty until the program's answer came).
bool dspProfileListsArrived()
{
    // Looks at every widget of the program, not just one panel, so an empty list in another window
    // also holds the wait. A switch without the combo box does not, and with no switch at all the
    // answer is true.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->inherits("WidgetPropertySwitchDspProfile"))
            continue;
        auto* list = widget->findChild<QComboBox*>(QStringLiteral("cbSwitchDspProfile"));
        if (list && list->count() == 0)
            return false;
    }
    return true;
}

} // namespace

bool panelDataSettled(QWidget* panel)
{
    // With the lists already there no redraw is due, so waiting for a changed picture would only
    // use up its time limit.
    if (dspProfileListsArrived())
        return panelPreviewSettled(panel);
    // Taken before the wait, because the lists may be drawn while it is still running; a key read
    // afterwards could already be that of the new picture.
    const qint64 before = panelPreviewKey(panel);
    if (!UiStateCatalogue::Context::waitFor(dspProfileListsArrived, 10000))
        return false;
    // The faces that took the lists change the picture.
    return panelPreviewRedrawn(panel, before);
}

QPixmap pictureWithWindowOver(QWidget* window, QWidget* over)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    // Goes through screen coordinates because the two windows need not share a parent. With the
    // window's origin at (100, 50) and the other's at (140, 90), it is drawn at (40, 40); whatever
    // reaches past the window's edge is cut off.
    painter.drawPixmap(window->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))), over->grab());
    return picture;
}

void foldDrawer(UiStateCatalogue::Context& ctx)
{
    auto* drawer = ctx.window()->findChild<WidgetDrawer*>();
    QWidget* area = drawer ? drawer->getParentWidget() : nullptr;
    auto* hotkeys = drawer ? namedChild<QPushButton>(drawer, "btnHotkey") : nullptr;
    // The width is read before each click, so a folded drawer is left alone. Three clicks with up
    // to 1500 ms each bound the wait to about 4.5 seconds. Without a drawer nothing happens, while
    // a missing button fails the state through namedChild().
    for (int attempt = 0; area && hotkeys && attempt < 3 && area->width() != WidgetDrawer::kCollapsedWidth; ++attempt) {
        hotkeys->click();
        UiStateCatalogue::Context::waitFor([area] { return area->width() == WidgetDrawer::kCollapsedWidth; }, 1500);
    }
}

QWidget* connectedPanelPage(UiStateCatalogue::Context& ctx)
{
    // Every device type other than DEVICE_ZD44 takes the WidgetMixer branch.
    const bool zd44 = ctx.ui()->deviceType() == DEVICE_ZD44;
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    QWidget* page = nullptr;
    if (zd44)
        page = ctx.window()->findChild<WidgetZd44Panel*>();
    else
        page = ctx.window()->findChild<WidgetMixer*>();
    // The null test comes first, as the lambda uses the pointer.
    if (!page || !UiStateCatalogue::Context::waitFor([page] { return page->isVisible(); })) {
        ctx.fail(
            QStringLiteral("the facade shows no %1 panel").arg(zd44 ? QStringLiteral("ZD44") : QStringLiteral("ZD77")));
        return nullptr;
    }
    return page;
}

QWidget* shownLoadingPage(UiStateCatalogue::Context& ctx, int pageId, int progress)
{
    ctx.ui()->showWidgetById(pageId);
    auto* page = ctx.window()->findChild<WidgetLoading*>();
    // Checked without a wait, so the facade has to have the page visible by the time
    // showWidgetById() returns.
    if (!page || !page->isVisible()) {
        ctx.fail(QStringLiteral("the facade shows no loading page for %1").arg(pageId));
        return nullptr;
    }
    // 0 is a real progress value and shows the bar; only a negative one asks for the page without
    // it. If an earlier state left the bar visible at 40, a call with -1 fails and names the 40.
    if (progress >= 0) {
        ctx.ui()->updateFwProgress(progress);
    } else if (auto* bar = page->findChild<QSlider*>(QStringLiteral("sliderProgress")); bar && bar->isVisible()) {
        ctx.fail(QStringLiteral("the loading page shows the firmware bar of an earlier state (at %1 %)")
                     .arg(bar->value()));
        return nullptr;
    }
    return page;
}

bool webPagePainted(QWidget* view, int timeoutMs)
{
    return UiStateCatalogue::Context::waitFor(
        [view] {
            const QImage picture = view->grab().toImage();
            // A view this small has not been laid out yet; the wait goes on.
            if (picture.width() < 8 || picture.height() < 8)
                return false;
            QSet<QRgb> colours;
            // Every third pixel in both directions is enough and keeps each poll cheap: an 800 x
            // 600 picture gives 267 x 200 samples.
            for (int y = 0; y < picture.height(); y += 3)
                for (int x = 0; x < picture.width(); x += 3)
                    colours.insert(picture.pixel(x, y));
            // At least three distinct colours are needed, so a blank view or one with a single
            // second colour still counts as unpainted.
            return colours.size() > 2;
        },
        timeoutMs);
}

QWidget* withWindowOver(UiStateCatalogue::Context& ctx, QWidget* window, QWidget* over)
{
    // A snapshot: later changes to either window do not reach the label. The label comes back
    // hidden, so the caller still has to show it.
    const QPixmap picture = pictureWithWindowOver(window, over);
    auto* label = new QLabel;
    ctx.adopt(label);
    label->setPixmap(picture);
    // The pixmap's size is in device pixels and the label's is not: 1600 x 1200 at a ratio of 2
    // makes an 800 x 600 label.
    label->resize(picture.size() / picture.devicePixelRatio());
    return label;
}

qint64 panelPreviewKey(QWidget* panel)
{
    auto* preview = panel ? panel->findChild<QLabel*>(QStringLiteral("bgWidgets")) : nullptr;
    // 0 also stands for a preview that holds a null pixmap.
    return preview ? PanelPreview::shownOn(*preview).cacheKey() : 0;
}

bool panelPreviewRedrawn(QWidget* panel, qint64 before)
{
    // The result is ignored on purpose: a change that draws nothing new uses up this wait, and
    // panelPreviewStill() alone decides the outcome.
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
        // Unlike panelPreviewSettled(), there is no shortcut after two changes: each new picture
        // restarts the timer, so a panel that keeps moving faster than this gives false at the
        // time limit.
        return key != 0 && still.elapsed() >= OrvClock::scaled(300);
    });
}

void registerUiStates(UiStateCatalogue& catalogue)
{
    // add() appends, so the order of these calls is the order of entries(), and of two equal
    // states the one registered earlier is kept.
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
    registerLanguageStates(catalogue);
    // Has to stay behind registerShellStates(): once a state has shown the firmware bar,
    // shownLoadingPage() without progress fails.
    registerFirmwareStates(catalogue);
}
