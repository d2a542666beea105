/*
 * Warns about several connected controllers and turns closing into a single quit request. The
 * button and the close event both go through requestQuit(), whose flag lets only the first one
 * emit.
 */
#include "ui/dialogs/DialogMultiDevMessage.h"

#include "ui/dialogs/DialogsLog.h"

#include "ui_DialogMultiDevMessage.h"

#include "records/AppEventIds.h"

#include <QtGui/QCloseEvent>

DialogMultiDevMessage::DialogMultiDevMessage(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogMultiDevMessage)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_TITLE_REMOVE_MULTIDEVICE"));
    // The button does not close the window itself; that is left to whoever handles the quit event.
    connect(m_ui->btnClose, &QPushButton::clicked, this, &DialogMultiDevMessage::requestQuit);
    qCInfo(lcDialogs) << "[DialogMultiDevMessage] several controllers are connected";
}

DialogMultiDevMessage::~DialogMultiDevMessage()
{
    delete m_ui;
}

void DialogMultiDevMessage::requestQuit()
{
    // Marked before the request: the quit it starts closes this window from
    // inside the emit.
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    emit eventDidDispatch(this, EVENT_QUIT_AP, QVariant(0));
}

void DialogMultiDevMessage::closeEvent(QCloseEvent* event)
{
    // Does nothing if the button already sent the request; the base class then carries out the
    // close.
    requestQuit();
    QDialog::closeEvent(event);
}
