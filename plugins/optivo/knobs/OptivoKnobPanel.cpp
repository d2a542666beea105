/*
 * Turns what the engine reports into one warning row, and the user's edits into
 * propertyParamChanged() and deviceIdChanged(). The slots store the engine state, API support,
 * graph state, support mode and camera list, then call UpdateConnectWarningMessage(), which picks
 * the row that sets the warning text and the slider's enabled state. Two flags, settingSliderValue
 * and updatingDeviceList, mark changes made by the code itself, so that the widgets' signals are
 * not taken for the user's. startPanel() must come first, because it supplies the widgets the
 * other methods use.
 */
#include "OptivoKnobPanel.h"

#include "keys/OptivoPanelParts.h"
#include "knobs/PluginKnobOptivoKey.h"

#include "widgets/OrvStyleSheet.h"
#include "widgets/BaseKnobPropertyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyledItemDelegate>

namespace OrvPluginOptivo {

using namespace OptivoPanel;

namespace {

// Text that is not valid JSON, or whose top level is not an object, gives an empty object, which
// onReplyRequest() ignores.
QJsonObject parsed(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Indexed by the warning row, so the order must follow the row constants. The null entry is for
// the row without a warning, whose text is never looked up.
const char* const kWarningKeys[] = {
    nullptr,
    "LAB_OPTIVO_ERROR_LAUNCH",
    "LAB_OPTIVO_SOFTWARE_UPDATE_CAM",
    "LAB_OPTIVO_ERROR_THIRD_PARTY",
    "LAB_OPTIVO_ERROR_NOT_SUPPORT_AR",
    "LAB_OPTIVO_ERROR_CHANGE",
    "LAB_OPTIVO_ERROR_SUPPORT",
};

} // namespace

OptivoKnobPanel::OptivoKnobPanel(QWidget* parent) : QWidget(parent) {}

OptivoKnobPanel::~OptivoKnobPanel() = default;

void OptivoKnobPanel::startPanel(BaseKnobPropertyWidget* base, QComboBox* box, QLabel* warning, QSlider* slider,
                                 const QList<QLabel*>& captions, int minimum, int maximum)
{
    m_base = base;
    m_deviceBox = box;
    m_warning = warning;
    m_slider = slider;
    m_minimum = minimum;
    m_maximum = maximum;
    m_base->setStyleSheet(QStringLiteral("margin: 0px; padding: 0px; border: 0px;"));
    for (QLabel* caption : captions)
        caption->setStyleSheet(kKnobCaptionStyle);
    m_warning->setStyleSheet(kKnobWarningStyle);
    m_slider->setStyleSheet(kKnobSliderStyle);
    setOfflineStyle(false);
    // A plain delegate, so that the chooser style's item rules apply.
    m_deviceBox->setItemDelegate(new QStyledItemDelegate(m_deviceBox));
    m_warning->setText(QString());
    m_slider->setSingleStep(5);
    m_slider->setPageStep(20);
    m_slider->setRange(minimum, maximum);
    moveSlider(minimum);
    // Sent by hand, because moveSlider() keeps sliderValueChanged() silent.
    emit propertyParamChanged(PluginKnobOptivoKey::kSlider, m_slider->value());
    connect(m_base, &BaseKnobPropertyWidget::settingButtonClicked, this, &OptivoKnobPanel::settingButtonClicked);
    connect(m_base, &BaseKnobPropertyWidget::knobTitleChanged, this,
            [this](int index, const QString& title) { titleEdited(index, title); });
    // The state index is ignored: whichever state is picked, the colour is shown.
    connect(m_base, &BaseKnobPropertyWidget::stateIndexChanged, this, [this](int) { m_base->showKnobColor(); });
    connect(m_base, &BaseKnobPropertyWidget::knobColorSelected, this, [this](const QColor& color) {
        emit propertyParamChanged(PluginKnobOptivoKey::k2, color);
        m_base->showKnobColor();
    });
}

// Puts the stored state back to nothing known, without choosing a warning row. The text stays
// empty until a later update, and a report equal to a reset value, such as engine state 0, does
// not cause one because its slot returns early.
void OptivoKnobPanel::resetPanelState()
{
    m_warning->setText(QString());
    settingSliderValue = false;
    optivoState = 0;
    m_deviceId.clear();
    m_deviceName.clear();
    deviceList.clear();
    currentDevice.clear();
    updatingDeviceList = false;
    m_functionSupported = false;
    graphRunning = supportMode = supportApiVersion = false;
    comboIndexToDeviceId.clear();
    sliderBarState = false;
    m_slider->setEnabled(false);
}

void OptivoKnobPanel::titleEdited(int, const QString& title)
{
    emit propertyParamChanged(PluginKnobOptivoKey::k1, title);
}

void OptivoKnobPanel::setOfflineStyle(bool offline)
{
    OrvStyleSheet::set(m_deviceBox, knobDeviceListStyle(offline ? "#5E5E5E" : "rgb(161,161,161)"));
}

// QSlider emits valueChanged inside setValue(), so the flag must be up around the call; otherwise
// a value coming from the engine would be sent back as the user's edit. The flag does not nest: an
// inner call would lower it too early.
void OptivoKnobPanel::moveSlider(int value)
{
    settingSliderValue = true;
    m_slider->setValue(value);
    settingSliderValue = false;
}

void OptivoKnobPanel::setPluginIconList(const QList<QString>& icons)
{
    m_base->setKnobIconList(icons);
}
void OptivoKnobPanel::setPluginTitleList(const QList<QString>& titles)
{
    m_base->setKnobTitleList(titles);
}
void OptivoKnobPanel::setKnobColor(const QColor& color)
{
    m_base->setKnobColor(color);
}

void OptivoKnobPanel::setSliderValue(int value)
{
    // Out-of-range values are ignored here, while onValueChanged() leaves them to QSlider, which
    // clamps them. With a range of 1 to 100, 120 changes nothing here but moves the slider to 100
    // there.
    if (value < m_minimum || value > m_maximum || value == m_slider->value())
        return;
    moveSlider(value);
}

void OptivoKnobPanel::onValueChanged(int value)
{
    moveSlider(value);
}

void OptivoKnobPanel::sliderValueChanged(int value)
{
    if (!settingSliderValue)
        emit propertyParamChanged(PluginKnobOptivoKey::kSlider, value);
}

void OptivoKnobPanel::sliderReleased()
{
    // Reports the final position even if sliderValueChanged() has already sent the same value.
    emit propertyParamChanged(PluginKnobOptivoKey::kSlider, m_slider->value());
}

void OptivoKnobPanel::showWidgetUi(QJsonObject& json)
{
    // Read first, since the warning depends on whether the saved camera is in the list.
    readSavedDevice(json);
    refreshControls();
    UpdateConnectWarningMessage();
}

void OptivoKnobPanel::readSavedDevice(const QJsonObject& json)
{
    m_deviceId = json.value(QStringLiteral("deviceId")).toString();
    m_deviceName = json.value(QStringLiteral("deviceName")).toString();
    // A missing value reads as 0, which a range starting at 1 rejects, leaving the slider where it
    // is.
    const int value = json.value(QStringLiteral("value")).toInt();
    if (value >= m_minimum && value <= m_maximum && value != m_slider->value())
        moveSlider(value);
}

void OptivoKnobPanel::OptivoStateChanged(int state)
{
    if (state == optivoState)
        return;
    optivoState = state;
    UpdateConnectWarningMessage();
}

void OptivoKnobPanel::enableUiBySupportFunction(bool on)
{
    m_slider->setEnabled(on);
}

void OptivoKnobPanel::updateSliderBarState(bool on)
{
    if (on == sliderBarState)
        return;
    sliderBarState = on;
    m_slider->setEnabled(on);
    if (on)
        updateRadioButtonSliderUi();
}

void OptivoKnobPanel::updateRadioButtonSliderUi()
{
    // Looks at fewer conditions than the warning does; on the way through applyWarningRow() its
    // result is overridden by the row.
    m_slider->setEnabled(optivoState != 0 && graphRunning && deviceList.contains(m_deviceId));
}

// The first failing condition wins, from the engine down to the chosen camera. If the graph is not
// running and the camera is also unlisted, only the graph's warning shows; the camera's appears
// once the earlier conditions hold.
void OptivoKnobPanel::UpdateConnectWarningMessage()
{
    int row = NoWarning;
    if (optivoState == 0)
        row = Launch;
    else if (!supportApiVersion)
        row = UpdateEngine;
    else if (!graphRunning)
        row = ThirdParty;
    else if (!supportMode)
        row = VTuber;
    else if (!deviceList.contains(m_deviceId))
        row = Changed;
    else if (!m_functionSupported)
        row = NotSupported;
    m_warningRow = row;
    // The texts are the panel class's own (its class name is the context).
    m_warning->setText(row == NoWarning ? QString()
                                        : QCoreApplication::translate(metaObject()->className(), kWarningKeys[row]));
    m_deviceBox->setEnabled(row >= Changed);
    applyWarningRow(row);
}

void OptivoKnobPanel::applyWarningRow(int row)
{
    updateSliderBarState(row == NoWarning);
    // Needed after updateSliderBarState(), which returns early when its state is unchanged
    // although enableUiBySupportFunction() may have switched the slider meanwhile.
    m_slider->setEnabled(row == NoWarning);
}

void OptivoKnobPanel::onUpdateCurrentDevice(QString id)
{
    if (id != currentDevice)
        currentDevice = id;
}

void OptivoKnobPanel::onDeviceListChanged(QString msg)
{
    const auto devices = readDeviceList(msg);
    // An unreadable list leaves the rows and the chosen camera untouched.
    if (!devices)
        return;
    // Clearing and filling the box changes its current row; without the flag deviceRowChanged()
    // would overwrite m_deviceId with whichever row Qt selects.
    updatingDeviceList = true;
    m_deviceBox->clear();
    setOfflineStyle(false);
    deviceList = *devices;
    fillDeviceRows(m_deviceBox, deviceList, comboIndexToDeviceId);
    int match = -1;
    for (auto it = comboIndexToDeviceId.cbegin(); it != comboIndexToDeviceId.cend(); ++it)
        if (it.value() == m_deviceId)
            match = it.key().toInt();
    if (match >= 0) {
        m_deviceBox->setCurrentIndex(match);
    } else {
        // QComboBox selects the first row added to an empty box, so that selection is undone
        // before deciding what to show.
        m_deviceBox->setCurrentIndex(-1);
        if (!m_deviceId.isEmpty()) {
            // The stored camera is not plugged: one grey row that shows but
            // cannot be picked (no item flags under the model's flags role).
            m_deviceBox->addItem(m_deviceName);
            setOfflineStyle(true);
            m_deviceBox->setCurrentIndex(m_deviceBox->count() - 1);
            m_deviceBox->setItemData(m_deviceBox->count() - 1, 0, Qt::UserRole - 1);
        } else if (!comboIndexToDeviceId.isEmpty()) {
            // Nothing chosen yet: the camera whose id sorts first.
            m_deviceId = comboIndexToDeviceId.value(QStringLiteral("0"));
            m_deviceName = deviceList.value(m_deviceId);
            emit requestUpdateSupportFuncions(m_deviceId);
            emit deviceIdChanged(m_deviceId, m_deviceName);
            // Still under the flag, so the choice is not announced a second time.
            m_deviceBox->setCurrentIndex(0);
        }
    }
    updatingDeviceList = false;
    UpdateConnectWarningMessage();
}

void OptivoKnobPanel::deviceRowChanged(int index)
{
    // From here on the change is the user's own pick.
    if (updatingDeviceList)
        return;
    m_deviceId = comboIndexToDeviceId.value(QString::number(index));
    m_deviceName = m_deviceBox->itemText(index);
    emit deviceIdChanged(m_deviceId, m_deviceName);
    UpdateConnectWarningMessage();
    // There are more rows than cameras only while the grey row for an unplugged camera is at the
    // end. With two cameras the box counts 3 against 2, and the last row goes now that a real
    // camera is chosen.
    if (m_deviceBox->count() > comboIndexToDeviceId.size()) {
        // Keeps signals caused by the removal from being handled as another pick.
        updatingDeviceList = true;
        m_deviceBox->removeItem(m_deviceBox->count() - 1);
        updatingDeviceList = false;
        setOfflineStyle(false);
    }
}

void OptivoKnobPanel::onReplyDeviceFunctions(QList<bool>) {}

void OptivoKnobPanel::onReplyRequest(QString msg)
{
    const QJsonObject o = parsed(msg);
    if (o.isEmpty())
        return;
    const QString type = o.value(QStringLiteral("request-type")).toString();
    if (type == QLatin1String("UpdateDeviceList")) {
        // Gets the raw text, because onDeviceListChanged() does its own parsing.
        onDeviceListChanged(msg);
    } else if (type == QLatin1String("UpdateSupportFunction")) {
        // Where a face needs a listed camera, a reply that arrives while the chosen one is
        // unlisted leaves the previous answer in place. Data that is missing or not a boolean
        // counts as unsupported.
        if (!supportNeedsListedCamera() || deviceList.contains(m_deviceId))
            m_functionSupported = o.value(QStringLiteral("data")).toBool();
        UpdateConnectWarningMessage();
    } else {
        handleReply(type, o);
    }
}

void OptivoKnobPanel::onGraphRunningChanged(bool running)
{
    if (running == graphRunning)
        return;
    graphRunning = running;
    UpdateConnectWarningMessage();
}

// The value is stored even when an earlier condition hides its warning: with the graph stopped,
// the text does not change until the graph runs.
void OptivoKnobPanel::onSupportModeChanged(bool allowed)
{
    if (allowed == supportMode)
        return;
    supportMode = allowed;
    UpdateConnectWarningMessage();
}

void OptivoKnobPanel::onSupportApiVersionChanged(bool supported)
{
    if (supported == supportApiVersion)
        return;
    supportApiVersion = supported;
    UpdateConnectWarningMessage();
}

} // namespace OrvPluginOptivo
