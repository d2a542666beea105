// The widget protocol's connection controller, served from a WebSocket
// server of the test's own on 127.0.0.1 that hands it sockets, frames and
// closed sockets as the package server does; real clients hold the launch
// tokens the controller issued, and a recording owner answers the sound and
// file requests. One case runs through the real package server.

#include "plugins/widgetpackage/WidgetPackageController.h"

#include "plugins/api/IWidgetPackageSystem.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"

#include "constants/KxWidgetProtocol.h"
#include "remote/RemoteCommandController.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtNetwork/QHostAddress>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <functional>
#include <memory>

#include "ControllerBehindServer.h"
#include "WidgetPackageTestLog.h"

namespace {

// Checks which frames, forwarded requests, log lines and connection records the widget controller
// produces for registrations, events, relays, owner requests and closed connections. A Harness
// wires the controller to sockets, and its Clients register with issued tokens before a case feeds
// in a frame over a socket or by a direct call. Client::exchange() ends a batch with a ping, so
// the frames before the mark are the outcome and an empty list means nothing was sent. Requests
// leave the controller by two signals, one recorded in Harness::forwarded, the other answered by
// Owner while the emit still runs.
constexpr int kWaitMs = 10000;
// Neither marker is JSON: the harness answers the ping before it parses anything, so the
// controller never sees one. A WebSocket keeps the order of its messages, so the mark arrives
// behind whatever the controller sent on that socket while handling the earlier frames.
const QString kPing = QStringLiteral("--ping--");
const QString kMark = QStringLiteral("--mark--");


// QJsonObject keeps its keys sorted, so equal objects give equal text: {"n":1,"id":"A"} comes out
// as {"id":"A","n":1}. The relay cases rely on this when they compare a received frame with
// compact() of the request sent.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is no JSON object yields an empty object instead of an error, so a malformed frame
// shows up as a failed comparison or an unsupported method.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The id is 7 while the controller's own results and notices carry 0, so a relayed request that
// had been rebuilt on the way would differ from the one sent.
QJsonObject request(const QString& method, const QJsonObject& params)
{
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("method"), method},
                       {QStringLiteral("params"), params},
                       {QStringLiteral("id"), 7}};
}

QJsonObject registration(const QString& method, const QString& id, const QString& token)
{
    QJsonObject params{{QStringLiteral("id"), id}};
    // A null token leaves the key out altogether, whereas an empty one that is not null would
    // still be sent as "". The "none" rows of refusedRegistrations() depend on the difference.
    if (!token.isNull())
        params.insert(QStringLiteral("token"), token);
    return request(method, params);
}

// These expected frames are compared as text, so their keys must stand in the sorted order that
// QJsonDocument writes: id, jsonrpc, result.
QString resultFrame(const QString& method)
{
    return QStringLiteral(R"({"id":0,"jsonrpc":"2.0","result":"%1"})").arg(method);
}

QString noticeFrame(const QString& method, const QString& id)
{
    // The two-argument arg() fills both places in one pass, so a percent sign inside the method
    // could not be taken for the place of the id.
    return QStringLiteral(R"({"id":0,"jsonrpc":"2.0","method":"%1","params":{"id":"%2"}})").arg(method, id);
}

QString languageFrame(const QString& code)
{
    return QStringLiteral(R"({"id":0,"jsonrpc":"2.0","method":"kx.set.current.language","params":{"language":"%1"}})")
        .arg(code);
}

// A package's side of one connection.
class Client : public QObject
{
public:
    // The signals are latched into flags and a list because the tests poll with qWaitFor(); a
    // signal that came before the wait began still counts.
    Client()
    {
        connect(&socket, &QWebSocket::connected, this, [this] { connected = true; });
        connect(&socket, &QWebSocket::disconnected, this, [this] { closed = true; });
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) { frames.append(text); });
    }

    // Sends the frames, then a ping the serving side answers once it has
    // handled them; returns what arrived before the answer.
    QStringList exchange(const QList<QJsonObject>& messages = {})
    {
        for (const QJsonObject& message : messages)
            socket.sendTextMessage(compact(message));
        // The ping goes last and on the same socket, so its answer proves that the harness has
        // already passed the messages before it to the controller.
        socket.sendTextMessage(kPing);
        // A close ends the wait as well, because a closed connection can never deliver the mark.
        // On a timeout the returned text matches no expected list; an empty list would let the
        // cases that expect silence pass by mistake.
        if (!QTest::qWaitFor([this] { return frames.contains(kMark) || closed; }, kWaitMs))
            return {QStringLiteral("<no answer>")};
        QStringList before;
        // Frames up to the mark are taken out and later ones stay for the next call. With {result,
        // language, mark} queued, the caller gets {result, language} and the queue is empty; after
        // a close without a mark, everything that arrived is returned.
        while (!frames.isEmpty()) {
            const QString frame = frames.takeFirst();
            if (frame == kMark)
                break;
            before.append(frame);
        }
        return before;
    }

    bool connected = false;
    bool closed = false;
    // Text frames in order of arrival, the mark included until exchange() takes it out. Frames
    // caused by other clients collect here too, which is why tests call exchange() with no
    // messages either to read them or to discard them.
    QStringList frames;
    // Last, so that it goes first.
    QWebSocket socket;
};

// What the owner of the controller does with the sound and file requests.
struct Owner
{
    // Events in the order they came in, nested ones after the one they interrupted.
    QList<QJsonObject> asked;
    // Copied into the result of every request served, the forceStopDevice ones included; left
    // empty, it changes nothing in the result.
    QJsonObject answer;
    // Runs once, inside the next request served, and stands for the time an owner spends before it
    // answers.
    std::function<void()> during;

    // Runs within the controller's emit through a direct connection, so whatever is put into
    // `result` is there when the emit returns. The event is recorded before the action runs, and
    // the answer is filled in after it, as with a dialog that blocks until the user chooses.
    void serve(const QJsonObject& event, QJsonObject& result)
    {
        asked.append(event);
        // Taken out first: it may be what a nested request runs into.
        const std::function<void()> action = std::exchange(during, nullptr);
        if (action)
            action();
        // Keys are inserted one by one, so entries already in the result stay unless the answer
        // has the same key.
        for (auto it = answer.constBegin(); it != answer.constEnd(); ++it)
            result.insert(it.key(), it.value());
    }
    // Reads the uuid from the top level of the event, not from its params. Order and repetitions
    // are kept, so a connection stopped twice would show as two entries.
    QStringList stops() const
    {
        QStringList uuids;
        for (const QJsonObject& event : asked)
            if (event.value(QStringLiteral("method")).toString() == QLatin1String("forceStopDevice"))
                uuids.append(event.value(QStringLiteral("uuid")).toString());
        return uuids;
    }
};

