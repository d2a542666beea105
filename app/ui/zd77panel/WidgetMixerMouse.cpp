// The ZD77 panel editor's pointer editing of placed actions: picking an
// action, dragging it (with its panel widget at device scale) onto a cell, a
// key, another page or another action, the target and focus frames, the
// context menu, the hover of the key area and the knob row, and the release
// that commits, swaps, overwrites after asking or puts the action back. The
// same handlers move the drag picture of a new action and end its drag.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/UiPopupFactory.h"
#include "ui/zd77panel/WidgetKnobCell.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelGeometry.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "constants/OrvPluginCategories.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialog>

using namespace Zd77PanelGeometry;

namespace {

// The largest editor widget that fits a function key, frame included.
constexpr int kKeyFrameWidth = 79;
// The frame is one pixel larger than the action on each side. A one-cell action of 75 by 54 gets
// 77 by 56 and fits a key; a two-cell one of 154 by 54 gets 156 by 56 and does not.
constexpr int kKeyFrameHeight = 59;
// Actions larger than one cell may only go on the touch grid.
constexpr int kCellWidth = 75;
constexpr int kCellHeight = 54;
constexpr int kMaxGroupDepth = 5;

} // namespace

// ---- Helpers -----------------------------------------------------------------

QPoint WidgetMixer::viewOffset() const
{
    return isWindow() ? QPoint() : pos();
}

bool WidgetMixer::outsideView(const QPointF& p) const
{
    const QPoint at = viewOffset();
    return p.x() < at.x() || p.x() > at.x() + width() || p.y() < at.y() || p.y() > at.y() + height();
}

void WidgetMixer::setCursorShape(Qt::CursorShape shape)
{
    if (cursor().shape() != shape)
        setCursor(shape);
}

bool WidgetMixer::isPluginUnderMouse() const
{
    for (const QPointer<QWidget>& w : m_uiPluginWidgetList)
        if (w && w->testAttribute(Qt::WA_UnderMouse))
            return true;
    return false;
}

// ---- Hover ---------------------------------------------------------------------

void WidgetMixer::setupPanelHover(bool on)
{
    // The seven pictures change together, so one stands for the rest. isHidden() reads the
    // widget's own flag, whereas isVisible() would also be false while a parent is hidden.
    if (on == !ui->imgHotkeyHoverL->isHidden())
        return;
    for (QWidget* w : {static_cast<QWidget*>(ui->imgWidgetsHover), static_cast<QWidget*>(ui->imgHotkeyHoverL),
                       static_cast<QWidget*>(ui->imgHotkeyHoverR), static_cast<QWidget*>(ui->imgHoverFunctionkeyA),
                       static_cast<QWidget*>(ui->imgHoverFunctionkeyB), static_cast<QWidget*>(ui->imgHoverFunctionkeyC),
                       static_cast<QWidget*>(ui->imgHoverFunctionkeyD)})
        w->setVisible(on);
}

void WidgetMixer::setupMixerDashBoardHover(bool on)
{
    for (WidgetKnobCell* knob : std::as_const(m_dashboardKnobs))
        if (knob)
            knob->setMouseHover(on);
    if (on == !ui->imgKnobHoverL->isHidden())
        return;
    ui->imgKnobHoverL->setVisible(on);
    ui->imgKnobHoverR->setVisible(on);
}

// ---- Frames --------------------------------------------------------------------

void WidgetMixer::drawFocusBorder(bool show)
{
    // Asking for a frame without a focused action hides it, so releasePlacedPlugin can pass true
    // at its end even after a put-back has cleared m_focusPlugin.
    if (!show || !m_focusPlugin) {
        m_focusBorderLabel->hide();
        m_focusBorderLabel2->hide();
        return;
    }
    setStyleIfChanged(m_focusBorderLabel, kFocusOuterStyle);
    setStyleIfChanged(m_focusBorderLabel2, kInnerFrameStyle);
    const QRect r = m_focusPlugin->geometry();
    m_focusBorderLabel->setGeometry(r.adjusted(-1, -1, 1, 1));
    m_focusBorderLabel2->setGeometry(r.adjusted(1, 1, -1, -1));
    m_focusBorderLabel->show();
    m_focusBorderLabel2->show();
}

