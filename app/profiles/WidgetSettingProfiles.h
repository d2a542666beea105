#pragma once

#include <QtWidgets/QWidget>

class IBackupConfirmation;
class IBackupPageHost;
class Ui_WidgetSettingProfiles;
class WidgetKxSettings;

// The "Backup and Recovery" page of the settings dialog: it hosts the backup
// and restore panel and passes the panel's restore request and backup event
// on to the dialog it is attached to (dropped while none is).
class WidgetSettingProfiles : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetSettingProfiles(QWidget* parent = nullptr);
    ~WidgetSettingProfiles() override;

    void visit(IBackupPageHost* dialog);
    void setConfirmation(IBackupConfirmation* confirmation);
    void refreshBackupHistory();

    WidgetKxSettings* panel() const { return m_panel; }

private:
    Ui_WidgetSettingProfiles* m_ui;
    WidgetKxSettings* m_panel;
    IBackupPageHost* m_dialog = nullptr;
};
