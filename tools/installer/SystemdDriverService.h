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

#include "ExtensionRequestService.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

class SystemdDriverService : public ExtensionRequestService
{
public:
    // `payloadFolder`: where the installer lies; `vendorId`: the USB vendor the udev trigger names.
    SystemdDriverService(const QString& payloadFolder, quint16 vendorId);

    void submitActivation(const QString& identifier, ExtensionRequestDelegate* delegate) override;
    void submitDeactivation(const QString& identifier, ExtensionRequestDelegate* delegate) override;

    // The marker that ends the include line the installer adds to ~/.asoundrc.
    static constexpr const char* kAsoundrcMarker = "# added by ZD77Installer";

    // The ExecStart value of `program`, quoted as systemd reads it.
    static QString quoteForSystemd(const QString& program);

private:
    struct Record
    {
        QString version;
        QStringList files;      // every file put down
        QStringList folders;    // the folders made, outermost first
        QString asoundrcLine;   // the include line added
        bool asoundrcMade = false;
        bool rulePrivileged = false; // the rule went down through pkexec
        QJsonObject toJson() const;
        static bool fromJson(const QJsonObject& o, Record* r);
    };

    void activate(const QString& identifier, ExtensionRequestDelegate* delegate);
    void deactivate(const QString& identifier, ExtensionRequestDelegate* delegate);
    bool readRecord(Record* record, bool* present, QString* error) const;
    bool writeRecord(const Record& record, QString* error) const;
    bool install(const QString& version, const QString& identifier, ExtensionRequestDelegate* delegate,
                 Record* record, QString* error);
    bool removeInstalled(const Record& record, QString* error);
    bool makeFolder(const QString& folder, Record* record, QString* error);
    bool copyFile(const QString& from, const QString& to, Record* record, QString* error,
                  bool executable = false);
    bool writeFile(const QString& path, const QByteArray& bytes, Record* record, QString* error);
    bool copyFolder(const QString& from, const QString& to, Record* record, QString* error);
    static bool run(const QString& program, const QStringList& arguments, QString* error);

    QString m_payload;
    quint16 m_vendorId;
};
