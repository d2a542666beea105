// The local command server with real WebSocket clients on 127.0.0.1.

#include "KxCommandServerAccess.h"
#include "KxVantorProxy.h"
#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"
#include "remote/RemoteRunSecret.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <memory>

namespace {

// An upper bound and not a delay: the waits return as soon as their condition holds, and only a
// failing test uses the full five seconds.
constexpr int kWaitMs = 5000;
// Handed to the controller explicitly, so it takes the place of the process's own RemoteRunSecret,
// and tests can use the two as different keys.
const QByteArray kSecret = "0123456789abcdef-run-secret";

// Serialises the way the server does. Since QJsonObject sorts its keys, expected and received
// frames can be compared as plain strings.
QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A client of the command server that records every frame it receives.
class Client : public QObject
{
    Q_OBJECT
public:
    // With the default empty origin the socket sends no Origin header, which is what the server
    // expects of its own clients; a test for the refusal passes one in.
    explicit Client(const QString& origin = QString())
        : socket(origin, QWebSocketProtocol::VersionLatest)
    {
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& f) { frames.append(f); });
        connect(&socket, &QWebSocket::disconnected, this, [this] { closed = true; });
        // Stays true after a close, so a test can tell a handshake refused before the upgrade from
        // a connection that was upgraded and then closed.
        connect(&socket, &QWebSocket::connected, this, [this] { wasConnected = true; });
    }
    void open(quint16 port, const QByteArray& secret, const QString& library = QString(),
              const QByteArray& libraryToken = QByteArray())
    {
        socket.open(KxCommandServerAccess::makeRequest(port, secret, library, libraryToken));
    }
    // True once a first frame has arrived, false on a close without one or on timeout. As the
    // server stores its record before it sends the greeting, a true result also means that
    // clients() contains this connection.
    bool openAndGreet(quint16 port, const QByteArray& secret = kSecret, const QString& library = QString(),
                      const QByteArray& libraryToken = QByteArray())
    {
        open(port, secret, library, libraryToken);
        return QTest::qWaitFor([this] { return !frames.isEmpty() || closed; }, kWaitMs) && !frames.isEmpty();
    }
    void send(const QString& frame) { socket.sendTextMessage(frame); }
    void send(const QJsonObject& o) { send(compact(o)); }
    // Sends an unknown name and waits for its echo: everything the server
    // sent before it has then arrived.
    bool sync()
    {
        // A new number for each call keeps an old echo still lying in frames from ending the wait
        // early: the first call waits for sync.1, the next for sync.2.
        const QString marker = QStringLiteral("sync.%1").arg(++m_sync);
        // Needs a server that is serving. While it quits, the answer carries an extra error field,
        // never equals the echo, and the wait would run to its timeout.
        send(QJsonObject{{"task", marker}});
        const QString echo = compact(QJsonObject{{"task", marker}});
        return QTest::qWaitFor([&] { return frames.contains(echo); }, kWaitMs);
    }
    // Frames received since the last take(), without sync echoes.
    QStringList take()
    {
        // An echo holds the single key "task", so its text begins with that prefix and can be
        // recognised without parsing.
        QStringList out;
        for (const QString& f : std::as_const(frames))
            if (!f.startsWith(QLatin1String("{\"task\":\"sync.")))
                out.append(f);
        // Clearing also discards the echoes skipped above, so the next take() starts from nothing.
        frames.clear();
        return out;
    }

    QWebSocket socket;
    QStringList frames;
    bool closed = false;
    bool wasConnected = false;

private:
    int m_sync = 0;
};

// Stands in for the application's dispatcher. It records each call before answering, so tests can
// check both the socket and the message it was given; the null socket of an in-process event is
// recorded but not answered.
class RecordingDispatcher : public IRemoteCommandDispatcher
{
public:
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        calls.append({client, message});
        // Answer on the socket as the hub's query handlers do, which shows
        // that the socket is the requesting client's.
        if (client && answer)
            client->sendTextMessage(compact({{"task", message.value("task")}, {"success", "from hub"}}));
    }
    QList<QPair<QWebSocket*, QJsonObject>> calls;
    // Switched off where a test must show that the server itself sends nothing for a forwarded
    // name, or where extra answers would disturb a count.
    bool answer = true;
};

// Keeps the account fields in memory and counts the writes, which lets a test prove that a refused
// request never came this far.
class MemorySettings : public IRemoteCommandSettings
{
public:
    void setPort(int p) override { port = p; }
    void setSpotifyInfo(const QJsonObject& info) override
    {
        ++setCalls;
        // Rebuilds the record from exactly nine keys: a missing version becomes 0, a missing text
        // becomes an empty string, and unknown keys are dropped.
        spotify = QJsonObject{{"version", info.value("version").toInt()}};
        for (const char* k : {"user id", "user email", "user name", "access token", "refresh token", "product",
                              "client id", "client secret"})
            spotify.insert(QLatin1String(k), info.value(QLatin1String(k)).toString());
    }
    void getSpotifyInfo(QJsonObject& info) override
    {
        for (auto it = spotify.begin(); it != spotify.end(); ++it)
            info.insert(it.key(), it.value());
    }
    // Minus one means that no port has been published; a listening server never reports it.
    int port = -1;
    int setCalls = 0;
    QJsonObject spotify;
};

} // namespace

// Builds a new controller on a new port before each test function and each data row, so clients,
// subscriptions and handlers do not carry over. KxVantorProxy is shared by the whole process and
// does carry over. Most tests open a client, take() the greeting away, send requests, and then use
// sync() as a barrier before comparing the exact frames.
class TestRemoteCommandController : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void greetingAndPort();
    void routing_data();
    void routing();
    void malformedFramesKeepConnection();
    void forwardedNamesReachDispatcher();
    void externalHandlers();
    void internalHandlerTakenOver();
    void subscriptions();
    void subscriptionErrors_data();
    void subscriptionErrors();
    void pushesReachOnlySubscribersInOrder();
    void subjectSendMessage();
    void disconnectDropsSubscriptions();
    void enterGroup_data();
    void enterGroup();
    void spotifyInfoOnlyInProcess();
    void executeEventOthers();
    void mixerParams();
    void dispatchEventWithoutSocket();
    void destructionClosesClients();
    void quittingRefusesEveryRequest_data();
    void quittingRefusesEveryRequest();
    void quittingClosesNewConnectionsAndRefusesInProcess();

    void webOriginRefused_data();
    void webOriginRefused();
    void secretRequired_data();
    void secretRequired();
    void floodDoesNotStarveOthers();
    void oversizeMessageClosesOnlyItsConnection();
    void pushesFromOtherThreadsGoOutOnTheServerThread();
    void enterGroupLogIsBounded();

    void delegatesAgainstServer();

    void libraryTokenIsHmacOfName();
    void ownedMessagesReachOnlyTheBoundLibrary_data();
    void ownedMessagesReachOnlyTheBoundLibrary();
    void delegatesPresentTheirLibrary();