// The controller behind a loopback server of the test's own.
class Harness : public QObject
{
public:
    Harness()
    {
        // Without init() the controller knows no request methods, as tables() shows, and the
        // frames below would be refused as unsupported.
        controller.init();
        // Differs from the default en_us, so a language frame with de_de proves that the
        // controller sends its current setting.
        controller.setLanguageCode(QStringLiteral("de_de"));
        connect(&controller, &WidgetPackageController::widgetRequest, this,
                [this](const QJsonObject& event) { forwarded.append(event); });
        // The result is passed by reference and read after the emit, so the slot has to run at
        // once in the emitting thread. A queued call could not hand its answer back.
        connect(
            &controller, &WidgetPackageController::mimicBackdoor, this,
            [this](const QJsonObject& event, QJsonObject& result) { owner.serve(event, result); },
            Qt::DirectConnection);
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied until
            // it returns null.
            while (QWebSocket* socket = server.nextPendingConnection()) {
                // As a child of the server, a socket that nobody deleted earlier goes with the
                // server at the latest.
                socket->setParent(&server);  // the server hands the socket over
                accepted.append(socket);
                connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
                    // Answered here, ahead of the controller, so the exchange also works for a
                    // connection that has not registered or was refused.
                    if (text == kPing) {
                        socket->sendTextMessage(kMark);
                        return;
                    }
                    QJsonObject message = parse(text);
                    controller.handleRequest(socket, message);
                });
                // The controller is told first. When it returns false it holds no record of the
                // socket, as for a client that never registered, and the harness disposes of it;
                // otherwise the socket is left to the controller. deleteLater() is needed because
                // the socket is still emitting its own signal.
                connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                    if (!controller.disconnet(socket))
                        socket->deleteLater();
                });
            }
        });
        // Port 0 lets the system pick a free one, which connectClient() then reads back through
        // serverPort(). The result is kept in a flag so that a test can check it.
        listening = server.listen(QHostAddress(QHostAddress::LocalHost), 0);
    }
    // Members go in reverse order, so owner, forwarded and accepted are destroyed before the
    // server closes its sockets. The slots would still be connected then, since the QObject base
    // goes last, and would write into destroyed members unless they are cut off here.
    ~Harness() override
    {
        // Connections closing as the members go reach nobody.
        QObject::disconnect(&controller, nullptr, this, nullptr);
        // Sockets deleted during the test have left null pointers behind and are skipped. The
        // disconnect covers just the connections that have the harness as receiver.
        for (const QPointer<QWebSocket>& socket : std::as_const(accepted))
            if (socket)
                QObject::disconnect(socket, nullptr, this, nullptr);
    }

    // A connected client and the socket the controller is handed for it.
    std::pair<Client*, QWebSocket*> connectClient()
    {
        // The client is a child of the harness, so it is deleted by the QObject base after the
        // members, when the server has already gone.
        auto* client = new Client;
        client->setParent(this);
        // Counted before opening, so that a socket accepted earlier cannot be mistaken for the new
        // one. The list never shrinks: a deleted socket leaves a null entry.
        const qsizetype before = accepted.size();
        client->socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())));
        // The two ends finish the handshake in different turns of the event loop, so both are
        // awaited. Connecting one client at a time is what makes accepted.last() the partner of
        // this client; a timeout gives a null socket.
        if (!QTest::qWaitFor([&] { return client->connected && accepted.size() > before; }, kWaitMs))
            return {client, nullptr};
        return {client, accepted.last()};
    }

    // A client registered under `id` with the token issued for it.
    Client* registered(const QString& method, const QString& id)
    {
        auto [client, socket] = connectClient();
        // The token is kept per id, so a widget and its property page registered one after the
        // other present the same one.
        if (!tokens.contains(id))
            tokens.insert(id, controller.issueLaunchToken(id));
        // The replies to the registration are thrown away and its success is not checked here.
        // Frames that it causes for other clients stay in their queues; a widget registered before
        // its property page still holds a kx.property.connected notice.
        client->exchange({registration(method, id, tokens.value(id))});
        return client;
    }

    // Declared first and therefore destroyed last of the members, after the server and the sockets
    // that are its children.
    WidgetPackageController controller;
    QWebSocketServer server{QStringLiteral("test"), QWebSocketServer::NonSecureMode};
    // Guarded pointers, because sockets are deleted by the harness, by the controller's handling
    // of a close, or with the server.
    QList<QPointer<QWebSocket>> accepted;
    QHash<QString, QString> tokens;
    // Requests the controller passed on through widgetRequest. They are recorded only, never
    // answered.
    QList<QJsonObject> forwarded;
    Owner owner;
    bool listening = false;
};

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which runs once per row
// with a new Harness. What the cases share is the log and the message handler.
class TestWidgetPackageProtocol : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void tables();
    void registerWidgetAlone();
    void registerPropertyAndReconnect();
    void repeatedRegistrationOnOneSocket();
    void registrationAfterClose();
    void refusedRegistrations_data();
    void refusedRegistrations();
    void singletonEntrySpeaksForItsClients();
    void eventTasks_data();
    void eventTasks();
    void badEvents_data();
    void badEvents();
    void forwardedRequests_data();
    void forwardedRequests();
    void setImageGoesToMonitor();
    void badRequests_data();
    void badRequests();
    void relays();
    void foreignAndUnregisteredRequests();
    void soundAndFileAnswers_data();
    void soundAndFileAnswers();
    void answersNeedThePluginClient();
    void deleteConfirmationAnswer();
    void closingAndReset();
    void clientGoneDuringNestedLoop();
    void throughPackageServer();
};

void TestWidgetPackageProtocol::initTestCase()
{
    // Debug lines are switched on so that the checks on the log see them too, such as the one that
    // no line contains a launch token.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.widgetpackage.debug=true"));
    // The earlier handler is kept so that cleanupTestCase() can put it back.
    g_previous = qInstallMessageHandler(captureLog);
}

void TestWidgetPackageProtocol::init()
{
    // Qt Test calls this before each test function and each data row, so lines logged by one row
    // cannot count in the next.
    g_log.clear();
}

void TestWidgetPackageProtocol::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

void TestWidgetPackageProtocol::tables()
{
    using namespace KxWidgetProtocol;
    // The constants are listed by hand. If a constant is added and kConstantCount raised with it,
    // the size check fails until this list has it too.
    const QStringList vocabulary{
        kWidgetKeyUp, kWidgetKeyDown, kWidgetTriggered, kSetCurrentLanguage, kGetPayload, kUpdatePayload,
        kGetTitle, kUpdateTitle, kGetIcon, kUpdateIcon, kGetTextFont, kUpdateTextFont, kSetPayload, kSetImage,
        kSetKeyDownEffect, kSetKeyUpEffect, kChangeState, kSendToWidget, kSendToProperty, kSendLog,
        kUpdateSoundOutputList, kGetSoundOutputList, kControlSound, kSelectAudioFile, kUpdateSelectFileName,
        kReviewFileInfo, kUpdateExistingFileInfo, kShowDeleteHintDialog, kBackDeleteOption, kRegisterWidget,
        kRegisterProperty, kWidgetConnected, kPropertyConnected, kWidgetsConnected, kClientWidgetCreated,
        kClientWidgetRemoved, kSingletonWidgetCreated};
    QCOMPARE(vocabulary.size(), kConstantCount);
    // A set drops repeated values, so two constants with the same text would make it smaller than
    // the list.
    QCOMPARE(QSet<QString>(vocabulary.cbegin(), vocabulary.cend()).size(), kConstantCount);
    // Checks the spelling at positions 0, 19, 27 and the end; the counts above say nothing about
    // the text itself.
    QCOMPARE(vocabulary.first(), QStringLiteral("kx.widget.key.up"));
    QCOMPARE(vocabulary.at(19), QStringLiteral("kx.send.log"));
    QCOMPARE(vocabulary.at(27), QStringLiteral("kx.show.delete.hint.dialog"));
    QCOMPARE(vocabulary.last(), QStringLiteral("kx.singleton.widget.created"));

    WidgetPackageController controller;
    QVERIFY(controller.requestMethods().isEmpty());
    controller.init();
    // Compared as a list, so the order of the methods is part of the expectation.
    // kx.show.delete.hint.dialog is absent, which is why badRequests() expects it to be refused as
    // unsupported.
    QCOMPARE(controller.requestMethods(),
             QStringList({"kx.register.widget", "kx.register.property", "kx.get.payload", "kx.get.title",
                          "kx.get.icon", "kx.get.text.font", "kx.set.payload", "kx.set.keydown.effect",
                          "kx.set.keyup.effect", "kx.change.state", "kx.set.image", "kx.send.to.property",
                          "kx.send.to.widget", "kx.send.log", "kx.control.sound", "kx.get.sound.output.list",
                          "kx.select.audio.file", "kx.review.fileinfo"}));
    QCOMPARE(controller.eventTypes(),
             QStringList({"orv.kx.plugin.event.key.up", "orv.kx.plugin.event.key.down",
                          "orv.kx.plugin.event.app.triggered", "orv.kx.plugin.event.did.receive.settings",
                          "orv.set.language", "kx.update.title", "kx.update.icon", "kx.update.text.font"}));
    QCOMPARE(controller.languageCode(), QStringLiteral("en_us"));
    // Compared as objects, so the order of the keys in the literal does not matter.
    QCOMPARE(WidgetPackageController::makeMethodObject(QStringLiteral("m")),
             parse(QStringLiteral(R"({"jsonrpc":"2.0","method":"m","id":0})")));
    // Nothing is compared here: with a null socket the call just has to return.
    WidgetPackageController::sendNotifyMessage(nullptr, QJsonObject{{"a", 1}});
}

