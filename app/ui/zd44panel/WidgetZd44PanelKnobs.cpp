// The four knob slots of the ZD44 panel editor: the hover and focus pictures
// over the slots, the selection of a knob action and its property view, the
// placing of the knob widgets the dealer hands back, a new knob action from
// the drawer (415), moves (417) and changes of places (418 twice), and the
// overlap tests behind them. The editor never makes or deletes a knob action:
// the ZD44 dealer does, and hands the widgets back through the UI facade.

#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"

#include "records/AppEventIds.h"
#include "ui/zd44panel/Zd44PanelLog.h"
#include "ui/zd44panel/Zd44PanelParts.h"

#include <QtGui/QPixmap>

using namespace Zd44Panel;

namespace {

// Slots are numbered 0 to 3 for A to D, and the arrays of labels and pictures below follow that
// order.
constexpr int kSlots = 4;

// Resource paths of one slot's name picture, for the plain and the focused state.
struct NamePictures
{
    const char* normal;
    const char* focused;
};

constexpr NamePictures kNamePictures[kSlots] = {
    {":/images/img_knob_name_a.svg", ":/images/img_knob_name_a_f.svg"},
    {":/images/img_knob_name_b.svg", ":/images/img_knob_name_b_f.svg"},
    {":/images/img_knob_name_c.svg", ":/images/img_knob_name_c_f.svg"},
    {":/images/img_knob_name_d.svg", ":/images/img_knob_name_d_f.svg"},
};

// All four comparisons strict; right() and bottom() are the last pixel.
bool knobOverlaps(const QWidget* knob, const QRect& r)
{
    // A slot at x 0 and 100 wide has right() 99, so a knob starting at x 99 does not overlap it,
    // but one at x 98 does. Neighbours that merely touch are therefore not counted as overlapping.
    return knob->x() < r.right() && r.left() < knob->x() + knob->width() && knob->y() < r.bottom()
           && r.top() < knob->y() + knob->height();
}

} // namespace

// --- Placing --------------------------------------------------------------------

void WidgetZd44Panel::placeKnob(QWidget* widget, int slot)
{
    // setParent() hides a widget, so show() has to come after it.
    widget->setParent(this);
    widget->raise();
    widget->show();
    // The two pictures are raised after the knob, or the knob just placed would cover them.
    m_knobFocusLabel->raise();
    m_knobHoverLabel->raise();
    m_knobList.append(widget);
    const QLabel* knobSlots[] = {ui->imgKnobA, ui->imgKnobB, ui->imgKnobC, ui->imgKnobD};
    // A slot outside 0 to 3 leaves the knob listed and shown with the geometry it came with.
    if (slot >= 0 && slot < kSlots)
        widget->setGeometry(knobSlots[slot]->geometry());
}

// Places a knob without selecting it, and clears the focus and the property view.
void WidgetZd44Panel::setupZd44KnobPos(QWidget* widget, int slot)
{
    if (!widget)
        return;
    placeKnob(widget, slot);
    hideKnobFocus();
    setKnobInfoData(false);
}

// Places a knob that has just been created and, in knob mode, selects it as a click would. In
// another mode it is just placed.
void WidgetZd44Panel::createZd44KnobPos(QWidget* widget, int slot)
{
    if (!widget)
        return;
    placeKnob(widget, slot);
    if (m_editMode != KnobMode)
        return;
    m_selectedKnob = widget;
    drawKnobFocus(widget->pos());
    // Finds the knob again by comparing its rectangle with the focus picture's, and clears the
    // selection if none matches. The knob took its rectangle from an imgKnob label and the focus
    // from a borderKnob label, so the two labels of a slot must have equal geometry.
    showKnobInfo();
    // showKnobInfo() grabs the mouse for a drag; no button is held on a knob that was just
    // created, so the grab is given back.
    if (m_selectedKnob)
        m_selectedKnob->releaseMouse();
    setKnobInfoData(!m_selectedKnob.isNull());
}

// --- Pictures ---------------------------------------------------------------------

void WidgetZd44Panel::drawKnobHoverBorder(QPoint p)
{
    const QLabel* left = ui->imgKnobHoverL;
    const QLabel* right = ui->imgKnobHoverR;
    // The accepted area runs from the left label's x to the right label's x, and over the right
    // label's height. With x 20 and 420, y 300 and height 80, it takes points from 20 to 420 and
    // from 300 to 380, ends included.
    if (left->x() <= p.x() && p.x() <= right->x() && right->y() <= p.y() && p.y() <= right->y() + right->height()) {
        drawKnobHover(p);
        setCursor(Qt::CrossCursor);
        return;
    }
    // A hidden hover picture also tells checkNewKnobPosition() that there is no slot to drop on.
    m_knobHoverLabel->hide();
    setCursor(Qt::ForbiddenCursor);
}

