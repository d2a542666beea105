/*
 * Asks for confirmation before a file is deleted and returns the choice as the dialog's result
 * code; it deletes nothing itself.
 */
#include "ui/dialogs/DialogPartnerActionDeleteOptions.h"

#include "ui/dialogs/HeaderDrag.h"

#include "ui_DialogPartnerActionDeleteOptions.h"

#include <QtCore/QFileInfo>

DialogPartnerActionDeleteOptions::DialogPartnerActionDeleteOptions(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogPartnerActionDeleteOptions)
{
    m_ui->setupUi(this);
    new HeaderDrag(this, m_ui->widgetHeader);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(0); });
}

DialogPartnerActionDeleteOptions::~DialogPartnerActionDeleteOptions()
{
    delete m_ui;
}

void DialogPartnerActionDeleteOptions::setFileName(const QString& path)
{
    // Works on the path text alone, so the file need not exist: "C:/a/b.txt" shows "b.txt", and a
    // path ending in a slash gives an empty name.
    m_ui->labelDisplayName->setText(tr("LAB_EXTERNAL_DELETE_CONFIRM").arg(QFileInfo(path).fileName()));
}
