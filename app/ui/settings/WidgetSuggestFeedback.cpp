/*
 * Ties the feedback form's input fields to its send button and turns their contents into report
 * values. User edits in the e-mail, name and description fields lead to checkFundamentalInfoValid,
 * which recomputes the button's state from all three. That enabled state is also what
 * isReportSendable reads back, so setConfirmButtonEnabled overrides the rule until the next edit.
 * A category change swaps the rows and the hint, and the hidden state of the system-information
 * row in turn feeds needCollectSystemInfo.
 */
#include "ui/settings/WidgetSuggestFeedback.h"

#include "ui_WidgetSuggestFeedback.h"

#include "ui/helpers/OrvHyperLinkStringHelper.h"
#include "ui/settings/SettingsUiPages.h"
#include "ui/settings/WidgetLoginAndSignUp.h"

#include "CloudServiceUrlManager.h"

#include <QtGui/QDesktopServices>
#include <QtWidgets/QListView>

WidgetSuggestFeedback::WidgetSuggestFeedback(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetSuggestFeedback)
{
    m_ui->setupUi(this);
    // The pieces are joined as rich text: %1 takes the translated sentence, %2 the link, with two
    // non-breaking spaces between them.
    m_ui->lblInfoTip->setText(QStringLiteral("%1&nbsp;&nbsp;%2")
                                  .arg(tr("LAB_SET_FEEDBACK_SYSTEM_INFO"),
                                       OrvHyperLinkStringHelper::getHyperLinkString(
                                           CloudServiceUrlManager::getSoftwarePrivacyUrl(), tr("LAB_SET_LEARN_MORE"))));
    m_ui->cbSuggestCategory->setView(new QListView(m_ui->cbSuggestCategory));
    m_ui->cbProductName->setView(new QListView(m_ui->cbProductName));
    // The fields have not been checked yet, so sending stays off until an edit passes the validity
    // rule.
    m_ui->btnSuggestConfirm->setEnabled(false);

    connect(m_ui->btnFAQ, &QPushButton::clicked, this, &WidgetSuggestFeedback::onFaqClicked);
    // textEdited fires for typing but not for setText, so filling this field or the name field
    // from code needs its own call to checkFundamentalInfoValid. The description's textChanged
    // fires in both cases.
    connect(m_ui->edReportEmail, &QLineEdit::textEdited, this, &WidgetSuggestFeedback::checkFundamentalInfoValid);
    connect(m_ui->edReportName, &QLineEdit::textEdited, this, &WidgetSuggestFeedback::checkFundamentalInfoValid);
    connect(m_ui->edSuggestDescribe, &QPlainTextEdit::textChanged, this,
            &WidgetSuggestFeedback::checkFundamentalInfoValid);
    // A signal connected to a signal: the click is passed on as it is, and the owner does the
    // sending.
    connect(m_ui->btnSuggestConfirm, &QPushButton::clicked, this, &WidgetSuggestFeedback::suggestionConfirmed);
    connect(m_ui->cbSuggestCategory, &QComboBox::currentIndexChanged, this, &WidgetSuggestFeedback::onCategoryChanged);
}

WidgetSuggestFeedback::~WidgetSuggestFeedback()
{
    // Frees only the struct of pointers; the widgets themselves are children of the form and go
    // with it.
    delete m_ui;
}

QUrl WidgetSuggestFeedback::faqUrl()
{
    return SettingsUiPages::webSitePage(QStringLiteral("/support/download-and-faq"));
}

void WidgetSuggestFeedback::setConfirmButtonEnabled(bool enabled)
{
    m_ui->btnSuggestConfirm->setEnabled(enabled);
}

void WidgetSuggestFeedback::checkFundamentalInfoValid()
{
    m_ui->btnSuggestConfirm->setEnabled(isFundamentalInfoValid());
}

bool WidgetSuggestFeedback::isFundamentalInfoValid() const
{
    // The same address rule as the login page's, compiled once there.
    return WidgetLoginAndSignUp::isEmailAddrValidate(m_ui->edReportEmail->text())
           && !m_ui->edReportName->text().isEmpty() && !m_ui->edSuggestDescribe->toPlainText().isEmpty();
}

bool WidgetSuggestFeedback::isReportSendable() const
{
    return m_ui->btnSuggestConfirm->isEnabled();
}

QString WidgetSuggestFeedback::getCurrentMail() const
{
    return m_ui->edReportEmail->text();
}

QString WidgetSuggestFeedback::getCurrentProductName() const
{
    return m_ui->cbProductName->currentText();
}

QString WidgetSuggestFeedback::getReporterName() const
{
    return m_ui->edReportName->text();
}

QString WidgetSuggestFeedback::getSuggestion() const
{
    return m_ui->edSuggestDescribe->toPlainText();
}

QString WidgetSuggestFeedback::getProblemType() const
{
    // Compares the index, not the translated item text, so the result is the same in every
    // interface language. Any index other than 1, even -1 for no selection, counts as an error
    // report.
    return m_ui->cbSuggestCategory->currentIndex() == FunctionSuggestion ? QStringLiteral("Feature Suggestion")
                                                                         : QStringLiteral("Report error");
}

QString WidgetSuggestFeedback::getIssueType() const
{
    return m_ui->cbSuggestCategory->currentIndex() == FunctionSuggestion ? QStringLiteral("suggestion")
                                                                         : QStringLiteral("errors");
}

bool WidgetSuggestFeedback::needCollectSystemInfo() const
{
    // isHidden tells whether the row itself was hidden, so the answer does not depend on the form
    // being on screen. A box left checked stops counting once the category becomes a function
    // suggestion.
    return m_ui->ckbSystemInfo->isChecked() && !m_ui->widgetSystemInfo->isHidden();
}

void WidgetSuggestFeedback::onCategoryChanged(int index)
{
    // Stays empty for an index that is neither category, which clears the hint and leaves the rows
    // as they were.
    QString placeholder;
    if (index == FunctionSuggestion) {
        m_ui->widgetSystemInfo->hide();
        m_ui->widgetProduct->hide();
        placeholder = tr("LAB_SET_FEEDBACK_FUNCTION_SUGGEST_TIP");
    } else if (index == ProblemReport) {
        m_ui->widgetSystemInfo->show();
        m_ui->widgetProduct->show();
        placeholder = tr("LAB_SET_FEEDBACK_PROBLEM_DETAILS_TIP");
    }
    m_ui->edSuggestDescribe->setPlaceholderText(placeholder);
}

void WidgetSuggestFeedback::onFaqClicked()
{
    QDesktopServices::openUrl(faqUrl());
    emit gaV4ClickFAQ();
}
