#include "ClipboardCheck.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#if QT_CONFIG(xcb)
// 1: a window of this connection owns the CLIPBOARD; 0: another client's or
// none; -1: no X connection to ask.
int ownsX11Clipboard()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return -1;
    static const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return 0;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    std::free(atom);
    if (!owner)
        return 0;
    const xcb_window_t window = owner->owner;
    std::free(owner);
    // Every resource a client makes carries its connection's id base.
    const xcb_setup_t* setup = xcb_get_setup(c);
    return window != XCB_NONE && (window & ~setup->resource_id_mask) == setup->resource_id_base ? 1 : 0;
}
#endif

} // namespace

bool ClipboardCheck::holdsText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
#if QT_CONFIG(xcb)
    // First: the text of another owner would be fetched from it.
    if (ownsX11Clipboard() == 0)
        return false;
#endif
    return clipboard->text(QClipboard::Clipboard) == text;
}
