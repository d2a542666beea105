// The player and device requests against the Spotify fake on 127.0.0.1:
// what each operation sends (method, path and query, body, bearer), the
// result of each reply, the volume range, the limit answer, and bodies that
// are not objects.

#include "SpotifyTestSupport.h"

#include <QtCore/QJsonArray>

#include <functional>

using namespace SpotifyTest;

// Sends player and device requests through the client's SpotifyApiCommand to a fake server on the
// loopback address, then checks both what arrived and what result came back. init() builds a fresh
// fake and client before a row runs, so request lists, canned replies and collected results do not
// carry over between rows. Most tests follow one path: optionally set a canned reply for a path,
// make the call, take its result with next(task), then compare. Because next() picks a result by
// task name and takes it off the list, a test can prove that something was not emitted by
// finishing a later command and finding the list empty.
class TestSpotifyPlayerRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsSendAndAnswer_data();
    void commandsSendAndAnswer();
    void commandReplies_data();
    void commandReplies();
    void volumeRange_data();
    void volumeRange();
    void transferWithoutDevice();
    void playerState_data();
    void playerState();
    void devices_data();
    void devices();
    void retryAfter_data();
    void retryAfter();
    void unknownTokenAndClosedHost();

private:
    // Declared before the client, so that even without cleanup() the reverse order of member
    // destruction ends the client first and the server after it.
    std::unique_ptr<Services> m_services;
    std::unique_ptr<Client> m_client;
};

using Call = std::function<void(SpotifyApiCommand&)>;
// Lets a data row hold a callable: QTest stores columns by meta type, and this names the
// std::function alias as one. It has to stand at global scope, after the alias and before the
// first addColumn<Call>.
Q_DECLARE_METATYPE(Call)

namespace {
// Builds a canned JSON reply. Rows also use status 0 as a marker for "set no reply", in which case
// the test skips setReply and the fake answers from its own model.
LoopbackHttpServer::Route route(int status, const QByteArray& body = QByteArray(), const QByteArray& retryAfter = QByteArray())
{
    LoopbackHttpServer::Route r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json";
    // An empty argument means no header at all, so this helper cannot produce a Retry-After header
    // with an empty value.
    if (!retryAfter.isEmpty())
        r.headers << qMakePair(QByteArray("Retry-After"), retryAfter);
    return r;
}
} // namespace

void TestSpotifyPlayerRequests::initTestCase()
{
    // Installed once for the whole run; volumeRange() later clears and counts the captured lines.
    LogCapture::install();
}

void TestSpotifyPlayerRequests::init()
{
    // Shortens the scaled waits to a tenth. It comes first so that nothing built below can read an
    // earlier scale.
    OrvClock::setScale(0.1);
    m_services = std::make_unique<Services>();
    // On failure QVERIFY returns from init() here, m_client stays null, and Qt Test does not run
    // the test function that would use it.
    QVERIFY(m_services->start());
    m_services->spotify.setAccessToken(QStringLiteral("bearer-1"));
    m_client = std::make_unique<Client>();
    // Must equal the token given to the fake above, or requests are answered with 401, as
    // unknownTokenAndClosedHost() shows with "stale".
    m_client->api.setAccessToken(QStringLiteral("bearer-1"));
}

void TestSpotifyPlayerRequests::cleanup()
{
    // Reverse order of init(): the client and its requests end while the server they talk to still
    // exists.
    m_client.reset();
    m_services.reset();
}

