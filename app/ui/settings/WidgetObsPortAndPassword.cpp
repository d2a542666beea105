/*
 * Keeps two sets of connection values, the saved ones handed in from outside and the current ones
 * read from the fields, and decides when Apply is offered. User edits refresh the current set
 * before dataChanged goes out, so a receiver can read the getters at once. Filling the fields from
 * code raises no signal and leaves the current set as it was until the next read. The Apply button
 * follows one rule after such a fill and another after an edit.
 */
#include "ui/settings/WidgetObsPortAndPassword.h"

#include "ui_WidgetObsPortAndPassword.h"

#include "ui/helpers/OrvHyperLinkStringHelper.h"
#include "ui/settings/SettingsUiLog.h"
#include "ui/settings/SettingsUiPages.h"

#include "CloudServiceUrlManager.h"

#include <QtGui/QIntValidator>

namespace {

// Appended to the code host's address by pageOn, which relies on the leading slash.
const char kReleasePath[] = "/obsproject/obs-websocket/releases/tag/5.0.1";
const char kReleaseText[] = "obs-websocket 5.0.1";
const char kConnectedIcon[] = ":/images/component_link_success_icon.svg";
const char kFailedIcon[] = ":/images/img_connect_fail.svg";

} // namespace

WidgetObsPortAndPassword::WidgetObsPortAndPassword(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetObsPortAndPassword)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("LAB_TITLE_OBS_WEBSOCKET"));

    // Digits only: a locale's group separator would make a text the
    // validator takes but the port reading refuses.
    auto* validator = new QIntValidator(kMinPort, kMaxPort, m_ui->edPort);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(c);
    m_ui->edPort->setValidator(validator);

    m_ui->edIpAddress->setPlaceholderText(tr("LAB_TIP_OBS_WEBSOCKET_HOST_DEFAULT"));
    // Both links go into one arg() call, which replaces the markers in a single pass. With chained
    // calls, a percent sequence such as "%20" in the first link could be taken for a marker.
    m_ui->lblTip->setText(
        tr("LAB_TIP_OBS_WEBSOCKET_MIRO_INSTALL_V27_V28")
            .arg(OrvHyperLinkStringHelper::getHyperLinkString(obsWebSocketReleaseUrl().toString(),
                                                              QString::fromLatin1(kReleaseText)),
                 OrvHyperLinkStringHelper::getHyperLinkString(obsGuideUrl().toString(), tr("LAB_TUTORIAL"))));
    m_ui->btnApply->setEnabled(false);
}

WidgetObsPortAndPassword::~WidgetObsPortAndPassword()
{
    delete m_ui;
}

QUrl WidgetObsPortAndPassword::obsWebSocketReleaseUrl()
{
    return SettingsUiPages::pageOn(CloudServiceUrlManager::settings().codeHostUrl, QLatin1String(kReleasePath));
}

QUrl WidgetObsPortAndPassword::obsGuideUrl()
{
    return QUrl(CloudServiceUrlManager::getOBSGuideUrl());
}

bool WidgetObsPortAndPassword::portTextAcceptable() const
{
    // validate() takes the text by non-const reference, hence the copy. "4455" is acceptable;
    // "102" and an empty text are only intermediate and count as no port.
    QString text = m_ui->edPort->text();
    int pos = 0;
    return m_ui->edPort->validator()->validate(text, pos) == QValidator::Acceptable;
}

// The local address is shown through the placeholder, not as text. `clearLocal` decides whether
// text already in the field goes: a restore must drop what the user typed, an update leaves it. An
// empty address, as before the first update, takes the other branch and empties the field.
void WidgetObsPortAndPassword::showAddress(const QString& address, bool clearLocal)
{
    if (address == QLatin1String(kLocalAddress)) {
        if (clearLocal)
            m_ui->edIpAddress->clear();
        m_ui->edIpAddress->setPlaceholderText(tr("LAB_TIP_OBS_WEBSOCKET_HOST_DEFAULT"));
    } else {
        m_ui->edIpAddress->setText(address);
    }
}

