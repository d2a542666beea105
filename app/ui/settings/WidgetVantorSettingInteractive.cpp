/*
 * Edits two LED settings, stream and record, and previews one of them on a shared strip. A bool
 * selects the light, and light() turns it into the matching setting and widgets, so each handler
 * is written once. Handlers write the setting first, then update the strip and raise the whole
 * setting. The marker lines record which light has the focus; a change to the other one goes
 * through reapplyMode, which moves the focus and rebuilds rows and preview. Filling from code
 * partly runs these same handlers, so signals are blocked where that would do harm.
 */
#include "ui/settings/WidgetVantorSettingInteractive.h"

#include "records/AppEventIds.h"

#include "ui_WidgetVantorSettingInteractive.h"
#include "ui/helpers/OrvMovieWhileShown.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <cstdlib>

namespace {

constexpr int kStreamCode = 1;
constexpr int kRecordCode = 0;
const char kDarkStrip[] = "background-color:rgb(20,20,20);";

// The LED palette, its breathe and blink previews in the same order.
const char* const kPalette[] = {"#FF0000", "#FF7D00", "#00FF00", "#00FF7D", "#00FFFF",
                                "#007DFF", "#0000FF", "#7D00FF", "#FF00FF", "#FF7DFF"};
// Matched to kPalette by position: entry 6 is #0000FF and gives breathe_07_blue.gif and
// blink_07_blue.gif. A colour added, removed or moved in one list needs the same change in the
// other.
const char* const kPreviewTags[] = {"01_red",     "02_org",  "03_green", "04_tiff", "05_skyb",
                                    "06_vantorb", "07_blue", "08_pur",   "09_m",    "10_saku"};

// Restored light: breathe, palette colour, speed 6.
constexpr int kRestoreSpeed = 6;
constexpr int kRestoreBrightness = 255;
// These two are positions in kPalette: 6 is #0000FF and 0 is #FF0000.
constexpr int kStreamRestoreColour = 6;
constexpr int kRecordRestoreColour = 0;
// A row of the mode boxes, not a mode value; it must follow the order of the modes table in
// initUi.
constexpr int kBreatheIndex = 2;

QString colourStyle(const QColor& colour)
{
    // For example, #FF7D00 becomes background-color:rgb(255,125,0);.
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

int getColorBrightness(const QColor& color)
{
    // The value part of HSV, 0 to 255. It is 255 for each palette colour, since each has one
    // channel at FF.
    return color.value();
}

QColor getColorByBrightness(const QColor& color, int brightness)
{
    // Keeps hue and saturation and replaces the value: #FF0000 at 128 gives rgb(128,0,0). The
    // brightness must lie in 0 to 255, otherwise Qt returns an invalid colour.
    return QColor::fromHsv(color.hsvHue(), color.hsvSaturation(), brightness, 255);
}

bool isSimilar(const QColor& a, const QColor& b)
{
    // Brightness is left out on purpose of matching, so a dimmed rgb(128,0,0) still finds #FF0000.
    // Saturation is needed as well as hue: #FF00FF and #FF7DFF share hue 300 and differ only in
    // saturation, 255 against 130.
    return std::abs(a.hsvHue() - b.hsvHue()) <= 2 && std::abs(a.hsvSaturation() - b.hsvSaturation()) <= 2;
}

WidgetVantorSettingInteractive::WidgetVantorSettingInteractive(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetVantorSettingInteractive)
{
    for (const char* name : kPalette)
        m_palette << QColor(QLatin1String(name));
    for (const char* tag : kPreviewTags) {
        m_breathePreviews << QStringLiteral(":/images/breathe_%1.gif").arg(QLatin1String(tag));
        m_blinkPreviews << QStringLiteral(":/images/blink_%1.gif").arg(QLatin1String(tag));
    }
    m_ui->setupUi(this);
    initUi();
    for (QWidget* w : QList<QWidget*>{m_ui->cbStreamMode, m_ui->sliderStreamBright, m_ui->sliderStreamFreq,
                                      m_ui->cbRecordMode, m_ui->sliderRecordBright, m_ui->sliderRecordFreq})
        w->installEventFilter(this);
}

WidgetVantorSettingInteractive::~WidgetVantorSettingInteractive()
{
    // Must come before the delete, because it reads the strip through m_ui.
    stopPreview();
    delete m_ui;
}

void WidgetVantorSettingInteractive::initUi()
{
    const struct
    {
        LedSetting::LED_MODE mode;
        const char* key;
    } modes[] = {
        {LedSetting::MODE_OFF, QT_TR_NOOP("LAB_SET_MODE_OFF")},
        {LedSetting::MODE_CONSTANT, QT_TR_NOOP("LAB_SET_MODE_CONSTANT")},
        {LedSetting::MODE_BREATHE, QT_TR_NOOP("LAB_SET_MODE_BREATHE")},
        {LedSetting::MODE_RAINBOW_BREATHE, QT_TR_NOOP("LAB_SET_MODE_RAINBOW_BREATHE")},
        {LedSetting::MODE_BLINK, QT_TR_NOOP("LAB_SET_MODE_BLINK")},
        {LedSetting::MODE_RAINBOW_BLINK, QT_TR_NOOP("LAB_SET_MODE_RAINBOW_BLINK")},
        {LedSetting::MODE_WAVE, QT_TR_NOOP("LAB_SET_MODE_WAVE")},
    };
    for (QComboBox* combo : {m_ui->cbStreamMode, m_ui->cbRecordMode}) {
        combo->setView(new QListView(combo));
        for (const auto& m : modes)
            combo->addItem(tr(m.key), int(m.mode));
        // Adding the first item to an empty box selects it. Clearing that makes the first real
        // selection a change, even for row 0, so the mode handler runs for it.
        combo->setCurrentIndex(-1);
    }

    m_streamColours = new QButtonGroup(this);
    m_recordColours = new QButtonGroup(this);
    for (QButtonGroup* group : {m_streamColours, m_recordColours})
        group->setExclusive(true);
    for (int i = 0; i < 10; ++i) {
        // Gives _01 for i = 0 up to _10 for i = 9, matching the object names in the form. The
        // button's id is i, so an id can be used directly as an index into the palette and the
        // preview lists.
        const QString number = QStringLiteral("_%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        m_streamColours->addButton(findChild<QAbstractButton*>(QStringLiteral("btnStreamColor") + number), i);
        m_recordColours->addButton(findChild<QAbstractButton*>(QStringLiteral("btnRecordColor") + number), i);
    }

    // toggled also reports changes made by code, unlike the clicked signals of the two radio
    // buttons below.
    connect(m_ui->ckbInteractive, &QCheckBox::toggled, this, &WidgetVantorSettingInteractive::onSwitchToggled);
    connect(m_ui->btnLightPriorityInfo, &QPushButton::clicked, this, &WidgetVantorSettingInteractive::onPriorityInfo);
    connect(m_ui->rbStream, &QRadioButton::clicked, this,
            [this] { raiseEvent(SETTING_EVENT_INTERACTIVE_ORDER, 1); });
    connect(m_ui->rbRecord, &QRadioButton::clicked, this,
            [this] { raiseEvent(SETTING_EVENT_INTERACTIVE_ORDER, 0); });
    // Comes after the boxes are filled and the button groups exist: filling them raises nothing,
    // and light() can hand out the groups.
    connectLight(true);
    connectLight(false);

    // Only one marker is meant to show at a time, so the page starts with the stream light in
    // focus.
    m_ui->lineRecord->hide();
}

void WidgetVantorSettingInteractive::connectLight(bool stream)
{
    const Light l = light(stream);
    // The new index is dropped because the handler reads the mode from the item's data. The
    // lambdas keep only the flag and fetch the pointers anew through light().
    connect(l.mode, &QComboBox::currentIndexChanged, this, [this, stream](int) { onModeChanged(stream); });
    connect(l.bright, &QSlider::valueChanged, this, [this, stream](int v) { onBrightChanged(stream, v); });
    connect(l.freq, &QSlider::valueChanged, this, [this, stream](int v) { onSpeedChanged(stream, v); });
    // idClicked answers to clicks, so checking a swatch from code does not run the colour handler.
    connect(l.colours, &QButtonGroup::idClicked, this, [this, stream](int id) { onColourClicked(stream, id); });
    connect(stream ? m_ui->btnStreamRestore : m_ui->btnRecordRestore, &QPushButton::clicked, this,
            [this, stream] { onRestore(stream); });
}

WidgetVantorSettingInteractive::Light WidgetVantorSettingInteractive::light(bool stream)
{
    // A short-lived bundle of pointers. setting points at the page's own member, so writing
    // through it changes m_stream or m_record directly.
    Light l;
    l.stream = stream;
    if (stream) {
        l.setting = &m_stream;
        l.mode = m_ui->cbStreamMode;
        l.bright = m_ui->sliderStreamBright;
        l.freq = m_ui->sliderStreamFreq;
        l.brightRow = m_ui->widgetStreamBright;
        l.freqRow = m_ui->widgetStreamFreq;
        l.colourRow = m_ui->widgetStreamColor;
        l.marker = m_ui->lineStream;
        l.colours = m_streamColours;
    } else {
        l.setting = &m_record;
        l.mode = m_ui->cbRecordMode;
        l.bright = m_ui->sliderRecordBright;
        l.freq = m_ui->sliderRecordFreq;
        l.brightRow = m_ui->widgetRecordBright;
        l.freqRow = m_ui->widgetRecordFreq;
        l.colourRow = m_ui->widgetRecordColor;
        l.marker = m_ui->lineRecord;
        l.colours = m_recordColours;
    }
    return l;
}

void WidgetVantorSettingInteractive::raiseEvent(int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

void WidgetVantorSettingInteractive::raiseLight(bool stream)
{
    const LedSetting& setting = stream ? m_stream : m_record;
    // The list holds the light's code, 1 for stream and 0 for record, and then the complete
    // setting, not just the part that changed. Callers must therefore update the setting first.
    raiseEvent(SETTING_EVENT_INTERACTIVE_LED,
               QVariantList{stream ? kStreamCode : kRecordCode, QVariant::fromValue(setting)});
}

// ---- filling ---------------------------------------------------------------

void WidgetVantorSettingInteractive::initInteractiveState(bool enable, bool streamFirst)
{
    // If this changes the box, onSwitchToggled runs and raises the enable event. The explicit
    // setVisible below covers the case where the state is already right and no signal comes.
    m_ui->ckbInteractive->setChecked(enable);
    m_ui->widgetInteractive->setVisible(enable);
    if (streamFirst)
        m_ui->rbStream->setChecked(true);
    else
        m_ui->rbRecord->setChecked(true);
}

void WidgetVantorSettingInteractive::initInteractiveData(const LedSetting& stream, const LedSetting& record)
{
    // Both settings are stored before any control moves, because the handlers started by fillLight
    // read and write these members.
    m_stream = stream;
    m_record = record;
    fillLight(false, record);
    // The stream light is filled last, so when both mode boxes change their selection the focus
    // ends on it.
    fillLight(true, stream);
    const QVariant data = m_ui->cbStreamMode->currentData();
    // Painted again now that the stream's swatch is checked: during the fill the mode handler ran
    // before that and could still pick the preview of an earlier swatch. This also covers an
    // unchanged mode, for which no handler ran.
    updateAruaByMode(true, static_cast<LedSetting::LED_MODE>(data.isValid() ? data.toInt() : 0));
}

void WidgetVantorSettingInteractive::fillLight(bool stream, const LedSetting& setting)
{
    const Light l = light(stream);
    // A mode no item carries keeps the selection; a new selection runs the
    // mode handler (and raises) as the user's choice would.
    const int index = l.mode->findData(int(setting.getMode()));
    if (index >= 0)
        l.mode->setCurrentIndex(index);
    {
        // Blocked because the brightness handler would rebuild the stored colour from the checked
        // swatch, and the right swatch is not checked until the end of this method.
        const QSignalBlocker blocker(l.bright);
        l.bright->setValue(getColorBrightness(setting.getColor()));
    }
    // Live: a changed (or clamped) speed is raised by the speed handler.
    l.freq->setValue(setting.getSpeed());
    // The swatches lie further apart than the tolerance of isSimilar, so at most one matches. With
    // no match the checked swatch stays as it was.
    for (int k = 0; k < m_palette.size(); ++k)
        if (isSimilar(m_palette.at(k), setting.getColor()))
            l.colours->button(k)->setChecked(true);
}

// ---- preview ---------------------------------------------------------------

void WidgetVantorSettingInteractive::updateAruaByMode(bool stream, LedSetting::LED_MODE mode)
{
    const Light l = light(stream);
    // Speed and colour come from the stored setting, while the mode comes from the argument, since
    // onModeChanged calls this before it stores the new mode.
    const int speed = l.setting->getSpeed();
    switch (mode) {
    // No row is shown here. This method only ever shows rows; hiding those of the previous mode is
    // the work of onModeChanged.
    case LedSetting::MODE_OFF:
        darkStrip();
        break;
    case LedSetting::MODE_CONSTANT:
        l.brightRow->move(l.brightRow->x(), kFirstSlotY);
        l.brightRow->show();
        // A constant light has no speed, so the colour row moves up to its own position under the
        // brightness row.
        l.colourRow->move(l.colourRow->x(), kConstantColourY);
        l.colourRow->show();
        stopPreview();
        m_ui->imgArua->setStyleSheet(colourStyle(l.setting->getColor()));
        break;
    case LedSetting::MODE_BREATHE:
    case LedSetting::MODE_BLINK: {
        // All three rows apply, in the slots that onModeChanged gave them.
        l.brightRow->show();
        l.freqRow->show();
        l.colourRow->show();
        const QStringList& previews = mode == LedSetting::MODE_BREATHE ? m_breathePreviews : m_blinkPreviews;
        playPreview(previews.value(checkedPalette(stream)), speed);
        break;
    }
    case LedSetting::MODE_RAINBOW_BREATHE:
    case LedSetting::MODE_RAINBOW_BLINK:
    case LedSetting::MODE_WAVE: {
        // Brightness and colour do not apply to these modes, so the speed row takes the first
        // slot.
        l.freqRow->move(l.freqRow->x(), kFirstSlotY);
        l.freqRow->show();
        const QString path = mode == LedSetting::MODE_RAINBOW_BREATHE ? QStringLiteral(":/images/breathe_RGB.gif")
                             : mode == LedSetting::MODE_RAINBOW_BLINK ? QStringLiteral(":/images/blink_RGB.gif")
                                                                      : QStringLiteral(":/images/marquee_rgb.gif");
        playPreview(path, speed);
        break;
    }
    default:
        break;
    }
}

void WidgetVantorSettingInteractive::paintStrip(const QColor& colour)
{
    m_ui->imgArua->setStyleSheet(colourStyle(colour));
}

void WidgetVantorSettingInteractive::darkStrip()
{
    stopPreview();
    m_ui->imgArua->setStyleSheet(QLatin1String(kDarkStrip));
}

void WidgetVantorSettingInteractive::playPreview(const QString& path, int speed)
{
    // One animation at a time: the new one replaces the one on the strip.
    auto* movie = new QMovie(path, QByteArray(), this);
    QMovie* old = m_movie;
    m_movie = movie;
    // QMovie counts speed in percent, so a setting of 6 plays at 60 percent of the file's own
    // rate.
    movie->setSpeed(10 * speed);
    OrvMovieWhileShown::play(m_ui->imgArua, movie);
    // Deleted only after the strip has been handed the new animation.
    delete old;
}

void WidgetVantorSettingInteractive::stopPreview()
{
    QMovie* old = m_movie;
    m_movie = nullptr;
    if (!old)
        return;
    old->stop();
    // The label is cleared only if it still shows this animation, and before the delete, so that
    // it lets go of it first.
    if (m_ui && m_ui->imgArua->movie() == old)
        m_ui->imgArua->clear();
    delete old;
}

// ---- focus -----------------------------------------------------------------

int WidgetVantorSettingInteractive::checkedPalette(bool stream)
{
    const int id = light(stream).colours->checkedId();
    // checkedId is -1 while no swatch is checked; the first palette colour then stands in, so
    // callers can index the lists without a check.
    return id >= 0 && id < m_palette.size() ? id : 0;
}

bool WidgetVantorSettingInteractive::markerOnScreen(bool stream)
{
    // isVisible also needs the parents to be shown, so this is false for the focused light too
    // while the page or its section is hidden. Callers then take the reapplyMode path.
    return light(stream).marker->isVisible();
}

void WidgetVantorSettingInteractive::focusLight(bool stream)
{
    light(stream).marker->show();
    light(!stream).marker->hide();
}

void WidgetVantorSettingInteractive::reapplyMode(bool stream)
{
    QComboBox* combo = light(stream).mode;
    const int index = combo->currentIndex();
    // No mode chosen yet, so there is nothing to run again.
    if (index < 0)
        return;
    {
        // Selecting the current row again emits nothing, so the selection is cleared first. The
        // clearing is blocked because the mode handler would otherwise see no item and store mode
        // 0. The second call then runs it once, which moves the focus, repaints and raises the
        // light.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(index);
}

void WidgetVantorSettingInteractive::restoreInteractiveMode()
{
    // isHidden looks at the marker's own flag, so it tells which light last had the focus even
    // while the surrounding section is not on screen.
    if (m_ui->lineRecord->isHidden())
        reapplyMode(true);
    if (m_ui->lineStream->isHidden()) {
        focusLight(false);
        reapplyMode(false);
    }
}

void WidgetVantorSettingInteractive::mousePressEvent(QMouseEvent* event)
{
    // The position is relative to the page, and mapFrom converts it to each section's own
    // coordinates before the rectangle test. Hidden sections are skipped, and a press outside both
    // goes on to the base class.
    const QPoint at = event->position().toPoint();
    for (bool stream : {true, false}) {
        QWidget* section = stream ? m_ui->widgetStreamLight : m_ui->widgetRecordLight;
        if (!section->isVisible() || !section->rect().contains(section->mapFrom(this, at)))
            continue;
        focusLight(stream);
        reapplyMode(stream);
        return;
    }
    QWidget::mousePressEvent(event);
}

bool WidgetVantorSettingInteractive::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the two mode boxes and the four sliders, so turning the wheel over them while
    // scrolling the page does not change a light.
    if (event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}

// ---- handlers --------------------------------------------------------------

void WidgetVantorSettingInteractive::onSwitchToggled(bool on)
{
    m_ui->widgetInteractive->setVisible(on);
    // The enable event goes out before the lights are reapplied, so a listener hears of the switch
    // before the LED event that restoreInteractiveMode raises.
    raiseEvent(SETTING_EVENT_ENABLE_INTERACTIVE, on);
    if (on)
        restoreInteractiveMode();
    else
        darkStrip();
}

void WidgetVantorSettingInteractive::onPriorityInfo()
{
    QAbstractButton* button = m_ui->btnLightPriorityInfo;
    const QString text =
        QStringLiteral("<span style=\"background-color:#232222;font-size:13px;color:#A1A1A1;border: 1px solid "
                       "#000000;\">%1</span>")
            .arg(tr("LAB_SET_PRIORITY_INFO"));
    // Placed 20 pixels to the right of the button's top left corner and 15 above it.
    QToolTip::showText(button->mapToGlobal(QPoint(20, -15)), text, button);
}

void WidgetVantorSettingInteractive::onModeChanged(bool stream)
{
    const Light l = light(stream);
    QScrollBar* bar = m_ui->scrollArea->verticalScrollBar();
    // Hiding and showing rows can shift the scroll area. The position is noted first and put back
    // below for the record light.
    const int scrolled = bar->value();
    focusLight(stream);

    // Every mode starts from the same layout, all rows hidden and in their standard slots;
    // updateAruaByMode then shows and moves the ones it needs. Without this reset, rows of the
    // previous mode would stay.
    l.brightRow->hide();
    l.freqRow->hide();
    l.colourRow->hide();
    l.brightRow->move(l.brightRow->x(), kFirstSlotY);
    l.freqRow->move(l.freqRow->x(), kSecondSlotY);
    l.colourRow->move(l.colourRow->x(), kThirdSlotY);

    const QVariant data = l.mode->currentData();
    const auto mode = static_cast<LedSetting::LED_MODE>(data.isValid() ? data.toInt() : 0);
    updateAruaByMode(stream, mode);
    l.setting->setMode(mode);

    if (stream) {
        // The stream mode can be selected from code while the interactive light is off; the
        // preview just started is then replaced by the dark strip.
        if (!m_ui->ckbInteractive->isChecked())
            darkStrip();
    } else {
        bar->setValue(scrolled);
    }
    // Comes after setMode, so the event carries the new mode.
    raiseLight(stream);
}

void WidgetVantorSettingInteractive::onColourClicked(bool stream, int id)
{
    const Light l = light(stream);
    if (id < 0 || id >= m_palette.size())
        return;
    if (QAbstractButton* button = l.colours->button(id))
        button->setChecked(true);
    // The swatch gives hue and saturation, the slider the brightness: #00FF00 with the slider at
    // 128 is stored as rgb(0,128,0).
    l.setting->setColor(getColorByBrightness(m_palette.at(id), l.bright->value()));

    switch (l.setting->getMode()) {
    case LedSetting::MODE_CONSTANT:
        // With the marker on screen the strip already belongs to this light and is repainted
        // directly. Otherwise reapplyMode takes the focus and paints from the colour just stored.
        if (markerOnScreen(stream)) {
            stopPreview();
            paintStrip(l.setting->getColor());
        } else {
            reapplyMode(stream);
        }
        break;
    case LedSetting::MODE_BREATHE:
    case LedSetting::MODE_BLINK:
        if (markerOnScreen(stream)) {
            const QStringList& previews =
                l.setting->getMode() == LedSetting::MODE_BREATHE ? m_breathePreviews : m_blinkPreviews;
            playPreview(previews.at(id), l.setting->getSpeed());
        } else {
            reapplyMode(stream);
        }
        break;
    // The remaining modes have no preview that depends on the swatch, so the colour is stored and
    // raised without touching the strip.
    default:
        break;
    }
    raiseLight(stream);
}

void WidgetVantorSettingInteractive::onBrightChanged(bool stream, int value)
{
    const Light l = light(stream);
    // Starts from the checked swatch and not from the stored colour, so moving the slider to 0 and
    // back does not lose the hue.
    l.setting->setColor(getColorByBrightness(m_palette.at(checkedPalette(stream)), value));
    if (markerOnScreen(stream))
        paintStrip(l.setting->getColor());
    else
        reapplyMode(stream);
    raiseLight(stream);
}

void WidgetVantorSettingInteractive::onSpeedChanged(bool stream, int value)
{
    light(stream).setting->setSpeed(value);
    if (markerOnScreen(stream)) {
        // Changes the rate of the running animation without restarting it. There is none in
        // constant mode or when the light is off.
        if (m_movie)
            m_movie->setSpeed(10 * value);
    } else {
        reapplyMode(stream);
    }
    raiseLight(stream);
}

void WidgetVantorSettingInteractive::onRestore(bool stream)
{
    const Light l = light(stream);
    const int colour = stream ? kStreamRestoreColour : kRecordRestoreColour;
    // The setting is complete before any control moves, because the mode selection at the end
    // paints and raises from it.
    l.setting->setMode(LedSetting::MODE_BREATHE);
    l.setting->setColor(m_palette.at(colour));
    l.setting->setSpeed(kRestoreSpeed);
    {
        const QSignalBlocker buttons(l.colours);
        // Must precede the mode selection, which picks its preview by the checked swatch:
        // breathe_07_blue.gif for stream, breathe_01_red.gif for record.
        l.colours->button(colour)->setChecked(true);
    }
    {
        // With the sliders blocked, their handlers do not raise half-restored states; the single
        // event comes from the mode handler.
        const QSignalBlocker bright(l.bright);
        const QSignalBlocker freq(l.freq);
        l.bright->setValue(kRestoreBrightness);
        l.freq->setValue(kRestoreSpeed);
    }
    {
        const QSignalBlocker blocker(l.mode);
        // Makes the selection below a change even if breathe was already chosen; without it the
        // handler would not run and nothing would be raised.
        l.mode->setCurrentIndex(-1);
    }
    l.mode->setCurrentIndex(kBreatheIndex);
}