// An empty device id is treated differently on the two sides: it is left out of the query but kept
// in the result. startPlayback() without an id sends /v1/me/player/play with no "?", yet its
// result still holds device_id "".
void TestSpotifyPlayerRequests::commandsSendAndAnswer_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonObject>("result");
    const QString phone = QStringLiteral("device-phone");
    // The one operation here with a body: the device travels as an array in the JSON and not in
    // the query, so the target stays the bare path.
    QTest::newRow("transfer") << Call([](SpotifyApiCommand& a) { a.transferDevice("device-phone"); }) << "transferDevice"
                              << QByteArray("PUT") << QByteArray("/v1/me/player")
                              << QByteArray(R"({"device_ids":["device-phone"]})")
                              << QJsonObject{{"task", "transferDevice"}, {"device_id", phone}};
    QTest::newRow("play, no id") << Call([](SpotifyApiCommand& a) { a.startPlayback(); }) << "startPlayback"
                                 << QByteArray("PUT") << QByteArray("/v1/me/player/play") << QByteArray()
                                 << QJsonObject{{"task", "startPlayback"}, {"device_id", ""}};
    QTest::newRow("play, id") << Call([](SpotifyApiCommand& a) { a.startPlayback("device-phone"); }) << "startPlayback"
                              << QByteArray("PUT") << QByteArray("/v1/me/player/play?device_id=device-phone") << QByteArray()
                              << QJsonObject{{"task", "startPlayback"}, {"device_id", phone}};
    QTest::newRow("pause") << Call([](SpotifyApiCommand& a) { a.pausePlayback("device-phone"); }) << "pausePlayback"
                           << QByteArray("PUT") << QByteArray("/v1/me/player/pause?device_id=device-phone") << QByteArray()
                           << QJsonObject{{"task", "pausePlayback"}, {"device_id", phone}};
    QTest::newRow("next") << Call([](SpotifyApiCommand& a) { a.skipToNextTrack(); }) << "skipToNextTrack"
                          << QByteArray("POST") << QByteArray("/v1/me/player/next") << QByteArray()
                          << QJsonObject{{"task", "skipToNextTrack"}, {"device_id", ""}};
    QTest::newRow("previous") << Call([](SpotifyApiCommand& a) { a.skipToPrevTrack("device-phone"); }) << "skipToPrevTrack"
                              << QByteArray("POST") << QByteArray("/v1/me/player/previous?device_id=device-phone") << QByteArray()
                              << QJsonObject{{"task", "skipToPrevTrack"}, {"device_id", phone}};
    // The result names the device but not the volume, unlike shuffle and repeat, whose results
    // return the requested state.
    QTest::newRow("volume 40") << Call([](SpotifyApiCommand& a) { a.setPlaybackVolume(40); }) << "setPlaybackVolume"
                               << QByteArray("PUT") << QByteArray("/v1/me/player/volume?volume_percent=40") << QByteArray()
                               << QJsonObject{{"task", "setPlaybackVolume"}, {"device_id", ""}};
    // Zero is a real volume and has to appear as volume_percent=0. The order of the query parts
    // counts too, since the target is compared byte by byte: the volume first, device_id after it.
    QTest::newRow("volume 0, id") << Call([](SpotifyApiCommand& a) { a.setPlaybackVolume(0, "device-phone"); }) << "setPlaybackVolume"
                                  << QByteArray("PUT") << QByteArray("/v1/me/player/volume?volume_percent=0&device_id=device-phone")
                                  << QByteArray() << QJsonObject{{"task", "setPlaybackVolume"}, {"device_id", phone}};
    // The flag takes two forms: the text "true" in the query and a JSON boolean in the result.
    QTest::newRow("shuffle") << Call([](SpotifyApiCommand& a) { a.togglePlaybackShuffle(true, "device-phone"); })
                             << "togglePlaybackShuffle" << QByteArray("PUT")
                             << QByteArray("/v1/me/player/shuffle?state=true&device_id=device-phone") << QByteArray()
                             << QJsonObject{{"task", "togglePlaybackShuffle"}, {"shuffle_state", true}, {"device_id", phone}};
    QTest::newRow("repeat context") << Call([](SpotifyApiCommand& a) { a.setRepeatMode(SpotifyApi::RepeatContext); })
                                    << "setRepeatMode" << QByteArray("PUT") << QByteArray("/v1/me/player/repeat?state=context")
                                    << QByteArray()
                                    << QJsonObject{{"task", "setRepeatMode"}, {"repeat_state", "context"}, {"device_id", ""}};
}

// Each operation's one request with the bearer and JSON headers; the fake's
// 204 makes it done.
void TestSpotifyPlayerRequests::commandsSendAndAnswer()
{
    QFETCH(Call, call);
    QFETCH(QString, task);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QJsonObject, result);
    // Only starts the request; the result is waited for in next() below, after which the request
    // must already be in the fake's list.
    call(m_client->api);
    // Compares the whole object, so a surplus key such as "error" fails the row as surely as a
    // missing one.
    QCOMPARE(m_client->next(task), result);
    const QList<LoopbackHttpServer::Request> requests = m_services->spotify.requests();
    // Exactly one request shows that nothing was repeated or sent along with it, and also guards
    // the first() below.
    QCOMPARE(requests.size(), 1);
    const LoopbackHttpServer::Request& r = requests.first();
    QCOMPARE(r.method, method);
    QCOMPARE(r.target, target);
    QCOMPARE(r.body, body);
    QCOMPARE(r.headers.value("authorization"), QByteArray("Bearer bearer-1"));
    QCOMPARE(r.headers.value("accept"), QByteArray("application/json"));
    // Expected on the PUT and POST requests without a body as well, not just on the transfer.
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
}

