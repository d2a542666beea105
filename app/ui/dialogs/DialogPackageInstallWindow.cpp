/*
 * Shows the progress of a package run and reports a cancel request to the outside. The setters
 * store the package, state and counters, and two update methods rebuild the title and the message
 * line from those fields. The window neither downloads nor installs; its owner drives it through
 * the setters.
 */
#include "ui/dialogs/DialogPackageInstallWindow.h"

#include "ui_DialogPackageInstallWindow.h"

#include "records/AppEventIds.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMovie>

DialogPackageInstallWindow::DialogPackageInstallWindow(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogPackageInstallWindow),
      m_loading(new QMovie(QStringLiteral(":/images/img_loading_bar.gif"), QByteArray(), this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_ui->setupUi(this);
    setWindowTitle(tr("LAB_POPUP_TITLE_INSTALL_WIDGET"));
    m_ui->imgLoadingBar->setMovie(m_loading);
    m_loading->start();
    // Only stored here; the message label is first written by a later state, count or progress
    // call.
    m_stateText = tr("LAB_POPUP_INSTALL_WIDGET_DOWNLOADING");
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &DialogPackageInstallWindow::onCancel);
}

DialogPackageInstallWindow::~DialogPackageInstallWindow()
{
    delete m_ui;
}

void DialogPackageInstallWindow::updatePackageIdAndName(const QString& id, const QString& name)
{
    m_packageId = id;
    m_packageName = name;
    updateTitle();
}

void DialogPackageInstallWindow::isDoingUpdate(bool update)
{
    // Has no visible effect; the value only travels with the cancel event.
    m_update = update;
}

void DialogPackageInstallWindow::setupInstallState(int state)
{
    if (state == 0) {
        m_stateText = tr("LAB_POPUP_INSTALL_WIDGET_DOWNLOADING");
        m_ui->btnCancel->setEnabled(true);
    } else if (state == 1) {
        m_stateText = tr("LAB_POPUP_INSTALL_WIDGET_INSTALLING");
        // Cancelling is offered only during the download, so the button goes off once installing
        // begins.
        m_ui->btnCancel->setEnabled(false);
    }
    updateDisplayingText();
}

void DialogPackageInstallWindow::updateFullInstallationCount(int count)
{
    m_count = count;
    // The count starts from the package in work, not from finished ones: a run of 3 reads 1/3 at
    // once, and two progress calls bring it to 3/3.
    m_progress = 1;
    updateDisplayingText();
}

void DialogPackageInstallWindow::updateFullInstallationProgress()
{
    ++m_progress;
    updateDisplayingText();
}

void DialogPackageInstallWindow::updateTitle()
{
    QString title = tr("LAB_POPUP_TITLE_INSTALL_WIDGET");
    // With the name "Clock" the title ends in " ( Clock )"; an empty name leaves the plain title.
    if (!m_packageName.isEmpty())
        title += QStringLiteral(" ( ") + m_packageName + QStringLiteral(" )");
    setWindowTitle(title);
    m_ui->lblPluginInfoTitle->setText(title);
}

void DialogPackageInstallWindow::updateDisplayingText()
{
    m_ui->lblMessage->setText(QStringLiteral("%1 %2/%3").arg(m_stateText).arg(m_progress).arg(m_count));
}

void DialogPackageInstallWindow::keyPressEvent(QKeyEvent* event)
{
    // No key closes the window: Escape is passed on unaccepted, every other
    // key is left alone.
    if (event->key() == Qt::Key_Escape)
        event->ignore();
}

void DialogPackageInstallWindow::onCancel()
{
    const QVariantMap data{{QStringLiteral("packageId"), m_packageId}, {QStringLiteral("doingUpdate"), m_update}};
    emit eventDidDispatch(this, AppEvent::EVENT_STORE_CANCEL_PACKAGE, QVariant(data));
    // Only hidden, so the object stays valid for its owner after a cancel.
    hide();
}
