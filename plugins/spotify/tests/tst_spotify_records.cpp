// The Spotify records: how Web API replies fill them and how their saved
// forms read back.

#include "api/SpotifyApiCommand.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>

using namespace SpotifyApi;
using Impl = SpotifyApiCommand::Impl;

// Checks two separate conversions of the Spotify records: Web API replies read by the parse
// functions of Impl, and the saved form written by toJson() and read by fromJson(). The two forms
// use different keys, for example is_active in a reply and active in the saved form, so they
// cannot be swapped. The tests need neither a server nor an event loop and share only constant
// sample replies, so they may run in any order. Many rows pin down what happens to absent,
// mistyped or out-of-range values, which become cleared fields and not errors.
class TestSpotifyRecords : public QObject
{
    Q_OBJECT
private slots:
    void trackReply();
    void albumRule_data();
    void albumRule();
    void clearedPlayers_data();
    void clearedPlayers();
    void readingRules_data();
    void readingRules();
    void devices();
    void profile_data();
    void profile();
    void roundTrip();
    void savedFormKeys();
    void setPlayerAndModes();
};


namespace {
// Text that does not parse, or is not an object, silently gives an empty object. A typing mistake
// in a sample therefore shows up as cleared records, not as a parse error.
QJsonObject obj(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A player-state reply as the Web API sends it, playing a track.
const char* kTrackReply = R"({
  "is_playing": true, "currently_playing_type": "track", "shuffle_state": true, "repeat_state": "context",
  "progress_ms": 12345,
  "device": {"id": "dev1", "is_active": true, "name": "Desk", "type": "Computer", "volume_percent": 55},
  "item": {"name": "Song", "duration_ms": 200000,
           "album": {"name": "Record", "images": [{"url": "http://img/1"}, {"url": "http://img/2"}]},
           "artists": [{"name": "First"}, {"name": "Second"}]}
})";

// The album and artists are decoys: an episode must take its names from "show" and its image from
// the item. albumRule() reuses the item under other play types, where the decoys are the right
// answer.
const char* kEpisodeReply = R"({
  "is_playing": false, "currently_playing_type": "episode", "progress_ms": 5,
  "item": {"name": "Episode 9", "duration_ms": 3600000, "images": [{"url": "http://ep/1"}],
           "album": {"name": "not used"}, "artists": [{"name": "not used"}],
           "show": {"name": "The Show", "publisher": "Maker"}}
})";
} // namespace


void TestSpotifyRecords::trackReply()
{
    const Player p = Impl::parsePlayer(obj(kTrackReply));
    QVERIFY(p.isPlaying);
    QCOMPARE(p.playType, QStringLiteral("track"));
    QVERIFY(p.shuffle);
    QCOMPARE(p.repeat, QStringLiteral("context"));
    // Brace order is id, name, type, active, volume, which differs from the order in the reply.
    QCOMPARE(p.device, (Device{"dev1", "Desk", "Computer", true, 55}));
    // The first image and the first artist only.
    QCOMPARE(p.album, (Album{"Record", "First", "http://img/1"}));
    // The two times come from different places: progress from the top level of the reply, duration
    // from the item.
    QCOMPARE(p.track, (Track{"Song", 12345, 200000}));

    // The state-only parser reads the same reply but leaves device and track cleared, while repeat
    // is still filled.
    const Player state = Impl::parsePlayerState(obj(kTrackReply));
    QCOMPARE(state.device, Device());
    QCOMPARE(state.track, Track());
    QCOMPARE(state.repeat, QStringLiteral("context"));
}

// The play type decides where the album fields come from: "episode" uses the show, with the item's
// own images, and the other types tested use the album and the artists.
void TestSpotifyRecords::albumRule_data()
{
    QTest::addColumn<QString>("playType");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QString>("url");
    // Kept as text so that one column can also hold "null", which is not an object.
    const QString episodeItem = QString::fromUtf8(QJsonDocument(obj(kEpisodeReply).value("item").toObject()).toJson());
    QTest::newRow("episode") << "episode" << episodeItem << "The Show" << "Maker" << "http://ep/1";
    // Every other play type reads the track rule.
    QTest::newRow("Episode letter case") << "Episode" << episodeItem << "not used" << "not used" << "";
    QTest::newRow("no play type") << "" << episodeItem << "not used" << "not used" << "";
    QTest::newRow("ad") << "ad" << episodeItem << "not used" << "not used" << "";
    QTest::newRow("empty images") << "track" << R"({"album": {"name": "A", "images": []}})" << "A" << "" << "";
    // There is no fallback to a later image: the first entry has no url, so the result is empty
    // although the second has one.
    QTest::newRow("first image without url") << "track"
        << R"({"album": {"images": [{"width": 3}, {"url": "http://later"}]}})" << "" << "" << "";
    // A url that is a number reads as empty text, and a missing show leaves both names empty.
    QTest::newRow("episode without show") << "episode" << R"({"images": [{"url": 7}]})" << "" << "" << "";
    QTest::newRow("item null") << "track" << "null" << "" << "" << "";
}

