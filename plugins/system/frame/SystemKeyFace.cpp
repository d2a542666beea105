#include "frame/SystemKeyFace.h"

#include "widgets/IconViewGrabber.h"
#include "widgets/KeyFaceLook.h"
#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

SystemKeyFace::SystemKeyFace(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Form"));
    resize(150, 108);
    setStyleSheet(kFaceStyle);
    m_base = new KxBaseHotkeyWidget(this);
    m_base->setObjectName(QStringLiteral("base"));
    m_base->setGeometry(0, 0, 150, 108);
    // The tile paints nothing itself (its style sheet's background is not
    // drawn for a widget class of its own): see KeyFaceLook.
    setProperty(KeyFaceLook::kSinglePassRender, true);
}

void SystemKeyFace::setTitle(const QString& title)
{
    m_base->setIconTitle(title);
}

void SystemKeyFace::setImage(const QString& path)
{
    m_base->setIconAsset(path);
}

void SystemKeyFace::showKeyUp()
{
    m_base->keyUp();
}

void SystemKeyFace::showKeyDown()
{
    m_base->keyDown();
}

void SystemKeyFace::setDownImage(const QPixmap& pixmap)
{
    m_base->setDownImage(pixmap);
}

void SystemKeyFace::adjustView(const KxDisplayViewAttribute& attribute)
{
    m_base->adjustView(attribute);
}

void SystemKeyFace::showPressed(const QString& title)
{
    setTitle(QString());
    const QPixmap grabbed = IconViewGrabber::getCurrentView(this);
    setTitle(title);
    setDownImage(grabbed.scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    showKeyDown();
}
