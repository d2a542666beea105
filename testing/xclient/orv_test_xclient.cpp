// orv_test_xclient: a plain XCB client for the tests that need a desktop.
//
//   orv_test_xclient --wait-wm [<timeout ms>]
//       waits until a window manager announces itself on the root window
//       (_NET_SUPPORTING_WM_CHECK naming an existing window) and then manages
//       a probe window (it is listed in _NET_CLIENT_LIST, and again not once
//       destroyed): openbox announces itself before it is done starting and
//       drops the map requests that come meanwhile, so a test's first window
//       would stay unmapped. Status 0 when both happened, 1 when the time ran
//       out (default 10000 ms), 2 without a display. The first one on a
//       display keeps the display's keyboard mapping as it found it on the
//       root window (ORV_TEST_BASE_KEYMAP), the base of --keymap.
//   orv_test_xclient --keys
//       maps a window, takes the keyboard focus, prints "ready", then one
//       line per key event: "press <keysym> <state>" or "release <keysym>
//       <state>", both in hexadecimal (0x76 is v, 0xff8d KP_Enter; state 0x4
//       is Control, 0x1 Shift, 0x8 Mod1, 0x40 Mod4); the keysym is the one of
//       the key's first column. It follows changes of the keymap and runs
//       until it is ended or its standard input closes.
//   orv_test_xclient --keys --mappings
//       the same, and a line "mapping <first keycode> <count>" for each
//       change of the keyboard mapping it is told of.
//   orv_test_xclient --keys --paste [--paste-late <ms>]
//       the same, and on a press of V with Control held it pastes as a text
//       field would: it asks the CLIPBOARD's owner for UTF8_STRING (<ms>
//       after the press with --paste-late, as a slow program does) and
//       prints "paste <text>" (or "paste-none" when nothing came).
//   orv_test_xclient --keys ... --busy <ms>
//       the same, and the events that wake it are handled only <ms> later,
//       as a busy program gets to them: the keymap a key is read with is
//       the one it fetches then, at its notice of a change.
//   orv_test_xclient --keys --xkb [--paste ...]
//       reads the keys as a toolkit that uses XKB does: the keysym printed
//       is the one the key gives without modifiers in the group the event
//       carries (state bits 13 and 14: 0x2000 is the second group), and
//       the keymap is followed through XKB's notices.
//   orv_test_xclient --read-clipboard <ms>
//       a program without the focus that reads the CLIPBOARD <ms> after its
//       start, as a clipboard manager copies a new content: prints "read
//       <text>" (or "read-none") and ends.
//   orv_test_xclient --lock-group <group>
//       locks the keyboard's XKB group (0 is the first), as a layout switch
//       does, and prints "locked <group>" once the server has it.
//   orv_test_xclient --group
//       prints "group <locked> <effective>", the keyboard's XKB groups.
//   orv_test_xclient --own-clipboard <text>
//       takes the CLIPBOARD with a fresh server time, prints "owned" and
//       hands out <text> (UTF8_STRING, STRING, TARGETS) until it is ended or
//       its standard input closes; prints "lost" when another client takes
//       the selection.
//   orv_test_xclient --keep-clipboard <text>
//       as --own-clipboard, and takes the CLIPBOARD back 3 ms after it lost
//       it, and when it finds it lost at its look every 10 ms, as a program
//       that insists on its own content does; prints "lost" each time it
//       loses it.
//   orv_test_xclient --keymap us|swap-aq|azerty
//       loads a whole keyboard mapping, as a layout switch does: the base
//       mapping (see --wait-wm) as it is, with the A and Q keys swapped, or
//       an AZERTY-like one (A and Q, Z and W swapped; the digit row gives
//       & é " ' ( - è _ ç à and the digits only with Shift). Keycodes the
//       base left empty are empty again (a binding another client made on
//       one is gone). Prints "loaded" once the server has it.
//   orv_test_xclient --window "title=...;class=...;geometry=WxH+X+Y;noclose;nofullscreen;minimised" ...
//       maps one window per argument (owned by this process, _NET_WM_PID
//       set; class is the class part of WM_CLASS; geometry 320x200+0+0 by
//       default), a missing action through the Motif hints (close, which
//       openbox keeps whatever they say, by making the window a splash
//       screen, which has no actions); prints "ready"
//       once the window manager manages every window, then "close-request
//       <title>" when asked to close one (it stays) and "configure <title>
//       x y w h" for each configure notice; runs until it is ended or its
//       standard input closes.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The window a property of type WINDOW on `window` names, or 0.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t out = 0;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        out = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return out;
}

