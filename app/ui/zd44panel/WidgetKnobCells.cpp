#include "ui/zd44panel/WidgetKnobNodeCell.h"
#include "ui/zd44panel/WidgetKnobSubCell.h"

#include "ui_WidgetKnobNodeCell.h"
#include "ui_WidgetKnobSubCell.h"

#include "records/AppEventIds.h"
#include "widgets/OrvPictureFile.h"

#include <QtGui/QPixmap>

WidgetKnobNodeCell::WidgetKnobNodeCell(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetKnobNodeCell)
{
    ui->setupUi(this);
}

WidgetKnobNodeCell::~WidgetKnobNodeCell()
{
    delete ui;
}

void WidgetKnobNodeCell::setUiStatus(int index, bool expanded, const QString& title)
{
    m_index = index;
    ui->ckbExpand->setChecked(expanded);
    ui->lblTitle->setText(title);
    updateTooltip(expanded);
}

void WidgetKnobNodeCell::on_ckbExpand_clicked(bool checked)
{
    emit eventDidDispatch(this, AppEvent::EVENT_KNOB_SIDEBAR_EXPAND, QVariantList{m_index, checked});
    updateTooltip(checked);
}

void WidgetKnobNodeCell::updateTooltip(bool expanded)
{
    ui->ckbExpand->setToolTip(expanded ? tr("LAB_TIP_SIDEBAR_CLOSE") : tr("LAB_TIP_SIDEBAR_OPEN"));
}

WidgetKnobSubCell::WidgetKnobSubCell(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetKnobSubCell)
{
    ui->setupUi(this);
}

WidgetKnobSubCell::~WidgetKnobSubCell()
{
    delete ui;
}

void WidgetKnobSubCell::setUiStatus(const AudioMixer::PluginKnobSub& sub)
{
    ui->imgIcon->setPixmap(OrvPictureFile::readPixmap(sub.menuIcon));
    ui->lblTitle->setText(sub.title);
    ui->lblSize->setText(QStringLiteral("%1 x %2").arg(sub.width).arg(sub.height));
}
