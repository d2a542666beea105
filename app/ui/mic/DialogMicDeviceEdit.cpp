/*
 * Keeps a reference to the caller's string and writes it only in the OK handler, before done(1),
 * so whoever reacts to the close already finds the new name.
 */
#include "ui/mic/DialogMicDeviceEdit.h"

#include "ui_DialogMicDeviceEdit.h"

DialogMicDeviceEdit::DialogMicDeviceEdit(QString& name, QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogMicDeviceEdit), m_name(name)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_ui->edMicName->setText(m_name);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(0); });
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] {
        m_name = m_ui->edMicName->text();
        done(1);
    });
}

DialogMicDeviceEdit::~DialogMicDeviceEdit()
{
    delete m_ui;
}
