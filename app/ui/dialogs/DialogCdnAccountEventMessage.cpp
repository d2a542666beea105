/*
 * Shows one page of a stacked form per account event and keeps the user's yes/no answer. The
 * constructor maps the event to a page, and changePage() sets the texts and buttons that page
 * needs. The no-account page serves several situations, which are looked up by text in a constant
 * table. Both buttons store the answer and close the dialog, so it is read from comfirm() and not
 * from the result of exec().
 */
#include "ui/dialogs/DialogCdnAccountEventMessage.h"

#include "ui_DialogCdnAccountEventMessage.h"

#include <QtGui/QPixmap>

namespace {

// The no-account page's variants: the text that picks one, its buttons, its
// title (on the window too unless `titleLabelOnly`) and its two lines.
struct NoAccountVariant
{
    // Compared exactly, including case, with the text the caller passes; it is never displayed.
    const char* text;
    // This and the fields below hold translation keys, which go through tr() only when the variant
    // is shown.
    const char* ok;
    const char* cancel;
    const char* title;
    // True keeps the window title as it is and changes only the label inside the dialog.
    bool titleLabelOnly;
    const char* first;
    const char* second;
};

constexpr NoAccountVariant kVariants[] = {
    {"ACCOUNT", "LAB_GO_SET", "LAB_LATER_SET", "LAB_ACCOUNT_NOT_LOGGIN", false, "LAB_ACCOUNT_NOT_LOGGIN_WARN1",
     "LAB_ACCOUNT_NOT_LOGGIN_WARN2"},
    {"OBS", "LAB_GO_SET", "LAB_LATER_SET", "LAB_OBS_NOT_CONNECT", false, "LAB_OBS_NOT_CONNECT_WARN1",
     "LAB_OBS_NOT_CONNECT_WARN2"},
    {"SLOBS", "LAB_GO_SET", "LAB_LATER_SET", "LAB_OBS_NOT_CONNECT", false, "LAB_OBS_NOT_CONNECT_WARN1",
     "LAB_SLOBS_NOT_CONNECT_WARN2"},
    {"ApplySetting", "LAB_APPLY", "LAB_LEAVE", "LAB_POPUP_TITLE_APPLY_SETTINGS", false, "LAB_POPUP_APPLY_SETTINGS_IFO1",
     "LAB_POPUP_APPLY_SETTINGS_IFO2"},
    {"FEEDBACK", "LAB_REPORT", "LAB_LEAVE", "LAB_POPUP_TITLE_REPORT_PROBLEM", true, "LAB_POPUP_REPORT_PROBLEM_IFO1",
     "LAB_POPUP_REPORT_PROBLEM_IFO2"},
};

} // namespace

DialogCdnAccountEventMessage::DialogCdnAccountEventMessage(EVENT event, QWidget* parent, QString text)
    : QDialog(parent), m_ui(new Ui_DialogCdnAccountEventMessage)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    // Stays null for a value outside the enum, and changePage() then returns without touching the
    // form.
    QWidget* page = nullptr;
    bool takesText = false;
    switch (event) {
    case YT_ACCOUNT_FULL: page = m_ui->pageYtAccountFull; break;
    case TW_ACCOUNT_FULL: page = m_ui->pageTwAccountFull; break;
    case SLOBS_ACCOUNT_FULL: page = m_ui->pageSlobsAccountFull; break;
    case DELETE_ACCOUNT: page = m_ui->pageDeleteAccount; break;
    case DELETE_MAIN_ACCOUNT: page = m_ui->pageDeleteMainAccount; break;
    case OBS_ACCOUNT_FULL: page = m_ui->pageObsAccountFull; break;
    case NO_ACCOUNT:
    case REPORT_PROBLEM:
        page = m_ui->pageNoAccount;
        takesText = true;
        break;
    case RE_LOGIN:
        page = m_ui->pageReLogin;
        takesText = true;
        break;
    }
    // Text is passed on only for the events that use it; for the others the caller's text is
    // dropped.
    changePage(page, takesText ? text : QString());
}

