// The ZD77 dealer's function keys, touch panel and lights: key and cell
// presses reach the action placed there as key-down and key-up tasks, a
// release or tap triggers the action in the panel view, a swipe turns the
// panel page; the light handlers store the LED settings and apply them.

#include "device/Zd77Dealer.h"

#include "device/DeviceController.h"
#include "device/DeviceLog.h"
#include "device/IDeviceDealerHub.h"
#include "device/IDeviceDealerUi.h"
#include "device/KxLedInterface.h"
#include "device/LedSetting.h"
#include "device/Screen.h"
#include "records/AudioMixerData.h"
#include "records/IProfileTaskRunner.h"
#include "settings/CommonSettingController.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <limits>

namespace {

const QString kDefaultKeyColor = QStringLiteral("#0000ff");

// The key index of a key event: the payload as decimal text, 0 when it is none.
int keyOf(const QVariant& data)
{
    bool ok = false;
    const int key = data.toString().toInt(&ok);
    return ok ? key : 0;
}

bool validKey(int key)
{
    return key >= 0 && key < 4;
}

QColor colorOf(const QVariant& value)
{
    if (value.canConvert<QColor>()) {
        const QColor color = value.value<QColor>();
        if (color.isValid())
            return color;
    }
    return QColor();
}

// The payload of 321 as a setting: a LedSetting as it is, its text form read
// back, anything else an empty setting.
LedSetting ledSettingOf(const QVariant& data)
{
    if (data.metaType() == QMetaType::fromType<LedSetting>())
        return data.value<LedSetting>();
    LedSetting setting;
    if (data.canConvert<QString>())
        setting.fromString(data.toString());
    return setting;
}

} // namespace

CommonSettingController* Zd77Dealer::settingsStore() const
{
    return m_settings ? m_settings : CommonSettingController::getInstance();
}

// ---- Keys and cells ----------------------------------------------------------

void Zd77Dealer::runKeyTask(bool down, const QString& instanceId, const char* errorText)
{
    QJsonObject result;
    m_profileController->executeTask(
        down ? m_pluginTaskCommand.keyDownEvent(instanceId) : m_pluginTaskCommand.keyUpEvent(instanceId), result);
    if (result.contains(QLatin1String("error")))
        qCCritical(lcOrvDevice).noquote()
            << errorText << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
}

void Zd77Dealer::functionKeyTask(bool down, const QVariant& data)
{
    if (!m_profileController || !m_uiController)
        return;
    const int key = keyOf(data);
    if (!validKey(key)) {
        qCWarning(lcOrvDevice, "[Zd77Dealer] no function key %d; ignored", key);
        return;
    }
    const QString id = m_uiController->getFunctionKeyIdWithPos(key);
    if (id.isEmpty())
        return;
    runKeyTask(down, id,
               down ? "Failed to execute task: fnkey key down" : "Failed to execute task: fnkey key released");
}

bool Zd77Dealer::cellOf(const QVariant& data, int& column, int& row) const
{
    const QVariantList list = data.toList();
    column = list.value(1).toInt();
    row = list.value(2).toInt();
    // Without a panel (no grid rule to hold the cell against) only the sign is checked.
    int columns = std::numeric_limits<int>::max();
    int rows = std::numeric_limits<int>::max();
    if (m_deviceController)
        m_deviceController->getGridRule(columns, rows);
    if (column >= 0 && row >= 0 && column < columns && row < rows)
        return true;
    qCWarning(lcOrvDevice, "[Zd77Dealer] cell (%d, %d) outside the %d x %d grid; ignored", column, row, columns, rows);
    return false;
}

void Zd77Dealer::screenTask(bool down, const QVariant& data)
{
    if (!m_profileController || !m_uiController)
        return;
    int column = 0;
    int row = 0;
    if (!cellOf(data, column, row))
        return;
    const QString id = m_uiController->getPluginIdWithPos(column, row);
    if (id.isEmpty())
        return;
    runKeyTask(down, id, down ? "Failed to execute task: key down" : "Failed to execute task: key released");
}

void Zd77Dealer::ZD77FunctionKeyPressed(const QVariant& data)
{
    functionKeyTask(true, data);
}

void Zd77Dealer::ZD77FunctionKeyReleased(const QVariant& data)
{
    functionKeyTask(false, data);
}

void Zd77Dealer::ZD77ScreenPressed(const QVariant& data)
{
    screenTask(true, data);
}

void Zd77Dealer::ZD77ScreenReleased(const QVariant& data)
{
    screenTask(false, data);
}

void Zd77Dealer::ZD77FunctionKeyClicked(const QVariant& data)
{
    if (!m_uiController || !m_deviceController || !m_deviceController->hasButtonInterface())
        return;
    const int key = data.toInt();
    if (!validKey(key)) {
        qCWarning(lcOrvDevice, "[Zd77Dealer] no function key %d to trigger; ignored", key);
        return;
    }
    m_uiController->triggerFunctionKeyPlugin(key);
}

void Zd77Dealer::ZD77ScreenTriggered(const QVariant& data)
{
    if (!m_uiController || !m_deviceController || !m_deviceController->hasScreenInterface())
        return;
    int column = 0;
    int row = 0;
    if (cellOf(data, column, row))
        m_uiController->triggerScreenPlugin(column, row);
}

