/*
 * Turns clicks on a small frameless popup into numbered events for its owner and then hides the
 * popup. No connect call joins the buttons to their slots: setupUi() links them through the
 * on_<object>_<signal> names, so renaming a button or a slot drops the link without a compile
 * error.
 */
#include "ui/dialogs/DialogPluginCtrlMenu.h"

#include "ui_DialogPluginCtrlMenu.h"

#include <QtCore/QEvent>

DialogPluginCtrlMenu::DialogPluginCtrlMenu(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogPluginCtrlMenu)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("LAB_INFO"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    installEventFilter(this);
    setMouseTracking(true);
}

DialogPluginCtrlMenu::~DialogPluginCtrlMenu()
{
    delete m_ui;
}

void DialogPluginCtrlMenu::updatePluginId(QString id)
{
    m_pluginId = id;
}

void DialogPluginCtrlMenu::updateCopyState(bool enable)
{
    // Paste is left alone when no id is kept and switched on otherwise, even if `enable` is false;
    // to have it off with an id kept, call updatePasteState(false) afterwards.
    m_ui->btnCopyPlugin->setEnabled(enable);
    if (!m_pluginId.isEmpty())
        m_ui->btnPastePlugin->setEnabled(true);
}

void DialogPluginCtrlMenu::updatePasteState(bool enable)
{
    m_ui->btnPastePlugin->setEnabled(enable);
}

void DialogPluginCtrlMenu::updateDeleteState(bool enable)
{
    m_ui->btnDeletePlugin->setEnabled(enable);
}

bool DialogPluginCtrlMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave && watched != m_ui->btnCopyPlugin && watched != m_ui->btnPastePlugin
        && watched != m_ui->btnDeletePlugin)
        hide();
    return QDialog::eventFilter(watched, event);
}

void DialogPluginCtrlMenu::on_btnCopyPlugin_clicked()
{
    emit eventDidDispatch(this, 0, QVariant(0));
    hide();
}

void DialogPluginCtrlMenu::on_btnPastePlugin_clicked()
{
    emit eventDidDispatch(this, 1, QVariant(m_pluginId));
    hide();
}

void DialogPluginCtrlMenu::on_btnDeletePlugin_clicked()
{
    emit eventDidDispatch(this, 2, QVariant(0));
    hide();
}
