#pragma once
// The full-window page shown at the end of a controller firmware update
// (page 213). After a finished update it asks the user to switch the ZD77 off
// and on (with the power-switch animation) or to reconnect the ZD44, and
// offers Continue (event 68); after a failed update it shows the recovery
// steps, three for the ZD77 and only the replug step for the ZD44.

#include "ui/UiPages.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QMovie;
class Ui_WidgetUpgradeFirmwareInfo;

class WidgetUpgradeFirmwareInfo : public QWidget, public IFirmwareInfoPage
{
    Q_OBJECT

public:
    static constexpr const char* kSwitchPowerAnimation = ":/images/img_switch_power.gif";

    explicit WidgetUpgradeFirmwareInfo(QWidget* parent = nullptr);
    ~WidgetUpgradeFirmwareInfo() override;

    // 1300 shows the finished face, 1301 the failure face, each fitted to the
    // model (1 ZD77, 2 ZD44); any other event changes nothing.
    void setStackPage(AudioMixer::FirmwareUpgrageEvent event, int deviceType) override;

    // The power-switch animation; null until a ZD77 finished face.
    QMovie* animation() const { return m_movie; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_btnRetry_clicked();
    void on_btnContinue_clicked();

private:
    Ui_WidgetUpgradeFirmwareInfo* m_ui;
    QMovie* m_movie = nullptr;
};