void TestWidgetPackageProtocol::registerWidgetAlone()
{
    Harness h;
    QVERIFY(h.listening);
    auto [client, socket] = h.connectClient();
    QVERIFY(socket);
    const QString token = h.controller.issueLaunchToken(QStringLiteral("X"));
    QCOMPARE(token.size(), 64);
    // Sent as a real frame, as a package does.
    const QStringList frames =
        client->exchange({registration(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"), token)});
    // The result comes first and the language after it; the exact order is expected.
    QCOMPARE(frames, QStringList({R"({"id":0,"jsonrpc":"2.0","result":"kx.register.widget"})",
                                  languageFrame(QStringLiteral("de_de"))}));
    // A registering widget looks for a property page with the same id, and finding none is logged
    // as a warning. Other cases clear the log after registering for this reason.
    QCOMPARE(logMatching(QStringLiteral("warning unable to find property ")),
             QStringList{QStringLiteral("warning unable to find property X")});
    // The record has to be found both by its socket and by its id. The lookup by id distinguishes
    // case, so "x" does not find "X".
    QVERIFY(h.controller.findPlugin(socket));
    QCOMPARE(h.controller.findPlugin(QStringLiteral("X"))->socket, socket);
    QVERIFY(!h.controller.findPlugin(QStringLiteral("x")));
    // The token never reaches the log.
    for (const QString& line : std::as_const(g_log))
        QVERIFY2(!line.contains(token), qPrintable(line));
}

void TestWidgetPackageProtocol::registerPropertyAndReconnect()
{
    Harness h;
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    auto [property, propertySocket] = h.connectClient();
    QVERIFY(propertySocket);
    // A property page is told of a widget that is already there, its own result coming first. It
    // gets no language frame.
    QCOMPARE(property->exchange({registration(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"),
                                              h.tokens.value(QStringLiteral("X")))}),
             QStringList({resultFrame(QStringLiteral("kx.register.property")),
                          noticeFrame(QStringLiteral("kx.widget.connected"), QStringLiteral("X"))}));
    // The widget's own registration replies were already taken in registered(), so the notice is
    // all that is left in its queue.
    QCOMPARE(widget->exchange(), QStringList{noticeFrame(QStringLiteral("kx.property.connected"), QStringLiteral("X"))});
    QVERIFY(logMatching(QStringLiteral("warning unable to find plugin")).isEmpty());

    // The property page closes and opens again on a new socket: its result
    // and notice again, the widget is not told a second time.
    property->socket.close();
    // The record goes once the server side has seen the close. Registering again before that would
    // test a replacement on a live record instead of a reconnection.
    QVERIFY(QTest::qWaitFor([&] { return !h.controller.findProperty(QStringLiteral("X")); }, kWaitMs));
    // Closing a property page asks the owner to stop the sound of its id, just as closing a widget
    // does.
    QCOMPARE(h.owner.stops(), QStringList{QStringLiteral("X")});
    auto [again, againSocket] = h.connectClient();
    QCOMPARE(again->exchange({registration(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"),
                                           h.tokens.value(QStringLiteral("X")))}),
             QStringList({resultFrame(QStringLiteral("kx.register.property")),
                          noticeFrame(QStringLiteral("kx.widget.connected"), QStringLiteral("X"))}));
    // The record has to point to the new socket, otherwise later relays to the property page would
    // go to the closed one.
    QCOMPARE(h.controller.findProperty(QStringLiteral("X"))->socket, againSocket);
    // Compare registrationAfterClose(), where the widget reconnects and its property page is told
    // again.
    QCOMPARE(widget->exchange(), QStringList{});
}

void TestWidgetPackageProtocol::repeatedRegistrationOnOneSocket()
{
    Harness h;
    auto [client, socket] = h.connectClient();
    const QString x = h.controller.issueLaunchToken(QStringLiteral("X"));
    const QString y = h.controller.issueLaunchToken(QStringLiteral("Y"));
    const QStringList frames =
        client->exchange({registration(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"), x),
                          registration(KxWidgetProtocol::kRegisterWidget, QStringLiteral("Y"), y)});
    // Both registrations are answered, but the language is sent with the first one only.
    QCOMPARE(frames, QStringList({resultFrame(QStringLiteral("kx.register.widget")), languageFrame("de_de"),
                                  resultFrame(QStringLiteral("kx.register.widget"))}));
    // A socket stands for one id at a time: registering as Y drops X, and both lookups agree on Y
    // afterwards.
    QVERIFY(!h.controller.findPlugin(QStringLiteral("X")));
    QCOMPARE(h.controller.findPlugin(QStringLiteral("Y"))->socket, socket);
    QCOMPARE(h.controller.findPlugin(socket)->uuid, QStringLiteral("Y"));
}

void TestWidgetPackageProtocol::registrationAfterClose()
{
    Harness h;
    Client* first = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* property = h.registered(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"));
    // Takes the notice caused by the property page out of the queue and checks it on the way.
    QCOMPARE(first->exchange(), QStringList{noticeFrame(QStringLiteral("kx.property.connected"), QStringLiteral("X"))});
    first->socket.close();
    // Waits until the controller has dropped the old record; with it still in place the next
    // registration would not count as a first one.
    QVERIFY(QTest::qWaitFor([&] { return !h.controller.findPlugin(QStringLiteral("X")); }, kWaitMs));
    QCOMPARE(h.owner.stops(), QStringList{QStringLiteral("X")});

    // A new connection under X is a first registration: notice, result and
    // language; the property page, never told through its own record, is
    // told of the new widget.
    auto [second, socket] = h.connectClient();
    // The notice about the property page precedes the result here, the reverse of the order in
    // which a property page gets its own two frames.
    QCOMPARE(second->exchange({registration(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"),
                                            h.tokens.value(QStringLiteral("X")))}),
             QStringList({noticeFrame(QStringLiteral("kx.property.connected"), QStringLiteral("X")),
                          resultFrame(QStringLiteral("kx.register.widget")), languageFrame("de_de")}));
    QCOMPARE(h.controller.findPlugin(QStringLiteral("X"))->socket, socket);
    QCOMPARE(property->exchange(), QStringList{noticeFrame(QStringLiteral("kx.widget.connected"), QStringLiteral("X"))});
}

void TestWidgetPackageProtocol::refusedRegistrations_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("id");
    // The rows name the kind of token rather than its value, because tokens are issued anew inside
    // each run of the test.
    QTest::addColumn<QString>("token"); // "own", "other", "wrong", "none"

    const QString widget = KxWidgetProtocol::kRegisterWidget;
    const QString property = KxWidgetProtocol::kRegisterProperty;
    QTest::newRow("wrong token") << widget << "X" << "wrong";
    QTest::newRow("no token") << widget << "X" << "none";
    QTest::newRow("another instance's token") << widget << "X" << "other";
    QTest::newRow("property, another instance's token") << property << "X" << "other";
    QTest::newRow("property, no token") << property << "X" << "none";
    // "own" resolves to X's token for any id but R, so this row presents a valid token under an id
    // for which none was issued.
    QTest::newRow("id never launched") << widget << "Z" << "own";
    QTest::newRow("revoked") << widget << "R" << "own";
    // An empty id with X's token; the warning is then expected to end right after "for id ".
    QTest::newRow("no id") << widget << "" << "own";
}

void TestWidgetPackageProtocol::refusedRegistrations()
{
    QFETCH(QString, method);
    QFETCH(QString, id);
    QFETCH(QString, token);
    Harness h;
    const QString x = h.controller.issueLaunchToken(QStringLiteral("X"));
    const QString other = h.controller.issueLaunchToken(QStringLiteral("Y"));
    const QString revoked = h.controller.issueLaunchToken(QStringLiteral("R"));
    h.controller.revokeLaunchToken(QStringLiteral("R"));
    QString wrong = x;
    // Changes the first character alone: a leading a becomes b and anything else becomes a. The
    // result has the right length but always differs from the token issued.
    wrong[0] = x[0] == u'a' ? u'b' : u'a';
    const QString presented = token == QLatin1String("own")     ? (id == QLatin1String("R") ? revoked : x)
                              : token == QLatin1String("other") ? other
                              : token == QLatin1String("wrong") ? wrong
                                                                : QString();
    auto [client, socket] = h.connectClient();
    // The sender gets no error frame; the refusal is visible only in the log and in the missing
    // records.
    QCOMPARE(client->exchange({registration(method, id, presented)}), QStringList{});
    QVERIFY(!h.controller.findPlugin(socket));
    QVERIFY(!h.controller.findProperty(socket));
    const QStringList refused = logMatching(QStringLiteral("warning "));
    // Exactly one warning, so a refused registration must not go on to the search for its
    // counterpart, which would log a second one.
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().endsWith(QLatin1String("for id ") + id), qPrintable(refused.first()));
    // Refused, the connection still cannot speak.
    QCOMPARE(client->exchange({request(KxWidgetProtocol::kGetTitle, QJsonObject{{"id", id}})}), QStringList{});
    // The title request of the refused connection must not have been passed on.
    QVERIFY(h.forwarded.isEmpty());
}

void TestWidgetPackageProtocol::singletonEntrySpeaksForItsClients()
{
    Harness h;
    const QString entry = QStringLiteral("00000000-0000-0000-0000-00000000000e");
    const QString entryToken = h.controller.issueLaunchToken(entry);
    h.controller.addSingletonClient(entry, QStringLiteral("A"));
    h.controller.addSingletonClient(entry, QStringLiteral("B"));
    // A is entered a second time on purpose; the checks below expect the same behaviour as after
    // one entry.
    h.controller.addSingletonClient(entry, QStringLiteral("A"));

    auto [program, programSocket] = h.connectClient();
    program->exchange({registration(KxWidgetProtocol::kRegisterWidget, entry, entryToken)});
    QCOMPARE(h.controller.findPlugin(entry)->socket, programSocket);
    // A client of the entry may register with the entry's token; another id may not.
    auto [pageA, pageASocket] = h.connectClient();
    // The page presents the entry's token for the id A, and this also takes its registration
    // frames out of the queue, so that the relay is the only frame found later.
    pageA->exchange({registration(KxWidgetProtocol::kRegisterProperty, QStringLiteral("A"), entryToken)});
    QVERIFY(h.controller.findProperty(QStringLiteral("A")));
    auto [pageZ, pageZSocket] = h.connectClient();
    pageZ->exchange({registration(KxWidgetProtocol::kRegisterProperty, QStringLiteral("Z"), entryToken)});
    QVERIFY(!h.controller.findProperty(QStringLiteral("Z")));

    // Three outcomes are told apart: the message for A is relayed to its page, the picture for B
    // is passed on through widgetRequest, and the request for Z is dropped because Z is no client
    // of the entry.
    const QJsonObject forA = request(KxWidgetProtocol::kSendToProperty, QJsonObject{{"id", "A"}, {"n", 1}});
    const QJsonObject forB = request(KxWidgetProtocol::kSetImage, QJsonObject{{"id", "B"}});
    const QJsonObject forZ = request(KxWidgetProtocol::kGetTitle, QJsonObject{{"id", "Z"}});
    QCOMPARE(program->exchange({forA, forB, forZ}), QStringList{});
    QCOMPARE(pageA->exchange(), QStringList{compact(forA)});
    QCOMPARE(h.forwarded, QList<QJsonObject>{forB});
    QCOMPARE(logMatching(QStringLiteral("warning Request for another id dropped:")),
             QStringList{QStringLiteral("warning Request for another id dropped: kx.get.title Z")});

    // Once B leaves the entry, the entry no longer speaks for it.
    h.controller.removeSingletonClient(entry, QStringLiteral("B"));
    // Emptied first, so that the earlier picture for B cannot hide a failure or cause one.
    h.forwarded.clear();
    program->exchange({forB});
    QVERIFY(h.forwarded.isEmpty());
}

void TestWidgetPackageProtocol::eventTasks_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("expected");

    // An empty payload leaves the whole key out, which differs from sending an empty object. Both
    // places are filled in one pass, so the payload text is not searched for further places.
    const auto ev = [](const QString& type, const QString& payload = QString()) {
        return QStringLiteral(R"({"target":"X","event":{"type":"%1"%2}})")
            .arg(type, payload.isEmpty() ? QString() : QStringLiteral(",\"payload\":") + payload);
    };
    QTest::newRow("key up") << ev("orv.kx.plugin.event.key.up")
                            << R"({"jsonrpc":"2.0","method":"kx.widget.key.up","params":{"id":"X"},"id":0})";
    QTest::newRow("key down") << ev("orv.kx.plugin.event.key.down")
                              << R"({"id":0,"jsonrpc":"2.0","method":"kx.widget.key.down","params":{"id":"X"}})";
    // The payload of the event is not handed on: the widget receives nothing but its id.
    QTest::newRow("triggered") << ev("orv.kx.plugin.event.app.triggered", "{\"x\":1}")
                               << R"({"id":0,"jsonrpc":"2.0","method":"kx.widget.triggered","params":{"id":"X"}})";
    // The settings lie one level deeper than the event's payload: event.payload.payload holds
    // {"volume":5}, and that object becomes the payload of the frame. The next two rows give {}
    // when the inner one is missing or is an array.
    QTest::newRow("settings") << ev("orv.kx.plugin.event.did.receive.settings", R"({"payload":{"volume":5}})")
                              << R"({"id":0,"jsonrpc":"2.0","method":"kx.update.payload","params":{"id":"X","payload":{"volume":5}}})";
    QTest::newRow("settings without inner payload")
        << ev("orv.kx.plugin.event.did.receive.settings", R"({"volume":5})")
        << R"({"id":0,"jsonrpc":"2.0","method":"kx.update.payload","params":{"id":"X","payload":{}}})";
    QTest::newRow("settings, inner payload an array")
        << ev("orv.kx.plugin.event.did.receive.settings", R"({"payload":[1]})")
        << R"({"id":0,"jsonrpc":"2.0","method":"kx.update.payload","params":{"id":"X","payload":{}}})";
    // The event says ja_jp, yet the frame carries de_de: the controller's own language is sent and
    // the event merely triggers it.
    QTest::newRow("language ignores the event") << ev("orv.set.language", R"({"language":"ja_jp"})")
                                                << languageFrame("de_de");
    QTest::newRow("titles") << ev("kx.update.title", R"({"titles":["a","b"]})")
                            << R"({"id":0,"jsonrpc":"2.0","method":"kx.update.title","params":{"id":"X","titles":["a","b"]}})";
    // Missing titles, and in the next row icons of the wrong type, arrive as an empty array, so
    // the key is present in the frame either way.
    QTest::newRow("no titles") << ev("kx.update.title")
                               << R"({"id":0,"jsonrpc":"2.0","method":"kx.update.title","params":{"id":"X","titles":[]}})";
    QTest::newRow("icons") << ev("kx.update.icon", R"({"icons":"not an array"})")
                           << R"({"id":0,"jsonrpc":"2.0","method":"kx.update.icon","params":{"icons":[],"id":"X"}})";
    QTest::newRow("text font") << ev("kx.update.text.font", R"({"textFont":{"size":12}})")
                               << R"({"id":0,"jsonrpc":"2.0","method":"kx.update.text.font","params":{"id":"X","textFont":{"size":12}}})";
}

void TestWidgetPackageProtocol::eventTasks()
{
    QFETCH(QString, event);
    QFETCH(QString, expected);
    Harness h;
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* property = h.registered(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"));
    // Removes the notice about the property page, which would otherwise be counted as the answer
    // to the event.
    widget->exchange();
    property->exchange();
    // Called directly, since events come from the application side and not over a package's
    // socket.
    h.controller.onWidgetReceived(parse(event));
    const QStringList frames = widget->exchange();
    QCOMPARE(frames.size(), 1);
    // Compared as objects, because the expected texts do not all have their keys in sorted order.
    QCOMPARE(parse(frames.first()), parse(expected));
    // Events are for the widget; a property page registered under the same id hears nothing.
    QCOMPARE(property->exchange(), QStringList{});
}

void TestWidgetPackageProtocol::badEvents_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("logged");

    QTest::newRow("unknown type") << R"({"target":"X","event":{"type":"orv.kx.plugin.event.did.update.settings"}})"
                                  << "warning No such method!! orv.kx.plugin.event.did.update.settings X";
    // Types are matched with their case, so capitals make a known type unknown.
    QTest::newRow("type in capitals") << R"({"target":"X","event":{"type":"ORV.SET.LANGUAGE"}})"
                                      << "warning No such method!! ORV.SET.LANGUAGE X";
    QTest::newRow("no event") << R"({"target":"X"})"
                              << "critical WidgetPackageController::onWidgetReceived empty events.";
    // An event of the wrong type is treated like a missing one; in the next row the event is an
    // object, and it is the missing type that gets reported.
    QTest::newRow("event not an object") << R"({"target":"X","event":"orv.set.language"})"
                                         << "critical WidgetPackageController::onWidgetReceived empty events.";
    QTest::newRow("no type") << R"({"target":"X","event":{"payload":{}}})"
                             << "critical WidgetPackageController::onWidgetReceived empty method";
    QTest::newRow("key up, unregistered") << R"({"target":"Y","event":{"type":"orv.kx.plugin.event.key.up"}})"
                                          << "warning keyup: unable to find Y";
    QTest::newRow("key down, unregistered") << R"({"target":"Y","event":{"type":"orv.kx.plugin.event.key.down"}})"
                                            << "warning keyDown: unable to find Y";
    QTest::newRow("language, unregistered") << R"({"target":"Y","event":{"type":"orv.set.language"}})"
                                            << "warning appTriggered: unable to find Y";
    QTest::newRow("settings, unregistered")
        << R"({"target":"Y","event":{"type":"orv.kx.plugin.event.did.receive.settings"}})"
        << "warning appTriggered: unable to find Y";
    QTest::newRow("title, unregistered") << R"({"target":"Y","event":{"type":"kx.update.title"}})"
                                         << "warning updateTitle: unable to find Y";
    // A target that is missing or not a string reads as an empty id, so the expected line ends
    // with the blank after "find".
    QTest::newRow("icon, no target") << R"({"event":{"type":"kx.update.icon"}})"
                                     << "warning updateIcon: unable to find ";
    QTest::newRow("font, target a number") << R"({"target":5,"event":{"type":"kx.update.text.font"}})"
                                           << "warning updateTextFont: unable to find ";
}

void TestWidgetPackageProtocol::badEvents()
{
    QFETCH(QString, event);
    QFETCH(QString, logged);
    Harness h;
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    widget->exchange();
    // Registering X without a property page has just logged a warning of its own, which would
    // spoil the exact comparison below.
    g_log.clear();
    h.controller.onWidgetReceived(parse(event));
    QCOMPARE(widget->exchange(), QStringList{});
    // Warnings and critical lines are joined into one list, so a further complaint at either level
    // fails the row as well.
    QStringList problems = logMatching(QStringLiteral("warning "));
    problems += logMatching(QStringLiteral("critical "));
    QCOMPARE(problems, QStringList{logged});
}

void TestWidgetPackageProtocol::forwardedRequests_data()
{
    QTest::addColumn<QString>("method");
    // The row name is the method itself, so a failure names the request that was not passed on.
    for (const char* method : {"kx.get.payload", "kx.get.title", "kx.get.icon", "kx.get.text.font", "kx.set.payload",
                               "kx.set.keydown.effect", "kx.set.keyup.effect", "kx.change.state", "kx.set.image"})
        QTest::newRow(method) << QString::fromLatin1(method);
}

void TestWidgetPackageProtocol::forwardedRequests()
{
    QFETCH(QString, method);
    Harness h;
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* property = h.registered(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"));
    widget->exchange();
    // A payload and an additional top-level member are included to show that the request is passed
    // on whole and not rebuilt from the fields the controller reads.
    QJsonObject message = request(method, QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"state", 1}}}});
    message.insert(QStringLiteral("extra"), QJsonArray{1, "two"});
    // From either client: the identical object, and nothing back.
    QCOMPARE(widget->exchange({message}), QStringList{});
    QCOMPARE(property->exchange({message}), QStringList{});
    // One copy from the widget and one from its property page, both equal to the message sent; the
    // owner is asked for neither.
    QCOMPARE(h.forwarded, QList<QJsonObject>({message, message}));
    QVERIFY(h.owner.asked.isEmpty());
}

