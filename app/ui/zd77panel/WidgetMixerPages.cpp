// The ZD77 panel editor's five touch pages: showing a page in the editor and
// on the panel, the page indicator with its 200 ms settle, page requests, and
// reordering pages by dragging a dot of the indicator.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "records/AppEventIds.h"

#include "OrvClock.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QButtonGroup>

namespace {

constexpr int kPageSettleMs = 200;
constexpr int kDotClickMs = 10;
// The dots' home positions, 35 apart, and their row.
constexpr int kDotHomeX[] = {516, 551, 586, 621, 656};
constexpr int kDotY = 397;
constexpr int kDotHalfWidth = 15;
constexpr int kDotStep = 35;
constexpr int kLineY = 396;
constexpr int kPages = 5;

} // namespace

QList<QPushButton*> WidgetMixer::pageDots() const
{
    return {ui->btnIndicatorPage0, ui->btnIndicatorPage1, ui->btnIndicatorPage2, ui->btnIndicatorPage3,
            ui->btnIndicatorPage4};
}

void WidgetMixer::setWidgetsBg(QImage image)
{
    m_virtualPanel->setHotkeyWidgetsBg(QPixmap::fromImage(image));
}

void WidgetMixer::setupBorderTransparency(int value, bool hide)
{
    m_virtualPanel->setBorderTransparency(value);
    m_virtualPanel->setBorderAutoHide(hide);
    m_virtualPanel->execBorderTransparency(false);
}

void WidgetMixer::setPageIndicatorShown(bool shown)
{
    if (shown)
        m_virtualPanel->showIndicatorPage();
    else
        m_virtualPanel->hideIndicatorPage();
    ui->btnIndicatorPageForward->setVisible(shown);
    ui->btnIndicatorPageBackward->setVisible(shown);
    for (QPushButton* dot : pageDots())
        dot->setVisible(shown);
}

void WidgetMixer::onIndicatorPageClicked(int page)
{
    setPageIndicatorShown(true);

    m_pageSwitching = true;
    m_currentPage = page;
    m_virtualPanel->setIndicatorPage(page);
    if (QAbstractButton* dot = m_pageIndicatorGroup ? m_pageIndicatorGroup->button(page) : nullptr)
        dot->setChecked(true);
    setWidgetsPageIndicatorUi();

    // A placed action dragged across pages keeps its editor widget.
    const bool draggingPlaced = m_isDragging && !m_isMoving && m_focusPlugin;
    for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList))
        if (w && !(draggingPlaced && w == m_focusPlugin))
            delete w.data();
    m_uiPluginWidgetList.clear();
    for (QLabel* label : {m_emptyBorderLabel, m_emptyBorderLabel2, m_focusBorderLabel, m_focusBorderLabel2})
        label->hide();
    if (draggingPlaced)
        m_uiPluginWidgetList.append(m_focusPlugin);
    else
        m_focusPlugin = nullptr;

    for (const QPointer<QWidget>& p : std::as_const(m_pluginWidgetList)) {
        if (!p || (draggingPlaced && p == m_selectedPlugin))
            continue;
        updatePluginPos(p, actionProperty(p, "page").toInt(), actionProperty(p, "x").toInt(),
                        actionProperty(p, "y").toInt());
    }
    setPluginInfoData(false);

    QVariantList list(100);
    list[5] = page;
    list[21] = m_currentWidgetsProfile.id;
    emit eventDidDispatch(this, AppEvent::EVENT_PROFILE_WIDGET_PAGE_CHANGED, list);
}

