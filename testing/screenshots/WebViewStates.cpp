// The web-view action's face in each of its six layouts, connecting, live
// and with its warning, and the interactive browser window over a page. The
// live page is a local file written for the state; the warning comes from a
// real failed load (a file that does not exist).

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/webview/KxGraphicsWebView.h"
#include "actions/webview/PluginSystemWebView.h"
#include "actions/webview/PropertyViewPluginSystemWebView.h"
#include "actions/webview/WebViewLayoutSpec.h"
#include "actions/webview/WidgetViewPluginSystemWebView.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// An upper limit for each wait, which ends earlier as soon as its condition holds.
constexpr int kPageTimeoutMs = 20000;
// Used for the plain browser window alone; the faces, the panel and the interact window work out
// their size from the layout.
const QSize kPageSize(800, 600);
const QString kDefaultCss =
    QStringLiteral("body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }");

// A small dashboard page in a folder that goes after the picture; its file URL.
QString fixturePage(Context& ctx)
{
    // Shared, because the end function must hold a copy: QTemporaryDir cannot be copied and
    // deletes its folder when it is destroyed.
    auto folder = std::make_shared<QTemporaryDir>();
    const QString path = folder->filePath(QStringLiteral("dashboard.html"));
    QFile file(path);
    // An empty string stands for the failure. No end function holds the folder yet, so it goes at
    // this return.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The page fills whatever size it is loaded at, as a dashboard made for
    // a panel would: a short banner drops the goal bar.
    file.write("<!DOCTYPE html><html><head><title>Dashboard</title><style>"
               "html{background:#14202c;height:100%}"
               "body{color:#e8eef4;font:28px sans-serif;margin:0;padding:20px 32px;box-sizing:border-box;"
               "height:100vh;display:flex;flex-direction:column;gap:18px}"
               "h1{font-size:44px;margin:0}"
               ".row{display:flex;gap:20px;flex:1}"
               ".card{flex:1;background:#223548;border-radius:14px;padding:14px 22px;"
               "display:flex;flex-direction:column;justify-content:center}"
               ".big{font-size:64px;font-weight:bold;color:#5fd38d}"
               ".goal{flex:0 0 auto}"
               ".bar{height:22px;border-radius:11px;margin-top:8px;"
               "background:linear-gradient(90deg,#5fd38d 64%,#32485e 64%)}"
               "@media (max-height:360px){body{padding:12px 28px;gap:10px}h1{font-size:36px}"
               ".goal{display:none}.big{font-size:56px}}"
               "</style></head><body><h1>Stream dashboard</h1>"
               "<div class=row><div class=card>Viewers<div class=big>1 284</div></div>"
               "<div class=card>Followers<div class=big>+37</div></div></div>"
               "<div class='card goal'>Goal: 64 %<div class=bar></div></div></body></html>");
    // Closing flushes the buffered text, so the whole page is on disk before its address is handed
    // out.
    file.close();
    // The capture alone keeps the folder, and with it the page, until the state ends.
    ctx.atEnd([folder] {});
    return QUrl::fromLocalFile(path).toString();
}

// The page size the property panel gives a face when the user types a width
// of 800: the height follows the face's aspect, so the page fills the face
// undistorted.
QSize linkedPageSize(const QSize& face)
{
    // The face must have a width above zero. A face of 400 x 300 gives 0.75 and so a page of 800 x
    // 600; one of 300 x 100 gives about 266.67, cut down to 266. The lower bound of 1 matters only
    // for an extremely flat face, where the cut would give 0.
    const float ratio = float(face.height()) / float(face.width());
    return QSize(800, qMax(1, int(double(ratio) * 800.0)));
}

// A local address makes the load fail without any network, so the warning does not depend on a
// connection.
QString missingPage()
{
    return QUrl::fromLocalFile(QStringLiteral("/nonexistent/orvane-screenshot/page.html")).toString();
}

// Connecting is the state that the other two start from, not a separate path.
enum class FaceState
{
    Connecting,
    Live,
    Warning,
};

