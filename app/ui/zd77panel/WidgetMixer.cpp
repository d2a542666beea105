#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/PanelFrames.h"
#include "ui/PanelPreview.h"
#include "ui/PanelRenderCache.h"
#include "ui/PanelTicker.h"
#include "ui/UiPopupFactory.h"
#include "ui/shell/HotKeyCellStyle.h"
#include "ui/zd77panel/FaceColours.h"
#include "ui/zd77panel/WidgetKnobCell.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "device/DominantColor.h"
#include "plugins/EmptyInfoCell.h"
#include "records/AppEventIds.h"

#include "KxJpegEncoderVT.h"
#include "OrvClock.h"

#include <QtCore/QTimer>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListView>
#include <utility>

namespace {

constexpr int kRenderIntervalMs = 50;
constexpr int kFirstLedPassMs = 6000;
constexpr int kLedTicks = 20;
constexpr int kPreviewTicks = 4;
constexpr int kPageFlipTicks = 25;
constexpr int kKeyFaceWidth = 75;
constexpr int kKeyFaceHeight = 54;

using FaceColours::isOneOf;

// Faces that (LED mode 2) also leave the key dark, and faces that light it
// dimly.
constexpr FaceColours::Rgb kDarkFacesMode2[] = {{13, 1, 3}, {63, 6, 13}};
constexpr FaceColours::Rgb kDimFaces[] = {{26, 15, 0}, {23, 20, 26}, {20, 16, 56}, {4, 26, 12}, {42, 4, 9}};

QColor opaqueBlack()
{
    return QColor::fromRgb(0, 0, 0, 255);
}

} // namespace

WidgetMixer::WidgetMixer(QWidget* parent)
    : QWidget(parent), ui(new Ui_WidgetMixer),
      m_frames(std::make_unique<PanelFrames::FrameOutlet>(
          this, kJpegQuality,
          QRect(WidgetVirtualPanel::kScreenX, WidgetVirtualPanel::kScreenY, WidgetVirtualPanel::kScreenWidth,
                WidgetVirtualPanel::kScreenHeight),
          [this] { return !m_deviceConnected || m_renderingSuspended; },
          [](int status) {
              qCWarning(lcZd77Panel).noquote() << "[WidgetMixer][onTouchPanelRender] frame not encoded:" << status;
          }))
{
    m_fileSystemModel = new QFileSystemModel(this);

    ui->setupUi(this);
    // The hot-key drawer's rows take their looks from the list.
    HotKeyCellStyles::styleList(ui->listWidgetComDrawer);
    // Wider than the box, so a click anywhere on the row toggles it.
    ui->ckbEndabeDualMix->setText(QString(122, QLatin1Char(' ')));
    setFocusPolicy(Qt::StrongFocus);

    for (QLabel** label :
         {&m_emptyBorderLabel, &m_emptyBorderLabel2, &m_pageEdgeMarker, &m_focusBorderLabel, &m_focusBorderLabel2}) {
        *label = new QLabel(this);
        (*label)->hide();
    }

    m_virtualPanel = new WidgetVirtualPanel(nullptr);
    m_virtualPanel->setParent(ui->widgetVirtualContainer);
    m_virtualPanel->show();

    // The profile action menu comes with the popup factory (setPopupFactory).

    m_renderTicker = new PanelTicker(this, int(OrvClock::scaled(kRenderIntervalMs)), [this] {
        // A tick with no event since the one before only goes on with the
        // preview and the frame: no widget changed since it looked.
        m_lookAtPanel = m_renderTicker->tickFollowsEvents();
        onTouchPanelRender();
        m_lookAtPanel = true;
        onSwitchPageFocus();
        const bool more = renderWorkPending();
        // The keys' lights follow the last picture before the ticks stop.
        if (!more && m_ledStale && m_deviceConnected && !m_renderingSuspended) {
            onFunctionKeyLedRender();
            m_ledStale = false;
        }
        return more;
    });
    // A JPEG comes back with its hand-over done: no tick needs to follow it.
    m_renderTicker->ignoreEventsOf(m_frames->encoderReceiver());

    OrvClock::singleShot(kFirstLedPassMs, this, [this] { onFunctionKeyLedRender(); });

    ui->bgWidgets->installEventFilter(this);
    for (QWidget* bar : {ui->btnIndicatorPage0, ui->btnIndicatorPage1, ui->btnIndicatorPage2, ui->btnIndicatorPage3,
                         ui->btnIndicatorPage4})
        bar->installEventFilter(this);

    ui->lineIndicatorPage->hide();
    connect(this, &WidgetMixer::requestUpdateKnobAudioVolume, this, &WidgetMixer::onUpdateKnobAudioVolume,
            Qt::QueuedConnection);
    setAcceptDrops(true);

    ui->lblHotkeyMixer->hide();
    ui->widgetProfileGroup->hide();
}