void WidgetMixer::setWidgetsPageIndicatorUi()
{
    for (QPushButton* dot : pageDots())
        dot->show();
    if (m_currentPage >= kPages - 1) {
        m_currentPage = kPages - 1;
        ui->btnIndicatorPageBackward->show();
        ui->btnIndicatorPageForward->hide();
    } else if (m_currentPage <= 0) {
        m_currentPage = 0;
        ui->btnIndicatorPageBackward->hide();
        ui->btnIndicatorPageForward->show();
    } else {
        ui->btnIndicatorPageBackward->show();
        ui->btnIndicatorPageForward->show();
    }
    if (m_pageSettleTimer)
        return; // the pending settle clears the flag
    m_pageSettleTimer = new QTimer;
    OrvClock::singleShot(kPageSettleMs, this, [this] {
        for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList)) {
            if (w) {
                w->raise();
                w->show();
            }
        }
        m_pageSettleTimer->deleteLater();
        m_pageSettleTimer = nullptr;
        m_pageSwitching = false;
        qCDebug(lcZd77Panel).noquote() << "[WidgetMixer] page" << m_currentPage << "settled";
    });
}

void WidgetMixer::switchWidgetsPage(AudioMixer::PageNumber page)
{
    if (unsigned(page) >= unsigned(kPages) || m_pageSwitching)
        return;
    // The page already shown, outside a group: nothing changes, so nothing
    // settles. Taking the settle here would drop the switch right behind it:
    // keys pressed together reach this in any order, each action's request
    // coming over a connection of its own.
    if (page == m_currentPage && m_groupStack.isEmpty())
        return;
    m_pageSwitching = true;
    if (page > m_currentPage)
        m_virtualPanel->triggerSwitchPageEffect(2);
    else if (page < m_currentPage)
        m_virtualPanel->triggerSwitchPageEffect(3);
    m_currentPage = page;
    m_virtualPanel->setIndicatorPage(page);
    onIndicatorPageClicked(page);
    setWidgetsPageIndicatorUi();
    m_groupStack.clear();
}

void WidgetMixer::updateWidgetsPage(int page)
{
    if (page < 0 || page >= kPages)
        return;
    m_currentPage = page;
    if (!m_groupStack.isEmpty())
        return; // shown when the group is left
    m_virtualPanel->setIndicatorPage(page);
    if (QAbstractButton* dot = m_pageIndicatorGroup ? m_pageIndicatorGroup->button(page) : nullptr)
        dot->setChecked(true);
    setWidgetsPageIndicatorUi();
}

int WidgetMixer::getCurrentIndicatorPage(int x)
{
    for (int page = 1; page < kPages; ++page)
        if (x == kDotHomeX[page])
            return page;
    return 0;
}

void WidgetMixer::drawIndicatorPageLine(int homeX, int cursorX)
{
    QWidget* line = ui->lineIndicatorPage;
    line->show();
    if ((cursorX >= homeX - 20 && cursorX <= homeX + 50) || (homeX == kDotHomeX[0] && cursorX <= kDotHomeX[0] - 1)
        || (homeX == kDotHomeX[4] && cursorX >= kDotHomeX[4] + 1)) {
        line->hide();
        return;
    }
    const QList<QPushButton*> dots = pageDots();
    const auto centre = [&dots](int i) { return dots.at(i)->x() + kDotHalfWidth; };
    int lineX = -1;
    for (int i = 0; i < kPages - 1 && lineX < 0; ++i)
        if (cursorX > centre(i) && cursorX < centre(i + 1))
            lineX = kDotHomeX[i + 1] - 3;
    if (lineX < 0 && cursorX > centre(kPages - 1))
        lineX = kDotHomeX[kPages - 1] + 32;
    if (lineX < 0 && cursorX < centre(0))
        lineX = kDotHomeX[0] - 3;
    if (lineX >= 0)
        line->setGeometry(lineX, kLineY, 2, 8);
}

