/*
 * Runs a settings page with a stack of four sections: touch panel, function keys, knobs and aura
 * lighting. Background, key, knob and aura settings live in members, and the widgets are a view of
 * them; a change handler writes the member, redraws the preview and passes the result to
 * raiseEvent, which emits it with the page as sender. The init...Data methods load values from
 * outside, and several do so by moving a control with its signals on, so loading can raise events
 * too. Where a handler has to run even if the value is unchanged, the combo box is first set to -1
 * under a QSignalBlocker and then to the wanted index. Button groups are connected through
 * idClicked, which setChecked does not emit, so code can move a check mark without running a
 * handler.
 */
#include "ui/settings/WidgetZd77SettingHardware.h"

#include "ui_WidgetZd77SettingHardware.h"
#include "OrvPaths.h"

#include "ui/settings/SettingsUiLog.h"
#include "ui/helpers/OrvMovieWhileShown.h"

#include "records/AppEventIds.h"
#include "widgets/OrvPictureFile.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>

#include <algorithm>
#include <initializer_list>

namespace {

// Name of the dynamic property under which the info buttons carry the untranslated key of their
// text.
const char kGaLabel[] = "gaV4Lab";
// Stands in for the knob colour in the preview while the master knob's peak flag is on.
const char kPeakGrey[] = "background-color:rgb(65,65,65)";
const char kFocusedTitle[] = "QLabel{color:rgb(255,153,0);font-size:14px;font-weight: bold;}";
const char kPlainTitle[] = "QLabel{color:rgb(161,161,161);font-size:14px;font-weight: bold;}";
const char kKnobFocusIcon[] = ":/images/component_set_knoblight_focus.svg";
const char kKnobIcon[] = ":/images/component_set_knoblight_n.svg";
// Sources for slots 1 to 3 when no picture list has been stored; slots 4 and 5 then start empty.
const char* const kBuiltInPictures[] = {":/images/bg_style1.png", ":/images/bg_style2.png", ":/images/bg_style3.png"};
// Slots are numbered 1 to 5 in the button group, in saveFile and in the thumbnail names, but 0 to
// 4 in m_pictureSlots, hence the "slot - 1" at the places where the two meet.
constexpr int kSlotCount = 5;
constexpr int kFirstRowGap = 12;    // between the mode box and the first aura row
constexpr int kRowGap = 8;          // between the rows of the aura section
constexpr int kTouchEffectGap = 16; // above the touch-effect row

// Position labels of the navigation ids 1-6.
const char* const kPositionKeys[] = {
    QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_OFF"),
    QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_IMAGE_COLOR"),
    QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_LEFT_TOP"),
    QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_RIGHT_TOP"),
    QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_LEFT_BOTTOM"),
    QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_RIGHT_BOTTOM"),
};

// Navigation ids.
enum : int
{
    // The values are the positions of the buttons in the list built by initVantorUi, so both have
    // to change together. Ids 1 to 6 share the function-key page, and ids 3 to 6 minus NAV_KEY_LT
    // give the index into m_fnKeys: id 5 is key 2, left bottom.
    NAV_PANEL = 0,
    NAV_FN_OFF = 1,
    NAV_FN_IMAGE = 2,
    NAV_KEY_LT = 3,
    NAV_KEY_RB = 6,
    NAV_KNOB = 7,
    NAV_AURA = 8,
};

QList<QColor> colours(std::initializer_list<const char*> names)
{
    QList<QColor> out;
    for (const char* name : names)
        out << QColor(QLatin1String(name));
    return out;
}

// Compares red, green and blue; rgb() leaves alpha out. The validity tests matter because an
// invalid QColor also reads as black and would otherwise equal a real black.
bool sameColour(const QColor& a, const QColor& b)
{
    return a.isValid() && b.isValid() && a.rgb() == b.rgb();
}

// The rows of a section sit one under another from `top`, `gap` pixels
// apart; a hidden row takes no room, so no empty band stays where it was.
void stackRows(int top, int gap, std::initializer_list<QWidget*> rows)
{
    for (QWidget* row : rows) {
        // isHidden() asks whether the row itself was hidden, so the layout also comes out right
        // while the page is not on screen, when isVisible() would be false for the shown rows too.
        if (row->isHidden())
            continue;
        row->move(row->x(), top);
        // With top 100, gap 8 and rows of height 30, hidden and 40, the first lands at 100 and the
        // third at 138.
        top += row->height() + gap;
    }
}

// Where the drawn part of a row ends: its children's extent, which is less
// than the row's own height for the picture row.
int rowBottom(const QWidget* row)
{
    // childrenRect() is in the row's own coordinates and QRect::bottom() is the last pixel inside,
    // hence the + 1: a row at y 200 whose children cover 0 to 59 ends at 260.
    return row->y() + row->childrenRect().bottom() + 1;
}

} // namespace

// The order counts: setupUi has to come before the init methods, which reach into the form, and
// the palettes and slots are filled before a handler can index them.
WidgetZd77SettingHardware::WidgetZd77SettingHardware(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetZd77SettingHardware)
{
    // 1. Palettes, previews, five empty slots, a default background.
    m_bgPalette = colours({"#111111", "#FF0000", "#FF7D00", "#00FF00", "#00FF7D", "#007DFF", "#0000FF", "#7D00FF",
                           "#FF00FF", "#FF7DFF"});
    // The index in this list is the button id in the function-key, knob and aura colour groups,
    // and the restore handlers rely on fixed places: 1 is #FF7D00, 5 is #007DFF, 6 is #0000FF. The
    // background palette is a different list, so an id from one group must not be looked up in the
    // other.
    m_ledPalette = colours({"#FF0000", "#FF7D00", "#00FF00", "#00FF7D", "#00FFFF", "#007DFF", "#0000FF", "#7D00FF",
                            "#FF00FF", "#FF7DFF"});
    // One tag for each entry of m_ledPalette, in the same order, since auraMovieOf picks the
    // preview by the id of the checked aura colour.
    const char* const tags[] = {"01_red", "02_org",      "03_green", "04_tiff", "05_skyb",
                                "06_vantorb", "07_blue", "08_pur",   "09_m",    "10_saku"};
    for (const char* tag : tags) {
        m_breathePreviews << QStringLiteral(":/images/breathe_%1.gif").arg(QLatin1String(tag));
        m_blinkPreviews << QStringLiteral(":/images/blink_%1.gif").arg(QLatin1String(tag));
    }
    for (int i = 0; i < kSlotCount; ++i)
        m_pictureSlots << QString();
    // Node order is left top, right top, left bottom, right bottom, the same as the navigation ids
    // and the preview labels in paintKeyPreview.
    for (int i = 0; i < 4; ++i) {
        m_fnKeys[i].setSection(LedSetting::SECTION_FN_KEY);
        m_fnKeys[i].setNodeIndex(i);
    }
    m_knobMaster.setSection(LedSetting::SECTION_KNOB);
    m_knobMaster.setNodeIndex(0);
    m_knobAudience.setSection(LedSetting::SECTION_KNOB);
    m_knobAudience.setNodeIndex(1);
    m_aura.setSection(LedSetting::SECTION_AROUND);

    // 2. The form; it starts on the touch panel.
    m_ui->setupUi(this);
    m_ui->stackedWidget->setCurrentIndex(PAGE_TOUCH_PANEL);

    // 3-5. Navigation and the four sections; nothing is raised.
    initVantorUi();
    initPanelUi();
    initFnKeyUi();
    initKnobUi();
    initAuraUi();

    // 6. The wheel neither changes these controls nor scrolls under them.
    for (QWidget* w : QList<QWidget*>{m_ui->cbSleep, m_ui->cbPanelBgMode, m_ui->cbDisplayMode, m_ui->cbFnKeyMode,
                                      m_ui->cbAuraMode, m_ui->sliderBright, m_ui->sliderGridTransparency,
                                      m_ui->sliderFnKeyBright, m_ui->sliderAuraBright, m_ui->sliderAuraFreq})
        w->installEventFilter(this);
}

