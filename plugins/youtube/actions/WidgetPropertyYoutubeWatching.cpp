#include "WidgetPropertyYoutubeWatching.h"

#include "ui_WidgetPropertyYoutubeWatching.h"
#include "widgets/BasePropertyWidget.h"

WidgetPropertyYoutubeWatching::WidgetPropertyYoutubeWatching(QWidget* parent)
    : WidgetPropertyYoutubeBase(parent)
    , m_ui(new Ui_WidgetPropertyYoutubeWatching)
{
    m_ui->setupUi(this);
    setUpBase(m_ui->base, m_ui->cbAccount, m_ui->lblTitleStatus, m_ui->btnLogin,
              QStringLiteral(":/YouTube/images/touchpanel_widget_yt_view.png"));
    connect(m_ui->base, &BasePropertyWidget::viewAttributeChanged, this,
            &WidgetPropertyYoutubeWatching::viewAttributeChanged);
    connect(m_ui->btnLogin, &QPushButton::clicked, this, &WidgetPropertyYoutubeBase::loginAccount);
}

WidgetPropertyYoutubeWatching::~WidgetPropertyYoutubeWatching()
{
    delete m_ui;
}

void WidgetPropertyYoutubeWatching::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_ui->base->setViewAttribute(attribute);
}

void WidgetPropertyYoutubeWatching::adjustView(const KxDisplayViewAttribute& attribute)
{
    m_ui->base->adjustTextLabel(attribute);
}