void WidgetMixer::switchIndicatorPage(int homeX, int releaseX)
{
    if (m_draggedIndicator < 0 || m_draggedIndicator >= kPages || !m_pageIndicatorGroup)
        return;
    const QList<QPushButton*> dots = pageDots();
    QPushButton* dragged = dots.at(m_draggedIndicator);
    if (releaseX >= homeX - 20 && releaseX <= homeX + 50) {
        dragged->move(homeX, kDotY);
        return;
    }
    if (homeX == kDotHomeX[0] && releaseX <= kDotHomeX[0] - 1) {
        dots.at(0)->move(kDotHomeX[0], kDotY);
        return;
    }
    if (homeX == kDotHomeX[4] && releaseX >= kDotHomeX[4] + 1) {
        dots.at(4)->move(kDotHomeX[4], kDotY);
        return;
    }

    if (ui->lineIndicatorPage->isVisible()) {
        const int lineX = ui->lineIndicatorPage->x();
        if (releaseX < homeX) {
            for (QPushButton* dot : dots)
                if (dot->x() > lineX && dot->x() < homeX)
                    dot->move(dot->x() + kDotStep, dot->y());
            dragged->move(lineX + 3, dragged->y());
        } else if (releaseX > homeX) {
            for (QPushButton* dot : dots)
                if (dot->x() > homeX && dot->x() < lineX)
                    dot->move(dot->x() - kDotStep, dot->y());
            dragged->move(lineX - 32, dragged->y());
        }
    }

    m_pageIndicatorGroup->blockSignals(true);
    updateSwitchPageData(dots, getPageWidgetList());
    ui->lineIndicatorPage->hide();
    const int newIndex = getCurrentIndicatorPage(dragged->x());
    for (int i = 0; i < kPages; ++i)
        dots.at(i)->move(kDotHomeX[i], kDotY);
    OrvClock::singleShot(kDotClickMs, this, [this, newIndex] {
        m_pageIndicatorGroup->blockSignals(false);
        pageDots().at(newIndex)->click();
    });
    emit eventDidDispatch(this, AppEvent::EVENT_GA_CHANGE_PAGE_POS, QVariant(QString()));
}

QList<QList<QWidget*>> WidgetMixer::getPageWidgetList() const
{
    QList<QList<QWidget*>> pages(kPages);
    for (const QPointer<QWidget>& p : m_pluginWidgetList) {
        if (!p)
            continue;
        // The creator sets no slot kind: function-key actions are also told
        // apart by their grid values, so a reorder never moves them.
        if (actionProperty(p, "slot").toString() == QLatin1String("function_key")
            || actionProperty(p, "x").toInt() >= 100 || actionProperty(p, "y").toInt() >= 100)
            continue;
        const int page = actionProperty(p, "page").toInt();
        if (page >= 0 && page < kPages)
            pages[page].append(p);
    }
    return pages;
}

void WidgetMixer::updateSwitchPageData(QList<QPushButton*> dots, QList<QList<QWidget*>> pages)
{
    for (qsizetype i = 0; i < dots.size(); ++i) {
        const int home = i < kPages ? kDotHomeX[i] : 0;
        if (!dots.at(i) || dots.at(i)->x() == home)
            continue;
        const int newPage = getCurrentIndicatorPage(dots.at(i)->x());
        const QList<QWidget*> moved = i < pages.size() ? pages.at(i) : QList<QWidget*>();
        for (QWidget* w : moved) {
            if (!w)
                continue;
            QVariantList list(100);
            list[0] = w->objectName();
            list[3] = QStringLiteral("widget");
            list[5] = newPage;
            list[6] = actionProperty(w, "x");
            list[7] = actionProperty(w, "y");
            list[11] = actionProperty(w, "groupId");
            emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_UPDATE_PLUGIN, list);
            setActionProperty(w, "page", newPage);
        }
    }
}

bool WidgetMixer::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pageSwitching)
        return false;
    if (watched == ui->bgWidgets) {
        hoverOverPanel();
        return false;
    }
    const QList<QPushButton*> dots = pageDots();
    const int k = int(dots.indexOf(qobject_cast<QPushButton*>(watched)));
    if (k < 0)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_draggedIndicator = k;
        dots.at(k)->raise();
        break;
    case QEvent::MouseMove:
        if (m_draggedIndicator == k) {
            const QPoint p = mapFromGlobal(QCursor::pos());
            dots.at(k)->setGeometry(p.x() - kDotHalfWidth, p.y() - 2, 30, 6);
            drawIndicatorPageLine(kDotHomeX[k], p.x());
        }
        break;
    case QEvent::MouseButtonRelease:
        switchIndicatorPage(kDotHomeX[k], mapFromGlobal(QCursor::pos()).x());
        m_draggedIndicator = -1;
        break;
    default: break;
    }
    return false;
}
