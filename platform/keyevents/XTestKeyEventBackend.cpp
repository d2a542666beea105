// The XTest backend of KeyEventPoster.

#include "KeyEventPoster.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>

#include "XcbKeymap.h"

#include <atomic>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcKeyEvents, "orv.platform.keyevents")

namespace {

// Keysyms (X11 keysymdef.h values).
constexpr quint32 kControlL = 0xffe3;
constexpr quint32 kShiftL = 0xffe1;
constexpr quint32 kAltL = 0xffe9;
constexpr quint32 kSuperL = 0xffeb;

struct VkKeysym
{
    int vk;
    quint32 keysym;
};

// The Mac layout's virtual key codes and the keys they stand for here: the
// inverse of the send-hot-key action's key table, the keypad codes of its
// bare keys, and the keypad plus of "+". The Command key is Control here and
// the Control key Super, as with the modifier flags.
constexpr VkKeysym kKeyTable[] = {
    // Letters.
    {0, 'a'}, {11, 'b'}, {8, 'c'}, {2, 'd'}, {14, 'e'}, {3, 'f'}, {5, 'g'}, {4, 'h'}, {34, 'i'},
    {38, 'j'}, {40, 'k'}, {37, 'l'}, {46, 'm'}, {45, 'n'}, {31, 'o'}, {35, 'p'}, {12, 'q'}, {15, 'r'},
    {1, 's'}, {17, 't'}, {32, 'u'}, {9, 'v'}, {13, 'w'}, {7, 'x'}, {16, 'y'}, {6, 'z'},
    // The main row's digits.
    {29, '0'}, {18, '1'}, {19, '2'}, {20, '3'}, {21, '4'}, {23, '5'}, {22, '6'}, {26, '7'}, {28, '8'}, {25, '9'},
    // Punctuation.
    {49, ' '}, {43, ','}, {27, '-'}, {47, '.'}, {44, '/'}, {41, ';'}, {24, '='}, {33, '['}, {42, '\\'},
    {30, ']'}, {50, '`'}, {39, '\''},
    // Editing and navigation.
    {53, 0xff1b /* Escape */}, {48, 0xff09 /* Tab */}, {51, 0xff08 /* BackSpace */},
    {36, 0xff0d /* Return */}, {117, 0xffff /* Delete */}, {71, 0xff0b /* Clear */},
    {115, 0xff50 /* Home */}, {119, 0xff57 /* End */}, {116, 0xff55 /* Prior */}, {121, 0xff56 /* Next */},
    {114, 0xff6a /* Help */}, {123, 0xff51 /* Left */}, {126, 0xff52 /* Up */}, {124, 0xff53 /* Right */},
    {125, 0xff54 /* Down */},
    // Modifiers.
    {56, kShiftL}, {55, kControlL}, {59, kSuperL}, {58, kAltL}, {57, 0xffe5 /* Caps_Lock */},
    // Function keys F1 to F20.
    {122, 0xffbe}, {120, 0xffbf}, {99, 0xffc0}, {118, 0xffc1}, {96, 0xffc2}, {97, 0xffc3}, {98, 0xffc4},
    {100, 0xffc5}, {101, 0xffc6}, {109, 0xffc7}, {103, 0xffc8}, {111, 0xffc9}, {105, 0xffca}, {107, 0xffcb},
    {113, 0xffcc}, {106, 0xffcd}, {64, 0xffce}, {79, 0xffcf}, {80, 0xffd0}, {90, 0xffd1},
    // The numeric keypad.
    {82, 0xffb0}, {83, 0xffb1}, {84, 0xffb2}, {85, 0xffb3}, {86, 0xffb4}, {87, 0xffb5}, {88, 0xffb6},
    {89, 0xffb7}, {91, 0xffb8}, {92, 0xffb9}, {78, 0xffad /* KP_Subtract */}, {67, 0xffaa /* KP_Multiply */},
    {81, 0xffbd /* KP_Equal */}, {76, 0xff8d /* KP_Enter */}, {75, 0xffaf /* KP_Divide */},
    {65, 0xffae /* KP_Decimal */}, {69, 0xffab /* KP_Add */},
};

// The modifier keys that the flags press, in the order they go down.
constexpr struct
{
    quint64 flag;
    quint32 keysym;
} kModifiers[] = {
    {KeyEventPoster::kCommandFlag, kControlL},
    {KeyEventPoster::kShiftFlag, kShiftL},
    {KeyEventPoster::kOptionFlag, kAltL},
    {KeyEventPoster::kControlFlag, kSuperL},
};

// One warning per process when there is no display to post to.
std::atomic_bool g_warnedNoDisplay{false};

} // namespace

