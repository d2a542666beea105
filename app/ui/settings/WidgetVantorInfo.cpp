/*
 * Shows one of two notices chosen by setStackPage and turns the buttons on them into events for
 * the owner. Both quit buttons raise the same leave event, so the receiver does not learn from the
 * event number which view was open. The handlers are connected by name in setupUi and must keep
 * the pattern of on_, the button's name and _clicked.
 */
#include "ui/settings/WidgetVantorInfo.h"

#include "ui_WidgetVantorInfo.h"

#include "ui/helpers/OrvHyperLinkStringHelper.h"
#include "ui/helpers/OrvStretchedPicture.h"

#include "ui/settings/SettingsUiLog.h"
#include "ui/settings/SettingsUiPages.h"

namespace {

// Both numbers are part of the contract with whoever listens to eventDidDispatch; changing one
// here means changing it there too.
constexpr int kEventLeave = 1250;
constexpr int kEventRetry = 61;

} // namespace

WidgetVantorInfo::WidgetVantorInfo(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetVantorInfo)
{
    m_ui->setupUi(this);
    // The page's background is a small picture stretched over 620 x 550.
    OrvStretchedPicture::install(m_ui->bgVantorInfo);
}

WidgetVantorInfo::~WidgetVantorInfo()
{
    delete m_ui;
}

QString WidgetVantorInfo::faqUrl()
{
    return SettingsUiPages::webSitePage(QStringLiteral("/support/download-and-faq")).toString();
}

void WidgetVantorInfo::setStackPage(AudioMixer::VantorInfoEvent event)
{
    // Stored before the value is checked, so getStackPate returns the last value given even when
    // it selects no view.
    m_event = event;
    if (event == AudioMixer::VANTOR_INFO_CONNECT_DEVICE) {
        // The sentence, six spaces, then the link. The link fragment is the
        // shared helper's, which quotes the address and escapes the text.
        m_ui->lblConnectInfo->setText(tr("LAB_CONNECT_VANTOR_DEVICE_CONTANT") + QStringLiteral("      ")
                                      + OrvHyperLinkStringHelper::getHyperLinkString(faqUrl(), tr("LAB_FAQ")));
        m_ui->stackedWidget->setCurrentWidget(m_ui->pageConnectVantor);
    } else if (event == AudioMixer::VANTOR_INFO_NO_INTERNET) {
        m_ui->stackedWidget->setCurrentWidget(m_ui->pageInternetError);
    } else {
        // An unknown value leaves here, so the log line below is written only after a view was
        // chosen.
        return;
    }
    qCInfo(lcSettingsUi).noquote() << "[WidgetVantorInfo][setStackPage]" << int(event) << "shows"
                                   << m_ui->stackedWidget->currentWidget()->objectName();
}

void WidgetVantorInfo::on_btnConnectQuit_clicked()
{
    // The 0 converts to a QVariant holding an int, so the receiver gets a valid value that carries
    // no further information.
    emit eventDidDispatch(this, kEventLeave, 0);
}

void WidgetVantorInfo::on_btnInternetQuit_clicked()
{
    emit eventDidDispatch(this, kEventLeave, 0);
}

void WidgetVantorInfo::on_btnInternetRetry_clicked()
{
    emit eventDidDispatch(this, kEventRetry, 0);
}
