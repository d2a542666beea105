/*
 * Shows the steps as rows of a list widget and reports what the user does to them in signals that
 * name the step by its id. Each row is a list item holding id and category, with an
 * EditorElementCell set on it; handlers of cell signals look up the item from the sender. Delete,
 * move, unit and delay changes go through sendSignal(), while title, click and focus are emitted
 * directly, and a step without an id is reported by neither way. Filling a row from data is
 * silent. For a new step the row data is obtained first, through itemInserted, and the row is made
 * from it.
 */
#include "ui/multiaction/EditorElementList.h"

#include "ui/multiaction/EditorElementCell.h"
#include "ui/multiaction/OrvMultiActionEditorList.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidgetItem>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

// --- row item data ---

QString ListItemDataHelper::getUUID(const QListWidgetItem* item)
{
    // A null item gives an empty id, which the handlers below treat as "no step", so many of them
    // need no null check of their own.
    return item ? item->data(kUuidRole).toString() : QString();
}

void ListItemDataHelper::setUUID(QListWidgetItem* item, const QString& uuid)
{
    if (item)
        item->setData(kUuidRole, uuid);
}

QString ListItemDataHelper::getCategory(const QListWidgetItem* item)
{
    return item ? item->data(kCategoryRole).toString() : QString();
}

void ListItemDataHelper::setCategory(QListWidgetItem* item, const QString& category)
{
    if (item)
        item->setData(kCategoryRole, category);
}

// --- the step list ---

namespace {

QLabel* headerLabel(QWidget* parent, const char* name, const QRect& rect, const QString& text, bool centred)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(rect);
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color:rgb(161,161,161);font-size:12px;background:transparent;"));
    if (centred)
        label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

EditorElementList::EditorElementList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EditorElementList"));
    setFixedSize(854, 643);

    widgetBackground = new QWidget(this);
    widgetBackground->setObjectName(QStringLiteral("widgetBackground"));
    widgetBackground->setGeometry(0, 0, 854, 643);

    m_list = new OrvMultiActionEditorList(widgetBackground);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setGeometry(47, 102, 796, 496);
    // The list's text colour is the pen of its drop indicator: orange, so
    // that the line showing where a dragged step goes stands out on black.
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{background-color:black;border:none;outline:none;color:rgb(255,153,0);}"
        "QListWidget::item{margin:5px 60px 5px 0px;}"
        "QListWidget::item:selected,QListWidget::item:hover{background-color:black;"
        "border-left:3px solid rgb(255,153,0);border-right:3px solid rgb(255,153,0);}"
        "QScrollBar:vertical{width:7px;background:black;border:none;}"
        "QScrollBar::handle:vertical{background:rgba(202,202,200,1);min-height:25px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:10px;background:black;}"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSpacing(0);
    m_list->setAcceptDrops(true);
    // DragDrop rather than InternalMove, so that the list can take drops from other widgets
    // besides moving its own rows.
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDragEnabled(true);
    // With one selectable row, the current item can stand for the selection in the methods below.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    // The header columns join edge to edge: 107 + 240 = 347, 347 + 88 = 435, 435 + 230 = 665.
    // Changing one width means moving the columns after it.
    lblTitle = headerLabel(widgetBackground, "lblTitle", QRect(107, 54, 240, 34), tr("LAB_PLUGIN_TITLE"), true);
    lblEditName = headerLabel(widgetBackground, "lblEditName", QRect(347, 54, 88, 34), tr("LAB_EDIT_TITLE"), false);
    lblTime = headerLabel(widgetBackground, "lblTime", QRect(435, 54, 230, 34), tr("LAB_MULTIACTION_DELAYTIME"), true);
    lblDelete = headerLabel(widgetBackground, "lblDelete", QRect(665, 54, 80, 34), tr("LAB_MULTIACTION_DELETE"), true);

