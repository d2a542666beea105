// The ZD77 panel editor answering the controller: a function key or a touch
// cell runs the action placed there (event 410) or opens and leaves key
// groups; swipes turn the page. Also the key-group stack and the tests that
// decide whether a dragged action may swap places with another one.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelGeometry.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "base/CategoryKindChecker.h"
#include "records/AppEventIds.h"

#include "constants/OrvPluginCategories.h"

#include "OrvClock.h"

using namespace Zd77PanelGeometry;

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 4;
// These numbers also serve as the direction of triggerSwitchPageEffect, where 2 and 3 choose the
// sideways slides, so the two sides have to agree on them.
constexpr int kGestureBack = 0;
constexpr int kGestureNext = 2;
constexpr int kGesturePrevious = 3;
// Pages run from 0 to 4, and paging stops at both ends instead of wrapping round.
constexpr int kLastPage = 4;

} // namespace

void WidgetMixer::setTouchEffect(bool enable)
{
    m_virtualPanel->setTouchEffect(enable);
}

void WidgetMixer::triggerTouchEffect(float x, float y)
{
    m_virtualPanel->triggerTouchEffect(x, y);
}

// ---- Keys and cells --------------------------------------------------------------

void WidgetMixer::triggerFunctionKeyPlugin(int key)
{
    if (key < 0 || key > 3)
        return;
    const QLabel* keys[] = {ui->imgFK_A, ui->imgFK_B, ui->imgFK_C, ui->imgFK_D};
    // An action belongs to a key when its editor widget lies exactly at the key label's position;
    // a widget one pixel off is not found.
    const QPoint at = keys[key]->pos();
    QString run;
    // A copy: the hub may change the editor while it runs the action.
    const QList<QPointer<QWidget>> shown = m_uiPluginWidgetList;
    for (const QPointer<QWidget>& w : shown) {
        // A pointer in the copy turns null when an earlier event deleted its widget, so the loop
        // can go on after the emit.
        if (!w || w->pos() != at)
            continue;
        // One use runs one action: a second one on the key (possible after a
        // profile load) is reported, not run.
        if (!run.isEmpty()) {
            qCWarning(lcZd77Panel).noquote()
                << QStringLiteral("[WidgetMixer][triggerFunctionKeyPlugin] key %1 also holds %2; only %3 runs")
                       .arg(key)
                       .arg(w->objectName(), run);
            continue;
        }
        run = w->objectName();
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION, QVariant(run));
    }
}

void WidgetMixer::triggerScreenPlugin(int column, int row)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return;
    execPluginAction(cellRect(column, row));
}

void WidgetMixer::execPluginAction(QRect cell)
{
    qCInfo(lcZd77Panel).noquote() << "void WidgetMixer::execPluginAction(QRect)"
                                  << "Current Rect" << cell;
    QWidget* found = nullptr;
    for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList)) {
        // The cell must lie wholly inside the widget, so an action that covers several cells
        // answers on each of them. QRect::right() is the last pixel and rightOf is one past it:
        // for a cell and a widget both at x 0 and 100 wide they give 99 and 100, and the exact fit
        // passes.
        if (w && cell.left() >= w->x() && cell.right() <= rightOf(w) && cell.top() >= w->y()
            && cell.bottom() <= bottomOf(w)) {
            found = w;
            break;
        }
    }
    if (!found)
        return;
    qCInfo(lcZd77Panel).noquote() << "void WidgetMixer::execPluginAction(QRect)"
                                  << "Find a plugin in this Rect";
    // Both values are copied out before the branches, because updateGroupPluginPos deletes the
    // editor widgets, the found one among them.
    const QString id = found->objectName();
    const QString category = actionProperty(found, "category").toString();
    if (category == OrvPluginCategories::kSystemGroup) {
        // Groups can nest: the stack holds the open ones from the outermost to the innermost, and
        // its last entry is the group on show.
        m_groupStack.append(id);
        m_selectedGroupId = id;
        updateGroupPluginPos(id);
    } else if (category == OrvPluginCategories::kSystemGroupBack) {
        // Leaves one level. With an inner group open inside an outer one, the outer one is shown
        // again; when the last group is left, the page given by m_currentPage returns.
        if (!m_groupStack.isEmpty())
            m_groupStack.removeLast();
        if (m_groupStack.isEmpty())
            onIndicatorPageClicked(m_currentPage);
        else
            updateGroupPluginPos(m_groupStack.last());
    } else {
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION, QVariant(id));
    }
}

QString WidgetMixer::getPluginIdWithPos(int column, int row) const
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return QString();
    const QRect cell = cellRect(column, row);
    QString id;
    for (const QPointer<QWidget>& w : m_uiPluginWidgetList) {
        // Any overlap is enough here, unlike in execPluginAction, which wants the whole cell
        // covered. When several widgets qualify, the first in the list gives the id; with none,
        // the id stays empty.
        if (w && cell.right() >= w->x() && cell.left() <= rightOf(w) && cell.bottom() >= w->y()
            && cell.top() <= bottomOf(w)) {
            id = w->objectName();
            break;
        }
    }
    qCDebug(lcZd77Panel).noquote() << "getPluginIdWithPos" << id;
    return id;
}

