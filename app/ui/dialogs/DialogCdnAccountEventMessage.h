#pragma once
// Tells the user about an event of the linked streaming and cloud accounts and
// asks the matching yes/no question: a per-service account limit, deleting an
// account, the main account that cannot be deleted, a widget that needs an
// account or a connection, settings left unapplied, a report left unsent, or
// an account that must log in again. The caller runs it with exec() and reads
// the answer with comfirm(): true only when OK closed it.

#include "ui/UiPopupFactory.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class Ui_DialogCdnAccountEventMessage;

class DialogCdnAccountEventMessage : public QDialog, public IAccountHint
{
    Q_OBJECT

public:
    // The values are fixed; callers pass them as numbers.
    enum EVENT : int
    {
        YT_ACCOUNT_FULL = 0,
        TW_ACCOUNT_FULL = 1,
        SLOBS_ACCOUNT_FULL = 2,
        DELETE_ACCOUNT = 3,
        DELETE_MAIN_ACCOUNT = 4,
        OBS_ACCOUNT_FULL = 5,
        NO_ACCOUNT = 6,    // the text picks the variant
        RE_LOGIN = 7,      // the text is the account label put before the message
        REPORT_PROBLEM = 8 // as NO_ACCOUNT; callers pass "FEEDBACK"
    };

    // A value outside 0-8 leaves the form's page (log in again) as it is.
    DialogCdnAccountEventMessage(EVENT event, QWidget* parent = nullptr, QString text = QString());
    ~DialogCdnAccountEventMessage() override;

    bool comfirm() override;
    // Shows `page` (one of the form's pages) with its title, texts and buttons.
    void changePage(QWidget* page, QString text);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    void setTitle(const char* key);
    void showNoAccountVariant(const QString& text);

    Ui_DialogCdnAccountEventMessage* m_ui;
    bool m_confirm = false;
};