void WidgetObsPortAndPassword::updateObsSocketData(QString address, int port, QString password)
{
    showAddress(address, false);
    if (port > 0)
        m_ui->edPort->setText(QString::number(port));
    m_ui->edPassword->setText(password);
    // The saved values must be in place before the Apply rule runs, because it reads the saved
    // port.
    m_savedPort = port;
    m_savedPassword = password;
    m_savedAddress = address;
    adjustApplyButtonEnabled();
}

void WidgetObsPortAndPassword::restoreObsSocketData()
{
    qCDebug(lcSettingsUi).noquote() << "[WidgetObsPortAndPassword] restore data:" << m_savedAddress << m_savedPort;
    showAddress(m_savedAddress, true);
    if (m_savedPort > 0)
        m_ui->edPort->setText(QString::number(m_savedPort));
    m_ui->edPassword->setText(m_savedPassword);
    adjustApplyButtonEnabled();
}

void WidgetObsPortAndPassword::getProperty4OBS()
{
    // A half-typed port never leaves the form: the saved one stands for it.
    m_port = portTextAcceptable() ? m_ui->edPort->text().toInt() : m_savedPort;
    m_password = m_ui->edPassword->text();
    const QString address = m_ui->edIpAddress->text();
    m_address = address.isEmpty() ? QString::fromLatin1(kLocalAddress) : address;
}

void WidgetObsPortAndPassword::updateConnectStateDisplay(WidgetObsPortAndPassword::ObsConnectState state)
{
    // A refused password and a failed connection share the failure icon and differ only in the
    // message.
    const bool connected = state == Connected;
    m_ui->lblConnectIcon->setPixmap(QPixmap(QString::fromLatin1(connected ? kConnectedIcon : kFailedIcon)));
    if (connected)
        m_ui->lblMessage->setText(tr("LAB_TIP_OBS_WEBSOCKET_SUCCESS_CONNECT"));
    else if (state == PasswordRefused)
        m_ui->lblMessage->setText(tr("LAB_TIP_OBS_WEBSOCKET_FAILED_PASSWORD"));
    else
        m_ui->lblMessage->setText(tr("LAB_TIP_OBS_WEBSOCKET_FAILED_CONNECT_SET"));
}

void WidgetObsPortAndPassword::obsApply()
{
    m_ui->btnApply->setEnabled(false);
}

void WidgetObsPortAndPassword::applyBtnEnabled(bool enabled)
{
    // Sets the button directly, without looking at the port text or the saved port.
    m_ui->btnApply->setEnabled(enabled);
}

void WidgetObsPortAndPassword::adjustApplyButtonEnabled()
{
    // Saved port 0 and "4455" in the field enable Apply; once 4455 is saved the same text disables
    // it, until an edit goes through onUserEdit.
    m_ui->btnApply->setEnabled(m_savedPort <= 0 && portTextAcceptable());
}

void WidgetObsPortAndPassword::onUserEdit()
{
    // Must come before the signal, so that receivers do not read the values of the previous edit.
    getProperty4OBS();
    m_ui->btnApply->setEnabled(portTextAcceptable());
    emit dataChanged();
}

// textEdited fires for user input but not for setText, so filling the form from code does not come
// back as an edit.
void WidgetObsPortAndPassword::on_edPort_textEdited(const QString&)
{
    onUserEdit();
}

void WidgetObsPortAndPassword::on_edPassword_textEdited(const QString&)
{
    onUserEdit();
}

void WidgetObsPortAndPassword::on_edIpAddress_textEdited(const QString&)
{
    onUserEdit();
}

void WidgetObsPortAndPassword::on_btnApply_clicked()
{
    getProperty4OBS();
    // Disabled before the signal, so a directly connected receiver can enable it again through
    // applyBtnEnabled.
    m_ui->btnApply->setEnabled(false);
    emit applyClicked();
}

void WidgetObsPortAndPassword::on_btnPasswordEye_clicked(bool checked)
{
    m_ui->edPassword->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
}
