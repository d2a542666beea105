/*
 * Turns the controls for the touch screen and the knobs into setting events, and stored settings
 * back into control states. A change made by the user updates the preview, then backgroundSetting
 * or backgroundList where the background is concerned, and leaves through raiseEvent. The init
 * methods work in the other direction, but several set a control without blocking its signals, so
 * loading a value can raise its event too. The picture list has to be loaded before the background
 * setting, which finds its slot by looking up its path in that list.
 */
#include "ui/zd44settings/WidgetZd44SettingHardware.h"

#include "ui_WidgetZd44SettingHardware.h"
#include "OrvPaths.h"

#include "ui/zd44settings/Zd44SettingsLog.h"

#include "records/AppEventIds.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolTip>

namespace {

// Slots are numbered 1 to 5, as button ids and towards the picture helper; the entry in
// backgroundList is slot - 1.
constexpr int kSlotCount = 5;
constexpr int kKnobCount = 4;

// Defaults for slots 1 to 3; slots 4 and 5 start without a picture.
const char* const kBuiltInPictures[] = {":/images/bg_style1.png", ":/images/bg_style2.png", ":/images/bg_style3.png"};
const char kTipStyle[] = "background-color:#232222;font-size:13px;color:#A1A1A1;border: 1px solid #000000;";

// Alpha is dropped, and an invalid colour comes out as black, rgb(0,0,0).
QString colourStyle(const QColor& colour)
{
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// An invalid colour has the RGB value of black, so without the validity checks it would match a
// real black. rgb() leaves alpha out of the comparison.
bool sameColour(const QColor& a, const QColor& b)
{
    return a.isValid() && b.isValid() && a.rgb() == b.rgb();
}

} // namespace

WidgetZd44SettingHardware::WidgetZd44SettingHardware(QWidget* parent)
    : QWidget(parent), ui(new Ui_WidgetZd44SettingHardware)
{
    // The list holds five entries from the start, because later code writes to backgroundList[slot
    // - 1] without checking its size.
    for (int i = 0; i < kSlotCount; ++i)
        backgroundList << QString();
    for (int i = 0; i < kKnobCount; ++i) {
        knobLeds[i].setSection(LedSetting::SECTION_KNOB);
        knobLeds[i].setNodeIndex(i);
    }
    // The index in this list is the id of the colour button, so order and length must follow
    // btnColor_01 to btnColor_10. The knob list below is a different one: id 1 is (255, 0, 0) here
    // and (255, 125, 0) there.
    panelColors = {QColor(17, 17, 17),  QColor(255, 0, 0),   QColor(255, 125, 0), QColor(0, 255, 0),
                   QColor(0, 255, 125), QColor(0, 125, 255), QColor(0, 0, 255),   QColor(125, 0, 255),
                   QColor(255, 0, 255), QColor(255, 125, 255)};
    knobColors = {QColor(255, 0, 0),   QColor(255, 125, 0), QColor(0, 255, 0),   QColor(0, 255, 125),
                  QColor(0, 255, 255), QColor(0, 125, 255), QColor(0, 0, 255),   QColor(125, 0, 255),
                  QColor(255, 0, 255), QColor(255, 125, 255)};

    ui->setupUi(this);

    initVantorUi();
    initPanelUi();
    initKnobUi();

    // These controls change their value on a wheel turn; eventFilter stops that.
    for (QObject* control : QList<QObject*>{ui->cbSleep, ui->cbPanelBgMode, ui->cbDisplayMode, ui->cbKnobMode,
                                            ui->sliderBright, ui->sliderGridTransparency})
        control->installEventFilter(this);
}

WidgetZd44SettingHardware::~WidgetZd44SettingHardware()
{
    delete ui;
}

// The common way out for the settings, with this widget as the sender.
void WidgetZd44SettingHardware::raiseEvent(int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

// The combo takes ownership of the view and deletes it.
void WidgetZd44SettingHardware::prepareCombo(QComboBox* combo)
{
    combo->setView(new QListView(combo));
}

// Swallows the wheel over these combos and sliders. Otherwise scrolling with the pointer above one
// would change the setting and raise its event.
bool WidgetZd44SettingHardware::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel
        && (watched == ui->cbSleep || watched == ui->cbPanelBgMode || watched == ui->cbDisplayMode
            || watched == ui->cbKnobMode || watched == ui->sliderBright || watched == ui->sliderGridTransparency))
        return true;
    return QWidget::eventFilter(watched, event);
}

