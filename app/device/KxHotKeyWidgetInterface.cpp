/*
 * Owns the touch panel and relays its events. Slots look up the id of the Screen whose signal is
 * being handled and emit the matching signal with that id in front; the coordinate form of key
 * down goes on without one. Between init and uninit the list holds the panel, and outside that
 * span lookups find nothing and setGridRule has no effect.
 */
#include "device/KxHotKeyWidgetInterface.h"

#include "device/DeviceLog.h"
#include "device/KxScreen.h"

#include <QtCore/QMetaEnum>

KxHotKeyWidgetInterface::KxHotKeyWidgetInterface(KxSdk::KxCore* core, KxDeviceInterface* owner)
    : KxBasicPart(core, owner)
{
}

KxHotKeyWidgetInterface::~KxHotKeyWidgetInterface()
{
    uninit();
}

bool KxHotKeyWidgetInterface::init(int count)
{
    if (count > kMaxScreens) {
        qCCritical(lcOrvDevice).noquote() << QStringLiteral("[%1] hot key widget is over limit.")
                                                 .arg(QLatin1String("bool KxHotKeyWidgetInterface::init(int)"));
        return false;
    }
    if (count == 1) {
        auto* screen = new KxScreen(m_pCore, 0, m_pOwner);
        screen->init(this);
        m_screens << screen;
    }
    return true;
}

void KxHotKeyWidgetInterface::uninit()
{
    // qDeleteAll frees the objects but leaves their pointers in the list, hence the clear. A
    // second call, such as the destructor's after an explicit uninit, then finds nothing to
    // delete.
    qDeleteAll(m_screens);
    m_screens.clear();
}

int KxHotKeyWidgetInterface::count() const
{
    return int(m_screens.size());
}

KxScreen* KxHotKeyWidgetInterface::findScreen(int id) const
{
    for (KxScreen* s : m_screens)
        if (s->getId() == id)
            return s;
    return nullptr;
}

void KxHotKeyWidgetInterface::setGridRule(int columns, int rows)
{
    for (KxScreen* s : m_screens)
        s->setGridRule(columns, rows);
}

int KxHotKeyWidgetInterface::senderScreenId() const
{
    // sender() is set only while a slot runs on a signal, so slots that need the id must be
    // entered through a connection. Called directly, outside any signal, they report 0, which is
    // also the id init gives the panel.
    const auto* screen = qobject_cast<const Screen*>(sender());
    return screen ? screen->getId() : 0;
}

void KxHotKeyWidgetInterface::onTouched(double x, double y)
{
    const int id = senderScreenId();
    qCDebug(lcOrvDevice) << "KxHotKeyWidgetInterface::onTouched" << id << x << y;
    emit touched(id, x, y);
}

void KxHotKeyWidgetInterface::onTriggered(int x, int y)
{
    const int id = senderScreenId();
    qCDebug(lcOrvDevice) << "KxHotKeyWidgetInterface::onTriggered" << id << x << y;
    emit triggered(id, x, y);
}

void KxHotKeyWidgetInterface::onScreenKeyDown(int x, int y)
{
    const int id = senderScreenId();
    qCDebug(lcOrvDevice) << "KxHotKeyWidgetInterface::onScreenKeyDown" << id << x << y;
    emit screenKeyDown(id, x, y);
}

void KxHotKeyWidgetInterface::onScreenKeyDownCoordinate(float x, float y)
{
    emit screenKeyDownCoordinate(x, y);
}

void KxHotKeyWidgetInterface::onScreenKeyUp(int x, int y)
{
    const int id = senderScreenId();
    qCDebug(lcOrvDevice) << "KxHotKeyWidgetInterface::onScreenKeyUp" << id << x << y;
    emit screenKeyUp(id, x, y);
}

void KxHotKeyWidgetInterface::onGestured(Screen::EVENT event)
{
    const int id = senderScreenId();
    qCDebug(lcOrvDevice).noquote() << "KxHotKeyWidgetInterface::onGestured" << id
                                   << QMetaEnum::fromType<Screen::EVENT>().valueToKey(event);
    emit screenEvent(id, event);
}
