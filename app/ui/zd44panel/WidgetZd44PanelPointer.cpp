// Pointer and keyboard editing of the ZD44 panel editor: the hover frames, the
// press that picks the edit mode and the selection, dragging a placed action
// or the floating picture of a new one, the release that commits, snaps back
// or overwrites across pages, the context menu, Delete and Backspace, and the
// property panel.

#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"

#include "records/AppEventIds.h"
#include "ui/UiPopupFactory.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd44panel/Zd44PanelLog.h"
#include "ui/zd44panel/Zd44PanelParts.h"
#include "widgets/OrvPictureFile.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialog>

using namespace Zd44Panel;

namespace {

// Turns pointer input into edits of the grid and the knobs. A press picks the edit mode and the
// selection, moves drag the half-size placeholder together with the real widget on the virtual
// panel, and drawHotkeyHoverBorder judges the target on the way. Its verdict reaches the release
// through shared state: whether the hover frame is shown, m_dragRect, m_switchRect and
// m_switchPlugin. The release then commits, snaps back or asks before overwriting. m_pressIdle
// tells that the press hit no action or that its drag has ended, and m_dragging that something is
// being carried.
const QString kHotkeyCover = QStringLiteral(":/images/img_zd44_hkwg_cover_bg_2x.svg");
const QString kKnobCover = QStringLiteral(":/images/img_zd44_knob_cover_bg_2x.svg");
const QString kFloatingHotkeyStyle = QStringLiteral("border:0px;background-color:rgba(255,255,255,50%);");
const QString kFloatingKnobStyle = QStringLiteral("border:0px;background-color:rgba(0,0,0,0%);");
// A span of n columns is 79 * n - 4 pixels wide, and one of n rows is 58 * n - 4 high: one cell
// gives 75 by 54, two by two gives 154 by 112.
constexpr int kSpanStepX = 79;
constexpr int kSpanStepY = 58;
constexpr int kGap = 4;

// Between the left and right bounds, edges included or not.
bool within(int v, int low, int high, bool edges)
{
    // Without edges the bounds themselves fail: within(10, 10, 20, false) is false. The zone tests
    // of a press work that way, while those of the hover code count the border as inside.
    return edges ? (low <= v && v <= high) : (low < v && v < high);
}

} // namespace

// --- Hover ----------------------------------------------------------------------

bool WidgetZd44Panel::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(event);
    // The filter stands down while something is carried or the menu is open, so it does not redraw
    // the frames that the drag code or a pending paste uses. It returns false on both paths, so
    // the watched widget still gets its events.
    if (watched != ui->bgWidgets || m_dragging || m_newPluginWidget || (m_ctrlMenu && m_ctrlMenu->isVisible()))
        return false;
    const QPoint p = mapFromGlobal(QCursor::pos());
    const bool active = m_deviceConnected && isActiveWindow();
    const QLabel* left = ui->imgHotkeyHoverL;
    const QLabel* right = ui->imgHotkeyHoverR;
    // The touch zone lights up while the knobs are being edited, and the knob zone further down
    // while the actions are: each marks the zone where a press would change the mode.
    if (m_editMode == KnobMode && active) {
        setupHotkeyHover(within(p.x(), left->x(), right->x() + right->width(), true)
                         && within(p.y(), left->y(), left->y() + left->height(), true));
    } else if (ui->imgHotkeyHoverL->isVisible()) {
        ui->imgWidgetsHover->hide();
        ui->imgHotkeyHoverL->hide();
        ui->imgHotkeyHoverR->hide();
    }

    if (QWidget* under = isOverlayPlugin(p.x(), p.y()))
        drawEmptyBorder(under->x(), under->y(), under->width(), under->height());
    else
        drawEmptyBorder(p.x(), p.y(), ui->imgFK_00->width(), ui->imgFK_00->height());

    const QLabel* knobLeft = ui->imgKnobHoverL;
    const QLabel* knobRight = ui->imgKnobHoverR;
    if (m_editMode == HotkeyMode && active) {
        setupKnobHover(within(p.x(), knobLeft->x(), knobRight->x() + knobRight->width(), true)
                       && within(p.y(), knobLeft->y(), knobLeft->y() + knobLeft->height(), true));
    } else if (ui->borderKnobA->isVisible()) {
        for (QLabel* border : {ui->borderKnobA, ui->borderKnobB, ui->borderKnobC, ui->borderKnobD})
            border->hide();
    }
    drawKnobHover(p);
    return false;
}