    btnBack = new QPushButton(widgetBackground);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setGeometry(28, 14, 74, 30);
    btnBack->setText(tr("LAB_BACK"));
    btnBack->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:rgb(30,30,30);color:rgb(140,140,140);font-size:12px;border:none;"
        "border-radius:3px;padding-left:20px;text-align:left;"
        "background-image:url(:/images/component_btn_back_arrow_n.svg);background-repeat:no-repeat;"
        "background-position:left center;}"
        "QPushButton:hover{background-color:#323232;color:rgb(161,161,161);"
        "background-image:url(:/images/component_btn_back_arrow_m.svg);}"
        "QPushButton:pressed{background-image:url(:/images/component_btn_back_arrow_c.svg);}"));

    lblHint = new QLabel(widgetBackground);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setGeometry(0, 313, 854, 24);
    lblHint->setAlignment(Qt::AlignCenter);
    lblHint->setText(tr("LAB_EMPTY_ACTION_KEY_IFO"));
    lblHint->setStyleSheet(QStringLiteral("color:rgb(161,161,161);font-size:13px;background:transparent;"));
    // The hint lies over the list, so mouse events have to pass through it to the list underneath.
    lblHint->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The keys are the names passed to sendSignal(); a name missing here is dropped without a
    // message.
    m_changes.insert(QStringLiteral("Delete"), [this](const QString& id, int v) { emit itemDeleted(id, v); });
    m_changes.insert(QStringLiteral("Move"), [this](const QString& id, int v) { emit itemMoved(id, v); });
    m_changes.insert(QStringLiteral("Unit"), [this](const QString& id, int v) { emit itemUnitChanged(id, v); });
    m_changes.insert(QStringLiteral("Time"), [this](const QString& id, int v) { emit itemTimeChanged(id, v); });

    connect(btnBack, &QPushButton::clicked, this, &EditorElementList::backClicked);
    connect(m_list, &OrvMultiActionEditorList::needAddNewItem, this, &EditorElementList::onNeedAddNewItem);
    connect(m_list, &OrvMultiActionEditorList::updateIndex, this, &EditorElementList::onUpdateIndex);
    // Both this and the selection signal end in onItemClicked(). A click on the row already
    // selected changes no selection, yet is still reported through this one.
    connect(m_list, &QListWidget::itemClicked, this, &EditorElementList::onItemClicked);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &EditorElementList::onItemSelectionChanged);
}

void EditorElementList::sendSignal(const QString& name, const QString& uuid, int value)
{
    const auto change = m_changes.constFind(name);
    if (change == m_changes.constEnd() || uuid.isEmpty())
        return;
    (*change)(uuid, value);
}

// Makes an empty row and connects it; setCellData() fills it afterwards. The cell starts without a
// parent and belongs to the view once setItemWidget() has taken it.
EditorElementCell* EditorElementList::createCellItem(int row, QListWidgetItem** itemOut)
{
    auto* cell = new EditorElementCell();
    auto* item = new QListWidgetItem();
    connect(cell, &EditorElementCell::deleteClicked, this, &EditorElementList::onDeleteClicked);
    connect(cell, &EditorElementCell::unitChanged, this, &EditorElementList::onUnitChanged);
    connect(cell, &EditorElementCell::valueChanged, this, &EditorElementList::onTimeChanged);
    connect(cell, &EditorElementCell::titleEdited, this, &EditorElementList::onTitleEdited);
    connect(cell, &EditorElementCell::focused, this, &EditorElementList::onFocused);
    // The cell is 52 high, and the list's style adds a margin of 5 above and below: 52 + 5 + 5 =
    // 62.
    item->setSizeHint(QSize(698, 62));
    // The item has to be in the list before a widget can be set on it.
    m_list->insertItem(row, item);
    m_list->setItemWidget(item, cell);
    if (itemOut)
        *itemOut = item;
    return cell;
}

