/*
 * Turns the two buttons of a frameless question into the dialog's result code.
 */
#include "ui/dialogs/DialogMultiActionLeave.h"

#include "ui_DialogMultiActionLeave.h"

DialogMultiActionLeave::DialogMultiActionLeave(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogMultiActionLeave)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(m_ui->btnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(0); });
}

DialogMultiActionLeave::~DialogMultiActionLeave()
{
    // Frees only the form's record of pointers; the widgets are children of the dialog.
    delete m_ui;
}