void WidgetZd44Panel::setupHotkeyHover(bool show)
{
    if (show == ui->imgHotkeyHoverL->isVisible())
        return;
    for (QLabel* label : {ui->imgWidgetsHover, ui->imgHotkeyHoverL, ui->imgHotkeyHoverR})
        label->setVisible(show);
}

void WidgetZd44Panel::drawEmptyBorder(int x, int y, int w, int h)
{
    int columnX = 0;
    bool hasColumn = false;
    if (x >= ui->imgFK_00->x()) {
        // The first column whose right edge reaches x wins, so a gap belongs to the column on its
        // right. With columns at 100 and 179, each 75 wide, x 177 is past 175 and lands in the
        // second.
        for (const QLabel* column : {ui->imgFK_00, ui->imgFK_10, ui->imgFK_20, ui->imgFK_30, ui->imgFK_40}) {
            if (column->x() + column->width() >= x) {
                columnX = column->x();
                hasColumn = true;
                break;
            }
        }
    }
    int rowY = 0;
    bool hasRow = false;
    if (ui->imgFK_00->x() <= x && x <= ui->imgFK_40->x() + ui->imgFK_40->width()) {
        // Rows are stricter than columns: a y in the gap between two rows matches none, and the
        // frame is hidden.
        for (const QLabel* row : {ui->imgFK_00, ui->imgFK_01, ui->imgFK_02, ui->imgFK_03}) {
            if (row->y() <= y && y <= row->y() + row->height()) {
                rowY = row->y();
                hasRow = true;
                break;
            }
        }
    }
    if (!hasColumn || !hasRow) {
        m_emptyHoverBorder->hide();
        m_emptyHoverShade->hide();
        return;
    }
    OrvStyleSheet::set(m_emptyHoverBorder, kAllowedOuterStyle);
    OrvStyleSheet::set(m_emptyHoverShade, kAllowedInnerStyle);
    m_emptyHoverBorder->setGeometry(columnX - 1, rowY - 1, w + 2, h + 2);
    m_emptyHoverShade->setGeometry(columnX + 1, rowY + 1, w - 2, h - 2);
    m_emptyHoverBorder->show();
    m_emptyHoverShade->show();
}

void WidgetZd44Panel::setHoverFrame(QRect target, bool allowed)
{
    OrvStyleSheet::set(m_emptyHoverBorder, allowed ? kAllowedOuterStyle : kRefusedOuterStyle);
    OrvStyleSheet::set(m_emptyHoverShade, allowed ? kAllowedInnerStyle : kRefusedInnerStyle);
    m_emptyHoverBorder->setGeometry(grown(target));
    m_emptyHoverShade->setGeometry(allowed ? shrunk(target) : target);
    m_emptyHoverBorder->raise();
    m_emptyHoverShade->raise();
    m_emptyHoverBorder->show();
    m_emptyHoverShade->show();
}