WidgetZd77SettingHardware::~WidgetZd77SettingHardware()
{
    // Has to run before m_ui is deleted, because it reaches the preview label through it.
    stopAuraMovie();
    delete m_ui;
}

void WidgetZd77SettingHardware::raiseEvent(int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

// Builds a style rule from the three channels, without alpha: #FF7D00 gives
// "background-color:rgb(255,125,0);". An invalid colour comes out as black.
QString WidgetZd77SettingHardware::colourStyle(const QColor& colour)
{
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

void WidgetZd77SettingHardware::prepareCombo(QComboBox* combo)
{
    combo->setView(new QListView(combo));
    combo->setFrame(false);
    // Without focus the box does not take arrow keys, so a value changes by picking an entry from
    // the list or by code.
    combo->setFocusPolicy(Qt::NoFocus);
}

bool WidgetZd77SettingHardware::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here: the control does not see it and it does not travel on to
    // a parent that could scroll. The filter is installed on the controls themselves, not on the
    // popup lists of the combo boxes.
    if (event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}

// --- navigation --------------------------------------------------------------

void WidgetZd77SettingHardware::initVantorUi()
{
    m_ui->stackedWidget->setCurrentIndex(PAGE_TOUCH_PANEL);
    m_navigation = new QButtonGroup(this);
    // Exclusive, so checkedId() names one current place; selectedKey() depends on this to find the
    // key being edited.
    m_navigation->setExclusive(true);
    const QList<QAbstractButton*> buttons{m_ui->btnPanel,          m_ui->btnFnKeyOffMode,     m_ui->btnFnKeyImageMode,
                                          m_ui->btnFnKeyColorModeLT, m_ui->btnFnkeyColorModeRT, m_ui->btnFnkeyColorModeLB,
                                          m_ui->btnFnkeyColorModeRB, m_ui->btnKnob,             m_ui->btnAura};
    // The list position becomes the id, which has to match the NAV_ values.
    for (int id = 0; id < buttons.size(); ++id)
        m_navigation->addButton(buttons[id], id);
    // idClicked reports clicks, not setChecked. The mode handler of the function keys uses this to
    // move the check to another button without turning the page.
    connect(m_navigation, &QButtonGroup::idClicked, this, &WidgetZd77SettingHardware::onNavigation);
    m_ui->btnPanel->setChecked(true);
}

// Turns the stack to the section of the clicked button. The six function-key ids share one page
// and differ in the position label; for the four single keys the colour controls are also loaded
// with that key's value.
void WidgetZd77SettingHardware::onNavigation(int id)
{
    if (QAbstractButton* button = m_navigation->button(id))
        button->setChecked(true);
    if (id == NAV_PANEL) {
        m_ui->stackedWidget->setCurrentIndex(PAGE_TOUCH_PANEL);
    } else if (id == NAV_KNOB) {
        m_ui->stackedWidget->setCurrentIndex(PAGE_KNOB);
    } else if (id == NAV_AURA) {
        m_ui->stackedWidget->setCurrentIndex(PAGE_AURA);
    } else if (id >= NAV_FN_OFF && id <= NAV_KEY_RB) {
        m_ui->stackedWidget->setCurrentIndex(PAGE_FN_KEY);
        m_ui->lblFnKeyPosition->setText(tr(kPositionKeys[id - NAV_FN_OFF]));
        // Ids 1 and 2 stand for the off and image modes, which have no single key, so the slider
        // and swatches stay as they are.
        if (id >= NAV_KEY_LT)
            showKeyColour(id - NAV_KEY_LT);
    }
}

void WidgetZd77SettingHardware::showKeyColour(int key)
{
    const QColor colour = m_fnKeys[key].getColor();
    {
        // The navigation has already moved to the new key while the swatch of the previous one is
        // still checked. An unblocked slider would run onFnKeyBrightChanged and write the previous
        // key's colour into the new key.
        const QSignalBlocker block(m_ui->sliderFnKeyBright);
        m_ui->sliderFnKeyBright->setValue(m_helper.getAuraColorBrightness(colour));
    }
    checkSimilar(m_fnKeyColourGroup, colour);
}

// Turns the stack alone; a value outside the four pages is ignored. The checked navigation button
// stays, and with it the key that selectedKey() reports.
void WidgetZd77SettingHardware::setStackPage(PageVantorHardware page)
{
    if (page >= PAGE_TOUCH_PANEL && page <= PAGE_AURA)
        m_ui->stackedWidget->setCurrentIndex(page);
}

// --- touch panel -------------------------------------------------------------

void WidgetZd77SettingHardware::initPanelUi()
{
    prepareCombo(m_ui->cbSleep);
    // The seconds are the item data, which the event carries and findData searches. The positions
    // matter as well: onPanelRestore selects index 3, the 1200-second entry.
    const struct
    {
        const char* key;
        int seconds;
    } sleeps[] = {
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_SLEEP_NEVER"), 0},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_SLEEP_5MINS"), 300},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_SLEEP_15MINS"), 900},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_SLEEP_20MINS"), 1200},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_SLEEP_1HOUR"), 3600},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_SLEEP_2HOURS"), 7200},
    };
    for (const auto& s : sleeps)
        m_ui->cbSleep->addItem(tr(s.key), s.seconds);
    m_ui->cbSleep->setCurrentIndex(0);
    m_ui->btnSleepInfo->setProperty(kGaLabel, QStringLiteral("LAB_SET_SLEEP_IFO"));
    m_ui->btnBgInfo->setProperty(kGaLabel, QStringLiteral("LAB_TIP_BG_RESO"));

    prepareCombo(m_ui->cbPanelBgMode);
    m_ui->cbPanelBgMode->addItem(tr("LAB_SET_BG_PIC"), int(BackgroundSetting::BG_MODE_PICTURE));
    m_ui->cbPanelBgMode->addItem(tr("LAB_SET_BG_COLOR"), int(BackgroundSetting::BG_MODE_COLOR));
    // Adding the first item to an empty combo box selects it. Going back to -1 means that the
    // first real choice, even index 0, counts as a change and reaches onBgModeChanged.
    m_ui->cbPanelBgMode->setCurrentIndex(-1);

    prepareCombo(m_ui->cbDisplayMode);
    const char* const displays[] = {
        QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_BG_PIC_FILL"),
        QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_BG_PIC_FIT"),
        QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_BG_PIC_STRETCH"),
        QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_BG_PIC_TILE"),
        QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_BG_PIC_CENTER"),
    };
    // The item data is cast straight to BackgroundSetting::DISPLAY_MODE in onDisplayModeChanged,
    // so the order of the texts has to follow that enumeration.
    for (int i = 0; i < 5; ++i)
        m_ui->cbDisplayMode->addItem(tr(displays[i]), i);
    m_ui->cbDisplayMode->setCurrentIndex(0);

    m_bgColourGroup = new QButtonGroup(this);
    m_bgColourGroup->setExclusive(true);
    const QList<QAbstractButton*> colourButtons{m_ui->btnColor_01, m_ui->btnColor_02, m_ui->btnColor_03,
                                                m_ui->btnColor_04, m_ui->btnColor_05, m_ui->btnColor_06,
                                                m_ui->btnColor_07, m_ui->btnColor_08, m_ui->btnColor_09,
                                                m_ui->btnColor_10};
    // Ids 0 to 9 are indexes into m_bgPalette.
    for (int id = 0; id < colourButtons.size(); ++id)
        m_bgColourGroup->addButton(colourButtons[id], id);

    m_bgSlotGroup = new QButtonGroup(this);
    m_bgSlotGroup->setExclusive(true);
    const QList<QAbstractButton*> slotButtons{m_ui->btnBg_01, m_ui->btnBg_02, m_ui->btnBg_03, m_ui->btnBg_04,
                                              m_ui->btnBg_05};
    // Ids start at 1 here, so a checkedId() below 1 means that no slot is checked.
    for (int n = 1; n <= kSlotCount; ++n)
        m_bgSlotGroup->addButton(slotButtons[n - 1], n);

    // The two preview layers are painted by hand because the sliders are not connected yet and
    // will not signal their starting values.
    m_ui->imgPanelGrid->setPixmap(m_helper.getPanelGridTransparency(m_ui->sliderGridTransparency->value()));
    m_ui->imgPanelBright->setStyleSheet(
        QStringLiteral("background-color:rgba(0,0,0,%1);").arg(125 - m_ui->sliderBright->value()));

    // Connected after the boxes are filled, so building the page raises nothing. An index of -1 is
    // dropped: it means that no entry matched.
    connect(m_ui->cbSleep, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            raiseEvent(SETTING_EVENT_POWER_SAVING, m_ui->cbSleep->itemData(index).toInt());
    });
    connect(m_ui->sliderBright, &QSlider::valueChanged, this, &WidgetZd77SettingHardware::onBrightChanged);
    connect(m_ui->sliderGridTransparency, &QSlider::valueChanged, this, &WidgetZd77SettingHardware::onGridChanged);
    connect(m_ui->ckbHideGrid, &QCheckBox::toggled, this, &WidgetZd77SettingHardware::onHideGridToggled);
    connect(m_ui->ckbTouchEffect, &QCheckBox::toggled, this,
            [this](bool on) { raiseEvent(SETTING_EVENT_TOUCH_EFFECT, on); });
    connect(m_ui->cbPanelBgMode, &QComboBox::currentIndexChanged, this, &WidgetZd77SettingHardware::onBgModeChanged);
    connect(m_bgColourGroup, &QButtonGroup::idClicked, this, &WidgetZd77SettingHardware::onBgColourClicked);
    connect(m_bgSlotGroup, &QButtonGroup::idClicked, this, &WidgetZd77SettingHardware::onBgSlotClicked);
    connect(m_ui->btnAddBg, &QPushButton::clicked, this, &WidgetZd77SettingHardware::onAddPicture);
    connect(m_ui->cbDisplayMode, &QComboBox::currentIndexChanged, this,
            &WidgetZd77SettingHardware::onDisplayModeChanged);
    connect(m_ui->btnPanelRestore, &QPushButton::clicked, this, &WidgetZd77SettingHardware::onPanelRestore);
    placeTouchEffectRow();
}