private:
    // Works with raw pointers to the two objects below, so cleanup() destroys it while they still
    // exist.
    std::unique_ptr<RemoteCommandController> m_rcc;
    RecordingDispatcher m_dispatcher;
    MemorySettings m_settings;
};

void TestRemoteCommandController::init()
{
    // Both helpers are reset before the controller exists, because its init() writes the port into
    // the settings; a reset afterwards would put it back to -1.
    m_dispatcher = RecordingDispatcher();
    m_settings = MemorySettings();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, &m_settings, kSecret);
    QVERIFY(m_rcc->init());
    m_rcc->attachDispatcher(&m_dispatcher);
}

void TestRemoteCommandController::cleanup()
{
    m_rcc.reset();
}

void TestRemoteCommandController::greetingAndPort()
{
    QVERIFY(m_rcc->listeningPort() > 0);
    QCOMPARE(m_settings.port, int(m_rcc->listeningPort()));
    QCOMPARE(KxVantorProxy::getInstance()->port(), int(m_rcc->listeningPort()));
    // The proxy is one object for the whole process, so this comparison also shows that values
    // left by an earlier controller were overwritten.
    QCOMPARE(KxVantorProxy::getInstance()->secret(), kSecret);
    QCOMPARE(m_rcc->objectName(), QString());

    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    // The first frame comes without the client having sent anything, and the exact text fixes the
    // key order as well.
    QCOMPARE(c.frames.first(), QStringLiteral(R"({"success":true,"task":"remote.command.register.to.server"})"));
    QCOMPARE(m_rcc->clients().size(), 1);
}

void TestRemoteCommandController::routing_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("replies");
    // Without a name there is nothing to echo, so the reply holds only the error.
    QTest::newRow("no task") << R"({"params":{}})" << QStringList{R"({"error":"No valid task"})"};
    // The number reads as an empty name, which no handler carries, so the echo shows an empty
    // task.
    QTest::newRow("numeric task") << R"({"task":5})" << QStringList{R"({"task":""})"};
    QTest::newRow("unknown echoed") << R"({"task":"no.such.name","x":1})" << QStringList{R"({"task":"no.such.name"})"};
    // The name sets are searched by exact string, so the upper-case form counts as unknown and is
    // merely echoed.
    QTest::newRow("case differs") << R"({"task":"REMOTE.COMMAND.QUERY.MONITOR"})"
                                  << QStringList{R"({"task":"REMOTE.COMMAND.QUERY.MONITOR"})"};
    // The forwarded name is spelt "ouput", as the last row shows. The form with the full word is
    // unknown to the server and only echoed, so changing the constant would change what clients
    // have to send.
    QTest::newRow("correct spelling is not served")
        << R"({"task":"remote.command.update.mix.output"})" << QStringList{R"({"task":"remote.command.update.mix.output"})"};
    // Forwarded names: the server itself sends nothing; the recording hub
    // answers on the socket.
    QTest::newRow("forwarded") << R"({"task":"remote.command.query.functionkey.slot"})"
                               << QStringList{R"({"success":"from hub","task":"remote.command.query.functionkey.slot"})"};
    // A forwarded name needs no "remote.command" prefix, since the whole string is looked up.
    QTest::newRow("forwarded bare name") << R"({"task":"QueryPageIndicatorNumber"})"
                                         << QStringList{R"({"success":"from hub","task":"QueryPageIndicatorNumber"})"};
    QTest::newRow("misspelt forwarded") << R"({"task":"remote.command.update.mix.ouput"})"
                                        << QStringList{R"({"success":"from hub","task":"remote.command.update.mix.ouput"})"};
}

void TestRemoteCommandController::routing()
{
    QFETCH(QString, request);
    QFETCH(QStringList, replies);
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    // Takes the greeting away, so that only the answers to the request remain to be compared.
    c.take();
    c.send(request);
    QVERIFY(c.sync());
    QCOMPARE(c.take(), replies);
}

void TestRemoteCommandController::malformedFramesKeepConnection()
{
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    // None of these seven frames is a JSON object: some are valid JSON of another kind, others do
    // not parse, and one is empty. All of them must be dropped without an answer.
    for (const char* frame : {"[1,2]", "not json", "", "\"text\"", "42", "{\"task\":", "null"})
        c.send(QString::fromUtf8(frame));
    // The content would be a valid request and would be echoed as text. As a binary message it
    // reaches no slot.
    c.socket.sendBinaryMessage(R"({"task":"binary.is.not.read"})");
    QVERIFY(c.sync());
    // The sync() before this was answered, so the malformed frames were already processed; an
    // empty list means silence and not delay.
    QCOMPARE(c.take(), QStringList());
    QVERIFY(!c.closed);
    QCOMPARE(m_dispatcher.calls.size(), 0);
}

void TestRemoteCommandController::forwardedNamesReachDispatcher()
{
    using namespace KxRemoteCommands;
    // Written out again here, not read from the controller, so a name lost from its set is
    // noticed: the server would echo it, and the check for no replies would fail.
    const QStringList forwarded = {
        kQueryMixerMute, kUpdateMixerMute, kQueryMixerVolume, kUpdateMixerVolume, kQueryMixerEffect,
        kUpdateMixerEffect, kQueryHeadphoneOutput, kUpdateHeadphoneOutput, kUpdateMixOutput, kQueryMonitor,
        kUpdateMonitor, kQueryHotkeyProfile, kUpdateHotkeyProfile, kQueryMixerProfile, kUpdateMixerProfile,
        kQueryKnobProfile, kUpdateKnobProfile, kUpdatePageSwitch, kUpdateSettingLoginPage,
        kUpdateFunctionKeyLedLevel, kUpdateFunctionKeyLedAppControl, kUpdateFunctionKeyImageColor,
        kQueryFunctionkeySlot, kQueryPropertyDisplayItem, kUpdateRefreshCDNAccountToken, kLaunchSettingPage,
        kRequestMixerParams, kLaunchMultiActionEditor, kMultiActionCreateInstance, kMultiActionDeleteInstance,
        kMultiActionReindex, kMultiActionQueryPropertyView, kManipulateMultiAction, kUpdateWebSocketConnectState,
        kSendTrackingData, kUpdateKnobPluginIntrinsicData, kUpdateKnobPluginColor, kUpdateKnobPluginValue,
        kUpdateKnobPluginMode, kQueryTwitchToken, kQueryYoutubeToken, kRefreshTwitchToken, kTurnOffPanel,
        kQueryPageIndicatorNumber, kQueryPackageSupportCategories, kUpdatePackageSupportCategories, kSoundControl,
        kSoundOutputList, kFileShowDialog, kFileListCheck, kSpotifyPostLoginUiUpdate, kQueryDspProfiles,
        kSwitchDspProfile,
    };
    // Putting the names in a set removes duplicates, so 53 shows that no two constants share a
    // string.
    QCOMPARE(QSet<QString>(forwarded.begin(), forwarded.end()).size(), 53);

    // A library cannot take over a forwarded name.
    int stolen = 0;
    // Registration itself succeeds, but processTask tests the forwarded set first and never
    // reaches this handler.
    m_rcc->addExternalTaskHandler(kQueryMonitor, [&](QWebSocket&, const QJsonObject&) { ++stolen; });

    m_dispatcher.answer = false;
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    for (const QString& name : forwarded)
        c.send(QJsonObject{{"task", name}, {"deck", 1}, {"params", QJsonObject{{"page", 6}}}});
    QVERIFY(c.sync());
    QCOMPARE(c.take(), QStringList());  // the server sends nothing for them
    QCOMPARE(stolen, 0);
    QCOMPARE(m_dispatcher.calls.size(), 53);
    // This is the server's end of the connection, a different object from c.socket, and the one
    // that handlers are given to answer on.
    QWebSocket* serverSide = m_rcc->clients().first().socket;
    // One connection delivers its frames in order and each is dispatched before the next is read,
    // so call i belongs to name i.
    for (int i = 0; i < forwarded.size(); ++i) {
        QCOMPARE(m_dispatcher.calls.at(i).first, serverSide);
        // The whole request reaches the dispatcher unchanged.
        QCOMPARE(m_dispatcher.calls.at(i).second,
                 (QJsonObject{{"task", forwarded.at(i)}, {"deck", 1}, {"params", QJsonObject{{"page", 6}}}}));
    }
}

