/*
 * Drives one key face from JSON settings and from the engine's answers. showWidgetIconUi loads the
 * settings and asks for the filter state and camera support; the answers come back to
 * handleOwnReply, matched by the local id each request carried, and set m_stateOn and
 * m_filterSupported, from which readyState and showLook derive the look. A press runs in steps
 * over several answers: exeAction asks for the camera, and sendPressSwitch sends the switch. The
 * answer to that switch updates m_switched and gives the selection turn back, so both must happen
 * even when other answers arrive in between.
 */
#include "WidgetIconPluginOptivoFilter.h"
#include "OptivoTimer.h"

#include "ui_WidgetIconPluginOptivoFilter.h"

#include "OptivoLog.h"
#include "keys/OptivoKeyPictures.h"
#include "engine/COptivoConnector.h"
#include "engine/OptivoCameraSelection.h"

#include "OrvClock.h"
#include "delegates/KxMixerPluginDelegate.h"
#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/OrvMixerHelper.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>

namespace OrvPluginOptivo {

namespace {

// Clears the click label. It lies over the pictures and titles, so its resting style has to be
// fully transparent.
const QString kTransparent = QStringLiteral("border:0px;background-color:#00000000;");
const QString kUnavailable =
    QStringLiteral("background-color:#00000000;background-image: url(:/images/mainpage_btn_invalid.svg);");

} // namespace

WidgetIconPluginOptivoFilter::WidgetIconPluginOptivoFilter(QWidget* parent)
    : OptivoCameraKeyFace(parent), ui(std::make_unique<Ui_WidgetIconPluginOptivoFilter>())
{
    // exeAction ignores presses while this is set, so it stands before the face joins the
    // connector.
    m_requestsBlocked = true;
    ui->setupUi(this);
    // Each raise puts its widget above its siblings, so the order of these calls is the stacking
    // order: pictures, then titles, then the click label that carries the press colour and the
    // unavailable mark.
    ui->imgPluginImage->raise();
    ui->imgPluginImageOff->raise();
    ui->lblPluginImageText->raise();
    ui->lblPluginImageTextOff->raise();
    ui->imgPluginImageClick->raise();
    ui->imgPluginImage->setAlignment(Qt::AlignCenter);
    ui->imgPluginImageOff->setAlignment(Qt::AlignCenter);
    m_mixerDelegate->connectToServer();
    joinConnector();
}

WidgetIconPluginOptivoFilter::~WidgetIconPluginOptivoFilter()
{
    // Here, not in the base's destructor: there the call would reach the
    // base's own (empty) stopAnimations.
    stopAnimations();
}

void WidgetIconPluginOptivoFilter::stopAnimations()
{
    // Walks pointers to the members, not copies, so that both can be reset to null. That makes a
    // second call harmless, which the destructor relies on if the animations were stopped earlier.
    for (QMovie** movie : {&m_movieOn, &m_movieOff}) {
        if (*movie) {
            (*movie)->stop();
            delete *movie;
            *movie = nullptr;
        }
    }
}

// Fields that are absent read as an empty string, or 0 for the key function. The camera id must be
// stored before the requests below, since they name it.
void WidgetIconPluginOptivoFilter::showWidgetIconUi(QJsonObject& payload)
{
    m_uuid = payload.value(QStringLiteral("uuid")).toString();
    m_title = payload.value(QStringLiteral("titleOn")).toString();
    m_titleOff = payload.value(QStringLiteral("titleOff")).toString();
    ui->lblPluginImageText->setText(m_title);
    ui->lblPluginImageTextOff->setText(m_titleOff);
    m_imagePath = payload.value(QStringLiteral("ImageOnFilename")).toString();
    UpdateLabelImage(ui->imgPluginImage, m_imagePath, m_movieOn);
    m_imageOffPath = payload.value(QStringLiteral("ImageOffFilename")).toString();
    UpdateLabelImage(ui->imgPluginImageOff, m_imageOffPath, m_movieOff);
    m_deviceId = payload.value(QStringLiteral("deviceId")).toString();
    m_deviceName = payload.value(QStringLiteral("deviceName")).toString();
    m_iconFun = payload.value(QStringLiteral("iconFun")).toInt();
    // Without a chosen camera there is nothing to ask the engine about.
    if (!m_deviceId.isEmpty()) {
        sendGetFiltersValue(m_deviceId);
        OptivoTimer::after(this, 100, [this] { delayOnRequestUpdateSupportFuncions(); });
    }
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoFilter::setTitle(QString title)
{
    m_title = title;
    ui->lblPluginImageText->setText(title);
}

void WidgetIconPluginOptivoFilter::setTitleOff(QString titleOff)
{
    m_titleOff = titleOff;
    ui->lblPluginImageTextOff->setText(titleOff);
}

void WidgetIconPluginOptivoFilter::setImage(QString imagePath)
{
    m_imagePath = imagePath;
    UpdateLabelImage(ui->imgPluginImage, imagePath, m_movieOn);
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoFilter::setOffImage(QString imagePath)
{
    m_imageOffPath = imagePath;
    UpdateLabelImage(ui->imgPluginImageOff, imagePath, m_movieOff);
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

// Shows a picture through the shared helper, fitted to 150 by 108. The movie pointer is passed by
// reference because the helper may replace the animation the face owns.
void WidgetIconPluginOptivoFilter::UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie)
{
    OptivoKeyPictures::show(label, path, movie, QSize(150, 108));
}

// Puts a ready-made picture on the side that m_stateOn selects. The movie of that side is only
// stopped; the member still owns it and stopAnimations deletes it.
void WidgetIconPluginOptivoFilter::setDownImage(const QPixmap& image)
{
    QLabel* label = nullptr;
    if (m_stateOn) {
        if (m_movieOn)
            m_movieOn->stop();
        label = ui->imgPluginImage;
    } else {
        if (m_movieOff)
            m_movieOff->stop();
        label = ui->imgPluginImageOff;
    }
    label->setScaledContents(false);
    label->setPixmap(image);
}

void WidgetIconPluginOptivoFilter::setImageClick(QString backgroundColor)
{
    // The press colour and the unavailable mark share one label, so a press on a key that is not
    // ready must not overwrite the mark.
    if (m_runState == Ready)
        ui->imgPluginImageClick->setStyleSheet(backgroundColor);
}

void WidgetIconPluginOptivoFilter::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblPluginImageText, 108, attribute);
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblPluginImageTextOff, 108, attribute);
}

