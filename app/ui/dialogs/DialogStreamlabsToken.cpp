/*
 * Keeps two token and port pairs: the entered one, read from the fields on each user edit or
 * Apply, and the saved one, which restoreSlobsData() puts back. The textEdited signal does not
 * fire for setText(), so filling the fields from code leaves the entered pair alone. QDialog's
 * accepted() and finished() serve as plain notifications here, emitted without closing anything.
 */
#include "ui/dialogs/DialogStreamlabsToken.h"

#include "ui/dialogs/DialogsLog.h"

#include "ui_DialogStreamlabsToken.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>

namespace {

// The whole text in decimal; an empty text or one that is not an integer
// gives 0.
int portOf(const QString& text)
{
    return text.toInt();
}

} // namespace

DialogStreamlabsToken::DialogStreamlabsToken(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogStreamlabsToken)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_ui->letPort->setValidator(new QIntValidator(1024, 65535, m_ui->letPort));
    m_ui->btnOk->setEnabled(false);
    // The form's initial texts become the saved pair, so a restore before the first
    // updateSlobsData() brings those back.
    m_savedPort = portOf(m_ui->letPort->text());
    m_savedToken = m_ui->letToken->text();
}

DialogStreamlabsToken::~DialogStreamlabsToken()
{
    delete m_ui;
}

void DialogStreamlabsToken::updateSlobsData(QString token, int port)
{
    m_ui->letToken->setText(token);
    m_ui->letPort->setText(QString::number(port));
    m_savedToken = token;
    m_savedPort = port;
}

void DialogStreamlabsToken::slobsApply()
{
    m_ui->btnOk->setEnabled(false);
}

void DialogStreamlabsToken::restoreSlobsData()
{
    m_ui->letToken->setText(m_savedToken);
    m_ui->letPort->setText(QString::number(m_savedPort));
    m_ui->btnOk->setEnabled(false);
}

void DialogStreamlabsToken::readFields()
{
    // Half-typed numbers come through as they are: after typing "59" the port is 59, and an
    // emptied field gives 0.
    m_port = portOf(m_ui->letPort->text());
    m_token = m_ui->letToken->text();
}

void DialogStreamlabsToken::notifyOutsideTextEdited()
{
    // Read before the signal goes out, so that a listener calling token() or port() from
    // accepted() gets the new text.
    readFields();
    m_ui->btnOk->setEnabled(true);
    emit accepted();
}

void DialogStreamlabsToken::on_letToken_textEdited(const QString&)
{
    notifyOutsideTextEdited();
}

void DialogStreamlabsToken::on_letPort_textEdited(const QString&)
{
    notifyOutsideTextEdited();
}

void DialogStreamlabsToken::on_btnOk_clicked()
{
    readFields();
    m_ui->btnOk->setEnabled(false);
    // Emitted directly because done(1) would also hide the panel.
    emit finished(1);
    qCDebug(lcDialogs) << "void DialogStreamlabsToken::on_btnOk_clicked()"
                       << "entry";
}

void DialogStreamlabsToken::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Escape by rejecting, which hides the panel, so the key is kept from the
    // base class. sendEvent() delivers it synchronously without taking ownership; with no parent
    // the key is simply dropped.
    if (event->key() == Qt::Key_Escape) {
        // The embedded panel never closes itself: the hosting page gets the
        // key as it was.
        if (QWidget* host = parentWidget())
            QCoreApplication::sendEvent(host, event);
        return;
    }
    QDialog::keyPressEvent(event);
}