void TestRemoteCommandController::externalHandlers()
{
    QList<QJsonObject> first, second;
    m_rcc->addExternalTaskHandler("plugin.task", [&](QWebSocket&, const QJsonObject& m) { first.append(m); });
    // The second registration under the same name replaces the first, so first stays empty and the
    // client gets one answer.
    m_rcc->addExternalTaskHandler("plugin.task", [&](QWebSocket& s, const QJsonObject& m) {
        second.append(m);
        s.sendTextMessage(R"({"task":"plugin.task","answer":1})");
    });
    // An empty function is accepted at registration. It still occupies the name, so a request for
    // it is swallowed without the usual echo.
    m_rcc->addExternalTaskHandler("empty.handler", {});

    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    c.send(R"({"task":"plugin.task","params":{"a":1}})");
    c.send(R"({"task":"empty.handler"})");
    QVERIFY(c.sync());
    // Only the handler answers; no echo, nothing for the empty handler.
    QCOMPARE(c.take(), QStringList{R"({"task":"plugin.task","answer":1})"});
    QCOMPARE(first.size(), 0);
    QCOMPARE(second, (QList<QJsonObject>{QJsonObject{{"task", "plugin.task"}, {"params", QJsonObject{{"a", 1}}}}}));

    m_rcc->removeExternalTaskHandler("plugin.task");
    // Removing a name that was never registered must do nothing.
    m_rcc->removeExternalTaskHandler("never.registered");
    c.send(R"({"task":"plugin.task"})");
    QVERIFY(c.sync());
    // With the handler gone the name is unknown again, and the reply is the bare echo.
    QCOMPARE(c.take(), QStringList{R"({"task":"plugin.task"})"});
    QCOMPARE(second.size(), 1);
}

void TestRemoteCommandController::internalHandlerTakenOver()
{
    int calls = 0;
    // Entering a group is one of the server's own tasks. A library's handler for it is found first
    // and ends the routing, so the client gets neither the server's success reply nor an echo.
    m_rcc->addExternalTaskHandler(KxRemoteCommands::kEnterGroup, [&](QWebSocket&, const QJsonObject&) { ++calls; });
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    c.send(R"({"task":"remote.command.enter.group","groupId":"g"})");
    QVERIFY(c.sync());
    QCOMPARE(c.take(), QStringList());
    QCOMPARE(calls, 1);
}

void TestRemoteCommandController::subscriptions()
{
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    c.send(R"({"task":"remote.command.subscribe.subject","subject":"b"})");
    // The list names "a" twice and repeats "b", which is already held. Only "a" and "c" are added,
    // yet the reply still reports success.
    c.send(R"({"task":"remote.command.subscribe.subjects","subjects":["a","b","a","c"]})");
    c.send(R"({"task":"remote.command.subscribe.subject","subject":"a"})");
    // Without a subject the request subscribes to the empty string and succeeds, as the last reply
    // and the last list entry show.
    c.send(R"({"task":"remote.command.subscribe.subject"})");
    QVERIFY(c.sync());
    QCOMPARE(c.take(), (QStringList{
                           R"({"success":{"subject":"b"},"task":"remote.command.subscribe.subject"})",
                           R"({"success":{"result":true},"task":"remote.command.subscribe.subjects"})",
                           R"({"success":{"subject":"a"},"task":"remote.command.subscribe.subject"})",
                           R"({"success":{"subject":""},"task":"remote.command.subscribe.subject"})",
                       }));
    // The order is that of first subscription: b from the first request, a and c from the list,
    // nothing from the repeated a, and then the empty subject.
    QCOMPARE(m_rcc->clients().first().subjects, (QStringList{"b", "a", "c", ""}));

    // A push on a subject named twice arrives once.
    m_rcc->sendSubjectMessage("a", QJsonObject{{"method", "Note"}, {"params", QJsonObject{{"n", 1}}}});
    QVERIFY(c.sync());
    QCOMPARE(c.take(), QStringList{R"({"method":"Note","params":{"n":1}})"});
}

void TestRemoteCommandController::subscriptionErrors_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    // An empty list gives the same error as a missing one, because a missing value reads as an
    // empty array and subscribing needs at least one entry.
    QTest::newRow("empty list") << R"({"task":"remote.command.subscribe.subjects","subjects":[]})"
                                << R"({"error":"No client to add","task":"remote.command.subscribe.subjects"})";
    QTest::newRow("missing list") << R"({"task":"remote.command.subscribe.subjects"})"
                                  << R"({"error":"No client to add","task":"remote.command.subscribe.subjects"})";
}

void TestRemoteCommandController::subscriptionErrors()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    c.send(request);
    QVERIFY(c.sync());
    QCOMPARE(c.take(), QStringList{reply});
    // A failed request must leave the record as it was.
    QCOMPARE(m_rcc->clients().first().subjects, QStringList());

    // In-process the temporary socket is no client.
    QJsonObject out;
    m_rcc->executeEvent({{"task", KxRemoteCommands::kSubscribeSubject}, {"subject", "x"}}, out);
    QCOMPARE(out, (QJsonObject{{"error", "No client"}}));
    // executeEvent writes into the object it is given, so the error of the first call has to be
    // cleared before the second one is judged.
    out = {};
    m_rcc->executeEvent({{"task", KxRemoteCommands::kSubscribeSubjects}, {"subjects", QJsonArray{"x"}}}, out);
    QCOMPARE(out, (QJsonObject{{"error", "No client to add"}}));
}

