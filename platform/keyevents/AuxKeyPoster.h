#pragma once
// Media keys: system-defined auxiliary-button events (event type 14,
// subtype 8) whose data word holds the key code in bits 31-16 and the key
// state in bits 15-8 (0x0A down, 0x0B up). pressAuxKey posts the down and
// the up of one key at once.
//
// The connection to the event system is opened at the first post and kept
// for the life of the process; an open that fails leaves it closed and the
// next post tries again. Nothing is reported to the caller either way.
//
// The process's backend turns an event into keys of the desktop: on Linux
// XTest over XCB (XTestAuxKeyBackend), the key code as the XF86 media keysym
// (16 XF86AudioPlay, 17 XF86AudioNext, 18 XF86AudioPrev, 7 XF86AudioMute,
// 0 XF86AudioRaiseVolume, 1 XF86AudioLowerVolume), state 0x0A a press and
// 0x0B a release. Tests install an AuxKeyRecorder.

#include <QtCore/QList>
#include <QtCore/QtGlobal>

class AuxKeyPoster
{
public:
    static constexpr int kSystemDefinedEvent = 14;
    static constexpr int kAuxControlButtons = 8;
    static constexpr quint32 kKeyDownState = 0x0A;
    static constexpr quint32 kKeyUpState = 0x0B;

    // Auxiliary key codes.
    static constexpr quint8 kSoundUp = 0;
    static constexpr quint8 kSoundDown = 1;
    static constexpr quint8 kMute = 7;
    static constexpr quint8 kPlay = 16;
    static constexpr quint8 kNext = 17;
    static constexpr quint8 kPrevious = 18;

    struct Event
    {
        int eventType = kSystemDefinedEvent;
        int subtype = kAuxControlButtons;
        quint32 data1 = 0;

        bool operator==(const Event& other) const = default;
    };

    class Backend
    {
    public:
        virtual ~Backend() = default;
        // Opens the connection to the event system; false when it cannot.
        virtual bool open() = 0;
        virtual void post(const Event& event) = 0;
    };

    // Posts one event, opening the connection first when it is not open.
    static void post(int eventType, int subtype, quint32 data1);
    // One press of an auxiliary key: key down, then key up.
    static void pressAuxKey(quint8 keyCode);
    static quint32 data1Of(quint8 keyCode, quint32 state) { return (quint32(keyCode) << 16) | (state << 8); }

    // Replaces the process's backend (not owned; the connection counts as
    // closed again); null restores the XTest backend.
    static void setBackend(Backend* backend);
    static bool isOpen();
};

// Records the posts; open() succeeds unless told otherwise. Installs itself
// as the backend while it lives.
class AuxKeyRecorder : public AuxKeyPoster::Backend
{
public:
    AuxKeyRecorder();
    ~AuxKeyRecorder() override;
    AuxKeyRecorder(const AuxKeyRecorder&) = delete;
    AuxKeyRecorder& operator=(const AuxKeyRecorder&) = delete;

    bool open() override;
    void post(const AuxKeyPoster::Event& event) override;

    void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }
    int openCount() const { return m_openCount; }
    const QList<AuxKeyPoster::Event>& events() const { return m_events; }
    void clear() { m_events.clear(); }

private:
    bool m_openSucceeds = true;
    int m_openCount = 0;
    QList<AuxKeyPoster::Event> m_events;
};

// XTest over XCB on the display DISPLAY names.
class XTestAuxKeyBackend : public AuxKeyPoster::Backend
{
public:
    XTestAuxKeyBackend();
    ~XTestAuxKeyBackend() override;
    XTestAuxKeyBackend(const XTestAuxKeyBackend&) = delete;
    XTestAuxKeyBackend& operator=(const XTestAuxKeyBackend&) = delete;

    bool open() override;
    void post(const AuxKeyPoster::Event& event) override;

    // The XF86 keysym of an auxiliary key code; 0 for one without.
    static quint32 keysymOf(quint8 keyCode);

private:
    struct Impl;
    Impl* d = nullptr;
};
