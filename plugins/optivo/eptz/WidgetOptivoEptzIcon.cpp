#include "WidgetOptivoEptzIcon.h"

#include "ui_WidgetOptivoEptzIcon.h"

#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtGui/QPixmap>

WidgetOptivoEptzIcon::WidgetOptivoEptzIcon(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_WidgetOptivoEptzIcon>())
{
    ui->setupUi(this);
    // A plain widget draws its style sheet's background and frame only when asked.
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
    ui->lblEptzImage->setPixmap(m_imageHelper.getResizedPixmap(pixmap, ui->lblEptzImage->size()));
    showEptzImage();
}

void WidgetOptivoEptzIcon::showEptzImage()
{
    ui->lblEptzImage->show();
    ui->lblEptzImage->raise();
    m_imageAbove = true;
    updateCover();
}

void WidgetOptivoEptzIcon::hideEptzImage()
{
    ui->lblEptzImage->hide();
    ui->lblEptzImage->lower();
    m_imageAbove = false;
    updateCover();
}

void WidgetOptivoEptzIcon::updateCover()
{
    // A preset picture covers the whole key: the bands above and below a wide
    // picture are transparent, and the key's icon and title must not show
    // through them. An empty label lets the key show.
    const bool covered = !ui->lblEptzImage->isHidden() && !ui->lblEptzImage->pixmap().isNull();
    ui->base->setHidden(covered);
}

KxBaseHotkeyWidget* WidgetOptivoEptzIcon::base() const { return ui->base; }
QLabel* WidgetOptivoEptzIcon::eptzImageLabel() const { return ui->lblEptzImage; }
bool WidgetOptivoEptzIcon::isEptzImageShown() const { return m_imageAbove && !ui->lblEptzImage->isHidden(); }
