#pragma once
// A connection to the X display for XTest key events (private to
// orvkeyevents): the keymap, keycodes of keysyms (a keysym that no key gives
// on its level without modifiers in the active group is lent a spare
// keycode), the keyboard's group, fake key events and a round trip.
//
// A keyboard may hold several layouts (XKB groups: "us,ru", switched with
// Alt+Shift), and a key gives the keysym of the group that is active when it
// is pressed: the C key gives Cyrillic_es while the second group of "us,ru"
// is locked. So a keysym is looked up in the group active at that moment,
// and one that no key gives there goes on a spare keycode, bound to it in
// every group, as other XTest clients do. The user's group is never changed
// to send a key. Without the XKB extension on the server the core keymap's
// first column is read.
//
// Spare keycodes are the keymap's empty ones (about twenty on a usual
// layout), and the keymap is the user's: a keycode is only lent. A window
// reads the keysym of a key event from the keymap it holds when it handles
// the event, which it fetches again when it handles the notice of a change;
// so a keycode emptied right after its key's release would read as no key in
// a window that handles its events a little late. A lent keycode is given
// back (emptied again) once its key has been up for kGiveBackAfter, by a
// thread of the connection. When the connection goes (the program quits,
// the library is unloaded), the keys it holds are released and every lent
// keycode is given back as it falls due: the end waits for that, at most
// kGiveBackAfter. While
// every empty keycode is lent, the next keysym takes the one whose key went
// up longest ago, once that one is due (a wait of at most kGiveBackAfter).
// Only a keycode that still holds the binding is given back: another
// program's mapping since (a layout loaded) stays.
//
// The keymap can change under the connection at any time (a layout switch,
// xmodmap, setxkbmap): the server then tells every client (a MappingNotify,
// or XKB's map and new-keyboard notices). followMappingChanges(), called
// before each key, reads those and fetches the keymap again, so each key is
// looked up in the mapping the server holds when it is pressed. A spare
// keycode bound earlier is found again by its keysym, or bound anew when the
// new mapping dropped it. The notice of this connection's own binding is
// covered by the fetch that follows the binding, so it causes no second
// fetch.

#include <QtCore/QList>
#include <QtCore/QLoggingCategory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The key events' category ("orv.platform.keyevents").
Q_DECLARE_LOGGING_CATEGORY(lcKeyEvents)

struct XcbKeymap
{
    using Clock = std::chrono::steady_clock;
    // How long a lent keycode stays bound once its key is up: time for the
    // focused window, on a busy machine too, to handle the key's events
    // with the keymap that gives the keysym.
    static constexpr std::chrono::milliseconds kGiveBackAfter{750};

    // Guards every member and the connection's use: the poster's thread and
    // the give-back thread go through it, and a backend holds it for a whole
    // event.
    std::mutex mutex;
    xcb_connection_t* connection = nullptr;
    // The core table, without XKB on the server.
    xcb_key_symbols_t* symbols = nullptr;
    // With XKB: the keyboard's keymap, and a state of it without modifiers
    // in the active group, which tells what each key gives now.
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* levels = nullptr;
    qint32 device = -1;
    quint8 xkbEvent = 0;
    // The keyboard's groups at the last state read: the effective one (what
    // a key pressed now gives) and the locked one (the user's choice).
    quint8 group = 0;
    quint8 lockedGroup = 0;
    bool tried = false;

    // A spare keycode lent to a keysym, and since when its key is up (since
    // the binding before its first press).
    struct Lent
    {
        xcb_keycode_t code;
        xcb_keysym_t keysym;
        Clock::time_point upSince;
    };
    std::vector<Lent> lent;
    // The keycodes this connection pressed and has not released.
    std::vector<xcb_keycode_t> held;
    // Gives the lent keycodes back; started at the first lending.
    std::thread giver;
    std::condition_variable wake;
    bool stopping = false;

