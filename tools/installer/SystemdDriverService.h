#pragma once
// The Linux driver installation: the audio path as a systemd user unit, a
// udev rule and the files the ALSA clients load, all recorded so that a
// deactivation removes exactly what an activation put down.
//
// Payload, as the build lays it out beside the installer: the driver program
// ZD77Driver, the rule 70-orvane-zd77.rules and ZD77Driver.version; in
// ../driver/ the bundle ZD77PlugIn.driver and alsa/ with the module
// libasound_module_pcm_zd77.so and zd77.conf. Destinations: ToolsLayout.
// Every process is started with an argument list.
//
// Neither request writes or removes anything through a link: a folder the
// installer or its login item writes into (ToolsLayout::writtenFolders) that
// is a link, or that lies below one under its anchor (the home, say), fails
// the request on one line before anything changes.
//
// Both requests change the home all or nothing: an activation that fails
// takes back what it put down (an earlier install comes back as it was), and
// a deactivation checks its whole record, the links on the way and the
// folders it writes before it removes anything. The login item switched with
// the request belongs to the same change.

#include "ExtensionRequestService.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

class HelperLoginItem;

class SystemdDriverService : public ExtensionRequestService
{
public:
    // `payloadFolder`: where the installer lies; `vendorId`: the USB vendor the
    // udev trigger names; `loginItem`: the helper's login item the installer
    // switches with each request (may be null).
    SystemdDriverService(const QString& payloadFolder, quint16 vendorId, HelperLoginItem* loginItem = nullptr);
    ~SystemdDriverService() override;

    void submitActivation(const QString& identifier, ExtensionRequestDelegate* delegate) override;
    void submitDeactivation(const QString& identifier, ExtensionRequestDelegate* delegate) override;

    // The marker that ends the include line the installer adds to ~/.asoundrc.
    static constexpr const char* kAsoundrcMarker = "# added by ZD77Installer";

    // The ExecStart value that runs `program`, quoted as systemd reads it: no
    // variable substitution, specifiers doubled.
    static QString quoteForSystemd(const QString& program);

private:
    struct Record
    {
        QString version;
        QStringList files;    // every file put down
        QStringList folders;  // the folders made, outermost first
        QString asoundrcLine; // the include line added
        bool asoundrcMade = false;
        bool asoundrcLineFeedAdded = false; // the user's last line had none
        bool rulePrivileged = false;        // the rule went down through pkexec
        QJsonObject toJson() const;
        static bool fromJson(const QJsonObject& o, Record* r);
    };
    class Change;

    void activate(const QString& identifier, ExtensionRequestDelegate* delegate);
    void deactivate(const QString& identifier, ExtensionRequestDelegate* delegate);
    // A record that cannot be read, is malformed, names a path with a control
    // character, a file outside ToolsLayout::installerFolders() or reached
    // through a link, a folder the installer cannot have made or a line of
    // ~/.asoundrc other than its own include line is refused with its text:
    // nothing is removed and the record stays.
    bool readRecord(Record* record, bool* present, QString* error) const;
    // Puts the payload, the record and the include line down; `installed`:
    // the earlier install being replaced, or null.
    bool putDown(const QString& version, const QString& identifier, ExtensionRequestDelegate* delegate,
                 const Record* installed, Record* record, Change* change, QString* error);
    // Takes a failed activation back, the earlier install's unit enabled
    // again; empty, or what could not be taken back on one line.
    QString takeBack(Change* change, const Record* installed);
    // Removes what `record` names that `kept` does not.
    bool removeInstalled(const Record& record, const Record& kept, QString* error);
    bool copyFile(const QString& from, const QString& to, Record* record, Change* change, QString* error,
                  bool executable = false);
    bool copyFolder(const QString& from, const QString& to, Record* record, Change* change, QString* error);
    static bool run(const QString& program, const QStringList& arguments, QString* error);
    static bool systemctl(const QStringList& arguments, QString* error);

    QString m_payload;
    quint16 m_vendorId;
    HelperLoginItem* m_loginItem;
};
