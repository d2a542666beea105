#pragma once
// Fills the support folder with what a feedback report carries: the
// Bluetooth and USB reports, the newest application logs and crash reports,
// the profile stores and the common settings file. The folder is flat; a
// later copy of a name replaces the earlier one.
//
// The folder is the application's own: it is made private (owner only) and
// is used only while it is a real folder of the current user, so nothing is
// written into a folder someone else prepared in the temporary location.
// The settings files copied into it hold no secret (those live in the
// credential store).

#include <QtCore/QObject>
#include <QtCore/QString>

class SystemInfoAndLogCollecter : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kFinishedDelayMs = 5000;

    explicit SystemInfoAndLogCollecter(QObject* parent = nullptr);

public slots:
    void setDestinationFolder(const QString& folder);
    QString getDestinationFolder() const;

    // Cleans the folder, starts the two reports and copies the five newest
    // logs and crash reports; finished() follows kFinishedDelayMs later.
    void collectAll();
    // Makes the folder when it is missing, then removes its entries (hidden
    // entries and folders that are not empty stay).
    // Makes the destination folder ready and empty; false when it is not
    // this user's own folder (nothing is collected then).
    bool cleanDestFolder();
    void collectBluetoothData();
    void collectUsbData();
    void collectLatestAppLog(int numOfFiles = 5);
    void collectLatestCrashLog(int numOfFiles = 5);
    void collectProfiles();
    void collectCommonSetting();
    void copyFileToDestFolder(const QString& folder, const QString& fileName);
    // A property-list store of the program: its file goes into the folder
    // as it stands, or the store's newest content while the store writer is
    // still to write some of it.
    void copyStoreToDestFolder(const QString& folder, const QString& fileName);
    // Nothing to do: the USB report is written by collectUsbData().
    void copyUsbFileToDestFolder();

signals:
    void finished();

private:
    void startReport(const QStringList& arguments, const QString& fileName);
    void collectNewest(const QString& folder, const QString& filter, int numOfFiles, const char* emptyWarning);
    // True when the folder is a real folder (no link) of the current user.
    bool folderIsOurs() const;
    static bool isOwnFolder(const QString& folder);

    QString m_destinationFolder;
};