// Dims the preview with a black layer whose alpha falls as the brightness rises: at 75 the alpha
// is 125 - 75 = 50, at 25 it is 100.
void WidgetZd77SettingHardware::onBrightChanged(int value)
{
    m_ui->imgPanelBright->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,%1);").arg(125 - value));
    raiseEvent(SETTING_EVENT_SCREEN_BRIGHTNESS, value);
}

void WidgetZd77SettingHardware::onGridChanged(int value)
{
    m_ui->imgPanelGrid->setPixmap(m_helper.getPanelGridTransparency(value));
    raiseEvent(SETTING_EVENT_SCREEN_GRID_ALPHA, value);
}

// The slider is disabled but keeps its value, so showing the grid again brings back the earlier
// transparency. The event carries both, as a list of the flag and the slider value.
void WidgetZd77SettingHardware::onHideGridToggled(bool hide)
{
    m_ui->sliderGridTransparency->setEnabled(!hide);
    m_ui->imgPanelGrid->setPixmap(m_helper.getPanelGridTransparency(hide ? 0 : m_ui->sliderGridTransparency->value()));
    raiseEvent(SETTING_EVENT_SCREEN_GRID_AUTO_HIDE, QVariantList{hide, m_ui->sliderGridTransparency->value()});
}

void WidgetZd77SettingHardware::showColourRow(bool colour)
{
    m_ui->widgetBgImage->setVisible(!colour);
    m_ui->widgetBgColor->setVisible(colour);
    m_ui->btnBgInfo->setVisible(!colour);
    // Has to follow the visibility changes above, because the placement asks which background row
    // is hidden.
    placeTouchEffectRow();
}

void WidgetZd77SettingHardware::placeTouchEffectRow()
{
    // The touch-effect row follows the background row that is shown (both,
    // one over the other, before a background mode has been chosen).
    int bottom = m_ui->cbPanelBgMode->geometry().bottom() + 1;
    for (QWidget* row : {m_ui->widgetBgColor, m_ui->widgetBgImage})
        if (!row->isHidden())
            bottom = std::max(bottom, rowBottom(row));
    // If the mode box ends at 200 and the shown row's drawn part at 290, the label goes to 306 and
    // the check box to 308. The mode box is the lower bound when neither row is shown.
    const int top = bottom + kTouchEffectGap;
    m_ui->lblTouchEffect->move(m_ui->lblTouchEffect->x(), top);
    m_ui->ckbTouchEffect->move(m_ui->ckbTouchEffect->x(), top + 2);
}

void WidgetZd77SettingHardware::showColourPreview()
{
    const QColor colour = m_background.getColor();
    m_ui->imgPanelBg->setStyleSheet(colourStyle(colour));
    // The pixmap has to go as well, since a label draws it over its background colour and the old
    // picture would cover the new one.
    m_ui->imgPanelBg->setPixmap(QPixmap());
}

// Draws the picture through the helper with the current display mode. An empty path, as an unused
// slot has, clears the preview instead of trying to load a file.
void WidgetZd77SettingHardware::showPicturePreview()
{
    const QString path = m_background.getImagePath();
    m_ui->imgPanelBg->setPixmap(
        path.isEmpty() ? QPixmap()
                       : QPixmap::fromImage(m_helper.getIconTransform(path, m_background.getDisplayMode())));
}

// Returns 1 to 5, so callers may index m_pictureSlots with the result minus 1. It can move the
// check mark to slot 1, but that raises no event, as setChecked does not emit idClicked.
int WidgetZd77SettingHardware::checkedSlot()
{
    // The slot index never leaves 1-5: with none checked, slot 1 is.
    if (m_bgSlotGroup->checkedId() < 1)
        m_ui->btnBg_01->setChecked(true);
    return m_bgSlotGroup->checkedId();
}

// Runs for the user's choice and also when initPanelBgSettingData or onPanelRestore moves the box.
// It rebuilds the colour or the picture path from the checked swatch or slot, so these have to be
// right before the index changes.
void WidgetZd77SettingHardware::onBgModeChanged(int index)
{
    if (index < 0)
        return;
    const int mode = m_ui->cbPanelBgMode->itemData(index).toInt();
    m_background.setBackgroundMode(BackgroundSetting::BG_MODE(mode));
    if (mode == BackgroundSetting::BG_MODE_COLOR) {
        showColourRow(true);
        // With no swatch checked, checkedId() is -1, which lies outside the list, and value()
        // returns the fallback, the first palette colour.
        m_background.setColor(m_bgPalette.value(m_bgColourGroup->checkedId(), m_bgPalette.first()));
        showColourPreview();
    } else {
        showColourRow(false);
        m_background.setImagePath(m_pictureSlots.value(checkedSlot() - 1));
        showPicturePreview();
    }
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(m_background));
}

void WidgetZd77SettingHardware::onBgColourClicked(int id)
{
    if (QAbstractButton* button = m_bgColourGroup->button(id))
        button->setChecked(true);
    m_background.setBackgroundMode(BackgroundSetting::BG_MODE_COLOR);
    m_background.setColor(m_bgPalette.value(id));
    showColourPreview();
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(m_background));
}