bool managedByWm(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList, xcb_window_t window);

// A small window mapped, and destroyed again once the window manager lists
// it; true once the window manager has let go of it too.
bool probeManaged(xcb_connection_t* c, xcb_screen_t* screen, std::chrono::steady_clock::time_point end)
{
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_window_t probe = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char title[] = "orv_test_xclient probe";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1,
                        title);
    xcb_map_window(c, probe);
    xcb_flush(c);
    // A map request that comes while openbox is still starting is dropped
    // (the window stays unmapped for good): asked again every half second.
    bool managed = false;
    auto again = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!managed && std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        managed = managedByWm(c, screen->root, clientList, probe);
        if (!managed && std::chrono::steady_clock::now() >= again) {
            xcb_map_window(c, probe);
            xcb_flush(c);
            again = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        }
        if (!managed)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    // Gone from the list again before the tests look at the desktop.
    bool listed = managed;
    while (listed && std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        listed = managedByWm(c, screen->root, clientList, probe);
        if (listed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return managed && !listed;
}

// The display's keyboard mapping, every keycode from the minimum: the
// keysyms per keycode, then that many keysyms per keycode.
std::vector<xcb_keysym_t> keyboardMapping(xcb_connection_t* c, std::uint8_t& perCode)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    std::vector<xcb_keysym_t> keysyms;
    perCode = 0;
    if (reply) {
        perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t* data = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms.assign(data, data + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
    return keysyms;
}

// Keeps the mapping on the root window unless one is kept already.
void keepBaseKeymap(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t base = atom(c, "ORV_TEST_BASE_KEYMAP");
    xcb_get_property_reply_t* kept =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, base, XCB_ATOM_INTEGER, 0, 1), nullptr);
    const bool there = kept && kept->type == XCB_ATOM_INTEGER;
    std::free(kept);
    if (there)
        return;
    std::uint8_t perCode = 0;
    std::vector<xcb_keysym_t> words = keyboardMapping(c, perCode);
    if (!perCode)
        return;
    words.insert(words.begin(), perCode);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, base, XCB_ATOM_INTEGER, 32, std::uint32_t(words.size()),
                        words.data());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int loadKeymap(xcb_connection_t* c, xcb_window_t root, const std::string& layout)
{
    const xcb_atom_t base = atom(c, "ORV_TEST_BASE_KEYMAP");
    xcb_get_property_reply_t* kept =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, base, XCB_ATOM_INTEGER, 0, 1 << 16), nullptr);
    std::vector<xcb_keysym_t> keysyms;
    if (kept && kept->type == XCB_ATOM_INTEGER) {
        const auto* words = static_cast<const xcb_keysym_t*>(xcb_get_property_value(kept));
        keysyms.assign(words, words + xcb_get_property_value_length(kept) / 4);
    }
    std::free(kept);
    if (keysyms.size() < 2) {
        std::fprintf(stderr, "orv_test_xclient: no base keymap on the root window (--wait-wm keeps it)\n");
        return 1;
    }
    const std::size_t perCode = keysyms.front();
    keysyms.erase(keysyms.begin());
    // The row of the keycode whose first keysym is `first`.
    auto row = [&](xcb_keysym_t first) -> xcb_keysym_t* {
        for (std::size_t i = 0; i + perCode <= keysyms.size(); i += perCode)
            if (keysyms[i] == first)
                return &keysyms[i];
        return nullptr;
    };
    auto swap = [&](xcb_keysym_t a, xcb_keysym_t b) {
        xcb_keysym_t* ra = row(a);
        xcb_keysym_t* rb = row(b);
        if (ra && rb)
            std::swap_ranges(ra, ra + perCode, rb);
        return ra && rb;
    };
    bool ok = true;
    if (layout == "swap-aq") {
        ok = swap('a', 'q');
    } else if (layout == "azerty") {
        ok = swap('a', 'q') && swap('z', 'w');
        // ampersand eacute quotedbl apostrophe parenleft minus egrave
        // underscore ccedilla agrave, the digits on the Shift level.
        const xcb_keysym_t unshifted[] = {0x26, 0xe9, 0x22, 0x27, 0x28, 0x2d, 0xe8, 0x5f, 0xe7, 0xe0};
        const char digits[] = "1234567890";
        for (int i = 0; i < 10 && ok; ++i) {
            xcb_keysym_t* r = row(xcb_keysym_t(digits[i]));
            ok = r && perCode >= 2;
            if (ok) {
                std::fill(r, r + perCode, XCB_NO_SYMBOL);
                r[0] = unshifted[i];
                r[1] = xcb_keysym_t(digits[i]);
            }
        }
    } else if (layout != "us") {
        std::fprintf(stderr, "orv_test_xclient: unknown layout %s\n", layout.c_str());
        return 2;
    }
    if (!ok) {
        std::fprintf(stderr, "orv_test_xclient: the base keymap lacks the keys of %s\n", layout.c_str());
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_change_keyboard_mapping(c, std::uint8_t(keysyms.size() / perCode), setup->min_keycode, std::uint8_t(perCode),
                                keysyms.data());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("loaded\n");
    std::fflush(stdout);
    return 0;
}

