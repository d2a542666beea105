/*
 * Shows the linked accounts as list rows and turns clicks on the add and delete buttons into
 * events for the hub. appendAccount fills m_accounts and the rows together, and
 * resetMembershipAccountList empties both. A confirmed removal takes the account out of m_accounts
 * alone; its row stays on screen until the hub's next refill. The limits are therefore counted on
 * m_accounts, while clicks and lookups read the account stored in a row's kAccountRole data. A
 * refill can happen while a question is open, so the delete flow checks m_accounts again after the
 * answer.
 */
#include "ui/settings/WidgetVantorSettingMember.h"

#include "ui_WidgetVantorSettingMember.h"

#include "ui/UiPopupFactory.h"
#include "ui/settings/SettingsUiLog.h"
#include "ui/settings/SettingsUiPages.h"

#include "records/AppEventIds.h"

#include "widgets/OrvTooltipButton.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

namespace {

// The account hint's kinds this page asks.
constexpr int kHintYoutubeLimit = 0;
constexpr int kHintTwitchLimit = 1;
constexpr int kHintConfirmRemoval = 3;
constexpr int kHintLoginAccount = 4;

constexpr int kYoutubeLimit = 3;
constexpr int kTwitchLimit = 3;
constexpr int kRowHeight = 40;

// What a row's delete button carries: its account's id and type.
const char* const kIdProperty = "accountId";
const char* const kTypeProperty = "accountType";

// Types appendAccount drops silently: they get no row, no log line and no place in m_accounts, so
// getAccountCount never sees them.
bool isUnlisted(AccountInfo::TYPE type)
{
    return type == AccountInfo::STREAMLABS || type == AccountInfo::OBS;
}

// Decides only whether appendAccount logs a warning; an account of an unknown type is still
// listed.
bool isKnown(AccountInfo::TYPE type)
{
    switch (type) {
    case AccountInfo::GOOGLE:
    case AccountInfo::TWITCH:
    case AccountInfo::STREAMLABS:
    case AccountInfo::FACEBOOK:
    case AccountInfo::SPOTIFY:
    case AccountInfo::OBS: return true;
    default: return false;
    }
}

// Returns a copy, which stays valid after the row itself has been deleted; removeRow depends on
// that.
AccountInfo accountOf(const QListWidgetItem* item)
{
    return item->data(WidgetVantorSettingMember::kAccountRole).value<AccountInfo>();
}

} // namespace

WidgetVantorSettingMember::WidgetVantorSettingMember(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetVantorSettingMember)
{
    m_ui->setupUi(this);
    // Never shown: it serves as the template whose style sheet, size and cursor appendAccount
    // copies to each row's delete button.
    m_ui->btnRemoveAccount->hide();
    m_ui->widgetAccountList->setSpacing(4);
    m_ui->btnInfo->setToolTip(tr("LAB_TIP_ACCOUNT_ADD1") + QLatin1Char('\n') + tr("LAB_TIP_ACCOUNT_ADD2"));
    m_ui->btnInfo->setProperty(OrvTooltipButton::kLabelProperty,
                               QStringLiteral("LAB_TIP_ACCOUNT_ADD1 + LAB_TIP_ACCOUNT_ADD2"));

    connect(m_ui->widgetAccountList, &QListWidget::itemClicked, this, &WidgetVantorSettingMember::onItemClicked);
    // Only the click counts; the check state is never shown.
    connect(m_ui->ckbAddAccountYoutube, &QCheckBox::clicked, this, [this] { onAddClicked(AccountInfo::GOOGLE); });
    connect(m_ui->ckbAddAccountTwitch, &QCheckBox::clicked, this, [this] { onAddClicked(AccountInfo::TWITCH); });
    connect(m_ui->ckbAddAccountSpotify, &QCheckBox::clicked, this, [this] { onAddClicked(AccountInfo::SPOTIFY); });
}

