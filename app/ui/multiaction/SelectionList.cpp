/*
 * Turns the catalogue into a filtered list of group and action rows, and turns a drag or double
 * click on an action row into its category. initList filters its own copy, fills the text table at
 * once and makes the rows now or at the next showEvent. Each row carries a placement list under
 * kPlacementRole, which is what the drag and double-click code reads; the cell widgets are for
 * display and for expand events. An expand event changes m_catalogue and queues a full rebuild
 * through updateList, so group positions in the rows and in m_catalogue have to agree.
 */
#include "ui/multiaction/SelectionList.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "ui/shell/WidgetHotKeyNodeCell.h"
#include "ui/shell/WidgetHotKeySubCell.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QDataStream>
#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

namespace {

// Slot numbers of a row's placement list. updateList writes them and the readers below look values
// up by the same number; the editor test reads slot 1 directly, so renumbering reaches beyond this
// source.
enum Place : int {
    Category = 1,
    Title = 2,
    Type = 4,
    Width = 8,
    Height = 9,
    NodeMark = 13,
    SubMark = 14,
    MenuIcon = 15,
};

// A null item, as currentItem() gives when there is no current row, yields an empty list, so
// callers need no check of their own.
QVariantList placement(const QListWidgetItem* item)
{
    return item ? item->data(SelectionList::kPlacementRole).toList() : QVariantList();
}

} // namespace

// --- the list ---

OrvMultiActionSelectionList::OrvMultiActionSelectionList(QWidget* parent) : QListWidget(parent)
{
    setAcceptDrops(true);
}

bool OrvMultiActionSelectionList::isSourceNotSelf(QObject* source) const
{
    // A source outside this application is null here and fails the cast, so it is refused along
    // with the list's own rows.
    return source != this && qobject_cast<OrvMultiActionSelectionList*>(source) != nullptr;
}

// The category comes from the current row and the base data from the selection; the single
// selection set by the pane is what ties the two to one row. The caller owns the result.
QMimeData* OrvMultiActionSelectionList::dragData() const
{
    const QVariantList places = placement(currentItem());
    const QString category = OrvSlotList::value(places, Category).toString();
    // Group rows store no category, which is how they are kept from being dragged.
    if (category.isEmpty())
        return nullptr;
    QMimeData* data = model()->mimeData(selectionModel()->selectedIndexes());
    if (!data)
        data = new QMimeData();
    // QDataStream writes a string with its length in front, so the receiver has to read it with
    // QDataStream too, not as plain text.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << category;
    data->setData(kMimeType, bytes);
    return data;
}