// --- sections ----------------------------------------------------------------

void WidgetZd44SettingHardware::initVantorUi()
{
    ui->stackedWidget->setCurrentIndex(0);
    sectionGroup = new QButtonGroup(this);
    sectionGroup->setExclusive(true);
    sectionGroup->addButton(ui->btnPanel, 0);
    sectionGroup->addButton(ui->btnKnob, 1);
    connect(sectionGroup, &QButtonGroup::idClicked, this, &WidgetZd44SettingHardware::onSection);
    // setChecked does not emit idClicked, so onSection does not run here; the matching page was
    // selected directly above.
    sectionGroup->button(0)->setChecked(true);
}

// The id is also the page index in the stacked widget. Checking the button matters when the slot
// is called directly rather than by a click. Other ids leave the page as it is.
void WidgetZd44SettingHardware::onSection(int id)
{
    if (QAbstractButton* button = sectionGroup->button(id))
        button->setChecked(true);
    if (id == 1) {
        ui->stackedWidget->setCurrentIndex(1);
        updateKnobModeTitle();
    } else if (id == 0) {
        ui->stackedWidget->setCurrentIndex(0);
    }
}

// --- touch screen ----------------------------------------------------------

void WidgetZd44SettingHardware::initPanelUi()
{
    prepareCombo(ui->cbSleep);
    const struct
    {
        const char* key;
        // Stored as item data, which is what the event carries and what initPanelSleepData
        // searches for. onPanelRestore picks 20 minutes by its index 3, so a new entry before it
        // would change the default.
        int seconds;
    } sleeps[] = {
        {QT_TR_NOOP("LAB_SET_SLEEP_NEVER"), 0},     {QT_TR_NOOP("LAB_SET_SLEEP_5MINS"), 300},
        {QT_TR_NOOP("LAB_SET_SLEEP_15MINS"), 900},  {QT_TR_NOOP("LAB_SET_SLEEP_20MINS"), 1200},
        {QT_TR_NOOP("LAB_SET_SLEEP_1HOUR"), 3600},  {QT_TR_NOOP("LAB_SET_SLEEP_2HOURS"), 7200},
    };
    for (const auto& s : sleeps)
        ui->cbSleep->addItem(tr(s.key), s.seconds);
    // Connected after filling: the first item added to an empty combo becomes current and would
    // raise a sleep event while the page is being built.
    connect(ui->cbSleep, &QComboBox::currentIndexChanged, this, &WidgetZd44SettingHardware::onSleepChanged);

    connect(ui->sliderBright, &QSlider::valueChanged, this, &WidgetZd44SettingHardware::onBrightChanged);
    connect(ui->sliderGridTransparency, &QSlider::valueChanged, this, &WidgetZd44SettingHardware::onGridChanged);
    connect(ui->ckbHideGrid, &QCheckBox::toggled, this, &WidgetZd44SettingHardware::onHideGridToggled);
    connect(ui->ckbTouchEffect, &QCheckBox::toggled, this,
            [this](bool on) { raiseEvent(SETTING_EVENT_TOUCH_EFFECT, on); });

    prepareCombo(ui->cbPanelBgMode);
    ui->cbPanelBgMode->addItem(tr("LAB_SET_BG_PIC"), int(BackgroundSetting::BG_MODE_PICTURE));
    ui->cbPanelBgMode->addItem(tr("LAB_SET_BG_COLOR"), int(BackgroundSetting::BG_MODE_COLOR));
    // Adding items has selected the first mode. With nothing selected, the first real choice
    // counts as a change, even for picture mode at index 0, and runs onBgModeChanged.
    ui->cbPanelBgMode->setCurrentIndex(-1);
    connect(ui->cbPanelBgMode, &QComboBox::currentIndexChanged, this, &WidgetZd44SettingHardware::onBgModeChanged);

    panelColorGroup = new QButtonGroup(this);
    panelColorGroup->setExclusive(true);
    const QList<QAbstractButton*> colourButtons{ui->btnColor_01, ui->btnColor_02, ui->btnColor_03, ui->btnColor_04,
                                                ui->btnColor_05, ui->btnColor_06, ui->btnColor_07, ui->btnColor_08,
                                                ui->btnColor_09, ui->btnColor_10};
    for (int id = 0; id < colourButtons.size(); ++id)
        panelColorGroup->addButton(colourButtons[id], id);
    connect(panelColorGroup, &QButtonGroup::idClicked, this, &WidgetZd44SettingHardware::onBgColourClicked);

    connect(ui->btnAddBg, &QPushButton::clicked, this, &WidgetZd44SettingHardware::onAddPicture);

    backgroundGroup = new QButtonGroup(this);
    backgroundGroup->setExclusive(true);
    const QList<QAbstractButton*> slotButtons{ui->btnBg_01, ui->btnBg_02, ui->btnBg_03, ui->btnBg_04, ui->btnBg_05};
    // Ids start at 1, while slotButtons counts from 0.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        backgroundGroup->addButton(slotButtons[slot - 1], slot);
    connect(backgroundGroup, &QButtonGroup::idClicked, this, &WidgetZd44SettingHardware::onBgSlotClicked);

    prepareCombo(ui->cbDisplayMode);
    const char* const displays[] = {QT_TR_NOOP("LAB_SET_BG_PIC_FILL"), QT_TR_NOOP("LAB_SET_BG_PIC_FIT"),
                                    QT_TR_NOOP("LAB_SET_BG_PIC_STRETCH"), QT_TR_NOOP("LAB_SET_BG_PIC_TILE"),
                                    QT_TR_NOOP("LAB_SET_BG_PIC_CENTER")};
    // The loop number becomes the item data and is later cast to DISPLAY_MODE, so the labels must
    // stay in the order of that enum.
    for (int mode = 0; mode < 5; ++mode)
        ui->cbDisplayMode->addItem(tr(displays[mode]), mode);
    connect(ui->cbDisplayMode, &QComboBox::currentIndexChanged, this,
            &WidgetZd44SettingHardware::onDisplayModeChanged);

    connect(ui->btnPanelRestore, &QPushButton::clicked, this, &WidgetZd44SettingHardware::onPanelRestore);

    // Connected once here: each connection would show its own tool tip.
    connect(ui->btnSleepInfo, &QPushButton::clicked, this,
            [this] { showInfoTip(ui->btnSleepInfo, QT_TR_NOOP("LAB_SET_SLEEP_IFO")); });
    connect(ui->btnBgInfo, &QPushButton::clicked, this,
            [this] { showInfoTip(ui->btnBgInfo, QT_TR_NOOP("LAB_TIP_BG_RESO")); });
}

