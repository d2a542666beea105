#include "BaseSpotifyPropertyView.h"

#include "widgets/BasePropertyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

class BaseSpotifyPropertyView::Impl
{
public:
    QPointer<QPushButton> loginButton;
    QPointer<QLabel> loginLabel;
};

BaseSpotifyPropertyView::BaseSpotifyPropertyView(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Impl>())
{
}

BaseSpotifyPropertyView::~BaseSpotifyPropertyView()
{
    if (m_panel)
        disconnect(m_panel, nullptr, this, nullptr);
}

BasePropertyWidget* BaseSpotifyPropertyView::panel() const
{
    return m_panel;
}

QPushButton* BaseSpotifyPropertyView::loginButton() const
{
    return d->loginButton;
}

QLabel* BaseSpotifyPropertyView::loginLabel() const
{
    return d->loginLabel;
}

void BaseSpotifyPropertyView::init(BasePropertyWidget* panel)
{
    m_panel = panel;
    if (!m_panel)
        return;
    m_panel->setCurrentId(0);
    m_panel->setIconType(BaseIconProperty::Image, true);
    m_panel->setIconChangeable(true);
    m_panel->setTextEditable(true);
    connect(m_panel, &BasePropertyWidget::pluginTitleChanged, this, &BaseSpotifyPropertyView::titleChanged);
    connect(m_panel, &BasePropertyWidget::pluginIconChanged, this, &BaseSpotifyPropertyView::assetChanged);
    connect(m_panel, &BasePropertyWidget::viewAttributeChanged, this, &BaseSpotifyPropertyView::viewAttributeChanged);
}

void BaseSpotifyPropertyView::setupWidgetStates(const QStringList& titles, const QStringList& icons, int currentId)
{
    if (!m_panel)
        return;
    m_panel->setPluginTitleList(titles);
    m_panel->setPluginIconList(icons);
    if (titles.size() >= 2)
        m_panel->generateButtonsByStateNames(titles, false);
    m_panel->setCurrentId(currentId);
}

void BaseSpotifyPropertyView::setActionModeState()
{
    if (!m_panel)
        return;
    m_panel->hideButtons();
    m_panel->setTitleIsReadOnly(true);
    m_panel->setIconChangeable(false);
    m_panel->setTextEditable(false);
}

void BaseSpotifyPropertyView::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    if (m_panel)
        m_panel->setViewAttribute(attribute);
}

void BaseSpotifyPropertyView::adjustView(const KxDisplayViewAttribute& attribute)
{
    if (m_panel)
        m_panel->adjustTextLabel(attribute);
}

void BaseSpotifyPropertyView::registerLoginPane(QPushButton* button, QLabel* label)
{
    if (!button || !label)
        return;
    d->loginButton = button;
    d->loginLabel = label;
    button->hide();
    label->clear();
    label->hide();
    connect(button, &QPushButton::clicked, this, &BaseSpotifyPropertyView::onLoginButtonClicked);
}

void BaseSpotifyPropertyView::onWidgetMessageReceived(const QJsonObject&)
{
}

void BaseSpotifyPropertyView::onSpotifyAuthStateChanged(SpotifyState state)
{
    QPushButton* button = d->loginButton;
    QLabel* label = d->loginLabel;
    if (!button || !label)
        return;
    switch (state) {
    case kSpotifyStateAuthorized:
        button->hide();
        label->clear();
        label->hide();
        return;
    case kSpotifyStateUnauthorized:
        label->setText(QCoreApplication::translate(metaObject()->className(), "LAB_SP_LOGIN_FIRST"));
        break;
    case kSpotifyStatePremiumRequired:
        label->setText(QCoreApplication::translate(metaObject()->className(), "LAB_SP_PREMIUM"));
        break;
    default:
        label->setText(QStringLiteral("Unknown error"));
        break;
    }
    button->show();
    label->show();
}

void BaseSpotifyPropertyView::onLoginButtonClicked()
{
    emit sendToWidget(QJsonObject{{QStringLiteral("event"), QStringLiteral("openSettingsAuth")}});
}
