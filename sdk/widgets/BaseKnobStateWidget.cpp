#include "BaseKnobStateWidget.h"

#include "OrvStateButtons.h"
#include "SelectColorWidget.h"
#include "ui_BaseKnobStateWidget.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QPushButton>

namespace {
const QString kKnobImage = QStringLiteral(":/images/mainpage_btn_knob_n.svg");
const QString kKnobStateButtonStyle = QStringLiteral(
    "QPushButton{background-image:url(:/images/component_btn_page_unselected.png);border-width:0px;}"
    "QPushButton:hover,QPushButton:checked{border-image:url(:/images/component_btn_page_selected.png);}"
    "QToolTip{color:rgb(161,161,161);background-color:rgb(30,30,30);font-size:12px;border:none;}");
}  // namespace

BaseKnobStateWidget::BaseKnobStateWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_BaseKnobStateWidget>()), m_group(std::make_unique<QButtonGroup>())
{
    ui->setupUi(this);
    m_group->setExclusive(true);
    connectColorRow();
}

BaseKnobStateWidget::~BaseKnobStateWidget() = default;

void BaseKnobStateWidget::connectColorRow()
{
    connect(ui->selectColorWidget, &SelectColorWidget::colorSelected, this, &BaseKnobStateWidget::colorSelected);
}

void BaseKnobStateWidget::setCurrentColor(const QColor& color)
{
    disconnect(ui->selectColorWidget, &SelectColorWidget::colorSelected, nullptr, nullptr);
    ui->selectColorWidget->selectTargetColor(color);
    connectColorRow();
}

void BaseKnobStateWidget::updateIconView(const QColor& color)
{
    const QPixmap knob(kKnobImage);
    if (knob.isNull())
        return;
    QPixmap preview(knob.size());
    preview.fill(Qt::transparent);
    {
        QPainter painter(&preview);
        QPen pen = painter.pen();
        pen.setWidth(10);
        pen.setCapStyle(Qt::SquareCap);
        pen.setColor(color);
        painter.setPen(pen);
        // From 230 degrees clockwise over the top to -50 degrees.
        painter.drawArc(QRectF(18, 18, 74, 74), 3680, -4480);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(0, 0, knob);
    }
    ui->lblBackground->setPixmap(preview);
}

void BaseKnobStateWidget::generateButtonsByStateNames(const QStringList& names)
{
    disconnect(m_group.get(), &QButtonGroup::idClicked, this, &BaseKnobStateWidget::iconIndexChanged);
    // The buttons of an earlier call stand for states that no longer exist.
    if (!OrvStateButtons::rebuild(m_group.get(), ui->widgetIcon, names, false, kKnobStateButtonStyle))
        return;
    if (!names.isEmpty())
        clickButton(0);
    connect(m_group.get(), &QButtonGroup::idClicked, this, &BaseKnobStateWidget::iconIndexChanged);
}

void BaseKnobStateWidget::clickButton(int id)
{
    if (QAbstractButton* button = m_group->button(id))
        button->click();
}

int BaseKnobStateWidget::totalButtonNum() const
{
    return int(m_group->buttons().size());
}

void BaseKnobStateWidget::showButtons()
{
    for (QAbstractButton* button : m_group->buttons())
        button->show();
}

void BaseKnobStateWidget::hideButtons()
{
    for (QAbstractButton* button : m_group->buttons())
        button->hide();
}

void BaseKnobStateWidget::showColorSelect()
{
    ui->selectColorWidget->show();
}

void BaseKnobStateWidget::hideColorSelect()
{
    ui->selectColorWidget->hide();
}

void BaseKnobStateWidget::setCurrentTitle(const QString& title)
{
    ui->lblImageText->setText(title);
}

void BaseKnobStateWidget::hideImageText()
{
    ui->lblImageText->hide();
}