// Makes the face for one layout and loads a page into it when the state asks for one. `layout` is
// used as an index into the layout table for the size and for both images.
QWidget* face(Context& ctx, int layout, FaceState state)
{
    const WebViewLayoutSpec table;
    auto* view = new WidgetViewPluginSystemWebView(table.calcSize(layout));
    ctx.adopt(view);
    view->setConnectingImgFile(table.getConnectingImg(layout));
    view->setWarningImgFile(table.getInvalidImg(layout));
    // Done for each state. For Connecting the face is now complete; the others go on from here
    // with a page load.
    view->showConnecting();
    const QSize pageSize = linkedPageSize(table.calcSize(layout));
    if (state == FaceState::Live) {
        view->loadingPage(fixturePage(ctx), pageSize, kDefaultCss, 62);
        QLabel* page = view->pageLabel();
        // Some grabs in, so the page has drawn itself.
        int pictures = 0;
        // A pixmap gets another cache key when its content is replaced, so a changed key stands
        // for a new grab. Starting from the present key leaves out the pixmap that the label
        // already has.
        qint64 key = page->pixmap().cacheKey();
        // The label is polled, so two grabs between two looks count as one, and four counted means
        // at least four made. The size is tested as well, so the last picture must be of the page
        // at its full size. The references captured here are used only while this wait runs.
        if (!Context::waitFor([&] {
                if (page->pixmap().cacheKey() != key) {
                    key = page->pixmap().cacheKey();
                    ++pictures;
                }
                return pictures >= 4 && page->pixmap().size() == pageSize;
            }, kPageTimeoutMs)) {
            ctx.fail(QStringLiteral("the page gave no pictures"));
            return nullptr;
        }
    } else if (state == FaceState::Warning) {
        view->loadingPage(missingPage(), pageSize, kDefaultCss, 62);
        // The view has not been put on show yet, so isVisible would be false whatever the label's
        // state. isVisibleTo tells whether the label would be seen once the view is.
        if (!Context::waitFor([view] { return view->warningLabel()->isVisibleTo(view); }, kPageTimeoutMs)) {
            ctx.fail(QStringLiteral("the failed load showed no warning"));
            return nullptr;
        }
    }
    return showState(view);
}

// The web view's property panel as its action fills it: a page address, or
// none (the interact hint shows and Interact is disabled).
QWidget* propertyPanel(Context& ctx, bool withUrl)
{
    // The panel is filled directly through its setters, with no action behind it and no page
    // loaded.
    auto* view = new PropertyViewPluginSystemWebView();
    ctx.adopt(view);
    const WebViewLayoutSpec table;
    // The same layout gives the display size here and the page size below, so the two have the
    // same proportions.
    view->setDisplaySize(table.calcSize(0));
    view->setTitle(QStringLiteral("WebView"));
    view->setUrl(withUrl ? QStringLiteral("https://www.orvane.com/overlay/alerts") : QString());
    // Without an address the page has no size either, and 0 x 0 is passed on.
    view->setSize(withUrl ? linkedPageSize(table.calcSize(0)) : QSize(0, 0));
    view->setCss(kDefaultCss);
    if (withUrl)
        view->hideWarning();
    else
        view->showWarning();
    return showState(view);
}

// A web view of layout 4 x 3 showing the fixture page, and its interactive
// window opened with the panel's Interact button.
QWidget* interactWindow(Context& ctx)
{
    auto* action = new PluginSystemWebView(0);
    // Deleted at the end and not here, because the window returned is reached through the page
    // that this action holds.
    ctx.atEnd([action] { delete action; });
    const QSize pageSize = linkedPageSize(WebViewLayoutSpec().calcSize(0));
    // JSON keys are case-sensitive, so the capital in "Url" beside the small letters of the others
    // has to stay.
    QJsonObject payload{{QStringLiteral("Url"), fixturePage(ctx)},
                        {QStringLiteral("width"), pageSize.width()},
                        {QStringLiteral("height"), pageSize.height()},
                        {QStringLiteral("customCss"), kDefaultCss}};
    action->init(QStringLiteral("screenshot-webview"), QJsonObject{{QStringLiteral("payload"), payload}});
    // An unchecked cast: it relies on this action's widget being of the class that the action's
    // name suggests.
    auto* face = static_cast<WidgetViewPluginSystemWebView*>(action->pluginWidget());
    KxGraphicsWebView* page = face->page();
    if (!page) {
        ctx.fail(QStringLiteral("the action loaded no page"));
        return nullptr;
    }
    int pictures = 0;
    // The handler writes to a local counter through a reference, so the connection must not
    // outlive this function.
    QObject::connect(page, &KxGraphicsWebView::viewCaptured, page, [&pictures] { ++pictures; });
    const bool drawn = Context::waitFor([&pictures] { return pictures >= 4; }, kPageTimeoutMs);
    // Cut before the result is looked at, so the failure return is covered as well; a later grab
    // would otherwise write to a variable that is gone.
    QObject::disconnect(page, &KxGraphicsWebView::viewCaptured, page, nullptr);
    if (!drawn) {
        ctx.fail(QStringLiteral("the page gave no pictures"));
        return nullptr;
    }
    auto* interact = action->propertyWidget()->findChild<QPushButton*>(QStringLiteral("btnInteract"));
    // click() does nothing on a disabled button, so without this test a page that cannot be opened
    // would go unnoticed.
    if (!interact || !interact->isEnabled()) {
        ctx.fail(QStringLiteral("Interact is not available"));
        return nullptr;
    }
    // The button's handlers run inside this call, so the page is in its interactive window when
    // the next line asks for that window.
    interact->click();
    page->window()->resize(pageSize + QSize(4 + 12, 4 + 64 + 12));
    return page->window();
}

} // namespace

