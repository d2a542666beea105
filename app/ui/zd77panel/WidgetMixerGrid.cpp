// The ZD77 panel editor's geometry: grid places and pixel positions, the
// overlap tests, placing an action's two widgets, and committing a move or a
// dropped new action. Every rule reads the form's cell and key labels at run
// time; only the 4-pixel gap between cells is a constant.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelGeometry.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "records/AppEventIds.h"

#include "constants/OrvPluginCategories.h"

#include "OrvClock.h"

using namespace Zd77PanelGeometry;

namespace {

// Gap in pixels between neighbouring cells. cellTopLeft adds it to the cell size to get the step
// from one place to the next: with cells 75 pixels wide and column 0 at x = 10, column 2 starts at
// 10 + 2 * 79 = 168.
constexpr int kCellGap = 4;

} // namespace

// The property name is the widget's object name followed by the suffix, so id "a1" with "title"
// reads "a1title". An action's panel widget and its editor label share the object name and so
// answer to the same keys. Renaming a widget would leave its stored values out of reach.
QVariant WidgetMixer::actionProperty(const QWidget* widget, const char* suffix)
{
    return widget->property((widget->objectName() + QLatin1String(suffix)).toUtf8().constData());
}

// Builds the same key as actionProperty, so the object name must be set first. Passing an invalid
// QVariant removes the dynamic property instead of storing an empty one.
void WidgetMixer::setActionProperty(QWidget* widget, const char* suffix, const QVariant& value)
{
    widget->setProperty((widget->objectName() + QLatin1String(suffix)).toUtf8().constData(), value);
}

QPoint WidgetMixer::cellTopLeft(int x, int y) const
{
    const QRect origin = ui->imgFK_00->geometry();
    return QPoint(origin.x() + x * (origin.width() + kCellGap), origin.y() + y * (origin.height() + kCellGap));
}

// Keys use places 100 and 101 on both axes to stay apart from the cell numbers. (101, 100) is the
// column of imgFK_B in the row of imgFK_A. A value other than 100 counts as 101.
QPoint WidgetMixer::keyTopLeft(int x, int y) const
{
    return QPoint(x == 100 ? ui->imgFK_A->x() : ui->imgFK_B->x(), y == 100 ? ui->imgFK_A->y() : ui->imgFK_C->y());
}

QRect WidgetMixer::cellRect(int column, int row) const
{
    return QRect(cellTopLeft(column, row), ui->imgFK_00->size());
}

QLabel* WidgetMixer::makeEditorWidget(QWidget* panelWidget, int x, int y, const QPoint& topLeft, const QVariant& page,
                                      bool withGroupId)
{
    auto* label = new QLabel(this);
    // Has to come before the property copies, because setActionProperty builds its keys from this
    // name.
    label->setObjectName(panelWidget->objectName());
    for (const char* suffix : {"title", "category"})
        setActionProperty(label, suffix, actionProperty(panelWidget, suffix));
    setActionProperty(label, "x", x);
    setActionProperty(label, "y", y);
    setActionProperty(label, "layout", actionProperty(panelWidget, "layout").toInt());
    // setupPluginPos passes no page, so its labels carry none; updatePluginPos passes the current
    // page.
    if (page.isValid())
        setActionProperty(label, "page", page);
    if (withGroupId)
        setActionProperty(label, "groupId", actionProperty(panelWidget, "groupId"));
    setActionProperty(label, "packageId", actionProperty(panelWidget, "packageId"));
    label->setGeometry(QRect(topLeft, panelWidget->size() / 2));
    return label;
}

void WidgetMixer::discardEditorWidget(QWidget* editor)
{
    // The entry goes at once because the widget lives on until the event loop runs deleteLater.
    // Until then a QPointer to it stays non-null, and the overlap tests would still count it. For
    // the same reason a caller must drop its own pointers to the editor, as setupPluginPos does
    // with m_focusPlugin.
    m_uiPluginWidgetList.removeAll(QPointer<QWidget>(editor));
    editor->hide();
    editor->setParent(nullptr);
    editor->deleteLater();
}

// ---- Grid places -------------------------------------------------------------