void WidgetMixer::drawMovingBorder(QRect rect, bool gridOnly)
{
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int w = rect.width();
    const int h = rect.height();
    const int hw = w / 2;
    const int hh = h / 2;

    // The limits are moved by half the action's size, so in effect its centre is tested: an action
    // 75 wide has hw 37 and may start 37 pixels left of the area. Actions bound to the grid have
    // their right limit at imgFK_A instead of the right edge of the whole area.
    const int left = ui->imgHotkeyHoverL->x() - hw;
    const int top = ui->imgFK_00->y() - hh;
    const int gridBottom = bottomOf(ui->imgFK_03);
    const bool inside =
        gridOnly ? (left <= x1 && x1 <= ui->imgFK_A->x() - hw && top <= y1 && y1 <= gridBottom - 2 - hh)
                 : (left <= x1 && x1 <= rightOf(ui->imgHotkeyHoverR) - hw && top <= y1 && y1 <= gridBottom - hh);
    if (!inside) {
        // mouseReleaseEvent and releasePlacedPlugin take the hidden frame to mean that there is no
        // place to drop: a new action is then cancelled, and a placed one that was moved goes back
        // to its start.
        m_emptyBorderLabel->hide();
        m_emptyBorderLabel2->hide();
        m_pageEdgeMarker->hide();
        setCursorShape(Qt::ForbiddenCursor);
        return;
    }

    bool refused = false;
    if (m_isMoving && m_movingWidget) {
        // A new action never lands on a way back, and groups nest five deep.
        const QList<QString> under = getOverlayPluginIdList(m_emptyBorderLabel->geometry());
        if (isOverylayGroupBack(under)
            || (m_groupStack.size() >= kMaxGroupDepth
                && m_movingWidget->objectName() == OrvPluginCategories::kSystemGroup)) {
            m_emptyBorderLabel->hide();
            m_emptyBorderLabel2->hide();
            setCursorShape(Qt::ForbiddenCursor);
            refused = true;
        }
    }

    int x = 0;
    int y = 0;
    bool pageButton = false;
    rect2Coordinate(rect, x, y, pageButton);
    // Over a page button the edge marker replaces the target frame, and it shows only where the
    // button itself is visible. With the frame hidden, a release there counts as having no target
    // cell.
    if (pageButton) {
        m_pageEdgeMarker->setGeometry(QRect(QPoint(x, y), ui->btnIndicatorPageForward->size()));
        setStyleIfChanged(m_pageEdgeMarker, kOuterFrameStyle);
        if (ui->btnIndicatorPageBackward->isHidden() && x < ui->imgFK_00->x())
            m_pageEdgeMarker->hide();
        else if (ui->btnIndicatorPageForward->isHidden() && x > ui->imgFK_40->x())
            m_pageEdgeMarker->hide();
        else
            m_pageEdgeMarker->show();
        m_emptyBorderLabel->hide();
        m_emptyBorderLabel2->hide();
        return;
    }
    m_pageEdgeMarker->hide();
    m_switchTargetRect = QRect();

    const QRect target(x, y, w, h);
    bool accepted = true;
    if (!m_isMoving && isOverlay(target)) {
        // Only a swap with exactly one other action is accepted.
        accepted = false;
        if (getOverlayPluginIdList(target).size() < 2) {
            QWidget* candidate = getSwitchPlugin(x, y, w, h);
            if (candidate) {
                const QRect origin = m_originRect;
                // Both actions are tried in their new places: the covered one's size at the start
                // cell and the dragged one's size at the covered one's corner. If the dragged
                // action is 75 wide and the covered one 154, the covered one also needs the cell
                // to the right of the start.
                const bool blocked =
                    isOverlay(QRect(origin.topLeft(), candidate->size()))
                    || isOverlayByPlugin(QRect(candidate->pos(), origin.size()), candidate)
                    || isSwitchOverlay(QRect(candidate->pos(), QSize(w, h)), QRect(origin.topLeft(), candidate->size()))
                    || isSwitchOverEdge(candidate, candidate->width() > kCellWidth || candidate->height() > kCellHeight)
                    || actionProperty(candidate, "category").toString() == OrvPluginCategories::kSystemGroupBack;
                if (!blocked) {
                    m_switchTargetRect = QRect(origin.topLeft(), candidate->size());
                    m_switchPlugin = candidate;
                    accepted = true;
                }
            }
        }
        // The landing rectangle falls back to the start cell even when a swap is accepted. The
        // swap itself is carried by m_switchPlugin and m_switchTargetRect.
        m_selectedRect = m_originRect;
    } else if (!m_isMoving) {
        m_selectedRect = target;
    }

    setStyleIfChanged(m_emptyBorderLabel, accepted ? kOuterFrameStyle : kRefusedOuterStyle);
    setStyleIfChanged(m_emptyBorderLabel2, accepted ? kInnerFrameStyle : kRefusedInnerStyle);
    m_emptyBorderLabel->setGeometry(target.adjusted(-1, -1, 1, 1));
    m_emptyBorderLabel2->setGeometry(accepted ? target.adjusted(1, 1, -1, -1) : target);
    // The return comes after the frame has been given its new geometry, because the next call
    // tests for a way back at that geometry. Returning earlier would keep testing the same spot,
    // and the drag would stay refused.
    if (refused)
        return;
    setCursorShape(Qt::CrossCursor);
    // A blocked target is framed too, in the refused style. A visible frame therefore says that
    // the pointer is over a cell, not that the drop will be accepted.
    m_emptyBorderLabel->show();
    m_emptyBorderLabel2->show();
}