// The key is translated at the time of the click, so the tip follows the language then in use. It
// opens 15 pixels above the button's top edge.
void WidgetZd44SettingHardware::showInfoTip(QPushButton* button, const char* key)
{
    const QString text =
        QStringLiteral("<span style=\"%1\">").arg(QLatin1String(kTipStyle)) + tr(key) + QStringLiteral("</span>");
    QToolTip::showText(button->mapToGlobal(QPoint(20, -15)), text, button);
}

// Index -1 means that nothing is selected, so there is no time to send.
void WidgetZd44SettingHardware::onSleepChanged(int index)
{
    if (index >= 0)
        raiseEvent(SETTING_EVENT_POWER_SAVING, ui->cbSleep->itemData(index).toInt());
}

void WidgetZd44SettingHardware::onBrightChanged(int value)
{
    // Brightness is previewed as a black layer that thins out as the value rises: 75 gives alpha
    // 50 and 100 gives alpha 25.
    ui->imgPanelBright->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,%1);").arg(125 - value));
    raiseEvent(SETTING_EVENT_SCREEN_BRIGHTNESS, value);
}

void WidgetZd44SettingHardware::onGridChanged(int value)
{
    ui->imgPanelGrid->setPixmap(pageSettingHelper.getPanelGridTransparency(value));
    raiseEvent(SETTING_EVENT_SCREEN_GRID_ALPHA, value);
}

// Hiding draws the preview at 0 but leaves the slider value alone, so a grid at 50 returns at 50.
// The event carries the flag first and then that kept value.
void WidgetZd44SettingHardware::onHideGridToggled(bool hide)
{
    ui->sliderGridTransparency->setEnabled(!hide);
    ui->imgPanelGrid->setPixmap(
        pageSettingHelper.getPanelGridTransparency(hide ? 0 : ui->sliderGridTransparency->value()));
    raiseEvent(SETTING_EVENT_SCREEN_GRID_AUTO_HIDE, QVariantList{hide, ui->sliderGridTransparency->value()});
}

void WidgetZd44SettingHardware::showColourRow(bool colour)
{
    ui->widgetBgImage->setVisible(!colour);
    ui->widgetBgColor->setVisible(colour);
    // The info button explains the picture resolution, so it goes with the picture row.
    ui->btnBgInfo->setVisible(!colour);
}