void TestRemoteCommandController::pushesReachOnlySubscribersInOrder()
{
    Client a, b, c;
    QVERIFY(a.openAndGreet(m_rcc->listeningPort()));
    QVERIFY(b.openAndGreet(m_rcc->listeningPort()));
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    a.send(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.monitor"})");
    c.send(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.monitor"})");
    // Both subscriptions must have been processed before the push; otherwise a missing frame could
    // just mean that it was sent too early.
    QVERIFY(a.sync());
    QVERIFY(c.sync());
    a.take();
    b.take();
    c.take();

    // Collects the server-side sockets in the order in which they write. The local context object
    // ends these connections when the test returns.
    QList<QWebSocket*> order;
    QObject context;
    for (const RemoteClient& rc : m_rcc->clients())
        connect(rc.socket, &QWebSocket::bytesWritten, &context, [&order, s = rc.socket] { order.append(s); });
    m_rcc->sendSubjectMessage("remote.subject.monitor", QJsonObject{{"task", "remote.command.subject.message"}});
    // A subject without subscribers is simply not sent to anyone; the frame lists below would show
    // a stray copy.
    m_rcc->sendSubjectMessage("nobody.listens", QJsonObject{{"task", "x"}});
    // The sync echoes are writes as well and keep adding to the order list, so only its first
    // entry says something about the push.
    QVERIFY(a.sync());
    QVERIFY(b.sync());
    QVERIFY(c.sync());
    const QStringList notice{R"({"task":"remote.command.subject.message"})"};
    QCOMPARE(a.take(), notice);
    QCOMPARE(b.take(), QStringList());
    QCOMPARE(c.take(), notice);
    QVERIFY(order.size() >= 2);
    // Records are kept in connection order and pushes follow it, so the client that connected
    // first is written to first.
    QCOMPARE(order.first(), m_rcc->clients().at(0).socket);
}

void TestRemoteCommandController::subjectSendMessage()
{
    Client listener, sender;
    QVERIFY(listener.openAndGreet(m_rcc->listeningPort()));
    QVERIFY(sender.openAndGreet(m_rcc->listeningPort()));
    listener.send(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.mixer.mute"})");
    QVERIFY(listener.sync());
    listener.take();
    sender.take();

    sender.send(R"({"task":"remote.command.subject.send.message","subject":"remote.subject.mixer.mute"})");
    // The two connections have no order between them. Syncing the sender first ensures that its
    // request was handled; the listener's sync then ensures that the resulting notice, sent
    // earlier on the same connection, has arrived.
    QVERIFY(sender.sync());
    QVERIFY(listener.sync());
    QCOMPARE(sender.take(), QStringList{R"({"task":"remote.command.subject.send.message"})"});
    // The notice does not say which subject it belongs to; the listener sees only the fixed task
    // name.
    QCOMPARE(listener.take(), QStringList{R"({"task":"remote.command.subject.message"})"});
}

void TestRemoteCommandController::disconnectDropsSubscriptions()
{
    Client keeper;
    QVERIFY(keeper.openAndGreet(m_rcc->listeningPort()));
    keeper.send(R"({"task":"remote.command.subscribe.subject","subject":"s"})");
    QVERIFY(keeper.sync());
    {
        Client leaver;
        QVERIFY(leaver.openAndGreet(m_rcc->listeningPort()));
        leaver.send(R"({"task":"remote.command.subscribe.subject","subject":"s"})");
        QVERIFY(leaver.sync());
        QCOMPARE(m_rcc->clients().size(), 2);
        leaver.socket.close();
        // The server learns of the close through its own event loop, so the record disappears a
        // little later and has to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(m_rcc->clients().size(), 1, kWaitMs);
    }
    // The record left must be the keeper's, with its subscription untouched by the removal of its
    // neighbour.
    QCOMPARE(m_rcc->clients().first().subjects, QStringList{"s"});
    keeper.take();
    m_rcc->sendSubjectMessage("s", QJsonObject{{"task", "n"}});
    QVERIFY(keeper.sync());
    QCOMPARE(keeper.take(), QStringList{R"({"task":"n"})"});

    // Coming back, a client gets no pushes until it subscribes again.
    Client back;
    QVERIFY(back.openAndGreet(m_rcc->listeningPort()));
    back.take();
    m_rcc->sendSubjectMessage("s", QJsonObject{{"task", "n"}});
    // A push would have been sent before this echo on the same connection, so after sync() an
    // empty list proves that none was sent.
    QVERIFY(back.sync());
    QCOMPARE(back.take(), QStringList());
}

void TestRemoteCommandController::enterGroup_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::newRow("valid") << R"({"task":"remote.command.enter.group","groupId":"g1","id":"a-1"})"
                           << R"({"success":{"id":"a-1"},"task":"remote.command.enter.group"})";
    // A missing id is no error; it comes back as an empty string.
    QTest::newRow("no id") << R"({"task":"remote.command.enter.group","groupId":"g1"})"
                           << R"({"success":{"id":""},"task":"remote.command.enter.group"})";
    // The group id has to be a non-empty string. The number 7 reads as an empty one and is refused
    // like a missing id.
    QTest::newRow("numeric group") << R"({"task":"remote.command.enter.group","groupId":7,"id":"a"})"
                                   << R"({"error":"group id is invalid","task":"remote.command.enter.group"})";
    QTest::newRow("missing group") << R"({"task":"remote.command.enter.group","id":"a"})"
                                   << R"({"error":"group id is invalid","task":"remote.command.enter.group"})";
}

void TestRemoteCommandController::enterGroup()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    c.send(request);
    QVERIFY(c.sync());
    QCOMPARE(c.take(), QStringList{reply});
}

void TestRemoteCommandController::spotifyInfoOnlyInProcess()
{
    const QJsonObject payload{{"version", 2},          {"user id", "u"},      {"user email", "e@x"},
                              {"user name", "n"},      {"access token", "AT"}, {"refresh token", "RT"},
                              {"product", "premium"},  {"client id", "cid"},  {"client secret", "cs"}};
    QJsonObject out;
    m_rcc->executeEvent({{"task", KxRemoteCommands::kSpotifySettingsSetInfo}, {"payload", payload}}, out);
    // Storing leaves the reply alone, so the caller gets no confirmation in it.
    QCOMPARE(out, QJsonObject());
    m_rcc->executeEvent({{"task", KxRemoteCommands::kSpotifySettingsGetInfo}}, out);
    QCOMPARE(out, (QJsonObject{{"payload", payload}}));

    // A socket client can neither read nor overwrite the credentials.
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    c.send(R"({"task":"remote.command.spotify.get.info"})");
    c.send(R"({"task":"remote.command.spotify.set.info","payload":{"access token":"evil"}})");
    QVERIFY(c.sync());
    const QStringList replies = c.take();
    QCOMPARE(replies, (QStringList{R"({"error":"Not permitted","task":"remote.command.spotify.get.info"})",
                                   R"({"error":"Not permitted","task":"remote.command.spotify.set.info"})"}));
    // Still one, from the in-process call above: the socket's request was turned down before it
    // reached the settings.
    QCOMPARE(m_settings.setCalls, 1);
    QCOMPARE(m_settings.spotify, payload);

    // A set request without payload stores the empty values.
    m_rcc->executeEvent({{"task", KxRemoteCommands::kSpotifySettingsSetInfo}}, out);
    out = {};
    m_rcc->executeEvent({{"task", KxRemoteCommands::kSpotifySettingsGetInfo}}, out);
    const QJsonObject stored = out.value("payload").toObject();
    QCOMPARE(stored.size(), 9);
    // The fallbacks -1 here and "x" below would appear if a key were missing or had the wrong
    // type, which tells a stored empty value from an absent one.
    QCOMPARE(stored.value("version").toInt(-1), 0);
    QCOMPARE(stored.value("access token").toString("x"), QString());
}