// ---- Press ---------------------------------------------------------------------

void WidgetMixer::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    const QLabel* keyL = ui->imgHotkeyHoverL;
    const QLabel* knobL = ui->imgKnobHoverL;
    if (keyL->x() < p.x() && p.x() < ui->imgHotkeyHoverR->x() && keyL->y() < p.y()
        && p.y() < keyL->y() + keyL->height()) {
        switchHotkeyModeStyle();
        if (m_emptyBorderLabel->isHidden() || !isOverlayPlugin(int(p.x()), int(p.y())))
            setPluginInfoData(false);
    } else if (knobL->x() < p.x() && p.x() < ui->imgKnobHoverR->x() && knobL->y() < p.y()
               && p.y() < knobL->y() + knobL->height()) {
        setMixerInfoData(-1);
        // Has to be -1 before the switch, which hands it to the column rebuild and the property
        // panel; an old channel would otherwise come back focused.
        m_focusMixerIndex = -1;
        setupMixerDashBoardFocus(-1);
        switchMixerModeStyle();
    }

    // releasePlacedPlugin reads this flag. While it is set, a release with no target frame puts
    // nothing back, and an ordinary move between grid cells is not committed.
    m_pressFlag = true;
    showPluginInfo();
    // The hub's answer to 411 ran inside: read the selection again.
    if (!m_emptyBorderLabel->isHidden() && m_focusPlugin
        && actionProperty(m_focusPlugin, "category").toString() == OrvPluginCategories::kSystemGroupBack)
        ui->btnDeletePlugin->setEnabled(false);

    if (event->button() == Qt::RightButton && !m_emptyBorderLabel->isHidden())
        openContextMenu(event);
}

void WidgetMixer::openContextMenu(QMouseEvent* event)
{
    if (!m_pluginCtrlMenu && m_popupFactory) {
        UiPopupFactory::Request request;
        request.parent = this;
        m_pluginCtrlMenu = m_popupFactory->makeForPanel(UiPopupFactory::PluginCtrlMenu, request);
        if (m_pluginCtrlMenu)
            connect(m_pluginCtrlMenu, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
                    SLOT(eventReceived(QObject*, int, QVariant)));
    }
    auto* menu = dynamic_cast<IPluginCtrlMenu*>(m_pluginCtrlMenu.data());
    if (!menu)
        return;

    QString category;
    if (m_focusPlugin && isPluginUnderMouse()) {
        menu->updateCopyState(true);
        menu->updateDeleteState(true);
        setCursorShape(Qt::ArrowCursor);
        drawFocusBorder(true);
        category = actionProperty(m_focusPlugin, "category").toString();
    } else {
        menu->updateCopyState(false);
        menu->updateDeleteState(false);
        m_focusBorderLabel->hide();
        m_focusBorderLabel2->hide();
    }
    // A group can be deleted but not copied; for a way back, copy, paste and delete are all turned
    // off. With no action under the pointer the category is empty and neither branch applies.
    if (category == OrvPluginCategories::kSystemGroup) {
        menu->updateCopyState(false);
    } else if (category == OrvPluginCategories::kSystemGroupBack) {
        menu->updateCopyState(false);
        menu->updatePasteState(false);
        menu->updateDeleteState(false);
    }
    // The target frame follows later moves, so the place of this click is kept separately for the
    // paste.
    m_pasteTargetRect = m_emptyBorderLabel->geometry();

    const QPointF at = event->globalPosition();
    m_pluginCtrlMenu->move(int(at.x() - 15), int(at.y() - 12));
    m_pluginCtrlMenu->raise();
    m_pluginCtrlMenu->activateWindow();
    m_pluginCtrlMenu->show();
}

