#include "device/KxButtonInterface.h"

#include "device/DeviceLog.h"

#include "KxCore.h"

namespace {
// Key i is bit i of the core's value; buttons 4 to 7 have no bit.
quint8 maskOf(int key)
{
    return key < 4 ? quint8(1u << key) : quint8(0);
}
} // namespace

KxButtonInterface::KxButtonInterface(KxSdk::KxCore* core, KxDeviceInterface* owner) : KxBasicPart(core, owner)
{
    if (core)
        connect(core, &KxSdk::KxCore::functionKey, this, &KxButtonInterface::onButtonStatusChanged);
}

KxButtonInterface::~KxButtonInterface()
{
    uninit();
}

bool KxButtonInterface::init(int count)
{
    if (count > kMaxButtons) {
        qCCritical(lcOrvDevice).noquote() << QStringLiteral("[%1] button count is over limit.")
                                                 .arg(QLatin1String("bool KxButtonInterface::init(int)"));
        return false;
    }
    for (int id = 0; id < count; ++id)
        m_buttons << new KxButton(id, nullptr);
    for (int id = 0; id < m_buttons.size(); ++id)
        if (ClickableButton* b = findButton(id))
            connect(b, &ClickableButton::clicked, this, &KxButtonInterface::onClicked);
    return true;
}

void KxButtonInterface::uninit()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
}

ClickableButton* KxButtonInterface::findButton(int id) const
{
    for (ClickableButton* b : m_buttons)
        if (b->getId() == id)
            return b;
    return nullptr;
}

int KxButtonInterface::count() const
{
    return int(m_buttons.size());
}

void KxButtonInterface::onButtonStatusChanged(quint8 status)
{
    for (int i = 0; i < m_buttons.size() && i < kMaxButtons; ++i) {
        if (ClickableButton* button = findButton(i))
            button->setCurrentStatus((maskOf(i) & status) != 0 ? ClickableButton::STATUS_PRESSED
                                                                : ClickableButton::STATUS_RELEASED);
    }
}

void KxButtonInterface::onClicked(ClickableButton::Event event)
{
    if (auto* button = qobject_cast<ClickableButton*>(sender()))
        emit buttonEvent(button->getId(), event);
}