// Slot 2 takes the path at index 1. An empty slot is accepted too: the preview is cleared and the
// background goes out with an empty path.
void WidgetZd77SettingHardware::onBgSlotClicked(int slot)
{
    if (QAbstractButton* button = m_bgSlotGroup->button(slot))
        button->setChecked(true);
    m_background.setBackgroundMode(BackgroundSetting::BG_MODE_PICTURE);
    m_background.setImagePath(m_pictureSlots.value(slot - 1));
    showPicturePreview();
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(m_background));
}

// Puts a picture chosen by the user into the checked slot, replacing what was there, and makes it
// the background. Cancelling the dialog, or a copy that cannot be stored, leaves the slots and the
// background as they were.
void WidgetZd77SettingHardware::onAddPicture()
{
    const QString pictures = OrvPaths::path(OrvPaths::UserPictures);
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), pictures,
                                     tr("LAB_FILTER_IMAGE_FILES") + QStringLiteral("(*.png *.jpg *.jpeg *.bmp)"));
    if (chosen.isEmpty())
        return;
    const int slot = checkedSlot();
    // Stored before anything else is touched, so the failure path below has nothing to undo. From
    // here on the stored path is used, not the one the user picked.
    const QString stored = m_helper.saveFile(slot, chosen);
    if (stored.isEmpty()) {
        qCWarning(lcSettingsUi).noquote() << "[WidgetZd77SettingHardware] the picture" << chosen
                                          << "cannot be stored; slot" << slot << "unchanged";
        return;
    }
    setThumbnail(slot, stored);
    m_pictureSlots[slot - 1] = stored;
    // The slot list goes out before the background, so a receiver already knows the list that
    // holds the path when the background naming it arrives.
    raiseEvent(SETTING_EVENT_ADD_SCREEN_BG_THEMES, m_pictureSlots);
    m_background.setBackgroundMode(BackgroundSetting::BG_MODE_PICTURE);
    m_background.setImagePath(stored);
    showPicturePreview();
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(m_background));
}

void WidgetZd77SettingHardware::onDisplayModeChanged(int index)
{
    // The display mode concerns pictures, so in colour mode the choice is neither stored nor
    // raised.
    if (index < 0 || m_background.getBackgroundMode() == BackgroundSetting::BG_MODE_COLOR)
        return;
    m_background.setDisplayMode(BackgroundSetting::DISPLAY_MODE(m_ui->cbDisplayMode->itemData(index).toInt()));
    showPicturePreview();
    raiseEvent(SETTING_EVENT_SCREEN_BACKGROUND, QVariant::fromValue(m_background));
}

void WidgetZd77SettingHardware::setThumbnail(int slot, const QString& path)
{
    // The number is padded to two digits to match the object names in the form: slot 3 looks for
    // "imgBg_03". A label that is not found is skipped.
    auto* thumbnail = findChild<QLabel*>(QStringLiteral("imgBg_%1").arg(slot, 2, 10, QLatin1Char('0')));
    if (!thumbnail)
        return;
    // Read afresh: the file of a slot is replaced under the same name.
    thumbnail->setPixmap(OrvPictureFile::readPixmap(path));
}

// Selects an entry and raises the power-saving event even if that entry is already selected: the
// blocked step to -1 makes the second call a change. Seconds that are not in the list leave the
// box at -1 and raise nothing.
void WidgetZd77SettingHardware::selectSleep(int seconds)
{
    {
        const QSignalBlocker block(m_ui->cbSleep);
        m_ui->cbSleep->setCurrentIndex(-1);
    }
    m_ui->cbSleep->setCurrentIndex(m_ui->cbSleep->findData(seconds));
}

// The silent counterpart of selectSleep for loading a stored value: nothing is raised, and an
// unknown number of seconds keeps the present selection.
void WidgetZd77SettingHardware::initPanelSleepData(int seconds)
{
    const int index = m_ui->cbSleep->findData(seconds);
    if (index < 0)
        return;
    const QSignalBlocker block(m_ui->cbSleep);
    m_ui->cbSleep->setCurrentIndex(index);
}

// Signals stay on, so a differing value goes through onBrightChanged, which repaints the preview
// and raises the event. An equal value does neither.
void WidgetZd77SettingHardware::initPanelBrightData(int bright)
{
    m_ui->sliderBright->setValue(bright);
}

void WidgetZd77SettingHardware::initPanelGridTransparencyData(int transparency)
{
    m_ui->sliderGridTransparency->setValue(transparency);
    // An unchanged value emits no signal, so the preview is drawn here as well. It reads the
    // slider back because QSlider keeps the value within its range.
    m_ui->imgPanelGrid->setPixmap(m_helper.getPanelGridTransparency(m_ui->sliderGridTransparency->value()));
}

void WidgetZd77SettingHardware::initPanelGridHideData(bool hide)
{
    m_ui->ckbHideGrid->setChecked(hide);
}

void WidgetZd77SettingHardware::initPanelTouchEffect(bool enable)
{
    m_ui->ckbTouchEffect->setChecked(enable);
}

// Takes over a stored list of slot pictures without raising an event. An empty list means that
// there is none yet, or that it was just reset: slots 1 to 3 then get stored copies of the
// built-in pictures and the new list is raised.
void WidgetZd77SettingHardware::initPanelBgListData(QList<QString> paths)
{
    if (!paths.isEmpty()) {
        // Always five slots: a longer list is cut, a shorter one padded.
        paths = paths.mid(0, kSlotCount);
        while (paths.size() < kSlotCount)
            paths << QString();
        m_pictureSlots = paths;
        for (int i = 0; i < kSlotCount; ++i)
            if (!paths[i].isEmpty())
                setThumbnail(i + 1, paths[i]);
        return;
    }
    // A built-in picture that cannot be stored leaves its slot empty, and the loop carries on with
    // the others.
    for (int n = 1; n <= kSlotCount; ++n) {
        QString path;
        if (n <= 3) {
            path = m_helper.saveFile(n, QLatin1String(kBuiltInPictures[n - 1]));
            if (path.isEmpty())
                qCWarning(lcSettingsUi).noquote()
                    << "[WidgetZd77SettingHardware] the built-in picture of slot" << n << "cannot be stored";
        }
        m_pictureSlots[n - 1] = path;
        setThumbnail(n, path);
    }
    raiseEvent(SETTING_EVENT_ADD_SCREEN_BG_THEMES, m_pictureSlots);
}

// Loads a background from its text form. The picture slots have to be loaded first through
// initPanelBgListData, because the path is looked up among them to find the button to check.
void WidgetZd77SettingHardware::initPanelBgSettingData(QString setting)
{
    m_background.fromString(setting); // unreadable: the previous background stays
    if (m_background.getBackgroundMode() == BackgroundSetting::BG_MODE_COLOR)
        showColourRow(true);
    else if (m_background.getBackgroundMode() == BackgroundSetting::BG_MODE_PICTURE)
        showColourRow(false);

    // The swatch and the slot are checked before the mode box moves. onBgModeChanged copies the
    // checked ones into m_background, so with the other order it would overwrite the loaded colour
    // or path with the earlier selection.
    for (int id = 0; id < m_bgPalette.size(); ++id) {
        if (sameColour(m_bgPalette[id], m_background.getColor())) {
            m_bgColourGroup->button(id)->setChecked(true);
            break;
        }
    }
    const QString path = m_background.getImagePath();
    if (path.isEmpty()) {
        setThumbnail(1, QLatin1String(kBuiltInPictures[0]));
        m_ui->btnBg_01->setChecked(true);
    } else {
        const int index = m_pictureSlots.indexOf(path);
        if (index >= 0 && index < kSlotCount)
            m_bgSlotGroup->button(index + 1)->setChecked(true);
    }
    // If the index differs from the present one, onBgModeChanged runs here and raises the
    // background. An unknown mode leaves the box alone.
    const int modeIndex = m_ui->cbPanelBgMode->findData(int(m_background.getBackgroundMode()));
    if (modeIndex >= 0)
        m_ui->cbPanelBgMode->setCurrentIndex(modeIndex);
    // Comes after the mode, which onDisplayModeChanged checks. A changed index in picture mode
    // redraws the preview and raises the background again.
    const int displayIndex = m_ui->cbDisplayMode->findData(int(m_background.getDisplayMode()));
    if (displayIndex >= 0)
        m_ui->cbDisplayMode->setCurrentIndex(displayIndex);
    // Moves the check mark in the navigation; the stack is not turned by this.
    m_ui->btnPanel->setChecked(true);
}