void WidgetZd44Panel::drawHotkeyHoverBorder(QRect rect, bool multiCell)
{
    // Judges the rectangle by its centre and leaves the outcome for the release. A hidden frame
    // means no drop here; a shown one comes with m_dragRect, where the placeholder will be put,
    // and with m_switchRect if an exchange was admitted.
    const int w = rect.width();
    const int h = rect.height();
    const int cx = rect.left() + w / 2;
    const int cy = rect.top() + h / 2;
    const int lowest = ui->imgFK_03->y() + ui->imgFK_03->height() - (multiCell ? 2 : 0);
    if (!within(cx, ui->imgHotkeyHoverL->x(), ui->imgHotkeyHoverR->x(), true) || cy < ui->imgFK_00->y()
        || cy > lowest) {
        m_emptyHoverBorder->hide();
        m_emptyHoverShade->hide();
        setCursor(Qt::ForbiddenCursor);
        return;
    }
    int x = rect.x();
    int y = rect.y();
    bool pageSwitch = false;
    // Replaces x and y with the snapped position, or with the place of the page hint when
    // pageSwitch comes back true. The hint stays hidden where the matching page button is hidden,
    // as there is no page to turn to.
    rect2Coordinate(rect, x, y, pageSwitch);
    if (pageSwitch) {
        m_pageSwitchHint->setGeometry(QRect(QPoint(x, y), ui->btnIndicatorPageForward->size()));
        OrvStyleSheet::set(m_pageSwitchHint, kAllowedOuterStyle);
        const bool firstPageLeft = ui->btnIndicatorPageBackward->isHidden() && x < ui->imgFK_00->x();
        const bool lastPageRight = ui->btnIndicatorPageForward->isHidden() && x > ui->imgFK_40->x();
        if (firstPageLeft || lastPageRight) {
            m_pageSwitchHint->hide();
        } else {
            m_pageSwitchHint->raise();
            m_pageSwitchHint->show();
        }
        m_emptyHoverBorder->hide();
        m_emptyHoverShade->hide();
        return;
    }
    m_pageSwitchHint->hide();
    // Cleared for each target, so that an exchange admitted over one action does not survive a
    // move on to a free cell. m_switchPlugin keeps its old value and counts only together with
    // this rectangle.
    m_switchRect = QRect();
    const QRect target(x, y, w, h);
    bool allowed = true;
    // A new action skips this test and stays allowed over occupied cells, because
    // checkNewPluginPosition deals with the overwriting on release.
    if (isOverlay(target) && !m_newPluginWidget) {
        allowed = false;
        const QRect s = m_selectedRect;
        if (getOverlayPluginIdList(target).size() < 2) {
            QWidget* partner = getSwitchPlugin(x, y, w, h);
            if (partner) {
                const QSize ps = partner->size();
                // An exchange is refused if the partner would hit another action at the old place,
                // if the selected one would hit a third at the partner's place, if one new place
                // would contain the other, or if either would leave the grid.
                const bool refused = isOverlay(QRect(s.topLeft(), ps))
                                     || isOverlayByPlugin(QRect(partner->pos(), s.size()), partner)
                                     || isSwitchOverlay(QRect(partner->pos(), QSize(w, h)), QRect(s.topLeft(), ps))
                                     || isSwitchOverEdge(partner, ps.width() > kCellWidth || ps.height() > kCellHeight);
                if (!refused) {
                    allowed = true;
                    m_switchRect = QRect(s.topLeft(), ps);
                    m_switchPlugin = partner;
                }
            }
        }
        // The placeholder goes home on release, refused or not. After a refusal the plain move
        // then commits its old cell again; for an exchange updatePlugin starts from the old place
        // and trades the two positions.
        m_dragRect = m_selectedRect;
    } else if (!m_newPluginWidget) {
        m_dragRect = target;
    }
    setCursor(Qt::CrossCursor);
    setHoverFrame(target, allowed);
}

void WidgetZd44Panel::drawHotkeyFocusBorder(bool show)
{
    // A missing selection hides the frame even when show is true, so callers may pass true after
    // the selection has been dropped.
    if (!show || !m_selectedUiPlugin) {
        m_focusBorder->hide();
        m_focusShade->hide();
        return;
    }
    const QRect r = m_selectedUiPlugin->geometry();
    OrvStyleSheet::set(m_focusBorder, kFocusOuterStyle);
    OrvStyleSheet::set(m_focusShade, kAllowedInnerStyle);
    m_focusBorder->setGeometry(grown(r));
    m_focusShade->setGeometry(shrunk(r));
    m_focusBorder->raise();
    m_focusShade->raise();
    m_focusBorder->show();
    m_focusShade->show();
}

// --- Press ----------------------------------------------------------------------

bool WidgetZd44Panel::isPluginUnderMouse() const
{
    for (const QPointer<QWidget>& p : m_uiPluginList)
        if (p && p->underMouse())
            return true;
    return false;
}

