#pragma once
// The common part of every Twitch action's property panel (824 x 234): the
// SDK's standard editor "base" (title, icon states, text style), the account
// chooser "cbAccount", the add-account button "btnLogin", the label
// "lblTitleAccount" and the invalid-selection notice "lblTitleStatus". Each
// action's panel class (WidgetProperty<Action>) builds its form, hands the
// common controls over with attach() and adds its own.
//
// The account operations change the chooser only with its signals blocked,
// so accountTextChanged always reports the user's own choice.
// Part of orvtwitch.

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class BasePropertyWidget;
class KxDisplayViewAttribute;
class QComboBox;
class QLabel;
class QPushButton;

class TwitchPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    ~TwitchPropertyPanel() override;

    void setPluginTitleList(const QStringList& titles);
    // Shows the first state again afterwards (setCurrentId(0)); the
    // two-state panels of the chat-mode actions override it.
    virtual void setPluginIconList(const QStringList& icons);
    void setActionModeState();
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);

    void updateAccountList(const QString& userName);
    void activeAccount(const QString& userName);
    void disableAccount();
    void clearAccount();

    BasePropertyWidget* base() const;
    QComboBox* accountBox() const;
    bool noticeShown() const;

signals:
    void titleChanged(int index, const QString& title);
    void assetChanged(int index, const QString& asset);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);
    void accountTextChanged(const QString& name);
    void loginAccount();

protected:
    explicit TwitchPropertyPanel(const char* className, QWidget* parent = nullptr);
    // The form's common controls; the standard editor's settings follow
    // (state 0, a changeable icon, the text-style button), then the wiring.
    void attach(BasePropertyWidget* base, QComboBox* account, QPushButton* login, QLabel* status);
    // The common settings of the standard editor; the chat-mode panels
    // replace them with their two states.
    virtual void setUpEditor();
    QString className() const { return m_className; }

private:
    QString m_className;
    QPointer<BasePropertyWidget> m_base;
    QPointer<QComboBox> m_account;
    QPointer<QPushButton> m_login;
    QPointer<QLabel> m_status;
};