void WidgetZd77SettingHardware::setPowerSavingDisable()
{
    selectSleep(0);
}

void WidgetZd77SettingHardware::setPowerSaving20Min()
{
    selectSleep(1200);
}

// Puts the touch-panel section back to its defaults. Most steps go through the normal handlers so
// that the events go out; the blocked ones prepare values that a later handler reads.
void WidgetZd77SettingHardware::onPanelRestore()
{
    {
        const QSignalBlocker block(m_ui->cbSleep);
        m_ui->cbSleep->setCurrentIndex(-1);
    }
    // Index 3 is 20 minutes. The blocked step to -1 above makes this raise the event even if that
    // entry was already selected.
    m_ui->cbSleep->setCurrentIndex(3);
    // These controls signal only if their value really changes, so a setting already at its
    // default raises nothing.
    m_ui->sliderBright->setValue(75);
    m_ui->sliderGridTransparency->setValue(50);
    m_ui->ckbHideGrid->setChecked(false);
    {
        // The swatch is set ahead of the mode change below, which reads it: with the first one
        // checked the background becomes #111111.
        const QSignalBlocker colours(m_bgColourGroup);
        const QSignalBlocker slotsBlock(m_bgSlotGroup);
        m_ui->btnColor_01->setChecked(true);
        m_ui->btnBg_01->setChecked(true);
    }
    {
        // Blocked and written to the member directly, so that the display mode does not raise a
        // background of its own; it travels with the one raised by the mode change.
        const QSignalBlocker block(m_ui->cbDisplayMode);
        m_ui->cbDisplayMode->setCurrentIndex(0);
        m_background.setDisplayMode(BackgroundSetting::DISPLAY_MODE_FILL);
    }
    {
        const QSignalBlocker block(m_ui->cbPanelBgMode);
        m_ui->cbPanelBgMode->setCurrentIndex(-1);
    }
    // Index 1 is the colour mode. Coming from -1 it is a change in each case, so onBgModeChanged
    // shows the colour row and raises the background.
    m_ui->cbPanelBgMode->setCurrentIndex(1);
    m_ui->ckbTouchEffect->setChecked(true);
    // Runs ahead of the reload, because the empty list makes initPanelBgListData store the
    // built-in pictures again through saveFile.
    m_helper.removeFile();
    initPanelBgListData({});
}

// --- function keys -----------------------------------------------------------

void WidgetZd77SettingHardware::initFnKeyUi()
{
    prepareCombo(m_ui->cbFnKeyMode);
    m_ui->cbFnKeyMode->addItem(tr("LAB_SET_MODE_OFF"), int(LedSetting::MODE_OFF));
    m_ui->cbFnKeyMode->addItem(tr("LAB_SET_MODE_CONSTANT"), int(LedSetting::MODE_CONSTANT));
    // Has to stay at index 2, which onFnKeyRestore selects by number.
    m_ui->cbFnKeyMode->addItem(tr("LAB_SET_MODE_IMAGE_COLOR"), int(LedSetting::MODE_IMAGE_COLOR));

    m_fnKeyColourGroup = new QButtonGroup(this);
    m_fnKeyColourGroup->setExclusive(true);
    // The swatches are found by object name, "btnFnKeyColor_01" for id 0 up to "btnFnKeyColor_10"
    // for id 9. The form has to keep all ten names, since addButton needs a real button.
    for (int id = 0; id < 10; ++id)
        m_fnKeyColourGroup->addButton(
            findChild<QAbstractButton*>(QStringLiteral("btnFnKeyColor_%1").arg(id + 1, 2, 10, QLatin1Char('0'))), id);

    // Connected after the items are added, because the first one added to an empty box becomes
    // current and would otherwise run the mode handler.
    connect(m_ui->cbFnKeyMode, &QComboBox::currentIndexChanged, this, &WidgetZd77SettingHardware::onFnKeyModeChanged);
    connect(m_ui->sliderFnKeyBright, &QSlider::valueChanged, this, &WidgetZd77SettingHardware::onFnKeyBrightChanged);
    connect(m_fnKeyColourGroup, &QButtonGroup::idClicked, this, &WidgetZd77SettingHardware::onFnKeyColourClicked);
    connect(m_ui->btnFnKeyRestore, &QPushButton::clicked, this, &WidgetZd77SettingHardware::onFnKeyRestore);
}

// Checks the first palette colour that the helper calls similar. An exact match would not do, as
// the stored colours have been scaled by a brightness. If none is similar, the check mark stays
// where it was. No event follows.
void WidgetZd77SettingHardware::checkSimilar(QButtonGroup* group, const QColor& colour)
{
    for (int id = 0; id < m_ledPalette.size(); ++id) {
        if (m_helper.isAuraSimilar(m_ledPalette[id], colour)) {
            group->button(id)->setChecked(true);
            return;
        }
    }
}

// Index into m_fnKeys of the key chosen in the navigation, or -1 if another place is chosen: id 5
// gives 2, while id 2, the image mode, gives -1.
int WidgetZd77SettingHardware::selectedKey() const
{
    const int id = m_navigation->checkedId();
    return id >= NAV_KEY_LT && id <= NAV_KEY_RB ? id - NAV_KEY_LT : -1;
}

// The label order has to match m_fnKeys, and key has to be 0 to 3, as nothing checks it here.
void WidgetZd77SettingHardware::paintKeyPreview(int key)
{
    QLabel* const previews[] = {m_ui->imgFnkeyColorLT, m_ui->imgFnkeyColorRT, m_ui->imgFnkeyColorLB,
                                m_ui->imgFnkeyColorRB};
    previews[key]->setStyleSheet(colourStyle(m_fnKeys[key].getColor()));
}

void WidgetZd77SettingHardware::raiseFnKeyRegion(QWidget* region)
{
    // One of the three key drawings is in front; the others step aside.
    for (QWidget* w : {m_ui->widgetFnKeyOffMode, m_ui->widgetFnKeyImageMode, m_ui->widgetFnKeyColorMode})
        w->setVisible(w == region);
    region->raise();
}

// Loads the four keys. The mode is read from the left-top key, which carries it for the whole
// group; the other three contribute their colours.
void WidgetZd77SettingHardware::initFnkeyData(LedSetting leftTop, LedSetting rightTop, LedSetting leftBottom,
                                              LedSetting rightBottom)
{
    m_fnKeys[0] = leftTop;
    m_fnKeys[1] = rightTop;
    m_fnKeys[2] = leftBottom;
    m_fnKeys[3] = rightBottom;
    {
        // Makes the selection below a change even if the mode is the same, so onFnKeyModeChanged
        // redraws the section for the new colours. That also raises the left-top setting.
        const QSignalBlocker block(m_ui->cbFnKeyMode);
        m_ui->cbFnKeyMode->setCurrentIndex(-1);
    }
    const int index = m_ui->cbFnKeyMode->findData(int(leftTop.getMode()));
    if (index >= 0)
        m_ui->cbFnKeyMode->setCurrentIndex(index);
    {
        // The mode handler sets the slider only in constant mode, so it is loaded here for the
        // other modes. Blocked, as the value comes from the stored colour and must not be written
        // back as an edit.
        const QSignalBlocker block(m_ui->sliderFnKeyBright);
        m_ui->sliderFnKeyBright->setValue(m_helper.getAuraColorBrightness(m_fnKeys[0].getColor()));
    }
    checkSimilar(m_fnKeyColourGroup, m_fnKeys[0].getColor());
}

