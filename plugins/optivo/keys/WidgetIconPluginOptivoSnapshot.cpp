/*
 * Draws the snapshot key and sends the engine one request for each accepted press. The stored key
 * data fills the title and picture, and the base face draws the state through showLook and
 * setUnavailableMark. The picture, the title and a click layer above them are separate labels, and
 * the click layer carries both the press colour and the unavailable mark. Replies that hold a
 * camera list go on to listeners as JSON text. The single movie pointer is shared by picture
 * loading, the pressed image and teardown.
 */
#include "WidgetIconPluginOptivoSnapshot.h"

#include "ui_WidgetIconPluginOptivoSnapshot.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"
#include "engine/OptivoDeviceList.h"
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

// Alpha zero: the click layer paints nothing, and the picture and title below it show through.
const QString kTransparent = QStringLiteral("border:0px;background-color:#00000000;");
const QString kUnavailable =
    QStringLiteral("background-color:#00000000;background-image: url(:/images/mainpage_btn_invalid.svg);");

} // namespace

WidgetIconPluginOptivoSnapshot::WidgetIconPluginOptivoSnapshot(QWidget* parent)
    : OptivoCameraKeyFace(parent), ui(std::make_unique<Ui_WidgetIconPluginOptivoSnapshot>())
{
    // Set before the link is opened, because exeAction refuses presses for as long as this flag
    // stands.
    m_requestsBlocked = true;
    ui->setupUi(this);
    // Each raise puts the label on top, so the click layer comes last and its unavailable mark
    // covers both picture and title.
    ui->imgPluginImage->raise();
    ui->lblPluginImageText->raise();
    ui->imgPluginImageClick->raise();
    ui->imgPluginImage->setAlignment(Qt::AlignCenter);
    m_mixerDelegate->connectToServer();
    joinConnector();
}

WidgetIconPluginOptivoSnapshot::~WidgetIconPluginOptivoSnapshot()
{
    // Here, not in the base's destructor: there the call would reach the
    // base's own (empty) stopAnimations.
    stopAnimations();
}

// Clearing the pointer makes a second call harmless, which matters because the destructor calls
// this as well.
void WidgetIconPluginOptivoSnapshot::stopAnimations()
{
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
}

void WidgetIconPluginOptivoSnapshot::showWidgetIconUi(QJsonObject& payload)
{
    m_uuid = payload.value(QStringLiteral("uuid")).toString();
    m_title = payload.value(QStringLiteral("titleOn")).toString();
    ui->lblPluginImageText->setText(m_title);
    m_imagePath = payload.value(QStringLiteral("ImageOnFilename")).toString();
    OptivoKeyPictures::show(ui->imgPluginImage, m_imagePath, m_movie, QSize(150, 108));
    updateRunTimeUi();
}

void WidgetIconPluginOptivoSnapshot::setTitle(QString title)
{
    m_title = title;
    ui->lblPluginImageText->setText(title);
}

void WidgetIconPluginOptivoSnapshot::setImage(QString imagePath)
{
    m_imagePath = imagePath;
    OptivoKeyPictures::show(ui->imgPluginImage, imagePath, m_movie, QSize(150, 108));
    // The new picture is shown at once, while the state is evaluated 800 ms later;
    // showWidgetIconUi evaluates it without a pause.
    OptivoTimer::after(this, 800, [this] { updateRunTimeUi(); });
}

void WidgetIconPluginOptivoSnapshot::setDownImage(const QPixmap& image)
{
    // The movie is stopped but stays in m_movie, so stopAnimations can still free it.
    if (m_movie)
        m_movie->stop();
    ui->imgPluginImage->setScaledContents(false);
    ui->imgPluginImage->setPixmap(image);
}

void WidgetIconPluginOptivoSnapshot::setImageClick(QString backgroundColor)
{
    // The press colour and the unavailable mark use the same style sheet, so a press outside Ready
    // would wipe the mark.
    if (m_runState == Ready)
        ui->imgPluginImageClick->setStyleSheet(backgroundColor);
}

void WidgetIconPluginOptivoSnapshot::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblPluginImageText, 108, attribute);
}

void WidgetIconPluginOptivoSnapshot::showLook()
{
    ui->imgPluginImage->show();
    ui->lblPluginImageText->show();
}

void WidgetIconPluginOptivoSnapshot::setUnavailableMark(bool unavailable)
{
    ui->imgPluginImageClick->setStyleSheet(unavailable ? kUnavailable : kTransparent);
}

void WidgetIconPluginOptivoSnapshot::exeAction()
{
    if (m_requestsBlocked || !m_connected)
        return;
    sendOptivoRequest(QStringLiteral("takeSnapshot"), QString::number(kTakeSnapshot));
}

void WidgetIconPluginOptivoSnapshot::handleOwnReply(int local, const QJsonObject& reply, bool ok)
{
    // Failed replies and replies that arrive after the link has dropped are ignored.
    if (!ok || !m_connected || (local != 3 && local != 10))
        return;
    const QJsonArray array =
        OptivoDeviceList::bounded(reply.value(QStringLiteral("devices")).toArray(), "WidgetIconPluginOptivoSnapshot");
    // An empty list sends no signal. Otherwise the array is wrapped as the value of "data" in a
    // new object, without the reply's other fields.
    if (!array.isEmpty())
        emit deviceListChanged(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("data"), array}}).toJson(QJsonDocument::Indented)));
}

} // namespace OrvPluginOptivo
