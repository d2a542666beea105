#include "ClipboardCheck.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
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

struct ClipboardReadWatch::Filter : QAbstractNativeEventFilter
{
    std::function<void(Outcome)> done;
    // The queued call of `done` goes with it.
    QObject context;
    bool installed = false;
    bool decided = false;
#if QT_CONFIG(xcb)
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t timestamp = XCB_ATOM_NONE;
    // The client of the window that had the keyboard focus when the watch
    // began (the high bits of a window's id), and the mask of those bits;
    // a mask of 0 takes a request of any client.
    quint32 focusedClient = 0;
    quint32 clientMask = 0;
#endif

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
#if QT_CONFIG(xcb)
        if (decided || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
            if (request->selection == clipboard && request->target != targets && request->target != timestamp
                && (request->requestor & clientMask) == focusedClient)
                decide(Outcome::Read);
        } else if (type == XCB_SELECTION_CLEAR) {
            if (static_cast<const xcb_selection_clear_event_t*>(message)->selection == clipboard)
                decide(Outcome::Lost);
        }
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
#endif
        return false;
    }

    // The toolkit handles the event after this filter (it answers the
    // request): `done` runs after that, from the event loop, on a timer of
    // its own, so `done` may delete the watch.
    void decide(Outcome outcome)
    {
        decided = true;
        QTimer::singleShot(0, &context, [this, outcome] {
            // Off the watch first: `done` may delete it.
            const std::function<void(Outcome)> call = std::move(done);
            call(outcome);
        });
    }
};

ClipboardReadWatch::ClipboardReadWatch(std::function<void(Outcome)> done)
    : d(std::make_unique<Filter>())
{
    d->done = std::move(done);
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto intern = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    d->clipboard = intern("CLIPBOARD");
    d->targets = intern("TARGETS");
    d->timestamp = intern("TIMESTAMP");
    if (d->clipboard == XCB_ATOM_NONE)
        return;
    // The paste is the focused program's: a clipboard manager that copies
    // the new content meanwhile reads nothing of it.
    if (xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
            d->clientMask = ~xcb_get_setup(c)->resource_id_mask;
            d->focusedClient = focus->focus & d->clientMask;
        }
        std::free(focus);
    }
    QCoreApplication::instance()->installNativeEventFilter(d.get());
    d->installed = true;
#endif
}

ClipboardReadWatch::~ClipboardReadWatch()
{
    if (d->installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d.get());
}

bool ClipboardReadWatch::watching() const
{
    return d->installed;
}