WidgetMixer::~WidgetMixer()
{
    // The preview's view is a child of a label this panel watches: it goes
    // while the panel's event filter can still read the form.
    m_preview.reset();
    m_pluginHotKeyNodes.clear();
    if (m_movingWidget)
        m_movingWidget->releaseMouse();
    // Property views belong to the action system too; the shared hint goes
    // with the view.
    for (QWidget* view : ui->widgetPluginInfo->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dynamic_cast<IEmptyInfoCell*>(view)) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    // The action widgets belong to the action system: they outlive the view.
    // Their editor labels (makeEditorWidget) are the view's own children and
    // go with it.
    for (QPointer<QWidget>& widget : m_pluginWidgetList) {
        if (widget) {
            widget->hide();
            widget->setParent(nullptr);
        }
        widget = nullptr;
    }
    m_uiPluginWidgetList.clear();
    // A settle still pending dies with the view (its timer is bound to it).
    delete m_pageSettleTimer;
    delete m_renderTicker;
    m_renderTicker = nullptr;
    delete m_fileSystemModel;
    m_fileSystemModel = nullptr;
    delete ui;
    delete m_dlgAudioRoutingTable;
}

void WidgetMixer::initUi()
{
    m_listComDrawer = ui->listWidgetComDrawer;
    m_hotkeyTitlebar = ui->widgetHotkeyTitlebar;
    m_mixerTitlebar = ui->widgetMixerTitlebar;
    m_cbProfileList = ui->cbProfileList;
    m_cbProfileList->setView(new QListView());
    connect(m_cbProfileList, &QComboBox::currentIndexChanged, this, &WidgetMixer::onProfileChanged,
            Qt::QueuedConnection);

    connect(ui->btnProfileActionMenu, &QPushButton::clicked, this, [this] { openProfileActionMenu(); });
    connect(ui->btnDeletePlugin, &QPushButton::clicked, this, [this] { requestDeleteFocusedPlugin(); });
    connect(ui->ckbEndabeDualMix, &QCheckBox::toggled, this, [this](bool checked) {
        m_mixerMode = checked ? 1 : 0;
        onSwitchMixerMode(true);
    });
    connect(ui->btnAudioRouting, &QPushButton::clicked, this, [this] { showRoutingTable(); });

    setPluginInfoData(false);

    m_mixerIndicatorGroup = new QButtonGroup(this);
    m_mixerIndicatorGroup->setExclusive(true);
    m_mixerIndicatorGroup->addButton(ui->btnIndicatorMixer1, 0);
    m_mixerIndicatorGroup->addButton(ui->btnIndicatorMixer2, 1);
    connect(m_mixerIndicatorGroup, &QButtonGroup::idClicked, this, &WidgetMixer::onIndicatorMixerClicked);
    ui->btnIndicatorMixer1->setChecked(true);

    m_pageIndicatorGroup = new QButtonGroup(this);
    m_pageIndicatorGroup->setExclusive(true);
    const QList<QPushButton*> pages = {ui->btnIndicatorPage0, ui->btnIndicatorPage1, ui->btnIndicatorPage2,
                                       ui->btnIndicatorPage3, ui->btnIndicatorPage4};
    for (int i = 0; i < pages.size(); ++i)
        m_pageIndicatorGroup->addButton(pages.at(i), i);
    connect(m_pageIndicatorGroup, &QButtonGroup::idClicked, this, &WidgetMixer::onIndicatorPageClicked);

    connect(ui->btnIndicatorPageBackward, &QPushButton::clicked, this,
            [this] { switchWidgetsPage(AudioMixer::PageNumber(m_currentPage - 1)); });
    connect(ui->btnIndicatorPageForward, &QPushButton::clicked, this,
            [this] { switchWidgetsPage(AudioMixer::PageNumber(m_currentPage + 1)); });

    connect(ui->storeInstallButton, &QPushButton::clicked, this, [this] {
        emit eventDidDispatch(this, AppEvent::EVENT_SHOW_STORE_PACKAGE_DETAIL,
                              QVariant(ui->storeInstallButton->objectName()));
    });

    m_mixerMode = 0;
    ui->lblMixerName->setText(QStringLiteral("Master Mix"));
    ui->btnIndicatorMixer1->hide();
    ui->btnIndicatorMixer2->hide();
}