void TestWidgetPackageProtocol::setImageGoesToMonitor()
{
    Harness h;
    QList<QJsonObject> monitored;
    // While a monitor is set, pictures go to it instead of widgetRequest. Other methods, like the
    // title request sent along, still take the usual way.
    h.controller.monitorSingletonEvent([&monitored](const QJsonObject& event) { monitored.append(event); });
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    const QJsonObject image = request(KxWidgetProtocol::kSetImage, QJsonObject{{"id", "X"}, {"payload", "p"}});
    const QJsonObject title = request(KxWidgetProtocol::kGetTitle, QJsonObject{{"id", "X"}});
    widget->exchange({image, title});
    QCOMPARE(monitored, QList<QJsonObject>{image});
    QCOMPARE(h.forwarded, QList<QJsonObject>{title});
    // A removed monitor lets the picture through again.
    h.controller.monitorSingletonEvent(nullptr);
    widget->exchange({image});
    // The first picture never reached this list, so the order is title and then the second
    // picture.
    QCOMPARE(h.forwarded, QList<QJsonObject>({title, image}));
}

void TestWidgetPackageProtocol::badRequests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged"); // the one line beyond debug, or empty

    // A method that is missing or a number reads as empty text, hence the two expected lines that
    // end in a blank.
    QTest::newRow("no method") << R"({"params":{"id":"X"}})" << "critical Unsupported method ";
    QTest::newRow("method a number") << R"({"method":5,"params":{"id":"X"}})" << "critical Unsupported method ";
    QTest::newRow("unknown method") << R"({"method":"kx.nope"})" << "critical Unsupported method kx.nope";
    QTest::newRow("method in capitals") << R"({"method":"KX.GET.TITLE","params":{"id":"X"}})"
                                        << "critical Unsupported method KX.GET.TITLE";
    QTest::newRow("delete hint") << R"({"method":"kx.show.delete.hint.dialog","params":{"id":"X","payload":{"a":1}}})"
                                 << "critical Unsupported method kx.show.delete.hint.dialog";
    // Log requests without the fields they need are expected to vanish silently: no warning and no
    // [External Widget] line.
    QTest::newRow("log without uuid") << R"({"method":"kx.send.log","params":{"id":"X","text":"hello"}})" << "";
    QTest::newRow("log, params an array") << R"({"method":"kx.send.log","params":["text","uuid"]})" << "";
    // A request without an id gets past the check for foreign ids, so it is the relay itself that
    // turns it down.
    QTest::newRow("relay without id") << R"({"method":"kx.send.to.widget","params":{"n":1}})"
                                      << "warning invalid sendToPlugin command";
    QTest::newRow("relay, params an array") << R"({"method":"kx.send.to.property","params":[1]})"
                                            << "warning invalid sendToProperty command";
    QTest::newRow("relay, no property") << R"({"method":"kx.send.to.property","params":{"id":"X"}})"
                                        << "warning no such property uuid: X";
    // The sender is already registered as X. The refused attempt has to leave that record alone,
    // which the last check of badRequests() confirms.
    QTest::newRow("registration, params a string") << R"({"method":"kx.register.widget","params":"X"})"
                                                   << "warning Widget registration refused for id ";
    QTest::newRow("list without params") << R"({"method":"kx.get.sound.output.list"})" << "";
    QTest::newRow("file dialog, params an array") << R"({"method":"kx.select.audio.file","params":[]})" << "";
    QTest::newRow("review without id") << R"({"method":"kx.review.fileinfo","params":{"payload":{}}})" << "";
    // The number is logged as 5 and counts as a foreign id, although a registration could not have
    // been made under it.
    QTest::newRow("id a number") << R"({"method":"kx.get.title","params":{"id":5}})"
                                 << "warning Request for another id dropped: kx.get.title 5";
}

