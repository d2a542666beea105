/*
 * Hosts one of two connection widgets, chosen by a flag fixed at construction, and relays between
 * it and the dialog. Signals of the hosted widget end in raiseObs() or raiseSlobs(), which read
 * its current values and emit them as one list; calls from the dialog are passed on to the widget
 * after a check of the flag and of a guarded pointer. init() has to create the layout before
 * either maker runs, since both add their widget to it.
 */
#include "ui/settings/WidgetsSettingOBSAndSLOBS.h"

#include "ui_WidgetsSettingOBSAndSLOBS.h"

#include "ui/UiPopupFactory.h"
#include "ui/settings/SettingsUiLog.h"
#include "ui/settings/WidgetObsPortAndPassword.h"

#include "records/AppEventIds.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

WidgetsSettingOBSAndSLOBS::WidgetsSettingOBSAndSLOBS(bool obs, QWidget* parent, UiPopupFactory* popups)
    : QWidget(parent), m_ui(new Ui_WidgetsSettingOBSAndSLOBS), m_popups(popups), m_isObs(obs)
{
    m_ui->setupUi(this);
    init();
}

WidgetsSettingOBSAndSLOBS::~WidgetsSettingOBSAndSLOBS()
{
    delete m_ui;
}

void WidgetsSettingOBSAndSLOBS::init()
{
    // The hosted widget is made once; a page without a token entry maker
    // stays empty and warns once.
    if (m_initialised)
        return;
    // Set before the widget is made, so a token entry that could not be made is not tried again by
    // a later call.
    m_initialised = true;
    // Passing the page as parent installs this as its layout, which the makers fetch again with
    // layout() and cast to QVBoxLayout; another layout type here would break those casts.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(20, 14, 20, 20);
    if (m_isObs)
        makeObsForm();
    else
        makeTokenEntry();
}

void WidgetsSettingOBSAndSLOBS::makeObsForm()
{
    m_obsForm = new WidgetObsPortAndPassword();
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->addWidget(m_obsForm);
    box->addStretch(1);
    // Edit and apply send the same three values and differ only in the event id.
    connect(m_obsForm, &WidgetObsPortAndPassword::dataChanged, this, [this] { raiseObs(SETTING_EVENT_OBS_EDITED); });
    connect(m_obsForm, &WidgetObsPortAndPassword::applyClicked, this,
            [this] { raiseObs(SETTING_EVENT_OBS_CONNECTION); });
}

void WidgetsSettingOBSAndSLOBS::makeTokenEntry()
{
    QDialog* dialog = m_popups ? m_popups->make(UiPopupFactory::StreamlabsTokenEntry) : nullptr;
    // The factory returns a plain QDialog, so the cast checks that it also offers the token
    // interface. It gives null for a null dialog too, which sends both failures into the branch
    // below, where deleting null does nothing and a dialog of the wrong kind is released.
    auto* entry = dynamic_cast<IStreamlabsTokenEntry*>(dialog);
    if (!entry) {
        delete dialog;
        qCWarning(lcSettingsUi).noquote()
            << "[WidgetsSettingOBSAndSLOBS] no Streamlabs token entry available; the page stays empty";
        return;
    }
    // Both pointers name the same object, but only m_tokenDialog turns null when it is destroyed.
    // Test that one before using m_tokenEntry, as the methods below do.
    m_tokenDialog = dialog;
    m_tokenEntry = entry;
    auto* box = static_cast<QVBoxLayout*>(layout());
    // Taken into the layout, the dialog becomes a part of the page. Its form
    // has no layout of its own, so it keeps the height it was made with.
    dialog->setMinimumHeight(dialog->height());
    box->addWidget(dialog);
    box->addStretch(1);
    connect(dialog, &QDialog::accepted, this, [this] { raiseSlobs(SETTING_EVENT_STREAMLABS_EDITED); });
    // The result code is dropped, so finished raises the apply event whatever the outcome was.
    connect(dialog, &QDialog::finished, this, [this](int) { raiseSlobs(SETTING_EVENT_STREAMLABS_AUTH); });
}

WidgetObsPortAndPassword* WidgetsSettingOBSAndSLOBS::obsForm() const
{
    return m_obsForm.data();
}

QDialog* WidgetsSettingOBSAndSLOBS::tokenEntryWidget() const
{
    return m_tokenDialog.data();
}

void WidgetsSettingOBSAndSLOBS::raiseObs(int eventId)
{
    // The values come from the live form, so without it there is nothing to send.
    if (!m_obsForm)
        return;
    const int port = m_obsForm->port();
    const QString address = m_obsForm->address();
    qCDebug(lcSettingsUi).noquote() << "[Add Obs password & port]" << port << address;
    emit eventDidDispatch(this, eventId, QVariantList{port, m_obsForm->password(), address});
}

void WidgetsSettingOBSAndSLOBS::raiseSlobs(int eventId)
{
    if (!m_tokenDialog)
        return;
    const int port = m_tokenEntry->port();
    qCDebug(lcSettingsUi).noquote() << "[Add Streamlabs Token & Port]" << port;
    emit eventDidDispatch(this, eventId, QVariantList{m_tokenEntry->token(), port});
}

void WidgetsSettingOBSAndSLOBS::updateObsSocketData(int port, QString password, QString address)
{
    // The argument order changes here: the page takes port, password, address, while the form
    // takes address, port, password. Password and address are both strings, so exchanging them
    // would still compile.
    if (m_isObs && m_obsForm)
        m_obsForm->updateObsSocketData(address, port, password);
}

void WidgetsSettingOBSAndSLOBS::updateObsConnectMessage(bool connected, bool authFailed)
{
    if (!m_isObs || !m_obsForm)
        return;
    // Success is tested first, so authFailed counts only when connected is false: (true, true)
    // shows Connected, (false, true) PasswordRefused and (false, false) ConnectFailed.
    if (connected)
        m_obsForm->updateConnectStateDisplay(WidgetObsPortAndPassword::Connected);
    else if (authFailed)
        m_obsForm->updateConnectStateDisplay(WidgetObsPortAndPassword::PasswordRefused);
    else
        m_obsForm->updateConnectStateDisplay(WidgetObsPortAndPassword::ConnectFailed);
}

void WidgetsSettingOBSAndSLOBS::obsApply()
{
    if (m_isObs && m_obsForm)
        m_obsForm->obsApply();
}

void WidgetsSettingOBSAndSLOBS::restoreObsSocketData()
{
    if (m_isObs && m_obsForm)
        m_obsForm->restoreObsSocketData();
}

void WidgetsSettingOBSAndSLOBS::updateSlobsData(QString token, int port)
{
    // Token and port are taken together or not at all: a new token with port -1 leaves the old
    // token in place as well. Only -1 is filtered, so port 0 is passed on.
    if (m_isObs || !m_tokenDialog || token.isEmpty() || port == -1)
        return;
    m_tokenEntry->updateSlobsData(token, port);
}

void WidgetsSettingOBSAndSLOBS::slobsApply()
{
    if (!m_isObs && m_tokenDialog)
        m_tokenEntry->slobsApply();
}

void WidgetsSettingOBSAndSLOBS::resoreSlobsData()
{
    if (!m_isObs && m_tokenDialog)
        m_tokenEntry->restoreSlobsData();
}
