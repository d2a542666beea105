/*
 * Puts one base hotkey widget on a 150 x 108 tile and passes titles, icons, view attributes and
 * the invalid mark on to it. pressDown() and pressUp() combine these calls into the two halves of
 * a key press.
 */
#include "actions/frame/KeyFaceWidget.h"

#include "widgets/IconViewGrabber.h"
#include "widgets/KeyFaceLook.h"
#include "widgets/KxBaseHotkeyWidget.h"

KeyFaceWidget::KeyFaceWidget(const QString& objectName, QWidget* parent)
    : QWidget(parent), m_base(new KxBaseHotkeyWidget(this))
{
    setObjectName(objectName);
    resize(150, 108);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(kFaceStyle);
    m_base->setObjectName(QStringLiteral("base"));
    m_base->setGeometry(0, 0, 150, 108);
    // The tile paints nothing itself (its style sheet's background is not
    // drawn for a widget class of its own): see KeyFaceLook.
    setProperty(KeyFaceLook::kSinglePassRender, true);
}

void KeyFaceWidget::setIconTitle(const QString& title)
{
    m_base->setIconTitle(title);
}

void KeyFaceWidget::setIconAsset(const QString& path)
{
    m_base->setIconAsset(path);
}

void KeyFaceWidget::setDownImage(const QPixmap& pixmap)
{
    m_base->setDownImage(pixmap);
}

void KeyFaceWidget::keyDown()
{
    m_base->keyDown();
}

void KeyFaceWidget::keyUp()
{
    m_base->keyUp();
}

void KeyFaceWidget::showInvalid()
{
    m_base->showInvalid();
}

void KeyFaceWidget::hideInvalid()
{
    m_base->hideInvalid();
}

void KeyFaceWidget::adjustView(const KxDisplayViewAttribute& attribute)
{
    m_base->adjustView(attribute);
}

void KeyFaceWidget::pressDown(const QString& title)
{
    // The title is blanked so that the grabbed picture holds no text. It is then set from the
    // argument, as the old title is not read back, so callers must pass the one to show.
    setIconTitle(QString());
    const QPixmap grab = IconViewGrabber::getCurrentView(this);
    setIconTitle(title);
    // 100 x 72 is two thirds of 150 x 108 on both sides, so ignoring the aspect ratio does not
    // distort the tile.
    setDownImage(grab.scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    keyDown();
}

void KeyFaceWidget::pressUp(const QString& icon)
{
    setIconAsset(icon);
    keyUp();
}
