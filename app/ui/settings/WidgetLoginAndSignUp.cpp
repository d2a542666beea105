/*
 * Checks the login fields while the user types and turns the page's clicks into numbered events or
 * browser links. Each change of either field re-evaluates both, so the login button is enabled
 * only with a well-formed address and a long enough password, whichever was typed first. Values
 * set from outside pass through the same text checks, while a failed login is shown separately and
 * cleared at the next attempt.
 */
#include "ui/settings/WidgetLoginAndSignUp.h"

#include "ui_WidgetLoginAndSignUp.h"

#include "ui/settings/SettingsUiPages.h"

#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

WidgetLoginAndSignUp::WidgetLoginAndSignUp(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetLoginAndSignUp)
{
    // setupUi also connects the on_<object>_<signal> slots by name, so renaming a slot or its
    // widget drops the connection without a compile error.
    m_ui->setupUi(this);
    m_ui->btnForgetPassword->installEventFilter(this);
    m_ui->btnModeSignUp->installEventFilter(this);
    initUi();
}

WidgetLoginAndSignUp::~WidgetLoginAndSignUp()
{
    delete m_ui;
}

void WidgetLoginAndSignUp::initUi()
{
    m_ui->widgetEmailError->hide();
    m_ui->widgetPasswordError->hide();
    m_ui->widgetLoginError->hide();
    m_ui->lineAccount->hide();
    m_ui->linePassword->hide();
    m_ui->edAccount->setPlaceholderText(tr("LAB_EMAIL"));
    m_ui->edPassword->setPlaceholderText(tr("LAB_AT_LEAST_8"));
    // Neither field holds the focus, so both placeholders show.
    m_ui->btnFacebookLogin->setFocus();
}

void WidgetLoginAndSignUp::updateKeepLoginAccount(bool keep)
{
    // setChecked does not emit clicked, so restoring the choice raises no event 1100.
    m_ui->ckbAutoLogin->setChecked(keep);
}

// Reads the keep-login box to decide whether the account is shown, so updateKeepLoginAccount has
// to run first. Clearing the password also leaves the login button disabled until a new one is
// typed.
void WidgetLoginAndSignUp::updateLoginAccount(QString account)
{
    m_ui->edPassword->clear();
    if (m_ui->ckbAutoLogin->isChecked()) {
        m_ui->edAccount->setText(account);
    } else {
        m_ui->edAccount->clear();
        m_ui->edAccount->setPlaceholderText(tr("LAB_EMAIL"));
    }
}

void WidgetLoginAndSignUp::showLoginErrorMsg()
{
    m_ui->lblErrorMsg->setText(tr("LAB_ACCOUNT_INVALID"));
    m_ui->widgetLoginError->show();
}

bool WidgetLoginAndSignUp::isEmailAddrValidate(const QString& text)
{
    static const QRegularExpression expression(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression.match(text).hasMatch();
}

QUrl WidgetLoginAndSignUp::forgetPasswordUrl()
{
    return SettingsUiPages::webSitePage(QStringLiteral("/forget-password"));
}

QUrl WidgetLoginAndSignUp::registerUrl()
{
    return SettingsUiPages::webSitePage(QStringLiteral("/register"));
}

bool WidgetLoginAndSignUp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->btnForgetPassword || watched == m_ui->btnModeSignUp) {
        if (event->type() == QEvent::Enter) {
            // The cursor is set on the page, and the buttons inherit it as long as they have none
            // of their own. Returning true keeps the event from the button itself.
            setCursor(Qt::PointingHandCursor);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            setCursor(Qt::ArrowCursor);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WidgetLoginAndSignUp::setEmailError(bool show)
{
    m_ui->widgetEmailError->setVisible(show);
    m_ui->lineAccount->setVisible(show);
}

void WidgetLoginAndSignUp::setPasswordError(bool show)
{
    m_ui->widgetPasswordError->setVisible(show);
    m_ui->linePassword->setVisible(show);
}

void WidgetLoginAndSignUp::on_edAccount_textChanged(const QString& text)
{
    const bool valid = isEmailAddrValidate(text);
    const qsizetype length = m_ui->edPassword->text().size();
    // An empty field hides the error but does not count as valid, so the button still goes
    // disabled.
    if (valid || text.isEmpty()) {
        setEmailError(false);
        m_ui->btnLogin->setEnabled(valid && length >= kMinPasswordLength);
    } else {
        setEmailError(true);
        m_ui->btnLogin->setEnabled(false);
    }
}

void WidgetLoginAndSignUp::on_edPassword_textChanged(const QString& text)
{
    const bool valid = isEmailAddrValidate(m_ui->edAccount->text());
    if (text.size() >= kMinPasswordLength) {
        setPasswordError(false);
        m_ui->btnLogin->setEnabled(valid);
    } else {
        // Five characters show the error, six clear it; an empty field shows none, though login
        // stays disabled.
        setPasswordError(!text.isEmpty());
        m_ui->btnLogin->setEnabled(false);
    }
}

void WidgetLoginAndSignUp::on_ckbAutoLogin_clicked(bool checked)
{
    emit eventDidDispatch(this, 1100, checked);
}

void WidgetLoginAndSignUp::on_btnLogin_clicked()
{
    m_ui->widgetLoginError->hide();
    // Creates 100 invalid variants, of which just the two login entries are filled; the receiver
    // finds them by index, so the size and positions must stay as they are.
    QVariantList arguments(kLoginArgumentCount);
    arguments[kLoginEmailIndex] = m_ui->edAccount->text();
    arguments[kLoginPasswordIndex] = m_ui->edPassword->text();
    emit eventDidDispatch(this, 1101, arguments);
}

void WidgetLoginAndSignUp::on_btnForgetPassword_clicked()
{
    QDesktopServices::openUrl(forgetPasswordUrl());
}

void WidgetLoginAndSignUp::on_btnModeSignUp_clicked()
{
    QDesktopServices::openUrl(registerUrl());
}

void WidgetLoginAndSignUp::on_btnFacebookLogin_clicked()
{
    emit eventDidDispatch(this, 1102, 0);
}
