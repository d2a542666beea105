/*
 * Moves one form between a running state and a finished state, and remembers the outcome and the
 * profile for whoever reads them once the window ends. The constructor selects neither state, so
 * setupImporting() has to run before the window is shown and setupImportEnd() when the import is
 * over. Both buttons leave through done(), which emits finished(int).
 */
#include "ui/dialogs/DialogProfileImport.h"

#include "ui_DialogProfileImport.h"

#include <QtGui/QMovie>
#include <QtGui/QPixmap>

DialogProfileImport::DialogProfileImport(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogProfileImport),
      m_loading(new QMovie(QStringLiteral(":/images/img_loading_bar.gif"), QByteArray(), this))
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_TITLE_IMPORT_PROFILE"));
    m_ui->imgLoadingBar->setMovie(m_loading);
    // Started once and left running; the setup methods merely show or hide the label that displays
    // it.
    m_loading->start();
    connect(m_ui->btnConfirm, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_ui->btnClose, &QPushButton::clicked, this, [this] { done(0); });
}

DialogProfileImport::~DialogProfileImport()
{
    delete m_ui;
}

void DialogProfileImport::setupImporting()
{
    // Cleared so that a window used again does not report the success of an earlier import.
    m_success = false;
    m_ui->imgProfile->setPixmap(QPixmap(QStringLiteral(":/images/img_widget_download_import_profile.svg")));
    m_ui->lblMessage->setText(tr("LAB_POPUP_INSTALL_PROFILE_IMPORTING"));
    m_ui->btnConfirm->setText(tr("LAB_CANCEL"));
    // With this button disabled and Close hidden, neither button can end the window while the
    // import runs; setupImportEnd() brings both back.
    m_ui->btnConfirm->setEnabled(false);
    m_ui->imgLoadingBar->show();
    m_ui->lblInfo1->hide();
    m_ui->lblInfo2->hide();
    m_ui->btnClose->hide();
}

void DialogProfileImport::setupImportEnd(bool success)
{
    // Confirm ends with 1 on either page, so a reader needs this flag to tell OK from Feedback.
    m_success = success;
    m_ui->imgLoadingBar->hide();
    m_ui->lblInfo1->show();
    m_ui->lblInfo2->show();
    m_ui->btnClose->show();
    m_ui->btnConfirm->setEnabled(true);
    if (success) {
        m_ui->imgProfile->setPixmap(QPixmap(QStringLiteral(":/images/img_widget_download_import_profile.svg")));
        m_ui->lblMessage->setText(tr("LAB_POPUP_INSTALL_PROFILE_IMPORT_END"));
        m_ui->btnConfirm->setText(tr("LAB_OK"));
        m_ui->lblInfo1->setText(tr("LAB_POPUP_INSTALL_PROFILE_IMPORT_END_IFO1"));
        m_ui->lblInfo2->setText(tr("LAB_POPUP_INSTALL_PROFILE_IMPORT_END_IFO2"));
    } else {
        m_ui->imgProfile->setPixmap(QPixmap(QStringLiteral(":/images/img_update_devicemiss.svg")));
        m_ui->lblMessage->setText(tr("LAB_POPUP_INSTALL_PROFILE_IMPORT_FAILED"));
        m_ui->btnConfirm->setText(tr("LAB_FEEDBACK"));
        m_ui->lblInfo1->setText(tr("LAB_POPUP_INSTALL_PROFILE_IMPORT_FAILED_IFO1"));
        // The label was shown above, and would otherwise keep the second line of an earlier
        // success page.
        m_ui->lblInfo2->clear();
    }
}

void DialogProfileImport::updateCategoryProfileId(ProfileCategory category, const QString& id)
{
    // Changes nothing on screen. The setup methods do not reset these values, so they last until
    // the next call.
    m_category = category;
    m_profileId = id;
}
