/*
 * Shows a title, a picture and a message over a looping bar that runs from construction. The setup
 * methods only replace what is displayed, so they can be called in any order and again between
 * uses.
 */
#include "ui/dialogs/DialogKxTransitionEffect.h"

#include "ui_DialogKxTransitionEffect.h"

#include <QtGui/QMovie>
#include <QtGui/QPixmap>

DialogKxTransitionEffect::DialogKxTransitionEffect(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogKxTransitionEffect),
      m_loading(new QMovie(QStringLiteral(":/images/img_loading_bar.gif"), QByteArray(), this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_ui->setupUi(this);
    // The label does not take ownership of the movie; the dialog, as its parent, deletes it.
    m_ui->imgLoadingBar->setMovie(m_loading);
    m_loading->start();
    m_ui->btnCancel->setEnabled(false);
}

DialogKxTransitionEffect::~DialogKxTransitionEffect()
{
    delete m_ui;
}

void DialogKxTransitionEffect::setupTitle(const QString& title)
{
    setWindowTitle(title);
    m_ui->lblTitle->setText(title);
}

void DialogKxTransitionEffect::setupImage(const QString& path)
{
    m_ui->imgTransition->setPixmap(QPixmap(path));
}

void DialogKxTransitionEffect::setupDisplayMessage(const QString& message)
{
    m_ui->lblMessage->setText(message);
}

void DialogKxTransitionEffect::hideCancelButton()
{
    m_ui->btnCancel->hide();
}
