#pragma once
// The stream title and category action ("com.orvane.twitch.stream.title"):
// a trigger sets the chosen account's stream title and category in one PATCH
// of "/helix/channels" (the category left out while no id is stored, so a
// trigger never clears it); the panel's search finds a category's id by name
// (GET "/helix/search/categories?first=1&query=…"). Every value in a query is
// fully percent-encoded. A failed search keeps the stored category; only a
// successful reply without a match empties it. The face's invalid mark shows
// unless the title is set and the chosen account's token was reported good.
// Part of orvtwitch.

#include "actions/TwitchActionPayload.h"
#include "actions/TwitchStreamAction.h"

class WidgetPropertyTwitchStreamTitle;

class PluginTwitchStreamTitle : public TwitchStreamAction
{
    Q_OBJECT
public:
    // One row: the translated "Title" and the title icon; "streamtitle",
    // "gamename" and "gameid" (strings; not set by a preset or a reset).
    class PayloadImpl : public TwitchActionPayload
    {
    public:
        PayloadImpl();
        QString streamTitle;
        QString gameName;
        QString gameId;

    protected:
        void readMemberKeys(const QJsonObject& payload) override;
        void writeMemberKeys(QJsonObject& out) const override;
    };

    explicit PluginTwitchStreamTitle(QObject* parent = nullptr);
    ~PluginTwitchStreamTitle() override;

    void updateStreamGameTitle(QString title, QString gameId);
    void queryGameId(QString name);
    bool isTokenValid() const { return m_tokenValid; }

    // The search reply's effect: 0 keep (refused token or failure), 1
    // applied (name and id of the last element), 2 emptied (success, no match).
    int applySearchReply(int httpStatus, const QJsonObject& body);

protected:
    void runOwnOperation() override;
    void onTokenStatus(const QString& status) override;
    void onAccountMissing() override;
    void syncMemberUI() override;
    void connectMemberHandlers() override;

private:
    PayloadImpl* titlePayload() const;
    WidgetPropertyTwitchStreamTitle* titlePanel() const;
    void applyMark();

    bool m_tokenValid = false;
};
