#pragma once
// The member login page of the main window (page 205): the e-mail and
// password fields with their checks, the keep-login box, the login and
// Facebook buttons and the links to the web site's forgotten-password and
// sign-up pages. It never talks to the network: it raises 1100 (keep login
// clicked), 1101 (log in, the 100-entry argument list with the e-mail at 30
// and the password at 31) and 1102 (Facebook login); the hub answers a
// refused login with showLoginErrorMsg. The keep-login choice is stored by
// the hub, not here.

#include "ui/UiPages.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetLoginAndSignUp;

class WidgetLoginAndSignUp : public QWidget, public ILoginPage
{
    Q_OBJECT

public:
    static constexpr int kLoginArgumentCount = 100;
    static constexpr int kLoginEmailIndex = 30;
    static constexpr int kLoginPasswordIndex = 31;
    static constexpr int kMinPasswordLength = 6;

    explicit WidgetLoginAndSignUp(QWidget* parent = nullptr);
    ~WidgetLoginAndSignUp() override;

    void initUi();
    void updateKeepLoginAccount(bool keep) override;
    void updateLoginAccount(QString account) override;
    void showLoginErrorMsg() override;

    // True when the text holds a well-formed e-mail address anywhere in it
    // (letter case ignored).
    static bool isEmailAddrValidate(const QString& text);

    // The web site's pages the two link buttons open.
    static QUrl forgetPasswordUrl();
    static QUrl registerUrl();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_edAccount_textChanged(const QString& text);
    void on_edPassword_textChanged(const QString& text);
    void on_ckbAutoLogin_clicked(bool checked);
    void on_btnLogin_clicked();
    void on_btnForgetPassword_clicked();
    void on_btnModeSignUp_clicked();
    void on_btnFacebookLogin_clicked();

private:
    void setEmailError(bool show);
    void setPasswordError(bool show);

    Ui_WidgetLoginAndSignUp* m_ui;
};