// ---- Move ----------------------------------------------------------------------

void WidgetMixer::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    if (m_focusPlugin && m_selectedPlugin && m_focusPlugin->testAttribute(Qt::WA_UnderMouse)) {
        // A way back out of a group never moves.
        if (actionProperty(m_focusPlugin, "category").toString() == OrvPluginCategories::kSystemGroupBack)
            return;
        moveFocusedPlugin(p);
    }
    if (m_movingWidget)
        moveDragPicture(p);
}

void WidgetMixer::moveFocusedPlugin(const QPointF& p)
{
    onTouchPanelRender();
    // Runs once per drag, because m_isDragging is set right after it. mouseReleaseEvent and
    // abandonDragPicture undo both.
    if (!m_isDragging)
        m_virtualPanel->execBorderTransparency(true);
    m_isDragging = true;

    const QPoint offset = viewOffset();
    const int w = m_focusPlugin->width();
    const int h = m_focusPlugin->height();
    // Keeps the action centred under the pointer, using whole-number halves. With no offset and
    // the pointer at (300, 200), a 75 by 54 action goes to (263, 173).
    const QPoint to(int(p.x() - offset.x() - w / 2), int(p.y() - offset.y() - h / 2));
    m_focusPlugin->move(to);
    // The panel widget follows at device scale: the editor's grid maps onto
    // the virtual panel's grid.
    m_selectedPlugin->raise();
    // This equals the panel's cell origin plus twice the distance from imgFK_00. An action 79
    // right of and 58 below the first editor cell puts its panel widget 158 right of and 116 below
    // the origin.
    m_selectedPlugin->move(2 * to - (2 * ui->imgFK_00->pos() - m_virtualPanel->cellOrigin()));

    const QString category = actionProperty(m_focusPlugin, "category").toString();
    const bool gridOnly = w > kCellWidth || h > kCellHeight || category == OrvPluginCategories::kSystemGroup
                          || category == OrvPluginCategories::kSystemPageIndicator;
    drawMovingBorder(m_focusPlugin->geometry(), gridOnly);
    m_focusBorderLabel->hide();
    m_focusBorderLabel2->hide();
}

void WidgetMixer::moveDragPicture(const QPointF& p)
{
    m_movingWidget->show();
    m_movingWidget->move(int(p.x() - m_movingWidget->width() / 2), int(p.y() - m_movingWidget->height() / 2));
    if (outsideView(p)) {
        setCursorShape(Qt::ArrowCursor);
        // This clears m_movingWidget, so the return below is needed: the code after it reads
        // properties from that pointer.
        abandonDragPicture(QStringLiteral("Out of Window"));
        return;
    }
    const int w = m_movingWidget->property("VelmoraPluginWidth").toInt();
    const int h = m_movingWidget->property("VelmoraPluginHeight").toInt();
    const QString category = m_movingWidget->objectName();
    if (w <= 1 && h <= 1 && category != OrvPluginCategories::kSystemGroup
        && category != OrvPluginCategories::kSystemPageIndicator) {
        drawMovingBorder(m_movingWidget->geometry(), false);
        return;
    }
    // Cells repeat every 79 by 58 pixels with a gap of 4, so a 2 by 1 action gets a frame of 154
    // by 54. If either number is 0, as an unset property reads, the frame falls back to one cell.
    // It is centred on the pointer, not taken from the picture's own size.
    const QSize frame = (w && h) ? QSize(79 * w - 4, 58 * h - 4) : QSize(kCellWidth, kCellHeight);
    const QPoint c = mapFromGlobal(QCursor::pos());
    drawMovingBorder(QRect(QPoint(c.x() - frame.width() / 2, c.y() - frame.height() / 2), frame), true);
}