struct XTestKeyEventBackend::Impl
{
    XcbKeymap keymap;
    // The keys down, by keysym: the keycode each went down on.
    QHash<quint32, xcb_keycode_t> down;

    bool connect()
    {
        const XcbKeymap::Open result = keymap.open();
        if (result == XcbKeymap::Open::Ok)
            return true;
        if (!g_warnedNoDisplay.exchange(true)) {
            if (result == XcbKeymap::Open::NoDisplay)
                qCWarning(lcKeyEvents) << "[KeyEventPoster] no X display: synthetic keys are not posted";
            else
                qCWarning(lcKeyEvents) << "[KeyEventPoster] the X display has no XTest: synthetic keys are not posted";
        }
        return false;
    }
};

XTestKeyEventBackend::XTestKeyEventBackend()
    : d(std::make_unique<Impl>())
{
}

XTestKeyEventBackend::~XTestKeyEventBackend() = default;

quint32 XTestKeyEventBackend::keysymOf(int vkCode)
{
    for (const VkKeysym& entry : kKeyTable) {
        if (entry.vk == vkCode)
            return entry.keysym;
    }
    return 0;
}

bool XTestKeyEventBackend::post(const KeyEventPoster::Event& event)
{
    XcbKeymap& keymap = d->keymap;
    std::lock_guard lock(keymap.mutex);
    if (!d->connect())
        return false;
    keymap.followMappingChanges();
    const quint32 keysym = keysymOf(event.vkCode);
    // A release goes to the keycode its press went down on, whatever the
    // group or the mapping is now: no key stays down. A key that is not
    // down through this backend is released where the keymap has it; one
    // the keymap lacks is not down anywhere, and is not lent a keycode for
    // its release.
    const auto pressed = d->down.constFind(keysym);
    xcb_keycode_t code = 0;
    if (!event.down && pressed != d->down.cend())
        code = *pressed;
    else if (!event.down)
        code = keymap.existingKeycode(keysym);
    else if (keysym)
        code = keymap.keycodeOf(keysym);
    if (!code) {
        if (!event.down && keysym)
            return true;
        qCWarning(lcKeyEvents) << "[KeyEventPoster] no key for" << KeyEventPoster::describe(event);
        return false;
    }
    const quint8 userGroup = keymap.lockedGroup;
    QList<xcb_keycode_t> modifiers;
    for (const auto& m : kModifiers) {
        if (!(event.flags & m.flag))
            continue;
        const xcb_keycode_t mod = keymap.keycodeOf(m.keysym);
        if (!mod) {
            // Without its modifier the key would be another combination.
            qCWarning(lcKeyEvents) << "[KeyEventPoster] no modifier key for" << KeyEventPoster::describe(event);
            return false;
        }
        modifiers.append(mod);
    }
    for (const xcb_keycode_t mod : std::as_const(modifiers))
        keymap.fake(XCB_KEY_PRESS, mod);
    if (event.down && !modifiers.isEmpty()) {
        // The modifiers held may switch the group themselves (Alt+Shift
        // where that switches layouts): the key is looked up in the group
        // that holds while it goes down.
        keymap.readState();
        if (const xcb_keycode_t now = keymap.keycodeOf(keysym))
            code = now;
    }
    keymap.fake(event.down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
    if (event.down)
        d->down.insert(keysym, code);
    else
        d->down.remove(keysym);
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        keymap.fake(XCB_KEY_RELEASE, *it);
    if (!modifiers.isEmpty()) {
        // The user's group as it was before the modifiers went down.
        keymap.readState();
        if (keymap.lockedGroup != userGroup)
            keymap.lockGroup(userGroup);
    }
    keymap.sync();
    return true;
}
