/*
 * Ties the controls of a derived panel's form to one shared interface: title and icon edits,
 * account choices and login clicks leave as the panel's signals, while its methods push titles,
 * icons, attributes and account state back in. A derived constructor has to build its form and
 * then call attach(), because the other operations work on the pointers stored there. The notice
 * label is hidden when an account is made active and shown when the selection or the list is
 * cleared.
 */
#include "actions/TwitchPropertyPanel.h"

#include "common/TwitchLog.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/PanelStyleSheet.h"

#include <QtCore/QFile>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

namespace {

// Gives an empty string when the resource cannot be opened, so the panel is still built.
QString panelStyleSheet()
{
    QFile file(QStringLiteral(":/Twitch/styles/WidgetPropertyTwitch.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TwitchPropertyPanel::TwitchPropertyPanel(const char* className, QWidget* parent)
    : QWidget(parent)
    , m_className(QString::fromLatin1(className))
{
}

TwitchPropertyPanel::~TwitchPropertyPanel() = default;

void TwitchPropertyPanel::attach(BasePropertyWidget* base, QComboBox* account, QPushButton* login, QLabel* status)
{
    m_base = base;
    m_account = account;
    m_login = login;
    m_status = status;
    PanelStyleSheet::apply(this, base, panelStyleSheet());
    // This virtual call reaches the chat-mode override because attach() runs in the derived
    // constructor's body. Coming before the connections, it keeps signals raised during set-up
    // from leaving the panel.
    setUpEditor();
    connect(base, &BasePropertyWidget::pluginTitleChanged, this, &TwitchPropertyPanel::titleChanged);
    connect(base, &BasePropertyWidget::pluginIconChanged, this, &TwitchPropertyPanel::assetChanged);
    connect(base, &BasePropertyWidget::viewAttributeChanged, this, &TwitchPropertyPanel::viewAttributeChanged);
    account->setView(new QListView(account));
    connect(account, &QComboBox::currentTextChanged, this, &TwitchPropertyPanel::accountTextChanged);
    connect(login, &QPushButton::clicked, this, &TwitchPropertyPanel::loginAccount);
}

void TwitchPropertyPanel::setUpEditor()
{
    m_base->setCurrentId(0);
    m_base->setIconType(BaseIconProperty::Image, true);
    m_base->setIconChangeable(true);
    m_base->setTextEditable(true);
}

void TwitchPropertyPanel::setPluginTitleList(const QStringList& titles)
{
    qCDebug(lcTwitch).noquote() << QStringLiteral("void %1::setPluginTitleList(const QStringList &)").arg(m_className)
                                << titles;
    m_base->setPluginTitleList(titles);
}

void TwitchPropertyPanel::setPluginIconList(const QStringList& icons)
{
    qCDebug(lcTwitch).noquote() << QStringLiteral("void %1::setPluginIconList(const QStringList &)").arg(m_className)
                                << icons;
    m_base->setPluginIconList(icons);
    m_base->setCurrentId(0);
}

void TwitchPropertyPanel::setActionModeState()
{
    m_base->hideButtons();
    m_base->setTitleIsReadOnly(true);
    m_base->setIconChangeable(false);
    m_base->setTextEditable(false);
}

void TwitchPropertyPanel::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_base->setViewAttribute(attribute);
}

void TwitchPropertyPanel::adjustView(const KxDisplayViewAttribute& attribute)
{
    m_base->adjustTextLabel(attribute);
}

void TwitchPropertyPanel::updateAccountList(const QString& userName)
{
    // Adding the first entry to an empty combo box also selects it, which would otherwise be
    // reported as a user's choice.
    const QSignalBlocker blocker(m_account);
    for (int i = 0; i < m_account->count(); ++i)
        if (m_account->itemText(i) == userName)
            return;
    m_account->addItem(userName);
}

// In a combo box that is not editable, setCurrentText() selects only a listed name, so
// updateAccountList() has to come first for a new one.
void TwitchPropertyPanel::activeAccount(const QString& userName)
{
    {
        const QSignalBlocker blocker(m_account);
        m_account->setCurrentText(userName);
    }
    m_status->hide();
}

// Index -1 selects nothing but keeps the entries, whereas clearAccount() drops them too.
void TwitchPropertyPanel::disableAccount()
{
    {
        const QSignalBlocker blocker(m_account);
        m_account->setCurrentIndex(-1);
    }
    m_status->show();
}

void TwitchPropertyPanel::clearAccount()
{
    {
        const QSignalBlocker blocker(m_account);
        m_account->clear();
    }
    m_status->show();
}

BasePropertyWidget* TwitchPropertyPanel::base() const
{
    return m_base.data();
}

QComboBox* TwitchPropertyPanel::accountBox() const
{
    return m_account.data();
}

// Tests isHidden() rather than isVisible(), so the answer holds even while the panel itself is not
// on screen.
bool TwitchPropertyPanel::noticeShown() const
{
    return m_status && !m_status->isHidden();
}
