// Placing actions on the ZD44 grid: the placeholders of the action widgets
// the hub hands back, the overlap and edge tests, the admission of a change
// of places, and the commits of a create (400), paste (402), move or change
// of places (403) and the linked-account check (421).

#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"

#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd44panel/Zd44PanelLog.h"
#include "ui/zd44panel/Zd44PanelParts.h"

#include "base/CategoryKindChecker.h"
#include "records/AppEventIds.h"

using namespace Zd44Panel;

namespace {

// Decides where actions may sit on the grid and reports the result as events. Placeholders, half
// the size of the action widgets and sharing their object names, live in m_uiPluginList, and the
// overlap tests run against their geometry. The pointer code judges a target with these tests; the
// commit methods then turn the chosen pixel rectangle into a column and row with rect2Grid, fill
// an indexed event list and emit it. A slot may clear the selection during an emit, so
// updatePlugin tests its pointers again before going on.
constexpr int kEdgeSlack = 3;

int rightOf(const QWidget* w)
{
    return w->x() + w->width();
}

int bottomOf(const QWidget* w)
{
    return w->y() + w->height();
}

// r.lastX and r.lastY are QRect's right() and bottom(): the last pixel.
bool strictOverlap(const QRect& p, const QRect& r)
{
    // p ends at x + width, one past its last pixel, while r.right() is the last pixel itself. With
    // p at x 0 and width 75, an r starting at 75 does not overlap (75 > 75 fails), and one
    // starting at 74 does.
    return p.x() < r.right() && p.x() + p.width() > r.left() && p.y() < r.bottom() && p.y() + p.height() > r.top();
}

bool touchingOverlap(const QRect& p, const QRect& r)
{
    // The equal signs let adjoining rectangles count: p at x 0 with width 75 meets an r starting
    // at 75. The id lists can therefore name a neighbour that strictOverlap leaves out.
    return p.x() <= r.right() && p.x() + p.width() >= r.left() && p.y() <= r.bottom() && p.y() + p.height() >= r.top();
}

// The event list of a move (403): the action's new cell on the shown page.
QVariantList moveList(const QString& id, int page, int column, int row)
{
    // The commits write by fixed index and createPlugin goes up to 47, so eventList() has to
    // return at least 48 entries. Page, column and row sit at 5, 6 and 7 in the create and paste
    // lists too.
    QVariantList list = eventList();
    list[0] = id;
    list[3] = QStringLiteral("widget");
    list[5] = page;
    list[6] = column;
    list[7] = row;
    list[11] = QString(QLatin1String(""));
    return list;
}

QString typeFor(int width, int height)
{
    // Both sides must be at most one cell: 1 by 1 gives hotkey, 2 by 1 gives widget. A size that
    // toInt() reads as 0 counts as one cell.
    return width <= 1 && height <= 1 ? QStringLiteral("hotkey") : QStringLiteral("widget");
}

} // namespace

// --- Placeholders -------------------------------------------------------------

QWidget* WidgetZd44Panel::makeUiPlugin(QWidget* widget, int x, int y)
{
    const QString id = widget->objectName();
    auto* placeholder = new QWidget(this);
    placeholder->setObjectName(id);
    setActionProperty(placeholder, id, "title", actionProperty(widget, id, "title").toString());
    setActionProperty(placeholder, id, "category", actionProperty(widget, id, "category").toString());
    setActionProperty(placeholder, id, "x", x);
    setActionProperty(placeholder, id, "y", y);
    setActionProperty(placeholder, id, "layout", actionProperty(widget, id, "layout").toInt());
    // Half the widget's size: 150 by 108 becomes 75 by 54. mouseMoveEvent relies on the same ratio
    // when it doubles the placeholder's position to place the widget.
    placeholder->setGeometry(QRect(cellRect(x, y).topLeft(), QSize(widget->width() / 2, widget->height() / 2)));
    placeholder->raise();
    placeholder->show();
    m_uiPluginList.append(placeholder);
    return placeholder;
}

void WidgetZd44Panel::releaseUiPlugin(QWidget* placeholder)
{
    if (!placeholder)
        return;
    // Leaving the list takes the placeholder out of the overlap and hit tests at once. The object
    // lives on until the event loop serves deleteLater(), so a caller that still holds it in
    // m_selectedUiPlugin must clear that pointer itself.
    m_uiPluginList.removeAll(placeholder);
    placeholder->hide();
    placeholder->setParent(nullptr);
    placeholder->deleteLater();
}

