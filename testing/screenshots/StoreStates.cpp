// The widget store's window before any load, with a local store page and
// with a package's page opened from it (served on 127.0.0.1, the cloud's
// address pointed at it for the state),
// and the store's four dialogs: install with a name, uninstall with the box
// ticked, the incompatibility message with two lines, and the missing
// package.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/store/StoreWebView.h"
#include "OrvWebViews.h"
#include "ui/store/WidgetStoreMainPage.h"

#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "LoopbackHttpServer.h"

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// Limit for each wait in storeWindow, not for the whole state. The list page, the package page and
// the paint check each get the full 20 seconds, so a package state can wait up to 60 seconds in
// all.
constexpr int kPageTimeoutMs = 20000;

// A store page of our own: a title, a search row and six package cards.
QByteArray storePage()
{
    // The cards are joined first and put into the grid at the end of the page.
    QByteArray cards;
    // Each row is name, version and button label. The label also picks the button's style:
    // "Installed" gives the grey "done" class and everything else the orange "go", so "Update" on
    // Chat Box looks like "Install".
    const char* const names[][3] = {{"Clock", "1.2.0", "Installed"}, {"Timer", "2.0.1", "Install"},
                                    {"Chat Box", "1.10", "Update"},  {"Now Playing", "3.1", "Install"},
                                    {"Scene Switch", "1.0", "Install"}, {"Counter", "0.9", "Installed"}};
    // The icon is the name's first letter, so "Clock" shows a C. The strings go into the markup as
    // they are, so a new row must hold no characters that HTML reads as markup.
    for (const auto& n : names)
        cards += QByteArray("<div class=card><div class=icon>") + QByteArray(n[0]).left(1) + "</div><div class=name>"
                 + n[0] + "</div><div class=ver>Version " + n[1] + "</div><button class=\""
                 + (QByteArray(n[2]) == "Installed" ? "done" : "go") + "\">" + n[2] + "</button></div>";
    // storeWindow knows the page is painted by its #111 background, which is 17, 17, 17 in RGB.
    // The header's padding of 22 by 28 pixels keeps the top left corner free of text, so a new
    // colour or content there needs the check changed with it.
    return QByteArray("<!DOCTYPE html><html><head><meta charset=utf-8><style>"
                      "html,body{margin:0;background:#111;color:#e6e6e6;font:14px sans-serif}"
                      "header{padding:22px 28px 8px;font-size:26px;font-weight:bold}"
                      ".sub{padding:0 28px 18px;color:#9a9a9a}"
                      ".search{margin:0 28px 22px;padding:9px 12px;background:#222;border-radius:6px;color:#777}"
                      ".grid{display:grid;grid-template-columns:repeat(3,1fr);gap:18px;padding:0 28px}"
                      ".card{background:#1e1e1e;border-radius:10px;padding:18px;height:170px;position:relative}"
                      ".icon{width:56px;height:56px;border-radius:12px;background:#ff9900;color:#111;"
                      "font:bold 28px sans-serif;text-align:center;line-height:56px}"
                      ".name{margin-top:14px;font-size:16px;font-weight:bold}.ver{color:#8a8a8a;margin-top:4px}"
                      "button{position:absolute;right:18px;bottom:18px;border:0;border-radius:4px;padding:6px 16px}"
                      ".go{background:#ff9900;color:#111}.done{background:#333;color:#aaa}"
                      "</style><script>function setupWebChannel(){}</script></head><body>"
                      "<header>Widget Store</header><div class=sub>Widgets for your ZD77 and ZD44</div>"
                      "<div class=search>Search widgets</div><div class=grid>")
           + cards + "</div></body></html>";
}