int waitForWindowManager(xcb_connection_t* c, xcb_screen_t* screen, int timeoutMs)
{
    const xcb_window_t root = screen->root;
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        const xcb_window_t wm = windowProperty(c, root, check);
        // The window manager's own window carries the same property.
        if (wm && windowProperty(c, wm, check) == wm) {
            if (probeManaged(c, screen, end)) {
                keepBaseKeymap(c, root);
                return 0;
            }
            std::fprintf(stderr, "orv_test_xclient: the window manager did not take a probe window\n");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "orv_test_xclient: no window manager after %d ms\n", timeoutMs);
    return 1;
}

bool hasFocus(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool focused = reply && reply->focus == window;
    std::free(reply);
    return focused;
}

// Hands every event of the connection to `handle` until standard input
// closes, and calls `tick` every `tickMs` (when given); false when the
// connection broke. With `busyMs`, the events that woke it are handled only
// that long after, as a busy program gets to them.
bool pumpUntilStdinCloses(xcb_connection_t* c, const std::function<void(xcb_generic_event_t*)>& handle, int tickMs = -1,
                          const std::function<void()>& tick = {}, int busyMs = 0)
{
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(tickMs);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(event);
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            return false;
        int timeout = -1;
        if (tick) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= next) {
                tick();
                xcb_flush(c);
                next = now + std::chrono::milliseconds(tickMs);
            }
            timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
        }
        if (::poll(fds, 2, timeout) <= 0)
            continue;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return true;
        }
        if (busyMs > 0 && (fds[0].revents & POLLIN))
            std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
    }
}

// The server's time now: the time of a property change on `window`, which
// selects property changes.
xcb_timestamp_t serverTime(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_atom_t stamp = atom(c, "ORV_TEST_STAMP");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const bool done = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                          && reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == stamp;
        const xcb_timestamp_t time = done ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (done)
            return time;
    }
    return XCB_CURRENT_TIME;
}

// The text of `property` on `window` (UTF-8), deleted after reading.
std::string takeProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
    std::string text;
    if (reply) {
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)), size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return text;
}

