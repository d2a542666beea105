/*
 * Connects the General page's controls to outgoing events and sends incoming ones through a table
 * of routines. Input from outside arrives by execute, which looks the event number up in
 * m_routines, or by the direct setters. User actions leave through eventDidDispatch. Radio buttons
 * and the language box are filled without raising anything, since the page listens to clicks and
 * not to changes of state, so a setting passed in is not echoed back.
 */
#include "ui/settings/WidgetVantorSettingGeneral.h"

#include "ui/UiPopupFactory.h"
#include "ui/settings/SettingsUiLog.h"
#include "ui/shell/OrvMessageDialog.h"

#include "base/KxVantorAttr.h"
#include "records/AppEventIds.h"

#include "ui_WidgetVantorSettingGeneral.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QListView>

// The position in this list is the language index that applyLanguage sends and setCurrentLanguage
// receives, so reordering it changes the meaning of both. The list is built once, on the first
// call.
const QStringList& WidgetVantorSettingGeneral::languageNames()
{
    // Shown as written in every interface language.
    static const QStringList names{
        QStringLiteral("中文 (繁體, 台灣)"), QStringLiteral("English (United States)"),
        QStringLiteral("日本語 (日本)"),     QStringLiteral("한국어 (대한민국)"),
        QStringLiteral("中文 (简体, 中国)"), QStringLiteral("Deutsch (Deutschland)"),
    };
    return names;
}

WidgetVantorSettingGeneral::WidgetVantorSettingGeneral(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetVantorSettingGeneral)
{
    m_ui->setupUi(this);
    m_ui->cbLanguages->addItems(languageNames());
    // Starts hidden; showUpgradeTip brings it up.
    m_ui->imgUpgradeTip->hide();
    initAccount();
    setupRoutines();
    connectSlots();
    initAutoStartupUi();
}

WidgetVantorSettingGeneral::~WidgetVantorSettingGeneral()
{
    // The routines capture this page, so they are dropped before the widgets' struct they work
    // with is deleted.
    m_routines.clear();
    delete m_ui;
}

void WidgetVantorSettingGeneral::initAccount()
{
    connect(m_ui->btnLogout, &QPushButton::clicked, this, &WidgetVantorSettingGeneral::logout);
}

void WidgetVantorSettingGeneral::setupRoutines()
{
    m_routines.insert(UPDATE_APP_ATTR, [this](const QVariant& data) { updateVersions(data); });
    // The page shows no per-result state.
    m_routines.insert(SOFTWARE_VERSION_RESULT, [](const QVariant&) {});
    m_routines.insert(SET_CURRENT_LANGUAGE, [this](const QVariant& data) { setCurrentLanguage(data); });
}

void WidgetVantorSettingGeneral::connectSlots()
{
    connect(m_ui->btnCheck, &QPushButton::clicked, this, &WidgetVantorSettingGeneral::querySoftwareVersion);
    connect(m_ui->btnApply, &QPushButton::clicked, this, &WidgetVantorSettingGeneral::applyLanguage);
    // clicked comes from the user and not from setChecked, so updateCloseWindowType can select a
    // button without sending the setting back. The values agree with that method: 0 minimizes, 1
    // closes.
    connect(m_ui->rbMinimalApp, &QRadioButton::clicked, this,
            [this] { emit eventDidDispatch(this, SETTING_EVENT_CLOSE_WINDOW_TYPE, QVariant(0)); });
    connect(m_ui->rbCloseApp, &QRadioButton::clicked, this,
            [this] { emit eventDidDispatch(this, SETTING_EVENT_CLOSE_WINDOW_TYPE, QVariant(1)); });
    connect(m_ui->btnAutoStartup, &QPushButton::clicked, this,
            [this] { emit eventDidDispatch(this, SETTING_EVENT_OPEN_STARTUP_APPS, QVariant(0)); });
    connect(m_ui->btnResetNotify, &QPushButton::clicked, this, &WidgetVantorSettingGeneral::resetNotifications);
}

void WidgetVantorSettingGeneral::initAutoStartupUi()
{
    // The click on this button stays connected, but with the row hidden the user cannot reach it.
    m_ui->lblAutoStartup->hide();
    m_ui->btnAutoStartup->hide();
}

void WidgetVantorSettingGeneral::execute(QObject* sender, EVENT event, const QVariant& data)
{
    Q_UNUSED(sender);
    const auto routine = m_routines.constFind(int(event));
    // An event number without a routine is ignored silently.
    if (routine != m_routines.constEnd())
        (*routine)(data);
}