void WidgetZd44Panel::showPluginInfo()
{
    QWidget* found = nullptr;
    for (const QPointer<QWidget>& p : std::as_const(m_uiPluginList)) {
        if (p && p->underMouse()) {
            found = p;
            break;
        }
    }
    if (!found)
        return;
    // Reached only when the press hit a placeholder. m_selectedRect keeps its home for a later
    // snap back, and clearing m_pressIdle lets the release treat a following drag as a move.
    m_virtualPanel->execBorderTransparency(false);
    m_pressIdle = false;
    m_selectedUiPlugin = found;
    m_selectedRect = found->geometry();
    m_dragRect = m_selectedRect;
    found->raise();
    drawHotkeyHoverBorder(found->geometry(), false);
    const QString id = found->objectName();
    // Slots that run inside the emit see the new m_selectedUiPlugin but still the former
    // m_selectedPlugin, which is looked up on the next line.
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO, QVariant(id));
    m_selectedPlugin = getPluginById(id);
}

void WidgetZd44Panel::switchHotkeyModeStyle()
{
    const QPixmap cover(kHotkeyCover);
    ui->bgPanel->setPixmap(cover);
    m_virtualPanel->setPanelBg(cover);
    updateZd44HotKeyComDrawer();
    switchProfileList();
    hideKnobFocus();
    // With no knob selected, the knob parts of the move and release handlers stay idle while
    // actions are edited.
    m_selectedKnob = nullptr;
}

void WidgetZd44Panel::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QLabel* left = ui->imgHotkeyHoverL;
    const QLabel* right = ui->imgHotkeyHoverR;
    const QLabel* knobLeft = ui->imgKnobHoverL;
    const QLabel* knobRight = ui->imgKnobHoverR;
    const bool inTouch =
        within(p.x(), left->x(), right->x(), false) && within(p.y(), left->y(), left->y() + left->height(), false);
    const bool inKnobs = within(p.x(), knobLeft->x(), knobRight->x() + knobRight->width(), false)
                         && within(p.y(), knobLeft->y(), knobLeft->y() + knobLeft->height(), false);
    // The order matters: setPluginInfoData(false) empties the property panel and drops the old
    // selection, then showPluginInfo selects what is under the pointer. A press on an empty cell
    // therefore ends with nothing selected.
    if (inTouch) {
        m_editMode = HotkeyMode;
        switchHotkeyModeStyle();
        drawHotkeyFocusBorder(false);
        setPluginInfoData(false);
        m_pressIdle = true;
        showPluginInfo();
    } else if (inKnobs && !m_newPluginWidget) {
        m_editMode = KnobMode;
        switchKnobModeStyle();
        drawHotkeyFocusBorder(false);
        drawKnobFocus(mapFromGlobal(QCursor::pos()));
        showKnobInfo();
        setKnobInfoData(!m_selectedKnob.isNull());
    }
    // The selection above is made for the right button as well, so the menu acts on what was just
    // pressed.
    if (event->button() != Qt::RightButton)
        return;

    IPluginCtrlMenu* menu = ctrlMenu();
    if (!menu)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (m_selectedKnob && m_knobFocusLabel->isVisible()) {
        if (!inKnobs)
            return;
        m_ctrlMenu->move(global.x() - m_ctrlMenu->width() / 2, global.y() - m_ctrlMenu->height() / 2);
        menu->updateCopyState(false);
        menu->updatePasteState(false);
        menu->updateDeleteState(true);
        m_ctrlMenu->raise();
        m_ctrlMenu->activateWindow();
        m_ctrlMenu->show();
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_emptyHoverBorder->isHidden())
        return;
    const bool onAction = m_selectedUiPlugin && isPluginUnderMouse();
    menu->updateCopyState(onAction);
    menu->updateDeleteState(onAction);
    setCursor(Qt::ArrowCursor);
    drawHotkeyFocusBorder(true);
    // The target is stored now because the frame follows the pointer again once the menu closes;
    // pastePlugin reads this rectangle.
    m_pasteRect = m_emptyHoverBorder->geometry();
    // Opening 5 pixels up and left puts the pointer inside the menu's corner.
    m_ctrlMenu->move(global - QPoint(5, 5));
    m_ctrlMenu->raise();
    m_ctrlMenu->activateWindow();
    m_ctrlMenu->show();
}

