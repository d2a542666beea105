// The ZD77 panel editor's hot-key component drawer: the action catalogue by
// package, filtered of the actions that exist only as steps of a
// multi-action, the drawer rows with their event parameter lists, and the
// marks of packages that need or are getting an upgrade.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/shell/WidgetHotKeyNodeCell.h"
#include "ui/shell/WidgetHotKeySubCell.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

namespace {

// The same role is read when a drawer row is pressed, so the number must match there.
constexpr int kRowRole = -1;
const QSize kNodeRowSize(260, 34);
const QSize kActionRowSize(260, 52);

// "v" followed by the version name without its own leading v or V.
QString versionText(const QString& version)
{
    // "V1.2" and "1.2" both give "v1.2". Only one leading letter is taken off.
    QString text = version;
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
        text.remove(0, 1);
    return QLatin1Char('v') + text;
}

// A package row carries nothing but this mark, by which the press handler tells it from an action
// row.
QVariantList nodeRowList()
{
    return OrvSlotList::build({{13, QStringLiteral("widgets_node")}});
}

// Builds the parameters a press on the row hands to the drag: category, title, size, layout and
// icon. With layoutIndex 1 and layouts of 1 by 1 and 2 by 1, slots 8 and 9 become 2 and 1; with
// layoutIndex 5 they stay the action's own width and height.
QVariantList actionRowList(const AudioMixer::PluginHotKeyNode& node, const AudioMixer::PluginHotKeySub& sub)
{
    int width = sub.width;
    int height = sub.height;
    // A chosen layout outside the list falls back to the action's own size.
    if (!sub.layouts.isEmpty() && sub.layoutIndex >= 0 && sub.layoutIndex < sub.layouts.size()) {
        width = sub.layouts.at(sub.layoutIndex).w;
        height = sub.layouts.at(sub.layoutIndex).h;
    }
    return OrvSlotList::build({{1, sub.category},
                               {2, node.title + QStringLiteral(" - ") + sub.title},
                               {4, sub.type},
                               {8, width},
                               {9, height},
                               {10, sub.layoutIndex},
                               {14, QStringLiteral("sub")},
                               {15, sub.menuIcon}});
}

// The node row of the package, searched from the last row; null when the
// drawer does not show it.
WidgetHotKeyNodeCell* nodeRow(QListWidget* list, const QString& packageId)
{
    if (!list)
        return nullptr;
    for (int row = list->count() - 1; row >= 0; --row) {
        // Action rows hold another cell type, so the cast gives null for them and they are passed
        // over.
        auto* cell = qobject_cast<WidgetHotKeyNodeCell*>(list->itemWidget(list->item(row)));
        if (cell && cell->objectName() == packageId)
            return cell;
    }
    return nullptr;
}

} // namespace

// Replaces the whole catalogue, then drops the actions marked onlyMultiAction and the packages
// left with none. The drawer is redrawn only in hot-key mode; otherwise the new catalogue waits
// for the next updateHotKeyComDrawer.
void WidgetMixer::setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list)
{
    m_pluginHotKeyNodes.clear();
    m_pluginHotKeyNodes.append(list);
    // Both loops run from the end, so removing an entry does not shift those still to be visited.
    for (qsizetype n = m_pluginHotKeyNodes.size() - 1; n >= 0; --n) {
        QList<AudioMixer::PluginHotKeySub>& subs = m_pluginHotKeyNodes[n].subs;
        for (qsizetype s = subs.size() - 1; s >= 0; --s)
            if (subs.at(s).onlyMultiAction)
                subs.removeAt(s);
        if (subs.isEmpty())
            m_pluginHotKeyNodes.removeAt(n);
    }
    if (m_editorMode == AudioMixer::PANEL_MODE_HOTKEY)
        updateHotKeyComDrawer();
}

