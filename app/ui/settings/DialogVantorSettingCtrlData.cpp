// The settings dialog's data loading: the record of the connected model split
// into its groups, each handed to the page that shows it. Values pass
// unchanged; the pages own their ranges.

#include "ui/settings/DialogVantorSettingCtrl.h"

#include "records/KxDeviceType.h"

#include <QtCore/QJsonObject>
#include <QtCore/QVariantHash>

namespace {

// An LED setting of the section, replaced whole by a readable JSON text.
LedSetting ledFromText(LedSetting::LED_SECTION section, const QVariant& text)
{
    LedSetting led(section);
    led.fromString(text.toString());
    return led;
}

LedSetting ledWithColor(LedSetting::LED_SECTION section, const QVariant& colorName)
{
    LedSetting led(section);
    led.setColor(QColor(colorName.toString()));
    return led;
}

} // namespace

void DialogVantorSettingCtrl::initData(int deviceType, const QVariant& data)
{
    const QVariantHash hash = data.toHash();
    m_deviceType = deviceType;
    updateObsData(hash.value(QStringLiteral("Obs")));
    updateSlobsData(hash.value(QStringLiteral("Slobs")));
    makeHardwarePage(deviceType);
    if (deviceType == DEVICE_ZD77) {
        makeInteractivePage();
        initInteractiveData(hash.value(QStringLiteral("Interactive")));
    }
    if (deviceType == DEVICE_ZD77)
        initOutputData(hash.value(QStringLiteral("Output")));
    if (m_zd77Hardware && deviceType == DEVICE_ZD77)
        initZd77HardwareData(hash.value(QStringLiteral("Panel")), hash.value(QStringLiteral("FnKey")),
                             hash.value(QStringLiteral("Knob")), hash.value(QStringLiteral("Aura")));
    if (m_zd44Hardware && deviceType == DEVICE_ZD44)
        initZd44HardwareData(hash.value(QStringLiteral("Panel")), hash.value(QStringLiteral("Knob")));
    if (deviceType == DEVICE_ZD44)
        prepareZd44Display();
    else if (deviceType == DEVICE_ZD77)
        prepareZd77Display();
    switchSettingPage(PageGeneral);
}

void DialogVantorSettingCtrl::setWebSocketData(const QVariant& data)
{
    const QVariantHash hash = data.toHash();
    updateObsData(hash.value(QStringLiteral("Obs")));
    updateSlobsData(hash.value(QStringLiteral("Slobs")));
}

void DialogVantorSettingCtrl::updateObsData(const QVariant& obs)
{
    if (keptForPages(QStringLiteral("obs.data"), [this, obs] { updateObsData(obs); }))
        return;
    if (!m_obs)
        return;
    const QJsonObject o = obs.toJsonObject();
    m_obs->updateObsSocketData(o.value(QStringLiteral("port")).toInt(0), o.value(QStringLiteral("password")).toString(),
                               o.value(QStringLiteral("ipAddress")).toString());
}

void DialogVantorSettingCtrl::updateSlobsData(const QVariant& slobs)
{
    if (keptForPages(QStringLiteral("slobs.data"), [this, slobs] { updateSlobsData(slobs); }))
        return;
    if (!m_slobs)
        return;
    const QJsonObject o = slobs.toJsonObject();
    m_slobs->updateSlobsData(o.value(QStringLiteral("token")).toString(), o.value(QStringLiteral("port")).toInt(0));
}

void DialogVantorSettingCtrl::initInteractiveData(const QVariant& group)
{
    if (!m_interactive || m_deviceType != DEVICE_ZD77)
        return;
    const QVariantHash h = group.toHash();
    m_interactive->initInteractiveState(h.value(QStringLiteral("enableInteractive")).toBool(),
                                        h.value(QStringLiteral("isStreamFirst")).toBool());
    LedSetting stream;
    stream.fromString(h.value(QStringLiteral("streamLedString")).toString());
    LedSetting record;
    record.fromString(h.value(QStringLiteral("recordLedString")).toString());
    m_interactive->initInteractiveData(stream, record);
}

void DialogVantorSettingCtrl::initOutputData(const QVariant& group)
{
    if (keptForPages(QStringLiteral("output.data"), [this, group] { initOutputData(group); }))
        return;
    if (!m_output || m_deviceType != DEVICE_ZD77)
        return;
    const QVariantHash h = group.toHash();
    m_output->updateHeadphonesVolume(h.value(QStringLiteral("hpVolume")).toInt());
    m_output->updateLineooutVolume(h.value(QStringLiteral("lineoutVolume")).toInt());
}