WidgetVantorSettingMember::~WidgetVantorSettingMember()
{
    delete m_ui;
}

// Both values go into one arg() call, so a placeholder inside a user name is left alone: the name
// "a%2" with the address "x" gives "a%2 (x)", where two chained calls would give "ax (x)".
QString WidgetVantorSettingMember::rowText(const AccountInfo& account)
{
    return QStringLiteral("%1 (%2)").arg(account.username, account.email);
}

// GOOGLE has no case of its own and takes the default branch. The warning flag changes the icon of
// SPOTIFY only.
QString WidgetVantorSettingMember::iconPath(AccountInfo::TYPE type, bool spotifyWarning)
{
    switch (type) {
    case AccountInfo::TWITCH: return QStringLiteral(":/images/component_platform_tw_icon.png");
    case AccountInfo::FACEBOOK: return QStringLiteral(":/images/component_platform_fb_icon.svg");
    case AccountInfo::SPOTIFY:
        return spotifyWarning ? QStringLiteral(":/images/component_platform_spotify_icon_d.svg")
                              : QStringLiteral(":/images/component_platform_spotify_icon.png");
    default: return QStringLiteral(":/images/component_platform_yt_icon.png");
    }
}

QString WidgetVantorSettingMember::rateLimitTip()
{
    return QStringLiteral("<div style=\"background-color:#232222;font-size:13px;color:#A1A1A1;border: 1px solid "
                          "#000000;\">")
           + tr("LAB_TIP_SPOTIFY_API_RATE_LIMITING") + QStringLiteral("</div>");
}

void WidgetVantorSettingMember::resetMembershipAccountList()
{
    QListWidget* list = m_ui->widgetAccountList;
    // A row's button may be the sender of the running delete flow: the view
    // deletes the item widgets later, from the event loop.
    while (list->count() > 0) {
        // Deleting an item also takes it out of the list, which is what lowers count() and ends
        // the loop.
        QListWidgetItem* item = list->item(list->count() - 1);
        list->removeItemWidget(item);
        delete item;
    }
    m_accounts.clear();
    m_ui->txtNoAccount->show();
}

// Adds to what is already listed and does not look for duplicates, so a refill has to start with
// resetMembershipAccountList; an account appended twice would get two rows and count twice towards
// its limit.
void WidgetVantorSettingMember::appendAccount(AccountInfo account)
{
    if (isUnlisted(account.type))
        return;
    if (!isKnown(account.type))
        qCWarning(lcSettingsUi).noquote()
            << "[WidgetVantorSettingMember][appendAccount][InvalidType]" << int(account.type);
    m_accounts.append(account);
    m_ui->txtNoAccount->hide();

    QListWidget* list = m_ui->widgetAccountList;
    const QString text = rowText(account);
    auto* item = new QListWidgetItem(QIcon(iconPath(account.type, false)), text);
    item->setData(kAccountRole, QVariant::fromValue(account));
    // The width is the viewport's at the time of the call; a later resize does not update the hint
    // of rows already listed.
    item->setSizeHint(QSize(list->viewport()->width(), kRowHeight));

    auto* holder = new QWidget;
    // The holder lies over the whole row, so it has to be transparent for the item's own icon and
    // text to show through.
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(20, 0, 20, 0);
    auto* remove = new QToolButton(holder);
    remove->setStyleSheet(m_ui->btnRemoveAccount->styleSheet());
    remove->setFixedSize(m_ui->btnRemoveAccount->size());
    remove->setCursor(m_ui->btnRemoveAccount->cursor());
    remove->setToolTip(tr("LAB_TIP_SET_DELETE_ACCOUNT"));
    remove->setObjectName(text);
    remove->setProperty(kIdProperty, account.id);
    remove->setProperty(kTypeProperty, int(account.type));
    layout->addWidget(remove, 0, Qt::AlignRight | Qt::AlignVCenter);

    // The item must be in the list before setItemWidget can attach the holder to it; the list then
    // owns both.
    list->addItem(item);
    list->setItemWidget(item, holder);

    // Captured by value because the click comes long after `account` is gone. The item pointer is
    // not captured, as a refill deletes it; removeAccount looks the row up again.
    const QString id = account.id;
    const AccountInfo::TYPE type = account.type;
    connect(remove, &QToolButton::clicked, this, [this, id, type] { removeAccount(id, type); });
}

