#include "WidgetIconYoutubeWatching.h"

#include "ui_WidgetIconYoutubeWatching2x1.h"
#include "ui_WidgetIconYoutubeWatching2x2.h"
#include "widgets/KeyFaceLook.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

namespace {

const QString kWaitPicture = QStringLiteral(":/YouTube/images/img_chatroom_wait_new.svg");
const QString kConnectPicture = QStringLiteral(":/YouTube/images/img_chatroom_connect.svg");

QString styleSheetOf(const QString& name)
{
    QFile file(QStringLiteral(":/YouTube/styles/%1.qss").arg(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

WidgetIconYoutubeWatching::WidgetIconYoutubeWatching(PluginMultiLayout::YoutubeWatching::Layout layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    if (m_layout == PluginMultiLayout::YoutubeWatching::Layout2x1) {
        m_ui2x1 = new Ui_WidgetIconYoutubeWatching2x1;
        m_ui2x1->setupUi(this);
        setFixedSize(308, 108);
    } else {
        m_ui2x2 = new Ui_WidgetIconYoutubeWatching2x2;
        m_ui2x2->setupUi(this);
        setFixedSize(308, 224);
        hideAll();
    }
    KeyFaceLook::applyFaceStyleSheet(this, styleSheetOf(QStringLiteral("WidgetIconYoutubeWatching")));
    waitingLabel()->hide();
    m_statusPicture = kWaitPicture;
}

WidgetIconYoutubeWatching::~WidgetIconYoutubeWatching()
{
    delete m_ui2x1;
    delete m_ui2x2;
}

QLabel* WidgetIconYoutubeWatching::titleLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblPluginImageText : m_ui2x2->lblPluginImageText;
}

QLabel* WidgetIconYoutubeWatching::countLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblPluginViewerCount : m_ui2x2->lblPluginViewerCount;
}

QLabel* WidgetIconYoutubeWatching::waitingLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblPluginWaitingStreaming : m_ui2x2->lblPluginWaitingStreaming;
}

QLabel* WidgetIconYoutubeWatching::statusPicture() const
{
    return m_ui2x1 ? m_ui2x1->imgStatus : m_ui2x2->imgStatus;
}

QLabel* WidgetIconYoutubeWatching::addLabel(int index) const
{
    if (!m_ui2x2)
        return nullptr;
    QLabel* const labels[] = {m_ui2x2->lblAdd1, m_ui2x2->lblAdd2, m_ui2x2->lblAdd3, m_ui2x2->lblAdd4, m_ui2x2->lblAdd5};
    return index >= 0 && index < 5 ? labels[index] : nullptr;
}

void WidgetIconYoutubeWatching::setStatusPicture(const QString& path)
{
    m_statusPicture = path;
    statusPicture()->setPixmap(QPixmap(path));
}

void WidgetIconYoutubeWatching::setIconTitle(const QString& title)
{
    titleLabel()->setText(title);
}

void WidgetIconYoutubeWatching::updateViewerCount(const QString& count)
{
    countLabel()->hide();
    waitingLabel()->hide();
    statusPicture()->hide();
    if (count == QLatin1String("-1")) {
        statusPicture()->show();
        statusPicture()->raise();
        setStatusPicture(kWaitPicture);
        waitingLabel()->setText(tr("LAB_WAITING_STREAM"));
        waitingLabel()->show();
        return;
    }
    countLabel()->show();
    countLabel()->setText(count == QLatin1String("-99") ? QStringLiteral("- -") : count);
}

void WidgetIconYoutubeWatching::updateStatus(const QString& status)
{
    if (status != QLatin1String("-2"))
        return;
    statusPicture()->show();
    waitingLabel()->setText(tr("LAB_CONNECTING"));
    setStatusPicture(kConnectPicture);
}

void WidgetIconYoutubeWatching::showAdd()
{
    if (QLabel* label = addLabel(int(QRandomGenerator::global()->bounded(5))))
        label->show();
}

void WidgetIconYoutubeWatching::hideAdd()
{
    if (QLabel* label = addLabel(int(QRandomGenerator::global()->bounded(5))))
        label->hide();
}

void WidgetIconYoutubeWatching::hideAll()
{
    for (int i = 0; i < 5; ++i) {
        if (QLabel* label = addLabel(i))
            label->hide();
    }
}

bool WidgetIconYoutubeWatching::isStyle_2x1() const
{
    return m_layout == PluginMultiLayout::YoutubeWatching::Layout2x1;
}

bool WidgetIconYoutubeWatching::isStyle_2x2() const
{
    return m_layout == PluginMultiLayout::YoutubeWatching::Layout2x2;
}
