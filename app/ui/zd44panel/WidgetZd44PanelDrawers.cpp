// The ZD44 panel editor's component drawer: the hot-key drawer and the knob
// drawer share one list, rebuilt from the catalogue of the mode; a press on an
// action row starts the drag of a new action; package rows show the upgrade
// markers.

#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"

#include "ui/shell/WidgetHotKeyNodeCell.h"
#include "ui/shell/WidgetHotKeySubCell.h"
#include "ui/zd44panel/WidgetKnobNodeCell.h"
#include "ui/zd44panel/WidgetKnobSubCell.h"
#include "ui/zd44panel/Zd44PanelParts.h"

#include <QtGui/QCursor>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

using namespace Zd44Panel;

namespace {

// Every row keeps its record under this item-data role.
constexpr int kRowRecordRole = -1;
// Marks a group row in entry 13 of its record; a press on a row with this mark starts no drag.
const QString kNodeRow = QStringLiteral("widgets_node");
const QString kSubRow = QStringLiteral("sub");
constexpr int kRowWidth = 260;
constexpr int kNodeRowHeight = 34;
constexpr int kHotkeyRowHeight = 52;
constexpr int kKnobRowHeight = 66;
constexpr int kFocusKnobRowHeight = 70;

// Appends one row whose record later feeds the drag in on_listWidgetComDrawer_itemPressed. The
// list takes ownership of both the item and the cell, so callers keep neither.
QListWidgetItem* addRow(QListWidget* list, QWidget* cell, int height, const QVariantList& record)
{
    auto* item = new QListWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // An item widget does not size its row, so the height has to come from the item's size hint.
    item->setSizeHint(QSize(kRowWidth, height));
    item->setData(kRowRecordRole, record);
    list->addItem(item);
    // The item must already be in the list here: setItemWidget places the cell by the item's
    // position in it.
    list->setItemWidget(item, cell);
    return item;
}

// A group row's record: the plain event list with the node mark in entry 13. Starting from
// eventList() gives it the same numbered entries as an action row's record.
QVariantList nodeRecord()
{
    QVariantList record = eventList();
    record[13] = kNodeRow;
    return record;
}

} // namespace

// Replaces the catalogue. In hot-key mode the drawer is rebuilt at once; in another mode the data
// waits in m_pluginCategory for the next updateZd44HotKeyComDrawer().
void WidgetZd44Panel::setupZd44PluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list)
{
    m_pluginCategory = list;
    if (m_editMode == HotkeyMode)
        updateZd44HotKeyComDrawer();
}

// Stores the knob catalogue without touching the list; the rows change with the next
// updateZd44KnobComDrawer().
void WidgetZd44Panel::setupZd44KnobCategory(const QList<AudioMixer::PluginKnobNode>& list)
{
    m_knobCategory = list;
}

void WidgetZd44Panel::clearComDrawer()
{
    // A rebuild may run inside a row's own click handler: its widget goes
    // later, once the handler has returned.
    for (int row = 0; row < m_comDrawerList->count(); ++row) {
        if (QWidget* cell = m_comDrawerList->itemWidget(m_comDrawerList->item(row))) {
            // deleteLater() leaves the cell alive until control is back in the event loop, so it
            // is hidden now to keep it from showing over the new rows.
            cell->hide();
            cell->deleteLater();
        }
    }
    // Comes after the loop, because itemWidget() needs the items that clear() deletes.
    m_comDrawerList->clear();
}

// Rebuilds the whole list from m_pluginCategory: a row for each group, followed by its actions if
// the group is expanded. Expanding a group and picking a layout both change the catalogue first
// and then come through here, so the catalogue is the state and the rows are a copy of it.
void WidgetZd44Panel::updateZd44HotKeyComDrawer()
{
    if (!m_comDrawerList)
        return;
    // Read before the rows go, since an emptied list loses its scroll position; it is set again at
    // the end so that the list does not jump when a group is opened or closed.
    const int scroll = m_comDrawerList->verticalScrollBar()->value();
    m_hotkeyTitlebar->raise();
    clearComDrawer();
    for (int i = 0; i < m_pluginCategory.size(); ++i) {
        const AudioMixer::PluginHotKeyNode& group = m_pluginCategory.at(i);
        auto* node = new WidgetHotKeyNodeCell(this, HotKeyCellStyle::ByList);
        // hotkeyNodeCellOf() finds the row by this name, so it must stay the category, which is
        // also compared with the package ids.
        node->setObjectName(group.category);
        node->setUiStatus(i, group.expand, group.title, group.removable);
        // The cells are new after each rebuild, so a marker set on an earlier cell has to be set
        // again from the stored ids.
        if (m_needUpgradePackageIds.contains(group.category))
            node->setPartnerActionNeedUpgrade(true);
        connect(node, &WidgetHotKeyNodeCell::eventDidDispatch, this, &WidgetZd44Panel::eventReceived);
        addRow(m_comDrawerList, node, kNodeRowHeight, nodeRecord());
        if (!group.expand)
            continue;
        for (int j = 0; j < group.subs.size(); ++j) {
            const AudioMixer::PluginHotKeySub& sub = group.subs.at(j);
            auto* cell = new WidgetHotKeySubCell(this, HotKeyCellStyle::ByList);
            cell->setUiStatus(sub);
            // Both indexes are positions in m_pluginCategory as it is now; a rebuild after a
            // catalogue change hands out new ones.
            cell->setupIndex(i, j);
            connect(cell, &WidgetHotKeySubCell::eventDidDispatch, this, &WidgetZd44Panel::eventReceived);
            QVariantList record = eventList();
            record[14] = kSubRow;
            record[1] = sub.category;
            record[4] = sub.type;
            // A stored choice outside the layouts falls back to the action's
            // own size.
            const bool hasLayout = sub.layoutIndex >= 0 && sub.layoutIndex < sub.layouts.size();
            // With two layouts, a stored index of 1 takes the second layout's w and h, while 2 or
            // -1 takes sub.width and sub.height. Entry 10 below keeps the stored index unchanged
            // in both cases.
            record[8] = hasLayout ? sub.layouts.at(sub.layoutIndex).w : sub.width;
            record[9] = hasLayout ? sub.layouts.at(sub.layoutIndex).h : sub.height;
            record[10] = sub.layoutIndex;
            record[15] = sub.menuIcon;
            record[2] = group.title + QStringLiteral(" - ") + sub.title;
            addRow(m_comDrawerList, cell, kHotkeyRowHeight, record);
        }
    }
    m_comDrawerList->verticalScrollBar()->setValue(scroll);
}