// Hands out `text` (UTF8_STRING, STRING, TARGETS) for a request of the
// selection.
void answerSelectionRequest(xcb_connection_t* c, const xcb_selection_request_event_t* request, const std::string& text)
{
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t targets = atom(c, "TARGETS");
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = request->property ? request->property : request->target;
    if (request->target == targets) {
        const xcb_atom_t list[] = {targets, utf8, XCB_ATOM_STRING};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property, XCB_ATOM_ATOM, 32, 3, list);
    } else if (request->target == utf8 || request->target == XCB_ATOM_STRING) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property, request->target, 8,
                            std::uint32_t(text.size()), text.data());
    } else {
        notify.property = XCB_NONE;
    }
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

// Owns the CLIPBOARD with `text`; with `keep` it takes it back 3 ms after it
// lost it (the server's current time wins over any earlier claim), and looks
// every 10 ms whether it still owns it.
int ownClipboard(xcb_connection_t* c, xcb_screen_t* screen, const std::string& text, bool keep)
{
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, XCB_CW_EVENT_MASK, values);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    xcb_set_selection_owner(c, window, clipboard, serverTime(c, window));
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owned = owner && owner->owner == window;
    std::free(owner);
    if (!owned) {
        std::fprintf(stderr, "orv_test_xclient: the CLIPBOARD was not taken\n");
        return 1;
    }
    std::printf("owned\n");
    std::fflush(stdout);
    const auto takeBack = [&] { xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME); };
    const auto takeBackWhenLost = [&] {
        xcb_get_selection_owner_reply_t* now =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        if (!now || now->owner != window)
            takeBack();
        std::free(now);
    };
    const auto handle = [&](xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            if (keep) {
                // As a program does that looks at the news first: the one
                // that took the clipboard sees itself as its owner for a
                // moment.
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                takeBack();
                xcb_flush(c);
            }
            std::printf("lost\n");
            std::fflush(stdout);
        } else if (type == XCB_SELECTION_REQUEST) {
            answerSelectionRequest(c, reinterpret_cast<xcb_selection_request_event_t*>(event), text);
        }
    };
    if (!(keep ? pumpUntilStdinCloses(c, handle, 10, takeBackWhenLost) : pumpUntilStdinCloses(c, handle)))
        return 1;
    return 0;
}

// The keyboard's keymap through XKB, as a toolkit reads it, followed
// through XKB's notices.
struct XkbReader
{
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    std::int32_t device = -1;
    std::uint8_t event = 0;

    bool open(xcb_connection_t* c)
    {
        std::uint8_t error = 0;
        if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &event, &error))
            return false;
        device = xkb_x11_get_core_keyboard_device_id(c);
        context = xkb_context_new(xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        if (device < 0 || !context)
            return false;
        const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        const std::uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
                                    | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS
                                    | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_KEY_BEHAVIORS
                                    | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
        reload(c);
        return keymap != nullptr;
    }
    void reload(xcb_connection_t* c)
    {
        if (keymap)
            xkb_keymap_unref(keymap);
        keymap = xkb_x11_keymap_new_from_device(context, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    // True for a notice of a keymap change.
    bool changed(const xcb_generic_event_t* e) const
    {
        if ((e->response_type & 0x7f) != event)
            return false;
        const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(e)[1];
        return kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY;
    }
    // What the key gives without modifiers in the group of `state`.
    xcb_keysym_t keysym(xcb_keycode_t code, std::uint16_t state) const
    {
        if (!keymap)
            return 0;
        xkb_state* s = xkb_state_new(keymap);
        xkb_state_update_mask(s, 0, 0, 0, 0, 0, (state >> 13) & 3);
        const xcb_keysym_t sym = xkb_state_key_get_one_sym(s, code);
        xkb_state_unref(s);
        return sym;
    }
    ~XkbReader()
    {
        if (keymap)
            xkb_keymap_unref(keymap);
        if (context)
            xkb_context_unref(context);
    }
};

int readClipboard(xcb_connection_t* c, xcb_screen_t* screen, int afterMs)
{
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t read = atom(c, "ORV_TEST_READ");
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    xcb_convert_selection(c, window, clipboard, utf8, read, XCB_CURRENT_TIME);
    xcb_flush(c);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            if (notify->property == XCB_NONE)
                std::printf("read-none\n");
            else
                std::printf("read %s\n", takeProperty(c, window, notify->property).c_str());
            std::free(event);
            std::fflush(stdout);
            return 0;
        }
        std::free(event);
    }
    std::printf("read-none\n");
    std::fflush(stdout);
    return 0;
}

