#pragma once
// The stored settings of a Twitch key action: "version" (always 1),
// "titlelist" and "iconlist" (one entry per row of the action: one row, or
// two for the chat-mode actions, row 0 off and row 1 on), "displayView" and
// "username" (the chosen account's name; never a token). An action's own
// PayloadImpl derives from it and adds its keys through the two member hooks.
// Part of orvtwitch.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TwitchActionPayload
{
public:
    // owner: the action's class name, for the log lines; the defaults give
    // the rows (one title and one icon per row).
    TwitchActionPayload(const QString& owner, const QStringList& defaultTitles, const QStringList& defaultIcons);
    virtual ~TwitchActionPayload();

    int version = 1;
    QStringList iconList;
    QStringList titleList;
    KxDisplayViewAttribute displayView;
    QString username;

    QJsonObject toJson() const;
    // The lists hold the defaults, one entry per row; nothing else changes.
    void reset();
    // A stored payload: the lists are appended to, "version" is not read,
    // "displayView" replaces the attribute only when present, member keys
    // are read. Values of the wrong type read as empty strings.
    void setV1Payload(const QJsonObject& payload);
    // A preset: the lists and "displayView"; username and member keys stay.
    void setPreset(const QJsonObject& preset);
    // Lists that a payload or preset left shorter than the rows get the
    // defaults of the missing rows, so that every row's entry exists.
    void completeLists();

    int rows() const { return int(m_defaultTitles.size()); }
    // Entries of a row; empty outside the list.
    QString title(int row) const { return titleList.value(row); }
    QString icon(int row) const { return iconList.value(row); }
    // Writes an entry of a row; false, and nothing changes, outside the list.
    bool setTitle(int row, const QString& title);
    bool setIcon(int row, const QString& icon);

protected:
    virtual void readMemberKeys(const QJsonObject& payload) { Q_UNUSED(payload); }
    virtual void writeMemberKeys(QJsonObject& out) const { Q_UNUSED(out); }
    QString owner() const { return m_owner; }

private:
    QString m_owner;
    QStringList m_defaultTitles;
    QStringList m_defaultIcons;
};
