/*
 * Turns the widgets of the page into settings events and the dialog's commands into widget
 * changes. Outgoing, each slot re-emits a box or form signal as eventDidDispatch with the page as
 * sender; incoming, execute() looks the command up in a handler table that init() fills. The form
 * is held through a guarded pointer because the scroll area owns it, so code that reaches it
 * afterwards tests the pointer first.
 */
#include "ui/settings/WidgetsSettingFeedback.h"

#include "ui_WidgetsSettingFeedback.h"

#include "ui/helpers/OrvHyperLinkStringHelper.h"
#include "ui/settings/SettingsUiLog.h"
#include "ui/settings/WidgetSuggestFeedback.h"

#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QJsonObject>

WidgetsSettingFeedback::WidgetsSettingFeedback(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetsSettingFeedback)
{
    m_ui->setupUi(this);
    init();
}

WidgetsSettingFeedback::~WidgetsSettingFeedback()
{
    // Frees only the holder of widget pointers; the widgets are children of the page and go with
    // the QWidget base afterwards.
    delete m_ui;
}

WidgetSuggestFeedback* WidgetsSettingFeedback::form() const
{
    return m_form.data();
}

void WidgetsSettingFeedback::init()
{
    // The unique connections, the test of m_form and the keyed inserts below let init() run again
    // without doubling a signal, a form or a handler.
    connect(m_ui->ckbUsage, &QCheckBox::toggled, this, &WidgetsSettingFeedback::onUsageToggled, Qt::UniqueConnection);
    connect(m_ui->ckbBeta, &QCheckBox::toggled, this, &WidgetsSettingFeedback::onBetaToggled, Qt::UniqueConnection);
    if (!m_form) {
        m_form = new WidgetSuggestFeedback();
        connect(m_form, &WidgetSuggestFeedback::suggestionConfirmed, this,
                &WidgetsSettingFeedback::onSuggestionConfirmed);
        connect(m_form, &WidgetSuggestFeedback::gaV4ClickFAQ, this, &WidgetsSettingFeedback::onFaqClicked);
        // The scroll area owns the form from here on.
        m_ui->scrollArea->setWidget(m_form);
    }
    // Both texts go through one arg() call, which fills the places in a single pass, so a percent
    // sequence inside the link is not taken for a placeholder.
    m_ui->lblGA->setText(QStringLiteral("%1&nbsp;&nbsp;%2")
                             .arg(tr("LAB_SET_UX_IFO1"),
                                  OrvHyperLinkStringHelper::getHyperLinkString(
                                      CloudServiceUrlManager::getSoftwarePrivacyUrl(), tr("LAB_SET_LEARN_MORE"))));

    // setChecked() emits toggled when the state changes, so loading a stored true into an
    // unchecked box also raises the usage event through onUsageToggled(); loading the state
    // already shown raises nothing. The beta handler behaves alike.
    m_handlers.insert(INIT_GA, [this](const QVariant&) {
        m_ui->ckbUsage->setChecked(CommonSettingController::getInstance()->getUserGa());
    });
    m_handlers.insert(INIT_BETA, [this](const QVariant&) {
        m_ui->ckbBeta->setChecked(CommonSettingController::getInstance()->getUserBetaRelease());
    });
    m_handlers.insert(DISABLE_CONFIRM_BUTTON, [this](const QVariant&) {
        if (m_form)
            m_form->setConfirmButtonEnabled(false);
    });
}

void WidgetsSettingFeedback::execute(QObject*, int event, const QVariant& data)
{
    const auto it = m_handlers.constFind(event);
    if (it == m_handlers.constEnd())
        return;
    // The copy keeps the callable alive for the whole call, even if the table changes meanwhile.
    const std::function<void(const QVariant&)> handler = it.value();
    handler(data);
}

void WidgetsSettingFeedback::feedbackRequired()
{
    // Emitting the form's own signal leads into onSuggestionConfirmed(), the path a click takes;
    // isReportSendable() is not consulted here.
    if (m_form)
        emit m_form->suggestionConfirmed();
}

bool WidgetsSettingFeedback::isReportSendable()
{
    return m_form && m_form->isReportSendable();
}

QJsonObject WidgetsSettingFeedback::report() const
{
    // Without a form the result is an object with no members, not one with seven blank values.
    if (!m_form)
        return {};
    return QJsonObject{
        {QStringLiteral("email"), m_form->getCurrentMail()},
        {QStringLiteral("reporterName"), m_form->getReporterName()},
        {QStringLiteral("productName"), m_form->getCurrentProductName()},
        {QStringLiteral("suggestion"), m_form->getSuggestion()},
        {QStringLiteral("systemInfo"), m_form->needCollectSystemInfo()},
        {QStringLiteral("issueType"), m_form->getIssueType()},
        {QStringLiteral("problemType"), m_form->getProblemType()},
    };
}

void WidgetsSettingFeedback::onUsageToggled(bool checked)
{
    qCDebug(lcSettingsUi).noquote() << "[VANTOR Settings/Feedback][Allow GA]" << (checked ? "true" : "false");
    emit eventDidDispatch(this, SETTING_EVENT_USER_GA, QVariant(checked));
}

void WidgetsSettingFeedback::onBetaToggled(bool checked)
{
    qCDebug(lcSettingsUi).noquote() << "[VANTOR Settings/Feedback][Allow Beta]" << (checked ? "true" : "false");
    emit eventDidDispatch(this, SETTING_EVENT_BETA_RELEASE, QVariant(checked));
}

void WidgetsSettingFeedback::onSuggestionConfirmed()
{
    // The report is read from the form at this moment, so the event carries the values as they
    // stand when the signal arrives.
    emit eventDidDispatch(this, SETTING_EVENT_SEND_FEEDBACK, QVariant(report()));
}

void WidgetsSettingFeedback::onFaqClicked()
{
    emit eventDidDispatch(this, EVENT_GA_FAQ, QVariant(0));
}