// Gives one slot the focused name picture and the others the normal one. No slot has the number
// -1, so passing it resets all four.
void WidgetZd44Panel::setKnobNamePictures(int focusedSlot)
{
    QLabel* names[] = {ui->iconKnobA, ui->iconKnobB, ui->iconKnobC, ui->iconKnobD};
    for (int k = 0; k < kSlots; ++k) {
        const char* picture = k == focusedSlot ? kNamePictures[k].focused : kNamePictures[k].normal;
        names[k]->setPixmap(QPixmap(QLatin1String(picture)));
    }
}

// Moves the focus picture to the slot under the point, or hides it when the point is in none.
// Should a point lie on the edge of two slots, the first in the order A to D gets it.
void WidgetZd44Panel::drawKnobFocus(QPoint p)
{
    setKnobNamePictures(-1);
    const QLabel* borders[] = {ui->borderKnobA, ui->borderKnobB, ui->borderKnobC, ui->borderKnobD};
    for (int k = 0; k < kSlots; ++k) {
        const QRect r = borders[k]->geometry();
        // Edges included on the far side too: one pixel right of or below
        // the slot still counts.
        if (r.x() <= p.x() && p.x() <= r.x() + r.width() && r.y() <= p.y() && p.y() <= r.y() + r.height()) {
            m_knobFocusLabel->setGeometry(r);
            m_knobFocusLabel->raise();
            m_knobFocusLabel->show();
            // An empty slot can have the focus frame, but its name is highlighted just when a knob
            // lies on it.
            if (!getKnobOverlayId(r).isEmpty())
                setKnobNamePictures(k);
            return;
        }
    }
    m_knobFocusLabel->hide();
}

void WidgetZd44Panel::hideKnobFocus()
{
    m_knobHoverLabel->hide();
    m_knobFocusLabel->hide();
    setKnobNamePictures(-1);
}

// --- Selection and property panel ---------------------------------------------------

void WidgetZd44Panel::showKnobInfo()
{
    m_selectedKnob = nullptr;
    if (m_knobFocusLabel->isVisible()) {
        const QRect focus = m_knobFocusLabel->geometry();
        for (const QPointer<QWidget>& knob : std::as_const(m_knobList)) {
            if (!knob || knob->geometry() != focus)
                continue;
            m_selectedKnob = knob;
            knob->raise();
            knob->grabMouse();
            m_knobFocusLabel->raise();
            m_knobFocusLabel->show();
            // The rectangle the knob starts from; updateKnob() works out the old slot from it and
            // sends a displaced knob there.
            m_selectedKnobRect = knob->geometry();
            emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_SHOW_KNOB_INFO, QVariant(knob->objectName()));
            // Leaves the loop right after the message, as its handler may have changed m_knobList.
            break;
        }
        // The hub may have cleared the selection while it handled 416.
        if (m_selectedKnob)
            return;
    }
    m_knobFocusLabel->hide();
}

// With true it just enables the delete button. With false it disables the button, shows the empty
// property view and also drops the selection, so callers must not rely on m_selectedKnob
// afterwards.
void WidgetZd44Panel::setKnobInfoData(bool hasInfo)
{
    ui->btnDeletePlugin->setEnabled(true);
    if (hasInfo)
        return;
    ui->btnDeletePlugin->setEnabled(false);
    ui->lblPluginInfoTitle->setText(tr("LAB_SETBLOCK_TITLE_KNOBS"));
    showEmptyInfoCell(EmptyCellSide::Knob, tr("LAB_SETBLOCK_EMPTY_KNOBS_IFO"), ui->widgetPluginInfo);
    m_selectedKnob = nullptr;
    qCDebug(lcZd44Panel) << "setPluginInfoData().WRONG...display message!!!..LEAVE_PROPERTY";
}

void WidgetZd44Panel::setupKnobInfo(QWidget* view)
{
    if (!m_selectedKnob || !view)
        return;
    view->setParent(ui->widgetPluginInfo);
    view->show();
    view->raise();
    // The view's object name is passed as the action's id when its title is looked up.
    ui->lblPluginInfoTitle->setText(actionProperty(m_selectedKnob, view->objectName(), "title").toString());
}

// --- New knob action, moves and changes of places -------------------------------------