void WidgetMixer::rect2Grid(QRect rect, int& x, int& y) const
{
    // The column is the first whose right edge lies beyond the rectangle's left edge, so a left
    // edge inside the gap before a column counts as that column.
    const QLabel* columns[] = {ui->imgFK_00, ui->imgFK_10, ui->imgFK_20, ui->imgFK_30, ui->imgFK_40};
    bool found = false;
    for (int c = 0; c < 5 && !found; ++c) {
        if (rightOf(columns[c]) > rect.left()) {
            x = c;
            found = true;
        }
    }
    if (!found)
        x = rightOf(ui->imgFK_A) > rect.left() ? 100 : 101;

    // Right of the last cell column the row is a key row, 100 or 101, split at the bottom of
    // imgFK_A.
    if (rect.left() > rightOf(ui->imgFK_40)) {
        y = rect.top() < bottomOf(ui->imgFK_A) ? 100 : 101;
        return;
    }
    // Rows 0 to 2 are found by their bottom edge; anything lower is decided by height below. A
    // height of 112 gives row 2 and 54 gives row 3, while less than 54 leaves y as the caller set
    // it, so y needs a starting value.
    const QLabel* rows[] = {ui->imgFK_00, ui->imgFK_01, ui->imgFK_02};
    for (int r = 0; r < 3; ++r) {
        if (bottomOf(rows[r]) > rect.top()) {
            y = r;
            return;
        }
    }
    // A tall rectangle whose top lies in the last row counts from row 2.
    if (rect.height() > 111)
        y = 2;
    else if (rect.height() >= 54)
        y = 3;
}

void WidgetMixer::rect2Coordinate(QRect rect, int& x, int& y, bool& pageButton) const
{
    // Turns a dragged rectangle into the pixel position it should snap to. pageButton is set to
    // true but never to false here, so the caller must clear it beforehand.
    const int left = rect.left();
    const int top = rect.top();
    const int w = rect.width();
    const int h = rect.height();
    const int cx = left + w / 2;
    const int cy = top + h / 2;

    // A centre between the last cell column and the keys means the forward page button. This
    // returns before the snapping, so x and y are then the button's position and not a grid place.
    if (cx >= rightOf(ui->imgFK_40) && cx <= ui->imgFK_A->x()) {
        x = ui->btnIndicatorPageForward->x();
        y = ui->btnIndicatorPageForward->y();
        pageButton = true;
        return;
    }
    if (cx >= rightOf(ui->imgHotkeyHoverL) && cx <= ui->imgFK_00->x()) {
        x = ui->btnIndicatorPageBackward->x();
        y = ui->btnIndicatorPageBackward->y();
        pageButton = true;
        return;
    }

    const QLabel* columns[] = {ui->imgFK_00, ui->imgFK_10, ui->imgFK_20, ui->imgFK_30, ui->imgFK_40};
    // Wide rectangles are tested from widest to narrowest, so that they snap to a column where
    // they still fit. With 75-pixel cells and column 0 at x = 10, a 233-pixel rectangle at left =
    // 140 has its centre at 256, past column 3 at 247, and snaps to column 2, filling columns 2 to
    // 4. The exact test for column 0 precedes the centre test because a 312-pixel rectangle lying
    // in column 0 also has its centre past column 1.
    if (w > 390) {
        x = ui->imgFK_00->x();
    } else if (left == ui->imgFK_00->x() && w >= 312) {
        x = ui->imgFK_00->x();
    } else if (cx > ui->imgFK_10->x() && w >= 312) {
        x = ui->imgFK_10->x();
    } else if (cx > ui->imgFK_30->x() && w >= 233) {
        x = ui->imgFK_20->x();
    } else if (cx > ui->imgFK_30->x() && w >= 154) {
        x = ui->imgFK_30->x();
    } else {
        // Rounds to the nearest column by adding half a column to the left edge. With column 0
        // from 10 and 75 pixels wide, left = 40 gives 77 and stays in column 0, while left = 50
        // gives 87 and moves on to column 1.
        bool found = false;
        for (const QLabel* column : columns) {
            if (left + column->width() / 2 < rightOf(column)) {
                x = column->x();
                found = true;
                break;
            }
        }
        if (!found) {
            const int t = left + ui->imgFK_A->width() / 2;
            if (t <= (rightOf(ui->imgFK_A) + ui->imgFK_B->x()) / 2)
                x = ui->imgFK_A->x();
            else if (t < rightOf(ui->imgFK_B) + ui->imgFK_B->width() / 2)
                x = ui->imgFK_B->x();
            else
                x = ui->imgFK_A->x();
        }
    }

    // Heights follow the same scheme as widths: tallest first, and the exact match with row 0
    // before the centre test. With 54-pixel cells and row 0 at y = 10, a 112-pixel rectangle at
    // top = 80 has its centre at 136, past row 2 at 126, and snaps to row 2, so it ends in row 3.
    if (h >= 228) {
        y = ui->imgFK_00->y();
        return;
    }
    if (top == ui->imgFK_00->y() && h >= 170) {
        y = ui->imgFK_00->y();
        return;
    }
    if (cy > ui->imgFK_01->y() && h >= 170) {
        y = ui->imgFK_01->y();
        return;
    }
    if (cy > ui->imgFK_02->y() && h >= 112) {
        y = ui->imgFK_02->y();
        return;
    }
    // More than about half a column past column 4 the rectangle is over the keys, so the key rows
    // are tried before the cell rows.
    if (left + ui->imgFK_40->width() / 2 >= rightOf(ui->imgFK_40)) {
        if (top <= bottomOf(ui->imgFK_A)) {
            y = ui->imgFK_A->y();
            return;
        }
        if (top <= bottomOf(ui->imgFK_C)) {
            y = ui->imgFK_C->y();
            return;
        }
        if (left > rightOf(ui->imgFK_40)) {
            y = ui->imgFK_C->y();
            return;
        }
    }
    const QLabel* rows[] = {ui->imgFK_00, ui->imgFK_01, ui->imgFK_02};
    for (const QLabel* row : rows) {
        if (top + row->height() / 2 < bottomOf(row)) {
            y = row->y();
            return;
        }
    }
    if (cy < bottomOf(ui->imgFK_03)) {
        if (h >= 112)
            y = ui->imgFK_02->y();
        else if (h >= 54)
            y = ui->imgFK_03->y();
        return;
    }
    // Below the last cell the result depends on the x chosen above, which is why x must be settled
    // before y.
    if (h >= 112)
        y = ui->imgFK_02->y();
    else if (h >= 54)
        y = x == ui->imgFK_A->x() ? ui->imgFK_C->y() : ui->imgFK_03->y();
}

