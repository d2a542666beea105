/*
 * Builds the form, connects OK to close(), and deletes the form in the destructor, since the raw
 * pointer has no other owner.
 */
#include "ui/shell/DialogDriverExtensions.h"

#include "ui_DialogDriverExtensions.h"

DialogDriverExtensions::DialogDriverExtensions(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogDriverExtensions)
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("Enable Driver Extensions"));
    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::close);
}

DialogDriverExtensions::~DialogDriverExtensions()
{
    delete m_ui;
}
