#pragma once
// What the running-program Twitch tests share: the fake Twitch chat in a
// thread of its own, alice's linked account served by the fake cloud with her
// token at the fake Helix API and the chat, the send key on the first touch
// cell, the cloud's answer for a broadcaster, and the five keys of the
// refresh tests (four function keys and the send key), each acting for alice.

#include "FakeTwitchChat.h"
#include "HelixThread.h"
#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"
#include "RunningAppHarness.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>

#include <QtTest/QTest>

namespace TwitchProgram {

inline const QString kAliceToken = QStringLiteral("running-twitch-token-4b7e");
// The firmware this application was built for (ZD77): no upgrade is due.
inline const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

// The program started with its channel and a ZD77 plugged.
inline void startAndPlug(RunningAppHarness& run, QProcess& app, const QString& serial)
{
    QVERIFY(run.start(app) && run.acceptChannel());
    QCOMPARE(run.command(QStringLiteral("plug zd77 ") + serial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
}

// As startAndPlug, then until the panel's first picture is on the wire.
inline void startToFirstPicture(RunningAppHarness& run, QProcess& app, const QString& serial,
                                std::unique_ptr<PanelPicture::Watcher>& panel)
{
    startAndPlug(run, app, serial);
    if (QTest::currentTestFailed())
        return;
    panel = std::make_unique<PanelPicture::Watcher>(run, serial);
    QVERIFY2(panel->waitFor([](const QImage&) { return true; }, 60000), qPrintable(run.logTail()));
}

// Time in the program runs in real time until the returned guard ends.
[[nodiscard]] inline auto inRealTime(RunningAppHarness& run)
{
    run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    return qScopeGuard([&run] {
        run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QString::number(RunningAppHarness::kTimeScale));
    });
}

// The fake Twitch chat (plain WebSocket on loopback), knowing alice's token.
class ChatFake : public FakeTwitchChat
{
public:
    bool start()
    {
        addAccount(QStringLiteral("alice"), kAliceToken);
        return listen(false);
    }
};

class ChatThread : public FakeThread<ChatFake>
{
public:
    bool writeHosts(const QString& file) const
    {
        return call([&](ChatFake& f) { return f.writeHosts(file); });
    }
    QStringList texts() const
    {
        QStringList out;
        call([&](ChatFake& f) {
            out = f.texts();
            return true;
        });
        return out;
    }
    // The chat lines received (PRIVMSG), with their connections and times.
    QList<FakeTwitchChat::Line> chatLines(qint64* firstBeforeJoinMs = nullptr) const
    {
        QList<FakeTwitchChat::Line> out;
        call([&](ChatFake& f) {
            for (const FakeTwitchChat::Line& line : f.lines()) {
                if (!line.text.startsWith(QLatin1String("PRIVMSG ")))
                    continue;
                out.append(line);
                const qint64 joined = f.joinAnsweredMs(line.connection);
                if (firstBeforeJoinMs && *firstBeforeJoinMs < 0 && (joined < 0 || line.arrivedMs < joined))
                    *firstBeforeJoinMs = line.arrivedMs;
            }
            return true;
        });
        return out;
    }
    void run(const std::function<void(ChatFake&)>& f) const
    {
        call([&](ChatFake& fake) {
            f(fake);
            return true;
        });
    }
};

// The send key on the first touch cell (of the panel's first page).
inline RunningAppHarness::KeyAction sendOnTheFirstCell(const QString& id)
{
    RunningAppHarness::KeyAction send{id, QStringLiteral("com.orvane.twitch.chat.message"),
                                      QJsonObject{{"chatmessage", "hello"}}, 0};
    send.slot = QStringLiteral("widget");
    send.page = 2;
    return send;
}

// The cloud's answer for a broadcaster (the chat's channel), kept back
// delayMs (a slow cloud).
inline LoopbackHttpServer::Route broadcasterAnswer(int delayMs = 0, const QString& channel = QStringLiteral("alice"))
{
    LoopbackHttpServer::Route answer = jsonReply(
        {{"streams", QJsonArray{QJsonObject{{"live_url", QStringLiteral("https://www.twitch.tv/") + channel}}}}});
    answer.delayMs = delayMs;
    return answer;
}

// The cloud's record of a linked Twitch account.
inline QJsonObject twitchAccount(const QString& id, const QString& name, const QString& token,
                                 const QString& broadcasterId)
{
    return FakeCloudThread::linkedAccount(id, name, QStringLiteral("TWITCH"),
                                          {{"access_token", token},
                                           {"refresh_token", QStringLiteral("running-twitch-refresh-") + name},
                                           {"broadcaster_id", broadcasterId}});
}

// Alice's Twitch account (id 12) linked to the member, with her broadcaster
// record and stream address at the cloud, her token at Helix, and the chat
// server, each named in the program's settings; the member's record stored.
inline void serveAlice(RunningAppHarness& run, HelixThread& helix, ChatThread& chat,
                       const QJsonArray& moreAccounts = {})
{
    QVERIFY(run.storeMemberRecord());
    QJsonArray accounts{twitchAccount(QStringLiteral("12"), QStringLiteral("alice"), kAliceToken, "123")};
    for (const QJsonValue& more : moreAccounts)
        accounts.append(more);
    QVERIFY(run.cloud().setReply(FakeCloudService::accountsAllPath(), jsonReply({{"accounts", accounts}})));
    // The broadcaster (the chat's user name) from the stream's address.
    QVERIFY(run.cloud().setReply(FakeCloudService::relatedUrlsPath("12"), broadcasterAnswer()));
    QVERIFY(helix.begin());
    helix.run([](FakeHelixService& h) { h.addAccount(QStringLiteral("alice"), kAliceToken); });
    QVERIFY(helix.writeHosts(run.commonSettingFile()));
    QVERIFY(chat.begin());
    QVERIFY(chat.writeHosts(run.commonSettingFile()));
}

// The member's tokens in the private keyring: null when they are there, else
// why the test cannot run on this machine.
inline const char* memberTokensInKeyring(RunningAppHarness& run, const QString& access, const QString& refresh)
{
    if (!run.startKeyring())
        return "gnome-keyring-daemon did not start on the private bus";
    if (!run.putMemberTokens(access, refresh))
        return "the private keyring took no entries";
    return nullptr;
}

// One key of the refresh tests: its action's class and id, its category, and
// where a press arrives (a Helix path; empty: the chat server).
struct Key
{
    QString cls;
    QString id;
    QString category;
    QString helixPath;
    QJsonObject payload;

    // The key's name in its press notes.
    QString noteKey() const { return QStringLiteral("[%1] %2").arg(cls, id); }
};

// Clear chat, emote-only, stream marker and clip on the four function keys,
// the send key on the first touch cell; their ids begin with prefix.
inline QList<Key> fiveKeys(const QString& prefix)
{
    return {{"PluginTwitchChatClear", prefix + "-clear", "com.orvane.twitch.chat.clear", "/helix/moderation/chat", {}},
            {"PluginTwitchChatEmote", prefix + "-emote", "com.orvane.twitch.chat.emote", "/helix/chat/settings", {}},
            {"PluginTwitchStreamMarker",
             prefix + "-marker",
             "com.orvane.twitch.stream.marker",
             "/helix/streams/markers",
             {}},
            {"PluginTwitchStreamClip", prefix + "-clip", "com.orvane.twitch.stream.clip", "/helix/clips", {}},
            {"PluginTwitchChatMessage", prefix + "-message", "com.orvane.twitch.chat.message", QString(),
             QJsonObject{{"chatmessage", "hello"}}}};
}

// The keys' actions: key i < 4 on function key i, the send key on the first
// touch cell.
inline QList<RunningAppHarness::KeyAction> keyActions(const QList<Key>& keys)
{
    QList<RunningAppHarness::KeyAction> actions;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Key& k = keys.at(i);
        if (k.helixPath.isEmpty())
            actions.append(sendOnTheFirstCell(k.id));
        else
            actions.append({k.id, k.category, k.payload, int(i)});
    }
    return actions;
}

// A press of key i of keyActions(): its function key, or a tap of the first cell.
inline bool pressKey(RunningAppHarness& run, const QString& serial, const QList<Key>& keys, int i)
{
    if (!keys.at(i).helixPath.isEmpty())
        return pressFunctionKey(run, serial, i);
    const QRect cell = PanelPicture::cellBlock(0, 0, 1, 1);
    return tapPanel(run, serial, cell.center().x(), cell.center().y());
}

// What the peers have received so far: the Helix requests by the keys' paths,
// the chat lines under the empty path.
inline QMap<QString, qsizetype> peerCounts(const QList<Key>& keys, const HelixThread& helix, const ChatThread& chat)
{
    QMap<QString, qsizetype> out;
    for (const Key& k : keys)
        out.insert(k.helixPath, k.helixPath.isEmpty() ? chat.chatLines().size() : helix.requestsTo(k.helixPath).size());
    return out;
}
// What reached the peers since `before` (peerCounts), one "id: count" text per key.
inline QStringList actedSince(const QList<Key>& keys, const QMap<QString, qsizetype>& before, const HelixThread& helix,
                              const ChatThread& chat)
{
    const QMap<QString, qsizetype> now = peerCounts(keys, helix, chat);
    QStringList out;
    for (const Key& k : keys)
        out << QStringLiteral("%1: %2").arg(k.id).arg(now.value(k.helixPath) - before.value(k.helixPath));
    return out;
}

} // namespace TwitchProgram
