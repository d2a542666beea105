// The knob section of the ZD44 hardware page: the four knob colour views on
// the device picture and the one knob mode the page offers (lock: each knob's
// light follows the action placed on it).

#include "ui/zd44settings/WidgetZd44SettingHardware.h"

#include "ui_WidgetZd44SettingHardware.h"

#include "records/AppEventIds.h"

#include <QtCore/QJsonObject>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QListView>

namespace {

constexpr int kLockMode = 0;
const char* const kKnobNames[] = {":/images/img_set_device_knob_name_a.svg", ":/images/img_set_device_knob_name_b.svg",
                                  ":/images/img_set_device_knob_name_c.svg", ":/images/img_set_device_knob_name_d.svg"};

QColor knobBlue()
{
    return QColor(0, 0, 255);
}

} // namespace

void WidgetZd44SettingHardware::initKnobUi()
{
    knobColorGroup = new QButtonGroup(this);
    knobColorGroup->setExclusive(true);
    const QList<QAbstractButton*> palette{ui->btnKnobColor_01, ui->btnKnobColor_02, ui->btnKnobColor_03,
                                          ui->btnKnobColor_04, ui->btnKnobColor_05, ui->btnKnobColor_06,
                                          ui->btnKnobColor_07, ui->btnKnobColor_08, ui->btnKnobColor_09,
                                          ui->btnKnobColor_10};
    for (int id = 0; id < palette.size(); ++id)
        knobColorGroup->addButton(palette[id], id);

    ui->cbKnobMode->setView(new QListView(ui->cbKnobMode));
    ui->cbKnobMode->addItem(tr("LAB_SET_MODE_LOCK_HOTKEY"), kLockMode);
    connect(ui->cbKnobMode, &QComboBox::currentIndexChanged, this, &WidgetZd44SettingHardware::onKnobModeChanged);

    ui->knobSelectButtonGroup->setExclusive(true);
    const QList<QAbstractButton*> knobs{ui->btnKnobAColor, ui->btnKnobBColor, ui->btnKnobCColor, ui->btnKnobDColor};
    for (QAbstractButton* knob : knobs)
        knob->setCheckable(true);
    ui->btnKnobAColor->setChecked(true);
    for (int id = 0; id < knobs.size(); ++id) {
        ui->knobSelectButtonGroup->removeButton(knobs[id]);
        ui->knobSelectButtonGroup->addButton(knobs[id], id);
    }

    connect(ui->btnKnobRestore, &QPushButton::clicked, this, &WidgetZd44SettingHardware::onKnobRestore);
}

int WidgetZd44SettingHardware::knobMode() const
{
    return ui->cbKnobMode->currentData().toInt();
}

bool WidgetZd44SettingHardware::isKnobLockMode() const
{
    return knobMode() == kLockMode;
}

void WidgetZd44SettingHardware::onKnobModeChanged(int index)
{
    if (index < 0)
        return;
    if (knobMode() == kLockMode)
        displayLockModeSetting();
    updateKnobModeTitle();
}

void WidgetZd44SettingHardware::initKnobData(int mode, const LedSetting& a, const LedSetting& b, const LedSetting& c,
                                             const LedSetting& d)
{
    knobLeds[0] = a;
    knobLeds[1] = b;
    knobLeds[2] = c;
    knobLeds[3] = d;
    {
        const QSignalBlocker block(ui->cbKnobMode);
        for (int i = 0; i < ui->cbKnobMode->count(); ++i) {
            if (ui->cbKnobMode->itemData(i).toInt() == mode) {
                ui->cbKnobMode->setCurrentIndex(i);
                break;
            }
        }
    }
    if (mode == kLockMode)
        displayLockModeSetting();
    updateKnobModeTitle();
}

void WidgetZd44SettingHardware::displayLockModeSetting()
{
    hideConstModeButtons();
    for (int knob = 0; knob < 4; ++knob)
        defaultTextColor(knob);
    raiseEvent(SETTING_EVENT_KNOB_MODE, kLockMode);
}

void WidgetZd44SettingHardware::hideConstModeButtons()
{
    for (QWidget* w : QList<QWidget*>{ui->btnKnobAColor, ui->btnKnobBColor, ui->btnKnobCColor, ui->btnKnobDColor,
                                      ui->widgetKnobColor})
        w->hide();
}

void WidgetZd44SettingHardware::updateKnobModeTitle()
{
    if (isKnobLockMode())
        ui->lblKnob->setText(tr("LAB_SET_TITLE_KNOB_LIGHT"));
}

void WidgetZd44SettingHardware::showOriginKnobTitle()
{
    if (isKnobLockMode())
        ui->lblKnob->setText(tr("LAB_SET_TITLE_KNOB_LIGHT"));
}

QLabel* WidgetZd44SettingHardware::knobView(int knob) const
{
    const QList<QLabel*> views{ui->imgKnobAColor, ui->imgKnobBColor, ui->imgKnobCColor, ui->imgKnobDColor};
    return views.value(knob);
}

QLabel* WidgetZd44SettingHardware::knobName(int knob) const
{
    const QList<QLabel*> names{ui->lblKnobAText, ui->lblKnobBText, ui->lblKnobCText, ui->lblKnobDText};
    return names.value(knob);
}

void WidgetZd44SettingHardware::defaultTextColor(int knob)
{
    if (QLabel* name = knobName(knob))
        name->setPixmap(QPixmap(QLatin1String(kKnobNames[knob])));
}

void WidgetZd44SettingHardware::updateKnobColorView(int knob, const QColor& colour)
{
    QLabel* view = knobView(knob);
    if (!view)
        return;
    // A knob whose light is off is pushed as transparent black: an empty view.
    if (colour.isValid() && colour.rgba() == 0) {
        view->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0%);"));
        return;
    }
    view->setStyleSheet(
        QStringLiteral("background-color:rgb(%1,%2,%3);").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
}

void WidgetZd44SettingHardware::updateKnobData(const QJsonObject& knob)
{
    const int id = knob.value(QStringLiteral("id")).toInt(-1);
    if (id < 0 || id > 3)
        return;
    defaultTextColor(id);
    updateKnobColorView(id, QColor(knob.value(QStringLiteral("color")).toString()));
}

void WidgetZd44SettingHardware::onKnobRestore()
{
    for (LedSetting& led : knobLeds)
        led.setColor(knobBlue());
    {
        const QSignalBlocker block(knobColorGroup);
        knobColorGroup->button(0)->setChecked(true);
    }
    {
        const QSignalBlocker block(ui->cbKnobMode);
        ui->cbKnobMode->setCurrentIndex(0);
    }
    {
        const QSignalBlocker block(ui->knobSelectButtonGroup);
        ui->knobSelectButtonGroup->button(0)->setChecked(true);
    }
    hideConstModeButtons();
    for (int knob = 0; knob < 4; ++knob) {
        defaultTextColor(knob);
        updateKnobColorView(knob, knobBlue());
    }
    raiseEvent(SETTING_EVENT_KNOB_LED_COLOR, QVariant::fromValue(knobBlue()));
    raiseEvent(SETTING_EVENT_KNOB_MODE, kLockMode);
}