void TestRemoteCommandController::executeEventOthers()
{
    // The key already present shows whether executeEvent leaves the caller's reply intact.
    QJsonObject out{{"keep", 1}};
    // A forwarded name is not passed on by executeEvent, so the dispatcher stays without calls;
    // that route belongs to dispatchEvent.
    m_rcc->executeEvent({{"task", KxRemoteCommands::kQueryMonitor}}, out);
    m_rcc->executeEvent({{"task", "no.such"}}, out);
    QCOMPARE(out, (QJsonObject{{"keep", 1}}));
    QCOMPARE(m_dispatcher.calls.size(), 0);

    m_rcc->executeEvent({{"task", KxRemoteCommands::kEnterGroup}, {"groupId", "g"}, {"id", "i"}}, out);
    // The handler's result is added beside the caller's own key. No "task" appears, because only
    // processTask puts one into the reply.
    QCOMPARE(out, (QJsonObject{{"keep", 1}, {"success", QJsonObject{{"id", "i"}}}}));
}

void TestRemoteCommandController::mixerParams()
{
    Client sub, other;
    QVERIFY(sub.openAndGreet(m_rcc->listeningPort()));
    QVERIFY(other.openAndGreet(m_rcc->listeningPort()));
    sub.send(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.audio.mixer.params"})");
    QVERIFY(sub.sync());
    sub.take();
    other.take();

    // Stored without a push, so the subscriber must see only the frame with the value 2.
    m_rcc->setMixerParams({{"v", 1}}, false);
    m_rcc->setMixerParams({{"v", 2}}, true);
    QVERIFY(sub.sync());
    QVERIFY(other.sync());
    // This push is marked by "method" and "params" and has no "task" key.
    QCOMPARE(sub.take(), QStringList{R"({"method":"UpdateMixerParams","params":{"v":2}})"});
    QCOMPARE(other.take(), QStringList());
}

void TestRemoteCommandController::dispatchEventWithoutSocket()
{
    // Registered to prove the bypass: dispatchEvent emits straight to the dispatcher and consults
    // no handler map.
    m_rcc->addExternalTaskHandler("anything", [](QWebSocket&, const QJsonObject&) { QFAIL("not consulted"); });
    m_rcc->dispatchEvent({{"task", KxRemoteCommands::kSpotifyThrottledWarning}});
    m_rcc->dispatchEvent({{"task", "anything"}});
    QCOMPARE(m_dispatcher.calls.size(), 2);
    // The null socket marks a command that came from inside the process.
    QCOMPARE(m_dispatcher.calls.at(0).first, nullptr);
    QCOMPARE(m_dispatcher.calls.at(0).second.value("task").toString(), KxRemoteCommands::kSpotifyThrottledWarning);
    QCOMPARE(m_dispatcher.calls.at(1).second.value("task").toString(), QStringLiteral("anything"));
}

