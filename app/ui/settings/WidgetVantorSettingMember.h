#pragma once
// The linked-accounts page of the settings dialog (settings page 4): one row
// per streaming account linked to the member (YouTube, Twitch, the Facebook
// login account, Spotify) with a delete button each, and the three add
// buttons below the list. The page keeps the per-platform limits (three
// YouTube, three Twitch, one Spotify account) and asks its questions through
// the popup factory; adding and removing are events for the hub (303, 311,
// 312), and the hub refills the page with the next account list.
//
// Each delete button carries its own account's id and type, so two rows with
// the same text on two platforms each remove their own account.

#include "ui/UiSettingsPages.h"

#include "CloudAccountRecords.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QListWidgetItem;
class Ui_WidgetVantorSettingMember;
class UiPopupFactory;

class WidgetVantorSettingMember : public QWidget, public IMemberSettingsPage
{
    Q_OBJECT

public:
    // The row's data role: the whole AccountInfo.
    static constexpr int kAccountRole = Qt::UserRole + 1;

    explicit WidgetVantorSettingMember(QWidget* parent = nullptr);
    ~WidgetVantorSettingMember() override;

    // The factory of the page's questions; without one (or without a maker
    // for a kind) a question is not confirmed and nothing is raised.
    void setPopupFactory(UiPopupFactory* popups) { m_popups = popups; }

    void resetMembershipAccountList() override;
    void appendAccount(AccountInfo account) override;
    void updateSpotifyWarning(bool warn) override;

    // The delete flow for the first row whose text is `rowText`.
    void removeCurrentAccount(const QString& rowText);
    // The delete flow for the listed account with that id and type (what a
    // row's delete button runs); nothing when no such row is listed.
    void removeAccount(const QString& id, AccountInfo::TYPE type);
    // For the list's current row: 310 for a Spotify account.
    void updateCurrentAccount();
    int getAccountCount(AccountInfo::TYPE type) const;

    QList<AccountInfo> accounts() const { return m_accounts; }
    bool spotifyWarning() const { return m_spotifyWarning; }

    // The row's text: the user name, then the e-mail address in parentheses.
    static QString rowText(const AccountInfo& account);
    // The row icon of an account type (the YouTube icon for an unknown one).
    static QString iconPath(AccountInfo::TYPE type, bool spotifyWarning);
    // The rate-limit tooltip's rich text.
    static QString rateLimitTip();

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void onAddClicked(AccountInfo::TYPE type);
    void onItemClicked(QListWidgetItem* item);
    void removeRow(QListWidgetItem* item);
    QListWidgetItem* findRow(const QString& id, AccountInfo::TYPE type) const;
    // Runs the account hint of `kind`; true when the user confirmed it.
    bool askAccountHint(int kind);
    void showSpotifyLimit();

    Ui_WidgetVantorSettingMember* m_ui;
    UiPopupFactory* m_popups = nullptr;
    QList<AccountInfo> m_accounts;
    bool m_spotifyWarning = true;
};