void WidgetZd44SettingHardware::showColourPreview(const QColor& colour)
{
    ui->imgPanelBg->setStyleSheet(colourStyle(colour));
    // A picture left on the label would cover the background colour.
    ui->imgPanelBg->setPixmap(QPixmap());
}

void WidgetZd44SettingHardware::showPicturePreview()
{
    // An empty path or a file that does not load gives an empty preview.
    const QString path = backgroundSetting.getImagePath();
    ui->imgPanelBg->setPixmap(
        path.isEmpty() ? QPixmap()
                       : QPixmap::fromImage(pageSettingHelper.getIconTransform(path, backgroundSetting.getDisplayMode())));
}

// Returns a slot from 1 to 5 in all cases. checkedId() is -1 when no button is checked, and slot 1
// is then checked and used; this emits no idClicked, so no background event follows from it.
int WidgetZd44SettingHardware::selectedSlot()
{
    if (backgroundGroup->checkedId() < 1 || backgroundGroup->checkedId() > kSlotCount)
        ui->btnBg_01->setChecked(true);
    return backgroundGroup->checkedId();
}

QLabel* WidgetZd44SettingHardware::slotPicture(int slot) const
{
    const QList<QLabel*> labels{ui->imgBg_01, ui->imgBg_02, ui->imgBg_03, ui->imgBg_04, ui->imgBg_05};
    // value() gives null for a slot outside 1 to 5, which showSlotPicture tests for.
    return labels.value(slot - 1);
}

void WidgetZd44SettingHardware::showSlotPicture(int slot, const QString& path)
{
    QLabel* label = slotPicture(slot);
    if (!label)
        return;
    // Read afresh: a slot's file is replaced under the same name.
    label->setPixmap(OrvPictureFile::readPixmap(path));
}

// Colour and picture are taken from the checked buttons, not from what backgroundSetting held
// before. Whoever selects a mode from code must therefore check the right button first, as
// initPanelBgSettingData and onPanelRestore do.
void WidgetZd44SettingHardware::onBgModeChanged(int index)
{
    if (index < 0)
        return;
    const int mode = ui->cbPanelBgMode->itemData(index).toInt();
    backgroundSetting.setBackgroundMode(BackgroundSetting::BG_MODE(mode));
    if (mode == BackgroundSetting::BG_MODE_COLOR) {
        showColourRow(true);
        const QColor colour = panelColors.value(panelColorGroup->checkedId());
        backgroundSetting.setColor(colour);
        showColourPreview(colour);
    } else if (mode == BackgroundSetting::BG_MODE_PICTURE) {
        showColourRow(false);
        backgroundSetting.setImagePath(backgroundList.value(selectedSlot() - 1));
        showPicturePreview();
    }
    // The event carries the complete setting, not just the part that changed.
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(backgroundSetting));
}

void WidgetZd44SettingHardware::onBgColourClicked(int id)
{
    if (QAbstractButton* button = panelColorGroup->button(id))
        button->setChecked(true);
    backgroundSetting.setBackgroundMode(BackgroundSetting::BG_MODE_COLOR);
    backgroundSetting.setColor(panelColors.value(id));
    showColourPreview(backgroundSetting.getColor());
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(backgroundSetting));
}

// A slot without a picture can be chosen as well: the preview becomes empty and the event goes out
// with an empty path.
void WidgetZd44SettingHardware::onBgSlotClicked(int slot)
{
    if (QAbstractButton* button = backgroundGroup->button(slot))
        button->setChecked(true);
    backgroundSetting.setBackgroundMode(BackgroundSetting::BG_MODE_PICTURE);
    backgroundSetting.setImagePath(backgroundList.value(slot - 1));
    showPicturePreview();
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(backgroundSetting));
}

