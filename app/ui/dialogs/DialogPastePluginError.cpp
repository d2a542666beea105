/*
 * Shows one of three explanations held as pages of a single stacked widget; the show methods do
 * nothing but select an index, so a caller picks the page before showing the dialog, and the page
 * order in the form must match the indexes used here.
 */
#include "ui/dialogs/DialogPastePluginError.h"

#include "ui/dialogs/HeaderDrag.h"

#include "ui_DialogPastePluginError.h"

DialogPastePluginError::DialogPastePluginError(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogPastePluginError)
{
    m_ui->setupUi(this);
    new HeaderDrag(this, m_ui->widgetHeader);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_PASTER_ERROR_TITLE"));
    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::close);
}

DialogPastePluginError::~DialogPastePluginError()
{
    delete m_ui;
}

void DialogPastePluginError::showPluginRemovedPage()
{
    m_ui->stackedWidgetContext->setCurrentIndex(0);
}

void DialogPastePluginError::showPluginOverlayPage()
{
    m_ui->stackedWidgetContext->setCurrentIndex(1);
}

void DialogPastePluginError::showPluginOverEdgePage()
{
    m_ui->stackedWidgetContext->setCurrentIndex(2);
}