void TestWidgetPackageProtocol::badRequests()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    Harness h;
    // Connected by hand instead of through registered(), because the server-side socket is needed
    // for the direct call below.
    auto [widget, socket] = h.connectClient();
    widget->exchange({registration(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"),
                                   h.controller.issueLaunchToken(QStringLiteral("X")))});
    g_log.clear();
    QJsonObject message = parse(text);
    // Handled within this call, so the log and the records can be checked without waiting. The
    // exchange that follows shows that nothing was sent either.
    h.controller.handleRequest(socket, message);
    QCOMPARE(widget->exchange(), QStringList{});
    QStringList problems = logMatching(QStringLiteral("warning "));
    problems += logMatching(QStringLiteral("critical "));
    QCOMPARE(problems, logged.isEmpty() ? QStringList{} : QStringList{logged});
    QVERIFY(logMatching(QStringLiteral("debug [External Widget]")).isEmpty());
    QVERIFY(h.forwarded.isEmpty());
    QVERIFY(h.owner.asked.isEmpty());
    QCOMPARE(h.controller.findPlugin(socket)->uuid, QStringLiteral("X"));
}

void TestWidgetPackageProtocol::relays()
{
    Harness h;
    Client* widgetX = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* propertyX = h.registered(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"));
    Client* widgetY = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("Y"));
    widgetX->exchange();
    widgetY->exchange();

    // The string id, the nested array and the extra member are there to show that a relay keeps
    // the whole message and does not reduce it to the known fields.
    const QJsonObject toWidget{{"method", "kx.send.to.widget"},
                               {"params", QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"deep", QJsonArray{1, 2}}}}}},
                               {"id", "abc"},
                               {"more", true}};
    QCOMPARE(propertyX->exchange({toWidget}), QStringList{});
    // The text has to match exactly; the widget receives the original request and no answer goes
    // to the sender.
    QCOMPARE(widgetX->exchange(), QStringList{compact(toWidget)});

    const QJsonObject toProperty = request(KxWidgetProtocol::kSendToProperty, QJsonObject{{"id", "X"}, {"v", 2}});
    QCOMPARE(widgetX->exchange({toProperty}), QStringList{});
    QCOMPARE(propertyX->exchange(), QStringList{compact(toProperty)});

    // A relay naming Y sent on X's socket is dropped.
    const QJsonObject toY = request(KxWidgetProtocol::kSendToWidget, QJsonObject{{"id", "Y"}});
    // Both connections of X try it, because a property page is bound to its id just as the widget
    // is.
    propertyX->exchange({toY});
    widgetX->exchange({toY});
    QCOMPARE(widgetY->exchange(), QStringList{});
    // The general count and the count with the full text are both 2, so the two dropped requests
    // were the ones for Y and nothing else was dropped.
    QCOMPARE(logMatching(QStringLiteral("warning Request for another id dropped:")).size(), 2);
    QVERIFY(logMatching(QStringLiteral("warning Request for another id dropped: kx.send.to.widget Y")).size() == 2);
}