    XcbKeymap() = default;
    XcbKeymap(const XcbKeymap&) = delete;
    XcbKeymap& operator=(const XcbKeymap&) = delete;
    ~XcbKeymap()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (giver.joinable())
            giver.join();
        // Without a lending there is no give-back thread.
        if (result == Open::Ok) {
            std::lock_guard lock(mutex);
            releaseHeld();
            giveBack(true);
        }
        dropTables();
        if (context)
            xkb_context_unref(context);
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
        setUpXkb();
        reload();
        readState();
        result = (keymap || symbols) ? Open::Ok : Open::NoXTest;
        return result;
    }

    bool hasXkb() const { return context != nullptr; }

    // The XKB extension, its notices of keymap changes, and the keyboard's
    // device; without it the core table serves.
    void setUpXkb()
    {
        quint8 errorBase = 0;
        if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent,
                                         &errorBase))
            return;
        device = xkb_x11_get_core_keyboard_device_id(connection);
        if (device < 0)
            return;
        context = xkb_context_new(xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        if (!context)
            return;
        // An XKB client is told of keymap changes through XKB's own notices
        // (a layout that setxkbmap loads reaches it as no MappingNotify).
        const quint16 events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        const quint16 parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP
                              | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
                              | XCB_XKB_MAP_PART_KEY_BEHAVIORS | XCB_XKB_MAP_PART_VIRTUAL_MODS
                              | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
    }

    // What the key gives without modifiers in the active group: the
    // keypad digits sit on the Num Lock level of the keypad's keys (KP_End
    // and KP_1 share a key), and with Num Lock off the window would read
    // KP_End.
    quint32 baseKeysym(xcb_keycode_t code) const
    {
        if (levels)
            return xkb_state_key_get_one_sym(levels, code);
        return symbols ? xcb_key_symbols_get_keysym(symbols, code, 0) : 0;
    }

    // The lowest keycode that gives keysym as baseKeysym reads it; 0 when
    // none does.
    xcb_keycode_t existingKeycode(quint32 keysym)
    {
        if (!keysym)
            return 0;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        for (int code = setup->min_keycode; code <= setup->max_keycode; ++code)
            if (baseKeysym(xcb_keycode_t(code)) == keysym)
                return xcb_keycode_t(code);
        return 0;
    }

    // The whole core keymap: keysyms per keycode, then that many keysyms for
    // each keycode from the minimum. Empty when the server did not answer.
    struct Mapping
    {
        int first = 0;
        int count = 0;
        int perCode = 0;
        std::vector<xcb_keysym_t> keysyms;

        bool has(xcb_keycode_t code) const { return perCode > 0 && code >= first && code < first + count; }
        const xcb_keysym_t* row(xcb_keycode_t code) const
        {
            return keysyms.data() + std::size_t(code - first) * std::size_t(perCode);
        }
        bool isEmpty(xcb_keycode_t code) const
        {
            return has(code) && std::all_of(row(code), row(code) + perCode, [](xcb_keysym_t k) { return k == 0; });
        }
        // The keycode gives `keysym` and nothing else: a binding of it in
        // every column reads back so (the server keeps the columns its
        // groups need, the others empty).
        bool holdsOnly(xcb_keycode_t code, xcb_keysym_t keysym) const
        {
            if (!has(code) || keysym == 0)
                return false;
            const xcb_keysym_t* r = row(code);
            return std::all_of(r, r + perCode, [keysym](xcb_keysym_t k) { return k == keysym || k == 0; })
                   && std::find(r, r + perCode, keysym) != r + perCode;
        }
    };

    Mapping readMapping()
    {
        Mapping m;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        m.first = setup->min_keycode;
        m.count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(m.count)), nullptr);
        if (!reply)
            return m;
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        if (reply->keysyms_per_keycode > 0 && length >= m.count * reply->keysyms_per_keycode) {
            m.perCode = reply->keysyms_per_keycode;
            const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
            m.keysyms.assign(keysyms, keysyms + length);
        }
        std::free(reply);
        return m;
    }

    bool isHeld(xcb_keycode_t code) const { return std::find(held.cbegin(), held.cend(), code) != held.cend(); }

    // Lends keysym a keycode of the keymap that carries no keysym, or, when
    // every one is lent, the lent one whose key went up longest ago, once it
    // is due (waiting for that at most kGiveBackAfter); 0 when there is none
    // (every spare keycode held down, or the keymap has no empty keycode).
    xcb_keycode_t bindSpare(quint32 keysym)
    {
        Mapping m = readMapping();
        if (m.perCode == 0)
            return 0;
        // A keycode that another program's mapping gave something else since
        // is no longer lent.
        std::erase_if(lent, [&m](const Lent& l) { return !m.holdsOnly(l.code, l.keysym); });
        xcb_keycode_t spare = 0;
        // From the top: the low keycodes are the keyboard's own keys.
        for (int i = m.count - 1; i >= 0 && !spare; --i) {
            if (m.isEmpty(xcb_keycode_t(m.first + i)))
                spare = xcb_keycode_t(m.first + i);
        }
        if (!spare) {
            const Lent* oldest = nullptr;
            for (const Lent& l : lent) {
                if (!isHeld(l.code) && (!oldest || l.upSince < oldest->upSince))
                    oldest = &l;
            }
            if (!oldest)
                return 0;
            spare = oldest->code;
            // The window may not have read the key that keycode gave last.
            const Clock::time_point due = oldest->upSince + kGiveBackAfter;
            if (Clock::now() < due) {
                std::this_thread::sleep_until(due);
                // Another program may have changed the keymap meanwhile.
                m = readMapping();
                if (!m.holdsOnly(spare, oldest->keysym) && !m.isEmpty(spare))
                    return 0;
            }
        }
        std::erase_if(lent, [spare](const Lent& l) { return l.code == spare; });
        // The keysym in every column, so in every group and level: it reads
        // the same whatever the group and the state of Shift and Num Lock.
        const QList<xcb_keysym_t> row(m.perCode, keysym);
        xcb_change_keyboard_mapping(connection, 1, spare, quint8(m.perCode), row.constData());
        sync();
        // The notices of this change and of any change before it are in now;
        // the fetch below covers them all.
        takeMappingNotices();
        reload();
        lent.push_back({spare, keysym, Clock::now()});
        if (!giver.joinable())
            giver = std::thread([this] { giveBackLoop(); });
        wake.notify_all();
        return spare;
    }

    // Empties again the lent keycodes whose key has been up kGiveBackAfter,
    // or, with `all`, every one not held down. A keycode that no longer
    // holds its binding (another program's mapping since) is only
    // forgotten.
    void giveBack(bool all)
    {
        const Clock::time_point now = Clock::now();
        std::vector<Lent> due;
        std::erase_if(lent, [&](const Lent& l) {
            const bool take = !isHeld(l.code) && (all || now - l.upSince >= kGiveBackAfter);
            if (take)
                due.push_back(l);
            return take;
        });
        if (due.empty())
            return;
        const Mapping m = readMapping();
        const QList<xcb_keysym_t> empty(m.perCode, 0);
        bool changed = false;
        for (const Lent& l : due) {
            if (m.holdsOnly(l.code, l.keysym)) {
                xcb_change_keyboard_mapping(connection, 1, l.code, quint8(m.perCode), empty.constData());
                changed = true;
            }
        }
        if (!changed)
            return;
        sync();
        takeMappingNotices();
        reload();
    }

    // Releases the keys this connection holds down, and waits for the
    // server to have the releases.
    void releaseHeld()
    {
        if (held.empty())
            return;
        while (!held.empty())
            fake(XCB_KEY_RELEASE, held.back());
        sync();
    }

    // The give-back thread: sleeps until the next lent keycode is due or
    // something changed; when the connection goes, releases the keys held
    // and gives every lent keycode back once it is due.
    void giveBackLoop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (stopping)
                releaseHeld();
            giveBack(false);
            if (lent.empty() && stopping)
                return;
            std::optional<Clock::time_point> next;
            for (const Lent& l : lent) {
                if (!isHeld(l.code) && (!next || l.upSince + kGiveBackAfter < *next))
                    next = l.upSince + kGiveBackAfter;
            }
            // Woken by a release, a lending and the end of the connection.
            if (next)
                wake.wait_until(lock, *next);
            else
                wake.wait(lock);
        }
    }

    // A spare keycode bound earlier gives its keysym in every group and is
    // found here as any other key.
    xcb_keycode_t keycodeOf(quint32 keysym)
    {
        if (const xcb_keycode_t code = existingKeycode(keysym))
            return code;
        return bindSpare(keysym);
    }

    // Reads the keyboard's groups (one round trip): a change the server made
    // before now (another program's, between two keys) has its notice in
    // once the reply is. Without XKB only the round trip.
    void readState()
    {
        if (!hasXkb()) {
            sync();
            return;
        }
        xcb_xkb_get_state_reply_t* state =
            xcb_xkb_get_state_reply(connection, xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        if (state) {
            group = state->group;
            lockedGroup = state->lockedGroup;
            std::free(state);
        }
        if (levels)
            xkb_state_update_mask(levels, 0, 0, 0, 0, 0, group);
    }

    // Locks the keyboard's group `to` (one round trip).
    void lockGroup(quint8 to)
    {
        if (!hasXkb())
            return;
        xcb_xkb_latch_lock_state(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, to, 0, 0, 0);
        readState();
    }

    // Fetches the keymap again when the server told of a change of the
    // keyboard mapping since the last call, and reads the groups.
    void followMappingChanges()
    {
        readState();
        if (takeMappingNotices()) {
            reload();
            readState();
        }
    }

    // Reads the events that came in (the connection selects only the
    // keymap's notices: errors of requests without a reply come too); true
    // when one told of a change of the keyboard mapping.
    bool takeMappingNotices()
    {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const quint8 type = event->response_type & 0x7f;
            if (type == XCB_MAPPING_NOTIFY)
                changed =
                    changed || reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD;
            else if (hasXkb() && type == xkbEvent) {
                // Every XKB event carries its kind in the second byte.
                const quint8 kind = reinterpret_cast<const quint8*>(event)[1];
                changed = changed || kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY;
            }
            std::free(event);
        }
        return changed;
    }

    // A new table: its requests go out now, so it answers the mapping of
    // this moment.
    void reload()
    {
        dropTables();
        if (hasXkb()) {
            keymap = xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
            levels = keymap ? xkb_state_new(keymap) : nullptr;
            if (levels)
                xkb_state_update_mask(levels, 0, 0, 0, 0, 0, group);
        }
        if (!levels)
            symbols = xcb_key_symbols_alloc(connection);
    }

    void dropTables()
    {
        if (levels)
            xkb_state_unref(levels);
        if (keymap)
            xkb_keymap_unref(keymap);
        if (symbols)
            xcb_key_symbols_free(symbols);
        levels = nullptr;
        keymap = nullptr;
        symbols = nullptr;
    }

    // A key event; a release of a lent keycode starts its time up.
    void fake(quint8 type, xcb_keycode_t code)
    {
        xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        const auto it = std::find(held.begin(), held.end(), code);
        if (type == XCB_KEY_PRESS) {
            if (it == held.end())
                held.push_back(code);
            return;
        }
        if (it == held.end())
            return;
        held.erase(it);
        for (Lent& l : lent) {
            if (l.code == code) {
                l.upSince = Clock::now();
                wake.notify_all();
            }
        }
    }

    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    Open result = Open::NoDisplay;
};