// The keyboard's XKB groups: locked and effective; false without XKB.
bool xkbGroups(xcb_connection_t* c, int& locked, int& effective)
{
    std::uint8_t event = 0, error = 0;
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &event, &error))
        return false;
    xcb_xkb_get_state_reply_t* state =
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (!state)
        return false;
    locked = state->lockedGroup;
    effective = state->group;
    std::free(state);
    return true;
}

int printGroup(xcb_connection_t* c)
{
    int locked = 0, effective = 0;
    if (!xkbGroups(c, locked, effective)) {
        std::fprintf(stderr, "orv_test_xclient: no XKB on the display\n");
        return 1;
    }
    std::printf("group %d %d\n", locked, effective);
    std::fflush(stdout);
    return 0;
}

int lockGroup(xcb_connection_t* c, int group)
{
    int locked = 0, effective = 0;
    if (!xkbGroups(c, locked, effective)) {
        std::fprintf(stderr, "orv_test_xclient: no XKB on the display\n");
        return 1;
    }
    xcb_xkb_latch_lock_state(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, std::uint8_t(group), 0, 0, 0);
    if (!xkbGroups(c, locked, effective) || locked != group) {
        std::fprintf(stderr, "orv_test_xclient: the group %d was not locked\n", group);
        return 1;
    }
    std::printf("locked %d\n", group);
    std::fflush(stdout);
    return 0;
}

int recordKeys(xcb_connection_t* c, xcb_screen_t* screen, bool paste, int pasteLateMs, bool mappings, bool xkb,
               int busyMs)
{
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_EXPOSURE
                                        | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const char title[] = "orv_test_xclient";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(c, window);
    xcb_flush(c);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    XkbReader reader;
    if (xkb && !reader.open(c)) {
        std::fprintf(stderr, "orv_test_xclient: no XKB on the display\n");
        return 1;
    }
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t pasted = atom(c, "ORV_TEST_PASTED");

    // Mapped (the window manager may take a moment), then focused.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ready = false;
    while (!ready && std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(c);
        ready = hasFocus(c, window);
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ready) {
        std::fprintf(stderr, "orv_test_xclient: the window did not get the focus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    // Pastes asked for later (--paste-late): when, and the key's time.
    std::vector<std::pair<std::chrono::steady_clock::time_point, xcb_timestamp_t>> late;
    const auto askPending = [&] {
        const auto now = std::chrono::steady_clock::now();
        while (!late.empty() && late.front().first <= now) {
            xcb_convert_selection(c, window, clipboard, utf8, pasted, late.front().second);
            late.erase(late.begin());
        }
    };
    if (!pumpUntilStdinCloses(
            c,
            [&](xcb_generic_event_t* event) {
                const std::uint8_t type = event->response_type & 0x7f;
                if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                    const xcb_keysym_t keysym = xkb ? reader.keysym(key->detail, key->state)
                                                    : xcb_key_symbols_get_keysym(symbols, key->detail, 0);
                    std::printf("%s 0x%x 0x%x\n", type == XCB_KEY_PRESS ? "press" : "release", unsigned(keysym),
                                unsigned(key->state));
                    std::fflush(stdout);
                    if (paste && type == XCB_KEY_PRESS && keysym == 0x76 && (key->state & XCB_MOD_MASK_CONTROL)) {
                        if (pasteLateMs > 0) {
                            late.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(pasteLateMs),
                                              key->time);
                        } else {
                            xcb_convert_selection(c, window, clipboard, utf8, pasted, key->time);
                            xcb_flush(c);
                        }
                    }
                } else if (type == XCB_SELECTION_NOTIFY) {
                    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                    if (notify->property == XCB_NONE)
                        std::printf("paste-none\n");
                    else
                        std::printf("paste %s\n", takeProperty(c, window, notify->property).c_str());
                    std::fflush(stdout);
                } else if (type == XCB_MAPPING_NOTIFY) {
                    auto* notify = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
                    if (mappings && notify->request == XCB_MAPPING_KEYBOARD) {
                        std::printf("mapping %u %u\n", unsigned(notify->first_keycode), unsigned(notify->count));
                        std::fflush(stdout);
                    }
                    // Fetched again from now on (a refresh of a table never read
                    // would keep the request made before the change).
                    xcb_key_symbols_free(symbols);
                    symbols = xcb_key_symbols_alloc(c);
                } else if (xkb && reader.changed(event)) {
                    reader.reload(c);
                }
            },
            pasteLateMs > 0 ? 5 : -1, pasteLateMs > 0 ? std::function<void()>(askPending) : std::function<void()>(),
            busyMs))
        return 1;
    xcb_key_symbols_free(symbols);
    return 0;
}

