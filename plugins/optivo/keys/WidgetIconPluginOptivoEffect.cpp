#include "WidgetIconPluginOptivoEffect.h"

#include "ui_WidgetIconPluginOptivoEffect.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"
#include "engine/COptivoConnector.h"
#include "engine/OptivoCameraSelection.h"
#include "keys/OptivoKeyPictures.h"

#include "delegates/KxMixerPluginDelegate.h"
#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/KxDisplayViewLabelHandler.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>

namespace OrvPluginOptivo {

namespace {

const QString kTransparent = QStringLiteral("border:0px;background-color:#00000000;");
const QString kUnavailable =
    QStringLiteral("background-color:#00000000;background-image: url(:/images/mainpage_btn_invalid.svg);");

QString indented(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

} // namespace

WidgetIconPluginOptivoEffect::WidgetIconPluginOptivoEffect(QWidget* parent)
    : OptivoCameraKeyFace(parent), ui(std::make_unique<Ui_WidgetIconPluginOptivoEffect>())
{
    m_requestsBlocked = true;
    ui->setupUi(this);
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

WidgetIconPluginOptivoEffect::~WidgetIconPluginOptivoEffect()
{
    // Here, not in the base's destructor: there the call would reach the
    // base's own (empty) stopAnimations.
    stopAnimations();
}

void WidgetIconPluginOptivoEffect::stopAnimations()
{
    for (QMovie** movie : {&m_movieOn, &m_movieOff}) {
        if (*movie) {
            (*movie)->stop();
            delete *movie;
            *movie = nullptr;
        }
    }
}

void WidgetIconPluginOptivoEffect::showWidgetIconUi(QJsonObject& data)
{
    m_uuid = data.value(QStringLiteral("uuid")).toString();
    m_title = data.value(QStringLiteral("titleOn")).toString();
    m_titleOff = data.value(QStringLiteral("titleOff")).toString();
    ui->lblPluginImageText->setText(m_title);
    ui->lblPluginImageTextOff->setText(m_titleOff);
    m_imagePath = data.value(QStringLiteral("ImageOnFilename")).toString();
    UpdateLabelImage(ui->imgPluginImage, m_imagePath, m_movieOn);
    m_imageOffPath = data.value(QStringLiteral("ImageOffFilename")).toString();
    UpdateLabelImage(ui->imgPluginImageOff, m_imageOffPath, m_movieOff);
    m_deviceId = data.value(QStringLiteral("deviceId")).toString();
    m_deviceName = data.value(QStringLiteral("deviceName")).toString();
    m_effectName = data.value(QStringLiteral("effectName")).toString();
    m_effectId = data.value(QStringLiteral("effectId")).toInt();
    m_iconFun = data.value(QStringLiteral("iconFun")).toInt();
    if (!m_deviceId.isEmpty()) {
        sendRead(m_deviceId);
        OptivoTimer::after(this, 100, [this] { delayOnRequestUpdateSupportFuncions(); });
    }
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoEffect::setTitle(QString title)
{
    m_title = title;
    ui->lblPluginImageText->setText(title);
}

void WidgetIconPluginOptivoEffect::setTitleOff(QString titleOff)
{
    m_titleOff = titleOff;
    ui->lblPluginImageTextOff->setText(titleOff);
}

void WidgetIconPluginOptivoEffect::setImage(QString imagePath)
{
    m_imagePath = imagePath;
    UpdateLabelImage(ui->imgPluginImage, imagePath, m_movieOn);
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoEffect::setOffImage(QString imagePath)
{
    m_imageOffPath = imagePath;
    UpdateLabelImage(ui->imgPluginImageOff, imagePath, m_movieOff);
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoEffect::UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie)
{
    OptivoKeyPictures::show(label, path, movie, QSize(150, 108));
}

void WidgetIconPluginOptivoEffect::setImageClick(QString backgroundColor)
{
    if (m_runState == Ready && m_effectId >= 0)
        ui->imgPluginImageClick->setStyleSheet(backgroundColor);
}

void WidgetIconPluginOptivoEffect::setDownImage(const QPixmap& image)
{
    QMovie* movie = m_stateOn ? m_movieOn : m_movieOff;
    if (movie)
        movie->stop();
    QLabel* label = m_stateOn ? ui->imgPluginImage : ui->imgPluginImageOff;
    label->setScaledContents(false);
    label->setPixmap(image);
}

void WidgetIconPluginOptivoEffect::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblPluginImageText, 108, attribute);
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblPluginImageTextOff, 108, attribute);
}

void WidgetIconPluginOptivoEffect::uiSetOnState()
{
    ui->imgPluginImage->show();
    ui->lblPluginImageText->show();
    ui->imgPluginImageOff->hide();
    ui->lblPluginImageTextOff->hide();
}

void WidgetIconPluginOptivoEffect::uiSetOffState()
{
    ui->imgPluginImage->hide();
    ui->lblPluginImageText->hide();
    ui->imgPluginImageOff->show();
    ui->lblPluginImageTextOff->show();
}

void WidgetIconPluginOptivoEffect::updateLED(bool force)
{
    if (force || m_ledForce || m_ledState != m_ledSent) {
        m_ledForce = false;
        m_ledSent = m_ledState;
        sendLedLevel(m_ledState == LedOn ? 100 : 0);
    }
    OptivoTimer::after(this, 200, [this] { onUpdateFunctionKeyLedLevel(); });
}

int WidgetIconPluginOptivoEffect::readyState() const
{
    return m_devices.contains(m_deviceId) && m_support ? Ready : Missing;
}

bool WidgetIconPluginOptivoEffect::canAct() const
{
    return m_runState == Ready && m_effectId >= 0;
}

void WidgetIconPluginOptivoEffect::showLook()
{
    if (m_runState == Ready && m_stateOn && m_effectId >= 0)
        uiSetOnState();
    else
        uiSetOffState();
}

void WidgetIconPluginOptivoEffect::setUnavailableMark(bool unavailable)
{
    ui->imgPluginImageClick->setStyleSheet(unavailable ? kUnavailable : kTransparent);
}

void WidgetIconPluginOptivoEffect::sendSupportRequest()
{
    sendOptivoRequest(QStringLiteral("isSupportFaceEffect"), QString::number(kIsSupportFaceEffect),
                      QJsonObject{{QStringLiteral("id"), m_deviceId}});
}

void WidgetIconPluginOptivoEffect::afterOpen()
{
    sendOptivoRequest(QStringLiteral("getSupportEffects"), QString::number(kGetSupportEffects),
                      QJsonObject{{QStringLiteral("id"), m_deviceId}});
}

void WidgetIconPluginOptivoEffect::sendRead(const QString& id)
{
    sendOptivoRequest(QStringLiteral("getFaceEffectIndex"), QString::number(kGetFaceEffectIndex),
                      QJsonObject{{QStringLiteral("id"), id}});
}

void WidgetIconPluginOptivoEffect::exeAction()
{
    if (!m_connected || m_runState == Missing || m_effectId < 0) {
        logPressIgnored(!m_connected             ? "no link to the engine"
                        : m_runState == Missing ? "its camera is missing or cannot do it"
                                                : "no effect chosen");
        return;
    }
    startPressInTurn(kSetCurrentDevice);
}

void WidgetIconPluginOptivoEffect::releasePress()
{
    endPress();
    // The turn goes on while the switches of an earlier press are answered.
    if (!m_switch.pending())
        OptivoCameraSelection::give(this);
}

void WidgetIconPluginOptivoEffect::sendPressSwitch()
{
    const auto enable = [this](bool on) {
        sendOptivoRequest(QStringLiteral("setEnableFaceEffect"), QString::number(kSetEnableFaceEffect),
                          QJsonObject{{QStringLiteral("enable"), on}});
    };
    const std::optional<bool> to = OptivoFeatureSwitch::pressTarget(m_iconFun, effectOn());
    if (!to)
        return;
    m_switch.begin(*to);
    enable(*to);
    if (*to) {
        sendOptivoRequest(QStringLiteral("setFaceEffectIndex"), QString::number(kSetFaceEffectIndex),
                          QJsonObject{{QStringLiteral("index"), m_effectId}});
    }
}

void WidgetIconPluginOptivoEffect::emitSupport()
{
    emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                           {QStringLiteral("data"), m_support}}));
}