void WidgetMixer::setPopupFactory(UiPopupFactory* factory)
{
    m_popupFactory = factory;
    if (!factory || m_profileActionMenu)
        return;
    UiPopupFactory::Request request;
    request.parent = this;
    m_profileActionMenu = factory->makeForPanel(UiPopupFactory::ProfileActionMenu, request);
    if (m_profileActionMenu)
        connect(m_profileActionMenu, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
                SLOT(eventReceived(QObject*, int, QVariant)), Qt::QueuedConnection);
}

// --- Frames and function-key lights ----------------------------------------

void WidgetMixer::setFrameHandler(std::function<void(QByteArray)> handler)
{
    m_frames->setHandler(std::move(handler));
    m_renderTicker->wake();
}

void WidgetMixer::suspendRendering()
{
    m_renderingSuspended = true;
}

void WidgetMixer::resumeRendering()
{
    m_renderingSuspended = false;
    m_renderTicker->wake();
}

void WidgetMixer::updateDeviceConnected(bool connected)
{
    m_deviceConnected = connected;
    if (connected)
        m_frames->deviceCame();
    // The controller's keys get their lights again.
    m_ledStale = true;
    m_lastLedMode = -1;
    m_ledSentColors.fill(opaqueBlack());
    m_renderTicker->wake();
}

bool WidgetMixer::renderWorkPending() const
{
    // The page flips at the grid edge also without a controller.
    if (m_isDragging || m_pageEdgeMarker->isVisible())
        return true;
    if (!m_deviceConnected || m_renderingSuspended)
        return false;
    // A frame being encoded needs no tick: the encoder hands it over itself
    // when it is ready. The preview is kept up to date also while another
    // page of the window lies over the editor: the keys' lights are taken
    // from the keys' faces as the editor shows them.
    return m_previewStale || m_frameStale || m_frames->waiting();
}

void WidgetMixer::updateFunctionKeyLedSetting(int mode, QColor key0, QColor key1, QColor key2, QColor key3)
{
    m_ledMode = mode;
    m_ledColors = {key0, key1, key2, key3};
    m_ledStale = true;
    m_renderTicker->wake();
}

void WidgetMixer::onTouchPanelRender()
{
    if (!m_deviceConnected || m_renderingSuspended)
        return;
    if (!m_frameCache) {
        m_frameCache = std::make_unique<PanelRenderCache>(QSize(kPictureWidth, kPictureHeight));
        m_preview = std::make_unique<PanelPreview>(QSize(kPictureWidth, kPictureHeight));
    }
    // Only what changed since the last tick is rendered again; an unchanged
    // panel costs a look at its widgets. A render lays out the window, and the
    // keys' lights and a drag change widgets here: the next tick looks again.
    const bool look = m_lookAtPanel || m_lookAgain || m_isDragging || m_pageEdgeMarker->isVisible();
    m_lookAgain = false;
    if (look && m_frameCache->refresh(*m_virtualPanel, QPoint(x(), y()))) {
        m_preview->changed(m_frameCache->lastComposed());
        m_frameChanged += m_frameCache->lastComposed();
        m_previewStale = true;
        m_frameStale = true;
        // The keys' lights follow their faces, which lie beside the touch
        // screen: a change on the screen alone leaves them as they are.
        const QRect screen(WidgetVirtualPanel::kScreenX, WidgetVirtualPanel::kScreenY, WidgetVirtualPanel::kScreenWidth,
                           WidgetVirtualPanel::kScreenHeight);
        if (!(m_frameCache->lastComposed() - QRegion(screen)).isEmpty())
            m_ledStale = true;
    }
    if (look && m_frameCache->lastRenderedLayers() > 0)
        m_lookAgain = true;

    if (m_isDragging) {
        showPreview();
    } else {
        bool shown = false;
        if (m_renderTick % kPreviewTicks == 0) {
            showPreview();
            shown = true;
        }
        if (m_frameStale) {
            if (!shown && m_renderTick % 2 == 0)
                showPreview();
            // Encoded off this thread; handed over when it comes back, if
            // its bytes are new to the device.
            m_frameStale = false;
            m_frames->pictureChanged(m_frameCache->picture(), std::exchange(m_frameChanged, QRegion()));
        }
        m_frames->handOverWaiting();
    }
    // While the ticks go on (a drag), the keys' lights follow their faces
    // every few ticks; faces that did not change need no look.
    if (m_deviceConnected && m_ledStale && m_renderTick % kLedTicks == 0) {
        onFunctionKeyLedRender();
        m_ledStale = false;
    }
    ++m_renderTick;
}