void WidgetZd44Panel::setupZd44PluginPos(QWidget* widget, int x, int y, int page)
{
    if (!widget || x > kLastPlace || y > kLastPlace)
        return;
    m_pluginList.append(widget);
    if (page == m_currentPage) {
        QWidget* placeholder = makeUiPlugin(widget, x, y);
        // checkNewPluginPosition clears m_newPluginWidget after createPlugin, so a widget that
        // arrives during the create event becomes the selection. This must precede
        // drawHotkeyFocusBorder, which frames m_selectedUiPlugin.
        if (m_newPluginWidget) {
            m_selectedUiPlugin = placeholder;
            m_selectedPlugin = widget;
        }
        drawHotkeyFocusBorder(true);
        m_virtualPanel->setupPluginPos(widget, x, y);
    } else {
        m_virtualPanel->setupPluginPos(widget, x, y);
        widget->hide();
    }
    if (m_newPluginWidget)
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO, QVariant(widget->objectName()));
}

void WidgetZd44Panel::updatePluginPos(QWidget* widget, int page, int x, int y)
{
    if (!widget || x > kLastPlace || y > kLastPlace)
        return;
    if (page != m_currentPage) {
        widget->hide();
        return;
    }
    makeUiPlugin(widget, x, y);
    widget->show();
}

// --- Rectangle tests ------------------------------------------------------------

QWidget* WidgetZd44Panel::isOverlayPlugin(int x, int y)
{
    for (const QPointer<QWidget>& p : std::as_const(m_uiPluginList)) {
        if (!p)
            continue;
        if (p->x() <= x && x <= p->x() + p->width() && p->y() <= y && y <= p->y() + p->height()) {
            raiseOnce(p);
            return p;
        }
    }
    return nullptr;
}

bool WidgetZd44Panel::isOverlay(QRect r) const
{
    for (const QPointer<QWidget>& p : m_uiPluginList) {
        // An action being moved must not block itself, so its placeholder is skipped. While a new
        // action floats, the selected one stays put and counts as an obstacle like the rest.
        if (!p || (!m_newPluginWidget && p == m_selectedUiPlugin))
            continue;
        if (strictOverlap(p->geometry(), r))
            return true;
    }
    return false;
}

QStringList WidgetZd44Panel::getOverlayPluginIdList(QRect r) const
{
    QStringList ids;
    for (const QPointer<QWidget>& p : m_uiPluginList) {
        if (!p || (!m_newPluginWidget && p == m_selectedUiPlugin))
            continue;
        if (touchingOverlap(p->geometry(), r))
            ids << p->objectName();
    }
    return ids;
}

// A paste moves no placed action, so the selected placeholder is tested too, unlike in isOverlay.
bool WidgetZd44Panel::isOverlayByPaste(QRect r) const
{
    for (const QPointer<QWidget>& p : m_uiPluginList)
        if (p && strictOverlap(p->geometry(), r))
            return true;
    return false;
}

QStringList WidgetZd44Panel::getPasteOverlayPluginIdList(QRect r) const
{
    QStringList ids;
    for (const QPointer<QWidget>& p : m_uiPluginList)
        if (p && touchingOverlap(p->geometry(), r))
            ids << p->objectName();
    return ids;
}

// In a change of places both actions leave their cells, so the selected one and the partner passed
// as except are skipped; what remains are third parties.
bool WidgetZd44Panel::isOverlayByPlugin(QRect r, QWidget* except) const
{
    for (const QPointer<QWidget>& p : m_uiPluginList) {
        if (!p || p == except || p == m_selectedUiPlugin)
            continue;
        if (strictOverlap(p->geometry(), r))
            return true;
    }
    return false;
}

QWidget* WidgetZd44Panel::getSwitchPlugin(int x, int y, int w, int h)
{
    for (const QPointer<QWidget>& p : std::as_const(m_uiPluginList)) {
        if (!p || p == m_selectedUiPlugin)
            continue;
        if (p->x() <= x + w && p->x() + p->width() >= x && p->y() <= y + h && p->y() + p->height() >= y) {
            raiseOnce(p);
            return p;
        }
    }
    return nullptr;
}

// Takes the two places as they would be after the exchange and tells whether the larger, by area,
// wholly contains the smaller. With a at (0, 0) sized 154 by 54 and b at (79, 0) sized 75 by 54,
// both end at x 153, so the answer is true.
bool WidgetZd44Panel::isSwitchOverlay(QRect a, QRect b)
{
    if (a.size() == b.size())
        return false;
    const bool aLarger = a.width() * a.height() > b.width() * b.height();
    const QRect& larger = aLarger ? a : b;
    const QRect& smaller = aLarger ? b : a;
    return larger.left() <= smaller.left() && larger.right() >= smaller.right() && larger.top() <= smaller.top()
           && larger.bottom() >= smaller.bottom();
}

