#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class CellBackupInfo;
class IBackupConfirmation;
class Ui_WidgetKxSettings;

// The backup and restore panel: five rows (slots 0–4), a button that backs
// up into the selected slot and one that asks for its restore. Both ask the
// user first through the confirmation the page's host provides; without one,
// nothing is done.
class WidgetKxSettings : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetKxSettings(QWidget* parent = nullptr);
    ~WidgetKxSettings() override;

    void setConfirmation(IBackupConfirmation* confirmation) { m_confirmation = confirmation; }
    void refreshBackupHistory();
    void setRecentBackupSlot(int slot, const QString& date);

    int selectedSlot() const { return m_selectedSlot; }
    CellBackupInfo* row(int slot) const;

signals:
    void restoreBackupSlot(int slot);
    void gaV4BackpuEvent();

private slots:
    void onBackupClicked();
    void onRestoreClicked();

private:
    void selectRow(int slot);
    // The end of a backup the store writer ran.
    void backupDone(int slot, bool ok);

    Ui_WidgetKxSettings* m_ui;
    QList<CellBackupInfo*> m_rows;
    int m_selectedSlot = -1;
    IBackupConfirmation* m_confirmation = nullptr;
};
