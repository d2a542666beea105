#include "BaseSpotifyDisplayView.h"

#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtGui/QPixmap>

Q_LOGGING_CATEGORY(lcSpotifyActions, "orv.spotify.actions")

BaseSpotifyDisplayView::BaseSpotifyDisplayView(QWidget* parent)
    : QWidget(parent)
{
}

BaseSpotifyDisplayView::~BaseSpotifyDisplayView() = default;

void BaseSpotifyDisplayView::init(KxBaseHotkeyWidget* face)
{
    m_face = face;
}

KxBaseHotkeyWidget* BaseSpotifyDisplayView::face() const
{
    return m_face;
}

void BaseSpotifyDisplayView::setupWidgetStates(const QStringList& titles, const QStringList& assets)
{
    m_titles = titles;
    m_assets = assets;
}

void BaseSpotifyDisplayView::setWidgetState(int state)
{
    if (!m_face)
        return;
    m_currentState = state;
    if (state >= 0 && state < m_titles.size())
        m_face->setIconTitle(m_titles.at(state));
    if (state >= 0 && state < m_assets.size())
        m_face->setIconAsset(m_assets.at(state));
}

void BaseSpotifyDisplayView::keyDown()
{
    if (m_face)
        m_face->keyDown();
}

void BaseSpotifyDisplayView::keyUp()
{
    if (m_face)
        m_face->keyUp();
}

void BaseSpotifyDisplayView::setDownImage(const QPixmap& pixmap)
{
    if (m_face)
        m_face->setDownImage(pixmap);
}

void BaseSpotifyDisplayView::showInvalid()
{
    if (m_face)
        m_face->showInvalid();
}

void BaseSpotifyDisplayView::hideInvalid()
{
    if (m_face)
        m_face->hideInvalid();
}

void BaseSpotifyDisplayView::adjustView(const KxDisplayViewAttribute& attribute)
{
    if (m_face)
        m_face->adjustView(attribute);
}

void BaseSpotifyDisplayView::setIconTitle(const QString& title)
{
    if (m_face)
        m_face->setIconTitle(title);
}

void BaseSpotifyDisplayView::setIconAsset(const QString& path)
{
    if (m_face)
        m_face->setIconAsset(path);
}

void BaseSpotifyDisplayView::onWidgetMessageReceived(const QJsonObject&)
{
}
