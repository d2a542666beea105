#include "ui/store/DialogWidgetStoreInstall.h"

#include "ui_DialogWidgetStoreInstall.h"

DialogWidgetStoreInstall::DialogWidgetStoreInstall(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogWidgetStoreInstall)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

DialogWidgetStoreInstall::~DialogWidgetStoreInstall()
{
    delete m_ui;
}

void DialogWidgetStoreInstall::setName(const QString& name)
{
    m_ui->labelDisplayName->setText(tr("LAB_WS_POPUP_INSTALL_CONFIRM").arg(name));
}

bool DialogWidgetStoreInstall::hintChecked()
{
    return m_ui->chkBoxShowAgain->isChecked();
}

bool DialogWidgetStoreInstall::hintChecked() const
{
    return m_ui->chkBoxShowAgain->isChecked();
}