void WidgetZd44SettingHardware::onAddPicture()
{
    const QString pictures = OrvPaths::path(OrvPaths::UserPictures);
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), pictures,
                                     tr("LAB_FILTER_IMAGE_FILES") + QStringLiteral("(*.png *.jpg *.jpeg *.bmp)"));
    // The path is empty when the dialog was cancelled; nothing changes then.
    if (chosen.isEmpty())
        return;
    // The picture goes into the selected slot and replaces what is there; it is not added at the
    // next free one.
    const int slot = selectedSlot();
    const QString path = pageSettingHelper.saveFile(slot, chosen);
    if (path.isEmpty()) {
        // Nothing was written: the slot keeps its picture and nothing is raised.
        qCWarning(lcZd44Settings).noquote() << "[WidgetZd44SettingHardware][onAddPicture] the picture" << chosen
                                            << "cannot be stored; slot" << slot << "unchanged";
        return;
    }
    showSlotPicture(slot, path);
    backgroundList[slot - 1] = path;
    // The list goes out before the setting, so the new path is already known as a slot's picture
    // when the setting that uses it arrives.
    raiseEvent(SETTING_EVENT_ADD_SCREEN_BG_THEMES, backgroundList);
    backgroundSetting.setBackgroundMode(BackgroundSetting::BG_MODE_PICTURE);
    backgroundSetting.setImagePath(path);
    showPicturePreview();
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(backgroundSetting));
}

// The display mode concerns pictures, so in colour mode the choice neither reaches
// backgroundSetting nor raises an event.
void WidgetZd44SettingHardware::onDisplayModeChanged(int index)
{
    if (index < 0 || backgroundSetting.getBackgroundMode() != BackgroundSetting::BG_MODE_PICTURE)
        return;
    backgroundSetting.setDisplayMode(BackgroundSetting::DISPLAY_MODE(ui->cbDisplayMode->itemData(index).toInt()));
    showPicturePreview();
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(backgroundSetting));
}

// Restores the defaults mostly by operating the controls, so that their handlers update the
// previews and raise the events. Where a handler might not run, the control is first reset with
// its signals blocked or the value is written directly.
void WidgetZd44SettingHardware::onPanelRestore()
{
    {
        const QSignalBlocker block(ui->cbSleep);
        // Without this step, a combo already at index 3 would not report a change and the 1200
        // seconds would not be sent.
        ui->cbSleep->setCurrentIndex(-1);
    }
    ui->cbSleep->setCurrentIndex(3);
    // The sliders and check boxes are not reset first, so one that already has its default raises
    // nothing.
    ui->sliderBright->setValue(75);
    ui->sliderGridTransparency->setValue(50);
    ui->ckbHideGrid->setChecked(false);
    {
        const QSignalBlocker block(panelColorGroup);
        // Must come before the mode is selected below: onBgModeChanged reads the checked button,
        // which makes the default colour (17, 17, 17).
        ui->btnColor_01->setChecked(true);
    }
    {
        const QSignalBlocker block(backgroundGroup);
        ui->btnBg_01->setChecked(true);
    }
    {
        const QSignalBlocker block(ui->cbDisplayMode);
        ui->cbDisplayMode->setCurrentIndex(0);
        // Written directly because the combo is blocked and its handler would skip the change in
        // colour mode anyway.
        backgroundSetting.setDisplayMode(BackgroundSetting::DISPLAY_MODE_FILL);
    }
    {
        const QSignalBlocker block(ui->cbPanelBgMode);
        ui->cbPanelBgMode->setCurrentIndex(-1);
    }
    // Index 1 is colour mode. After the silent -1 this is a change in any case, so the row, the
    // preview and the event follow from onBgModeChanged.
    ui->cbPanelBgMode->setCurrentIndex(1);
    ui->ckbTouchEffect->setChecked(true);
    // The stored pictures are removed before the empty list makes initPanelBgListData save the
    // built-in ones again. In the opposite order, the new files would be open to removal.
    pageSettingHelper.removeFile();
    initPanelBgListData({});
}

// Selects the entry without raising an event: 300 gives index 1. A time that is not in the table,
// such as 600, leaves the selection alone.
void WidgetZd44SettingHardware::initPanelSleepData(int seconds)
{
    const int index = ui->cbSleep->findData(seconds);
    if (index < 0)
        return;
    const QSignalBlocker block(ui->cbSleep);
    ui->cbSleep->setCurrentIndex(index);
}

// The signal is not blocked, so a value different from the current one also updates the preview
// and raises the brightness event.
void WidgetZd44SettingHardware::initPanelBrightData(int bright)
{
    ui->sliderBright->setValue(bright);
}

// Load this before the hide flag: the preview is drawn here without a look at ckbHideGrid, and the
// event for the flag carries the slider's value.
void WidgetZd44SettingHardware::initPanelGridTransparencyData(int transparency)
{
    ui->sliderGridTransparency->setValue(transparency);
    // Drawn explicitly because setValue emits nothing when the value stays the same. The value is
    // read back because the slider limits it to its range.
    ui->imgPanelGrid->setPixmap(pageSettingHelper.getPanelGridTransparency(ui->sliderGridTransparency->value()));
}