void WidgetZd77SettingHardware::onFnKeyModeChanged(int index)
{
    if (index < 0)
        return;
    const auto mode = LedSetting::LED_MODE(m_ui->cbFnKeyMode->itemData(index).toInt());
    // Both rows are hidden first; the constant mode alone shows them again, since the other two
    // have no colour to choose.
    m_ui->widgetFnKeyBright->hide();
    m_ui->widgetFnKeyColor->hide();
    if (mode == LedSetting::MODE_IMAGE_COLOR) {
        raiseFnKeyRegion(m_ui->widgetFnKeyImageMode);
        m_ui->btnFnKeyImageMode->setChecked(true);
        m_ui->lblFnKeyPosition->setText(tr("LAB_SET_MODE_IMAGE_COLOR"));
    } else if (mode == LedSetting::MODE_CONSTANT) {
        raiseFnKeyRegion(m_ui->widgetFnKeyColorMode);
        // Makes the left-top key the selected one, so that selectedKey() agrees with the slider
        // and the swatch, which are loaded from m_fnKeys[0] below.
        m_ui->btnFnKeyColorModeLT->setChecked(true);
        m_ui->widgetFnKeyBright->show();
        m_ui->widgetFnKeyColor->show();
        m_ui->lblFnKeyPosition->setText(tr("LAB_LEFT_TOP"));
        {
            const QSignalBlocker block(m_ui->sliderFnKeyBright);
            m_ui->sliderFnKeyBright->setValue(m_helper.getAuraColorBrightness(m_fnKeys[0].getColor()));
        }
        for (int key = 0; key < 4; ++key)
            paintKeyPreview(key);
        checkSimilar(m_fnKeyColourGroup, m_fnKeys[0].getColor());
    } else if (mode == LedSetting::MODE_OFF) {
        raiseFnKeyRegion(m_ui->widgetFnKeyOffMode);
        m_ui->btnFnKeyOffMode->setChecked(true);
        m_ui->lblFnKeyPosition->setText(tr("LAB_SET_MODE_OFF"));
    }
    // The mode is stored in and raised with key 0 alone, which speaks for the group.
    m_fnKeys[0].setMode(mode);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_fnKeys[0]));
}

// Colours the selected key and raises that key's setting. The scaling starts from the full palette
// colour, not from the key's present one, so moving the slider down and up again does not wear the
// colour away. In the off and image modes no key is selected and nothing happens.
void WidgetZd77SettingHardware::applyFnKeyColour(const QColor& paletteColour, int brightness)
{
    const int key = selectedKey();
    if (key < 0)
        return;
    m_fnKeys[key].setColor(m_helper.getAuraColorByBrightness(paletteColour, brightness));
    paintKeyPreview(key);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_fnKeys[key]));
}

void WidgetZd77SettingHardware::onFnKeyBrightChanged(int value)
{
    applyFnKeyColour(m_ledPalette.value(m_fnKeyColourGroup->checkedId()), value);
}

void WidgetZd77SettingHardware::onFnKeyColourClicked(int id)
{
    if (QAbstractButton* button = m_fnKeyColourGroup->button(id))
        button->setChecked(true);
    applyFnKeyColour(m_ledPalette.value(id), m_ui->sliderFnKeyBright->value());
}

// Sets the four keys to palette entry 6, #0000FF, at full brightness and returns to the
// image-colour mode. Two events go out: the stored colours first, then the mode through
// onFnKeyModeChanged.
void WidgetZd77SettingHardware::onFnKeyRestore()
{
    {
        // Unblocked, the slider would recolour the selected key from the checked swatch and raise
        // it in the middle of the reset.
        const QSignalBlocker block(m_ui->sliderFnKeyBright);
        m_ui->sliderFnKeyBright->setValue(255);
    }
    for (int key = 0; key < 4; ++key) {
        m_fnKeys[key].setColor(m_ledPalette[6]);
        paintKeyPreview(key);
    }
    // Stored first: the dealer reads the other keys' colours when it applies
    // the mode that follows.
    raiseEvent(SETTING_EVENT_FN_KEY_LED, QVariant::fromValue(m_fnKeys[0]));
    {
        const QSignalBlocker block(m_ui->cbFnKeyMode);
        m_ui->cbFnKeyMode->setCurrentIndex(-1);
        m_fnKeys[0].setMode(LedSetting::MODE_IMAGE_COLOR);
    }
    // Index 2 is the image-colour mode; coming from -1, the handler runs even if that mode was
    // already set.
    m_ui->cbFnKeyMode->setCurrentIndex(2);
}

// --- knobs -------------------------------------------------------------------

void WidgetZd77SettingHardware::initKnobUi()
{
    m_ui->lineKnobMaster->show();
    m_ui->lineKnobAudience->hide();
    m_knobMasterGroup = new QButtonGroup(this);
    m_knobAudienceGroup = new QButtonGroup(this);
    // Ids 0 to 9 belong to the object names ending in 01 to 10, in both groups, and are indexes
    // into m_ledPalette.
    for (int id = 0; id < 10; ++id) {
        const QString nn = QStringLiteral("%1").arg(id + 1, 2, 10, QLatin1Char('0'));
        m_knobMasterGroup->addButton(findChild<QAbstractButton*>(QStringLiteral("btnKnobMasterColor_") + nn), id);
        m_knobAudienceGroup->addButton(findChild<QAbstractButton*>(QStringLiteral("btnKnobAudienceColor_") + nn), id);
    }
    m_knobMasterGroup->setExclusive(true);
    m_knobAudienceGroup->setExclusive(true);
    setKnobFocus(FOCUS_MASTER);
    showPeakTip(false);
    connect(m_knobMasterGroup, &QButtonGroup::idClicked, this,
            [this](int id) { onKnobColourClicked(FOCUS_MASTER, id); });
    connect(m_knobAudienceGroup, &QButtonGroup::idClicked, this,
            [this](int id) { onKnobColourClicked(FOCUS_AUDIENCE, id); });
    // clicked, unlike toggled, stays quiet when code checks a radio button, so loading the knob
    // data does not run onPeakClicked.
    connect(m_ui->rbPeakOn, &QRadioButton::clicked, this, [this] { onPeakClicked(true); });
    connect(m_ui->rbPeakOff, &QRadioButton::clicked, this, [this] { onPeakClicked(false); });
    connect(m_ui->btnKnobRestore, &QPushButton::clicked, this, &WidgetZd77SettingHardware::onKnobRestore);
}

// The peak flag is kept on the master setting and turns the preview grey for either knob,
// whichever colour is passed in.
void WidgetZd77SettingHardware::paintKnobPreview(const QColor& colour)
{
    m_ui->imgKnobColor->setStyleSheet(m_knobMaster.getPeakEnable() ? QLatin1String(kPeakGrey) : colourStyle(colour));
}

void WidgetZd77SettingHardware::showPeakTip(bool on)
{
    const QString key = on ? QStringLiteral("LAB_SET_PEAK_IFO2") : QStringLiteral("LAB_SET_PEAK_IFO1");
    m_ui->btnPeakInfo->setToolTip(on ? tr("LAB_SET_PEAK_IFO2") : tr("LAB_SET_PEAK_IFO1"));
    m_ui->btnPeakInfo->setProperty(kGaLabel, key);
}

// The focus has no member of its own: it is read from which marker line is shown, so the two lines
// must be switched together, as setKnobFocus does. isVisibleTo(this) works while the page itself
// is off screen, but a hidden parent between the line and the page still counts as hidden.
WidgetZd77SettingHardware::KnobFocus WidgetZd77SettingHardware::knobFocus() const
{
    return m_ui->lineKnobMaster->isVisibleTo(this) ? FOCUS_MASTER : FOCUS_AUDIENCE;
}

