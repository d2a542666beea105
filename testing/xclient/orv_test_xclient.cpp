// orv_test_xclient: a plain XCB client for the tests that need a desktop.
//
//   orv_test_xclient --wait-wm [<timeout ms>]
//       waits until a window manager announces itself on the root window
//       (_NET_SUPPORTING_WM_CHECK naming an existing window); status 0 when
//       it did, 1 when the time ran out (default 10000 ms), 2 without a
//       display.
//   orv_test_xclient --keys
//       maps a window, takes the keyboard focus, prints "ready", then one
//       line per key event: "press <keysym> <state>" or "release <keysym>
//       <state>", both in hexadecimal (0x76 is v, 0xff8d KP_Enter; state 0x4
//       is Control, 0x1 Shift, 0x8 Mod1, 0x40 Mod4). It follows changes of
//       the keymap and runs until it is ended or its standard input closes.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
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

int waitForWindowManager(xcb_connection_t* c, xcb_window_t root, int timeoutMs)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        const xcb_window_t wm = windowProperty(c, root, check);
        // The window manager's own window carries the same property.
        if (wm && windowProperty(c, wm, check) == wm)
            return 0;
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

int recordKeys(xcb_connection_t* c, xcb_screen_t* screen)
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

    // Mapped (the window manager may take a moment), then focused.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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

    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, key->detail, 0);
                std::printf("%s 0x%x 0x%x\n", type == XCB_KEY_PRESS ? "press" : "release", unsigned(keysym),
                            unsigned(key->state));
                std::fflush(stdout);
            } else if (type == XCB_MAPPING_NOTIFY) {
                // Fetched again from now on (a refresh of a table never read
                // would keep the request made before the change).
                xcb_key_symbols_free(symbols);
                symbols = xcb_key_symbols_alloc(c);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            return 1;
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    xcb_key_symbols_free(symbols);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: orv_test_xclient --wait-wm [<timeout ms>] | --keys\n");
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
        status = waitForWindowManager(c, screen->root, argc > 2 ? std::atoi(argv[2]) : 10000);
    else if (std::strcmp(argv[1], "--keys") == 0)
        status = recordKeys(c, screen);
    else
        status = usage();
    xcb_disconnect(c);
    return status;
}