DialogCdnAccountEventMessage::~DialogCdnAccountEventMessage()
{
    delete m_ui;
}

bool DialogCdnAccountEventMessage::comfirm()
{
    return m_confirm;
}

void DialogCdnAccountEventMessage::setTitle(const char* key)
{
    const QString title = tr(key);
    m_ui->lblTitle->setText(title);
    setWindowTitle(title);
}

void DialogCdnAccountEventMessage::changePage(QWidget* page, QString text)
{
    if (!page)
        return;
    if (page == m_ui->pageYtAccountFull || page == m_ui->pageTwAccountFull || page == m_ui->pageSlobsAccountFull
        || page == m_ui->pageObsAccountFull) {
        setTitle("LAB_POPUP_TITLE_LIMIT");
        m_ui->stackedWidget->setCurrentWidget(page);
        // These pages only inform, so OK is the single button.
        m_ui->btnCancel->hide();
    } else if (page == m_ui->pageDeleteAccount) {
        setTitle("LAB_POPUP_TITLE_DELETE_ACCOUNT");
        m_ui->stackedWidget->setCurrentWidget(page);
        // Shown explicitly because changePage() is public and an earlier page may have hidden the
        // button.
        m_ui->btnCancel->show();
    } else if (page == m_ui->pageDeleteMainAccount) {
        setTitle("LAB_ACCOUNT_DELETE");
        m_ui->stackedWidget->setCurrentWidget(page);
        m_ui->lblEvent_5->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_delete.png")));
        m_ui->btnCancel->hide();
    } else if (page == m_ui->pageNoAccount) {
        // Defaults that remain when the text matches no row of the table.
        m_ui->btnCancel->setText(tr("LAB_LATER_SET"));
        m_ui->btnOk->setText(tr("LAB_GO_SET"));
        m_ui->stackedWidget->setCurrentWidget(page);
        m_ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_infor_48.svg")));
        showNoAccountVariant(text);
    } else if (page == m_ui->pageReLogin) {
        setTitle("LAB_POPUP_TITLE_LOGIN_AGAIN");
        // The label comes first, then a space and the translated sentence: "Ann" gives "Ann "
        // followed by the message.
        m_ui->lblReloginMessage->setText(text + QLatin1Char(' ') + tr("LAB_POPUP_LOGIN_AGAIN_IFO1"));
        m_ui->stackedWidget->setCurrentWidget(page);
        m_ui->btnOk->setText(tr("LAB_RE_LOGIN"));
        m_ui->btnCancel->setText(tr("LAB_LATER_SET"));
        m_ui->btnCancel->show();
    }
}

void DialogCdnAccountEventMessage::showNoAccountVariant(const QString& text)
{
    // The first matching row wins. "FEEDBACK", for example, reaches the last row: OK reads
    // LAB_REPORT, Cancel reads LAB_LEAVE, and only the title label changes. An unknown text falls
    // out of the loop and leaves title and lines alone.
    for (const NoAccountVariant& variant : kVariants) {
        if (text != QLatin1String(variant.text))
            continue;
        m_ui->btnOk->setText(tr(variant.ok));
        m_ui->btnCancel->setText(tr(variant.cancel));
        if (variant.titleLabelOnly)
            m_ui->lblTitle->setText(tr(variant.title));
        else
            setTitle(variant.title);
        m_ui->lblLine1->setText(tr(variant.first));
        m_ui->lblLine2->setText(tr(variant.second));
        return;
    }
}

// Connected by its name through setupUi(), as is the Cancel slot: renaming the slot or the button
// in the form breaks the link without a compile error.
void DialogCdnAccountEventMessage::on_btnOk_clicked()
{
    // Stored before close(), which ends exec() and lets the caller read the answer.
    m_confirm = true;
    close();
}

void DialogCdnAccountEventMessage::on_btnCancel_clicked()
{
    m_confirm = false;
    close();
}