void registerWebViewStates(UiStateCatalogue& catalogue)
{
    const QString key = UiStateCatalogue::widgetKey(QStringLiteral("WidgetViewPluginSystemWebView"));
    // The position in this list is the layout number given to the table, so "4x3" is layout 0 and
    // "5x4" is layout 5. The order must therefore follow the table's.
    const QStringList spans = {QStringLiteral("4x3"), QStringLiteral("2x1"), QStringLiteral("2x2"),
                               QStringLiteral("2x4"), QStringLiteral("3x4"), QStringLiteral("5x4")};
    // Three states for each of the six layouts, 18 in all; layout 1 gives "connecting-2x1",
    // "live-2x1" and "warning-2x1". The number is captured by value, as the loop variable is gone
    // when the loop ends.
    for (int layout = 0; layout < spans.size(); ++layout) {
        catalogue.add(key, QStringLiteral("connecting-") + spans.at(layout), Model::None,
                      [layout](Context& ctx) { return face(ctx, layout, FaceState::Connecting); });
        catalogue.add(key, QStringLiteral("live-") + spans.at(layout), Model::None,
                      [layout](Context& ctx) { return face(ctx, layout, FaceState::Live); });
        catalogue.add(key, QStringLiteral("warning-") + spans.at(layout), Model::None,
                      [layout](Context& ctx) { return face(ctx, layout, FaceState::Warning); });
    }

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("KxGraphicsWebView")), QStringLiteral("page"), Model::None,
                  [](Context& ctx) -> QWidget* {
                      auto* browser = new KxGraphicsWebView();
                      // The browser is not adopted, so this end function is what deletes it, on
                      // the failure path too.
                      ctx.atEnd([browser] { delete browser; });
                      KxGraphicsWebViewParameter parameter;
                      parameter.url = fixturePage(ctx);
                      parameter.customCss = kDefaultCss;
                      parameter.viewSize = kPageSize;
                      // The address, style and size are set before build() is called.
                      browser->setParameter(parameter);
                      int pictures = 0;
                      // Connected before the build, so that grabs are counted from the first one
                      // on.
                      QObject::connect(browser, &KxGraphicsWebView::viewCaptured, browser, [&pictures] { ++pictures; });
                      browser->build();
                      browser->setWebViewTitle(QStringLiteral("Interactive Browser 'WebView - Dashboard'"));
                      browser->showView();
                      const bool drawn = Context::waitFor([&pictures] { return pictures >= 4; }, kPageTimeoutMs);
                      // As in `interactWindow`, the counter is a local, so the connection is cut
                      // before either return.
                      QObject::disconnect(browser, &KxGraphicsWebView::viewCaptured, browser, nullptr);
                      if (!drawn) {
                          ctx.fail(QStringLiteral("the page gave no pictures"));
                          return nullptr;
                      }
                      // The window is larger than its page by 16 across and 80 down, so 800 x 600
                      // becomes 816 x 680.
                      browser->window()->resize(kPageSize + QSize(4 + 12, 4 + 64 + 12));
                      return browser->window();
                  });

    const QString panelKey = UiStateCatalogue::widgetKey(QStringLiteral("PropertyViewPluginSystemWebView"));
    catalogue.add(panelKey, QStringLiteral("url"), Model::None,
                  [](Context& ctx) { return propertyPanel(ctx, true); });
    catalogue.add(panelKey, QStringLiteral("empty-url"), Model::None,
                  [](Context& ctx) { return propertyPanel(ctx, false); });
    // Passed without a lambda, as the function needs nothing but the context.
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("PluginSystemWebView")), QStringLiteral("interact"),
                  Model::None, interactWindow);
}