// ---- Overlap tests -------------------------------------------------------------

bool WidgetMixer::isOverlay(QRect rect) const
{
    // Comparisons are strict, so rectangles that merely touch don't overlap. The focused action is
    // left out because a move must not collide with its own old place; while m_isMoving is set, as
    // when a new action is dropped, it counts like the others. Null entries are editors already
    // destroyed.
    for (const QPointer<QWidget>& w : m_uiPluginWidgetList) {
        if (!w || (w == m_focusPlugin && !m_isMoving))
            continue;
        if (w->x() < rect.right() && rightOf(w) > rect.left() && w->y() < rect.bottom() && bottomOf(w) > rect.top())
            return true;
    }
    return false;
}

bool WidgetMixer::isOverlayByPaste(QRect rect) const
{
    // Counts the focused action too, since a copy must not land on its original.
    for (const QPointer<QWidget>& w : m_uiPluginWidgetList) {
        if (w && w->x() < rect.right() && rightOf(w) > rect.left() && w->y() < rect.bottom()
            && bottomOf(w) > rect.top())
            return true;
    }
    return false;
}

QList<QString> WidgetMixer::overlapIds(QRect rect, bool leaveOutFocus) const
{
    // Edges that touch count here, unlike in isOverlay. The gap between cells keeps neighbours out
    // of the result even for a rectangle one pixel larger than its cell on each side.
    QList<QString> ids;
    for (const QPointer<QWidget>& w : m_uiPluginWidgetList) {
        if (!w || (leaveOutFocus && w == m_focusPlugin && !m_isMoving))
            continue;
        if (w->x() <= rect.right() && rightOf(w) >= rect.left() && w->y() <= rect.bottom() && bottomOf(w) >= rect.top())
            ids << w->objectName();
    }
    return ids;
}

QList<QString> WidgetMixer::getOverlayPluginIdList(QRect rect) const
{
    return overlapIds(rect, true);
}

QList<QString> WidgetMixer::getPasteOverlayPluginIdList(QRect rect) const
{
    return overlapIds(rect, false);
}

// Cells limit the copy on the right and at the bottom: one three columns wide that starts in
// column 3 would end past column 4, so the result is true.
bool WidgetMixer::isPasteOverEdge(QRect rect) const
{
    // One column wide never hangs over: a one-column copy may land on a key.
    return rect.width() > ui->imgFK_A->width()
           && (rect.left() + rect.width() > rightOf(ui->imgFK_40)
               || rect.top() + rect.height() > bottomOf(ui->imgFK_43));
}

