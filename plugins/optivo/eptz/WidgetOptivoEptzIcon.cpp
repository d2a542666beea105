#include "WidgetOptivoEptzIcon.h"

#include "ui_WidgetOptivoEptzIcon.h"

#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

WidgetOptivoEptzIcon::WidgetOptivoEptzIcon(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_WidgetOptivoEptzIcon>())
{
    ui->setupUi(this);
    // The face paints its own ground and frame (rgb(30, 30, 30), 2 px black),
    // also where the key face's picture above it is transparent.
    setAttribute(Qt::WA_StyledBackground);
    ui->lblEptzImage->setScaledContents(true);
    ui->lblEptzImage->raise();
}

WidgetOptivoEptzIcon::~WidgetOptivoEptzIcon() = default;

void WidgetOptivoEptzIcon::setIconTitle(const QString& title) { ui->base->setIconTitle(title); }
void WidgetOptivoEptzIcon::setIconAsset(const QString& path) { ui->base->setIconAsset(path); }
void WidgetOptivoEptzIcon::keyDown() { ui->base->keyDown(); }
void WidgetOptivoEptzIcon::keyUp() { ui->base->keyUp(); }
void WidgetOptivoEptzIcon::setDownImage(const QPixmap& pixmap) { ui->base->setDownImage(pixmap); }
void WidgetOptivoEptzIcon::showInvalid() { ui->base->showInvalid(); }
void WidgetOptivoEptzIcon::hideInvalid() { ui->base->hideInvalid(); }
void WidgetOptivoEptzIcon::adjustView(const KxDisplayViewAttribute& attribute) { ui->base->adjustView(attribute); }

void WidgetOptivoEptzIcon::setEptzImage(const QPixmap& pixmap)
{
    if (pixmap.isNull()) {
        ui->lblEptzImage->clear();
        hideEptzImage();
        return;
    }
    showEptzImage();
    // The fitted picture's free bands take the face's ground, so the key's
    // own picture under the label does not show through them.
    const QPixmap fitted = m_imageHelper.getResizedPixmap(pixmap, ui->lblEptzImage->size());
    QPixmap grounded(fitted.size());
    grounded.fill(QColor(30, 30, 30));
    QPainter painter(&grounded);
    painter.drawPixmap(0, 0, fitted);
    painter.end();
    ui->lblEptzImage->setPixmap(grounded);
}

void WidgetOptivoEptzIcon::showEptzImage()
{
    ui->lblEptzImage->show();
    ui->lblEptzImage->raise();
    m_imageAbove = true;
}

void WidgetOptivoEptzIcon::hideEptzImage()
{
    ui->lblEptzImage->hide();
    ui->lblEptzImage->lower();
    m_imageAbove = false;
}

KxBaseHotkeyWidget* WidgetOptivoEptzIcon::base() const { return ui->base; }
QLabel* WidgetOptivoEptzIcon::eptzImageLabel() const { return ui->lblEptzImage; }
bool WidgetOptivoEptzIcon::isEptzImageShown() const { return m_imageAbove && !ui->lblEptzImage->isHidden(); }