void TestSpotifyRecords::albumRule()
{
    QFETCH(QString, playType);
    QFETCH(QString, item);
    // is_playing has to be present, or the parser would return a cleared player and the row would
    // test nothing; see clearedPlayers().
    QJsonObject reply{{"is_playing", true}, {"progress_ms", 77}};
    // An empty play type stands for a reply without the key, not for one with an empty value.
    if (!playType.isEmpty())
        reply.insert("currently_playing_type", playType);
    const QJsonDocument doc = QJsonDocument::fromJson(item.toUtf8());
    reply.insert("item", doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(QJsonValue::Null));
    const Player p = Impl::parsePlayer(reply);
    QFETCH(QString, name);
    QFETCH(QString, publisher);
    QFETCH(QString, url);
    QCOMPARE(p.album, (Album{name, publisher, url}));
    // Progress does not depend on the item: 77 is read even in the row where the item is null.
    QCOMPARE(p.track.progressMs, 77);
}

void TestSpotifyRecords::clearedPlayers_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("empty") << "{}";
    // An "error" member outweighs the rest: is_playing and the device are present and still
    // ignored.
    QTest::newRow("error") << R"({"error": {"status": 401}, "is_playing": true, "device": {"id": "x"}})";
    // Without is_playing nothing else is taken over, so the device id, the item and the progress
    // are dropped together.
    QTest::newRow("no is_playing") << R"({"device": {"id": "x"}, "item": {"name": "n"}, "progress_ms": 4})";
}

void TestSpotifyRecords::clearedPlayers()
{
    QFETCH(QString, reply);
    QCOMPARE(Impl::parsePlayer(obj(reply.toUtf8().constData())), Player());
}

// Values are read strictly by JSON type, with no conversion: the text "40" gives volume 0 and the
// text "true" gives false.
void TestSpotifyRecords::readingRules_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("name");
    QTest::newRow("null volume, no is_active") << R"({"volume_percent": null, "name": "n"})" << qint64(0) << false << "n";
    QTest::newRow("text volume, text flag") << R"({"volume_percent": "40", "is_active": "true"})" << qint64(0) << false << "";
    // A fraction is not rounded or cut to 40; it counts as no integer and gives 0.
    QTest::newRow("fraction") << R"({"volume_percent": 40.5, "is_active": true})" << qint64(0) << true << "";
    // 2147483648 is one more than the largest 32-bit integer and reads as 0, while 2147483647 in
    // the next row is kept, although the field is 64 bits wide.
    QTest::newRow("beyond 32 bits") << R"({"volume_percent": 2147483648})" << qint64(0) << false << "";
    QTest::newRow("32-bit limit") << R"({"volume_percent": 2147483647})" << qint64(2147483647) << false << "";
    // Reading does not limit the value to 0..100; that range applies when a volume is set.
    QTest::newRow("negative") << R"({"volume_percent": -3})" << qint64(-3) << false << "";
    QTest::newRow("number name") << R"({"name": 12})" << qint64(0) << false << "";
}

void TestSpotifyRecords::readingRules()
{
    QFETCH(QString, device);
    const Device d = Impl::parseDeviceState(obj(device.toUtf8().constData()));
    // QTEST fetches the expected value from the named column itself, so these columns need no
    // QFETCH.
    QTEST(d.volume, "volume");
    QTEST(d.active, "active");
    QTEST(d.name, "name");
}

void TestSpotifyRecords::devices()
{
    const QList<Device> list = Impl::parseDevices(obj(R"({"devices": [
        {"id": "a", "name": "A", "type": "Speaker", "volume_percent": 10, "is_active": false},
        7,
        {"id": "c", "is_active": true}]})"));
    // The stray 7 is counted, so positions in the list match positions in the reply.
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0), (Device{"a", "A", "Speaker", false, 10}));
    QCOMPARE(list.at(1), Device());  // a non-object entry keeps its place
    QCOMPARE(list.at(2), (Device{"c", "", "", true, 0}));
    QVERIFY(Impl::parseDevices(obj(R"({"devices": []})")).isEmpty());
    QVERIFY(Impl::parseDevices(obj("{}")).isEmpty());
    // A single device object in place of the array is not taken as a list of one.
    QVERIFY(Impl::parseDevices(obj(R"({"devices": {"id": "a"}})")).isEmpty());
}

void TestSpotifyRecords::profile_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("stored");
    // "open" is stored as "premium". The match is exact, so "Open" in the last row stays as it
    // came.
    QTest::newRow("open") << "open" << "premium";
    QTest::newRow("premium") << "premium" << "premium";
    QTest::newRow("free") << "free" << "free";
    QTest::newRow("Open") << "Open" << "Open";
}

