/*
 * Forwards each key-face operation to the standard face that a derived class hands over through
 * attach(). The face is held in a QPointer, so a call made before attach() or after the face is
 * destroyed does nothing.
 */
#include "actions/TwitchKeyFace.h"

#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtGui/QPixmap>

TwitchKeyFace::TwitchKeyFace(QWidget* parent) : QWidget(parent) {}

TwitchKeyFace::~TwitchKeyFace() = default;

KxBaseHotkeyWidget* TwitchKeyFace::base() const
{
    return m_base.data();
}

// Stores the pointer without taking ownership; the derived constructors call it once setupUi() has
// created the face.
void TwitchKeyFace::attach(KxBaseHotkeyWidget* base)
{
    m_base = base;
}

void TwitchKeyFace::setIconAsset(const QString& path)
{
    if (m_base)
        m_base->setIconAsset(path);
}

void TwitchKeyFace::setIconTitle(const QString& title)
{
    if (m_base)
        m_base->setIconTitle(title);
}

void TwitchKeyFace::keyDown()
{
    if (m_base)
        m_base->keyDown();
}

void TwitchKeyFace::keyUp()
{
    if (m_base)
        m_base->keyUp();
}

void TwitchKeyFace::setDownImage(const QPixmap& image)
{
    if (m_base)
        m_base->setDownImage(image);
}

void TwitchKeyFace::showInvalid()
{
    if (m_base)
        m_base->showInvalid();
}

void TwitchKeyFace::hideInvalid()
{
    if (m_base)
        m_base->hideInvalid();
}

void TwitchKeyFace::adjustView(const KxDisplayViewAttribute& attribute)
{
    if (m_base)
        m_base->adjustView(attribute);
}