// A success status other than 204 counts as an error for these commands, reported as the number
// itself. With 200, skipToNextTrack gives error 200 and no device_id.
void TestSpotifyPlayerRequests::commandReplies_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("result");
    QTest::newRow("next 200") << Call([](SpotifyApiCommand& a) { a.skipToNextTrack(); }) << "/v1/me/player/next" << 200
                              << QJsonObject{{"task", "skipToNextTrack"}, {"error", 200}};
    // The reply is set for the path alone. This call sends ?device_id=d after it and still has to
    // receive the 202.
    QTest::newRow("play 202") << Call([](SpotifyApiCommand& a) { a.startPlayback("d"); }) << "/v1/me/player/play" << 202
                              << QJsonObject{{"task", "startPlayback"}, {"error", 202}};
    // Unlike next and play, shuffle keeps its own fields beside the error, so a receiver finds
    // shuffle_state and device_id even in a failed result.
    QTest::newRow("shuffle 202") << Call([](SpotifyApiCommand& a) { a.togglePlaybackShuffle(true, "d"); })
                                 << "/v1/me/player/shuffle" << 202
                                 << QJsonObject{{"task", "togglePlaybackShuffle"}, {"error", 202}, {"shuffle_state", true}, {"device_id", "d"}};
    // 7 is no RepeatMode, so its text is empty. The request goes out regardless, and with the 204
    // the result is a success whose repeat_state is "".
    QTest::newRow("repeat out of range") << Call([](SpotifyApiCommand& a) { a.setRepeatMode(SpotifyApi::RepeatMode(7), "d"); })
                                         << "/v1/me/player/repeat" << 204
                                         << QJsonObject{{"task", "setRepeatMode"}, {"repeat_state", ""}, {"device_id", "d"}};
}

void TestSpotifyPlayerRequests::commandReplies()
{
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QJsonObject, result);
    m_services->spotify.setReply(path, route(status));
    call(m_client->api);
    QCOMPARE(m_client->next(result.value("task").toString()), result);
    // True for the out-of-range row only. An empty state stays in the query as "state=", whereas
    // an empty device id would be left out.
    if (path.endsWith("repeat"))
        QVERIFY(m_services->spotify.requests().first().target.endsWith("?state=&device_id=d"));
}

// Both ends of 0..100 are inclusive; 101 and -1 are the nearest values outside, and INT_MIN is the
// far end of the type.
void TestSpotifyPlayerRequests::volumeRange_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("sent");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("100") << 100 << true;
    QTest::newRow("101") << 101 << false;
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("INT_MIN") << INT_MIN << false;
}

// Outside 0..100 nothing is sent, logged or emitted.
void TestSpotifyPlayerRequests::volumeRange()
{
    QFETCH(int, volume);
    QFETCH(bool, sent);
    // Drops lines captured by earlier rows, so that the count at the end speaks for this call
    // alone.
    LogCapture::clear();
    m_client->api.setPlaybackVolume(volume);
    // A request after it marks when the first would have arrived.
    m_client->api.pausePlayback();
    // Takes the pause result off the list. For 101 the list must then be empty, since the volume
    // call should have left nothing behind.
    m_client->next("pausePlayback");
    QCOMPARE(m_services->spotify.requestsTo("/v1/me/player/volume").size(), sent ? 1 : 0);
    // The volume result may arrive before or after the pause result; next() finds it by task name,
    // so the order does not matter.
    if (sent)
        QCOMPARE(m_client->next("setPlaybackVolume").value("device_id").toString(), QString());
    else
        QVERIFY(m_client->results.isEmpty());
    if (!sent)
        QCOMPARE(LogCapture::count("volume"), 0);
}

void TestSpotifyPlayerRequests::transferWithoutDevice()
{
    // The 400 is made by the client itself: no request is sent, and the result is there before the
    // call returns.
    m_client->api.transferDevice(QString());
    // At once, inside the call.
    QCOMPARE(m_client->results, (QList<QJsonObject>{QJsonObject{{"task", "transferDevice"}, {"error", 400}}}));
    // Keeps the event loop running for a moment. Without it a request that was wrongly queued
    // could not have reached the fake yet, and the check for zero would prove nothing.
    QTest::qWait(50);
    QCOMPARE(m_services->spotify.requests().size(), 0);
}

