#pragma once
// One connection page of the settings dialog: the OBS page (settings page 2)
// hosts the OBS connection form, the Streamlabs Desktop page (page 3) the
// token entry that the pop-up factory makes (kind StreamlabsTokenEntry), as
// the flag given at construction says. The page turns the hosted widget's
// signals into bus events with the hosted widget's current values:
//   308 edited, 307 applied: [int port, QString password, QString address]
//   309 edited, 306 applied: [QString token, int port]
// The settings dialog keeps 308 and 309 until the user applies or leaves the
// page; the hub stores 307 and 306 and has the service reconnect. Every
// operation does nothing on the page of the other kind or without a hosted
// widget. Neither the password nor the token is ever written to the log.

#include "ui/UiSettingsPages.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class IStreamlabsTokenEntry;
class QDialog;
class Ui_WidgetsSettingOBSAndSLOBS;
class UiPopupFactory;
class WidgetObsPortAndPassword;

class WidgetsSettingOBSAndSLOBS : public QWidget, public IConnectionSettingsPage
{
    Q_OBJECT

public:
    // `obs` true makes the OBS page, false the Streamlabs page, whose token
    // entry comes from `popups` (without a factory or a maker the page hosts
    // nothing and logs one warning).
    explicit WidgetsSettingOBSAndSLOBS(bool obs, QWidget* parent = nullptr, UiPopupFactory* popups = nullptr);
    ~WidgetsSettingOBSAndSLOBS() override;

    // Lays the page out and makes its hosted widget; runs once (the
    // constructor runs it).
    void init();

    // --- OBS ---------------------------------------------------------------
    void updateObsSocketData(int port, QString password, QString address) override;
    // Connected shows state 0; else a refused authentication state 1, any
    // other failure state 2.
    void updateObsConnectMessage(bool connected, bool authFailed) override;
    void obsApply() override;
    void restoreObsSocketData() override;

    // --- Streamlabs ----------------------------------------------------------
    // An empty token or port -1 changes nothing.
    void updateSlobsData(QString token, int port) override;
    void slobsApply() override;
    void resoreSlobsData() override; // spelled as the dialog calls it

    bool isObsPage() const { return m_isObs; }
    WidgetObsPortAndPassword* obsForm() const;
    // The hosted token entry (a QDialog shown inside the page), or null.
    QDialog* tokenEntryWidget() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void makeObsForm();
    void makeTokenEntry();
    void raiseObs(int eventId);
    void raiseSlobs(int eventId);

    Ui_WidgetsSettingOBSAndSLOBS* m_ui;
    UiPopupFactory* m_popups;
    QPointer<QDialog> m_tokenDialog;
    IStreamlabsTokenEntry* m_tokenEntry = nullptr;
    QPointer<WidgetObsPortAndPassword> m_obsForm;
    bool m_isObs;
    bool m_initialised = false;
};