void TestWidgetPackageProtocol::foreignAndUnregisteredRequests()
{
    Harness h;
    Client* widgetX = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* widgetY = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("Y"));
    auto [stranger, strangerSocket] = h.connectClient();
    // With an answer ready, a request that slipped through to the owner would also produce a
    // frame, so the empty exchanges below really say something.
    h.owner.answer = QJsonObject{{"success", QJsonObject{{"total", 0}}}};
    widgetX->exchange();
    widgetY->exchange();

    const QList<QJsonObject> forY{
        request(KxWidgetProtocol::kGetSoundOutputList, QJsonObject{{"id", "Y"}}),
        request(KxWidgetProtocol::kControlSound, QJsonObject{{"id", "Y"}, {"payload", QJsonObject{{"controlType", 0}}}}),
        request(KxWidgetProtocol::kSelectAudioFile, QJsonObject{{"id", "Y"}}),
        request(KxWidgetProtocol::kGetPayload, QJsonObject{{"id", "Y"}}),
        request(KxWidgetProtocol::kSendToWidget, QJsonObject{{"id", "Y"}}),
    };
    QCOMPARE(widgetX->exchange(forY), QStringList{});
    QCOMPARE(stranger->exchange(forY), QStringList{});
    QCOMPARE(widgetY->exchange(), QStringList{});
    QVERIFY(h.owner.asked.isEmpty());
    QVERIFY(h.forwarded.isEmpty());
    // The same five requests are logged differently: those of X as naming another id, those of the
    // stranger as coming from an unregistered connection. For the stranger the missing
    // registration is what counts, not the id.
    QCOMPARE(logMatching(QStringLiteral("warning Request for another id dropped:")).size(), forY.size());
    QCOMPARE(logMatching(QStringLiteral("warning Request of an unregistered connection dropped:")).size(), forY.size());
    QVERIFY(!h.controller.findPlugin(strangerSocket));

    // Without an id the request reaches its handler, which refuses it as
    // before; the controller's records stay as they were.
    QCOMPARE(widgetX->exchange({request(KxWidgetProtocol::kGetSoundOutputList, QJsonObject{})}), QStringList{});
    // The handler needs an id to know whom to answer, so without one the owner is not even asked.
    QVERIFY(h.owner.asked.isEmpty());
    QCOMPARE(h.controller.findPlugin(QStringLiteral("Y"))->uuid, QStringLiteral("Y"));
}