void WidgetMixer::showPreview()
{
    if (!m_previewStale)
        return;
    m_preview->show(*ui->bgWidgets, m_frameCache->picture());
    m_previewStale = false;
}

QImage WidgetMixer::panelPicture() const
{
    return m_frameCache ? m_frameCache->picture() : QImage();
}

void WidgetMixer::onSwitchPageFocus()
{
    if (!m_pageEdgeMarker->isVisible()) {
        m_pageFocusTicks = 0;
        return;
    }
    ++m_pageFocusTicks;
    const int markerX = m_pageEdgeMarker->x();
    if (ui->btnIndicatorPageBackward->isHidden() && markerX < ui->imgFK_00->x())
        m_pageEdgeMarker->hide();
    else if (ui->btnIndicatorPageForward->isHidden() && markerX > ui->imgFK_40->x())
        m_pageEdgeMarker->hide();
    if (m_pageFocusTicks % kPageFlipTicks == 0) {
        const int page = markerX < ui->imgFK_00->x() ? m_currentPage - 1 : m_currentPage + 1;
        switchWidgetsPage(AudioMixer::PageNumber(page));
    }
}

QImage WidgetMixer::renderKeyFace(int key)
{
    const QLabel* labels[] = {ui->imgFK_A, ui->imgFK_B, ui->imgFK_C, ui->imgFK_D};
    if (key < 0 || key > 3)
        return QImage();
    QPixmap face(kKeyFaceWidth, kKeyFaceHeight);
    render(&face, QPoint(0, 0), QRegion(labels[key]->geometry().translated(1, 0)),
           QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return face.toImage();
}

void WidgetMixer::onFunctionKeyLedRender()
{
    // The keys' colours on the panel may change.
    m_lookAgain = true;
    const QMap<int, QString> ids = getFunctionKeyPluginsId();
    for (int i = 0; i < 4; ++i) {
        QColor keyColor = m_ledColors[size_t(i)];
        const QString id = ids.value(i);
        QColor face;
        if (id.isEmpty()) {
            m_virtualPanel->setFunctionKeyColor(i, opaqueBlack(), m_ledMode, keyColor, keyColor);
        } else {
            face = getDominantColor(renderKeyFace(i));
            m_virtualPanel->setFunctionKeyColor(i, face, m_ledMode, keyColor, keyColor);
        }

        QColor reported;
        const bool coloured = m_ledMode == 1 || m_ledMode == 2;
        if (m_ledMode == 1) {
            if (isOneOf(face, FaceColours::kDark))
                keyColor = opaqueBlack();
            reported = keyColor;
        } else if (m_ledMode == 2) {
            if (isOneOf(face, FaceColours::kDark) || isOneOf(face, kDarkFacesMode2))
                reported = opaqueBlack();
            else if (isOneOf(face, kDimFaces))
                reported = QColor::fromHsv(face.hsvHue(), face.hsvSaturation(), 65, 255);
            else
                reported = QColor::fromHsv(face.hsvHue(), face.hsvSaturation(), 255, 255);
        }

        QVariantList list{m_ledMode, i, id};
        if (coloured) {
            list << reported;
            if (reported == m_ledSentColors[size_t(i)] && m_ledMode == m_lastLedMode)
                continue;
            m_ledSentColors[size_t(i)] = reported;
            emit eventDidDispatch(this, AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER, list);
        } else if (m_ledMode != m_lastLedMode) {
            emit eventDidDispatch(this, AppEvent::DEVICE_EVENT_FN_KEY_LED_RENDER, list);
        }
    }
    m_lastLedMode = m_ledMode;
}

QMap<int, QString> WidgetMixer::getFunctionKeyPluginsId()
{
    QMap<int, QString> ids{{0, QString()}, {1, QString()}, {2, QString()}, {3, QString()}};
    for (const QPointer<QWidget>& widget : std::as_const(m_uiPluginWidgetList)) {
        if (!widget)
            continue;
        const int key = getFunctionKeyPosWithId(widget->objectName());
        if (key >= 0 && key <= 3)
            ids[key] = widget->objectName();
    }
    return ids;
}

QImage WidgetMixer::getFunctionKeySnapshot(int key)
{
    return renderKeyFace(key);
}