void WidgetMixer::removeDragPicture()
{
    if (!m_movingWidget)
        return;
    // The mouse grab is given up first. deleteLater() leaves the destruction to the event loop, so
    // clearing the pointer at once is what tells the handlers that the drag picture is gone.
    m_movingWidget->releaseMouse();
    m_movingWidget->deleteLater();
    m_movingWidget = nullptr;
}

void WidgetMixer::abandonDragPicture(const QString& reason)
{
    removeDragPicture();
    m_virtualPanel->execBorderTransparency(false);
    m_isDragging = false;
    m_isMoving = false;
    m_pageEdgeMarker->hide();
    emit eventDidDispatch(this, AppEvent::EVENT_GA_CREATE_HOTKEY_FAIL, QVariant(reason));
}

// ---- Release -------------------------------------------------------------------

void WidgetMixer::mouseReleaseEvent(QMouseEvent* event)
{
    const bool right = event->button() == Qt::RightButton;
    if (m_movingWidget && m_isMoving) {
        if (m_emptyBorderLabel->isHidden()) {
            setCursorShape(Qt::ArrowCursor);
            abandonDragPicture(QStringLiteral("Cancel"));
            return;
        }
        // May ask first (a nested loop); the new action becomes the focus.
        checkNewPluginPosition();
    }

    // Tested after the new action has been handled, because checkNewPluginPosition may change the
    // focus and a question it asks lets other handlers run meanwhile.
    if (m_focusPlugin && m_selectedPlugin) {
        releasePlacedPlugin(event);
    } else {
        m_focusBorderLabel->hide();
        m_focusBorderLabel2->hide();
        m_selectedGroupId.clear();
    }

    m_isDragging = false;
    m_virtualPanel->execBorderTransparency(false);
    m_pageEdgeMarker->hide();
    setCursorShape(Qt::ArrowCursor);
    if (!right)
        checkAccountStatus();
}

