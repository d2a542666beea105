#pragma once
// The Feedback page of the settings dialog (page 9): the problem-report and
// suggestion form in a scroll area, and below it the user-experience box with
// the usage-analytics and beta-release consents. It raises
//   340 the analytics box toggled (bool), 341 the beta box toggled (bool),
//   342 the report to send (QJsonObject of seven members), 88 the FAQ opened
//   (int 0),
// and takes the dialog's three commands through execute(). It stores nothing,
// sends nothing and counts nothing: the hub does.

#include "ui/UiSettingsPages.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>

class QJsonObject;
class Ui_WidgetsSettingFeedback;
class WidgetSuggestFeedback;

class WidgetsSettingFeedback : public QWidget, public IFeedbackSettingsPage
{
    Q_OBJECT

public:
    enum EVENT : int
    {
        INIT_GA = 0,                // check the analytics box as the store says
        INIT_BETA = 1,              // check the beta box as the store says
        DISABLE_CONFIRM_BUTTON = 2, // disable the form's send button
    };

    explicit WidgetsSettingFeedback(QWidget* parent = nullptr);
    ~WidgetsSettingFeedback() override;

    // Connects the boxes, makes the form once, sets the usage line and fills
    // the handler table. The constructor runs it.
    void init();

    // Runs the handler of `event`; an event without one is ignored. The
    // handlers read the settings store, not `data`; `sender` is not used.
    void execute(QObject* sender, int event, const QVariant& data) override;
    // Raises 342 as a click on the send button does (nothing without a form).
    void feedbackRequired() override;
    // The form's send button is enabled.
    bool isReportSendable() override;

    WidgetSuggestFeedback* form() const;
    // The report the form holds now, as event 342 carries it.
    QJsonObject report() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void onUsageToggled(bool checked);
    void onBetaToggled(bool checked);
    void onSuggestionConfirmed();
    void onFaqClicked();

    Ui_WidgetsSettingFeedback* m_ui;
    QPointer<WidgetSuggestFeedback> m_form;
    QMap<int, std::function<void(const QVariant&)>> m_handlers;
};
