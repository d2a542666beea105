#include "AuxKeyPoster.h"

#include "XcbKeymap.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <memory>

namespace {

// Guards the three below.
QMutex g_auxMutex;
AuxKeyPoster::Backend* g_auxBackend = nullptr;     // installed, not owned
std::unique_ptr<XTestAuxKeyBackend> g_auxDefault;  // made at the first post without an installed one
bool g_auxOpen = false;

struct AuxKeysym
{
    quint8 code;
    quint32 keysym;
};

// XF86keysym.h values.
constexpr AuxKeysym kAuxKeysyms[] = {
    {AuxKeyPoster::kPlay, 0x1008FF14 /* XF86AudioPlay */},
    {AuxKeyPoster::kNext, 0x1008FF17 /* XF86AudioNext */},
    {AuxKeyPoster::kPrevious, 0x1008FF16 /* XF86AudioPrev */},
    {AuxKeyPoster::kMute, 0x1008FF12 /* XF86AudioMute */},
    {AuxKeyPoster::kSoundUp, 0x1008FF13 /* XF86AudioRaiseVolume */},
    {AuxKeyPoster::kSoundDown, 0x1008FF11 /* XF86AudioLowerVolume */},
};

} // namespace

void AuxKeyPoster::post(int eventType, int subtype, quint32 data1)
{
    QMutexLocker lock(&g_auxMutex);
    if (!g_auxBackend && !g_auxDefault)
        g_auxDefault = std::make_unique<XTestAuxKeyBackend>();
    Backend* backend = g_auxBackend ? g_auxBackend : g_auxDefault.get();
    if (!g_auxOpen)
        g_auxOpen = backend->open();
    // A closed connection takes the event and drops it, as an invalid
    // connection of the event system does.
    if (g_auxOpen)
        backend->post({eventType, subtype, data1});
}

void AuxKeyPoster::pressAuxKey(quint8 keyCode)
{
    post(kSystemDefinedEvent, kAuxControlButtons, data1Of(keyCode, kKeyDownState));
    post(kSystemDefinedEvent, kAuxControlButtons, data1Of(keyCode, kKeyUpState));
}

void AuxKeyPoster::setBackend(Backend* backend)
{
    QMutexLocker lock(&g_auxMutex);
    g_auxBackend = backend;
    g_auxOpen = false;
}

bool AuxKeyPoster::isOpen()
{
    QMutexLocker lock(&g_auxMutex);
    return g_auxOpen;
}

AuxKeyRecorder::AuxKeyRecorder()
{
    AuxKeyPoster::setBackend(this);
}

AuxKeyRecorder::~AuxKeyRecorder()
{
    AuxKeyPoster::setBackend(nullptr);
}

bool AuxKeyRecorder::open()
{
    ++m_openCount;
    return m_openSucceeds;
}

void AuxKeyRecorder::post(const AuxKeyPoster::Event& event)
{
    m_events.append(event);
}

struct XTestAuxKeyBackend::Impl
{
    std::unique_ptr<XcbKeymap> keymap;
    // The keys down, by keysym: the keycode each went down on.
    QHash<quint32, xcb_keycode_t> down;
};

XTestAuxKeyBackend::XTestAuxKeyBackend()
    : d(new Impl)
{
}

XTestAuxKeyBackend::~XTestAuxKeyBackend()
{
    delete d;
}

bool XTestAuxKeyBackend::open()
{
    // A failed connection is dropped so that the next open tries afresh.
    d->keymap = std::make_unique<XcbKeymap>();
    d->down.clear();
    if (d->keymap->open() == XcbKeymap::Open::Ok)
        return true;
    d->keymap.reset();
    return false;
}

quint32 XTestAuxKeyBackend::keysymOf(quint8 keyCode)
{
    for (const AuxKeysym& entry : kAuxKeysyms) {
        if (entry.code == keyCode)
            return entry.keysym;
    }
    return 0;
}

void XTestAuxKeyBackend::post(const AuxKeyPoster::Event& event)
{
    if (!d->keymap || event.eventType != AuxKeyPoster::kSystemDefinedEvent
        || event.subtype != AuxKeyPoster::kAuxControlButtons)
        return;
    const quint32 keysym = keysymOf(quint8(event.data1 >> 16));
    const quint32 state = (event.data1 >> 8) & 0xFF;
    if (!keysym || (state != AuxKeyPoster::kKeyDownState && state != AuxKeyPoster::kKeyUpState))
        return;
    XcbKeymap& keymap = *d->keymap;
    std::lock_guard lock(keymap.mutex);
    keymap.followMappingChanges();
    // A release goes to the keycode its press went to; a key the keymap
    // lacks is not down anywhere and is lent no keycode for its release.
    const bool down = state == AuxKeyPoster::kKeyDownState;
    const auto pressed = d->down.constFind(keysym);
    const xcb_keycode_t code = down                        ? keymap.keycodeOf(keysym)
                               : pressed != d->down.cend() ? *pressed
                                                           : keymap.existingKeycode(keysym);
    if (!code) {
        if (down)
            qCWarning(lcKeyEvents) << "[AuxKeyPoster] no key for the media key" << Qt::hex << keysym;
        return;
    }
    keymap.fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
    if (down)
        d->down.insert(keysym, code);
    else
        d->down.remove(keysym);
    keymap.sync();
}
