/*
 * Drives a key face whose on state means that the engine's background removal is enabled and in
 * this key's own mode. Reads store the engine's pair in m_engineEnable and m_engineMode, and
 * showEngineLook compares it with m_mode, so a change on either side can be shown without another
 * read. A press selects the camera, gives the selection turn back as soon as that is answered,
 * pauses, and then sends its switch requests. The press mark ties the delayed step to its press,
 * and m_switch follows the answers to the requests.
 */
#include "WidgetIconPluginOptivoRtxEffect.h"

#include "ui_WidgetIconPluginOptivoRtxEffect.h"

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

// Text form of the messages that go to the panel by replyRequest.
QString indented(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

} // namespace

WidgetIconPluginOptivoRtxEffect::WidgetIconPluginOptivoRtxEffect(QWidget* parent)
    : OptivoCameraKeyFace(parent), ui(std::make_unique<Ui_WidgetIconPluginOptivoRtxEffect>())
{
    // Set before the face joins the connector at the end of the constructor.
    m_requestsBlocked = true;
    ui->setupUi(this);
    // The last widget raised lies on top, so the click label ends above the titles and pictures
    // and its colour or mark covers the whole key.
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

WidgetIconPluginOptivoRtxEffect::~WidgetIconPluginOptivoRtxEffect()
{
    // Here, not in the base's destructor: there the call would reach the
    // base's own (empty) stopAnimations.
    stopAnimations();
}

void WidgetIconPluginOptivoRtxEffect::stopAnimations()
{
    // Resetting the members through their addresses lets this run again without deleting a movie
    // twice, as when the destructor calls it after an earlier stop.
    for (QMovie** movie : {&m_movieOn, &m_movieOff}) {
        if (*movie) {
            (*movie)->stop();
            delete *movie;
            *movie = nullptr;
        }
    }
}

void WidgetIconPluginOptivoRtxEffect::showWidgetIconUi(QJsonObject& data)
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
    // The mode has to be in place before the read below is answered, since the answer is judged
    // against it.
    m_mode = data.value(QStringLiteral("rtxEffectName")).toString();
    m_effectId = data.value(QStringLiteral("rtxEffectId")).toInt();
    m_iconFun = data.value(QStringLiteral("iconFun")).toInt();
    // Refreshed before the early return, so that a key with no camera chosen is brought up to date
    // as well.
    updateRunTimeUi();
    if (m_deviceId.isEmpty())
        return;
    sendRead(m_deviceId);
    OptivoTimer::after(this, 100, [this] { delayOnRequestUpdateSupportFuncions(); });
}

void WidgetIconPluginOptivoRtxEffect::setTitle(QString title)
{
    m_title = title;
    ui->lblPluginImageText->setText(title);
}

void WidgetIconPluginOptivoRtxEffect::setTitleOff(QString titleOff)
{
    m_titleOff = titleOff;
    ui->lblPluginImageTextOff->setText(titleOff);
}

void WidgetIconPluginOptivoRtxEffect::setImage(QString imagePath)
{
    m_imagePath = imagePath;
    UpdateLabelImage(ui->imgPluginImage, imagePath, m_movieOn);
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoRtxEffect::setOffImage(QString imagePath)
{
    m_imageOffPath = imagePath;
    UpdateLabelImage(ui->imgPluginImageOff, imagePath, m_movieOff);
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoRtxEffect::UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie)
{
    OptivoKeyPictures::show(label, path, movie, QSize(150, 108));
}

void WidgetIconPluginOptivoRtxEffect::setImageClick(QString backgroundColor)
{
    // Only a ready key shows the press colour; on any other the label's unavailable mark has to
    // stay.
    if (m_runState == Ready)
        ui->imgPluginImageClick->setStyleSheet(backgroundColor);
}

void WidgetIconPluginOptivoRtxEffect::setDownImage(const QPixmap& image)
{
    // Movie and label are picked by the same state, so the animation stopped is the one belonging
    // to the side that gets the picture. The movie stays owned by its member.
    QMovie* movie = m_stateOn ? m_movieOn : m_movieOff;
    if (movie)
        movie->stop();
    QLabel* label = m_stateOn ? ui->imgPluginImage : ui->imgPluginImageOff;
    label->setScaledContents(false);
    label->setPixmap(image);
}

void WidgetIconPluginOptivoRtxEffect::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblPluginImageText, 108, attribute);
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblPluginImageTextOff, 108, attribute);
}

