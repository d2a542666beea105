/*
 * Places one WidgetKxSettings panel on the page and relays between it and the dialog. visit() and
 * setConfirmation() are independent: the first supplies the receiver of the panel's signals, the
 * second the object the panel asks before acting.
 */
#include "profiles/WidgetSettingProfiles.h"

#include "profiles/IBackupPageHost.h"
#include "profiles/WidgetKxSettings.h"

#include "ui_WidgetSettingProfiles.h"

#include <QtWidgets/QVBoxLayout>

WidgetSettingProfiles::WidgetSettingProfiles(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetSettingProfiles)
{
    m_ui->setupUi(this);
    m_ui->bg->lower();
    auto* layout = new QVBoxLayout(m_ui->widget1);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new WidgetKxSettings(m_ui->widget1);
    layout->addWidget(m_panel);
    connect(m_panel, &WidgetKxSettings::restoreBackupSlot, this, [this](int slot) {
        // Looked up when the signal fires, so visit() may come after construction, and
        // visit(nullptr) detaches the page.
        if (m_dialog)
            m_dialog->startResotre(slot);
    });
    connect(m_panel, &WidgetKxSettings::gaV4BackpuEvent, this, [this] {
        if (m_dialog)
            m_dialog->updateGaV4BackupEvent();
    });
    m_panel->show();
}

WidgetSettingProfiles::~WidgetSettingProfiles()
{
    delete m_ui;
}

void WidgetSettingProfiles::visit(IBackupPageHost* dialog)
{
    m_dialog = dialog;
}

void WidgetSettingProfiles::setConfirmation(IBackupConfirmation* confirmation)
{
    m_panel->setConfirmation(confirmation);
}

void WidgetSettingProfiles::refreshBackupHistory()
{
    m_panel->refreshBackupHistory();
}
