#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"

#include "ui/PanelFrames.h"
#include "ui/PanelPreview.h"
#include "ui/PanelRenderCache.h"
#include "ui/PanelTicker.h"
#include "ui/UiPopupFactory.h"
#include "ui/shell/HotKeyCellStyle.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd44panel/Zd44PanelLog.h"
#include "ui/zd44panel/Zd44PanelParts.h"

#include "records/AppEventIds.h"

#include "KxJpegEncoderVT.h"
#include "OrvClock.h"

#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListView>
#include <utility>

namespace {

constexpr int kPreviewTicks = 4;
constexpr int kPageFlipTicks = 25;
constexpr int kCellGap = 4;
constexpr int kFirstPage = 0;
constexpr int kLastPage = 4;
constexpr int kHomePage = 2;
// Page-change effects of the virtual panel.
constexpr int kEffectHome = 0;
constexpr int kEffectNext = 2;
constexpr int kEffectPrevious = 3;

bool isPage(int page)
{
    return page >= kFirstPage && page <= kLastPage;
}

} // namespace

WidgetZd44Panel::WidgetZd44Panel(QWidget* parent)
    : QWidget(parent), ui(new Ui_WidgetZd44Panel),
      m_frames(std::make_unique<PanelFrames::FrameOutlet>(
          this, kJpegQuality,
          QRect(WidgetZd44VirtualPanel::kScreenX, WidgetZd44VirtualPanel::kScreenY,
                WidgetZd44VirtualPanel::kScreenWidth, WidgetZd44VirtualPanel::kScreenHeight),
          [this] { return !m_deviceConnected; },
          [](int status) {
              qCWarning(lcZd44Panel).noquote() << "[WidgetZd44Panel][onTouchPanelRender] frame not encoded:" << status;
          }))
{
    ui->setupUi(this);
    // The drawer's rows take their looks from the list.
    HotKeyCellStyles::styleList(ui->listWidgetComDrawer);
    setFocusPolicy(Qt::StrongFocus);

    // Named after their members, so that they can be told apart when the
    // panel is looked into.
    const std::pair<QLabel**, const char*> labels[] = {{&m_emptyHoverBorder, "emptyHoverBorder"},
                                                       {&m_emptyHoverShade, "emptyHoverShade"},
                                                       {&m_pageSwitchHint, "pageSwitchHint"},
                                                       {&m_focusBorder, "focusBorder"},
                                                       {&m_focusShade, "focusShade"},
                                                       {&m_knobHoverLabel, "knobHoverLabel"},
                                                       {&m_knobFocusLabel, "knobFocusLabel"}};
    for (const auto& [label, name] : labels) {
        *label = new QLabel(this);
        (*label)->setObjectName(QLatin1String(name));
        (*label)->hide();
        // Decorations: the pointer reaches the placeholders under them.
        (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_knobHoverLabel->setPixmap(QPixmap(QStringLiteral(":/images/component_btn_knob_hover_m.svg")));
    m_knobFocusLabel->setPixmap(QPixmap(QStringLiteral(":/images/component_btn_knob_hover_f.svg")));
    m_knobFocusLabel->raise();

    m_virtualPanel = new WidgetZd44VirtualPanel(nullptr);
    m_virtualPanel->setParent(ui->widgetVirtualContainer);
    m_virtualPanel->show();

    // The copy, paste and delete pop-up comes with the popup factory.

    m_timer = new PanelTicker(this, int(OrvClock::scaled(kRenderIntervalMs)), [this] {
        onTouchPanelRender();
        onSwitchPageFocus();
        return renderWorkPending();
    });

    ui->bgWidgets->installEventFilter(this);
    setAcceptDrops(true);
    m_appDragActive = false;
    m_dropAppName = QLatin1String("");
    m_dropAppIcon = QLatin1String("");
    m_dropAppPath = QLatin1String("");
}

WidgetZd44Panel::~WidgetZd44Panel()
{
    // The preview's view is a child of a label this panel watches: it goes
    // while the panel's event filter can still read the form.
    m_preview.reset();
    m_pluginCategory.clear();
    // Action widgets belong to the plug-in system and the knob controller:
    // they outlive the panel, hidden and without parent.
    for (QList<QPointer<QWidget>>* list : {&m_pluginList, &m_uiPluginList, &m_knobList}) {
        for (QPointer<QWidget>& widget : *list) {
            if (widget) {
                widget->hide();
                widget->setParent(nullptr);
            }
        }
    }
    // Placeholders are the panel's own: those taken out above go now.
    for (const QPointer<QWidget>& placeholder : std::as_const(m_uiPluginList))
        delete placeholder.data();
    m_uiPluginList.clear();
    delete m_timer;
    m_timer = nullptr;
    delete ui;
}

void WidgetZd44Panel::initUi()
{
    m_comDrawerList = ui->listWidgetComDrawer;
    m_hotkeyTitlebar = ui->widgetHotkeyTitlebar;
    m_knobTitlebar = ui->widgetKnobTitlebar;
    m_profileCombo = ui->cbProfileList;
    m_profileCombo->setView(new QListView());

    connectProfileButtons();

    setPluginInfoData(false);

    m_pageButtonGroup = new QButtonGroup(this);
    m_pageButtonGroup->setExclusive(true);
    const QList<QPushButton*> pages = {ui->btnIndicatorPage0, ui->btnIndicatorPage1, ui->btnIndicatorPage2,
                                       ui->btnIndicatorPage3, ui->btnIndicatorPage4};
    for (int i = 0; i < pages.size(); ++i)
        m_pageButtonGroup->addButton(pages.at(i), i);
    connect(m_pageButtonGroup, &QButtonGroup::idClicked, this, &WidgetZd44Panel::onIndicatorPageClicked);

    connect(ui->btnIndicatorPageBackward, &QPushButton::clicked, this, &WidgetZd44Panel::onPageBackward);
    connect(ui->btnIndicatorPageForward, &QPushButton::clicked, this, &WidgetZd44Panel::onPageForward);
}

void WidgetZd44Panel::setPopupFactory(UiPopupFactory* factory)
{
    if (factory)
        m_popupFactory = factory;
    if (!factory || m_ctrlMenu)
        return;
    UiPopupFactory::Request request;
    request.parent = this;
    m_ctrlMenu = factory->makeForPanel(UiPopupFactory::PluginCtrlMenu, request);
    if (m_ctrlMenu)
        connect(m_ctrlMenu, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
                SLOT(eventReceived(QObject*, int, QVariant)));
}

void WidgetZd44Panel::updateDeviceConnected(bool connected)
{
    m_deviceConnected = connected;
    if (connected)
        m_frames->deviceCame();
    m_timer->wake();
}

// --- Grid geometry ------------------------------------------------------------

void WidgetZd44Panel::rect2Grid(QRect rect, int& x, int& y) const
{
    const QLabel* columns[] = {ui->imgFK_00, ui->imgFK_10, ui->imgFK_20, ui->imgFK_30, ui->imgFK_40};
    for (int c = 0; c < 5; ++c) {
        const QRect cell = columns[c]->geometry();
        if (rect.left() < cell.x() + cell.width()) {
            x = c;
            break;
        }
    }
    const QLabel* rows[] = {ui->imgFK_00, ui->imgFK_01, ui->imgFK_02};
    for (int r = 0; r < 3; ++r) {
        const QRect cell = rows[r]->geometry();
        if (rect.top() < cell.y() + cell.height()) {
            y = r;
            return;
        }
    }
    if (rect.height() >= 112)
        y = 2;
    else if (rect.height() >= 54)
        y = 3;
}

void WidgetZd44Panel::rect2Coordinate(QRect rect, int& x, int& y, bool& pageSwitch) const
{
    const int w = rect.width();
    const int h = rect.height();
    const int cx = rect.left() + w / 2;
    const int cy = rect.top() + h / 2;
    const auto right = [](const QWidget* widget) { return widget->x() + widget->width(); };
    const auto bottom = [](const QWidget* widget) { return widget->y() + widget->height(); };

    if (cx >= right(ui->imgFK_40) && cx <= ui->imgHotkeyHoverR->x()) {
        x = ui->btnIndicatorPageForward->x();
        y = ui->btnIndicatorPageForward->y();
        pageSwitch = true;
        return;
    }
    if (cx >= right(ui->imgHotkeyHoverL) && cx <= ui->imgFK_00->x()) {
        x = ui->btnIndicatorPageBackward->x();
        y = ui->btnIndicatorPageBackward->y();
        pageSwitch = true;
        return;
    }

    if (w >= 391) {
        x = ui->imgFK_00->x();
    } else if (cx > ui->imgFK_10->x() && w >= 312) {
        x = ui->imgFK_10->x();
    } else if (cx > ui->imgFK_30->x() && w >= 233) {
        x = ui->imgFK_20->x();
    } else if (cx > ui->imgFK_30->x() && w >= 154) {
        x = ui->imgFK_30->x();
    } else {
        for (const QLabel* column : {ui->imgFK_00, ui->imgFK_10, ui->imgFK_20, ui->imgFK_30, ui->imgFK_40}) {
            if (rect.left() + column->width() / 2 < right(column)) {
                x = column->x();
                break;
            }
        }
    }

    if (h >= 228) {
        y = ui->imgFK_00->y();
    } else if (cy > ui->imgFK_01->y() && h >= 170) {
        y = ui->imgFK_01->y();
    } else if (cy > ui->imgFK_02->y() && h >= 112) {
        y = ui->imgFK_02->y();
    } else {
        y = ui->imgFK_03->y();
        for (const QLabel* row : {ui->imgFK_00, ui->imgFK_01, ui->imgFK_02}) {
            if (rect.top() + row->height() / 2 < bottom(row)) {
                y = row->y();
                break;
            }
        }
    }
}

void WidgetZd44Panel::rect2KnobGrid(QRect rect, int& slot) const
{
    const QLabel* knobSlots[] = {ui->imgKnobA, ui->imgKnobB, ui->imgKnobC, ui->imgKnobD};
    for (int k = 0; k < 4; ++k) {
        if (rect.left() < knobSlots[k]->x() + knobSlots[k]->width()) {
            slot = k;
            return;
        }
    }
}

// --- Touch triggers -------------------------------------------------------------

QRect WidgetZd44Panel::cellRect(int column, int row) const
{
    const QRect first = ui->imgFK_00->geometry();
    return QRect(first.x() + column * (first.width() + kCellGap), first.y() + row * (first.height() + kCellGap),
                 first.width(), first.height());
}

void WidgetZd44Panel::triggerScreenPlugin(int column, int row)
{
    execPluginAction(cellRect(column, row));
}

void WidgetZd44Panel::execPluginAction(QRect cell)
{
    // QRect's right() and bottom() are the inclusive last pixel.
    for (const QPointer<QWidget>& placeholder : std::as_const(m_uiPluginList)) {
        if (!placeholder)
            continue;
        const QRect p = placeholder->geometry();
        if (p.x() <= cell.left() && p.x() + p.width() >= cell.right() && p.y() <= cell.top()
            && p.y() + p.height() >= cell.bottom()) {
            emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION, QVariant(placeholder->objectName()));
            return;
        }
        qCDebug(lcZd44Panel) << "execPluginAction(QRect rect) : None Plugin";
    }
}

QString WidgetZd44Panel::getPluginIdWithPos(int column, int row) const
{
    const QRect cell = cellRect(column, row);
    for (const QPointer<QWidget>& placeholder : m_uiPluginList) {
        if (!placeholder)
            continue;
        const QRect p = placeholder->geometry();
        if (p.x() <= cell.right() && cell.left() <= p.x() + p.width() && p.y() <= cell.bottom()
            && cell.top() <= p.y() + p.height())
            return placeholder->objectName();
        qCDebug(lcZd44Panel) << "getPluginId : None Plugin";
    }
    return QString();
}

// --- Panel frames ---------------------------------------------------------------

void WidgetZd44Panel::onTouchPanelRender()
{
    if (!m_deviceConnected)
        return;
    if (!m_frameCache) {
        const QSize size(WidgetZd44VirtualPanel::kWidth, WidgetZd44VirtualPanel::kHeight);
        m_frameCache = std::make_unique<PanelRenderCache>(size);
        m_preview = std::make_unique<PanelPreview>(size);
    }
    // Only what changed since the last tick is rendered again; an unchanged
    // panel costs a look at its widgets.
    // The virtual panel is rendered from its own origin: the editor stands
    // off its container's origin (right of the drawer's strip), and that
    // offset must not shift the frames the device shows.
    if (m_frameCache->refresh(*m_virtualPanel, QPoint())) {
        m_preview->changed(m_frameCache->lastComposed());
        m_previewStale = true;
        m_frameStale = true;
    }

    if (m_dragging) {
        showPreview();
    } else {
        bool previewed = false;
        if (m_renderTick % kPreviewTicks == 0) {
            showPreview();
            previewed = true;
        }
        if (m_frameStale) {
            if (!previewed && m_renderTick % 2 == 0)
                showPreview();
            // Encoded off this thread; handed over when it comes back, if
            // its bytes are new to the device.
            m_frameStale = false;
            m_frames->pictureChanged(m_frameCache->picture());
        }
        m_frames->handOverWaiting();
    }
    ++m_renderTick;
}

void WidgetZd44Panel::showPreview()
{
    if (!m_previewStale)
        return;
    m_preview->show(*ui->bgWidgets, m_frameCache->picture());
    m_previewStale = false;
}

QImage WidgetZd44Panel::panelPicture() const
{
    return m_frameCache ? m_frameCache->picture() : QImage();
}

void WidgetZd44Panel::setFrameHandler(std::function<void(QByteArray)> handler)
{
    m_frames->setHandler(std::move(handler));
    m_timer->wake();
}

bool WidgetZd44Panel::renderWorkPending() const
{
    // The page flips at the grid edge also without a controller.
    if (m_dragging || m_pageSwitchHint->isVisible())
        return true;
    if (!m_deviceConnected)
        return false;
    return m_previewStale || m_frameStale || m_frames->busy();
}

// --- Pages ----------------------------------------------------------------------

void WidgetZd44Panel::onSwitchPageFocus()
{
    if (!m_pageSwitchHint->isVisible()) {
        m_pageSwitchTick = 0;
        return;
    }
    ++m_pageSwitchTick;
    const int hintX = m_pageSwitchHint->x();
    if (ui->btnIndicatorPageBackward->isHidden() && hintX < ui->imgFK_00->x())
        m_pageSwitchHint->hide();
    else if (ui->btnIndicatorPageForward->isHidden() && hintX > ui->imgFK_40->x())
        m_pageSwitchHint->hide();
    if (m_pageSwitchTick % kPageFlipTicks != 0)
        return;
    const bool backward = hintX < ui->imgFK_00->x();
    const int target = backward ? m_currentPage - 1 : m_currentPage + 1;
    if (!isPage(target))
        return;
    m_virtualPanel->triggerSwitchPageEffect(backward ? kEffectPrevious : kEffectNext);
    showPage(target);
}

void WidgetZd44Panel::showPage(int page)
{
    m_currentPage = page;
    m_virtualPanel->setIndicatorPage(m_currentPage);
    onIndicatorPageClicked(m_currentPage);
    setWidgetsPageIndicatorUi();
}

void WidgetZd44Panel::onPageBackward()
{
    if (!isPage(m_currentPage - 1))
        return;
    m_virtualPanel->triggerSwitchPageEffect(kEffectPrevious);
    showPage(m_currentPage - 1);
}

void WidgetZd44Panel::onPageForward()
{
    if (!isPage(m_currentPage + 1))
        return;
    m_virtualPanel->triggerSwitchPageEffect(kEffectNext);
    showPage(m_currentPage + 1);
}

void WidgetZd44Panel::switchWidgetsPage(int code)
{
    switch (code) {
    case kEffectPrevious:
        if (m_currentPage > kFirstPage) {
            m_virtualPanel->triggerSwitchPageEffect(kEffectPrevious);
            showPage(m_currentPage - 1);
        }
        return;
    case kEffectNext:
        if (m_currentPage < kLastPage) {
            m_virtualPanel->triggerSwitchPageEffect(kEffectNext);
            showPage(m_currentPage + 1);
        }
        return;
    case kEffectHome:
        m_virtualPanel->triggerSwitchPageEffect(kEffectHome);
        showPage(kHomePage);
        return;
    default: showPage(m_currentPage); return;
    }
}

void WidgetZd44Panel::switchWidgetsPage(AudioMixer::PageNumber page)
{
    const int target = int(page);
    if (!isPage(target))
        return;
    if (target > m_currentPage)
        m_virtualPanel->triggerSwitchPageEffect(kEffectNext);
    else if (target < m_currentPage)
        m_virtualPanel->triggerSwitchPageEffect(kEffectPrevious);
    showPage(target);
}

void WidgetZd44Panel::onIndicatorPageClicked(int page)
{
    // No caller passes another page; one that did would leave the panel on a
    // page it cannot show.
    if (!isPage(page))
        return;
    m_currentPage = page;
    m_virtualPanel->setIndicatorPage(page);
    if (QAbstractButton* button = m_pageButtonGroup ? m_pageButtonGroup->button(page) : nullptr)
        button->setChecked(true);
    setWidgetsPageIndicatorUi();

    const bool movingPlaced = m_dragging && !m_newPluginWidget;
    QWidget* moved = movingPlaced ? m_selectedUiPlugin.data() : nullptr;
    dropUiPlugins(moved);
    for (QLabel* frame : {m_emptyHoverBorder, m_emptyHoverShade, m_focusBorder, m_focusShade})
        frame->hide();
    if (moved)
        m_uiPluginList.append(moved);
    else
        m_selectedUiPlugin = nullptr;

    const QList<QPointer<QWidget>> widgets = m_pluginList;
    for (const QPointer<QWidget>& widget : widgets) {
        if (!widget || (movingPlaced && widget == m_selectedPlugin))
            continue;
        const QString id = widget->objectName();
        updatePluginPos(widget, Zd44Panel::actionProperty(widget, id, "page").toInt(),
                        Zd44Panel::actionProperty(widget, id, "x").toInt(),
                        Zd44Panel::actionProperty(widget, id, "y").toInt());
    }
    setPluginInfoData(false);

    QVariantList list(100);
    list[21] = m_currentWidgetsProfile.id;
    list[5] = m_currentPage;
    emit eventDidDispatch(this, AppEvent::EVENT_PROFILE_WIDGET_PAGE_CHANGED, list);
}

void WidgetZd44Panel::dropUiPlugins(QWidget* keep)
{
    // The placeholders of the page left behind are no longer used; the one
    // travelling with a moved action is kept.
    for (const QPointer<QWidget>& placeholder : std::as_const(m_uiPluginList)) {
        if (placeholder && placeholder != keep) {
            placeholder->hide();
            placeholder->deleteLater();
        }
    }
    m_uiPluginList.clear();
}

void WidgetZd44Panel::setWidgetsPageIndicatorUi()
{
    if (m_currentPage >= kLastPage) {
        m_currentPage = kLastPage;
        ui->btnIndicatorPageBackward->show();
        ui->btnIndicatorPageForward->hide();
    } else if (m_currentPage > kFirstPage) {
        ui->btnIndicatorPageBackward->show();
        ui->btnIndicatorPageForward->show();
    } else {
        m_currentPage = kFirstPage;
        ui->btnIndicatorPageBackward->hide();
        ui->btnIndicatorPageForward->show();
    }
}

void WidgetZd44Panel::setTouchEffect(bool on)
{
    m_virtualPanel->setTouchEffect(on);
}

void WidgetZd44Panel::triggerTouchEffect(float fx, float fy)
{
    m_virtualPanel->triggerTouchEffect(fx, fy);
}

void WidgetZd44Panel::setWidgetsBg(QImage image)
{
    m_virtualPanel->setHotkeyWidgetsBg(QPixmap::fromImage(image));
}

void WidgetZd44Panel::setupZd44BorderTransparency(int percent, bool autoHide)
{
    m_virtualPanel->setBorderTransparency(percent);
    m_virtualPanel->setBorderAutoHide(autoHide);
    m_virtualPanel->execBorderTransparency(false);
}
