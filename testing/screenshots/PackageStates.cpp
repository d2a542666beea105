// The SDK v2 package views: the key face of a placed package widget in its
// sizes and effects, suspended under the placeholder face, and the property
// panel with a fixture property page of ours.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "plugins/api/KxAppInfo.h"
#include "plugins/packagesystem/KxWidgetInfo.h"
#include "plugins/packagesystem/PackageDisplayView.h"
#include "plugins/packagesystem/PackageDisplayViewInteractor.h"
#include "plugins/packagesystem/PackagePropertyView.h"
#include "plugins/packagesystem/PackagePropertyViewInteractor.h"
#include "plugins/packagesystem/PackageWebEngineView.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The fixture package's own key pictures, drawn at face size above the
// title band: a still clock and an animated timer.
const char kPicture[] = ":/screenshots/images/screenshot_clock_widget.svg";
const char kAnimation[] = ":/screenshots/images/screenshot_package_timer.gif";
// Later calls find the face by this id, so an effect, a capture or a request must use the one
// given to viewWillAppear(). The states can share it because each builds its own interactor.
const char kUuid[] = "screenshot-widget";

// A face of the span with a title and the picture, owned by an interactor
// that goes after the picture.
PackageDisplayViewInteractor* faces(Context& ctx, int w, int h)
{
    auto* interactor = new PackageDisplayViewInteractor();
    ctx.atEnd([interactor] { delete interactor; });
    interactor->viewWillAppear(QLatin1String(kUuid), w, h);
    interactor->changeStateIcon(QLatin1String(kUuid), QStringLiteral("Clock"), QLatin1String(kPicture));
    return interactor;
}

// Comes last in the states that use it: effects go to the interactor first, then the view it hands
// out for the id is shown.
QWidget* face(PackageDisplayViewInteractor* interactor)
{
    return showState(interactor->requestDisplayView(QLatin1String(kUuid)));
}

// A small picture with a mark, for the effects.
QPixmap mark(const QColor& colour)
{
    // A sized pixmap starts with undefined pixels, hence the transparent fill before painting. The
    // strokes cross at (75, 54), the middle of 150 x 108: (40 + 110) / 2 = 75 and (20 + 88) / 2 =
    // 54.
    QPixmap pixmap(150, 108);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 8));
    painter.drawLine(40, 20, 110, 88);
    painter.drawLine(110, 20, 40, 88);
    return pixmap;
}

// The property page of the fixture package: a few controls on the panel's
// dark ground.
const char kPropertyPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { background: #282828; color: #e0e0e0; font: 13px sans-serif; margin: 12px; }
label { display: block; margin: 8px 0 4px; }
select, input { background: #3a3a3a; color: #e0e0e0; border: 1px solid #555; padding: 4px; width: 220px; }
</style><script>
function connectCorvalenApp(port, uuid, event, info, widget) {
  document.getElementById('state').textContent = 'Connected to ' + port + ' as ' + uuid;
}
</script></head><body>
<label>Time zone</label><select><option>Europe/Berlin</option></select>
<label>Format</label><input value="HH:mm">
<p id="state">Waiting</p>
</body></html>)";

KxWidgetSettings threeStates()
{
    KxWidgetSettings settings;
    settings.states = {{QStringLiteral("Day"), QLatin1String(kPicture)},
                       {QStringLiteral("Night"), QLatin1String(kPicture)},
                       {QStringLiteral("Alarm"), QLatin1String(kPicture)}};
    // Counted from zero this is the Night entry. The three entries share one picture and differ by
    // title alone.
    settings.currentState = 1;
    return settings;
}

// Writes the page into a temporary package folder, hands its path to the interactor, then waits
// until the page widget has its size and is painted. A failure is reported through ctx and gives
// null.
QWidget* propertyPanel(Context& ctx, bool actionMode)
{
    // Shared because the cleanup below holds a copy: the folder leaves the disk with its last
    // owner, and the page is needed after this function returns. If the write fails, this is the
    // sole owner and the folder goes at once.
    auto folder = std::make_shared<QTemporaryDir>();
    const QString package = folder->filePath(QStringLiteral("com.orvane.clock"));
    QDir().mkpath(package);
    QFile page(package + QStringLiteral("/property.html"));
    // Opening a file does not create missing folders, so a failed mkpath() shows up here too.
    if (!page.open(QIODevice::WriteOnly) || page.write(kPropertyPage) < 0) {
        ctx.fail(QStringLiteral("the fixture page could not be written"));
        return nullptr;
    }
    page.close();
    auto* interactor = new PackagePropertyViewInteractor();
    // The interactor is deleted while the lambda still holds the folder, so the page outlives its
    // view. Registered before the waits, this covers their failure returns as well.
    ctx.atEnd([interactor, folder] { delete interactor; });
    const KxWidgetInfo widget{QStringLiteral("com.orvane.clock.widget"), QLatin1String(kUuid), QJsonObject()};
    interactor->viewWillAppear(page.fileName(), QLatin1String(kUuid), 52000, QStringLiteral("RegisterPropertyView"),
                               KxAppInfo(), widget, threeStates(), actionMode, package, QString());
    PackagePropertyView* panel = interactor->currentView();
    showState(panel);
    // pageView() may still be null while this polls, hence the test before its widget is read. The
    // size must match exactly: a panel layout that gives the page 548 x 180 would run out the
    // limit and fail the state. Success also means pageView() is not null, which the paint check
    // relies on.
    const bool ready = Context::waitFor(
        [panel] { return panel->pageView() && panel->pageView()->widget()->size() == QSize(548, 178); }, 20000);
    if (!ready) {
        ctx.fail(QStringLiteral("the property page did not load"));
        return nullptr;
    }
    // The page's first paint at its full size.
    if (!webPagePainted(panel->pageView()->widget())) {
        ctx.fail(QStringLiteral("the property page was not painted"));
        return nullptr;
    }
    return panel;
}

} // namespace