// The knob counterpart of updateZd44HotKeyComDrawer(), filling the same list widget. Its records
// leave entry 10 as eventList() made it, since no layout is read for a knob action.
void WidgetZd44Panel::updateZd44KnobComDrawer()
{
    if (!m_comDrawerList)
        return;
    m_knobTitlebar->raise();
    clearComDrawer();
    for (int i = 0; i < m_knobCategory.size(); ++i) {
        const AudioMixer::PluginKnobNode& group = m_knobCategory.at(i);
        auto* node = new WidgetKnobNodeCell(this);
        node->setUiStatus(i, group.expand, group.title);
        connect(node, &WidgetKnobNodeCell::eventDidDispatch, this, &WidgetZd44Panel::eventReceived);
        addRow(m_comDrawerList, node, kNodeRowHeight, nodeRecord());
        if (!group.expand)
            continue;
        for (const AudioMixer::PluginKnobSub& sub : group.subs) {
            auto* cell = new WidgetKnobSubCell(this);
            cell->setUiStatus(sub);
            QVariantList record = eventList();
            record[14] = kSubRow;
            record[1] = sub.category;
            record[4] = sub.type;
            record[8] = sub.width;
            record[9] = sub.height;
            record[15] = sub.menuIcon;
            record[2] = group.title + QStringLiteral(" - ") + sub.title;
            // The title is compared exactly, including case: "Focus" gets a row of 70, any other
            // title one of 66.
            addRow(m_comDrawerList, cell, sub.title == QLatin1String("Focus") ? kFocusKnobRowHeight : kKnobRowHeight,
                   record);
        }
    }
    // Starts at the top on each rebuild, unlike the hot-key drawer, which returns to its old
    // position.
    m_comDrawerList->verticalScrollBar()->setValue(0);
}

void WidgetZd44Panel::on_listWidgetComDrawer_itemPressed(QListWidgetItem* item)
{
    if (!item)
        return;
    const QVariantList record = item->data(kRowRecordRole).toList();
    // Reads an entry or gives an invalid QVariant, which converts to an empty string or 0, so an
    // item with a short or missing record does not run past the end.
    const auto at = [&record](int i) { return i < record.size() ? record.at(i) : QVariant(); };
    if (at(13).toString() == kNodeRow)
        return;
    // The cursor position is global, while the drag picture is placed in the panel's own
    // coordinates.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    drawPluginWidgets(at(1).toString(), at(2).toString(), at(15).toString(), at(8).toInt(), at(9).toInt(), pointer.x(),
                      pointer.y(), at(10).toInt());
}

// --- Upgrade markers --------------------------------------------------------------

QWidget* WidgetZd44Panel::hotkeyNodeCellOf(const QString& packageId) const
{
    if (!m_comDrawerList)
        return nullptr;
    // Searches from the bottom, so if two groups had the same name the lower row would be
    // returned.
    for (int row = m_comDrawerList->count() - 1; row >= 0; --row) {
        // The cast gives null for action rows, which skips them.
        auto* cell = qobject_cast<WidgetHotKeyNodeCell*>(m_comDrawerList->itemWidget(m_comDrawerList->item(row)));
        if (cell && cell->objectName() == packageId)
            return cell;
    }
    return nullptr;
}

void WidgetZd44Panel::needUpgradePackageId(QString id)
{
    // Remembered even when no row shows the package, so that the next rebuild can mark it.
    m_needUpgradePackageIds.append(id);
    if (auto* cell = qobject_cast<WidgetHotKeyNodeCell*>(hotkeyNodeCellOf(id)))
        cell->setPartnerActionNeedUpgrade(true);
}

void WidgetZd44Panel::removeNeedUpgradePackageId(QString id)
{
    m_needUpgradePackageIds.removeOne(id);
    if (auto* cell = qobject_cast<WidgetHotKeyNodeCell*>(hotkeyNodeCellOf(id)))
        cell->setPartnerActionNeedUpgrade(false);
}

void WidgetZd44Panel::upgradingPackage(QString id, int percent)
{
    // The id leaves the list, so a rebuild during the upgrade does not bring the need-upgrade
    // marker back.
    m_needUpgradePackageIds.removeOne(id);
    if (auto* cell = qobject_cast<WidgetHotKeyNodeCell*>(hotkeyNodeCellOf(id)))
        cell->setPartnerActionUpgrading(percent);
}

void WidgetZd44Panel::cancelUpdatingPackageId(const QString& id)
{
    auto* cell = qobject_cast<WidgetHotKeyNodeCell*>(hotkeyNodeCellOf(id));
    // A package without a row in the list has no progress to take back.
    if (!cell)
        return;
    cell->setPartnerActionUpgrading(0);
    cell->setPartnerActionDeletable();
    cell->setPartnerActionProgressHide();
    cell->setPartnerActionNeedUpgrade(true);
}
