#pragma once
// Tells the user that the companion application a widget needs is missing
// and offers to install it: Install asks the software-update service for the
// companion's newest release (kind 0 the recorder Strimora4, which has no
// release information, 1 Optivo, 2 Aurelo; other kinds do nothing), and the
// reply hides this dialog and opens the download dialog on the release's two
// addresses (empty ones when the reply lists none, which that dialog reports
// as a failed download). Each click sends one more request.
//
// Raises 91 with the companion's name ("Strimora4", "Optivo", "Aurelo") only
// when the download dialog ends accepted, that is after it started the
// companion's installer. Cancel hides the dialog without an event.

#include "cloud/updates/SoftwareInfoApi.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class Ui_DialogEcoSystemInstaller;

class DialogEcoSystemInstaller : public QDialog
{
    Q_OBJECT
public:
    enum Kind : int
    {
        Strimora4 = 0,
        Optivo = 1,
        Aurelo = 2,
    };

    DialogEcoSystemInstaller(int kind, QWidget* parent = nullptr);
    ~DialogEcoSystemInstaller() override;

    int kind() const { return ecoSystemKind; }
    // Empty until Install was clicked for a known kind.
    QString name() const { return ecoSystemName; }
    // The client that sends the companion request (its replies are handled here).
    SoftwareInfoApi& api() { return softwareInfoApi; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, QVariant param);

private:
    void onInstall();
    void onReply(const QVariant& param);

    SoftwareInfoApi softwareInfoApi;
    Ui_DialogEcoSystemInstaller* ui;
    int ecoSystemKind;
    QString ecoSystemName;
};
