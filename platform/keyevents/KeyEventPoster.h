#pragma once
// Synthetic keyboard events: the one way the system's actions press keys in
// the application that has the keyboard focus.
//
// An event is told in the actions' own vocabulary: a virtual key code of the
// Mac keyboard layout (9 is the V key, 76 the keypad Enter key), key down or
// up, the modifier flags that travel with it (0x100000 Command, 0x20000
// Shift, 0x80000 Option, 0x40000 Control), the tap it is posted at and the
// state of the source it comes from. The process's backend turns it into
// keys of the desktop: on Linux XTest over XCB (XTestKeyEventBackend), where
// the Command flag becomes Control, Option becomes Alt and Control becomes
// Super, each pressed around the key. Without an X display nothing is
// posted, with one warning per process, as keys go nowhere on a Mac that
// has not granted the accessibility permission. post() tells whether the
// event went out: false without a display, for a key that has no keysym
// here, and for one that no keycode could be had for (with a warning).
//
// Tests install a KeyEventRecorder in place of the backend.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <memory>

class KeyEventPoster
{
public:
    // Modifier flags of an event.
    static constexpr quint64 kCommandFlag = 0x100000;
    static constexpr quint64 kShiftFlag = 0x20000;
    static constexpr quint64 kOptionFlag = 0x80000;
    static constexpr quint64 kControlFlag = 0x40000;
    // Taps and source states the actions name.
    static constexpr int kHidTap = 0;
    static constexpr int kSessionTap = 1;
    static constexpr int kPrivateState = -1;
    static constexpr int kHidSystemState = 1;

    struct Event
    {
        int vkCode = 0;
        bool down = true;
        quint64 flags = 0;
        int tap = kHidTap;
        int sourceState = kPrivateState;

        bool operator==(const Event& other) const = default;
    };

    class Backend
    {
    public:
        virtual ~Backend() = default;
        // True when the event went out.
        virtual bool post(const Event& event) = 0;
    };

    // Hands the event to the process's backend, on the calling thread; true
    // when it went out.
    static bool post(const Event& event);

    // Replaces the process's backend (not owned); null restores the XTest
    // backend.
    static void setBackend(Backend* backend);

    // "vk 9 down flags 0x100000 tap 0 source -1", for logs and test messages.
    static QString describe(const Event& event);
};

// Records every posted event with the time it was posted (nanoseconds on a
// monotonic clock from the recorder's construction). Installs itself as the
// backend while it lives.
class KeyEventRecorder : public KeyEventPoster::Backend
{
public:
    struct Posted
    {
        KeyEventPoster::Event event;
        qint64 atNs = 0;
    };

    KeyEventRecorder();
    ~KeyEventRecorder() override;
    KeyEventRecorder(const KeyEventRecorder&) = delete;
    KeyEventRecorder& operator=(const KeyEventRecorder&) = delete;

    // Records the event; true.
    bool post(const KeyEventPoster::Event& event) override;

    const QList<Posted>& posted() const { return m_posted; }
    QList<KeyEventPoster::Event> events() const;
    void clear() { m_posted.clear(); }

private:
    struct Clock;
    std::unique_ptr<Clock> m_clock;
    QList<Posted> m_posted;
};

// XTest over XCB on the display DISPLAY names, connected at the first event.
// A virtual key code maps to a keysym (the inverse of the send-hot-key
// action's key table, keypad codes to keypad keysyms) and the keysym to a
// keycode that gives it in the keyboard's group active at that moment (the
// second layout of "us,ru" gives Cyrillic letters on the letter keys); a
// keysym no key gives there is lent a spare keycode first, given back once
// the key has been up a while (XcbKeymap), and when the backend goes, the
// keys it holds released first. The user's group is left as it was: one
// that the held modifiers switched (Alt+Shift where that switches layouts)
// is locked back after the key, and a release goes to the keycode its press
// went to. Each event is flushed and synchronised with the server before
// post returns.
class XTestKeyEventBackend : public KeyEventPoster::Backend
{
public:
    XTestKeyEventBackend();
    ~XTestKeyEventBackend() override;
    XTestKeyEventBackend(const XTestKeyEventBackend&) = delete;
    XTestKeyEventBackend& operator=(const XTestKeyEventBackend&) = delete;

    bool post(const KeyEventPoster::Event& event) override;

    // The keysym of a virtual key code; 0 for a code without one.
    static quint32 keysymOf(int vkCode);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