bool WidgetZd44Panel::isSwitchOverEdge(QWidget* partner, bool partnerIsLarge) const
{
    const QRect s = m_selectedRect;
    const int gridRight = rightOf(ui->imgFK_40);
    const int gridBottom = bottomOf(ui->imgFK_03);
    if (s.left() > gridRight)
        return partnerIsLarge;
    // Each action is tried at the other's top left corner, with kEdgeSlack pixels of tolerance. If
    // the grid ends at 391, a partner 154 wide going to x 316 would reach 470, past 394, and does
    // not fit.
    const bool fits =
        s.left() + partner->width() <= gridRight + kEdgeSlack && s.top() + partner->height() <= gridBottom + kEdgeSlack
        && partner->x() + s.width() <= gridRight + kEdgeSlack && partner->y() + s.height() <= gridBottom + kEdgeSlack;
    if (fits)
        return false;
    return !(s.width() == ui->imgFK_40->width() && partner->width() == s.width());
}

bool WidgetZd44Panel::isPasteOverEdge(QRect r) const
{
    // Each edge on its own: a one-column action three rows high pasted on
    // row 2 runs past the bottom as surely as a wide one past the right.
    return r.left() + r.width() > rightOf(ui->imgFK_40) || r.top() + r.height() > bottomOf(ui->imgFK_43);
}

// --- Commits --------------------------------------------------------------------

void WidgetZd44Panel::createPlugin()
{
    if (!m_newPluginWidget)
        return;
    // drawPluginWidgets stored these on the floating picture: the category as object name, the
    // name under a property called after that category, and the size in cells. The target cell
    // comes from the hover frame's last geometry.
    const QString category = m_newPluginWidget->objectName();
    const int width = m_newPluginWidget->property("CorvalCorvlPluginWidth").toInt();
    const int height = m_newPluginWidget->property("CorvalCorvlPluginHeight").toInt();
    const int layout = m_newPluginWidget->property("CorvalCorvlPluginLayout").toInt();
    const QString name = m_newPluginWidget->property(category.toUtf8().constData()).toString();
    int column = 0;
    int row = 0;
    rect2Grid(m_emptyHoverBorder->geometry(), column, row);
    const QString type = typeFor(width, height);

    QVariantList list = eventList();
    list[1] = category;
    list[2] = name;
    list[3] = QStringLiteral("widget");
    list[4] = type;
    list[5] = m_currentPage;
    list[6] = column;
    list[7] = row;
    list[8] = width;
    list[9] = height;
    list[10] = layout;
    if (type == QLatin1String("hotkey")) {
        if (m_appDragActive) {
            list[44] = 1;
            list[45] = m_dropAppName;
            list[46] = m_dropAppIcon;
            list[47] = m_dropAppPath;
        } else {
            list[44] = 0;
        }
    }
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_CREATE_PLUGIN, list);
}

void WidgetZd44Panel::checkNewPluginPosition()
{
    const QRect hover = m_emptyHoverBorder->geometry();
    if (isOverlay(hover)) {
        // The picture has grabbed the mouse since drawPluginWidgets; without the release the
        // confirmation dialog would not get the pointer.
        if (m_newPluginWidget)
            m_newPluginWidget->releaseMouse();
        const QStringList ids = getOverlayPluginIdList(hover);
        bool replace = true;
        // Without confirmation the deletion goes straight to eventReceived, with the covered ids
        // at index 25. It is sent before createPlugin announces the new action.
        if (m_skipOverlayConfirm) {
            QVariantList list = eventList();
            list[25] = ids;
            eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, list);
        } else {
            replace = askConfirmation(AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, ids, QString()) == kConfirmed;
        }
        if (replace) {
            createPlugin();
            OrvStyleSheet::set(m_emptyHoverBorder, kAllowedOuterStyle);
            OrvStyleSheet::set(m_emptyHoverShade, kAllowedInnerStyle);
        } else {
            m_emptyHoverBorder->hide();
            m_emptyHoverShade->hide();
        }
    } else {
        createPlugin();
    }
    // The picture goes whether or not the action was created, but not before createPlugin, which
    // reads its properties.
    if (m_newPluginWidget) {
        m_newPluginWidget->releaseMouse();
        m_newPluginWidget->hide();
        m_newPluginWidget->deleteLater();
    }
    m_newPluginWidget = nullptr;
}