void TestWidgetPackageProtocol::soundAndFileAnswers_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("expected"); // empty: nothing sent
    QTest::addColumn<QString>("logged");   // the critical line, or empty

    const QJsonObject id{{"id", "X"}};
    const QJsonObject devices{{"total", 1}, {"devices", QJsonArray{QJsonObject{{"deviceId", "d"}, {"deviceName", "n"}}}}};
    // The content of "success" becomes the payload of an update frame addressed to the widget.
    QTest::newRow("output list")
        << "kx.get.sound.output.list" << id << QJsonObject{{"success", devices}}
        << R"({"jsonrpc":"2.0","method":"kx.update.sound.output.list","params":{"id":"X","payload":{"devices":[{"deviceId":"d","deviceName":"n"}],"total":1}}})"
        << "";
    // On an error the list is still answered, but without a payload, and the code is logged. The
    // file dialog and the review send nothing at all in that case.
    QTest::newRow("output list, error")
        << "kx.get.sound.output.list" << id << QJsonObject{{"error", 403}}
        << R"({"jsonrpc":"2.0","method":"kx.update.sound.output.list","params":{"id":"X"}})"
        << "critical getSoundOutputList 403";
    // The owner answers with a bare path, which the controller wraps as {"filePath": ...} in the
    // payload.
    QTest::newRow("file chosen") << "kx.select.audio.file" << id << QJsonObject{{"success", "/tmp/a.wav"}}
                                 << R"({"jsonrpc":"2.0","method":"kx.update.select.file.name","params":{"id":"X","payload":{"filePath":"/tmp/a.wav"}}})"
                                 << "";
    QTest::newRow("file dialog, error") << "kx.select.audio.file" << id << QJsonObject{{"error", 404}} << ""
                                        << "critical onShowFileDialog 404";
    QTest::newRow("review")
        << "kx.review.fileinfo" << QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"filePaths", QJsonArray{"/a", "/b"}}}}}
        << QJsonObject{{"success", QJsonObject{{"reviewResult", QJsonArray{"/a"}}}}}
        << R"({"jsonrpc":"2.0","method":"kx.update.existing.fileinfo","params":{"id":"X","payload":{"reviewResult":["/a"]}}})"
        << "";
    QTest::newRow("review, error") << "kx.review.fileinfo" << id << QJsonObject{{"error", 400}} << ""
                                   << "critical onReviewFileInfo 400";
    // The owner is asked and succeeds, yet no frame follows: a sound command has no answer.
    QTest::newRow("control sound") << "kx.control.sound"
                                   << QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"controlType", 0}}}}
                                   << QJsonObject{{"success", true}} << "" << "";
}

void TestWidgetPackageProtocol::soundAndFileAnswers()
{
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, expected);
    QFETCH(QString, logged);
    Harness h;
    h.owner.answer = answer;
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* property = h.registered(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"));
    widget->exchange();
    g_log.clear();
    const QJsonObject message = request(method, params);
    // Asked by the widget, then by its property page: the answer goes to the
    // widget both times, and never carries a top-level "id".
    const QStringList answered = expected.isEmpty() ? QStringList() : QStringList{expected};
    QCOMPARE(widget->exchange({message}), answered);
    QCOMPARE(property->exchange({message}), QStringList());
    // The property page's request is answered on the widget's connection, so the frame is read
    // from there after the page's own exchange came back empty.
    QCOMPARE(widget->exchange(), answered);
    // The owner receives the request unchanged, once per sender; registering must not have asked
    // it anything.
    QCOMPARE(h.owner.asked, QList<QJsonObject>({message, message}));
    // The critical line is expected twice because the error is met for each of the two requests.
    const QStringList twice = logged.isEmpty() ? QStringList() : QStringList({logged, logged});
    QCOMPARE(logMatching(QStringLiteral("critical ")), twice);
    QVERIFY(h.forwarded.isEmpty());
}

void TestWidgetPackageProtocol::answersNeedThePluginClient()
{
    Harness h;
    h.owner.answer = QJsonObject{{"success", QJsonObject{{"total", 0}}}};
    // Only X's property page is there.
    Client* property = h.registered(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"));
    // The page registered without a widget; lines logged for that must not count in the checks for
    // silence below.
    g_log.clear();
    const QJsonObject params{{"id", "X"}, {"payload", QJsonObject{{"filePaths", QJsonArray{}}}}};
    // The answers to these three go to the widget. With none registered the requests end before
    // the owner is asked, so no dialog would open for a result that nobody receives, and nothing
    // is logged.
    QCOMPARE(property->exchange({request(KxWidgetProtocol::kGetSoundOutputList, params),
                                 request(KxWidgetProtocol::kSelectAudioFile, params),
                                 request(KxWidgetProtocol::kReviewFileInfo, params)}),
             QStringList{});
    QVERIFY(h.owner.asked.isEmpty());
    QVERIFY(logMatching(QStringLiteral("critical ")).isEmpty());
    QVERIFY(logMatching(QStringLiteral("warning ")).isEmpty());
    // The sound request goes to the owner anyway, and is never answered.
    const QJsonObject sound = request(KxWidgetProtocol::kControlSound, params);
    // A sound command needs no widget to answer to, so it does not depend on one being there.
    QCOMPARE(property->exchange({sound}), QStringList{});
    QCOMPARE(h.owner.asked, QList<QJsonObject>{sound});
}

void TestWidgetPackageProtocol::deleteConfirmationAnswer()
{
    Harness h;
    h.owner.answer = QJsonObject{{"success", QJsonObject{{"result", 1}}}};
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    widget->exchange();
    // Called directly, because the method is not among those a package may request. Without a
    // payload there is nothing to confirm and the owner is not asked.
    h.controller.onDeleteFileDialog(request(KxWidgetProtocol::kShowDeleteHintDialog, QJsonObject{{"id", "X"}}));
    QVERIFY(h.owner.asked.isEmpty());
    h.controller.onDeleteFileDialog(
        request(KxWidgetProtocol::kShowDeleteHintDialog, QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"f", 1}}}}));
    // Counts just the second call, which carried a payload; its answer then reaches the widget as
    // kx.back.delete.option.
    QCOMPARE(h.owner.asked.size(), 1);
    QCOMPARE(widget->exchange(),
             QStringList{R"({"jsonrpc":"2.0","method":"kx.back.delete.option","params":{"id":"X","payload":{"result":1}}})"});
}

