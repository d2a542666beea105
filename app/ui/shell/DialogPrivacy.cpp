/*
 * Asks for one permission at a time with a single form whose texts and picture are swapped by
 * setStyle(). The constructor wires the two buttons to the result codes, so the style affects what
 * is shown and not what the dialog returns. The translated texts are looked up when setStyle()
 * runs and are not refreshed afterwards.
 */
#include "ui/shell/DialogPrivacy.h"

#include "ui_DialogPrivacy.h"

#include <QtGui/QPixmap>

namespace {

// The screen-capture and camera texts are not translated.
const char* const kCaptureInfo = "This lets you recrod videos, streaming audio...";

} // namespace

DialogPrivacy::DialogPrivacy(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogPrivacy)
{
    m_ui->setupUi(this);
    // A default window title, which stays in place when a style that sets none is chosen first.
    setWindowTitle(tr("LAB_TURN_ON_ACCESS"));
    // 0 is also QDialog::Rejected, so this button and Escape give the caller the same answer.
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(0); });
    connect(m_ui->btnOK, &QPushButton::clicked, this, [this] { done(1); });
}

DialogPrivacy::~DialogPrivacy()
{
    delete m_ui;
}

void DialogPrivacy::setStyle(Style style)
{
    // There is no default branch: an unknown value leaves the form as it was.
    switch (style) {
    case Accessibility:
        setWindowTitle(tr("LAB_TURN_ON_ACCESS"));
        m_ui->lblTitle->setText(tr("LAB_TURN_ON_ACCESS"));
        m_ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_accessibility.png")));
        m_ui->lblBrief->setText(tr("LAB_TURN_ON_ACCESS"));
        m_ui->lblInfo->setText(tr("LAB_TURN_ON_ACCESS_IFO"));
        m_ui->btnOK->setText(tr("LAB_TURN_ON_ACCESS"));
        m_ui->btnCancel->setText(tr("LAB_NOT_NOW"));
        break;
    case Microphone:
        setWindowTitle(tr("LAB_MIC_ACCESS_TITLE"));
        m_ui->lblTitle->setText(tr("LAB_MIC_ACCESS_TITLE"));
        m_ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_mic.png")));
        m_ui->lblBrief->setText(tr("LAB_MIC_ACCESS_TITLE_IFO1"));
        m_ui->lblInfo->setText(tr("LAB_MIC_ACCESS_TITLE_IFO2"));
        m_ui->btnOK->setText(tr("LAB_TURN_ON_PRIVACY"));
        m_ui->btnCancel->setText(tr("LAB_NOT_NOW"));
        break;
    // This style and Camera leave the window title and btnCancel alone. On a dialog that showed
    // Microphone before, both therefore still carry the texts set by that branch; a new style that
    // needs its own must set them itself.
    case ScreenCapture:
        m_ui->lblTitle->setText(QStringLiteral("Screen Capture Access"));
        m_ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_screenshot.png")));
        m_ui->lblBrief->setText(QStringLiteral("\"Corvalen\" would like to access the Screen Capture."));
        m_ui->lblInfo->setText(QLatin1String(kCaptureInfo));
        m_ui->btnOK->setText(tr("LAB_TURN_ON_PRIVACY"));
        break;
    case Camera:
        m_ui->lblTitle->setText(QStringLiteral("Camera Access"));
        m_ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_camera.png")));
        m_ui->lblBrief->setText(QStringLiteral("\"Corvalen\" would like to access the Camera."));
        m_ui->lblInfo->setText(QLatin1String(kCaptureInfo));
        m_ui->btnOK->setText(tr("LAB_TURN_ON_PRIVACY"));
        break;
    }
}