void DialogVantorSettingCtrl::initPanelData(const QVariant& group)
{
    IHardwareSettingsPage* page = hardwarePage();
    if (!page)
        return;
    const QVariantHash h = group.toHash();
    page->initPanelSleepData(h.value(QStringLiteral("sleep")).toInt());
    page->initPanelBrightData(h.value(QStringLiteral("bright")).toInt());
    page->initPanelGridTransparencyData(h.value(QStringLiteral("transparency")).toInt());
    page->initPanelGridHideData(h.value(QStringLiteral("hide")).toBool());
    page->initPanelTouchEffect(h.value(QStringLiteral("touchEffect")).toBool());
    page->initPanelBgListData(h.value(QStringLiteral("panelBgList")).toStringList());
    page->initPanelBgSettingData(h.value(QStringLiteral("setting")).toString());
}

void DialogVantorSettingCtrl::initFnKeyData(const QVariant& group)
{
    if (!m_zd77Hardware || m_deviceType != DEVICE_ZD77)
        return;
    const QVariantHash h = group.toHash();
    const LedSetting leftTop = ledFromText(LedSetting::SECTION_FN_KEY, h.value(QStringLiteral("fnKeyLTString")));
    // The speed field numbers the keys.
    LedSetting rightTop = ledWithColor(LedSetting::SECTION_FN_KEY, h.value(QStringLiteral("fnKeyRTColor")));
    rightTop.setSpeed(1);
    LedSetting leftBottom = ledWithColor(LedSetting::SECTION_FN_KEY, h.value(QStringLiteral("fnKeyLBColor")));
    leftBottom.setSpeed(2);
    LedSetting rightBottom = ledWithColor(LedSetting::SECTION_FN_KEY, h.value(QStringLiteral("fnKeyRBColor")));
    rightBottom.setSpeed(3);
    m_zd77Hardware->initFnkeyData(leftTop, rightTop, leftBottom, rightBottom);
}

void DialogVantorSettingCtrl::initZd77KnobData(const QVariant& group)
{
    if (!m_zd77Hardware || m_deviceType != DEVICE_ZD77)
        return;
    const QVariantHash h = group.toHash();
    const LedSetting master = ledFromText(LedSetting::SECTION_KNOB, h.value(QStringLiteral("knobMasterString")));
    LedSetting audience = ledWithColor(LedSetting::SECTION_KNOB, h.value(QStringLiteral("audienceColor")));
    audience.setSpeed(1);
    m_zd77Hardware->initKnobData(master, audience);
}

void DialogVantorSettingCtrl::initZd44KnobData(const QVariant& group)
{
    if (!m_zd44Hardware)
        return;
    const QVariantHash h = group.toHash();
    LedSetting a = ledWithColor(LedSetting::SECTION_KNOB, h.value(QStringLiteral("knobA")));
    LedSetting b = ledWithColor(LedSetting::SECTION_KNOB, h.value(QStringLiteral("knobB")));
    LedSetting c = ledWithColor(LedSetting::SECTION_KNOB, h.value(QStringLiteral("knobC")));
    LedSetting d = ledWithColor(LedSetting::SECTION_KNOB, h.value(QStringLiteral("knobD")));
    a.setNodeIndex(0);
    b.setNodeIndex(1);
    c.setNodeIndex(2);
    d.setNodeIndex(3);
    // The stored "knobMode" is not read: the page always starts locked.
    m_zd44Hardware->initKnobData(0, a, b, c, d);
}

void DialogVantorSettingCtrl::initAuraData(const QVariant& group)
{
    if (!m_zd77Hardware || m_deviceType != DEVICE_ZD77)
        return;
    const QVariantHash h = group.toHash();
    m_zd77Hardware->initAuraData(ledFromText(LedSetting::SECTION_AROUND, h.value(QStringLiteral("auraString"))));
}

void DialogVantorSettingCtrl::initZd77HardwareData(const QVariant& panel, const QVariant& fnKey, const QVariant& knob,
                                                   const QVariant& aura)
{
    initFnKeyData(fnKey);
    initZd77KnobData(knob);
    initAuraData(aura);
    initPanelData(panel);
}

void DialogVantorSettingCtrl::initZd44HardwareData(const QVariant& panel, const QVariant& knob)
{
    initZd44KnobData(knob);
    initPanelData(panel);
}

void DialogVantorSettingCtrl::updateZd44KnobData(const QVariant& data)
{
    if (m_deviceType != DEVICE_ZD44 || !m_zd44Hardware)
        return;
    m_zd44Hardware->updateKnobData(data.toJsonObject());
}