void WidgetIconPluginOptivoRtxEffect::uiSetOnState()
{
    ui->imgPluginImage->show();
    ui->lblPluginImageText->show();
    ui->imgPluginImageOff->hide();
    ui->lblPluginImageTextOff->hide();
}

void WidgetIconPluginOptivoRtxEffect::uiSetOffState()
{
    ui->imgPluginImage->hide();
    ui->lblPluginImageText->hide();
    ui->imgPluginImageOff->show();
    ui->lblPluginImageTextOff->show();
}

int WidgetIconPluginOptivoRtxEffect::readyState() const
{
    // Support starts to count only together with a listed camera; if either is lacking, the key is
    // Missing and exeAction ignores presses.
    return m_devices.contains(m_deviceId) && m_support ? Ready : Missing;
}

void WidgetIconPluginOptivoRtxEffect::showLook()
{
    // The on side needs a ready key as well, so a key whose camera disappeared falls back to the
    // off side although m_stateOn may still be true.
    if (m_runState == Ready && m_stateOn)
        uiSetOnState();
    else
        uiSetOffState();
}

void WidgetIconPluginOptivoRtxEffect::setUnavailableMark(bool unavailable)
{
    ui->imgPluginImageClick->setStyleSheet(unavailable ? kUnavailable : kTransparent);
}

void WidgetIconPluginOptivoRtxEffect::sendSupportRequest()
{
    sendOptivoRequest(QStringLiteral("isSupportBackgroundRemove"), QString::number(kIsSupportBackgroundRemove),
                      QJsonObject{{QStringLiteral("id"), m_deviceId}});
}

void WidgetIconPluginOptivoRtxEffect::sendRead(const QString& id)
{
    sendOptivoRequest(QStringLiteral("getBackgroundRemoveMode"), QString::number(kGetBackgroundRemoveMode),
                      QJsonObject{{QStringLiteral("id"), id}});
}

void WidgetIconPluginOptivoRtxEffect::exeAction()
{
    if (!m_connected || m_runState == Missing) {
        logPressIgnored(!m_connected ? "no link to the engine" : "its camera is missing or cannot do it");
        return;
    }
    // Asks for the camera and returns at once. The switch requests leave later, from the timer
    // that handleOwnReply starts on the answer.
    startPressInTurn(kSetCurrentDevice);
}

// Ends the press and gives up the selection turn, whichever way the press finished. On the normal
// path the turn was already given back before the pause, so this call also comes from a face that
// no longer holds it.
void WidgetIconPluginOptivoRtxEffect::releasePress()
{
    endPress();
    OptivoCameraSelection::give(this);
}

void WidgetIconPluginOptivoRtxEffect::emitSupport()
{
    emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateSupportFunction")},
                                           {QStringLiteral("data"), m_support}}));
}

// Sends what the press asks for. Switching on takes two requests, the enable and then the mode, so
// that the engine ends in this key's mode; switching off takes the enable alone, as the mode does
// not matter then.
void WidgetIconPluginOptivoRtxEffect::sendSwitch()
{
    const auto enable = [this](bool on) {
        sendOptivoRequest(QStringLiteral("setEnableBackgroundRemove"), QString::number(kSetEnableBackgroundRemove),
                          QJsonObject{{QStringLiteral("id"), m_deviceId}, {QStringLiteral("enable"), on}});
    };
    const auto choose = [this] {
        sendOptivoRequest(QStringLiteral("setBackgroundRemoveMode"), QString::number(kSetBackgroundRemoveMode),
                          QJsonObject{{QStringLiteral("id"), m_deviceId}, {QStringLiteral("mode"), m_mode}});
    };
    // An empty result means the key function asks for no switch, and nothing is sent or tracked.
    const std::optional<bool> to = OptivoFeatureSwitch::pressTarget(m_iconFun, removalOn());
    if (!to)
        return;
    // Recorded before the requests go out, so that the tracker knows the target when their answers
    // reach handleOwnReply.
    m_switch.begin(*to);
    enable(*to);
    if (*to)
        choose();
}

