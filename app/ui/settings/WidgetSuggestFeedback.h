#pragma once
// The form with which the user writes a problem report or a function
// suggestion: the category, the product, the description, whether system
// information and logs go with it, the reporter's name and e-mail, the send
// button and the FAQ button. It decides when a report may be sent (the send
// button) and reports the user's two actions through its signals; it has no
// access to the bus, the settings or the network. Its owner, the feedback
// page, reads the report through the getters.
//
// The system-information box starts unchecked: logs and the computer's
// description go with a report only when the user asks for it.

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

class Ui_WidgetSuggestFeedback;

class WidgetSuggestFeedback : public QWidget
{
    Q_OBJECT

public:
    enum Category : int
    {
        ProblemReport = 0,
        FunctionSuggestion = 1,
    };

    explicit WidgetSuggestFeedback(QWidget* parent = nullptr);
    ~WidgetSuggestFeedback() override;

    void setConfirmButtonEnabled(bool enabled);
    // The send button follows the validity rule.
    void checkFundamentalInfoValid();
    // A well-formed e-mail address somewhere in the e-mail field (letter case
    // ignored), a name and a description, neither empty.
    bool isFundamentalInfoValid() const;
    // Whether the send button is enabled now.
    bool isReportSendable() const;

    QString getCurrentMail() const;
    QString getCurrentProductName() const;
    QString getReporterName() const;
    QString getSuggestion() const;
    // Fixed English texts, never translated.
    QString getProblemType() const;
    QString getIssueType() const;
    // The box is checked and its row shown (problem reports only).
    bool needCollectSystemInfo() const;

    // The web site's FAQ page the FAQ button opens.
    static QUrl faqUrl();

signals:
    // The send button was clicked (or the owner asks for a confirmed send).
    void suggestionConfirmed();
    // The FAQ button was clicked, after the page was opened.
    void gaV4ClickFAQ();

private:
    void onCategoryChanged(int index);
    void onFaqClicked();

    Ui_WidgetSuggestFeedback* m_ui;
};