QString WidgetMixer::getFunctionKeyIdWithPos(int pos)
{
    if (pos < 0 || pos > 3)
        return QString();
    const QLabel* keys[] = {ui->imgFK_A, ui->imgFK_B, ui->imgFK_C, ui->imgFK_D};
    for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList))
        if (w && w->pos() == keys[pos]->pos())
            return w->objectName();
    return QString();
}

int WidgetMixer::getFunctionKeyPosWithId(const QString& id)
{
    const QLabel* keys[] = {ui->imgFK_A, ui->imgFK_B, ui->imgFK_C, ui->imgFK_D};
    for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList)) {
        if (!w || w->objectName() != id)
            continue;
        // An action that is on no key falls through all four comparisons and the search goes on,
        // ending in -1.
        for (int k = 0; k < 4; ++k)
            if (w->pos() == keys[k]->pos())
                return k;
    }
    return -1;
}

bool WidgetMixer::isFunctionKey(QRect rect) const
{
    // Only the top-left corner of the rectangle counts, not its size. It has to lie strictly
    // inside the area that runs from hover frame A across to the right edge of B and down to the
    // bottom edge of C.
    return rect.left() > ui->imgHoverFunctionkeyA->x() && rect.left() < rightOf(ui->imgHoverFunctionkeyB)
           && rect.top() > ui->imgHoverFunctionkeyA->y() && rect.top() < bottomOf(ui->imgHoverFunctionkeyC);
}

// ---- Swipes ----------------------------------------------------------------------

void WidgetMixer::switchWidgetsPage(int gesture)
{
    // A swipe that arrives while a page change is still settling is dropped. Each exit that starts
    // no page change has to clear the flag itself, or all later swipes would be ignored.
    if (m_pageSwitching)
        return;
    m_pageSwitching = true;
    const bool inGroup = !m_groupStack.isEmpty();
    switch (gesture) {
    case kGesturePrevious:
        // Previous and next do nothing inside a group, so m_currentPage still names the page to go
        // back to when the group is left.
        if (inGroup || m_currentPage <= 0) {
            m_pageSwitching = false;
            return;
        }
        --m_currentPage;
        // The effect takes its picture of the panel during this call, so it has to come before the
        // widgets of the new page are shown.
        m_virtualPanel->triggerSwitchPageEffect(kGesturePrevious);
        break;
    case kGestureNext:
        if (inGroup || m_currentPage >= kLastPage) {
            m_pageSwitching = false;
            return;
        }
        ++m_currentPage;
        m_virtualPanel->triggerSwitchPageEffect(kGestureNext);
        break;
    case kGestureBack:
        m_virtualPanel->triggerSwitchPageEffect(kGestureBack);
        // One back gesture leaves one group, as the back action in execPluginAction does.
        if (inGroup) {
            m_groupStack.removeLast();
            if (m_groupStack.isEmpty()) {
                onIndicatorPageClicked(m_currentPage); // its settle clears the flag
                return;
            }
            updateGroupPluginPos(m_groupStack.last());
            m_pageSwitching = false;
            return;
        }
        // Outside any group the gesture goes to page 2, the middle one.
        m_currentPage = 2;
        break;
    default: m_pageSwitching = false; return;
    }
    m_virtualPanel->setIndicatorPage(m_currentPage);
    onIndicatorPageClicked(m_currentPage);
    setWidgetsPageIndicatorUi();
    m_lastHoverPos = QPoint(0, 0);
}

// ---- Key groups ------------------------------------------------------------------

void WidgetMixer::updateGroupPluginPos(QString groupId)
{
    setPageIndicatorShown(false);

    // The focus is one of the editor widgets deleted next, so it is dropped first.
    m_focusPlugin = nullptr;
    for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList))
        delete w.data();
    m_uiPluginWidgetList.clear();

    for (const QPointer<QWidget>& p : std::as_const(m_pluginWidgetList)) {
        if (!p)
            continue;
        const int x = actionProperty(p, "x").toInt();
        const int y = actionProperty(p, "y").toInt();
        // Columns and rows below 100 are touch cells; 100 and 101 in both values are the function
        // keys, for example (101, 100) for key B. Actions on keys skip the group test below and so
        // stay in place whichever group is open.
        if (x > 101 || y > 101)
            continue;
        QLabel* editor = nullptr;
        if (x < 100 || y < 100) {
            // A panel widget of page -99 belongs to every group.
            if (actionProperty(p, "groupId").toString() != groupId && actionProperty(p, "page").toInt() != -99) {
                p->hide();
                continue;
            }
            editor = makeEditorWidget(p, x, y, cellTopLeft(x, y), m_currentPage, true);
        } else {
            editor = makeEditorWidget(p, x, y, keyTopLeft(x, y), m_currentPage, false);
        }
        m_uiPluginWidgetList.append(editor);
        editor->raise();
        editor->show();
        p->show();
    }
}

