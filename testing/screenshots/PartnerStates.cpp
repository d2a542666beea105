// The SDK v1 partner views: the key face of a placed widget in two sizes,
// with a run-time picture and with the key-press effect; the property view
// with a fixture property page of ours; and a suspended pair of the view
// presenter (the placeholder face over a 2 x 1 container).

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "plugins/widgetpackage/PluginViewPresenter.h"
#include "plugins/widgetpackage/WidgetIconPartnerAction.h"
#include "plugins/widgetpackage/WidgetPropertyPartnerAction.h"

#include "widgets/IconViewGrabber.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include "OrvWebViews.h"
#include <QtWidgets/QLabel>

#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The fixture partner action's own key picture.
const char kPicture[] = ":/screenshots/images/screenshot_weather_action.svg";

// Builds a face without a parent and leaves its deletion to ctx. It is returned unshown, so a
// state can still add a picture, an effect or a parent before showState().
WidgetIconPartnerAction* face(Context& ctx, int w, int h)
{
    auto* face = new WidgetIconPartnerAction();
    ctx.atEnd([face] { delete face; });
    face->setIconSize(w, h);
    face->setIconTitle(QStringLiteral("Weather"));
    face->setIconAsset(QLatin1String(kPicture));
    KxDisplayViewAttribute title;
    title.size = 13;
    face->adjustView(title);
    return face;
}

// What a package draws at run time: a dial with the time.
QPixmap runtimePicture()
{
    // The opaque fill covers every pixel, so no undefined ones remain. The dial is centred at (75,
    // 54); its radius of 40 plus half the pen, 3, spans 11 to 97 in height and stays inside 108.
    QPixmap pixmap(150, 108);
    pixmap.fill(QColor(20, 40, 70));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 200, 60), 6));
    painter.drawEllipse(QPoint(75, 54), 40, 40);
    painter.drawLine(75, 54, 75, 24);
    painter.drawLine(75, 54, 98, 62);
    return pixmap;
}

// The fixture property page: a few controls on the panel's dark ground that
// show the connection they were given.
const char kPropertyPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { background: #282828; color: #e0e0e0; font: 13px sans-serif; margin: 12px; }
label { display: block; margin: 8px 0 4px; }
select, input { background: #3a3a3a; color: #e0e0e0; border: 1px solid #555; padding: 4px; width: 220px; }
</style><script>
function connectCorvalenApp(port, id, method) {
  document.getElementById('state').textContent = 'Connected to ' + port + ' as ' + id;
}
</script></head><body>
<label>City</label><select><option>Berlin</option></select>
<label>Units</label><input value="metric">
<p id="state">Waiting</p>
</body></html>)";

QWidget* propertyView(Context& ctx)
{
    auto folder = std::make_shared<QTemporaryDir>();
    const QString package = folder->filePath(QStringLiteral("com.orvane.weather"));
    const QString pagePath = package + QStringLiteral("/widget/property/index.html");
    // The file name is stripped first: mkpath() on the full path would make index.html a folder,
    // and the open below would fail.
    QDir().mkpath(QFileInfo(pagePath).path());
    QFile page(pagePath);
    if (!page.open(QIODevice::WriteOnly) || page.write(kPropertyPage) < 0) {
        ctx.fail(QStringLiteral("the fixture page could not be written"));
        return nullptr;
    }
    // Closing flushes the buffered text, so the complete page is on disk before the web view is
    // given its path.
    page.close();
    auto* view = new WidgetPropertyPartnerAction();
    // The lambda captures the folder just to keep it: the view is deleted first, and the temporary
    // files go when the last copy of the pointer does.
    ctx.atEnd([view, folder] { delete view; });
    view->updateActionPropertyInfo({{QStringLiteral("Weather")}, {QLatin1String(kPicture)}});
    view->setPackage(QStringLiteral("com.orvane.weather"), package);
    showState(view);
    view->runPropertyWebView(QStringLiteral("screenshot-widget"), pagePath, 52000, QStringLiteral("screenshot"));
    // The view can lack a page at first, so null is tested on each poll. Only the exact size ends
    // the wait early; another panel layout needs a new size here, or the state fails after the
    // full limit.
    if (!Context::waitFor([view] { return view->pageView() && view->pageView()->widget()->size() == QSize(548, 178); },
                          20000)) {
        ctx.fail(QStringLiteral("the property page did not load"));
        return nullptr;
    }
    // The page's first paint at its full size.
    if (!webPagePainted(view->pageView()->widget())) {
        ctx.fail(QStringLiteral("the property page was not painted"));
        return nullptr;
    }
    return view;
}

} // namespace

void registerPartnerStates(UiStateCatalogue& catalogue)
{
    const QString faceKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPartnerAction"));
    catalogue.add(faceKey, QStringLiteral("span-1x1"), Model::None, [](Context& ctx) { return showState(face(ctx, 1, 1)); });
    catalogue.add(faceKey, QStringLiteral("span-2x2"), Model::None, [](Context& ctx) { return showState(face(ctx, 2, 2)); });
    catalogue.add(faceKey, QStringLiteral("runtime-picture"), Model::None, [](Context& ctx) {
        WidgetIconPartnerAction* shown = face(ctx, 1, 1);
        shown->setIconPixmap(runtimePicture());
        QLabel* picture = namedChild<QLabel>(shown, "lblOSD");
        // isVisibleTo() asks whether the label would show if its parent did. The face is not on
        // screen yet, so isVisible() would stay false here however long the wait. A label that was
        // not found also keeps the condition false until the limit.
        Context::waitFor([picture] { return picture && picture->isVisibleTo(picture->parentWidget()); }, 2000);
        return showState(shown);
    });
    catalogue.add(faceKey, QStringLiteral("pressed"), Model::None, [](Context& ctx) {
        WidgetIconPartnerAction* shown = face(ctx, 2, 2);
        // The grab is an argument, so it is taken before the effect starts and shows the plain
        // face.
        shown->KeyPressEffect(IconViewGrabber::getCurrentView(shown));
        return showState(shown);
    });

    const QString propertyKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyPartnerAction"));
    catalogue.add(propertyKey, QStringLiteral("fixture-page"), Model::None, [](Context& ctx) { return propertyView(ctx); });

    const QString presenterKey = UiStateCatalogue::widgetKey(QStringLiteral("PluginViewPresenter"));
    catalogue.add(presenterKey, QStringLiteral("suspended-2x1"), Model::None, [](Context& ctx) {
        auto* presenter = new PluginViewPresenter();
        WidgetIconPartnerAction* shown = face(ctx, 2, 1);
        ctx.atEnd([presenter] { delete presenter; });
        // The span repeats the one given to face() above; change both together, and the state's
        // name with them.
        presenter->createViewObject(QStringLiteral("screenshot-widget"), 2, 1);
        QWidget* container = presenter->queryPluginView(QStringLiteral("screenshot-widget"));
        shown->setParent(container);
        // setParent() hides a widget, so without this call the face would stay hidden when its
        // container is shown.
        shown->show();
        // Suspended once the face is in the container, so that the placeholder has a face to
        // cover.
        presenter->suspendViewObject(QStringLiteral("screenshot-widget"));
        return showState(container);
    });
}