void registerPackageStates(UiStateCatalogue& catalogue)
{
    const QString faceKey = UiStateCatalogue::widgetKey(QStringLiteral("PackageDisplayView"));
    catalogue.add(faceKey, QStringLiteral("span-1x1"), Model::None, [](Context& ctx) { return face(faces(ctx, 1, 1)); });
    catalogue.add(faceKey, QStringLiteral("span-2x2"), Model::None, [](Context& ctx) { return face(faces(ctx, 2, 2)); });
    catalogue.add(faceKey, QStringLiteral("gif"), Model::None, [](Context& ctx) {
        PackageDisplayViewInteractor* interactor = faces(ctx, 1, 1);
        interactor->changeIconPath(QLatin1String(kUuid), QLatin1String(kAnimation));
        // The condition is never true, so this is a plain pause of 200 between setting the
        // animation and showing the face.
        Context::waitFor([] { return false; }, 200);
        return face(interactor);
    });
    catalogue.add(faceKey, QStringLiteral("pressed"), Model::None, [](Context& ctx) {
        PackageDisplayViewInteractor* interactor = faces(ctx, 1, 1);
        const QString uuid = QLatin1String(kUuid);
        // Cleared before the capture, so that the picture handed to keyPressEffect() is of the
        // face without an earlier effect.
        interactor->clearEffect(uuid);
        interactor->keyPressEffect(uuid, interactor->captureView(uuid));
        return face(interactor);
    });
    catalogue.add(faceKey, QStringLiteral("invalid"), Model::None, [](Context& ctx) {
        PackageDisplayViewInteractor* interactor = faces(ctx, 1, 1);
        interactor->invalidEffect(QLatin1String(kUuid), mark(QColor(230, 60, 60)));
        return face(interactor);
    });
    catalogue.add(faceKey, QStringLiteral("inactive"), Model::None, [](Context& ctx) {
        PackageDisplayViewInteractor* interactor = faces(ctx, 1, 1);
        // One flat colour, so the small size loses no detail. Alpha 150 of 255 is about 59 percent
        // black, which leaves the face visible through it.
        QPixmap dim(10, 10);
        dim.fill(QColor(0, 0, 0, 150));
        interactor->inactiveEffect(QLatin1String(kUuid), dim);
        return face(interactor);
    });
    catalogue.add(faceKey, QStringLiteral("suspended"), Model::None, [](Context& ctx) {
        PackageDisplayViewInteractor* interactor = faces(ctx, 1, 1);
        interactor->suspendView(QLatin1String(kUuid));
        // The face, with the placeholder over it.
        QWidget* placeholder = interactor->requestDisplayView(QLatin1String(kUuid));
        // After suspendView() the request returns the placeholder, so face() would pass just that
        // to showState(). Its parent holds both. The test keeps a null placeholder from being
        // dereferenced.
        return showState(placeholder ? placeholder->parentWidget() : nullptr);
    });

    const QString panelKey = UiStateCatalogue::widgetKey(QStringLiteral("PackagePropertyView"));
    catalogue.add(panelKey, QStringLiteral("three-states"), Model::None,
                  [](Context& ctx) { return propertyPanel(ctx, false); });
    catalogue.add(panelKey, QStringLiteral("action-mode"), Model::None,
                  [](Context& ctx) { return propertyPanel(ctx, true); });
}