void WidgetIconPluginOptivoEffect::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    if (local == kSetCurrentDevice) {
        // Only the answer to this press's selection, in its turn.
        if (!pressOut() || !OptivoCameraSelection::holds(this))
            return;
        // The effect switches name no camera: they go out once the engine
        // names this face's camera as its current one.
        if (ok)
            checkPressCamera();
        else
            failPress(QStringLiteral("the engine refused to select its camera"));
        return;
    }
    if (local == kSetEnableFaceEffect || local == kSetFaceEffectIndex) {
        if (m_switch.answer(ok, m_switched))
            OptivoCameraSelection::give(this);
        return;
    }
    if (!ok)
        return;
    if (local == kIsSupportFaceEffect) {
        m_support = reply.value(QStringLiteral("support")).toBool();
        emitSupport();
        if (m_support)
            sendRead(m_deviceId);
        updateRunTimeUi();
    } else if (local == kGetSupportEffects) {
        emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateFaceEffectTypeList")},
                                               {QStringLiteral("data"), reply.value(QStringLiteral("effects")).toArray()}}));
    } else if (local == kGetFaceEffectIndex) {
        // Answered after every switch sent before it: the engine's state.
        m_switched.reset();
        m_engineEnable = reply.value(QStringLiteral("enable")).toBool();
        m_engineIndex = reply.value(QStringLiteral("index")).toInt();
        m_stateOn = m_engineEnable && m_effectId == m_engineIndex && m_effectId >= 0;
        if (m_stateOn)
            uiSetOnState();
        else
            uiSetOffState();
        updateRunTimeUi();
    }
}