void Zd77Dealer::ZD77ScreenGesture(const QVariant& data)
{
    if (!m_uiController || !m_deviceController || !m_deviceController->hasScreenInterface())
        return;
    const int gesture = data.toList().value(1).toInt();
    if (gesture < Screen::EVENT_GESTURE_NONE || gesture > Screen::EVENT_GESTURE_RIGHT) {
        qCWarning(lcOrvDevice, "[Zd77Dealer] no gesture %d; ignored", gesture);
        return;
    }
    m_uiController->switchWidgetsPage(gesture);
    if (gesture == Screen::EVENT_GESTURE_UP)
        analytics(GaEvent::PanelHomePage, GaParam::Value, QStringLiteral("Success"));
}

// ---- Lights ------------------------------------------------------------------

void Zd77Dealer::ledChanged(const QVariant& data, AudioMixerData& mixerData)
{
    ZD77LEDChanged(data, mixerData);
}

void Zd77Dealer::ZD77FunctionKeyLEDRender(const QVariant& data)
{
    if (!m_deviceController || !m_deviceController->hasButtonInterface() || !m_deviceController->hasLedInterface())
        return;
    const QVariantList list = data.toList();
    const int lightMode = list.value(0).toInt();
    const int key = list.value(1).toInt();
    const QString instanceId = list.value(2).toString();
    const QColor color = colorOf(list.value(3));
    if (!validKey(key))
        return;
    LedSetting setting(LedSetting::SECTION_FN_KEY);
    setting.setColor(color);
    setting.setNodeIndex(key);
    setting.setMode(lightMode != 0 && !instanceId.isEmpty() ? LedSetting::MODE_CONSTANT : LedSetting::MODE_OFF);
    m_deviceController->setLeds(KxLedsGroupSetting(setting), true);
}

void Zd77Dealer::ZD77LEDChanged(const QVariant& data, const AudioMixerData& mixerData)
{
    const LedSetting setting = ledSettingOf(data);
    const QString colorName = setting.getColor().name();
    if (m_settings) {
        switch (setting.getSection()) {
        case LedSetting::SECTION_FN_KEY:
            switch (setting.getNodeIndex()) {
            case 0: m_settings->setLedSetting(CommonSettingController::LED_BUTTON, setting.toString()); break;
            case 1: m_settings->setFnKeyRTColor(colorName); break;
            case 2: m_settings->setFnKeyLBColor(colorName); break;
            case 3: m_settings->setFnKeyRBColor(colorName); break;
            default: break;
            }
            break;
        case LedSetting::SECTION_KNOB:
            if (setting.getNodeIndex() == 0)
                m_settings->setLedSetting(CommonSettingController::LED_KNOB, setting.toString());
            else
                m_settings->setKnobAudienceColor(colorName);
            break;
        case LedSetting::SECTION_AROUND:
            m_settings->setLedSetting(CommonSettingController::LED_AURA, setting.toString());
            break;
        default: break;
        }
    }

    if (!m_deviceController || !m_deviceController->hasLedInterface())
        return;
    CommonSettingController* settings = settingsStore();
    switch (setting.getSection()) {
    case LedSetting::SECTION_FN_KEY: {
        LedSetting stored(LedSetting::SECTION_FN_KEY);
        stored.fromString(settings->getLedSetting(CommonSettingController::LED_BUTTON));
        if (m_uiController) {
            m_uiController->updateFunctionKeyLedSetting(stored.getMode(), stored.getColor(),
                                                        QColor(settings->getFnKeyRTColor(kDefaultKeyColor)),
                                                        QColor(settings->getFnKeyLBColor(kDefaultKeyColor)),
                                                        QColor(settings->getFnKeyRBColor(kDefaultKeyColor)));
            m_uiController->onFunctionKeyRender();
        }
        break;
    }
    case LedSetting::SECTION_AROUND:
        if (m_mainController)
            m_mainController->runInteractiveLed();
        break;
    case LedSetting::SECTION_KNOB: {
        LedSetting stored(LedSetting::SECTION_KNOB);
        stored.fromString(settings->getLedSetting(CommonSettingController::LED_KNOB));
        const int output = mixerData.deckSelected;
        if (output == 0 || output == 1) {
            LedSetting applied = stored;
            if (output == 1)
                applied.setColor(QColor(settings->getKnobAudienceColor()));
            m_deviceController->setLeds(KxLedsGroupSetting(applied), false);
            if (m_uiController)
                m_uiController->setupMixerDashboardColor(applied.getColor());
        }
        analytics(GaEvent::KnobPeakMode, GaParam::Result,
                  stored.getPeakEnable() ? QStringLiteral("Enable") : QStringLiteral("Disable"));
        break;
    }
    default: m_deviceController->setLeds(KxLedsGroupSetting(setting), false); break;
    }
}

void Zd77Dealer::ZD77LEDInteractiveChanged(const QVariant& data)
{
    const QVariantList list = data.toList();
    // Which light and its setting: a shorter list names neither.
    if (m_settings && list.size() >= 2) {
        const LedSetting setting = ledSettingOf(list.at(1));
        switch (list.at(0).toInt()) {
        case 0: m_settings->setLedSetting(CommonSettingController::LED_RECORD, setting.toString()); break;
        case 1: m_settings->setLedSetting(CommonSettingController::LED_STREAM, setting.toString()); break;
        default: break;
        }
    }
    if (m_mainController && m_deviceController && m_deviceController->hasLedInterface())
        m_mainController->runInteractiveLed();
}

void Zd77Dealer::ZD77LEDInteractiveOrderChanged(const QVariant& data)
{
    if (m_settings)
        m_settings->setStreamFirst(data.toInt() == 1);
    if (m_mainController && m_deviceController && m_deviceController->hasLedInterface())
        m_mainController->runInteractiveLed();
}