void WidgetMixer::updatePluginbySwitch()
{
    if (!m_focusPlugin || !m_selectedPlugin)
        return;
    // The action is stored under the innermost open group, or under an empty id when a plain page
    // is shown.
    const QString groupId = m_groupStack.isEmpty() ? QString() : m_groupStack.last();
    int col = 0, row = 0, oldCol = 0, oldRow = 0;
    rect2Grid(m_focusPlugin->geometry(), col, row);
    rect2Grid(m_originRect, oldCol, oldRow);
    // A grid column above 99 means a function key. Both ends of the move are checked, since a key
    // that lost its action needs its light rendered again just as one that gained it.
    if (col > 99 || oldCol > 99)
        OrvClock::singleShot(kLedRerenderMs, this, [this] { onFunctionKeyLedRender(); });
    commitPlace(m_selectedPlugin, m_focusPlugin->objectName(), col, row, groupId);
}

bool WidgetMixer::isGroupPlugin(QString id) const
{
    // An id without an editor widget on show counts as no group.
    const QWidget* w = getUiPluginById(id);
    return w && CategoryKindChecker::isGroupKind(actionProperty(w, "category").toString());
}

// ---- Swap tests ------------------------------------------------------------------

bool WidgetMixer::isOverylayGroupBack(QList<QString> ids) const
{
    for (const QPointer<QWidget>& w : m_uiPluginWidgetList)
        if (w && ids.contains(w->objectName())
            && actionProperty(w, "category").toString() == OrvPluginCategories::kSystemGroupBack)
            return true;
    return false;
}

QWidget* WidgetMixer::getSwitchPlugin(int x, int y, int w, int h)
{
    for (const QPointer<QWidget>& c : std::as_const(m_uiPluginWidgetList)) {
        if (!c || c == m_focusPlugin)
            continue;
        // Touching edges count as a hit: with x 0 and w 100, a widget that starts at 100 is found.
        // The dragged widget itself is skipped above, as it would otherwise match its own place.
        if (x + w >= c->x() && rightOf(c) >= x && y + h >= c->y() && bottomOf(c) >= y) {
            // The hit is also brought to the front, so the call changes the stacking order and is
            // not a pure query.
            c->raise();
            return c;
        }
    }
    return nullptr;
}

bool WidgetMixer::isOverlayByPlugin(QRect rect, QWidget* except) const
{
    for (const QPointer<QWidget>& w : m_uiPluginWidgetList) {
        if (!w || w == except || w == m_focusPlugin)
            continue;
        // Neighbours that merely touch do not count here, unlike in getSwitchPlugin. A rectangle
        // at x 0 and 100 wide has right() 99, so a widget that starts at 100 fails the first
        // comparison.
        if (w->x() < rect.right() && rightOf(w) > rect.left() && w->y() < rect.bottom() && bottomOf(w) > rect.top())
            return true;
    }
    return false;
}

bool WidgetMixer::isSwitchOverlay(QRect a, QRect b)
{
    // Equal sizes never count as an overlay. Otherwise the larger rectangle must hold the smaller
    // one entirely: 100 x 100 at (0, 0) holds 50 x 50 at (50, 50), but not at (60, 50), which ends
    // ten pixels further right.
    if (a.width() == b.width() && a.height() == b.height())
        return false;
    const auto contains = [](const QRect& outer, const QRect& inner) {
        return outer.left() <= inner.left() && outer.right() >= inner.right() && outer.top() <= inner.top()
               && outer.bottom() >= inner.bottom();
    };
    if (a.width() * a.height() > b.width() * b.height())
        return contains(a, b);
    return contains(b, a);
}

bool WidgetMixer::isSwitchOverEdge(QWidget* candidate, bool largeCandidate) const
{
    if (!candidate)
        return false;
    // The grid ends at the right edge of the last column's label and the bottom edge of the last
    // row's.
    const int gridRight = rightOf(ui->imgFK_40);
    const int gridBottom = bottomOf(ui->imgFK_03);
    const QRect& origin = m_originRect;
    if (origin.left() > gridRight)
        return largeCandidate; // the dragged action came from a function key
    // Each action is tried at the top-left corner of the other, with 3 pixels of tolerance. With
    // gridRight 500, a candidate 200 wide does not fit at an origin of 400, because 600 exceeds
    // 503.
    if (origin.left() + candidate->width() <= gridRight + 3 && origin.top() + candidate->height() <= gridBottom + 3
        && candidate->x() + origin.width() <= gridRight + 3 && candidate->y() + origin.height() <= gridBottom + 3)
        return false;
    return !(origin.width() == ui->imgFK_40->width() && candidate->width() == origin.width());
}