// The flag follows `warn` only if a Spotify row was found; with none listed, the earlier value
// stays.
void WidgetVantorSettingMember::updateSpotifyWarning(bool warn)
{
    QListWidget* list = m_ui->widgetAccountList;
    bool found = false;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (accountOf(item).type != AccountInfo::SPOTIFY)
            continue;
        item->setIcon(QIcon(iconPath(AccountInfo::SPOTIFY, warn)));
        found = true;
    }
    if (found)
        m_spotifyWarning = warn;
}

// Counts m_accounts, not rows, so a confirmed removal frees its place at once: with three YouTube
// accounts and one removal confirmed the count is 2, and the next add click is accepted although
// three rows may still be visible.
int WidgetVantorSettingMember::getAccountCount(AccountInfo::TYPE type) const
{
    const int count = int(
        std::count_if(m_accounts.cbegin(), m_accounts.cend(), [type](const AccountInfo& a) { return a.type == type; }));
    // Only the type and the count: the accounts' ids and addresses stay out
    // of the log.
    qCDebug(lcSettingsUi).noquote() << "int WidgetVantorSettingMember::getAccountCount(AccountInfo::TYPE)"
                                    << "type" << int(type) << "count" << count;
    return count;
}

// Raises the add event while the count is below the limit, otherwise explains the limit. With two
// Twitch accounts (2 < 3) the event goes out, with three the hint opens. The list does not change
// here; a new account appears only through appendAccount. Types without an add button do nothing.
void WidgetVantorSettingMember::onAddClicked(AccountInfo::TYPE type)
{
    switch (type) {
    case AccountInfo::GOOGLE:
        if (getAccountCount(AccountInfo::GOOGLE) < kYoutubeLimit)
            emit eventDidDispatch(this, SETTING_EVENT_ADD_ACCOUNT, int(AccountInfo::GOOGLE));
        else
            askAccountHint(kHintYoutubeLimit);
        return;
    case AccountInfo::TWITCH:
        if (getAccountCount(AccountInfo::TWITCH) < kTwitchLimit)
            emit eventDidDispatch(this, SETTING_EVENT_ADD_ACCOUNT, int(AccountInfo::TWITCH));
        else
            askAccountHint(kHintTwitchLimit);
        return;
    case AccountInfo::SPOTIFY:
        if (getAccountCount(AccountInfo::SPOTIFY) <= 0)
            emit eventDidDispatch(this, SETTING_EVENT_ADD_ACCOUNT, int(AccountInfo::SPOTIFY));
        else
            showSpotifyLimit();
        return;
    default: return;
    }
}

void WidgetVantorSettingMember::onItemClicked(QListWidgetItem* item)
{
    if (!item || accountOf(item).type != AccountInfo::SPOTIFY || !m_spotifyWarning)
        return;
    QListWidget* list = m_ui->widgetAccountList;
    const QRect rect = list->visualItemRect(item);
    // The tip opens 15 px from the list's left edge and 18 px below the row's top: a row starting
    // at 44 gives the point (15, 62), which is then mapped to the screen.
    QToolTip::showText(list->mapToGlobal(QPoint(15, rect.top() + 18)), rateLimitTip(), this);
}

// Compares the stored account, not the row's text, and needs both id and type to match, so equal
// ids on two platforms stay apart.
QListWidgetItem* WidgetVantorSettingMember::findRow(const QString& id, AccountInfo::TYPE type) const
{
    QListWidget* list = m_ui->widgetAccountList;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const AccountInfo account = accountOf(item);
        if (account.id == id && account.type == type)
            return item;
    }
    return nullptr;
}