void WidgetZd77SettingHardware::setKnobFocus(KnobFocus knob)
{
    const bool master = knob == FOCUS_MASTER;
    m_ui->lineKnobMaster->setVisible(master);
    m_ui->lineKnobAudience->setVisible(!master);
    m_ui->imgKnobMaser->setPixmap(QPixmap(QLatin1String(master ? kKnobFocusIcon : kKnobIcon)));
    m_ui->imgKnobAudience->setPixmap(QPixmap(QLatin1String(master ? kKnobIcon : kKnobFocusIcon)));
    m_ui->lblKnobMaster->setStyleSheet(QLatin1String(master ? kFocusedTitle : kPlainTitle));
    m_ui->lblKnobAudience->setStyleSheet(QLatin1String(master ? kPlainTitle : kFocusedTitle));
}

// Takes over both knob settings, checks the matching swatches and shows the peak state. The master
// setting, which carries the peak flag, is raised at the end.
void WidgetZd77SettingHardware::initKnobData(LedSetting master, LedSetting audience)
{
    m_knobMaster = master;
    m_knobAudience = audience;
    m_ui->imgKnobColor->setStyleSheet(colourStyle(master.getColor()));
    // The knob colours are compared exactly because they are set straight from the palette,
    // without a brightness. For a colour outside it a fixed swatch is checked, 5 (#007DFF) for
    // master and 1 (#FF7D00) for audience; the stored colour itself is not changed.
    const auto checkExact = [this](QButtonGroup* group, const QColor& colour, int fallback) {
        for (int id = 0; id < m_ledPalette.size(); ++id) {
            if (sameColour(m_ledPalette[id], colour)) {
                group->button(id)->setChecked(true);
                return;
            }
        }
        group->button(fallback)->setChecked(true);
    };
    checkExact(m_knobMasterGroup, master.getColor(), 5);
    checkExact(m_knobAudienceGroup, audience.getColor(), 1);
    const bool peak = master.getPeakEnable();
    if (peak) {
        m_ui->rbPeakOn->setChecked(true);
        m_ui->imgKnobColor->setStyleSheet(QLatin1String(kPeakGrey));
    } else {
        m_ui->rbPeakOff->setChecked(true);
    }
    showPeakTip(peak);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_knobMaster));
}

void WidgetZd77SettingHardware::onKnobColourClicked(KnobFocus knob, int id)
{
    QButtonGroup* group = knob == FOCUS_MASTER ? m_knobMasterGroup : m_knobAudienceGroup;
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
    // A reference, so the new colour lands in the member and not in a copy.
    LedSetting& value = knob == FOCUS_MASTER ? m_knobMaster : m_knobAudience;
    value.setColor(m_ledPalette.value(id));
    paintKnobPreview(value.getColor());
    setKnobFocus(knob);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(value));
}

void WidgetZd77SettingHardware::onPeakClicked(bool on)
{
    m_knobMaster.setPeakEnable(on);
    // Redrawn with the colour of the focused knob, so that switching peak off brings back the
    // colour that was shown before.
    paintKnobPreview(knobFocus() == FOCUS_MASTER ? m_knobMaster.getColor() : m_knobAudience.getColor());
    showPeakTip(on);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_knobMaster));
}

void WidgetZd77SettingHardware::onKnobRestore()
{
    m_ui->lineKnobMaster->show();
    m_ui->lineKnobAudience->hide();
    // Cleared before the clicks below, whose handler would otherwise paint the preview grey and
    // raise the master setting with peak still on.
    m_knobMaster.setPeakEnable(false);
    {
        const QSignalBlocker block(m_ui->rbPeakOff);
        m_ui->rbPeakOff->setChecked(true);
    }
    showPeakTip(false);
    // click() is what emits idClicked and so stores, paints and raises the colour. The audience
    // knob goes first and the master knob second, because each click takes the focus and the
    // preview, and both should end on master.
    m_knobAudienceGroup->button(1)->setChecked(true);
    m_knobAudienceGroup->button(1)->click();
    m_knobMasterGroup->button(5)->setChecked(true);
    m_knobMasterGroup->button(5)->click();
}

// A press anywhere inside a knob's area moves the focus and the preview to that knob; no setting
// changes and no event is raised.
void WidgetZd77SettingHardware::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const auto under = [this, at](QWidget* w) {
        // isVisible() keeps a press at the same spot on another section from counting. The
        // position is in page coordinates and has to be mapped into the area before the test.
        return w->isVisible() && w->rect().contains(w->mapFrom(this, at));
    };
    if (under(m_ui->widgetKnobMaster) || under(m_ui->widgetKnobAudience)) {
        const KnobFocus knob = under(m_ui->widgetKnobMaster) ? FOCUS_MASTER : FOCUS_AUDIENCE;
        setKnobFocus(knob);
        paintKnobPreview(knob == FOCUS_MASTER ? m_knobMaster.getColor() : m_knobAudience.getColor());
    }
    QWidget::mousePressEvent(event);
}

// --- aura --------------------------------------------------------------------

void WidgetZd77SettingHardware::initAuraUi()
{
    prepareCombo(m_ui->cbAuraMode);
    // onAuraRestore selects the wave mode as index 6, so the order of the entries matters.
    const struct
    {
        const char* key;
        LedSetting::LED_MODE mode;
    } items[] = {
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_OFF"), LedSetting::MODE_OFF},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_CONSTANT"), LedSetting::MODE_CONSTANT},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_BREATHE"), LedSetting::MODE_BREATHE},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_RAINBOW_BREATHE"),
         LedSetting::MODE_RAINBOW_BREATHE},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_BLINK"), LedSetting::MODE_BLINK},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_RAINBOW_BLINK"), LedSetting::MODE_RAINBOW_BLINK},
        {QT_TRANSLATE_NOOP("WidgetZd77SettingHardware", "LAB_SET_MODE_WAVE"), LedSetting::MODE_WAVE},
    };
    for (const auto& item : items)
        m_ui->cbAuraMode->addItem(tr(item.key), int(item.mode));

    m_auraColourGroup = new QButtonGroup(this);
    m_auraColourGroup->setExclusive(true);
    // The same scheme as for the function keys: names ending in 01 to 10, ids 0 to 9 into
    // m_ledPalette and into the preview lists.
    for (int id = 0; id < 10; ++id)
        m_auraColourGroup->addButton(
            findChild<QAbstractButton*>(QStringLiteral("btnAuraColor_%1").arg(id + 1, 2, 10, QLatin1Char('0'))), id);

    connect(m_ui->cbAuraMode, &QComboBox::currentIndexChanged, this, &WidgetZd77SettingHardware::onAuraModeChanged);
    connect(m_ui->sliderAuraBright, &QSlider::valueChanged, this, &WidgetZd77SettingHardware::onAuraBrightChanged);
    connect(m_ui->sliderAuraFreq, &QSlider::valueChanged, this, &WidgetZd77SettingHardware::onAuraSpeedChanged);
    connect(m_auraColourGroup, &QButtonGroup::idClicked, this, &WidgetZd77SettingHardware::onAuraColourClicked);
    connect(m_ui->btnAuraRestore, &QPushButton::clicked, this, &WidgetZd77SettingHardware::onAuraRestore);
}

void WidgetZd77SettingHardware::paintAura(const QColor& colour)
{
    m_ui->imgArua->setStyleSheet(colourStyle(colour));
}

// Takes the movie off the label before deleting it, and does so only if the label still shows this
// one. Does nothing if no movie is set.
void WidgetZd77SettingHardware::stopAuraMovie()
{
    if (!m_auraMovie)
        return;
    QMovie* old = m_auraMovie;
    m_auraMovie = nullptr;
    if (m_ui && m_ui->imgArua->movie() == old)
        m_ui->imgArua->clear();
    delete old;
}