// --- Move -----------------------------------------------------------------------

void WidgetZd44Panel::dropCarriedAction()
{
    // Used for an action carried to another page and not dropped there. The widget is merely
    // hidden, since the action still exists on its own page, while the placeholder is given up;
    // callers clear m_selectedUiPlugin afterwards.
    if (m_selectedPlugin)
        m_selectedPlugin->hide();
    releaseUiPlugin(m_selectedUiPlugin);
    for (QLabel* frame : {m_emptyHoverBorder, m_emptyHoverShade, m_focusBorder, m_focusShade, m_pageSwitchHint})
        frame->hide();
}

void WidgetZd44Panel::cancelNewPlugin()
{
    setCursor(Qt::ArrowCursor);
    if (m_newPluginWidget) {
        m_newPluginWidget->releaseMouse();
        m_newPluginWidget->hide();
        m_newPluginWidget->deleteLater();
    }
    m_newPluginWidget = nullptr;
    m_virtualPanel->execBorderTransparency(false);
    m_pageSwitchHint->hide();
}

void WidgetZd44Panel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QLabel* grid = ui->bgWidgets;

    if (m_selectedUiPlugin && m_selectedPlugin && m_selectedUiPlugin->underMouse()) {
        onTouchPanelRender();
        if (!m_dragging)
            m_virtualPanel->execBorderTransparency(true);
        m_dragging = true;
        QWidget* placeholder = m_selectedUiPlugin;
        placeholder->move(p - QPoint(placeholder->width() / 2, placeholder->height() / 2));
        m_selectedPlugin->raise();
        // Maps the panel position to the virtual panel at twice the scale: a placeholder at (500,
        // 200) puts the widget at (157, 246), from 1000 - 843 and 400 - 154.
        m_selectedPlugin->move(2 * placeholder->x() - 843, 2 * placeholder->y() - 154);
        if (within(p.x(), grid->x(), grid->x() + grid->width(), true)
            && within(p.y(), grid->y(), grid->y() + grid->height(), true)) {
            drawHotkeyHoverBorder(placeholder->geometry(),
                                  placeholder->width() > kCellWidth || placeholder->height() > kCellHeight);
        } else {
            // Leaving the grid area ends the drag before the button is released. Placeholder and
            // widget return to the old cell, and m_pressIdle keeps the later release from treating
            // this as a drop. The selection is cleared too, so further moves carry nothing until
            // the next press.
            setCursor(Qt::ArrowCursor);
            placeholder->setGeometry(m_selectedRect);
            placeholder->raise();
            placeholder->show();
            int column = 0, row = 0;
            rect2Grid(m_selectedRect, column, row);
            m_virtualPanel->setupPluginPos(m_selectedPlugin, column, row);
            m_pressIdle = true;
            m_virtualPanel->execBorderTransparency(false);
            drawHotkeyFocusBorder(true);
            const QString id = placeholder->objectName();
            // If the action came from another page, its home cell is not on the shown one, so the
            // placeholder cannot stay here.
            if (actionProperty(m_selectedPlugin, id, "page").toInt() != m_currentPage)
                dropCarriedAction();
            m_selectedUiPlugin = nullptr;
            m_dragging = false;
            return;
        }
    }

    if ((!m_ctrlMenu || m_ctrlMenu->isHidden()) && m_selectedKnob && !m_newPluginWidget) {
        const QLabel* knobLeft = ui->imgKnobHoverL;
        const QLabel* knobRight = ui->imgKnobHoverR;
        m_knobFocusLabel->hide();
        m_selectedKnob->raise();
        // The grab keeps the moves coming while the knob is carried. Outside the knob zone it is
        // released and the knob returns to m_selectedKnobRect, but unlike an action it stays
        // selected.
        m_selectedKnob->grabMouse();
        m_selectedKnob->move(p - QPoint(m_selectedKnob->width() / 2, m_selectedKnob->height() / 2));
        if (!within(p.x(), knobLeft->x(), knobRight->x() + knobRight->width(), true)
            || !within(p.y(), knobLeft->y(), knobLeft->y() + knobLeft->height(), true)) {
            m_selectedKnob->releaseMouse();
            m_selectedKnob->setGeometry(m_selectedKnobRect);
            drawKnobFocus(m_selectedKnobRect.topLeft());
            m_knobFocusLabel->raise();
            m_knobFocusLabel->show();
            return;
        }
    }

    if (!m_newPluginWidget)
        return;
    QLabel* picture = m_newPluginWidget;
    picture->show();
    picture->move(p - QPoint(picture->width() / 2, picture->height() / 2));
    if (!within(p.x(), 0, width(), true) || !within(p.y(), 0, height(), true)) {
        cancelNewPlugin();
        return;
    }
    const int w = picture->property("CorvalCorvlPluginWidth").toInt();
    const int h = picture->property("CorvalCorvlPluginHeight").toInt();
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (w > 1 || h > 1) {
        // The frame is sized from the cells, not from the picture, whose size does not follow the
        // span. For 2 by 1 cells it is 154 by 54, centred on the pointer.
        const QSize span(w > 0 ? kSpanStepX * w - kGap : kCellWidth, h > 0 ? kSpanStepY * h - kGap : kCellHeight);
        drawHotkeyHoverBorder(QRect(pointer - QPoint(span.width() / 2, span.height() / 2), span), true);
    } else if (m_editMode == KnobMode) {
        drawKnobHoverBorder(pointer);
    } else {
        drawHotkeyHoverBorder(picture->geometry(), false);
    }
}