// Selection and switch answers are taken with their status, since a failure must end the press or
// be counted by m_switch. For reads and support questions a failed answer changes nothing.
void WidgetIconPluginOptivoRtxEffect::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    if (local == kSetCurrentDevice) {
        // Only the answer to this press's selection, in its turn.
        if (!pressOut() || !OptivoCameraSelection::holds(this))
            return;
        if (!ok) {
            // Another status ends the press.
            releasePress();
            return;
        }
        // The removal requests name their camera: the selection's turn ends
        // here. The engine needs a moment after the camera switch; the GUI
        // thread goes on meanwhile, and the key stays busy until the
        // requests left (the press time-out no longer applies).
        OptivoCameraSelection::give(this);
        // The callback remembers this mark. If the press ended during the pause, or the mark was
        // renewed since, the callback does nothing; without the comparison, a leftover timer could
        // send the switch for a later press too early.
        const int mark = renewPressMark();
        OptivoTimer::after(this, kSwitchPauseMs, [this, mark] {
            if (!pressOut() || mark != pressMark())
                return;
            // The requests go first and the release second, so pressOut stays true until they have
            // left and no second press can slip in between.
            sendSwitch();
            releasePress();
        });
        return;
    }
    if (local == kSetEnableBackgroundRemove || local == kSetBackgroundRemoveMode) {
        // Both requests of a switch end up here, and the tracker updates m_switched from their
        // outcome.
        m_switch.answer(ok, m_switched);
        return;
    }
    if (!ok)
        return;
    if (local == kIsSupportBackgroundRemove) {
        m_support = reply.value(QStringLiteral("support")).toBool();
        emitSupport();
        // The mode is read only from a camera that has the function.
        if (m_support)
            sendRead(m_deviceId);
        updateRunTimeUi();
    } else if (local == kGetBackgroundRemoveMode) {
        // Answered after every switch sent before it: the engine's state.
        m_switched.reset();
        // Kept as members, not just used here, because onRtxEffectModeChanged judges them again
        // when the key's mode changes.
        m_engineEnable = reply.value(QStringLiteral("enable")).toBool();
        m_engineMode = reply.value(QStringLiteral("mode")).toString();
        showEngineLook();
        updateRunTimeUi();
    }
}

void WidgetIconPluginOptivoRtxEffect::showEngineLook()
{
    // Enabled in another mode counts as off for this key. With the engine enabled in mode "blur"
    // and the key set to "replace", the key shows off; once the key is set to "blur" it shows on.
    m_stateOn = m_engineEnable && m_engineMode == m_mode;
    if (m_stateOn)
        uiSetOnState();
    else
        uiSetOffState();
}

void WidgetIconPluginOptivoRtxEffect::handleOwnEvent(const QString& type, const QString& id)
{
    if (type == QLatin1String("backgroundRemoveParamChange"))
        sendRead(id);
}

void WidgetIconPluginOptivoRtxEffect::handleSupportFunctions(const QList<bool>& flags)
{
    // The list counts only with exactly four flags, of which the third is the one for this face:
    // true, false, true, false gives support, while a list of three gives none. The size is
    // checked first, as at(2) needs an element there.
    m_support = flags.size() == 4 && flags.at(2);
    emitSupport();
    if (m_support && m_devices.contains(m_deviceId))
        sendRead(m_deviceId);
    updateRunTimeUi();
}

void WidgetIconPluginOptivoRtxEffect::handleOwnNotice(const QString& type)
{
    if (type == QLatin1String("EventRtxEffectChanged"))
        sendRead(m_deviceId);
}

void WidgetIconPluginOptivoRtxEffect::onLinkClosed()
{
    // Answers still due on the closed link will not come, so the tracked switch and the confirmed
    // state are dropped before the press is released.
    m_switch.forget();
    m_switched.reset();
    releasePress();
}

void WidgetIconPluginOptivoRtxEffect::onDeviceIdChanged(QString id, QString name)
{
    if (id == m_deviceId)
        return;
    m_deviceId = id;
    m_deviceName = name;
    // Until this read is answered, m_stateOn still reflects the camera used before.
    sendRead(m_deviceId);
    if (g_OptivoConnector)
        g_OptivoConnector->clientGetDeviceSupportFunctions(m_deviceId);
}

void WidgetIconPluginOptivoRtxEffect::onRtxEffectModeChanged(QString mode)
{
    // Reset even when the mode is unchanged, hence before the early return.
    m_effectId = 0;
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Uses the engine values of the last read, so the key follows its new mode at once and needs
    // no request.
    showEngineLook();
    updateRunTimeUi();
}

void WidgetIconPluginOptivoRtxEffect::onIconButtonFunctionDidChanged(int type)
{
    // Takes effect when sendSwitch next runs, which may be for a press already in its pause.
    m_iconFun = type;
}

void WidgetIconPluginOptivoRtxEffect::onSendOptivoRequest(int n)
{
    // The RTX face has no list to ask for.
    Q_UNUSED(n)
}

} // namespace OrvPluginOptivo