void TestRemoteCommandController::destructionClosesClients()
{
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    m_rcc.reset();
    QTRY_VERIFY_WITH_TIMEOUT(c.closed, kWaitMs);
    // The normal code comes from the explicit close in the destructor and differs from the codes
    // used for a quit and for a refused client.
    QCOMPARE(c.socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
}

void TestRemoteCommandController::quittingRefusesEveryRequest_data()
{
    // acts: whether a handler outside the server runs for it when served.
    QTest::addColumn<QString>("task");
    QTest::addColumn<int>("acts");
    QTest::newRow("forwarded to the application") << KxRemoteCommands::kQueryMixerVolume << 1;
    QTest::newRow("a library's handler") << QStringLiteral("plugin.task") << 1;
    // Zero, because subscribing is handled inside the server and reaches neither the counting
    // handler nor the dispatcher.
    QTest::newRow("the server's own") << KxRemoteCommands::kSubscribeSubject << 0;
    QTest::newRow("unknown") << QStringLiteral("no.such.task") << 0;
}

// Once the application quits, a connected client's request of any kind is
// answered at once with the refusal and reaches no handler; afterwards (an
// application object whose loop runs again) it is served again.
void TestRemoteCommandController::quittingRefusesEveryRequest()
{
    QFETCH(QString, task);
    QFETCH(int, acts);
    int handled = 0;
    m_rcc->addExternalTaskHandler("plugin.task", [&](QWebSocket&, const QJsonObject&) { ++handled; });
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    m_rcc->setQuitting(true);
    // The same request text serves each row; only the subscription reads the subject, and the
    // others ignore it.
    const QString request = compact({{"task", task}, {"subject", "s"}});
    c.send(request);
    const QString refusal =
        compact({{"task", task}, {"error", QString::fromLatin1(RemoteCommandController::kQuittingError)}});
    // Waits for the frame itself, since sync() cannot succeed while the server is refusing
    // requests.
    QTRY_VERIFY_WITH_TIMEOUT(!c.frames.isEmpty(), kWaitMs);
    QCOMPARE(c.take(), QStringList{refusal});
    QCOMPARE(handled, 0);
    QCOMPARE(m_dispatcher.calls.size(), 0);
    // Quitting refuses requests but leaves existing connections open, which is what allows the
    // same client to be served again below.
    QVERIFY(!c.closed);

    m_rcc->setQuitting(false);
    c.send(request);
    QVERIFY(c.sync());
    QVERIFY(!c.take().contains(refusal));
    // At most one of the two counters moves. The library task gives 1 + 0, the forwarded one 0 +
    // 1, and the other two rows 0 + 0.
    QCOMPARE(handled + int(m_dispatcher.calls.size()), acts);
}

void TestRemoteCommandController::quittingClosesNewConnectionsAndRefusesInProcess()
{
    m_rcc->setQuitting(true);
    Client late;
    // Opened without waiting for a greeting, because none is sent: the connection is accepted and
    // closed at once.
    late.open(m_rcc->listeningPort(), kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(late.closed, kWaitMs);
    QCOMPARE(late.frames, QStringList());
    // The secret is right, so this code shows that the quit is tested before the client is
    // admitted.
    QCOMPARE(late.socket.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);

    QJsonObject out;
    m_rcc->executeEvent({{"task", KxRemoteCommands::kEnterGroup}, {"groupId", "g"}, {"id", "i"}}, out);
    QCOMPARE(out, (QJsonObject{{"error", QString::fromLatin1(RemoteCommandController::kQuittingError)}}));
    // In-process events are dropped too. Having no reply object, the caller is not told.
    m_rcc->dispatchEvent({{"task", KxRemoteCommands::kSpotifyThrottledWarning}});
    QCOMPARE(m_dispatcher.calls.size(), 0);
}

void TestRemoteCommandController::webOriginRefused_data()
{
    QTest::addColumn<QString>("origin");
    QTest::newRow("https") << "https://example.com";
    // A page served from the same machine carries an Origin as well and gets no exception.
    QTest::newRow("http") << "http://127.0.0.1:8080";
    QTest::newRow("upper case") << "HTTPS://EXAMPLE.COM";
    // Browsers send the literal text "null" for opaque origins, so it has to count as an Origin
    // and not as the lack of one.
    QTest::newRow("opaque null") << "null";
    QTest::newRow("local file") << "file://";
    QTest::newRow("browser extension") << "chrome-extension://abcdefghijklmnop";
    QTest::newRow("other extension") << "moz-extension://0f4f6c1e-1c1e-4f6c-9c1e-0f4f6c1e1c1e";
}

void TestRemoteCommandController::webOriginRefused()
{
    QFETCH(QString, origin);
    // Even with the right secret, a handshake that carries a web Origin is refused.
    Client c(origin);
    c.open(m_rcc->listeningPort(), kSecret);
    // The handshake is refused before the upgrade, so either sign, the disconnected signal or the
    // unconnected state, ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(c.closed || c.socket.state() == QAbstractSocket::UnconnectedState, kWaitMs);
    // That something does not happen cannot be waited for by a condition; this short pause gives a
    // late signal or frame the chance to show up.
    QTest::qWait(50);
    QVERIFY(!c.wasConnected);
    QCOMPARE(c.frames, QStringList());
    QCOMPARE(m_rcc->clients().size(), 0);

    // A client without an Origin is still served.
    Client ok;
    QVERIFY(ok.openAndGreet(m_rcc->listeningPort()));
}

void TestRemoteCommandController::secretRequired_data()
{
    QTest::addColumn<QByteArray>("secret");
    QTest::newRow("none") << QByteArray();
    // Differs from the real secret only in the case of its last letter, so a comparison that stops
    // early or ignores case would let it through.
    QTest::newRow("wrong") << QByteArray("0123456789abcdef-run-secreT");
    // Together with the longer one below, this shows that a shared beginning is not enough; the
    // lengths must agree too.
    QTest::newRow("prefix") << kSecret.left(8);
    QTest::newRow("longer") << kSecret + "x";
}

void TestRemoteCommandController::secretRequired()
{
    QFETCH(QByteArray, secret);
    Client c;
    c.open(m_rcc->listeningPort(), secret);
    // Whatever it sends right away is never answered.
    connect(&c.socket, &QWebSocket::connected, &c, [&c] { c.send(R"({"task":"no.such.name"})"); });
    // Unlike an Origin, a wrong secret is found only after the upgrade. The client does connect,
    // sends its request and is then closed without an answer.
    QTRY_VERIFY_WITH_TIMEOUT(c.closed, kWaitMs);
    QTest::qWait(50);
    QCOMPARE(c.frames, QStringList());
    // No record is made for a refused client, so pushes cannot reach it either.
    QCOMPARE(m_rcc->clients().size(), 0);
    QCOMPARE(m_dispatcher.calls.size(), 0);
}

void TestRemoteCommandController::floodDoesNotStarveOthers()
{
    Client flooder, other;
    QVERIFY(flooder.openAndGreet(m_rcc->listeningPort()));
    QVERIFY(other.openAndGreet(m_rcc->listeningPort()));
    flooder.take();
    other.take();

    // Keep the log of rejected frames out of the test output.
    static int logged = 0;
    // The counter is static because a message handler is a plain function pointer, so the lambda
    // cannot capture anything.
    logged = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++logged; });

    // 8192 opening braces stay far below the size limit but do not parse, so each such frame costs
    // a failed parse and a log line.
    const QString big = QString(8 * 1024, QLatin1Char('{'));
    QElapsedTimer timer;
    timer.start();
    // The 3000 frames fall into four kinds of 750 each. Three kinds are rejected and logged, 2250
    // in all; the fourth is an object without a task and is answered with an error, 750 times.
    for (int i = 0; i < 3000; ++i) {
        switch (i % 4) {
        case 0: flooder.send(QStringLiteral("garbage %1").arg(i)); break;
        case 1: flooder.send(QStringLiteral("[%1]").arg(i)); break;
        case 2: flooder.send(big); break;
        default: flooder.send(QStringLiteral(R"({"no":"task"})")); break;
        }
    }
    // Pushes the flood towards the server before the other client sends, so that its request
    // really competes with the backlog.
    flooder.socket.flush();
    other.send(R"({"task":"remote.command.enter.group","groupId":"g","id":"fast"})");
    const QString expected = R"({"success":{"id":"fast"},"task":"remote.command.enter.group"})";
    const bool answered = QTest::qWaitFor([&] { return other.frames.contains(expected); }, kWaitMs);
    const qint64 answeredAfter = timer.elapsed();

    // The flooder is still served once its frames are through.
    const bool floodDone = flooder.sync();
    const qint64 floodAfter = timer.elapsed();
    // The results are kept in variables and checked after this line, since a failing check returns
    // at once and would leave the counting handler installed.
    qInstallMessageHandler(previous);
    QVERIFY(answered);
    QVERIFY(floodDone);
    // The other client was answered while the flood was still being worked off.
    QVERIFY2(answeredAfter < floodAfter && answeredAfter < 3000,
             qPrintable(QStringLiteral("answered after %1 ms, flood done after %2 ms").arg(answeredAfter).arg(floodAfter)));
    QVERIFY(!flooder.closed);
    QCOMPARE(flooder.take().count(R"({"error":"No valid task"})"), 750);
    // A lower bound, because the handler counts every message that is logged during the flood and
    // not only the rejected frames.
    QVERIFY(logged >= 2250);
    QCOMPARE(m_rcc->clients().size(), 2);
}

