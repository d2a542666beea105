#pragma once
// The notice that a new version of the application is out, with its release
// notes. Optional: the user may tick "don't show again" for this version;
// forced: the box is gone for good (also when the same dialog is later filled
// as optional) and the text says old versions are no longer supported.
//
// The dialog only reports the choice: Leave and Update Now raise 803
// {"hint", "version", "openSite"} (optional) or 807 {"openSite"} (forced) and
// end with 1. A close without a button (Escape) ends with 0; its opener then
// reports it with signalNotifyOutside(false).

#include "ui/UiPopupFactory.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class Ui_DialogNewVersionNotification;

class DialogNewVersionNotification : public QDialog, public INewVersionNotice
{
    Q_OBJECT
public:
    explicit DialogNewVersionNotification(QWidget* parent = nullptr);
    ~DialogNewVersionNotification() override;

    void initUi();
    void setupVersionInfo(bool forced, const QString& version, const QString& description) override;
    void signalNotifyOutside(bool openSite) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, QVariant param);

private:
    Ui_DialogNewVersionNotification* ui;
    QString newVersion;
    bool forced = false;
};