// Builds the drawer anew from m_pluginHotKeyNodes and switches the editor to hot-key mode.
// Expansion, chosen layouts and upgrade marks survive because they are kept in members, not in the
// cells.
void WidgetMixer::updateHotKeyComDrawer()
{
    QListWidget* list = ui->listWidgetComDrawer;
    // Read before the list is cleared and set again at the end, once the rows are back; otherwise
    // each expand or layout choice would throw the user to the top.
    const int scroll = list->verticalScrollBar()->value();

    ui->widgetHotkeyTitlebar->raise();
    ui->widgetMixerMode->hide();
    list->setGeometry(44, 96, 276, 815);
    list->clear();
    ui->btnIndicatorMixer1->hide();
    ui->btnIndicatorMixer2->hide();

    for (int n = 0; n < m_pluginHotKeyNodes.size(); ++n) {
        const AudioMixer::PluginHotKeyNode& node = m_pluginHotKeyNodes.at(n);
        auto* nodeCell = new WidgetHotKeyNodeCell(this, HotKeyCellStyle::ByList);
        nodeCell->setObjectName(node.category);
        // The cell gets its index in m_pluginHotKeyNodes, not its row in the list, which differs
        // as soon as a package above is expanded. With two actions open under package 0, package 1
        // sits in row 3.
        nodeCell->setUiStatus(n, node.expand, node.title, node.removable);
        if (!node.version.isEmpty())
            nodeCell->setVersionTooltip(versionText(node.version));
        // The set remembers the mark across rebuilds, since new cells start without it.
        if (m_upgradePackages.contains(node.category))
            nodeCell->setPartnerActionNeedUpgrade(true);
        connect(nodeCell, &WidgetHotKeyNodeCell::eventDidDispatch, this, &WidgetMixer::eventReceived);
        auto* nodeItem = new QListWidgetItem;
        nodeItem->setSizeHint(kNodeRowSize);
        nodeItem->setData(kRowRole, nodeRowList());
        list->addItem(nodeItem);
        list->setItemWidget(nodeItem, nodeCell);

        if (!node.expand)
            continue;
        for (int s = 0; s < node.subs.size(); ++s) {
            const AudioMixer::PluginHotKeySub& sub = node.subs.at(s);
            auto* subCell = new WidgetHotKeySubCell(this, HotKeyCellStyle::ByList);
            subCell->setUiStatus(sub);
            // Package and action index, matching the row and column by which eventReceived finds
            // the action when a layout is chosen.
            subCell->setupIndex(n, s);
            connect(subCell, &WidgetHotKeySubCell::eventDidDispatch, this, &WidgetMixer::eventReceived);
            auto* subItem = new QListWidgetItem;
            subItem->setSizeHint(kActionRowSize);
            subItem->setData(kRowRole, actionRowList(node, sub));
            list->addItem(subItem);
            list->setItemWidget(subItem, subCell);
        }
    }

    m_editorMode = AudioMixer::PANEL_MODE_HOTKEY;
    list->verticalScrollBar()->setValue(scroll);
}

// The id is stored even when the drawer does not show the package, so the mark appears at the next
// rebuild.
void WidgetMixer::needUpgradePackageId(QString id)
{
    m_upgradePackages.insert(id);
    if (WidgetHotKeyNodeCell* cell = nodeRow(ui->listWidgetComDrawer, id))
        cell->setPartnerActionNeedUpgrade(true);
}

void WidgetMixer::removeNeedUpgradePackageId(QString id)
{
    if (m_upgradePackages.isEmpty())
        return;
    m_upgradePackages.remove(id);
    if (WidgetHotKeyNodeCell* cell = nodeRow(ui->listWidgetComDrawer, id))
        cell->setPartnerActionNeedUpgrade(false);
}

void WidgetMixer::upgradingPackage(QString id, int percent)
{
    // At 100 the package leaves the set first, so the tip event says whether other packages still
    // wait: with two waiting, finishing one sends true, finishing the second sends false.
    if (percent == 100) {
        removeNeedUpgradePackageId(id);
        emit eventDidDispatch(this, AppEvent::EVENT_STORE_UPGRADE_TIP, QVariant(!m_upgradePackages.isEmpty()));
    }
    if (WidgetHotKeyNodeCell* cell = nodeRow(ui->listWidgetComDrawer, id))
        cell->setPartnerActionUpgrading(percent);
}

// Puts the row back to waiting for an upgrade. m_upgradePackages is not touched: an id is removed
// from it only at 100 percent or by removeNeedUpgradePackageId.
void WidgetMixer::cancelUpdatingPackageId(const QString& id)
{
    WidgetHotKeyNodeCell* cell = nodeRow(ui->listWidgetComDrawer, id);
    if (!cell)
        return;
    cell->setPartnerActionUpgrading(0);
    cell->setPartnerActionDeletable();
    cell->setPartnerActionProgressHide();
    cell->setPartnerActionNeedUpgrade(true);
}