void WidgetVantorSettingGeneral::updateVersions(const QVariant&)
{
    // The versions are read from the shared attribute object at the time of the call, so it has to
    // be filled before UPDATE_APP_ATTR is executed. extraText1 holds the firmware version shown,
    // extraText2 the driver version.
    const KxVantorAttr* attr = KxVantorAttr::getInstance();
    m_ui->lblAPVersion->setText(attr->version);
    m_ui->lblFWVersion->setText(attr->extraText1);
    m_ui->lblDriverVersion->setText(attr->extraText2);
    qCDebug(lcSettingsUi).noquote() << "[Setting/General][Update Versions]" << attr->version << attr->extraText1
                                    << attr->extraText2;
}

void WidgetVantorSettingGeneral::setCurrentLanguage(const QVariant& data)
{
    // The combo box owns the view from here on.
    m_ui->cbLanguages->setView(new QListView());
    // Data that does not convert to a number gives 0 and so selects the first language. Selecting
    // here raises no event, because the index is read only when Apply is clicked.
    m_ui->cbLanguages->setCurrentIndex(data.toInt());
}

void WidgetVantorSettingGeneral::applyLanguage()
{
    const int index = m_ui->cbLanguages->currentIndex();
    qCDebug(lcSettingsUi) << "[VANTOR Settings/General][Set Language]" << index;
    // Raised before the restart notice opens, since exec below does not return until the user
    // closes it. The language event therefore does not depend on how the notice is answered, or on
    // whether one can be made.
    emit eventDidDispatch(this, SETTING_EVENT_LANGUAGE, QVariant(index));

    QDialog* dialog =
        m_popups ? m_popups->make(UiPopupFactory::RestartMessage, UiPopupFactory::Request{this, index, QString()})
                 : nullptr;
    if (!dialog) {
        qCWarning(lcSettingsUi) << "[VANTOR Settings/General] no restart message available; skipped";
        return;
    }
    // The dialog can be destroyed by someone else while exec runs its own event loop. The guard
    // then becomes null and the delete below does nothing, where the plain pointer would be
    // deleted twice.
    QPointer<QDialog> guard(dialog);
    dialog->raise();
    dialog->activateWindow();
    dialog->exec();
    delete guard.data();
}

void WidgetVantorSettingGeneral::resetNotifications()
{
    OrvMessageDialog dialog(tr("LAB_TITLE_MESSAGE_NOTICE"), QStringLiteral(":/images/img_warning_infor.svg"),
                            tr("LAB_POPUP_RESET_MESSAGE_NOTICE_IFO1"), QString(), OrvMessageDialog::OkCancel);
    // 1 is the value of QDialog::Accepted; with any other result nothing is reset.
    if (dialog.exec() == 1)
        emit eventDidDispatch(this, SETTING_EVENT_RESET_NOTIFICATIONS, QVariant(0));
}

void WidgetVantorSettingGeneral::logout()
{
    // The order matters to the receiver: the logout is raised while the settings are still open,
    // and the request to close them follows.
    emit eventDidDispatch(this, SETTING_EVENT_MEMBER_LOGOUT, QVariant());
    emit eventDidDispatch(this, EVENT_CLOSE_SETTINGS, QVariant(0));
}

void WidgetVantorSettingGeneral::updateUserName(const QString& name)
{
    m_ui->lblName->setText(name);
}

void WidgetVantorSettingGeneral::updateUserEmail(const QString& email)
{
    m_ui->lblAccount->setText(email);
}

void WidgetVantorSettingGeneral::setLoginByOrvane()
{
    m_ui->lblProfileIcon->setPixmap(QPixmap(QStringLiteral(":/images/component_platform_orvane_icon.png")));
}

void WidgetVantorSettingGeneral::setLoginByFacebook()
{
    m_ui->lblProfileIcon->setPixmap(QPixmap(QStringLiteral(":/images/component_platform_fb_icon.svg")));
}

void WidgetVantorSettingGeneral::querySoftwareVersion()
{
    emit eventDidDispatch(this, SETTING_EVENT_CHECK_APP_VERSION, QVariant(0));
}

void WidgetVantorSettingGeneral::showDriverInfo()
{
    m_ui->lblDriverVersionTitle->show();
    m_ui->lblDriverVersion->show();
}

void WidgetVantorSettingGeneral::hideDriverInfo()
{
    m_ui->lblDriverVersionTitle->hide();
    m_ui->lblDriverVersion->hide();
}

void WidgetVantorSettingGeneral::showUpgradeTip(bool show)
{
    m_ui->imgUpgradeTip->setVisible(show);
}

void WidgetVantorSettingGeneral::updateCloseWindowType(int type)
{
    // The buttons receive the state through setChecked, so no close-window event goes out from
    // here.
    if (type == 1)
        m_ui->rbCloseApp->setChecked(true);
    else
        m_ui->rbMinimalApp->setChecked(true);
}
