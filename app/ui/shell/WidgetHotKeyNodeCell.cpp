/*
 * Shows the header row of a package in the hotkey list and reports expand, upgrade and delete
 * clicks with the row's index. setUiStatus() sets that index and brings the row to its plain
 * state, so the calls for upgrade and progress must follow it. A right click opens a small menu
 * with the version text, if one has been set.
 */
#include "ui/shell/WidgetHotKeyNodeCell.h"

#include "records/AppEventIds.h"

#include "ui_WidgetHotKeyNodeCell.h"

#include <QtWidgets/QMenu>

namespace {

const QString kVersionMenuStyle = QStringLiteral("QMenu{background:rgb(30,30,30);border:none;}"
                                                 "QMenu::item{color:#a1a1a1;background:rgb(30,30,30);min-height:30px;"
                                                 "border:1px solid black;padding-left:5px;padding-right:5px;}");

} // namespace

WidgetHotKeyNodeCell::WidgetHotKeyNodeCell(QWidget* parent, HotKeyCellStyle style)
    : QWidget(parent), ui(new Ui_WidgetHotKeyNodeCell)
{
    ui->setupUi(this);
    if (style == HotKeyCellStyle::Own)
        setStyleSheet(HotKeyCellStyles::sheet());
    // Without this policy Qt does not emit customContextMenuRequested, and the version menu would
    // not open.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetHotKeyNodeCell::showVersionMenu);
}

WidgetHotKeyNodeCell::~WidgetHotKeyNodeCell()
{
    delete ui;
}

void WidgetHotKeyNodeCell::setUiStatus(int rowIndex, bool expanded, const QString& title, bool deletable)
{
    // Every event carries this index, so the owner has to call setUiStatus() again when rows move.
    m_rowIndex = rowIndex;
    ui->ckbExpand->setChecked(expanded);
    ui->lblTitle->setText(title);
    ui->btnDeletePackage->setVisible(deletable);
    // Upgrade button and progress bar are hidden on each call, but whether the delete button is
    // enabled and the stored version stay as they were.
    ui->btnUpgradePlugin->hide();
    ui->bgDownloadLevel->hide();
    ui->imgDownloadLevel->hide();
    updateExpandTooltip(expanded);
}

void WidgetHotKeyNodeCell::setPartnerActionNeedUpgrade(bool needUpgrade)
{
    ui->btnUpgradePlugin->setVisible(needUpgrade);
}

void WidgetHotKeyNodeCell::setPartnerActionUpgrading(int percent)
{
    // Stays disabled until setPartnerActionDeletable() is called; neither hiding the progress nor
    // setUiStatus() enables it again.
    ui->btnDeletePackage->setEnabled(false);
    ui->btnUpgradePlugin->hide();
    ui->bgDownloadLevel->show();
    ui->imgDownloadLevel->show();
    // The full bar is 24 wide and fractions are cut off: 50 per cent gives 12, 99 gives 23 and 4
    // gives 0.
    ui->imgDownloadLevel->resize(percent * 24 / 100, 4);
}

void WidgetHotKeyNodeCell::setPartnerActionProgressHide()
{
    ui->bgDownloadLevel->hide();
    ui->imgDownloadLevel->hide();
}

void WidgetHotKeyNodeCell::setPartnerActionDeletable()
{
    ui->btnDeletePackage->setEnabled(true);
}

void WidgetHotKeyNodeCell::setVersionTooltip(const QString& version)
{
    m_version = version;
}

void WidgetHotKeyNodeCell::on_ckbExpand_clicked(bool checked)
{
    // Connected to clicked, so the setChecked() in setUiStatus() raises no expand event; that is
    // also why both places update the tool-tip themselves.
    emit eventDidDispatch(this, AppEvent::EVENT_SIDEBAR_EXPAND, QVariantList{m_rowIndex, checked});
    updateExpandTooltip(checked);
}

void WidgetHotKeyNodeCell::on_btnUpgradePlugin_clicked()
{
    emit eventDidDispatch(this, AppEvent::EVENT_PACKAGE_UPGRADE_CLICKED, QVariantList{m_rowIndex});
}

void WidgetHotKeyNodeCell::on_btnDeletePackage_clicked()
{
    emit eventDidDispatch(this, AppEvent::EVENT_PACKAGE_DELETE_CLICKED, QVariantList{m_rowIndex});
}

void WidgetHotKeyNodeCell::showVersionMenu(const QPoint& pos)
{
    if (m_version.isEmpty())
        return;
    QMenu menu(QStringLiteral("Context version menu"), this);
    menu.setStyleSheet(kVersionMenuStyle);
    menu.addAction(m_version);
    // exec() blocks until the menu closes, so a menu on the stack is enough. Its result is
    // ignored: the entry only displays the version.
    menu.exec(mapToGlobal(pos + QPoint(5, 3)));
}

void WidgetHotKeyNodeCell::updateExpandTooltip(bool expanded)
{
    // The tip names what the next click does, so an expanded row offers to close.
    ui->ckbExpand->setToolTip(expanded ? tr("LAB_TIP_SIDEBAR_CLOSE") : tr("LAB_TIP_SIDEBAR_OPEN"));
}
