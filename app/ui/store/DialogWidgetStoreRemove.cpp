#include "ui/store/DialogWidgetStoreRemove.h"

#include "ui_DialogWidgetStoreRemove.h"

DialogWidgetStoreRemove::DialogWidgetStoreRemove(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogWidgetStoreRemove)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

DialogWidgetStoreRemove::~DialogWidgetStoreRemove()
{
    delete m_ui;
}

void DialogWidgetStoreRemove::setName(const QString& name)
{
    m_ui->labelDisplayName->setText(tr("LAB_WS_POPUP_UNINSTALL_CONFIRM").arg(name));
}

bool DialogWidgetStoreRemove::hintChecked()
{
    return m_ui->chkBoxShowAgain->isChecked();
}

bool DialogWidgetStoreRemove::hintChecked() const
{
    return m_ui->chkBoxShowAgain->isChecked();
}
