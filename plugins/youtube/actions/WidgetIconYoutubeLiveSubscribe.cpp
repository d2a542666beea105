#include "WidgetIconYoutubeLiveSubscribe.h"

#include "ui_WidgetIconYoutubeLiveSubscribe2x1.h"
#include "ui_WidgetIconYoutubeLiveSubscribe2x2.h"
#include "widgets/KeyFaceLook.h"

#include <QtCore/QFile>

WidgetIconYoutubeLiveSubscribe::WidgetIconYoutubeLiveSubscribe(PluginMultiLayout::YoutubeSubscribe::Layout layout,
                                                               QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    if (m_layout == PluginMultiLayout::YoutubeSubscribe::Layout2x1) {
        m_ui2x1 = new Ui_WidgetIconYoutubeLiveSubscribe2x1;
        m_ui2x1->setupUi(this);
        setFixedSize(308, 108);
    } else {
        m_ui2x2 = new Ui_WidgetIconYoutubeLiveSubscribe2x2;
        m_ui2x2->setupUi(this);
        setFixedSize(308, 224);
    }
    QFile style(QStringLiteral(":/YouTube/styles/WidgetIconYoutubeLiveSubscribe.qss"));
    if (style.open(QIODevice::ReadOnly))
        KeyFaceLook::applyFaceStyleSheet(this, QString::fromUtf8(style.readAll()));
}

WidgetIconYoutubeLiveSubscribe::~WidgetIconYoutubeLiveSubscribe()
{
    delete m_ui2x1;
    delete m_ui2x2;
}

QLabel* WidgetIconYoutubeLiveSubscribe::titleLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblTitle : m_ui2x2->lblTitle;
}

QLabel* WidgetIconYoutubeLiveSubscribe::counterLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblCounter : m_ui2x2->lblCounter;
}

void WidgetIconYoutubeLiveSubscribe::setIconTitle(const QString& title)
{
    titleLabel()->setText(title);
}

void WidgetIconYoutubeLiveSubscribe::updateSubscribeContent(const QString& content)
{
    counterLabel()->setText(content.isEmpty() ? QStringLiteral("- -") : content);
}

bool WidgetIconYoutubeLiveSubscribe::isStyle_2x1() const
{
    return m_layout == PluginMultiLayout::YoutubeSubscribe::Layout2x1;
}

bool WidgetIconYoutubeLiveSubscribe::isStyle_2x2() const
{
    return m_layout == PluginMultiLayout::YoutubeSubscribe::Layout2x2;
}
