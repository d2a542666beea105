/*
 * Shows one of three failure pages in a frameless dialog; each change2 method sets the title label
 * and selects its page by index. The window title is set once in the constructor and does not
 * follow the page.
 */
#include "ui/dialogs/DialogInternetError.h"

#include "ui/dialogs/HeaderDrag.h"

#include "ui_DialogInternetError.h"

DialogInternetError::DialogInternetError(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogInternetError)
{
    m_ui->setupUi(this);
    new HeaderDrag(this, m_ui->widgetHeader);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_NETWORK_OR_SERVER_UNRESPONSIVE"));
    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::close);
}

DialogInternetError::~DialogInternetError()
{
    delete m_ui;
}

void DialogInternetError::change2NoInternetPage()
{
    m_ui->lblTitle->setText(tr("LAB_NETWORK_UNRESPONSIVE"));
    // The index is the page's position in the form, so reordering pages there requires changing
    // these numbers.
    m_ui->stackedWidgetContext->setCurrentIndex(0);
}

void DialogInternetError::change2InternetInteruptPage()
{
    m_ui->lblTitle->setText(tr("LAB_TITLE_UPDATE_FAIL"));
    m_ui->stackedWidgetContext->setCurrentIndex(1);
}

void DialogInternetError::change2NoResponsePage()
{
    m_ui->lblTitle->setText(tr("LAB_NETWORK_OR_SERVER_UNRESPONSIVE"));
    m_ui->stackedWidgetContext->setCurrentIndex(2);
}
