#pragma once
// A connection to the X display for XTest key events (private to
// orvkeyevents): the keymap, keycodes of keysyms (a keysym the keymap lacks
// on the level without modifiers is bound to a spare keycode), fake key
// events and a round trip.
//
// The keymap can change under the connection at any time (a layout switch,
// xmodmap, setxkbmap): the server then tells every client with a
// MappingNotify. followMappingChanges(), called before each key, reads those
// and fetches the keymap again, so each key is looked up in the mapping the
// server holds when it is pressed. A spare keycode bound earlier is found
// again by its keysym, or bound anew when the new mapping dropped it. The
// MappingNotify of this connection's own binding is covered by the fetch
// that follows the binding, so it causes no second fetch.

#include <QtCore/QList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

struct XcbKeymap
{
    xcb_connection_t* connection = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    bool tried = false;

    XcbKeymap() = default;
    XcbKeymap(const XcbKeymap&) = delete;
    XcbKeymap& operator=(const XcbKeymap&) = delete;
    ~XcbKeymap()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
    }

    enum class Open { Ok, NoDisplay, NoXTest };

    // Connects at the first call; later calls answer the first's result.
    Open open()
    {
        if (tried)
            return result;
        tried = true;
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            result = Open::NoDisplay;
            return result;
        }
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
        if (!xtest || !xtest->present) {
            result = Open::NoXTest;
            return result;
        }
        symbols = xcb_key_symbols_alloc(connection);
        result = symbols ? Open::Ok : Open::NoXTest;
        return result;
    }

    // A keycode that gives keysym with no modifier held: the keysym in the
    // first column. One that has it only in a later column gives another
    // keysym without that column's modifier: the keypad digits sit on the
    // Num Lock level of the keypad's keys (KP_End and KP_1 share a key), and
    // with Num Lock off the window would read KP_End.
    xcb_keycode_t existingKeycode(quint32 keysym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        xcb_keycode_t code = 0;
        if (codes) {
            for (int i = 0; codes[i] != XCB_NO_SYMBOL && !code; ++i)
                if (xcb_key_symbols_get_keysym(symbols, codes[i], 0) == keysym)
                    code = codes[i];
            std::free(codes);
        }
        return code;
    }

    // A keycode of the keymap that carries no keysym, bound to keysym.
    xcb_keycode_t bindSpare(quint32 keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)), nullptr);
        if (!mapping)
            return 0;
        const int perCode = mapping->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t spare = 0;
        // From the top: the low keycodes are the keyboard's own keys.
        for (int i = count - 1; i >= 0 && !spare; --i) {
            bool empty = true;
            for (int j = 0; j < perCode && empty; ++j)
                empty = keysyms[i * perCode + j] == 0;
            if (empty)
                spare = xcb_keycode_t(first + i);
        }
        if (spare && perCode > 0) {
            // The keysym in every column: it reads the same whatever the
            // state of Shift and Num Lock.
            const QList<xcb_keysym_t> row(perCode, keysym);
            xcb_change_keyboard_mapping(connection, 1, spare, quint8(perCode), row.constData());
            sync();
            // The notices of this change and of any change before it are
            // in now; the fetch below covers them all.
            takeMappingNotices();
            reload();
        }
        std::free(mapping);
        return spare;
    }

    // A spare keycode bound earlier carries the keysym in its first column
    // and is found here as any other key.
    xcb_keycode_t keycodeOf(quint32 keysym)
    {
        if (const xcb_keycode_t code = existingKeycode(keysym))
            return code;
        return bindSpare(keysym);
    }

    // Fetches the keymap again when the server told of a change of the
    // keyboard mapping since the last call. One round trip first: a change
    // the server made before now (another program's, between two keys) has
    // its notice in before the reply.
    void followMappingChanges()
    {
        sync();
        if (takeMappingNotices())
            reload();
    }

    // Reads the events that came in (the connection selects none: only
    // mapping notices and errors of requests without a reply arrive); true
    // when one told of a change of the keyboard mapping.
    bool takeMappingNotices()
    {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY)
                changed =
                    changed || reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD;
            std::free(event);
        }
        return changed;
    }

    // A new table: its request goes out now, so it answers the mapping of
    // this moment.
    void reload()
    {
        xcb_key_symbols_free(symbols);
        symbols = xcb_key_symbols_alloc(connection);
    }

    void fake(quint8 type, xcb_keycode_t code)
    {
        xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    Open result = Open::NoDisplay;
};