// Besides finding the editor under the point, this raises it above its siblings. With overlapping
// editors the first in list order wins, not the topmost one.
QWidget* WidgetMixer::isOverlayPlugin(int x, int y)
{
    for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList)) {
        if (w && w->x() <= x && x <= rightOf(w) && w->y() <= y && y <= bottomOf(w)) {
            w->raise();
            return w;
        }
    }
    return nullptr;
}

// ---- Lookups ---------------------------------------------------------------------

QWidget* WidgetMixer::getPluginById(QString id) const
{
    // Searches the panel widgets, whereas getUiPluginById searches the editor labels. A miss is
    // logged as critical here and passes silently there, so callers of either must handle null.
    qCDebug(lcZd77Panel).noquote() << "QWidget *WidgetMixer::getPluginById(QString)" << m_pluginWidgetList.size() << id;
    for (const QPointer<QWidget>& w : m_pluginWidgetList)
        if (w && w->objectName() == id)
            return w;
    qCCritical(lcZd77Panel).noquote() << "QWidget *WidgetMixer::getPluginById(QString)"
                                      << "nullptr return!";
    return nullptr;
}

QWidget* WidgetMixer::getUiPluginById(const QString& id) const
{
    for (const QPointer<QWidget>& widget : m_uiPluginWidgetList)
        if (widget && widget->objectName() == id)
            return widget;
    return nullptr;
}

// ---- Placing ---------------------------------------------------------------------

void WidgetMixer::setupPluginPos(QWidget* widget, int x, int y, int page)
{
    // Places run up to 101, the second key row or column. Note the argument order x, y, page;
    // updatePluginPos takes page, x, y.
    if (!widget || x > 101 || y > 101)
        return;
    const QString id = widget->objectName();
    if (m_pluginWidgetList.contains(QPointer<QWidget>(widget))) {
        qCWarning(lcZd77Panel).noquote()
            << "WidgetMixer setupPluginPos try to add plugin, but m_pluginWidgetList already contain it";
        // The editor of the earlier place goes; a new one comes below.
        if (QWidget* earlier = id.isEmpty() ? nullptr : getUiPluginById(id)) {
            // Cleared before the editor is discarded, because the old label still exists until the
            // event loop deletes it.
            if (m_focusPlugin == earlier)
                m_focusPlugin = nullptr;
            discardEditorWidget(earlier);
            qCDebug(lcZd77Panel).noquote()
                << "WidgetMixer setupPluginPos try to add plugin, remove ui element in m_uiPluginWidgetList";
        }
    } else {
        m_pluginWidgetList.append(widget);
    }

    // While a new action is being dropped, its label and its panel widget become focus and
    // selection together; updatePlugin relies on the two naming the same action.
    const auto addEditorWidget = [&](const QPoint& topLeft) {
        QLabel* label = makeEditorWidget(widget, x, y, topLeft, QVariant(), true);
        label->raise();
        label->show();
        m_uiPluginWidgetList.append(label);
        if (m_isMoving) {
            m_focusPlugin = label;
            m_selectedPlugin = widget;
        }
        drawFocusBorder(true);
    };

    // Keys belong to no page or group, so they get an editor whatever is open.
    if (x >= 100 && y >= 100) {
        m_virtualPanel->setupPluginPos(widget, x, y);
        addEditorWidget(keyTopLeft(x, y));
    } else {
        const QString groupId = actionProperty(widget, "groupId").toString();
        const QString top = m_groupStack.isEmpty() ? QString() : m_groupStack.last();
        // An action is shown on its own page while no group is open, or with page -1 when its
        // group is the innermost open one. A null and an empty QString compare equal, so page -1
        // without a group id also matches when no group is open.
        const bool shown = (page == m_currentPage && m_groupStack.isEmpty()) || (page == -1 && top == groupId);
        if (shown) {
            addEditorWidget(cellTopLeft(x, y));
            m_virtualPanel->setupPluginPos(widget, x, y);
        } else {
            // An action that isn't shown still gets its place on the virtual panel but no editor
            // label, so m_uiPluginWidgetList can be shorter than m_pluginWidgetList.
            m_virtualPanel->setupPluginPos(widget, x, y);
            widget->hide();
        }
    }

    if (m_isMoving && actionProperty(widget, "category").toString() != OrvPluginCategories::kSystemGroupBack) {
        QVariantList list(100);
        list[24] = id;
        list[12] = actionProperty(widget, "packageId");
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO, list);
        // Set after the emit: if a receiver calls setPluginInfoData(false) during it, the id
        // reported as left is the earlier one, not this one.
        m_infoId = id;
    }
}

