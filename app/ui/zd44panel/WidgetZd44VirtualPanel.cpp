#include "ui/zd44panel/WidgetZd44VirtualPanel.h"

#include "ui_WidgetZd44VirtualPanel.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QMovie>
#include <QtWidgets/QButtonGroup>

#include <array>

namespace {

constexpr int kCellGap = 8;
// The bubble's label is centred on the touch point of the panel area.
constexpr int kBubbleSize = 100;

} // namespace

WidgetZd44VirtualPanel::WidgetZd44VirtualPanel(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetZd44VirtualPanel)
{
    ui->setupUi(this);
    initUi();
}

WidgetZd44VirtualPanel::~WidgetZd44VirtualPanel()
{
    if (m_switchPageAnimation) {
        m_switchPageAnimation->deleteLater();
        m_switchPageAnimation = nullptr;
    }
    if (m_switchPageLabel) {
        m_switchPageLabel->deleteLater();
        m_switchPageLabel = nullptr;
    }
    delete ui;
}

void WidgetZd44VirtualPanel::initUi()
{
    m_indicatorGroup = new QButtonGroup(this);
    m_indicatorGroup->setExclusive(true);
    const std::array<QPushButton*, 5> buttons = {ui->btnIndicatorPage0, ui->btnIndicatorPage1, ui->btnIndicatorPage2,
                                                 ui->btnIndicatorPage3, ui->btnIndicatorPage4};
    for (int i = 0; i < int(buttons.size()); ++i)
        m_indicatorGroup->addButton(buttons[size_t(i)], i);
}

void WidgetZd44VirtualPanel::setIndicatorPage(int page)
{
    if (QAbstractButton* button = m_indicatorGroup->button(page))
        button->setChecked(true);
}

void WidgetZd44VirtualPanel::setBorderTransparency(int percent)
{
    m_borderTransparency = percent;
}

void WidgetZd44VirtualPanel::setBorderAutoHide(bool on)
{
    m_borderAutoHide = on;
}

void WidgetZd44VirtualPanel::execBorderTransparency(bool dragging)
{
    const int percent = m_borderAutoHide ? (dragging ? 50 : 0) : m_borderTransparency;
    const QString sheet = QStringLiteral("background-color:rgba(40,40,40,%1%);border-color:rgba(90,90,90,%1%);"
                                         "border-width:1px;border-style:solid;border-radius:3px")
                              .arg(percent);
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 4; ++row) {
            auto* cell =
                findChild<QLabel*>(QStringLiteral("imgFK_%1%2").arg(column).arg(row), Qt::FindDirectChildrenOnly);
            if (cell)
                cell->setStyleSheet(sheet);
        }
    }
}

void WidgetZd44VirtualPanel::setupPluginPos(QWidget* widget, int column, int row)
{
    if (!widget)
        return;
    widget->setParent(this);
    const QRect cell = ui->imgFK_00->geometry();
    const int x = cell.x() + column * (cell.width() + kCellGap);
    const int y = cell.y() + row * (cell.height() + kCellGap);
    widget->setGeometry(x, y, widget->width(), widget->height());
    widget->show();
    if (x <= 0 || y <= 0)
        widget->hide();
}

void WidgetZd44VirtualPanel::setPanelBg(QPixmap picture)
{
    ui->bgPanel->setPixmap(picture);
}

void WidgetZd44VirtualPanel::setHotkeyWidgetsBg(QPixmap picture)
{
    ui->bgPanelWidgets->setPixmap(picture);
}

void WidgetZd44VirtualPanel::setTouchEffect(bool on)
{
    m_touchEffect = on;
}

void WidgetZd44VirtualPanel::triggerTouchEffect(float fx, float fy)
{
    if (!m_touchEffect)
        return;
    auto* label = new QLabel(this);
    label->setStyleSheet(QStringLiteral("background:transparent"));
    // The movie is the label's child: a panel destroyed mid-bubble takes
    // both along, and the frame handler goes with them.
    auto* movie = new QMovie(QStringLiteral(":/images/img_touch_effect_bubble.gif"), QByteArray(), label);
    label->setMovie(movie);
    const int px = int(fx * float(kScreenWidth));
    const int py = int(fy * float(kScreenHeight));
    label->setGeometry(px + kScreenX - kBubbleSize / 2, py + kScreenY - kBubbleSize / 2, kBubbleSize, kBubbleSize);
    connect(movie, &QMovie::frameChanged, label, [label, movie](int frame) {
        label->raise();
        if (frame != movie->frameCount() - 1)
            return;
        movie->stop();
        label->setParent(nullptr);
        label->deleteLater(); // and the movie with it
    });
    movie->start();
    label->raise();
    label->show();
}

void WidgetZd44VirtualPanel::triggerSwitchPageEffect(int direction)
{
    m_switchPageDirection = direction;
    if (!m_switchPageLabel) {
        m_switchPageLabel = new QLabel(ui->bgPaneTransparent);
        m_switchPageLabel->show();
    }
    ui->bgPaneTransparent->raise();
    m_switchPageLabel->raise();
    QPixmap picture(kScreenWidth, kScreenHeight);
    render(&picture, QPoint(0, 0), QRegion(kScreenX, kScreenY, kScreenWidth, kScreenHeight),
           QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_switchPageLabel->setPixmap(picture);
    m_switchPageLabel->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    updateSwitchEffects();
}

void WidgetZd44VirtualPanel::updateSwitchEffects()
{
    if (!m_switchPageLabel)
        return;
    if (!m_switchPageAnimation)
        m_switchPageAnimation = new QPropertyAnimation(m_switchPageLabel, "geometry");
    m_switchPageAnimation->stop();
    const QRect start(0, 0, kScreenWidth, kScreenHeight);
    m_switchPageAnimation->setStartValue(start);
    if (m_switchPageDirection == 3) {
        m_switchPageAnimation->setDuration(kSlideSidewaysMs);
        m_switchPageAnimation->setEndValue(start.translated(810, 0));
    } else if (m_switchPageDirection == 2) {
        m_switchPageAnimation->setDuration(kSlideSidewaysMs);
        m_switchPageAnimation->setEndValue(start.translated(-810, 0));
    } else {
        m_switchPageAnimation->setDuration(kSlideUpMs);
        m_switchPageAnimation->setEndValue(start.translated(0, -490));
    }
    m_switchPageAnimation->start(QAbstractAnimation::KeepWhenStopped);
}