void WidgetZd44Panel::pastePlugin(QWidget* source)
{
    if (!source)
        return;
    const QString id = source->objectName();
    const int width = actionProperty(source, id, "width").toInt();
    const int height = actionProperty(source, id, "height").toInt();
    int column = 0;
    int row = 0;
    rect2Grid(m_pasteRect, column, row);
    QVariantList list = eventList();
    list[0] = id;
    list[1] = actionProperty(source, id, "category").toString();
    list[2] = actionProperty(source, id, "title").toString();
    list[3] = QStringLiteral("widget");
    list[4] = typeFor(width, height);
    list[5] = m_currentPage;
    list[6] = column;
    list[7] = row;
    list[8] = width;
    list[9] = height;
    list[10] = actionProperty(source, id, "layout").toInt();
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_PASTE_PLUGIN, list);
}

void WidgetZd44Panel::updatePlugin()
{
    if (!m_selectedUiPlugin || !m_selectedPlugin)
        return;
    // drawHotkeyHoverBorder clears m_switchRect before it judges a target and fills it for an
    // admitted exchange, so a null rectangle here means a plain move.
    if (m_switchRect.isNull() || !m_switchPlugin) {
        updatePluginbySwitch();
        return;
    }
    const QString id = m_selectedUiPlugin->objectName();
    int c1 = 0, r1 = 0, c0 = 0, r0 = 0;
    // c1, r1 is the partner's cell, the selected action's goal; c0, r0 is the selected action's
    // old cell, for the partner. With the selected action from (0, 0) and the partner at (2, 1),
    // they are (2, 1) and (0, 0). Both are worked out before the first emit, because a slot may
    // change the placeholders.
    rect2Grid(QRect(m_switchPlugin->pos(), m_selectedUiPlugin->size()), c1, r1);
    rect2Grid(m_selectedRect, c0, r0);

    setActionProperty(m_selectedPlugin, id, "x", c1);
    setActionProperty(m_selectedPlugin, id, "y", r1);
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_UPDATE_PLUGIN, moveList(id, m_currentPage, c1, r1));
    if (m_selectedPlugin)
        m_virtualPanel->setupPluginPos(m_selectedPlugin, c1, r1);

    if (!m_switchPlugin || !m_selectedUiPlugin)
        return;
    const QString partnerId = m_switchPlugin->objectName();
    if (QWidget* partner = getPluginById(partnerId)) {
        setActionProperty(partner, partnerId, "x", c0);
        setActionProperty(partner, partnerId, "y", r0);
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_UPDATE_PLUGIN, moveList(partnerId, m_currentPage, c0, r0));
        m_virtualPanel->setupPluginPos(partner, c0, r0);
    } else {
        qCWarning(lcZd44Panel).noquote() << "[WidgetZd44Panel][updatePlugin] no action widget for" << partnerId;
    }
    if (!m_switchPlugin || !m_selectedUiPlugin)
        return;
    // The release has put the selected placeholder back at its old place, which is the partner's
    // destination. It is saved first because the next line overwrites it.
    const QPoint selectedAt = m_selectedUiPlugin->pos();
    m_selectedUiPlugin->move(m_switchPlugin->pos());
    m_switchPlugin->move(selectedAt);
}

// Commits the cell under the placeholder's present geometry, so the caller has to place it first.
// The page is written too, because the action may have been carried over from another page.
void WidgetZd44Panel::updatePluginbySwitch()
{
    if (!m_selectedUiPlugin || !m_selectedPlugin)
        return;
    const QString id = m_selectedUiPlugin->objectName();
    int c = 0, r = 0;
    rect2Grid(m_selectedUiPlugin->geometry(), c, r);
    setActionProperty(m_selectedPlugin, id, "x", c);
    setActionProperty(m_selectedPlugin, id, "y", r);
    setActionProperty(m_selectedPlugin, id, "page", m_currentPage);
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_UPDATE_PLUGIN, moveList(id, m_currentPage, c, r));
    if (m_selectedPlugin)
        m_virtualPanel->setupPluginPos(m_selectedPlugin, c, r);
}

void WidgetZd44Panel::checkAccountStatus()
{
    if (!m_selectedUiPlugin || !m_selectedPlugin)
        return;
    const QString id = m_selectedPlugin->objectName();
    const QString packageId = actionProperty(m_selectedPlugin, id, "packageId").toString();
    // The first match decides the number sent; a Twitch package gives 2. Zero means no match, and
    // no event goes out.
    int kind = 0;
    if (CategoryKindChecker::isYoutubeKind(packageId))
        kind = 1;
    else if (CategoryKindChecker::isTwitchKind(packageId))
        kind = 2;
    else if (CategoryKindChecker::isSpotifyKind(packageId))
        kind = 6;
    else if (CategoryKindChecker::isOBSKind(packageId))
        kind = 7;
    else if (CategoryKindChecker::isSLOBSKind(packageId))
        kind = 3;
    if (kind)
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_CHECK_ACCOUNT_STATUS, kind);
}