void WidgetZd77SettingHardware::playAuraMovie(const QString& path)
{
    // One movie at a time: the page releases the one it replaces.
    auto* movie = new QMovie(path, QByteArray(), this);
    QMovie* old = m_auraMovie;
    m_auraMovie = movie;
    // QMovie takes its speed in percent, so an aura speed of 6 plays at 60 and one of 10 at the
    // normal pace.
    movie->setSpeed(10 * m_aura.getSpeed());
    OrvMovieWhileShown::play(m_ui->imgArua, movie);
    // Deleted last, after the label has been given the new movie, so the label is not left with a
    // deleted one.
    delete old;
}

QString WidgetZd77SettingHardware::auraMovieOf(LedSetting::LED_MODE mode) const
{
    // With no swatch checked the id is -1, which is raised to 0, the red preview, so the list
    // access below stays in range.
    const int id = qBound(0, m_auraColourGroup->checkedId(), 9);
    switch (mode) {
    case LedSetting::MODE_BREATHE:
        return m_breathePreviews[id];
    case LedSetting::MODE_BLINK:
        return m_blinkPreviews[id];
    case LedSetting::MODE_RAINBOW_BREATHE:
        return QStringLiteral(":/images/breathe_RGB.gif");
    case LedSetting::MODE_RAINBOW_BLINK:
        return QStringLiteral(":/images/blink_RGB.gif");
    case LedSetting::MODE_WAVE:
        return QStringLiteral(":/images/marquee_rgb.gif");
    default:
        // The off and constant modes have no movie; they are painted as a plain colour.
        return {};
    }
}

// Loads the aura setting. Moving the mode box runs onAuraModeChanged, which lays out the rows and
// raises the setting; the sliders and the swatch follow without events.
void WidgetZd77SettingHardware::initAuraData(LedSetting aura)
{
    m_aura = aura;
    {
        const QSignalBlocker block(m_ui->cbAuraMode);
        m_ui->cbAuraMode->setCurrentIndex(-1);
    }
    const int index = m_ui->cbAuraMode->findData(int(aura.getMode()));
    if (index >= 0)
        m_ui->cbAuraMode->setCurrentIndex(index);
    {
        // The brightness handler would compute a colour from the swatch that is still checked from
        // before and replace the loaded one.
        const QSignalBlocker bright(m_ui->sliderAuraBright);
        const QSignalBlocker speed(m_ui->sliderAuraFreq);
        m_ui->sliderAuraBright->setValue(m_helper.getAuraColorBrightness(m_aura.getColor()));
        m_ui->sliderAuraFreq->setValue(m_aura.getSpeed());
    }
    checkSimilar(m_auraColourGroup, m_aura.getColor());
    // The mode handler ran before the right swatch was checked, so a breathe or blink movie may
    // show the previous colour. This call picks it again with the swatch now in place.
    updateAuraUiByAuraSetting(m_aura);
}

void WidgetZd77SettingHardware::onAuraModeChanged(int index)
{
    if (index < 0)
        return;
    const auto mode = LedSetting::LED_MODE(m_ui->cbAuraMode->itemData(index).toInt());
    // All three rows are hidden first, so each mode below lists just the ones it needs: the
    // rainbow and wave modes, for example, show the speed alone, as their colours are fixed.
    m_ui->widgetAuraBright->hide();
    m_ui->widgetAuraFreq->hide();
    m_ui->widgetAuraColor->hide();
    switch (mode) {
    case LedSetting::MODE_OFF:
        paintAura(QColor(20, 20, 20));
        stopAuraMovie();
        break;
    case LedSetting::MODE_CONSTANT:
        m_ui->widgetAuraBright->show();
        m_ui->widgetAuraColor->show();
        paintAura(m_aura.getColor());
        stopAuraMovie();
        break;
    case LedSetting::MODE_BREATHE:
    case LedSetting::MODE_BLINK:
        m_ui->widgetAuraBright->show();
        m_ui->widgetAuraFreq->show();
        m_ui->widgetAuraColor->show();
        playAuraMovie(auraMovieOf(mode));
        break;
    case LedSetting::MODE_RAINBOW_BREATHE:
    case LedSetting::MODE_RAINBOW_BLINK:
    case LedSetting::MODE_WAVE:
        m_ui->widgetAuraFreq->show();
        playAuraMovie(auraMovieOf(mode));
        break;
    default:
        break;
    }
    // Run after the rows have been shown or hidden. With the mode box ending at 60, the first
    // shown row sits at 72; in constant mode the colour row moves up into the gap left by the
    // hidden speed row.
    stackRows(m_ui->cbAuraMode->geometry().bottom() + 1 + kFirstRowGap, kRowGap,
              {m_ui->widgetAuraBright, m_ui->widgetAuraFreq, m_ui->widgetAuraColor});
    m_aura.setMode(mode);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_aura));
}

void WidgetZd77SettingHardware::onAuraBrightChanged(int value)
{
    // Scaled from the full palette colour of the checked swatch, so repeated slider moves do not
    // lose precision.
    m_aura.setColor(m_helper.getAuraColorByBrightness(m_ledPalette.value(m_auraColourGroup->checkedId()), value));
    paintAura(m_aura.getColor());
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_aura));
}

void WidgetZd77SettingHardware::onAuraSpeedChanged(int value)
{
    m_aura.setSpeed(value);
    // The running movie is adjusted in place, so the animation does not start over while the
    // slider moves.
    if (m_auraMovie)
        m_auraMovie->setSpeed(10 * value);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_aura));
}

void WidgetZd77SettingHardware::onAuraColourClicked(int id)
{
    if (QAbstractButton* button = m_auraColourGroup->button(id))
        button->setChecked(true);
    m_aura.setColor(m_helper.getAuraColorByBrightness(m_ledPalette.value(id), m_ui->sliderAuraBright->value()));
    // Needs the swatch checked above: in the breathe and blink modes the movie is chosen by the
    // checked id.
    updateAuraUiByAuraSetting(m_aura);
    raiseEvent(SETTING_EVENT_LED_CHANGED, QVariant::fromValue(m_aura));
}

// Refreshes the preview for the modes in which it depends on the chosen colour. The rainbow, wave
// and off previews do not, so they are left as onAuraModeChanged set them.
void WidgetZd77SettingHardware::updateAuraUiByAuraSetting(const LedSetting& aura)
{
    switch (aura.getMode()) {
    case LedSetting::MODE_CONSTANT:
        paintAura(aura.getColor());
        stopAuraMovie();
        break;
    case LedSetting::MODE_BREATHE:
    case LedSetting::MODE_BLINK:
        playAuraMovie(auraMovieOf(aura.getMode()));
        if (m_auraMovie)
            m_auraMovie->setSpeed(10 * aura.getSpeed());
        break;
    default:
        break;
    }
}

// Back to #0000FF at full brightness, speed 6 and the wave mode. The sliders are blocked and the
// members written directly, so a single event goes out, from the mode change at the end.
void WidgetZd77SettingHardware::onAuraRestore()
{
    m_aura.setColor(m_ledPalette[6]);
    m_aura.setSpeed(6);
    {
        const QSignalBlocker bright(m_ui->sliderAuraBright);
        const QSignalBlocker speed(m_ui->sliderAuraFreq);
        m_ui->sliderAuraBright->setValue(255);
        m_ui->sliderAuraFreq->setValue(6);
    }
    m_auraColourGroup->button(6)->setChecked(true);
    {
        const QSignalBlocker block(m_ui->cbAuraMode);
        m_ui->cbAuraMode->setCurrentIndex(-1);
    }
    // Index 6 is the wave mode. Coming from -1, the handler runs even if it was already selected,
    // and it starts the movie with the speed stored above.
    m_ui->cbAuraMode->setCurrentIndex(6);
}