// The row only shows the step: filling it sends nothing, so a delay that the
// row shows rounded (seconds, one decimal) stays stored as it was.
void EditorElementList::setCellData(EditorElementCell* cell, QListWidgetItem* item, const QJsonObject& cellInfo)
{
    ListItemDataHelper::setUUID(item, cellInfo.value(QStringLiteral("id")).toString());
    ListItemDataHelper::setCategory(item, cellInfo.value(QStringLiteral("category")).toString());
    // setDelayType() may re-read the delay text and emit valueChanged; blocked here, that does not
    // come back as an edit by the user.
    const QSignalBlocker block(cell);
    cell->setIcon(cellInfo.value(QStringLiteral("icon")).toString());
    cell->setTitleName(cellInfo.value(QStringLiteral("title")).toString());
    cell->setSubTitleName(cellInfo.value(QStringLiteral("subTitle")).toString());
    // The delay goes in before the unit: setDelayTime() writes plain milliseconds, and
    // setDelayType() then rewrites them for the unit. For 1500 and unit 2 the field goes from
    // "1500" to "1.5".
    cell->setDelayTime(cellInfo.value(QStringLiteral("delay")).toInt());
    // A missing unit reads as 0, which the cell takes as seconds.
    cell->setDelayType(cellInfo.value(QStringLiteral("unit")).toInt());
}

// Adds to the rows already there; resfreshElements() is the one that empties the list first.
void EditorElementList::createElements(const QJsonArray& rows)
{
    for (const QJsonValue& row : rows)
        createElement(row.toObject());
}

void EditorElementList::createElement(const QJsonObject& row)
{
    QListWidgetItem* item = nullptr;
    EditorElementCell* cell = createCellItem(m_list->count(), &item);
    setCellData(cell, item, row);
}

void EditorElementList::resfreshElements(const QJsonArray& rows)
{
    {
        // Emptying the list may change the selection, which must not be reported as a click on a
        // step. The block ends with this scope, before the new rows are added.
        const QSignalBlocker block(m_list);
        m_list->clear();
    }
    createElements(rows);
    m_list->viewport()->update();
    update();
}

void EditorElementList::clearAll()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
}

void EditorElementList::addItemToLast(const QString& category)
{
    // Takes the same path as a dropped step, with an empty preset and the position after the last
    // row.
    onNeedAddNewItem(m_list->count(), category, QJsonObject());
}

void EditorElementList::deleteSelectedItem()
{
    // Does nothing without a current item, since deleteItem() accepts null.
    deleteItem(m_list->currentItem());
}

EditorElementCell* EditorElementList::cellAt(int row) const
{
    // A row outside the list has no item and so no widget, and the result is null.
    return qobject_cast<EditorElementCell*>(m_list->itemWidget(m_list->item(row)));
}

void EditorElementList::setSelectedItemIcon(const QString& path)
{
    if (auto* cell = qobject_cast<EditorElementCell*>(m_list->itemWidget(m_list->currentItem())))
        cell->setIcon(path);
}

void EditorElementList::setSelectedItemTitle(const QString& title)
{
    if (auto* cell = qobject_cast<EditorElementCell*>(m_list->itemWidget(m_list->currentItem())))
        cell->setTitleName(title);
}