void TestSpotifyRecords::profile()
{
    QFETCH(QString, product);
    const Profile p = Impl::parseProfile(
        QJsonObject{{"id", "u1"}, {"display_name", "User"}, {"email", "u@example.com"}, {"product", product}});
    QFETCH(QString, stored);
    // display_name from the reply becomes the second field, name.
    QCOMPARE(p, (Profile{"u1", "User", "u@example.com", stored}));
    QCOMPARE(Impl::parseProfile(QJsonObject()), Profile());
}

void TestSpotifyRecords::roundTrip()
{
    // Every record, cleared and filled, reads back from its saved form.
    Player filled = Impl::parsePlayer(obj(kTrackReply));
    Player episode = Impl::parsePlayer(obj(kEpisodeReply));
    // The cleared player covers default values, the track reply a filled device, and the episode a
    // player without one.
    for (const Player& p : {Player(), filled, episode}) {
        QCOMPARE(Player::fromJson(p.toJson()), p);
        // The nested records are also checked alone, so a failure points to the record that caused
        // it.
        QCOMPARE(Device::fromJson(p.device.toJson()), p.device);
        QCOMPARE(Album::fromJson(p.album.toJson()), p.album);
        QCOMPARE(Track::fromJson(p.track.toJson()), p.track);
    }
    const Profile profile{"id", "name", "mail", "premium"};
    QCOMPARE(Profile::fromJson(profile.toJson()), profile);
    QCOMPARE(Profile::fromJson(Profile().toJson()), Profile());

    // A number beyond the 32-bit range is written but reads back as 0.
    Track big{"t", qint64(1) << 33, 5};
    // 1 << 33 is 8589934592. toJson() writes it, but reading applies the 32-bit rule and gives 0;
    // the duration 5 beside it is unaffected.
    QCOMPARE(Track::fromJson(big.toJson()), (Track{"t", 0, 5}));

    // Nested records only when present; an absent key leaves them cleared.
    QJsonObject saved = filled.toJson();
    // Stands for a saved form that lacks one nested record; the track must survive while the
    // device is cleared.
    saved.remove("device");
    const Player partial = Player::fromJson(saved);
    QCOMPARE(partial.device, Device());
    QCOMPARE(partial.track, filled.track);
    QCOMPARE(Player::fromJson(QJsonObject()), Player());
}

void TestSpotifyRecords::savedFormKeys()
{
    // Every key written, cleared values included, with its JSON type.
    const QJsonObject p = Player().toJson();
    // QJsonObject returns its keys sorted, so the expected lists here are alphabetical and not in
    // the order of the fields.
    QCOMPARE(p.keys(), (QStringList{"album", "device", "is_playing", "play_type", "repeat", "shuffle", "track"}));
    QVERIFY(p.value("is_playing").isBool() && p.value("shuffle").isBool());
    QVERIFY(p.value("play_type").isString() && p.value("repeat").isString());
    const QJsonObject d = p.value("device").toObject();
    QCOMPARE(d.keys(), (QStringList{"active", "id", "name", "type", "volume"}));
    // JSON has a single number type, so an integer volume is reported as a double.
    QVERIFY(d.value("volume").isDouble() && d.value("active").isBool());
    QCOMPARE(p.value("album").toObject().keys(), (QStringList{"name", "publisher", "url"}));
    const QJsonObject t = p.value("track").toObject();
    QCOMPARE(t.keys(), (QStringList{"duration_ms", "name", "progress_ms"}));
    QVERIFY(t.value("progress_ms").isDouble());
    QCOMPARE(Profile().toJson().keys(), (QStringList{"email", "id", "name", "product"}));
}

void TestSpotifyRecords::setPlayerAndModes()
{
    Player target = Impl::parsePlayer(obj(kTrackReply));
    Player other = Impl::parsePlayer(obj(kEpisodeReply));
    // The target starts with the device "dev1" and the episode has none, so equality shows that
    // old fields are replaced and not merged.
    setPlayerFromJson(other.toJson(), target);
    QCOMPARE(target, other);
    // An empty object clears the target; it does not leave it unchanged.
    setPlayerFromJson(QJsonObject(), target);
    QCOMPARE(target, Player());

    QCOMPARE(toStringMode(RepeatOff), QStringLiteral("off"));
    QCOMPARE(toStringMode(RepeatTrack), QStringLiteral("track"));
    QCOMPARE(toStringMode(RepeatContext), QStringLiteral("context"));
    // Values outside the enum, one above and one below, give an empty text. A repeat request made
    // with such a mode therefore carries an empty state.
    QCOMPARE(toStringMode(static_cast<RepeatMode>(3)), QString());
    QCOMPARE(toStringMode(static_cast<RepeatMode>(-1)), QString());
}

// Plain conversions need no GUI application. The .moc include below supplies the meta-object code
// for the class defined in this .cpp.
QTEST_GUILESS_MAIN(TestSpotifyRecords)
#include "tst_spotify_records.moc"
