/*
 * Puts the install question on a frameless, topmost dialog and ends it with a result code from
 * either button. The two "do not ask again" boxes share one slot, which clears the other box and
 * then renames the confirm button. The caller fills in the profile name and package list, and
 * reads the boxes through the two isSelect methods.
 */
#include "ui/dialogs/DialogAutoInstallPackageHint.h"

#include "ui_DialogAutoInstallPackageHint.h"

#include "ui/dialogs/DialogsLog.h"

DialogAutoInstallPackageHint::DialogAutoInstallPackageHint(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogAutoInstallPackageHint)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Added after setWindowFlags(), which replaces the whole set of flags and would drop this one.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_ui->setupUi(this);
    setWindowTitle(tr("LAB_POPUP_TITLE_AUTO_INSTALL_PACKAGE"));
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(0); });
    connect(m_ui->btnConfirm, &QPushButton::clicked, this, [this] { done(1); });
    // clicked, unlike toggled, is not raised by setChecked(), so clearing a box from code does not
    // enter the slot again.
    connect(m_ui->ckbNoShowAndAutoInstall, &QCheckBox::clicked, this,
            &DialogAutoInstallPackageHint::onNoAskButtonsClicked);
    connect(m_ui->ckbNoShowAndNotAutoInstall, &QCheckBox::clicked, this,
            &DialogAutoInstallPackageHint::onNoAskButtonsClicked);
}

DialogAutoInstallPackageHint::~DialogAutoInstallPackageHint()
{
    delete m_ui;
}

void DialogAutoInstallPackageHint::setProfileName(const QString& name)
{
    m_ui->lblPackageNameInfo1->setText(tr("LAB_POPUP_AUTO_INSTALL_PACKAGE_IFO1").arg(name));
}

void DialogAutoInstallPackageHint::setInstallableList(const QList<QString>& names)
{
    m_ui->listWidgetInstallablePackages->clear();
    m_ui->listWidgetInstallablePackages->addItems(names);
}

void DialogAutoInstallPackageHint::recoverNoAsk()
{
    m_ui->ckbNoShowAndAutoInstall->setChecked(false);
    m_ui->ckbNoShowAndNotAutoInstall->setChecked(false);
    // Set here by hand because setChecked() above raises no clicked signal to rename the button.
    m_ui->btnConfirm->setText(tr("LAB_AUTO_INSTALL"));
}

bool DialogAutoInstallPackageHint::isSelectNoAskAndAutoInstall()
{
    return m_ui->ckbNoShowAndAutoInstall->isChecked();
}

bool DialogAutoInstallPackageHint::isSelectNoAskAndNotAutoInstall()
{
    return m_ui->ckbNoShowAndNotAutoInstall->isChecked();
}

void DialogAutoInstallPackageHint::onNoAskButtonsClicked()
{
    // sender() is null when the slot is called directly instead of by a signal; nothing changes
    // then.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    if (box == m_ui->ckbNoShowAndAutoInstall) {
        if (m_ui->ckbNoShowAndNotAutoInstall->isChecked())
            m_ui->ckbNoShowAndNotAutoInstall->setChecked(false);
    } else if (box == m_ui->ckbNoShowAndNotAutoInstall) {
        if (m_ui->ckbNoShowAndAutoInstall->isChecked())
            m_ui->ckbNoShowAndAutoInstall->setChecked(false);
    } else {
        qCCritical(lcDialogs).noquote() << "[DialogAutoInstallPackageHint][onNoAskButtonsClicked]" << box;
    }
    nameConfirmButton();
}

void DialogAutoInstallPackageHint::nameConfirmButton()
{
    m_ui->btnConfirm->setText(m_ui->ckbNoShowAndNotAutoInstall->isChecked() ? tr("LAB_OK") : tr("LAB_AUTO_INSTALL"));
}