QPixmap OrvMultiActionSelectionList::dragPicture() const
{
    const QString icon = OrvSlotList::value(placement(currentItem()), MenuIcon).toString();
    // Half of the 150 x 108 that getIconTransform produces. An icon that cannot be read leaves the
    // picture transparent and the drag goes on.
    QPixmap picture(75, 54);
    picture.fill(Qt::transparent);
    const QImage image = OrvPictureFile::readImage(icon);
    if (!image.isNull()) {
        QPainter painter(&picture);
        painter.setOpacity(1.0);
        painter.drawImage(0, 0, image.scaled(75, 54, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return picture;
}

void OrvMultiActionSelectionList::startDrag(Qt::DropActions supportedActions)
{
    QMimeData* data = dragData();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap picture = dragPicture();
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    // The result is ignored: the stock startDrag removes the dragged rows after a move, while here
    // the action has to stay in the catalogue.
    drag->exec(supportedActions, Qt::MoveAction);
}

void OrvMultiActionSelectionList::dragMoveEvent(QDragMoveEvent* event)
{
    if (isSourceNotSelf(event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void OrvMultiActionSelectionList::dropEvent(QDropEvent* event)
{
    if (isSourceNotSelf(event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

// --- the pane ---

SelectionList::SelectionList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectionList"));
    setWindowTitle(tr("Form"));
    setFixedSize(270, 911);

    widgetHotkeyTitlebar = new QWidget(this);
    widgetHotkeyTitlebar->setObjectName(QStringLiteral("widgetHotkeyTitlebar"));
    widgetHotkeyTitlebar->setGeometry(0, 0, 270, 40);
    widgetHotkeyTitlebar->setAutoFillBackground(false);
    widgetHotkeyTitlebar->setAttribute(Qt::WA_StyledBackground);
    widgetHotkeyTitlebar->setStyleSheet(QStringLiteral("background-color: rgb(35, 35, 35);"));

    bgHotkey = new QLabel(widgetHotkeyTitlebar);
    bgHotkey->setObjectName(QStringLiteral("bgHotkey"));
    bgHotkey->setGeometry(0, 0, 268, 40);
    bgHotkey->setStyleSheet(QStringLiteral("background-color: #23232300;"));

    lblHotkeyTitle = new QLabel(widgetHotkeyTitlebar);
    lblHotkeyTitle->setObjectName(QStringLiteral("lblHotkeyTitle"));
    lblHotkeyTitle->setGeometry(12, 8, 250, 24);
    QFont bold = lblHotkeyTitle->font();
    bold.setWeight(QFont::Bold);
    lblHotkeyTitle->setFont(bold);
    lblHotkeyTitle->setStyleSheet(QStringLiteral("color:rgb(161,161,161);\nfont-size:13px;\n"));
    lblHotkeyTitle->setText(tr("LAB_MULTIACTION_TITTE"));

    m_list = new OrvMultiActionSelectionList(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setGeometry(0, 40, 270, 871);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget::item{border:none;margin:0px;}"
        "QListWidget{background-color:rgb(35,35,35);border:none;outline:none;}"
        "QListWidget::item:selected{border-image:url(:/images/component_btn_a2_select_c.png);}"
        "QListWidget::item:hover{border-image:url(:/images/component_btn_a1_select_m.png);}"
        "QScrollBar:vertical{width:4px;background:rgb(35,35,35);border:none;}"
        "QScrollBar::handle:vertical{background:rgb(100,100,100);min-height:25px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"));
    HotKeyCellStyles::styleList(m_list);
    m_list->setAcceptDrops(true);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setProperty("showDropIndicator", true);

    connect(m_list, &QListWidget::itemDoubleClicked, this, &SelectionList::onItemDoubleClicked);
}

void SelectionList::initList(const QList<AudioMixer::PluginHotKeyNode>& list)
{
    // The filter runs on the copy and before the other two steps, so texts, rows and group indexes
    // refer to the same filtered list.
    m_catalogue = list;
    filterPluginList(m_catalogue);
    updateInfoTable(m_catalogue);
    // The rows are widgets, costly to make: a pane nobody sees (the editor
    // is not open) makes them when it is first shown.
    m_rowsPending = true;
    if (isVisible())
        updateList(m_catalogue);
}

void SelectionList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_rowsPending)
        updateList(m_catalogue);
}

HotkeyInfo SelectionList::getHotkeyInfo(const QString& category) const
{
    // An unknown or filtered-out category gives empty texts.
    return m_table.value(category);
}

void SelectionList::filterPluginList(QList<AudioMixer::PluginHotKeyNode>& list)
{
    // Both loops run backwards, so removing an entry does not shift those still to be visited. A
    // group left without actions goes too.
    for (qsizetype g = list.size() - 1; g >= 0; --g) {
        QList<AudioMixer::PluginHotKeySub>& subs = list[g].subs;
        for (qsizetype s = subs.size() - 1; s >= 0; --s) {
            if (!subs.at(s).supportMultiAction)
                subs.removeAt(s);
        }
        if (subs.isEmpty())
            list.removeAt(g);
    }
}

void SelectionList::updateInfoTable(const QList<AudioMixer::PluginHotKeyNode>& list)
{
    m_table.clear();
    for (const AudioMixer::PluginHotKeyNode& node : list) {
        // The two-argument arg() fills both places in one pass, so a title containing "%2" is kept
        // as it stands. A category listed twice keeps the last entry.
        for (const AudioMixer::PluginHotKeySub& sub : node.subs)
            m_table.insert(sub.category,
                           HotkeyInfo{sub.menuIcon, QStringLiteral("%1 - %2").arg(node.title, sub.title), sub.subtitle});
    }
}

void SelectionList::updateList(const QList<AudioMixer::PluginHotKeyNode>& list)
{
    m_rowsPending = false;
    // clear() empties the list and would lose the position; it is put back at the end, where the
    // scroll bar cuts it to the new range.
    const int scroll = m_list->verticalScrollBar()->value();
    m_list->clear();
    for (int i = 0; i < list.size(); ++i) {
        const AudioMixer::PluginHotKeyNode& node = list.at(i);
        auto* nodeCell = new WidgetHotKeyNodeCell(nullptr, HotKeyCellStyle::ByList);
        // The position goes to the cell because eventReceived takes the first value of an expand
        // event as an index into m_catalogue.
        nodeCell->setUiStatus(i, node.expand, node.title, false);
        connect(nodeCell, &WidgetHotKeyNodeCell::eventDidDispatch, this, &SelectionList::eventReceived);
        auto* nodeItem = new QListWidgetItem();
        nodeItem->setSizeHint(QSize(260, 34));
        nodeItem->setData(kPlacementRole, OrvSlotList::build({{NodeMark, QStringLiteral("widgets_node")}}));
        // The item has to be in the list before setItemWidget can place a widget on its row; the
        // list then owns that widget.
        m_list->addItem(nodeItem);
        m_list->setItemWidget(nodeItem, nodeCell);
        if (!node.expand)
            continue;
        for (const AudioMixer::PluginHotKeySub& sub : node.subs) {
            auto* subCell = new WidgetHotKeySubCell(nullptr, HotKeyCellStyle::ByList);
            subCell->setUiStatus(sub);
            if (!node.version.isEmpty()) {
                QString version = node.version;
                // "V3.0.1" becomes "3.0.1" here and "v3.0.1" in the tooltip; a plain "3.0.1" ends
                // up the same.
                if (version.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
                    version.remove(0, 1);
                nodeCell->setVersionTooltip(QStringLiteral("v") + version);
            }
            auto* subItem = new QListWidgetItem();
            subItem->setSizeHint(QSize(260, 52));
            subItem->setData(kPlacementRole,
                             OrvSlotList::build({{Category, sub.category},
                                                 {Title, QStringLiteral("%1 - %2").arg(node.title, sub.title)},
                                                 {Type, sub.type},
                                                 {Width, sub.width},
                                                 {Height, sub.height},
                                                 {SubMark, QStringLiteral("sub")},
                                                 {MenuIcon, sub.menuIcon}}));
            m_list->addItem(subItem);
            m_list->setItemWidget(subItem, subCell);
        }
    }
    m_list->verticalScrollBar()->setValue(scroll);
}

void SelectionList::eventReceived(QObject* sender, int eventId, const QVariant& param)
{
    Q_UNUSED(sender)
    if (eventId != AppEvent::EVENT_SIDEBAR_EXPAND)
        return;
    // The event data is a pair: group index and new expand state. Shorter data or an index outside
    // the catalogue is ignored.
    const QVariantList data = param.toList();
    if (data.size() < 2)
        return;
    const int index = data.at(0).toInt();
    if (index < 0 || index >= m_catalogue.size())
        return;
    // Kept in m_catalogue, so this rebuild and later ones see it; the next initList replaces it.
    m_catalogue[index].expand = data.at(1).toBool();
    // Rebuilding deletes the sending cell: do it once its signal has returned.
    QMetaObject::invokeMethod(this, [this] { updateList(m_catalogue); }, Qt::QueuedConnection);
}

void SelectionList::onItemDoubleClicked(QListWidgetItem* item)
{
    const QVariantList places = placement(item);
    if (places.isEmpty())
        return;
    const QString category = OrvSlotList::value(places, Category).toString();
    if (!category.isEmpty())
        emit itemDoubleCicked(category);
}