// A message over the limit closes its own connection; another client keeps
// getting answers.
void TestRemoteCommandController::oversizeMessageClosesOnlyItsConnection()
{
    Client big, other;
    QVERIFY(big.openAndGreet(m_rcc->listeningPort()));
    QVERIFY(other.openAndGreet(m_rcc->listeningPort()));
    big.take();
    other.take();
    // The filler alone is as long as the limit, 16 * 1024 * 1024 = 16777216 characters, so the
    // JSON around it takes the message over.
    const QString payload(int(RemoteCommandController::kMaxIncomingMessageBytes), QLatin1Char('x'));
    big.send(QStringLiteral(R"({"task":"remote.command.enter.group","groupId":"g","id":"%1"})").arg(payload));
    // Twice the usual wait, as about 16 MiB have to travel first.
    QTRY_VERIFY_WITH_TIMEOUT(big.closed, 10000);
    QCOMPARE(big.socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    QCOMPARE(big.take(), QStringList());
    // The client may see the close before the server has removed its record, hence another wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_rcc->clients().size(), 1, kWaitMs);
    other.send(R"({"task":"remote.command.enter.group","groupId":"g","id":"small"})");
    QVERIFY(other.sync());
    QCOMPARE(other.take(), QStringList{R"({"success":{"id":"small"},"task":"remote.command.enter.group"})"});
    QVERIFY(!other.closed);
}

namespace {
// Qt calls a message handler on whichever thread logs, so the list shared with the pushing thread
// needs a lock.
QMutex g_warningsLock;
QStringList g_warnings;
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Ordinary debug and info lines are let go; anything more serious is kept, so that the test
    // can require that there was none.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    QMutexLocker lock(&g_warningsLock);
    g_warnings.append(message);
}
} // namespace

// Plug-in services push from threads of their own: the frames still go out
// on the server's thread, in order, and no socket is touched from elsewhere.
void TestRemoteCommandController::pushesFromOtherThreadsGoOutOnTheServerThread()
{
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.send(R"({"task":"remote.command.subscribe.subjects","subjects":["s","remote.subject.audio.mixer.params"]})");
    QVERIFY(c.sync());
    c.take();
    QList<QThread*> writers;
    QObject context;
    QWebSocket* serverSide = m_rcc->clients().first().socket;
    // The direct connection runs the lambda on the thread that emits. A queued one would report
    // the context's own thread and hide a write made from elsewhere.
    connect(serverSide, &QWebSocket::bytesWritten, &context, [&writers] { writers.append(QThread::currentThread()); },
            Qt::DirectConnection);

    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    RemoteCommandController* rcc = m_rcc.get();
    // The pushes come from a thread that owns no socket: n from 0 to 49 and then one mixer update,
    // 51 frames in all.
    std::unique_ptr<QThread> pusher(QThread::create([rcc] {
        for (int i = 0; i < 50; ++i)
            rcc->sendSubjectMessage("s", QJsonObject{{"n", i}});
        rcc->setMixerParams({{"v", 7}}, true);
    }));
    pusher->start();
    // The server's thread is blocked here, and the pusher can still finish because its calls are
    // only queued. A hop that waited for the server would hang at this point.
    QVERIFY(pusher->wait(kWaitMs));
    const bool arrived = QTest::qWaitFor([&c] { return c.frames.size() >= 51; }, kWaitMs);
    qInstallMessageHandler(previous);
    QVERIFY(arrived);
    QStringList expected;
    for (int i = 0; i < 50; ++i)
        expected << QStringLiteral(R"({"n":%1})").arg(i);
    expected << R"({"method":"UpdateMixerParams","params":{"v":7}})";
    // Compares the sequence, not just the content: the queued calls must run in the order in which
    // they were posted, with the mixer update last.
    QCOMPARE(c.take(), expected);
    QVERIFY(!writers.isEmpty());
    // At least one write was recorded, and each one has to come from the thread that runs this
    // test, which is also the controller's.
    for (QThread* t : std::as_const(writers))
        QCOMPARE(t, QThread::currentThread());
    // Qt logs a warning when socket internals are used from a foreign thread, so an empty list
    // supports the check above.
    QCOMPARE(g_warnings, QStringList());
}

// A long enter-group request is logged shortened.
void TestRemoteCommandController::enterGroupLogIsBounded()
{
    Client c;
    QVERIFY(c.openAndGreet(m_rcc->listeningPort()));
    c.take();
    // Static for the same reason as any state of a message handler here: the function pointer
    // cannot carry captures.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });
    // The line in question is a debug message; with the category switched off it would not be
    // logged, and there would be nothing to measure.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    c.send(QStringLiteral(R"({"task":"remote.command.enter.group","groupId":"g","id":"%1"})")
               .arg(QString(100000, QLatin1Char('i'))));
    const bool synced = c.sync();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Checked only after the handler and the filter rules are restored, so a failure does not
    // affect later tests.
    QVERIFY(synced);
    const QStringList lines = logged.filter(QStringLiteral("onEnterGroup"));
    QCOMPARE(lines.size(), 1);
    // The request is over 100000 characters long, but only 256 of them and three dots are logged.
    // With the short label in front this stays well below 400.
    QVERIFY2(lines.first().size() < 400, qPrintable(QString::number(lines.first().size())));
}

void TestRemoteCommandController::delegatesAgainstServer()
{
    // The application's own delegates find the server through what init published.
    KxMixerPluginDelegate delegate;
    QSignalSpy responses(&delegate, &KxMixerPluginDelegate::response);
    delegate.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, kWaitMs);
    QCOMPARE(responses.at(0).first().toJsonObject(),
             (QJsonObject{{"task", "remote.command.register.to.server"}, {"success", true}}));

    delegate.subscribeSubject(KxRemoteSubjects::kSubjectMixerMute);
    // The second response is the answer to the subscription. Waiting for it ensures that the
    // subject is registered before the push below.
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 2, kWaitMs);
    m_rcc->sendSubjectMessage(KxRemoteSubjects::kSubjectMixerMute, {{"task", "remote.command.subject.message"}});
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 3, kWaitMs);
    QCOMPARE(responses.at(2).first().toJsonObject(), (QJsonObject{{"task", "remote.command.subject.message"}}));

    // Without an answer from the dispatcher the number of responses stays at three, which the
    // later counts build on.
    m_dispatcher.answer = false;
    delegate.updateMixerMute(true, QJsonArray{0, 1});
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher.calls.size(), 1, kWaitMs);
    QCOMPARE(m_dispatcher.calls.at(0).second,
             (QJsonObject{{"task", "remote.command.update.mixer.mute"}, {"muted", true}, {"mixers", QJsonArray{0, 1}}}));

    // The server goes away and a new one comes (new port, same secret):
    // connecting again reaches it.
    m_rcc.reset();
    // Lets the event loop run, so the delegate notices that its connection has ended.
    QTest::qWait(50);
    // Called while no server exists. It must not stop the delegate from connecting again below.
    delegate.queryMonitor();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, &m_settings, kSecret);
    // Publishes the new port through the proxy, where the delegate finds it on its next
    // connectToServer().
    QVERIFY(m_rcc->init());
    m_rcc->attachDispatcher(&m_dispatcher);
    delegate.connectToServer();
    // The fourth response is the greeting of the new server, which shows that the delegate left
    // the old port behind.
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 4, kWaitMs);
    QCOMPARE(responses.at(3).first().toJsonObject().value("task").toString(), KxRemoteCommands::kRegisterToServer);
    QCOMPARE(m_rcc->clients().size(), 1);
}