void EditorElementList::setFirstBeChosen()
{
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void EditorElementList::setLastBeChosen()
{
    if (m_list->count() > 0)
        m_list->setCurrentRow(m_list->count() - 1);
}

// The first row with this id is taken; if there is none, the selection stays as it was.
void EditorElementList::setItemBeSelected(const QString& uuid)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (ListItemDataHelper::getUUID(m_list->item(row)) == uuid) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

int EditorElementList::getCurrentScrollbarValue() const
{
    return m_list->verticalScrollBar()->value();
}

void EditorElementList::setCurrentScrollbarValue(int value)
{
    m_list->verticalScrollBar()->setValue(value);
}

bool EditorElementList::isEmpty() const
{
    return m_list->count() == 0;
}

void EditorElementList::showEmptyHint()
{
    lblHint->show();
    // Raised above the list, its sibling, which would otherwise be able to cover it.
    lblHint->raise();
}

void EditorElementList::hideEmptyHint()
{
    lblHint->hide();
}

void EditorElementList::onNeedAddNewItem(int insertIndex, const QString& category, const QJsonObject& preset)
{
    if (insertIndex < 0)
        return;
    QJsonObject cellInfo;
    // The receiver has to fill cellInfo during this emit, because the row is built from it right
    // after; a queued connection would come too late. If nobody fills it, the row has no id and
    // its later changes are not reported.
    emit itemInserted(category, cellInfo, insertIndex, preset);
    QListWidgetItem* item = nullptr;
    // A position past the end is cut to the end for the row: with 3 rows, 7 inserts at 3. The
    // signal above carries the position as it was asked for.
    EditorElementCell* cell = createCellItem(qMin(insertIndex, m_list->count()), &item);
    setCellData(cell, item, cellInfo);
}

void EditorElementList::deleteItem(QListWidgetItem* item)
{
    if (!item)
        return;
    // Row and id are read first, since the item is gone after the next step.
    const int row = m_list->row(item);
    const QString uuid = ListItemDataHelper::getUUID(item);
    // The view hands the row widget to deleteLater: a row's own delete
    // button may be what is running now.
    delete m_list->takeItem(row);
    // Sent once the row is out, so a listener already finds the shorter list. Removing the
    // selected row can move the selection to a neighbour, whose itemClicked then comes before this
    // signal.
    sendSignal(QStringLiteral("Delete"), uuid, row);
}

void EditorElementList::onUpdateIndex(int oldIndex, int newIndex)
{
    Q_UNUSED(oldIndex)
    if (newIndex < 0 || !m_list->currentItem())
        return;
    // The moved step is taken to be the current item, so the list has to keep the dragged row
    // current until it emits updateIndex.
    sendSignal(QStringLiteral("Move"), ListItemDataHelper::getUUID(m_list->currentItem()), newIndex);
}

void EditorElementList::onItemClicked(QListWidgetItem* item)
{
    const QString uuid = ListItemDataHelper::getUUID(item);
    if (!uuid.isEmpty())
        emit itemClicked(uuid, ListItemDataHelper::getCategory(item));
}

void EditorElementList::onItemSelectionChanged()
{
    // With no current item the id is empty, and nothing is emitted.
    onItemClicked(m_list->currentItem());
}

// Finds the row whose cell sent the signal being handled. It works only while a slot runs that a
// cell's signal called, since sender() is null otherwise. Rows can be moved, inserted and deleted,
// so the position is searched for each time instead of being stored in the cell.
QListWidgetItem* EditorElementList::itemOfSender() const
{
    auto* cell = qobject_cast<QWidget*>(sender());
    if (!cell)
        return nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->itemWidget(m_list->item(row)) == cell)
            return m_list->item(row);
    }
    // Reached when the sending cell is no longer in the list; the callers then report nothing.
    return nullptr;
}

void EditorElementList::onDeleteClicked()
{
    // The cell whose button was clicked is still running its own signal here, so it must not be
    // destroyed at once.
    deleteItem(itemOfSender());
}

void EditorElementList::onUnitChanged(int unit)
{
    if (QListWidgetItem* item = itemOfSender())
        sendSignal(QStringLiteral("Unit"), ListItemDataHelper::getUUID(item), unit);
}

void EditorElementList::onTimeChanged(int value)
{
    if (QListWidgetItem* item = itemOfSender())
        sendSignal(QStringLiteral("Time"), ListItemDataHelper::getUUID(item), value);
}

void EditorElementList::onTitleEdited(const QString& title)
{
    QListWidgetItem* item = itemOfSender();
    // The item may be null here; the empty id then stops the signal.
    const QString uuid = ListItemDataHelper::getUUID(item);
    if (!uuid.isEmpty())
        emit itemTitleEdited(uuid, title);
}

void EditorElementList::onFocused()
{
    QListWidgetItem* item = itemOfSender();
    // Focus within the current row is no news. For another row only itemFocused is sent; the
    // selection is not changed here, so that is up to the receiver.
    if (!item || item == m_list->currentItem())
        return;
    const QString uuid = ListItemDataHelper::getUUID(item);
    if (!uuid.isEmpty())
        emit itemFocused(uuid);
}
