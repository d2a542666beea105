/*
 * Switches the end-of-update page between its success and failure faces and adapts the widgets on
 * them to the controller model. setStackPage does the choosing; a ZD77 success also creates the
 * animation kept in m_movie, which the Continue handler stops after raising its event. The button
 * handlers are connected by their names when setupUi runs, so renaming a button or its slot breaks
 * the link.
 */
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"

#include "ui_WidgetUpgradeFirmwareInfo.h"
#include "ui/helpers/OrvMovieWhileShown.h"

#include "records/KxDeviceType.h"

#include <QtGui/QMovie>

namespace {

constexpr int kEventContinue = 68;

} // namespace

WidgetUpgradeFirmwareInfo::WidgetUpgradeFirmwareInfo(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetUpgradeFirmwareInfo)
{
    m_ui->setupUi(this);
}

WidgetUpgradeFirmwareInfo::~WidgetUpgradeFirmwareInfo()
{
    // The animation needs no delete here: it is a child of the page and is freed with it.
    delete m_ui;
}

void WidgetUpgradeFirmwareInfo::setStackPage(AudioMixer::FirmwareUpgrageEvent event, int deviceType)
{
    if (event == AudioMixer::FIRMWARE_UPGRADE_RESTART) {
        // The face is switched before the model is looked at, so an unknown model still gets the
        // page, with the texts and pictures it had before.
        m_ui->stackedWidget->setCurrentWidget(m_ui->pageKxSuccess);
        if (deviceType == DEVICE_ZD77) {
            m_ui->lblSuccessTitle->setText(tr("LAB_REOPEN_POWER"));
            m_ui->lblSuccessInfo->setText(tr("LAB_REOPEN_POWER_IFO"));
            m_ui->imgUnplugin->hide();
            m_ui->imgSwitchPower->show();
            // Each call starts a fresh animation; the page owns the one shown.
            auto* movie = new QMovie(QString::fromLatin1(kSwitchPowerAnimation), QByteArray(), this);
            OrvMovieWhileShown::play(m_ui->imgSwitchPower, movie);
            // The old animation goes only after the new one has been handed to the picture. On the
            // first call m_movie is null and the delete does nothing.
            delete m_movie;
            m_movie = movie;
        } else if (deviceType == DEVICE_ZD44) {
            m_ui->lblSuccessTitle->setText(tr("LAB_ZD44_RECONNECT"));
            m_ui->lblSuccessInfo->setText(tr("LAB_ZD44_RECONNECT_IFO"));
            m_ui->imgUnplugin->show();
            m_ui->imgSwitchPower->hide();
        }
    } else if (event == AudioMixer::FIRMWARE_UPGRADE_FAILED) {
        m_ui->stackedWidget->setCurrentWidget(m_ui->pageKxFail);
        if (deviceType == DEVICE_ZD77 || deviceType == DEVICE_ZD44) {
            const bool threeSteps = deviceType == DEVICE_ZD77;
            // The casts give the braced list one element type, which the loop needs. These six
            // widgets are shown for the ZD77 and hidden for the ZD44; setting both states lets one
            // page serve either model in turn.
            for (QWidget* w : {static_cast<QWidget*>(m_ui->imgClosePower), static_cast<QWidget*>(m_ui->imgOpenPower),
                               static_cast<QWidget*>(m_ui->imgNextArrow1), static_cast<QWidget*>(m_ui->imgNextArrow2),
                               static_cast<QWidget*>(m_ui->lblStep1), static_cast<QWidget*>(m_ui->lblStep3)})
                w->setVisible(threeSteps);
        }
    }
}

void WidgetUpgradeFirmwareInfo::on_btnRetry_clicked() {}

void WidgetUpgradeFirmwareInfo::on_btnContinue_clicked()
{
    emit eventDidDispatch(this, kEventContinue, 0);
    // Null when no ZD77 success was shown, for example after a ZD44 update. The stopped animation
    // is kept until the next one replaces it or the page is destroyed.
    if (m_movie)
        m_movie->stop();
}