void WidgetIconPluginOptivoFilter::uiSetOnState()
{
    ui->imgPluginImage->show();
    ui->lblPluginImageText->show();
    ui->imgPluginImageOff->hide();
    ui->lblPluginImageTextOff->hide();
}

void WidgetIconPluginOptivoFilter::uiSetOffState()
{
    ui->imgPluginImage->hide();
    ui->lblPluginImageText->hide();
    ui->imgPluginImageOff->show();
    ui->lblPluginImageTextOff->show();
}

int WidgetIconPluginOptivoFilter::readyState() const
{
    // Both conditions are needed: a listed camera whose filter support is false, or not yet
    // answered, is Missing just like an unplugged one.
    return m_devices.contains(m_deviceId) && m_filterSupported ? Ready : Missing;
}

void WidgetIconPluginOptivoFilter::showLook()
{
    // A remembered on state does not count while the key is not ready. If the camera goes missing
    // with m_stateOn true, the key shows its off side.
    if (m_runState == Ready && m_stateOn)
        uiSetOnState();
    else
        uiSetOffState();
}

void WidgetIconPluginOptivoFilter::setUnavailableMark(bool unavailable)
{
    ui->imgPluginImageClick->setStyleSheet(unavailable ? kUnavailable : kTransparent);
}

// With force false no level is sent and only the next update is scheduled. With force true a level
// goes out when the state differs from the last one sent, or once more when m_ledForce asks for a
// repeat. LedKeep is recorded as sent but leaves the light as it is.
void WidgetIconPluginOptivoFilter::updateLED(bool force)
{
    if (force && (m_ledForce || m_ledState != m_ledSent)) {
        m_ledForce = false;
        m_ledSent = m_ledState;
        if (m_ledState == LedOn)
            sendLedLevel(100);
        else if (m_ledState != LedKeep)
            sendLedLevel(0);
    }
    OptivoTimer::after(this, 200, [this] { onUpdateFunctionKeyLedLevel(); });
}

void WidgetIconPluginOptivoFilter::exeAction()
{
    // The order of the checks decides the logged reason: blocked requests come first, then the
    // link, then the camera.
    if (m_requestsBlocked || !m_connected || m_runState == Missing) {
        logPressIgnored(m_requestsBlocked ? "its requests wait for the link"
                        : !m_connected    ? "no link to the engine"
                                          : "its camera is missing or cannot do it");
        return;
    }
    // Only the camera selection starts here. The press goes on in handleOwnReply when the answer
    // with this id arrives.
    startPressInTurn(kSetCurrentDevice);
}

void WidgetIconPluginOptivoFilter::releasePress()
{
    endPress();
    // The turn goes on while the switch of an earlier press is answered.
    if (!m_switchPending)
        OptivoCameraSelection::give(this);
}

// Sends the switch that the key function asks for; an unknown function sends nothing. A toggle
// inverts filtersOn: with m_stateOn false but a confirmed switch to true not yet read back, it
// sends false, so two quick presses turn the filters on and off again.
void WidgetIconPluginOptivoFilter::sendPressSwitch()
{
    bool enable = false;
    switch (m_iconFun) {
    case 1: enable = !filtersOn(); break;
    case 2: enable = true; break;
    case 3: enable = false; break;
    default: return;
    }
    // Set before the request leaves: handleOwnReply drops a switch answer when none is pending,
    // and releasePress keeps the turn while one is.
    m_switchPending = true;
    m_switchTo = enable;
    sendOptivoRequest(QStringLiteral("setEnableFilters"), QString::number(kSetEnableFilters),
                      QJsonObject{{QStringLiteral("enable"), enable}});
}