// The store's page of one package: its icon, name, version, description,
// install button and two pictures of the widget at work.
QByteArray detailPage()
{
    // The same corner rule as in storePage holds here: #111 behind an empty top left corner, kept
    // free by the padding of the "back" line. Both pages define an empty setupWebChannel, so a
    // call to that name finds a function and does nothing.
    return QByteArray("<!DOCTYPE html><html><head><meta charset=utf-8><style>"
                      "html,body{margin:0;background:#111;color:#e6e6e6;font:14px sans-serif}"
                      ".back{padding:18px 28px;color:#9a9a9a}"
                      ".head{display:flex;gap:22px;padding:0 28px 22px;align-items:center}"
                      ".icon{width:96px;height:96px;border-radius:18px;background:#ff9900;color:#111;"
                      "font:bold 48px sans-serif;text-align:center;line-height:96px}"
                      ".name{font-size:26px;font-weight:bold}.ver{color:#8a8a8a;margin-top:6px}"
                      "button{margin-top:14px;border:0;border-radius:4px;padding:8px 26px;background:#ff9900;color:#111;"
                      "font-size:14px}"
                      ".about{padding:0 28px 22px;line-height:1.5;color:#bdbdbd}"
                      ".shots{display:flex;gap:18px;padding:0 28px}"
                      ".shot{flex:1;height:220px;border-radius:10px;background:#1e1e1e;position:relative}"
                      ".shot div{position:absolute;left:24px;top:24px;width:150px;height:108px;border-radius:8px;"
                      "background:#2f80ed}.shot:nth-child(2) div{background:#27ae60}"
                      "</style><script>function setupWebChannel(){}</script></head><body>"
                      "<div class=back>&lsaquo; All widgets</div>"
                      "<div class=head><div class=icon>T</div><div><div class=name>Timer</div>"
                      "<div class=ver>Version 2.0.1 &middot; 1 x 1, 2 x 1</div><button>Install</button></div></div>"
                      "<div class=about>Counts down on a touch cell of the ZD77 or the ZD44 and shows the time left "
                      "on the key face. A press starts and pauses it; a long press sets it back.</div>"
                      "<div class=shots><div class=shot><div></div></div><div class=shot><div></div></div></div>"
                      "</body></html>");
}

// Returns the window ready for its picture, or null after ctx.fail has given the reason. The
// detail flag counts only together with withPage, because the call without a page returns before
// the flag is read.
QWidget* storeWindow(Context& ctx, bool withPage, bool detail = false)
{
    // The window is looked up, not made, and stays the program's own. That is why the clean-up
    // hides it and does not delete it.
    WidgetStoreMainPage* window = WidgetStoreMainPage::existingInstance();
    if (!window) {
        ctx.fail(QStringLiteral("the program made no store window"));
        return nullptr;
    }
    // Registered before the steps that can fail, so their early returns leave the hiding in place
    // too.
    ctx.atEnd([window] { window->hide(); });
    // Nothing here empties a window that has loaded a page, so the state before the load has to
    // run ahead of the two that load one.
    if (!withPage)
        return showState(window);

    // The application is the parent, so the server still has an owner when a return below comes
    // before its clean-up is registered.
    auto* server = new LoopbackHttpServer(qApp);
    // The server has to listen before its address is read for the cloud settings below.
    if (!server->listen()) {
        ctx.fail(QStringLiteral("the page server does not listen"));
        return nullptr;
    }
    // The page address starts with a language code. Serving the same two pages under all six codes
    // keeps the state independent of the language the program runs in.
    for (const char* code : {"zh-hant", "en", "ja", "ko", "zh-hans", "de"}) {
        // The list path ends with a slash after ".html"; for "en" it runs from /en/ to
        // widget_list_web.html/.
        server->setRoute(QLatin1Char('/') + QLatin1String(code) + QStringLiteral("/widgetstore/corvalen/widget_list_web.html/"),
                         200, storePage(), "text/html");
        // Unlike the list path, this one has no slash at its end.
        server->setRoute(QLatin1Char('/') + QLatin1String(code) + QStringLiteral("/widgetstore/corvalen/widget_detail_web.html"),
                         200, detailPage(), "text/html");
    }
    // A copy taken before the change, so the clean-up can put the program's own addresses back.
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    // This has to come after listen(), which gives the server its address, and before the load
    // below, which is to go to the local server.
    CloudServiceUrlManager::setSettings(FakeCloudService::hostsAt(server->url(QString()).toString()));
    // The settings are held by value because the clean-up runs after this function has returned.
    // They are restored first, so the addresses no longer point at the server when it goes;
    // deleteLater leaves the deletion to the event loop.
    ctx.atEnd([before, server] {
        CloudServiceUrlManager::setSettings(before);
        server->deleteLater();
    });
    bool loaded = false;
    // Checked here because the handler, the load and the address test below all go through the web
    // view.
    if (!window->webView()) {
        ctx.fail(QStringLiteral("the store page has no web view"));
        return nullptr;
    }
    // Set before the load starts, so its end cannot be missed. A load that ends with an error
    // leaves the flag false, and the wait then runs to its limit and fails the state.
    window->webView()->onLoadFinished(server, [&loaded](bool ok) { loaded = ok; });
    showState(window);
    // The window loads its store page once; a later state finds it loaded.
    if (window->webView()->url().isEmpty()) {
        // Skipped when an earlier state has already given the view an address. The flag then stays
        // false, which does no harm, since only the two waits read it.
        window->loadWebView();
        if (!Context::waitFor([&loaded] { return loaded; }, kPageTimeoutMs)) {
            ctx.fail(QStringLiteral("the store page did not load"));
            return nullptr;
        }
    }
    if (detail) {
        // The facade opens a package's page as a click on a store link does.
        loaded = false;
        // The flag is cleared first because the list page may have set it. Left true, it would end
        // the wait at once with the list still in view.
        window->showDetailInfoPage(QStringLiteral("timer"));
        if (!Context::waitFor([&loaded] { return loaded; }, kPageTimeoutMs)) {
            ctx.fail(QStringLiteral("the package's page did not load"));
            return nullptr;
        }
    }
    // The page's first frames come in black: wait for its own background.
    QRgb corner = 0;
    // The program hides its dialogs on its own events meanwhile (the store
    // window among them): shown again for the picture.
    if (!Context::waitFor([window, &corner] {
            // The test runs again on every poll, so a window hidden in the middle of the wait
            // comes back at the next one.
            if (!window->isVisible())
                window->show();
            // The point is counted from the window's corner, not the page's, so the page has to
            // reach that corner of the window.
            corner = window->grab().toImage().pixel(5, 5);
            // Rebuilding the colour from its three channels drops the alpha value, so only red,
            // green and blue are compared. A black first frame gives 0, 0, 0 and the wait goes on.
            return qRgb(qRed(corner), qGreen(corner), qBlue(corner)) == qRgb(17, 17, 17);
        }, kPageTimeoutMs)) {
        // The last colour seen is written as eight hex digits with alpha first, so an opaque black
        // corner reads ff000000.
        ctx.fail(QStringLiteral("the store page was not painted (corner %1)").arg(corner, 8, 16, QLatin1Char('0')));
        return nullptr;
    }
    return window;
}

} // namespace

