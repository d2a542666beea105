#include "WidgetPropertyYoutubeLiveSubscribe.h"

#include "ui_WidgetPropertyYoutubeLiveSubscribe.h"
#include "widgets/BasePropertyWidget.h"

WidgetPropertyYoutubeLiveSubscribe::WidgetPropertyYoutubeLiveSubscribe(QWidget* parent)
    : WidgetPropertyYoutubeBase(parent)
    , m_ui(new Ui_WidgetPropertyYoutubeLiveSubscribe)
{
    m_ui->setupUi(this);
    setUpBase(m_ui->base, m_ui->cbAccount, m_ui->lblTitleStatus, m_ui->btnLogin,
              QStringLiteral(":/YouTube/images/touchpanel_widget_yt_sub.png"));
    connect(m_ui->base, &BasePropertyWidget::viewAttributeChanged, this,
            &WidgetPropertyYoutubeLiveSubscribe::viewAttributeChanged);
    connect(m_ui->btnLogin, &QPushButton::clicked, this, &WidgetPropertyYoutubeBase::loginAccount);
}

WidgetPropertyYoutubeLiveSubscribe::~WidgetPropertyYoutubeLiveSubscribe()
{
    delete m_ui;
}

void WidgetPropertyYoutubeLiveSubscribe::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_ui->base->setViewAttribute(attribute);
}

void WidgetPropertyYoutubeLiveSubscribe::adjustView(const KxDisplayViewAttribute& attribute)
{
    m_ui->base->adjustTextLabel(attribute);
}