void WidgetZd44SettingHardware::initPanelGridHideData(bool hide)
{
    ui->ckbHideGrid->setChecked(hide);
}

void WidgetZd44SettingHardware::initPanelTouchEffect(bool enable)
{
    ui->ckbTouchEffect->setChecked(enable);
}

// An empty list means that nothing is stored yet: the built-in pictures are saved into slots 1 to
// 3 and the new list is raised. A list with entries is taken over without an event. The argument
// is a copy, so it can be cut and filled up here.
void WidgetZd44SettingHardware::initPanelBgListData(QList<QString> paths)
{
    if (!paths.isEmpty()) {
        // Always five slots: a shorter list is completed with empty paths.
        paths = paths.mid(0, kSlotCount);
        while (paths.size() < kSlotCount)
            paths << QString();
        backgroundList = paths;
        for (int i = 0; i < kSlotCount; ++i)
            if (!paths[i].isEmpty())
                showSlotPicture(i + 1, paths[i]);
        return;
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        QString path;
        if (slot <= 3) {
            path = pageSettingHelper.saveFile(slot, QLatin1String(kBuiltInPictures[slot - 1]));
            if (path.isEmpty())
                qCWarning(lcZd44Settings).noquote()
                    << "[WidgetZd44SettingHardware][initPanelBgListData] the built-in picture of slot" << slot
                    << "cannot be stored";
        }
        // A picture that could not be saved leaves its slot with an empty path, and the loop goes
        // on with the next slot.
        backgroundList[slot - 1] = path;
        showSlotPicture(slot, path);
    }
    raiseEvent(SETTING_EVENT_ADD_SCREEN_BG_THEMES, backgroundList);
}

// Loads the stored background in a fixed order: first the setting, then the colour and slot
// buttons, and the combos at the end, because their handlers read the buttons and may raise the
// background event.
void WidgetZd44SettingHardware::initPanelBgSettingData(QString setting)
{
    BackgroundSetting stored;
    // Text that cannot be read gives a default setting instead of a partly filled one.
    if (!stored.fromString(setting))
        stored = BackgroundSetting();
    backgroundSetting = stored;

    if (backgroundSetting.getBackgroundMode() == BackgroundSetting::BG_MODE_COLOR)
        showColourRow(true);
    else if (backgroundSetting.getBackgroundMode() == BackgroundSetting::BG_MODE_PICTURE)
        showColourRow(false);

    // A colour outside the palette matches no button and leaves the checked one as it was.
    for (int id = 0; id < panelColors.size(); ++id) {
        if (sameColour(panelColors[id], backgroundSetting.getColor())) {
            panelColorGroup->button(id)->setChecked(true);
            break;
        }
    }

    const QString path = backgroundSetting.getImagePath();
    // Without a stored path, slot 1 is selected and shows the first built-in picture.
    if (path.isEmpty()) {
        ui->imgBg_01->setPixmap(QPixmap(QLatin1String(kBuiltInPictures[0])));
        ui->btnBg_01->setChecked(true);
    } else {
        const int index = backgroundList.indexOf(path);
        // indexOf gives -1 for a path that is in no slot; the selected slot then stays.
        if (index >= 0 && index < kSlotCount)
            backgroundGroup->button(index + 1)->setChecked(true);
    }

    const int modeIndex = ui->cbPanelBgMode->findData(int(backgroundSetting.getBackgroundMode()));
    // A combo still at -1 reports a change here, so onBgModeChanged draws the preview and raises
    // the event. If the mode is already selected, the handler does not run.
    if (modeIndex >= 0)
        ui->cbPanelBgMode->setCurrentIndex(modeIndex);
    const int displayIndex = ui->cbDisplayMode->findData(int(backgroundSetting.getDisplayMode()));
    if (displayIndex >= 0)
        ui->cbDisplayMode->setCurrentIndex(displayIndex);
    ui->btnPanel->setChecked(true);
}

// Selects the entry with 0 seconds. The signal is blocked on the way, so this shows the state
// without raising a power-saving event.
void WidgetZd44SettingHardware::setPowerSavingDisable()
{
    initPanelSleepData(0);
}

void WidgetZd44SettingHardware::setPowerSaving20Min()
{
    initPanelSleepData(1200);
}