// --- Release --------------------------------------------------------------------

void WidgetZd44Panel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QLabel* grid = ui->bgWidgets;
    const QLabel* knobLeft = ui->imgKnobHoverL;
    const QLabel* knobRight = ui->imgKnobHoverR;

    if (m_selectedUiPlugin && m_selectedPlugin) {
        if (!m_newPluginWidget) {
            const QString id = m_selectedUiPlugin->objectName();
            const bool otherPage = actionProperty(m_selectedPlugin, id, "page").toInt() != m_currentPage;
            const bool hoverShown = !m_emptyHoverBorder->isHidden();
            if (!hoverShown && !m_pressIdle && within(p.x(), grid->x(), grid->x() + grid->width(), false)
                && within(p.y(), grid->y(), grid->y() + grid->height(), false)) {
                // The frame is hidden although the pointer is inside the grid area, so there is no
                // target: the action goes home without an event.
                m_selectedUiPlugin->setGeometry(m_selectedRect);
                int column = 0, row = 0;
                rect2Grid(m_selectedRect, column, row);
                m_virtualPanel->setupPluginPos(m_selectedPlugin, column, row);
                m_dragRect = m_selectedRect;
                m_pressIdle = true;
                if (otherPage)
                    dropCarriedAction();
                m_selectedUiPlugin = nullptr;
            } else if (hoverShown && m_dragging && otherPage && isOverlay(m_emptyHoverBorder->geometry())) {
                // An action from another page does not trade places with what it covers; it
                // overwrites it. The frame and the ids are read first, because the dialog or the
                // deletion may change them.
                const QRect hover = m_emptyHoverBorder->geometry();
                const QStringList ids = getOverlayPluginIdList(hover);
                QWidget* covered = ids.size() == 1 ? getUiPluginById(ids.first()) : nullptr;
                // With a single covered action the placeholder takes exactly its position, and
                // with several the frame's corner. updatePluginbySwitch later reads the cell from
                // here.
                m_selectedUiPlugin->move(covered ? covered->pos() : hover.topLeft());
                bool replace = true;
                if (m_skipOverlayConfirm) {
                    QVariantList list = eventList();
                    list[25] = ids;
                    eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, list);
                } else {
                    replace =
                        askConfirmation(AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, ids, QString()) == kConfirmed;
                }
                if (replace) {
                    updatePluginbySwitch();
                } else if (m_selectedPlugin && m_selectedUiPlugin) {
                    // The stored x and y still name the old cell, because they are written only on
                    // a commit; the widget goes back there on its own page.
                    m_virtualPanel->setupPluginPos(m_selectedPlugin, actionProperty(m_selectedPlugin, id, "x").toInt(),
                                                   actionProperty(m_selectedPlugin, id, "y").toInt());
                    dropCarriedAction();
                    m_selectedUiPlugin = nullptr;
                }
            } else if (hoverShown && !m_pressIdle && m_dragging) {
                // A default QRect has left 0, so an unset m_dragRect does not move the
                // placeholder. Otherwise this is the target cell, or the old place after a refusal
                // or for an exchange.
                if (m_dragRect.left() > 0)
                    m_selectedUiPlugin->setGeometry(m_dragRect);
                updatePlugin();
            }
        }
        if (m_selectedUiPlugin) {
            m_selectedUiPlugin->raise();
            m_selectedUiPlugin->show();
        }
        drawHotkeyFocusBorder(true);
        const QPoint global = event->globalPosition().toPoint();
        QCursor::setPos(global.x() - 1, global.y());
    }

    if (m_selectedKnob && !m_newPluginWidget) {
        m_selectedKnob->releaseMouse();
        if (!m_knobHoverLabel->isHidden()) {
            m_selectedKnob->setGeometry(m_knobHoverLabel->geometry());
            drawKnobFocus(p);
            // m_selectedKnobRect is renewed only after updateKnob, so during that call it still
            // holds the place the knob came from.
            updateKnob();
            m_selectedKnobRect = m_knobHoverLabel->geometry();
        } else if (within(p.x(), knobLeft->x(), knobRight->x() + knobRight->width(), false)
                   && within(p.y(), knobLeft->y(), knobLeft->y() + knobLeft->height(), false)) {
            m_selectedKnob->setGeometry(m_selectedKnobRect);
            drawKnobFocus(m_selectedKnobRect.topLeft());
        }
    }

    if (m_newPluginWidget) {
        // With both hover frames hidden the picture is over no usable place, so the new action is
        // discarded without asking.
        if (m_emptyHoverBorder->isHidden() && m_knobHoverLabel->isHidden())
            cancelNewPlugin();
        else if (m_editMode == KnobMode)
            checkNewKnobPosition();
        else
            checkNewPluginPosition();
    }

    // Reset after the commits, because while m_dragging is set setPluginInfoData(false) leaves the
    // selection alone.
    m_dragging = false;
    m_virtualPanel->execBorderTransparency(false);
    m_pageSwitchHint->hide();
    setCursor(Qt::ArrowCursor);
    if (event->button() != Qt::RightButton)
        checkAccountStatus();
}