void WidgetIconPluginOptivoFilter::sendGetFiltersValue(const QString& id)
{
    sendOptivoRequest(QStringLiteral("getFiltersValue"), QString::number(kGetFiltersValue),
                      QJsonObject{{QStringLiteral("id"), id}});
}

void WidgetIconPluginOptivoFilter::sendSupportRequest()
{
    sendOptivoRequest(QStringLiteral("isSupportFilters"), QString::number(kIsSupportFilters),
                      QJsonObject{{QStringLiteral("id"), m_deviceId}});
}

// Selection and switch answers are handled first because their failures matter too: they must end
// the press or free the turn. A failed answer to a read or a support question is dropped and
// leaves the last known state.
void WidgetIconPluginOptivoFilter::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    if (local == kSetCurrentDevice) {
        // Only the answer to this press's selection, in its turn: a late
        // answer to an earlier press's never switches.
        if (!pressOut() || !OptivoCameraSelection::holds(this))
            return;
        // "setEnableFilters" names no camera: it goes out once the engine
        // names this face's camera as its current one.
        if (ok)
            checkPressCamera();
        else
            failPress(QStringLiteral("the engine refused to select its camera"));
        return;
    }
    if (local == kSetEnableFilters) {
        if (!m_switchPending)
            return;
        m_switchPending = false;
        // A refused switch leaves m_switched alone, so the next toggle starts from the state known
        // before it.
        if (ok)
            m_switched = m_switchTo;
        // Given back on success and on failure alike; otherwise a refused switch would keep the
        // other faces waiting for the camera selection.
        OptivoCameraSelection::give(this);
        return;
    }
    if (!ok)
        return;
    if (local == kIsSupportFilters) {
        m_filterSupported = reply.value(QStringLiteral("support")).toBool();
        emit replyRequest(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                      {QStringLiteral("data"), m_filterSupported}})
                .toJson(QJsonDocument::Indented)));
        if (m_filterSupported)
            sendGetFiltersValue(m_deviceId);
        updateRunTimeUi();
    } else if (local == kGetFiltersValue) {
        // Answered after every switch sent before it (one link, answers in
        // order): the engine's state from now on.
        m_switched.reset();
        const bool enable = reply.value(QStringLiteral("enable")).toBool();
        if (enable)
            uiSetOnState();
        else
            uiSetOffState();
        // Stored before the refresh, because showLook chooses the side from m_stateOn.
        m_stateOn = enable;
        updateRunTimeUi();
    }
}

void WidgetIconPluginOptivoFilter::handleOwnEvent(const QString& type, const QString& id)
{
    if (type == QLatin1String("filtersParamChange"))
        sendGetFiltersValue(id);
}

void WidgetIconPluginOptivoFilter::handleSupportFunctions(const QList<bool>& flags)
{
    // The filter flag is the first in the list. value() yields false for an empty list, where at()
    // would be out of range.
    m_filterSupported = flags.value(0);
    emit replyRequest(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                  {QStringLiteral("data"), m_filterSupported}})
            .toJson(QJsonDocument::Indented)));
    if (m_filterSupported && m_devices.contains(m_deviceId))
        sendGetFiltersValue(m_deviceId);
    updateRunTimeUi();
}

void WidgetIconPluginOptivoFilter::handleOwnNotice(const QString& type)
{
    if (type == QLatin1String("EventFilterChanged"))
        sendGetFiltersValue(m_deviceId);
}

void WidgetIconPluginOptivoFilter::onLinkClosed()
{
    // Cleared before releasePress, which holds on to the turn while a switch is pending. No answer
    // can come over the closed link, so the turn would otherwise stay taken.
    m_switchPending = false;
    m_switched.reset();
    releasePress();
}

void WidgetIconPluginOptivoFilter::onDeviceIdChanged(QString id, QString name)
{
    if (id == m_deviceId)
        return;
    m_deviceId = id;
    m_deviceName = name;
    sendGetFiltersValue(m_deviceId);
    // The connector pointer is global and can be null, so support is asked for only when it
    // exists.
    if (g_OptivoConnector)
        g_OptivoConnector->clientGetDeviceSupportFunctions(m_deviceId);
}

void WidgetIconPluginOptivoFilter::onIconButtonFunctionDidChanged(int type)
{
    // Read when the switch is sent, so a change made while a press still waits for its camera
    // already applies to that press.
    m_iconFun = type;
}

} // namespace OrvPluginOptivo
