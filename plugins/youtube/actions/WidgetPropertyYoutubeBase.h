#pragma once
// What the three YouTube property views share: the standard panel (key
// title and icon, fixed), the account chooser with its add-account button
// and the invalid-selection note. The choosers report only the user's own
// choices: every change made by code blocks the chooser's signals.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class BasePropertyWidget;
class QComboBox;
class QLabel;
class QPushButton;

class WidgetPropertyYoutubeBase : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetPropertyYoutubeBase(QWidget* parent = nullptr);
    ~WidgetPropertyYoutubeBase() override;

    void setPluginTitleList(const QList<QString>& titles);
    void setPluginIconList(const QList<QString>& icons);
    void setActionModeState();
    void updateAccountList(const QString& name);
    void activeAccount(const QString& name);
    void disableAccount();
    void clearAccount();

    BasePropertyWidget* panel() const { return m_panel; }
    QComboBox* accountBox() const { return m_account; }
    QLabel* invalidNote() const { return m_note; }
    QPushButton* loginButton() const { return m_login; }

signals:
    void titleChanged(int index, const QString& title);
    void assetChanged(int index, const QString& path);
    void accountTextChanged(const QString& name);
    void loginAccount();

protected:
    // Construction steps 2 to 4 and 6 (login button) over the form's widgets;
    // the view's style sheet (":/YouTube/styles/<class name>.qss") goes onto
    // the panel, which holds every widget of the form.
    void setUpBase(BasePropertyWidget* panel, QComboBox* account, QLabel* note, QPushButton* login,
                   const QString& icon);
    static void givePopupView(QComboBox* box);

private:
    BasePropertyWidget* m_panel = nullptr;
    QComboBox* m_account = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_login = nullptr;
};