void WidgetIconPluginOptivoEffect::handleOwnEvent(const QString& type, const QString& id)
{
    if (type == QLatin1String("faceEffectParamChange"))
        sendRead(id);
}

void WidgetIconPluginOptivoEffect::handleSupportFunctions(const QList<bool>& flags)
{
    m_support = flags.size() == 4 && flags.at(1);
    emitSupport();
    if (m_support && m_devices.contains(m_deviceId))
        sendRead(m_deviceId);
    updateRunTimeUi();
}

void WidgetIconPluginOptivoEffect::handleOwnNotice(const QString& type)
{
    if (type == QLatin1String("EventFaceEffectChanged"))
        sendRead(m_deviceId);
    else if (type == QLatin1String("EventFaceEffectListChange"))
        sendOptivoRequest(QStringLiteral("getSupportEffects"), QString::number(kGetSupportEffects),
                          QJsonObject{{QStringLiteral("id"), m_deviceId}});
}

void WidgetIconPluginOptivoEffect::onLinkClosed()
{
    m_switch.forget();
    m_switched.reset();
    releasePress();
}

void WidgetIconPluginOptivoEffect::onDeviceIdChanged(QString id, QString name)
{
    if (id == m_deviceId)
        return;
    m_deviceId = id;
    m_deviceName = name;
    sendRead(m_deviceId);
    if (g_OptivoConnector)
        g_OptivoConnector->clientGetDeviceSupportFunctions(m_deviceId);
}

void WidgetIconPluginOptivoEffect::onFaceEffectTypeChanged(QString name, int index)
{
    if (index == m_effectId)
        return;
    m_effectName = name;
    m_effectId = index;
    m_stateOn = m_engineEnable && m_engineIndex == m_effectId && m_effectId >= 0;
    if (m_stateOn)
        uiSetOnState();
    else
        uiSetOffState();
    updateRunTimeUi();
}

void WidgetIconPluginOptivoEffect::onIconButtonFunctionDidChanged(int type)
{
    m_iconFun = type;
}

void WidgetIconPluginOptivoEffect::onSendOptivoRequest(int n)
{
    if (n == kGetSupportEffects)
        sendOptivoRequest(QStringLiteral("getSupportEffects"), QString::number(kGetSupportEffects));
}

} // namespace OrvPluginOptivo
