#pragma once
// The update list: one row per release that is later than the installed
// version of its kind (1 this application, 2 device firmware, 3 driver; other
// kinds are skipped), the release notes of the selected row, and a download
// dialog for the row whose button is pressed. The dialog is dragged by its
// title strip and closed by "Update Later" or Escape.
//
// "Later" here is its own rule (isLaterThanCurrentVersion): both versions have
// the same number of dot-separated parts, neither is "0.0.0.0", and the first
// part that differs is greater (a part that is not a 32-bit integer counts 0).
// So nothing of a kind is offered while its installed version is unset.

#include "cloud/updates/SoftwareInfo.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class Ui_DialogDeviceUpgrade;

class DialogDeviceUpgrade : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kUnsetVersion = "0.0.0.0";

    explicit DialogDeviceUpgrade(QWidget* parent = nullptr);
    ~DialogDeviceUpgrade() override;

    void setCurrentSoftwareVersion(const QString& version) { currentSoftwareVersion = version; }
    void setCurrentFirmwareVersion(const QString& version) { currentFirmwareVersion = version; }
    void setCurrentDriverVersion(const QString& version) { currentDriverVersion = version; }

    // Fills the rows from the list; called once per dialog.
    void setupUpgrade(const QList<SoftwareInfo>& list);
    bool isLaterThanCurrentVersion(const SoftwareInfo& info) const;
    void setUpgradeDialogButtonDisable(bool disable);

    // The entries that got a row, in row order.
    QList<SoftwareInfo> shownEntries() const { return shownList; }

    // True when `version` is later than `current` by the rule above.
    static bool isLaterVersion(const QString& version, const QString& current);

signals:
    void eventDidDispatch(QObject* sender, int eventId, QVariant param);

public slots:
    void eventReceived(QObject* sender, int eventId, QVariant param);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showReleaseNotes(int row);
    // The installed version of the entry's kind; null for another kind.
    const QString* installedVersionOf(const SoftwareInfo& info) const;

    Ui_DialogDeviceUpgrade* ui;
    QList<SoftwareInfo> upgradeList;
    QList<SoftwareInfo> shownList;
    QPoint pressPos{-1, -1};
    QString currentSoftwareVersion = QLatin1String(kUnsetVersion);
    QString currentFirmwareVersion = QLatin1String(kUnsetVersion);
    QString currentDriverVersion = QLatin1String(kUnsetVersion);
};