void WidgetMixer::updatePluginPos(QWidget* widget, int page, int x, int y)
{
    if (!widget || x > 101 || y > 101)
        return;
    // Appends a label without looking for an earlier one, so an action's previous editor has to be
    // gone before this is called.
    if (x >= 100 && y >= 100) {
        widget->show();
        m_uiPluginWidgetList.append(makeEditorWidget(widget, x, y, keyTopLeft(x, y), m_currentPage, false));
        return;
    }
    if (page != m_currentPage || !actionProperty(widget, "groupId").toString().isEmpty()) {
        widget->hide();
        return;
    }
    m_uiPluginWidgetList.append(makeEditorWidget(widget, x, y, cellTopLeft(x, y), m_currentPage, true));
    widget->show();
}

// ---- Commits ---------------------------------------------------------------------

void WidgetMixer::commitPlace(QWidget* panelWidget, const QString& id, int x, int y, QString groupId)
{
    // Key places are reported from zero under their own slot name: (101, 100) goes out as
    // "function_key" with 1 and 0. The widget's properties below keep 101 and 100, which
    // keyTopLeft and the virtual panel work with.
    QString slot = QStringLiteral("widget");
    int reportedX = x;
    int reportedY = y;
    if (x >= 100 && y >= 100) {
        slot = QStringLiteral("function_key");
        reportedX = x - 100;
        reportedY = y - 100;
        groupId.clear();
    }
    // Written before the emit, so a receiver that runs during it already reads the new place.
    setActionProperty(panelWidget, "x", x);
    setActionProperty(panelWidget, "y", y);
    setActionProperty(panelWidget, "page", m_currentPage);
    setActionProperty(panelWidget, "groupId", groupId);
    QVariantList list(100);
    list[0] = id;
    list[3] = slot;
    // Page -1 tells that the place lies inside the group in slot 11, matching the test in
    // setupPluginPos.
    list[5] = groupId.isEmpty() ? m_currentPage : -1;
    list[6] = reportedX;
    list[7] = reportedY;
    list[11] = groupId;
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_UPDATE_PLUGIN, list);
    m_virtualPanel->setupPluginPos(panelWidget, x, y);
}

void WidgetMixer::updatePlugin()
{
    if (!m_focusPlugin || !m_selectedPlugin)
        return;
    const auto openGroup = [this] { return m_groupStack.isEmpty() ? QString() : m_groupStack.last(); };
    const bool swap = !m_switchTargetRect.isNull() && m_switchPlugin;
    // Zeroed because rect2Grid can leave y unset for a low rectangle.
    int x = 0, y = 0, oldX = 0, oldY = 0;
    // In a swap the action takes its partner's position but keeps its own size, which rect2Grid
    // needs to choose between the lower rows. Both places are worked out before anything is
    // committed or moved.
    if (swap)
        rect2Grid(QRect(m_switchPlugin->pos(), m_focusPlugin->size()), x, y);
    else
        rect2Grid(m_focusPlugin->geometry(), x, y);
    rect2Grid(m_originRect, oldX, oldY);

    commitPlace(m_selectedPlugin, m_focusPlugin->objectName(), x, y, openGroup());
    if (swap) {
        // A partner whose panel widget is gone is skipped (getPluginById
        // reports it); the selected action's move stands.
        if (QWidget* partner = getPluginById(m_switchPlugin->objectName()))
            commitPlace(partner, m_switchPlugin->objectName(), oldX, oldY, openGroup());
    }
    // Values above 99 are key places. Leaving a key matters as much as reaching one, so the old
    // place is tested too.
    if (x > 99 || oldX > 99)
        OrvClock::singleShot(kLedRerenderMs, this, [this] { onFunctionKeyLedRender(); });
    if (swap) {
        const QPoint focusAt = m_focusPlugin->pos();
        m_focusPlugin->move(m_switchPlugin->pos());
        m_switchPlugin->move(focusAt);
    }
}

void WidgetMixer::setFrameStyleSheets()
{
    setStyleIfChanged(m_emptyBorderLabel, kOuterFrameStyle);
    setStyleIfChanged(m_emptyBorderLabel2, kInnerFrameStyle);
}

