#pragma once
// The neighbours of the backup and restore page. The settings dialog
// DialogVantorSettingCtrl, built later with the main window's settings pages,
// implements both: it raises the restore request (event 345) and the backup
// usage event (346) on the event bus, and shows the questions as
// OrvMessageDialog windows (OK and Cancel; OK alone for notify). Until then,
// and in tests, recording fakes stand in.

#include <QtCore/QString>

class IBackupPageHost
{
public:
    virtual ~IBackupPageHost() = default;
    // The user confirmed the restore of the slot (0–4).
    virtual void startResotre(int slot) = 0;
    // A backup has been made.
    virtual void updateGaV4BackupEvent() = 0;
};

class IBackupConfirmation
{
public:
    virtual ~IBackupConfirmation() = default;
    // A modal question with OK and Cancel (texts already translated; the
    // icon is a resource path); true when the user accepted.
    virtual bool confirm(const QString& title, const QString& icon, const QString& message, const QString& detail) = 0;
    // A modal message with OK alone.
    virtual void notify(const QString& title, const QString& icon, const QString& message, const QString& detail) = 0;
};