void WidgetZd44Panel::checkNewKnobPosition()
{
    const QRect slot = m_knobHoverLabel->geometry();
    bool create = true;
    if (!m_knobHoverLabel->isHidden() && isKnobOverlay(slot)) {
        // The occupant goes only when the user agrees (or chose not to be
        // asked), as on the touch grid.
        const QString occupant = getKnobOverlayId(slot);
        // While the dragged picture held the mouse, the dialog below could not be clicked.
        if (m_newPluginWidget)
            m_newPluginWidget->releaseMouse();
        if (m_skipOverlayConfirm) {
            QVariantList list = eventList();
            list[24] = occupant;
            eventReceived(nullptr, AppEvent::PLUGIN_TASK_OVERWRITE_KNOB, list);
        } else {
            create = askConfirmation(AppEvent::PLUGIN_TASK_OVERWRITE_KNOB, {occupant}, QString()) == kConfirmed;
        }
    }
    // The hover picture is tested again because the dialog or the hub may have hidden it in the
    // meantime.
    if (create && !m_knobHoverLabel->isHidden())
        createKnob();
    cancelNewPlugin();
}

// Just sends the request with title, slot and profile; the finished widget comes back through
// createZd44KnobPos().
void WidgetZd44Panel::createKnob()
{
    if (!m_newPluginWidget)
        return;
    const QString category = m_newPluginWidget->objectName();
    int slot = 0;
    rect2KnobGrid(m_knobHoverLabel->geometry(), slot);
    QVariantList list = eventList();
    list[1] = category;
    // The dragged picture has the category as its object name, and the title in a property named
    // after that category.
    list[2] = m_newPluginWidget->property(category.toUtf8().constData()).toString();
    list[6] = slot;
    list[21] = m_currentKnobProfile.id;
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_CREATE_KNOB, list);
}

// Reports the end of a knob's drag. The new slot comes from where the knob is now, the old one
// from m_selectedKnobRect; dropping it back on its own slot sends nothing.
void WidgetZd44Panel::updateKnob()
{
    if (!m_selectedKnob)
        return;
    int newSlot = 0;
    int oldSlot = 0;
    rect2KnobGrid(m_selectedKnob->geometry(), newSlot);
    rect2KnobGrid(m_selectedKnobRect, oldSlot);
    if (newSlot == oldSlot)
        return;
    const auto moveList = [this](const QString& id, int slot) {
        QVariantList list = eventList();
        list[21] = m_currentKnobProfile.id;
        list[24] = id;
        list[6] = slot;
        return list;
    };
    const QRect target = m_knobHoverLabel->geometry();
    if (isKnobSwitchOverlay(target)) {
        QWidget* other = getKnobById(getKnobSwitchId(target));
        if (other) {
            // For a move from slot 0 to slot 2, the knob found in slot 2 gets the rectangle of
            // slot 0 and is reported with slot 0; then the moved knob is reported with slot 2.
            other->setGeometry(m_selectedKnobRect);
            emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_SWITCH_KNOB, moveList(other->objectName(), oldSlot));
        }
        // Tested again, since the handler of the first message may have cleared the selection.
        if (m_selectedKnob)
            emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_SWITCH_KNOB,
                                  moveList(m_selectedKnob->objectName(), newSlot));
        return;
    }
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_UPDATE_KNOB, moveList(m_selectedKnob->objectName(), newSlot));
}

// --- Overlap tests ------------------------------------------------------------------

QString WidgetZd44Panel::lastKnobOverlapping(QRect r, const QWidget* skip) const
{
    QString id;
    for (const QPointer<QWidget>& knob : m_knobList)
        if (knob && knob.data() != skip && knobOverlaps(knob, r))
            id = knob->objectName();
    return id;
}

bool WidgetZd44Panel::isKnobOverlay(QRect r) const
{
    for (const QPointer<QWidget>& knob : m_knobList)
        if (knob && knobOverlaps(knob, r))
            return true;
    return false;
}

QString WidgetZd44Panel::getKnobOverlayId(QRect r) const
{
    return lastKnobOverlapping(r, nullptr);
}

// Leaves out the selected knob, which would otherwise overlap the very slot it is being dropped on
// and look like a second knob there.
bool WidgetZd44Panel::isKnobSwitchOverlay(QRect r) const
{
    for (const QPointer<QWidget>& knob : m_knobList)
        if (knob && knob.data() != m_selectedKnob.data() && knobOverlaps(knob, r))
            return true;
    return false;
}

QString WidgetZd44Panel::getKnobSwitchId(QRect r) const
{
    return lastKnobOverlapping(r, m_selectedKnob);
}