void WidgetMixer::checkNewPluginPosition()
{
    // The outer frame is one pixel larger than the target on each side, still short of the
    // neighbours across the 4-pixel gap.
    const QRect target = m_emptyBorderLabel->geometry();
    if (!isOverlay(target)) {
        createPlugin();
    } else if (m_isMoving && m_movingWidget) {
        qCDebug(lcZd77Panel).noquote() << "HotKey Mouse Release";
        // Released before the question is asked, because a widget that grabs the mouse keeps mouse
        // events from the others.
        m_movingWidget->releaseMouse();
        const QList<QString> ids = getOverlayPluginIdList(target);
        const bool overwrite = confirmOverwrite(ids);
        if (overwrite) {
            createPlugin();
            setFrameStyleSheets();
        } else {
            m_emptyBorderLabel->hide();
            m_emptyBorderLabel2->hide();
        }
    }
    // Runs whether or not an action was created, so the drag widget doesn't outlive the drop.
    // Releasing the mouse again has no effect if it was already released.
    if (m_movingWidget) {
        qCDebug(lcZd77Panel).noquote() << "HotKey Mouse Release";
        m_movingWidget->releaseMouse();
        m_movingWidget->deleteLater();
        m_movingWidget = nullptr;
    }
}

// ---- Target frame and clearing -------------------------------------------------

void WidgetMixer::drawEmptyBorder(int px, int py, int width, int height)
{
    bool hasX = false;
    int frameX = 0;
    // The wide gaps beside the key columns give no frame. The small gaps between cell columns
    // aren't excluded: a point between columns 0 and 1 takes column 1.
    const bool inGap =
        (px > rightOf(ui->imgFK_40) && px < ui->imgFK_A->x()) || (px > rightOf(ui->imgFK_A) && px < ui->imgFK_B->x());
    if (px >= ui->imgFK_00->x() && !inGap) {
        for (const QLabel* l :
             {ui->imgFK_00, ui->imgFK_10, ui->imgFK_20, ui->imgFK_30, ui->imgFK_40, ui->imgFK_A, ui->imgFK_B}) {
            if (rightOf(l) >= px) {
                frameX = l->x();
                hasX = true;
                break;
            }
        }
    }

    bool hasY = false;
    int frameY = 0;
    // Here the point must lie inside a label, so one in the gap between two rows finds no y and
    // hides the frame.
    for (const QLabel* l : {ui->imgFK_A, ui->imgFK_B, ui->imgFK_C, ui->imgFK_D}) {
        if (l->x() <= px && px <= rightOf(l) && l->y() <= py && py <= bottomOf(l)) {
            frameY = l->y();
            hasY = true;
            break;
        }
    }
    if (!hasY && ui->imgFK_00->x() <= px && px <= rightOf(ui->imgFK_40)) {
        for (const QLabel* l : {ui->imgFK_00, ui->imgFK_01, ui->imgFK_02, ui->imgFK_03}) {
            if (l->y() <= py && py <= bottomOf(l)) {
                frameY = l->y();
                hasY = true;
                break;
            }
        }
    }

    if (!hasX || !hasY) {
        m_emptyBorderLabel->hide();
        m_emptyBorderLabel2->hide();
        return;
    }
    setFrameStyleSheets();
    // The two frames straddle the target's edge. For a 75 by 54 target at (10, 10) the outer is 77
    // by 56 at (9, 9) and the inner 73 by 52 at (11, 11). checkNewPluginPosition reads the outer
    // one back as the drop target.
    m_emptyBorderLabel->setGeometry(frameX - 1, frameY - 1, width + 2, height + 2);
    m_emptyBorderLabel2->setGeometry(frameX + 1, frameY + 1, width - 2, height - 2);
    m_emptyBorderLabel->show();
    m_emptyBorderLabel2->show();
}

void WidgetMixer::clearPluginsWidget()
{
    // Comes first, so that receivers of the leave event it may emit still find the lists filled.
    setPluginInfoData(false);
    // Panel widgets are just forgotten here, not deleted; the editor labels below are destroyed.
    m_pluginWidgetList.clear();
    m_selectedPlugin = nullptr;
    bool any = false;
    for (QPointer<QWidget>& w : m_uiPluginWidgetList) {
        if (!w)
            continue;
        any = true;
        w->hide();
        w->setParent(nullptr);
        // Deletes at once, unlike discardEditorWidget, so this must not run from inside an editor
        // label's own event handler.
        delete w.data();
    }
    if (any) {
        for (QLabel* label : {m_emptyBorderLabel, m_emptyBorderLabel2, m_focusBorderLabel, m_focusBorderLabel2})
            label->hide();
    }
    m_uiPluginWidgetList.clear();
    // With the stack empty, setupPluginPos treats the panel as being outside any group again.
    m_groupStack.clear();
}