void TestWidgetPackageProtocol::closingAndReset()
{
    Harness h;
    Client* widgetX = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* propertyX = h.registered(KxWidgetProtocol::kRegisterProperty, QStringLiteral("X"));
    Client* widgetY = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("Y"));
    auto [stranger, strangerSocket] = h.connectClient();
    // False for null and for a connection without a record; the harness uses this result to decide
    // whether it has to delete the socket itself.
    QVERIFY(!h.controller.disconnet(nullptr));
    QVERIFY(!h.controller.disconnet(strangerSocket));

    // The widget's connection closes: its sound is stopped, its record goes.
    widgetX->socket.close();
    QVERIFY(QTest::qWaitFor([&] { return !h.controller.findPlugin(QStringLiteral("X")); }, kWaitMs));
    QCOMPARE(h.owner.stops(), QStringList{QStringLiteral("X")});

    // Reset: every connection is aborted, no sound is stopped, nothing sent.
    h.owner.asked.clear();
    h.controller.resetAllConnections();
    QVERIFY(QTest::qWaitFor([&] { return propertyX->closed && widgetY->closed; }, kWaitMs));
    QVERIFY(!h.controller.findProperty(QStringLiteral("X")));
    QVERIFY(!h.controller.findPlugin(QStringLiteral("Y")));
    QVERIFY(h.owner.asked.isEmpty());
    // Read straight from the queue, as a closed socket can no longer carry a ping. The
    // registration frames were taken out before, so any frame here would come from the close of X
    // or from the reset.
    QVERIFY(propertyX->frames.isEmpty());
    // This connection never registered, so the reset does not know it and leaves it open.
    QVERIFY(!stranger->closed);
}

void TestWidgetPackageProtocol::clientGoneDuringNestedLoop()
{
    Harness h;
    Client* widget = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"));
    Client* other = h.registered(KxWidgetProtocol::kRegisterWidget, QStringLiteral("Y"));
    widget->exchange();
    other->exchange();
    // A guarded pointer, so that the end of the case can see the socket being deleted.
    QPointer<QWebSocket> serverSide = h.controller.findPlugin(QStringLiteral("X"))->socket;
    // The owner shows a modal dialog: meanwhile X's connection closes and Y
    // is served; then the owner answers.
    h.owner.answer = QJsonObject{{"success", "/tmp/chosen.wav"}};
    QStringList servedMeanwhile;
    // Runs from Owner::serve() with handleRequest() still on the stack. The close of X makes the
    // controller ask the owner for forceStopDevice in the middle of it; serve() has already taken
    // the action out, so that nested request does not start it again.
    h.owner.during = [&] {
        widget->socket.close();
        QEventLoop loop;
        // A limit for the loop: if the record never went, the case would fail at a later check
        // instead of hanging.
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!h.controller.findPlugin(QStringLiteral("X")))
                loop.quit();
        });
        // Looks every 5 ms whether the record of X is gone, since the loop has no signal to wait
        // for.
        poll.start(5);
        loop.exec();
        // Y sends a relay to itself and gets it back, which shows that the controller serves other
        // connections while the first request is unfinished.
        servedMeanwhile = other->exchange({request(KxWidgetProtocol::kSendToWidget, QJsonObject{{"id", "Y"}})});
    };
    QJsonObject dialog = request(KxWidgetProtocol::kSelectAudioFile, QJsonObject{{"id", "X"}});
    // When the owner answers, the widget that asked has gone. The call has to return without using
    // its record or socket and without reporting an error.
    h.controller.handleRequest(serverSide, dialog);
    QVERIFY(!h.controller.findPlugin(QStringLiteral("X")));
    QCOMPARE(servedMeanwhile.size(), 1);
    // Once only: the close during the dialog stops the sound, and the request finishing afterwards
    // must not stop it again.
    QCOMPARE(h.owner.stops(), QStringList{QStringLiteral("X")});
    QVERIFY(logMatching(QStringLiteral("critical")).isEmpty());
    // The deletion may be put off until control is back in the event loop, so it is awaited rather
    // than checked at once.
    QVERIFY(QTest::qWaitFor([&] { return serverSide.isNull(); }, kWaitMs));
}

void TestWidgetPackageProtocol::throughPackageServer()
{
    WidgetPackageController controller;
    controller.init();
    // Declared after the controller and before the agent, so both outlive the agent that is given
    // a pointer to this object.
    ControllerBehindServer behind(controller);
    KxWebSocketAgent agent;
    agent.init();
    QVERIFY(agent.port() != 0);
    agent.setupWidgetPackageSystem(&behind);

    Client client;
    client.socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(agent.port())));
    QVERIFY(QTest::qWaitFor([&] { return client.connected; }, kWaitMs));
    const QString token = controller.issueLaunchToken(QStringLiteral("X"));
    client.socket.sendTextMessage(compact(registration(KxWidgetProtocol::kRegisterWidget, QStringLiteral("X"), token)));
    // Waits for the two frames themselves and does not use exchange(), because the ping is
    // answered by Harness, which plays no part here.
    QVERIFY(QTest::qWaitFor([&] { return client.frames.size() == 2; }, kWaitMs));
    // en_us is the controller's default; no language was set in this case, unlike in Harness.
    QCOMPARE(client.frames,
             QStringList({resultFrame(QStringLiteral("kx.register.widget")), languageFrame(QStringLiteral("en_us"))}));
    QVERIFY(controller.findPlugin(QStringLiteral("X")));

    // A message over the server's limit closes the sender; its record goes.
    QByteArray big(qsizetype(RemoteCommandController::kMaxIncomingMessageBytes) + 1, 'a');
    client.socket.sendTextMessage(QString::fromLatin1(big));
    // Three times the usual limit, to leave time for sending the large message.
    QVERIFY(QTest::qWaitFor([&] { return client.closed; }, kWaitMs * 3));
    QVERIFY(QTest::qWaitFor([&] { return !controller.findPlugin(QStringLiteral("X")); }, kWaitMs));
    // Takes the pointer to `behind` back from the agent before the locals are destroyed.
    agent.setupWidgetPackageSystem(nullptr);
}

// The sockets and the waits need an event loop but no windows, so the application object is
// created without a GUI.
QTEST_GUILESS_MAIN(TestWidgetPackageProtocol)
#include "tst_widgetpackage_protocol.moc"