// The error column selects the check: undefined expects a payload, true accepts an error of
// whatever text, and any other value must match exactly.
void TestSpotifyPlayerRequests::playerState_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("reply");  // status 0: the fake's model
    QTest::addColumn<bool>("episodes");
    QTest::addColumn<QJsonValue>("error");  // undefined: "payload" expected; true: any text
    QTest::addColumn<QString>("trackName");
    QTest::newRow("model") << route(0) << false << QJsonValue(QJsonValue::Undefined) << "First Song";
    QTest::newRow("episodes") << route(0) << true << QJsonValue(QJsonValue::Undefined) << "First Song";
    // No playback is reported as the number 204, not as text and not as an empty payload.
    QTest::newRow("204 no playback") << route(204) << false << QJsonValue(204) << "";
    // Has "error" in several values but no member of that name, so it must be read as a normal
    // reply. A search of the body's text for the word would fail this row.
    QTest::newRow("track named Error")
        << route(200, R"({"is_playing":true,"progress_ms":5,"item":{"type":"track","name":"Error","duration_ms":9,"artists":[{"name":"error"}],"album":{"name":"Errors"}}})")
        << false << QJsonValue(QJsonValue::Undefined) << "Error";
    // An "error" member makes the reply a failure even with status 200. The result holds a fixed
    // text; the 500 inside is not passed on.
    QTest::newRow("error member") << route(200, R"({"error":{"status":500}})") << false << QJsonValue("something happened") << "";
    // Valid JSON that is not an object gives the bare text, while a body that cannot be parsed,
    // such as the empty one below, gets ": " and more after it.
    QTest::newRow("array") << route(200, "[]") << false << QJsonValue("invalid QJsonDocument") << "";
    QTest::newRow("empty body") << route(200, "") << false << QJsonValue(true) << "";
    // The body is a valid object, so the failure comes from the status alone and its wording is
    // left open.
    QTest::newRow("502") << route(502, "{}") << false << QJsonValue(true) << "";
}

void TestSpotifyPlayerRequests::playerState()
{
    QFETCH(LoopbackHttpServer::Route, reply);
    QFETCH(bool, episodes);
    QFETCH(QJsonValue, error);
    QFETCH(QString, trackName);
    if (reply.status != 0)
        m_services->spotify.setReply("/v1/me/player", reply);
    m_client->api.getPlayerState(episodes);
    const QJsonObject result = m_client->next("getPlayerState");
    QCOMPARE(m_services->spotify.requests().first().target,
             episodes ? QByteArray("/v1/me/player?additional_types=episode") : QByteArray("/v1/me/player"));
    // Undefined has to be told apart first, since it stands for success here. The next test
    // compares type and value, so 204 or a text does not pass for true.
    if (error.isUndefined()) {
        QVERIFY2(!result.contains("error"), qPrintable(QJsonDocument(result).toJson()));
        // A missing payload becomes an empty object, which the track name check below then
        // rejects.
        const QJsonObject payload = result.value("payload").toObject();
        // The payload is in the record's saved form, so Player::fromJson reads it and not the
        // parser for Web API replies.
        QCOMPARE(SpotifyApi::Player::fromJson(payload).track.name, trackName);
        // Short for two cases: the fake's model starts paused (status 0, so false), and the one
        // canned success reply is playing.
        QVERIFY(SpotifyApi::Player::fromJson(payload).isPlaying == (reply.status != 0));
    } else if (error == QJsonValue(true)) {
        QVERIFY(result.value("error").isString());
        if (reply.body.isEmpty())
            QVERIFY(result.value("error").toString().startsWith("invalid QJsonDocument: "));
    } else {
        // The whole object again: a failed result carries no payload key.
        QCOMPARE(result, (QJsonObject{{"task", "getPlayerState"}, {"error", error}}));
    }
}

void TestSpotifyPlayerRequests::devices_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("reply");  // status 0: the model
    QTest::addColumn<int>("listed");                       // -1: no "list"
    QTest::addColumn<QString>("error");
    QTest::newRow("model") << route(0) << 2 << QString();
    // An empty array gives neither "list" nor "error", the same result as a reply without
    // "devices"; a receiver cannot tell the two apart.
    QTest::newRow("no devices") << route(200, R"({"devices":[]})") << -1 << QString();
    QTest::newRow("object without devices") << route(200, "{}") << -1 << QString();
    // The 201 does not show up in the result; what is reported is the document that is not an
    // object.
    QTest::newRow("array, status 201") << route(201, "[]") << -1 << "invalid QJsonDocument";
    QTest::newRow("not JSON") << route(200, "{") << -1 << "invalid QJsonDocument: ";
}