void WidgetMixer::releasePlacedPlugin(QMouseEvent* event)
{
    // Kept for the tail: a put-back may drop the editor widget.
    const QPointer<QWidget> panel = m_selectedPlugin;
    if (!m_isMoving) {
        const bool frameShown = !m_emptyBorderLabel->isHidden();
        if (!frameShown && !m_pressFlag) {
            putBackFromOtherPage(false);
        } else if (frameShown) {
            const int page = actionProperty(panel, "page").toInt();
            const QRect outer = m_emptyBorderLabel->geometry();
            const bool moved = m_isDragging;
            const bool outerOnKey = isFunctionKey(outer);
            const bool originOnKey = isFunctionKey(m_originRect);
            const bool keySized = outer.width() <= kKeyFrameWidth && outer.height() <= kKeyFrameHeight;
            // Three moves that involve a key are committed without asking m_pressFlag: from key to
            // key, away from a key with a key-sized frame, and onto a key with a key-sized frame
            // while the action's own page is shown.
            if (moved
                && ((outerOnKey && originOnKey) || (originOnKey && keySized)
                    || (outerOnKey && keySized && page == m_currentPage))) {
                commitMove();
            } else if (moved && page != m_currentPage && isOverlay(outer) && page != -1) {
                // Dragged onto another page, over actions there.
                const QList<QString> ids = getOverlayPluginIdList(outer);
                // If exactly one action is covered, the dragged widget takes its corner; otherwise
                // it takes the corner of the frame.
                QWidget* covered = ids.size() == 1 ? getUiPluginById(ids.first()) : nullptr;
                m_focusPlugin->move(covered ? covered->pos() : outer.topLeft());
                const bool overwrite = confirmOverwrite(ids);
                // The question ran a nested loop: a page or group change may
                // have taken the editor widget.
                if (overwrite && m_focusPlugin && m_selectedPlugin) {
                    updatePluginbySwitch();
                } else {
                    putBackFromOtherPage(true);
                    m_focusPlugin = nullptr;
                }
            } else if (!m_pressFlag && moved) {
                commitMove();
            }
        }
    }

    // The release tail.
    if (!panel)
        return;
    if (m_focusPlugin) {
        m_focusPlugin->raise();
        m_focusPlugin->show();
    }
    const QString category = actionProperty(panel, "category").toString();
    const QString id = panel->objectName();
    const QPointF p = event->position();
    const QRect hover = ui->imgWidgetsHover->geometry();
    // Entering or leaving a group takes a second click: the focus frame must be showing and the id
    // must match the one remembered by an earlier release. moveFocusedPlugin hides that frame
    // during a drag, which keeps a drop from being read as this click.
    if (hover.x() < p.x() && p.x() < hover.x() + hover.width() && hover.y() < p.y()
        && p.y() < hover.y() + hover.height() && !m_focusBorderLabel->isHidden()
        && event->button() != Qt::RightButton) {
        if (category == OrvPluginCategories::kSystemGroup && id == m_selectedGroupId) {
            updateGroupPluginPos(m_selectedGroupId);
            m_groupStack.append(id);
            drawFocusBorder(false);
            setPluginInfoData(false);
        } else if (category == OrvPluginCategories::kSystemGroupBack && id == m_selectedGroupBackId) {
            if (!m_groupStack.isEmpty())
                m_groupStack.removeLast();
            // The stack holds the open groups, outermost first. With groups A and B open, one way
            // back leaves A and shows it; the next empties the stack and returns to the current
            // page.
            if (m_groupStack.isEmpty())
                onIndicatorPageClicked(m_currentPage);
            else
                updateGroupPluginPos(m_groupStack.last());
            drawFocusBorder(false);
            setPluginInfoData(false);
        }
    }
    drawFocusBorder(true);
    // Stored after the test above, not before it; otherwise the first click on a group would match
    // at once and open it. Releasing on another kind of action clears both ids, so the count
    // starts again.
    m_selectedGroupId = category == OrvPluginCategories::kSystemGroup ? id : QString();
    m_selectedGroupBackId = category == OrvPluginCategories::kSystemGroupBack ? id : QString();
    const QPointF global = event->globalPosition();
    QCursor::setPos(int(global.x() - 1), int(global.y()));
}

void WidgetMixer::putBackFromOtherPage(bool toStoredCell)
{
    QWidget* panel = m_selectedPlugin;
    if (!panel)
        return;
    const int page = actionProperty(panel, "page").toInt();
    const bool otherPage = page != -1 && page != m_currentPage;
    if (toStoredCell) {
        // The refused overwrite: back to the stored cell.
        m_virtualPanel->setupPluginPos(panel, actionProperty(panel, "x").toInt(), actionProperty(panel, "y").toInt());
        // On another page the editor widget is dropped further down, so only an action of the
        // shown page gets its geometry back here.
        if (m_focusPlugin && !otherPage)
            m_focusPlugin->setGeometry(m_originRect);
    } else {
        if (m_focusPlugin)
            m_focusPlugin->setGeometry(m_originRect);
        // The start rectangle is in editor pixels, while the panel widget is placed by grid cell,
        // hence the conversion.
        int x = 0;
        int y = 0;
        rect2Grid(m_originRect, x, y);
        m_virtualPanel->setupPluginPos(panel, x, y);
        m_selectedRect = m_originRect;
        m_pressFlag = true;
    }
    if (otherPage) {
        // The action belongs to a page that is not shown, so its panel widget is hidden and its
        // editor widget given up. Left alone, both would stay visible on a page they are not part
        // of.
        panel->hide();
        if (QWidget* editor = m_focusPlugin)
            discardEditorWidget(editor);
        for (QLabel* label :
             {m_emptyBorderLabel, m_emptyBorderLabel2, m_focusBorderLabel, m_focusBorderLabel2, m_pageEdgeMarker})
            label->hide();
    }
    // Cleared on both paths, so callers have to test m_focusPlugin before using it again.
    m_focusPlugin = nullptr;
}

void WidgetMixer::commitMove()
{
    // A default QRect has left 0, so when no landing rectangle has been recorded the widget stays
    // where it is. Callers must hold a focused action, since the pointer is not tested here.
    if (m_selectedRect.left() > 0)
        m_focusPlugin->setGeometry(m_selectedRect);
    updatePlugin();
}
