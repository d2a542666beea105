#include "ui/store/DialogWidgetStoreInvalid.h"

#include "ui_DialogWidgetStoreInvalid.h"

DialogWidgetStoreInvalid::DialogWidgetStoreInvalid(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_DialogWidgetStoreInvalid)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_TITLE_IMPORT_INCOMPATIBLE"));
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

DialogWidgetStoreInvalid::~DialogWidgetStoreInvalid()
{
    delete m_ui;
}

void DialogWidgetStoreInvalid::errorMessage(const QString& first, const QString& second)
{
    m_ui->labelInfoTitle->setText(first);
    m_ui->labelInfoMessage->setText(second);
}