void WidgetVantorSettingMember::removeCurrentAccount(const QString& text)
{
    const QList<QListWidgetItem*> rows = m_ui->widgetAccountList->findItems(text, Qt::MatchExactly);
    if (rows.isEmpty())
        return;
    removeRow(rows.first());
}

void WidgetVantorSettingMember::removeAccount(const QString& id, AccountInfo::TYPE type)
{
    if (QListWidgetItem* item = findRow(id, type))
        removeRow(item);
}

// Common end of both delete flows. The account must still be in m_accounts both before the
// question and after it; otherwise nothing is raised.
void WidgetVantorSettingMember::removeRow(QListWidgetItem* item)
{
    // The row may go while a question is open (the hub refills the page), so
    // only the account is kept across it.
    const AccountInfo account = accountOf(item);
    // An account whose removal was already confirmed waits for the refill.
    if (!m_accounts.contains(account))
        return;
    // The login account cannot be removed here: the hint only informs, and its answer is ignored.
    if (account.loginAccount) {
        askAccountHint(kHintLoginAccount);
        return;
    }
    if (!askAccountHint(kHintConfirmRemoval))
        return;
    // Searched for only now, since a refill during the question may have moved or dropped the
    // account.
    const qsizetype index = m_accounts.indexOf(account);
    if (index < 0)
        return; // the list was refilled without it while the question was open
    // Taken out before the event is raised, so a receiver that refills the page at once does not
    // have its new list altered afterwards, and a second click on the remaining row stops at the
    // contains check above.
    m_accounts.removeAt(index);
    emit eventDidDispatch(this,
                          account.type == AccountInfo::SPOTIFY ? SETTING_EVENT_REMOVE_SPOTIFY_ACCOUNT
                                                               : SETTING_EVENT_REMOVE_ACCOUNT,
                          QVariant::fromValue(account));
}

// Only reads the current row and raises the update event; neither the row nor m_accounts changes.
void WidgetVantorSettingMember::updateCurrentAccount()
{
    QListWidgetItem* item = m_ui->widgetAccountList->currentItem();
    if (!item)
        return;
    const AccountInfo account = accountOf(item);
    if (account.type == AccountInfo::SPOTIFY)
        emit eventDidDispatch(this, SETTING_EVENT_UPDATE_SPOTIFY_ACCOUNT, QVariant::fromValue(account));
    else if (!isUnlisted(account.type))
        qCWarning(lcSettingsUi).noquote() << "It's strange to reach here" << int(account.type);
}

// With no dialog to show, the answer counts as a refusal, so a removal never goes ahead unasked.
// The limit and login hints ignore the result.
bool WidgetVantorSettingMember::askAccountHint(int kind)
{
    UiPopupFactory::Request request;
    request.number = kind;
    QDialog* dialog = m_popups ? m_popups->make(UiPopupFactory::AccountHint, request) : nullptr;
    if (!dialog) {
        qCWarning(lcSettingsUi).noquote()
            << "[WidgetVantorSettingMember] no account hint" << kind << "available; not confirmed";
        return false;
    }
    return SettingsUiPages::runAccountHint(dialog, "WidgetVantorSettingMember");
}

void WidgetVantorSettingMember::showSpotifyLimit()
{
    QDialog* dialog = m_popups ? m_popups->make(UiPopupFactory::SpotifyWarning) : nullptr;
    if (!dialog) {
        qCWarning(lcSettingsUi).noquote() << "[WidgetVantorSettingMember] no Spotify limit dialog available";
        return;
    }
    // exec() runs its own event loop, in which the dialog may be destroyed. The guard is then null
    // and the delete below does nothing; otherwise the dialog is freed here.
    QPointer<QDialog> guard(dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
    delete guard.data();
}
