#pragma once
// A category row of an action drawer (the panel editors' and the multi-action
// editor's): the expand box, the group's title and, for a removable package,
// the uninstall button and the update button, which shares its place with the
// download progress bar. A right-click shows the package version in a menu.
// Events on eventDidDispatch, sender the row: 500 [row, expanded] from the
// expand box, 2051 [row] from update, 2050 [row] from uninstall. Adding and
// removing the action rows is the owner's work.

#include "ui/shell/HotKeyCellStyle.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QPoint;
class Ui_WidgetHotKeyNodeCell;

class WidgetHotKeyNodeCell : public QWidget
{
    Q_OBJECT

public:
    // Its looks come from its own style sheet, or from the list that holds
    // it (HotKeyCellStyles::styleList).
    explicit WidgetHotKeyNodeCell(QWidget* parent = nullptr, HotKeyCellStyle style = HotKeyCellStyle::Own);
    ~WidgetHotKeyNodeCell() override;

    void setUiStatus(int rowIndex, bool expanded, const QString& title, bool deletable);
    void setPartnerActionNeedUpgrade(bool needUpgrade);
    // Swaps the update button for the progress bar (per cent of its 24 pixels)
    // and disables uninstall.
    void setPartnerActionUpgrading(int percent);
    void setPartnerActionProgressHide();
    void setPartnerActionDeletable();
    // The text of the version menu; empty: no menu.
    void setVersionTooltip(const QString& version);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_ckbExpand_clicked(bool checked);
    void on_btnUpgradePlugin_clicked();
    void on_btnDeletePackage_clicked();

private:
    void showVersionMenu(const QPoint& pos);
    void updateExpandTooltip(bool expanded);

    Ui_WidgetHotKeyNodeCell* ui;
    int m_rowIndex = 0;
    QString m_version;
};
