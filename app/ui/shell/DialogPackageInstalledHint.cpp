/*
 * Sets up the form and lets OK close the window; close() leaves the object alive, because no
 * delete-on-close attribute is set here.
 */
#include "ui/shell/DialogPackageInstalledHint.h"

#include "ui_DialogPackageInstalledHint.h"

DialogPackageInstalledHint::DialogPackageInstalledHint(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_ui(new Ui_DialogPackageInstalledHint)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("LAB_POPUP_TITLE_INSTALL_WIDGET"));
    connect(m_ui->btnOK, &QPushButton::clicked, this, &QDialog::close);
}

DialogPackageInstalledHint::~DialogPackageInstalledHint()
{
    delete m_ui;
}