struct WindowSpec
{
    std::string title = "orv_test_xclient";
    std::string cls = "OrvTestClient";
    int w = 320, h = 200, x = 0, y = 0;
    bool noclose = false, nofullscreen = false, minimised = false;
    xcb_window_t id = 0;
};

WindowSpec parseSpec(const std::string& text)
{
    WindowSpec spec;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        if (item.rfind("title=", 0) == 0)
            spec.title = item.substr(6);
        else if (item.rfind("class=", 0) == 0)
            spec.cls = item.substr(6);
        else if (item.rfind("geometry=", 0) == 0)
            std::sscanf(item.c_str() + 9, "%dx%d+%d+%d", &spec.w, &spec.h, &spec.x, &spec.y);
        else if (item == "noclose")
            spec.noclose = true;
        else if (item == "nofullscreen")
            spec.nofullscreen = true;
        else if (item == "minimised")
            spec.minimised = true;
        start = end + 1;
    }
    return spec;
}

bool managedByWm(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList, xcb_window_t window)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    bool found = false;
    if (reply) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            found = found || ids[i] == window;
    }
    std::free(reply);
    return found;
}

int showWindows(xcb_connection_t* c, xcb_screen_t* screen, std::vector<WindowSpec> specs)
{
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t netPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const std::uint32_t pid = std::uint32_t(::getpid());
    for (WindowSpec& spec : specs) {
        spec.id = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, spec.id, screen->root, std::int16_t(spec.x), std::int16_t(spec.y),
                          std::uint16_t(spec.w), std::uint16_t(spec.h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, XCB_ATOM_WM_NAME, utf8, 8,
                            std::uint32_t(spec.title.size()), spec.title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, netName, utf8, 8, std::uint32_t(spec.title.size()),
                            spec.title.data());
        std::string wmClass = "orv_test_xclient";
        wmClass.push_back('\0');
        wmClass += spec.cls;
        wmClass.push_back('\0');
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            std::uint32_t(wmClass.size()), wmClass.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, netPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
        // WM_NORMAL_HINTS: the program's position and size (USPosition, USSize).
        std::uint32_t normal[18] = {};
        normal[0] = 1 | 2;
        normal[1] = std::uint32_t(spec.x);
        normal[2] = std::uint32_t(spec.y);
        normal[3] = std::uint32_t(spec.w);
        normal[4] = std::uint32_t(spec.h);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, normal);
        if (spec.minimised) {
            // WM_HINTS: StateHint, IconicState.
            const std::uint32_t hints[9] = {2, 0, 3, 0, 0, 0, 0, 0, 0};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                                hints);
        }
        if (spec.noclose) {
            // openbox keeps the close action whatever the Motif hints say;
            // a splash screen has none.
            const xcb_atom_t splash = atom(c, "_NET_WM_WINDOW_TYPE_SPLASH");
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                                1, &splash);
        }
        if (spec.noclose || spec.nofullscreen) {
            // Motif functions, listed one by one (resize 2, move 4,
            // minimise 8, maximise 16, close 32): openbox ignores a list
            // that starts from "all".
            std::uint32_t functions = 2 | 4 | 8 | 16 | 32;
            if (spec.noclose)
                functions &= ~std::uint32_t(32);
            if (spec.nofullscreen)
                functions &= ~std::uint32_t(2 | 16);
            const std::uint32_t mwm[5] = {1, functions, 0, 0, 0};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, spec.id, motif, motif, 32, 5, mwm);
        }
        xcb_map_window(c, spec.id);
    }
    xcb_flush(c);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ready = false;
    while (!ready && std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        ready = true;
        for (const WindowSpec& spec : specs)
            ready = ready && managedByWm(c, screen->root, clientList, spec.id);
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ready) {
        std::fprintf(stderr, "orv_test_xclient: the window manager did not take the windows\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    auto titleOf = [&](xcb_window_t id) {
        for (const WindowSpec& spec : specs)
            if (spec.id == id)
                return spec.title;
        return std::string();
    };
    if (!pumpUntilStdinCloses(c, [&](xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == protocols && message->data.data32[0] == deleteWindow)
                std::printf("close-request %s\n", titleOf(message->window).c_str());
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            std::printf("configure %s %d %d %d %d\n", titleOf(configure->window).c_str(), configure->x,
                        configure->y, configure->width, configure->height);
        }
        std::fflush(stdout);
    }))
        return 1;
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: orv_test_xclient --wait-wm [<timeout ms>] | --keys [--xkb] [--paste [--paste-late "
                         "<ms>]] [--mappings] [--busy <ms>] | "
                         "--read-clipboard <ms> | --lock-group <group> | --group | --own-clipboard <text> | "
                         "--keep-clipboard <text> | --keymap us|swap-aq|azerty | --window <description>...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "orv_test_xclient: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    int status = 2;
    if (std::strcmp(argv[1], "--wait-wm") == 0)
        status = waitForWindowManager(c, screen, argc > 2 ? std::atoi(argv[2]) : 10000);
    else if (std::strcmp(argv[1], "--keys") == 0) {
        bool paste = false;
        bool mappings = false;
        bool xkb = false;
        int pasteLateMs = 0;
        int busyMs = 0;
        for (int i = 2; i < argc; ++i) {
            paste = paste || std::strcmp(argv[i], "--paste") == 0;
            mappings = mappings || std::strcmp(argv[i], "--mappings") == 0;
            xkb = xkb || std::strcmp(argv[i], "--xkb") == 0;
            if (std::strcmp(argv[i], "--paste-late") == 0 && i + 1 < argc)
                pasteLateMs = std::atoi(argv[++i]);
            if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc)
                busyMs = std::atoi(argv[++i]);
        }
        status = recordKeys(c, screen, paste, pasteLateMs, mappings, xkb, busyMs);
    } else if ((std::strcmp(argv[1], "--own-clipboard") == 0 || std::strcmp(argv[1], "--keep-clipboard") == 0)
               && argc > 2)
        status = ownClipboard(c, screen, argv[2], std::strcmp(argv[1], "--keep-clipboard") == 0);
    else if (std::strcmp(argv[1], "--lock-group") == 0 && argc > 2)
        status = lockGroup(c, std::atoi(argv[2]));
    else if (std::strcmp(argv[1], "--group") == 0)
        status = printGroup(c);
    else if (std::strcmp(argv[1], "--read-clipboard") == 0 && argc > 2)
        status = readClipboard(c, screen, std::atoi(argv[2]));
    else if (std::strcmp(argv[1], "--keymap") == 0 && argc > 2)
        status = loadKeymap(c, screen->root, argv[2]);
    else if (std::strcmp(argv[1], "--window") == 0) {
        std::vector<WindowSpec> specs;
        for (int i = 1; i + 1 < argc; i += 2)
            if (std::strcmp(argv[i], "--window") == 0)
                specs.push_back(parseSpec(argv[i + 1]));
        status = specs.empty() ? usage() : showWindows(c, screen, specs);
    }
    else
        status = usage();
    xcb_disconnect(c);
    return status;
}