// --- Keys -----------------------------------------------------------------------

void WidgetZd44Panel::keyPressEvent(QKeyEvent* event)
{
    // Every key stops here; only Backspace and Delete act.
    event->accept();
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        deleteSelection();
}

// --- New action from the drawer ---------------------------------------------------

void WidgetZd44Panel::drawPluginWidgets(QString categoryId, QString name, QString imagePath, int width, int height,
                                        int x, int y, int layout)
{
    if (!m_newPluginWidget) {
        m_newPluginWidget = new QLabel(this);
        m_newPluginWidget->setScaledContents(true);
    }
    QLabel* picture = m_newPluginWidget;
    picture->setStyleSheet(m_editMode == HotkeyMode ? kFloatingHotkeyStyle : kFloatingKnobStyle);
    QSize size(100, 72);
    if (width == 1 && height == 1)
        size = m_editMode == HotkeyMode ? QSize(75, 54) : QSize(92, 92);
    const QPixmap source = OrvPictureFile::readPixmap(imagePath);
    QPixmap scaled;
    // Expanding fills the size and may exceed it in one direction: a 200 by 200 picture for 75 by
    // 54 becomes 75 by 75. The geometry below is therefore centred with the scaled size.
    if (!source.isNull())
        scaled = source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A missing picture still gives a target the size of the action.
    const QSize shown = scaled.isNull() ? size : scaled.size();
    picture->setPixmap(scaled);
    picture->setGeometry(x - shown.width() / 2, y - shown.height() / 2, shown.width(), shown.height());
    // The label carries the action's data until the drop: createPlugin reads the category, name,
    // size and layout back from here, and the move handler reads the size.
    picture->setObjectName(categoryId);
    picture->setProperty(categoryId.toUtf8().constData(), name);
    picture->setProperty("CorvalCorvlPluginWidth", width);
    picture->setProperty("CorvalCorvlPluginHeight", height);
    picture->setProperty("CorvalCorvlPluginLayout", layout);
    picture->raise();
    picture->show();
    // From here on the label holds the mouse, so each way of ending the drag has to release it, as
    // cancelNewPlugin and checkNewPluginPosition do.
    picture->grabMouse();
    m_dragging = true;
    m_virtualPanel->execBorderTransparency(true);
}