void TestRemoteCommandController::libraryTokenIsHmacOfName()
{
    // HMAC-SHA256 test vector (key "Jefe"): the name is the message.
    QCOMPARE(RemoteRunSecret::libraryToken(QStringLiteral("what do ya want for nothing?"), "Jefe"),
             QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    // Keyed with the run's own token key, which is not the secret every
    // library and client holds.
    QCOMPARE(RemoteRunSecret::tokenKey().size(), 64);
    // Two calls must return the same key; one drawn anew each time would make every token already
    // given out useless.
    QCOMPARE(RemoteRunSecret::tokenKey(), RemoteRunSecret::tokenKey());
    QVERIFY(RemoteRunSecret::tokenKey() != RemoteRunSecret::value());
    // The form without a key has to be the same as passing the token key explicitly.
    QCOMPARE(RemoteRunSecret::libraryToken(QStringLiteral("BridgeTwitch")),
             RemoteRunSecret::libraryToken(QStringLiteral("BridgeTwitch"), RemoteRunSecret::tokenKey()));
    QVERIFY(RemoteRunSecret::libraryToken(QStringLiteral("BridgeTwitch"))
            != RemoteRunSecret::libraryToken(QStringLiteral("BridgeTwitch"), RemoteRunSecret::value()));
    // The name is the hashed message, so two libraries get different tokens from the same key.
    QVERIFY(RemoteRunSecret::libraryToken(QStringLiteral("BridgeTwitch"))
            != RemoteRunSecret::libraryToken(QStringLiteral("BridgeYouTube")));
}

void TestRemoteCommandController::ownedMessagesReachOnlyTheBoundLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QString>("bound");
    // Uses the key of this process, the one that the controller under test checks against.
    const QByteArray twitch = RemoteRunSecret::libraryToken("BridgeTwitch");
    QTest::newRow("library with its token") << "BridgeTwitch" << twitch << "BridgeTwitch";
    // Neither header carries a value, which is the ordinary case of a client that belongs to no
    // library.
    QTest::newRow("run secret only") << "" << QByteArray() << "";
    // Has the right length of 64, so it has to be rejected for its content.
    QTest::newRow("forged token") << "BridgeTwitch" << QByteArray(64, 'a') << "";
    QTest::newRow("another library's token")
        << "BridgeTwitch" << RemoteRunSecret::libraryToken("BridgeYouTube") << "";
    // What a holder of the run secret could compute for itself.
    QTest::newRow("token keyed with the run secret")
        << "BridgeTwitch" << RemoteRunSecret::libraryToken("BridgeTwitch", kSecret) << "";
    QTest::newRow("token keyed with the process's secret")
        << "BridgeTwitch" << RemoteRunSecret::libraryToken("BridgeTwitch", RemoteRunSecret::value()) << "";
    QTest::newRow("token of another run")
        << "BridgeTwitch" << RemoteRunSecret::libraryToken("BridgeTwitch", "another-secret") << "";
    // The first 63 of 64 correct characters, so a match on the beginning must not bind the client.
    QTest::newRow("token cut short") << "BridgeTwitch" << twitch.left(63) << "";
    // The binding itself succeeds, but the messages below are meant for the other library, so this
    // client must not receive them.
    QTest::newRow("other library bound") << "BridgeYouTube" << RemoteRunSecret::libraryToken("BridgeYouTube")
                                         << "BridgeYouTube";
}

void TestRemoteCommandController::ownedMessagesReachOnlyTheBoundLibrary()
{
    QFETCH(QString, library);
    QFETCH(QByteArray, token);
    QFETCH(QString, bound);

    Client c;
    // A token that does not match keeps the connection of a run-secret
    // holder, unbound.
    QVERIFY(c.openAndGreet(m_rcc->listeningPort(), kSecret, library, token));
    QCOMPARE(m_rcc->clients().size(), 1);
    QCOMPARE(m_rcc->clients().at(0).library, bound);
    // Each row subscribes to the right subject, so whether the message arrives depends on the
    // binding alone.
    c.send(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.twitch.token.events"})");
    QVERIFY(c.sync());
    c.take();

    const QJsonObject message{{"task", "remote.command.update.twitch.token"}, {"params", QJsonObject{{"token", "t"}}}};
    m_rcc->sendOwnedSubjectMessage("BridgeTwitch", "remote.subject.twitch.token.events", message);
    // The right library but a subject nobody subscribed to: being bound does not replace the
    // subscription.
    m_rcc->sendOwnedSubjectMessage("BridgeTwitch", "remote.subject.other", message);
    // An empty library equals the field of an unbound client, so this call must be dropped before
    // any comparison.
    m_rcc->sendOwnedSubjectMessage("", "remote.subject.twitch.token.events", message);
    QVERIFY(c.sync());
    QCOMPARE(c.take(), bound == "BridgeTwitch" ? QStringList{compact(message)} : QStringList());

    // From the quit on nothing of the accounts is handed on; a subject
    // message that is no library's own still goes out.
    m_rcc->setQuitting(true);
    // The guard also runs when a check below fails and returns early.
    const auto serveAgain = qScopeGuard([this] { m_rcc->setQuitting(false); });
    m_rcc->sendOwnedSubjectMessage("BridgeTwitch", "remote.subject.twitch.token.events", message);
    const QJsonObject status{{"task", "remote.command.update.twitch.status"}};
    m_rcc->sendSubjectMessage("remote.subject.twitch.token.events", status);
    // sync() gets no echo during a quit, so the status message acts as the marker. It was sent
    // after the owned one on the same connection; arriving alone, it proves that the owned one was
    // dropped.
    QVERIFY(QTest::qWaitFor([&] { return !c.frames.isEmpty(); }, kWaitMs));
    QCOMPARE(c.take(), QStringList{compact(status)});
}

void TestRemoteCommandController::delegatesPresentTheirLibrary()
{
    KxVantorProxy* proxy = KxVantorProxy::getInstance();
    // Set before the delegate connects, because name and token are presented in the handshake and
    // the server reads them only once.
    proxy->setLibrary(QStringLiteral("BridgeTwitch"));
    proxy->setLibraryToken(RemoteRunSecret::libraryToken("BridgeTwitch"));
    KxMixerPluginDelegate delegate;
    QSignalSpy responses(&delegate, &KxMixerPluginDelegate::response);
    delegate.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, kWaitMs);
    // The proxy outlives this test, so both values are cleared again; delegates in later tests
    // would otherwise present this library.
    proxy->setLibrary(QString());
    proxy->setLibraryToken(QByteArray());
    QCOMPARE(m_rcc->clients().size(), 1);
    QCOMPARE(m_rcc->clients().at(0).library, QStringLiteral("BridgeTwitch"));
}

// Runs the tests with a QCoreApplication, which supplies the event loop that the sockets need
// without requiring a display.
QTEST_GUILESS_MAIN(TestRemoteCommandController)
#include "tst_remote_command_controller.moc"
