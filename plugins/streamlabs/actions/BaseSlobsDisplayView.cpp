#include "BaseSlobsDisplayView.h"

#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QFile>
#include <QtGui/QPixmap>

BaseSlobsDisplayView::BaseSlobsDisplayView(QWidget* parent)
    : QWidget(parent)
{
}

BaseSlobsDisplayView::~BaseSlobsDisplayView() = default;

KxBaseHotkeyWidget* BaseSlobsDisplayView::face() const
{
    return m_face;
}

void BaseSlobsDisplayView::init(KxBaseHotkeyWidget* face)
{
    m_face = face;
}

QString BaseSlobsDisplayView::faceStyleSheet()
{
    QFile file(QStringLiteral(":/Streamlabs/styles/SlobsDisplayView.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

void BaseSlobsDisplayView::finishForm(KxBaseHotkeyWidget* face)
{
    setStyleSheet(faceStyleSheet());
    init(face);
}

void BaseSlobsDisplayView::setupWidgetStates(const QStringList& titles, const QStringList& icons)
{
    m_titles = titles;
    m_icons = icons;
}

void BaseSlobsDisplayView::setWidgetState(int state)
{
    if (!m_face)
        return;
    m_currentState = state;
    if (state >= 0 && state < m_titles.size())
        m_face->setIconTitle(m_titles.at(state));
    if (state >= 0 && state < m_icons.size())
        m_face->setIconAsset(m_icons.at(state));
}

void BaseSlobsDisplayView::keyDown()
{
    if (m_face)
        m_face->keyDown();
}

void BaseSlobsDisplayView::keyUp()
{
    if (m_face)
        m_face->keyUp();
}

void BaseSlobsDisplayView::setDownImage(const QPixmap& pixmap)
{
    if (m_face)
        m_face->setDownImage(pixmap);
}

void BaseSlobsDisplayView::showInvalid()
{
    if (m_face)
        m_face->showInvalid();
}

void BaseSlobsDisplayView::hideInvalid()
{
    if (m_face)
        m_face->hideInvalid();
}

void BaseSlobsDisplayView::adjustView(const KxDisplayViewAttribute& attribute)
{
    if (m_face)
        m_face->adjustView(attribute);
}

void BaseSlobsDisplayView::setIconTitle(const QString& title)
{
    if (m_face)
        m_face->setIconTitle(title);
}

void BaseSlobsDisplayView::setIconAsset(const QString& path)
{
    if (m_face)
        m_face->setIconAsset(path);
}

void BaseSlobsDisplayView::onWidgetMessageReceived(const QJsonObject&)
{
}