// --- Property panel ---------------------------------------------------------------

void WidgetZd44Panel::setPluginInfoData(bool hasInfo)
{
    ui->btnDeletePlugin->setEnabled(true);
    if (hasInfo)
        return;
    ui->btnDeletePlugin->setEnabled(false);
    ui->lblPluginInfoTitle->setText(tr("LAB_SIDEBAR_TITLE_HK_WG"));
    showEmptyInfoCell(EmptyCellSide::Hotkey, tr("LAB_SETBLOCK_EMPTY_KEY_IFO"), ui->widgetPluginInfo);
    // During a drag the selection survives, so that emptying the panel does not lose the action
    // being carried.
    if (!m_dragging)
        m_selectedUiPlugin = nullptr;
    qCDebug(lcZd44Panel) << "setPluginInfoData().WRONG...display message!!!..LEAVE_PROPERTY";
}

void WidgetZd44Panel::setupPluginInfo(QWidget* view, bool packageFlag)
{
    Q_UNUSED(packageFlag);
    if (!m_selectedUiPlugin) {
        setPluginInfoData(false);
        return;
    }
    if (!view)
        return;
    // setParent() hides a widget, so show() has to follow it.
    view->setParent(ui->widgetPluginInfo);
    view->show();
    view->raise();
    // The view's object name serves as the action id, and the title is the copy that makeUiPlugin
    // put on the placeholder.
    ui->lblPluginInfoTitle->setText(actionProperty(m_selectedUiPlugin, view->objectName(), "title").toString());
    ui->btnDeletePlugin->setEnabled(true);
}

// --- Knob pictures the touch side uses ------------------------------------------

void WidgetZd44Panel::switchKnobModeStyle()
{
    const QPixmap cover(kKnobCover);
    ui->bgPanel->setPixmap(cover);
    m_virtualPanel->setPanelBg(cover);
    updateZd44KnobComDrawer();
    switchProfileList();
    // m_selectedPlugin keeps its value here, so the action code tests both pointers before it
    // acts.
    m_selectedUiPlugin = nullptr;
}

void WidgetZd44Panel::setupKnobHover(bool show)
{
    if (ui->borderKnobA->isVisible() == show)
        return;
    for (QLabel* border : {ui->borderKnobA, ui->borderKnobB, ui->borderKnobC, ui->borderKnobD})
        border->setVisible(show);
}

void WidgetZd44Panel::drawKnobHover(QPoint p)
{
    for (const QLabel* slot : {ui->borderKnobA, ui->borderKnobB, ui->borderKnobC, ui->borderKnobD}) {
        const QRect r = slot->geometry();
        if (within(p.x(), r.x(), r.x() + r.width(), false) && within(p.y(), r.y(), r.y() + r.height(), false)) {
            m_knobHoverLabel->setGeometry(r);
            const QObjectList& stack = children();
            // raise() moves a widget to the end of its parent's child list, so the last two
            // entries show whether the focus label already lies on top with the hover label just
            // below. If so, restacking on each pointer event is spared.
            if (stack.size() < 2 || stack.last() != m_knobFocusLabel
                || stack.at(stack.size() - 2) != m_knobHoverLabel) {
                m_knobHoverLabel->raise();
                m_knobFocusLabel->raise();
            }
            m_knobHoverLabel->show();
            return;
        }
    }
    m_knobHoverLabel->hide();
}