// Only adds entries to the catalogue. The window and the dialogs are touched when an entry's
// function is called.
void registerStoreStates(UiStateCatalogue& catalogue)
{
    // The three window states share one window and nothing takes it back a step, so they are
    // listed in the order they build on: empty, list page, package page.
    const QString window = UiStateCatalogue::widgetKey(QStringLiteral("WidgetStoreMainPage"));
    catalogue.add(window, QStringLiteral("before-load"), Model::None, [](Context& ctx) { return storeWindow(ctx, false); });
    catalogue.add(window, QStringLiteral("local-page"), Model::None, [](Context& ctx) { return storeWindow(ctx, true); });
    catalogue.add(window, QStringLiteral("package-detail-page"), Model::None,
                  [](Context& ctx) { return storeWindow(ctx, true, true); });

    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::StoreInstallHint), QStringLiteral("clock"), Model::None,
                  [](Context& ctx) -> QWidget* {
                      // A null dialog passes through the cast as null, so the name is skipped and
                      // showState gets the null pointer.
                      QWidget* dialog = ctx.makeDialog(UiPopupFactory::StoreInstallHint);
                      if (auto* confirm = dynamic_cast<IStoreConfirmDialog*>(dialog))
                          confirm->setName(QStringLiteral("Clock"));
                      return showState(dialog);
                  });
    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::StoreRemoveHint), QStringLiteral("box-ticked"),
                  Model::None, [](Context& ctx) -> QWidget* {
                      QWidget* dialog = ctx.makeDialog(UiPopupFactory::StoreRemoveHint);
                      if (auto* confirm = dynamic_cast<IStoreConfirmDialog*>(dialog))
                          confirm->setName(QStringLiteral("Chat Box"));
                      // The box is searched for only in a dialog that was made, and ticked only
                      // when a child of that name exists.
                      if (dialog)
                          if (auto* box = namedChild<QCheckBox>(dialog, "chkBoxShowAgain"))
                              box->setChecked(true);
                      return showState(dialog);
                  });
    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::StoreInvalid), QStringLiteral("two-lines"), Model::None,
                  [](Context& ctx) -> QWidget* {
                      // Both lines are set before the dialog is shown, so the picture has the full
                      // text.
                      QWidget* dialog = ctx.makeDialog(UiPopupFactory::StoreInvalid);
                      if (auto* invalid = dynamic_cast<IStoreInvalidDialog*>(dialog))
                          invalid->errorMessage(QStringLiteral("This widget needs a newer operating system."),
                                                QStringLiteral("Update the operating system to version 12 or later "
                                                               "and install the widget again."));
                      return showState(dialog);
                  });
    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::StoreNotExist), QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return showState(ctx.makeDialog(UiPopupFactory::StoreNotExist)); });
}