void TestSpotifyPlayerRequests::devices()
{
    QFETCH(LoopbackHttpServer::Route, reply);
    QFETCH(int, listed);
    QFETCH(QString, error);
    if (reply.status != 0)
        m_services->spotify.setReply("/v1/me/player/devices", reply);
    m_client->api.queryDevices();
    const QJsonObject result = m_client->next("queryDevices");
    if (!error.isEmpty()) {
        // A prefix is enough because the parser's own words follow the ": " in the row that is not
        // JSON.
        QVERIFY(result.value("error").toString().startsWith(error));
        return;
    }
    if (listed < 0) {
        // Exact match: the task name and nothing else.
        QCOMPARE(result, (QJsonObject{{"task", "queryDevices"}}));
        return;
    }
    const QJsonArray list = result.value("list").toArray();
    QCOMPARE(list.size(), listed);
    // Entries use the saved keys "active" and "volume", not the Web API's is_active and
    // volume_percent.
    const SpotifyApi::Device first = SpotifyApi::Device::fromJson(list.at(0).toObject());
    QCOMPARE(first.id, QStringLiteral("device-computer"));
    QVERIFY(first.active);
    QCOMPARE(first.volume, qint64(60));
    QCOMPARE(SpotifyApi::Device::fromJson(list.at(1).toObject()).name, QStringLiteral("Pocket Phone"));
}

void TestSpotifyPlayerRequests::retryAfter_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("reply");
    QTest::addColumn<int>("limit");  // -1: no signal, a result instead
    QTest::addColumn<QJsonValue>("error");
    // The null error is a filler, as rows with a limit return before it is read. It is not the
    // same as Undefined, which the rows below use for "success expected".
    QTest::newRow("429, 30") << route(429, "{}", "30") << 30 << QJsonValue();
    // The header decides, not the status: a 204 that would be a success is still turned into a
    // limit.
    QTest::newRow("204, 30") << route(204, "", "30") << 30 << QJsonValue();
    QTest::newRow("204, 0") << route(204, "", "0") << -1 << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("204, text") << route(204, "", "soon") << -1 << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("204, date") << route(204, "", "Wed, 21 Oct 2026 07:28:00 GMT") << -1 << QJsonValue(QJsonValue::Undefined);
    // With a header that does not count, the 429 falls back to an ordinary failure with a text.
    QTest::newRow("429, date") << route(429, "{}", "Wed, 21 Oct 2026 07:28:00 GMT") << -1 << QJsonValue(true);
}

// A positive Retry-After gives apiLimitReached and no result, also on the
// 429 that the network layer calls a failure; zero, text and the date form
// count as no header.
void TestSpotifyPlayerRequests::retryAfter()
{
    QFETCH(LoopbackHttpServer::Route, reply);
    QFETCH(int, limit);
    QFETCH(QJsonValue, error);
    m_services->spotify.setReply("/v1/me/player/next", reply);
    m_client->api.skipToNextTrack();
    if (limit > 0) {
        // Compares the whole list, so the signal must have come with this value and just once.
        QTRY_COMPARE_WITH_TIMEOUT(m_client->limits, QList<int>{limit}, kWaitMs);
        // A later command run to its end gives a wrongly emitted skip result the time to show up
        // before the list is checked.
        m_client->api.pausePlayback();
        m_client->next("pausePlayback");
        QVERIFY(m_client->results.isEmpty());
        return;
    }
    const QJsonObject result = m_client->next("skipToNextTrack");
    QVERIFY(m_client->limits.isEmpty());
    if (error.isUndefined())
        QCOMPARE(result, (QJsonObject{{"task", "skipToNextTrack"}, {"device_id", ""}}));
    else
        QVERIFY(result.value("error").isString());
}

// The fake refuses an unknown bearer (401, a failure of the network layer);
// a host that is gone fails with its text. Neither crashes or hangs.
void TestSpotifyPlayerRequests::unknownTokenAndClosedHost()
{
    m_client->api.setAccessToken(QStringLiteral("stale"));
    m_client->api.pausePlayback();
    QVERIFY(m_client->next("pausePlayback").value("error").isString());

    // Changes one address in a copy of the current settings, so the others stay as they were. The
    // settings are static state, and this is the last test slot, so no later test here meets the
    // dead address.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    // Nothing listens on this port, so the connection itself fails and no HTTP status exists to
    // report.
    hosts.spotifyApiUrl = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    CloudServiceUrlManager::setSettings(hosts);
    m_client->api.getPlayerState();
    QVERIFY(m_client->next("getPlayerState").value("error").isString());
    // Shuffle adds its own fields to a failed result, so it is checked separately: the error must
    // be text here, not a number as for a 202.
    m_client->api.togglePlaybackShuffle(false);
    const QJsonObject shuffle = m_client->next("togglePlaybackShuffle");
    QVERIFY(shuffle.value("error").isString());
}

QTEST_GUILESS_MAIN(TestSpotifyPlayerRequests)
#include "tst_spotify_player_requests.moc"
