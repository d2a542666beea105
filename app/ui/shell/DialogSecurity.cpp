/*
 * Polls the driver's state with an external tool and closes itself once the driver is ready. The
 * work runs in a cycle on one QProcess: check() starts a run, readyReadStandardOutput() turns its
 * output into m_driverState, and finished() either schedules the next check() or ends the dialog.
 * Because the next run is scheduled from the end of the previous one, two runs never overlap. The
 * buttons and the dragging work beside this cycle.
 */
#include "ui/shell/DialogSecurity.h"

#include "base/DeviceInfoStatic.h"
#include "ui/UiLog.h"
#include "ui/shell/DialogDriverExtensions.h"

#include "OrvClock.h"
#include "OrvDriverInstall.h"
#include "OrvSettingsPanes.h"
#include "OrvSystemTools.h"

#include "ui_DialogSecurity.h"

#include <QtCore/QVersionNumber>
#include <QtGui/QMouseEvent>

namespace {

constexpr qint64 kPollIntervalMs = 1000;
constexpr int kStopWaitMs = 3000;
constexpr int kReadyState = 2; // enabled and active

} // namespace

DialogSecurity::DialogSecurity(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogSecurity)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_SET_AUTHORIZATION_TITLE"));
    m_ui->setupUi(this);
    connect(&m_process, &QProcess::finished, this, &DialogSecurity::finished);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &DialogSecurity::readyReadStandardOutput);
    connect(&m_process, &QProcess::errorOccurred, this, &DialogSecurity::processError);
    OrvClock::singleShot(kPollIntervalMs, this, [this] { check(); });
}

DialogSecurity::~DialogSecurity()
{
    // A run still under way ends with the guide; its signals no longer reach it.
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        // waitForFinished() can itself emit finished(), which would schedule another check had the
        // signals not been disconnected first. The wait blocks this thread for at most 3000 ms.
        m_process.kill();
        m_process.waitForFinished(kStopWaitMs);
    }
    delete m_ui;
}

void DialogSecurity::check()
{
    m_process.start(QStringLiteral("systemextensionsctl"),
                    {QStringLiteral("list"), QStringLiteral("com.apple.system_extension.driver_extension")},
                    QIODevice::ReadWrite);
}

// A crash needs no handling here: QProcess still emits finished() for it, and that keeps the
// polling going.
void DialogSecurity::processError(QProcess::ProcessError error)
{
    // Without a start there is no end of the run, so no further check.
    if (error == QProcess::FailedToStart)
        qCWarning(lcUi).noquote() << "[DialogSecurity] systemextensionsctl could not be started:"
                                  << m_process.errorString() << "- the driver state is no longer watched";
}

void DialogSecurity::readyReadStandardOutput()
{
    QByteArray lines;
    // Takes complete lines; a line that has arrived in part stays in the process's buffer until
    // the rest of it comes.
    while (m_process.canReadLine())
        lines += m_process.readLine();
    m_driverState = DeviceInfoStatic::driverMarks(lines);
}

void DialogSecurity::finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The state read from the output decides, not the exit code, so a failed run is simply
    // followed by another.
    Q_UNUSED(exitCode)
    Q_UNUSED(exitStatus)
    if (m_driverState != kReadyState) {
        OrvClock::singleShot(kPollIntervalMs, this, [this] { check(); });
        return;
    }
    // A helper that does not start is logged, and the guide still closes with 2.
    if (!OrvDriverInstall::startHelperDetached())
        qCWarning(lcUi) << "[DialogSecurity] the USB audio helper could not be started";
    done(kReadyState);
}

void DialogSecurity::on_btnBack_clicked()
{
    done(m_driverState);
}

void DialogSecurity::on_btnNext_clicked()
{
    const QVersionNumber os = OrvSystemTools::macOSVersion();
    // 26.1 opens the login items pane and the picture guide; 15.6, or a version that could not be
    // read (null), goes to the security pane below.
    if (!os.isNull() && os >= QVersionNumber(26, 0)) {
        OrvSettingsPanes::open(OrvSettingsPanes::LoginItemsExtensions);
        DialogDriverExtensions guide;
        guide.activateWindow();
        guide.raise();
        // exec() runs a nested event loop, so the driver is still polled while the picture guide
        // is open.
        guide.exec();
        return;
    }
    OrvSettingsPanes::open(OrvSettingsPanes::SecurityGeneral);
}

void DialogSecurity::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const QRect bar = m_ui->widgetTitlebar->geometry();
    m_dragging = at.y() <= bar.height();
    const QPoint point(int(at.x()), int(at.y()));
    if (bar.contains(point)) {
        m_pressX = point.x();
        m_pressY = point.y();
    }
    QDialog::mousePressEvent(event);
}

void DialogSecurity::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPointF at = event->position();
        // Positions are relative to the window. Pressed at (40, 10) and moved to (55, 12), the
        // window shifts by (15, 2), which puts the pointer back at (40, 10) in the window; the
        // press point therefore stays valid for the whole drag.
        move(pos() + QPoint(int(at.x()) - m_pressX, int(at.y()) - m_pressY));
    }
    QDialog::mouseMoveEvent(event);
}

void DialogSecurity::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
