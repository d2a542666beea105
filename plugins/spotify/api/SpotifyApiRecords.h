#pragma once
// The plain value records in which the Spotify plug-in holds what the
// Spotify Web API reports (playback state, devices, the playing item and its
// album or show, the user profile), with their saved JSON forms. The Web API
// client answers the service in these saved forms and the service reads them
// back into the records it keeps.
//
// Reading rules, for Web API replies and saved forms alike: numbers are read
// as 32-bit signed integers (missing, null, text, fraction or out of range
// give 0) and kept as 64-bit; texts read empty unless the value is a text;
// flags read false unless the value is a boolean.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace SpotifyApi {

enum RepeatMode : int {
    RepeatOff = 0,      // "off"
    RepeatTrack = 1,    // "track": the current item again
    RepeatContext = 2,  // "context": the album, playlist or show that plays
};

// "off", "track" or "context"; empty for any other value.
QString toStringMode(RepeatMode mode);

struct Device {
    QString id;
    QString name;
    QString type;
    bool active = false;
    qint64 volume = 0;

    QJsonObject toJson() const;
    static Device fromJson(const QJsonObject& json);
    bool operator==(const Device&) const = default;
};

struct Album {
    QString name;       // album name, or the show's name for an episode
    QString publisher;  // first artist, or the show's publisher
    QString url;        // first cover image

    QJsonObject toJson() const;
    static Album fromJson(const QJsonObject& json);
    bool operator==(const Album&) const = default;
};

struct Track {
    QString name;
    qint64 progressMs = 0;
    qint64 durationMs = 0;

    QJsonObject toJson() const;
    static Track fromJson(const QJsonObject& json);
    bool operator==(const Track&) const = default;
};

struct Player {
    bool isPlaying = false;
    QString playType;  // "episode" for a podcast episode
    bool shuffle = false;
    QString repeat;    // "off", "track" or "context"
    Device device;
    Album album;
    Track track;

    QJsonObject toJson() const;
    // Nested records are read only when their key is present.
    static Player fromJson(const QJsonObject& json);
    bool operator==(const Player&) const = default;
};

struct Profile {
    QString id;
    QString name;
    QString email;
    QString product;

    QJsonObject toJson() const;
    static Profile fromJson(const QJsonObject& json);
    bool operator==(const Profile&) const = default;
};

// Reads a Player from the saved form and copies all of it into `player`; an
// empty object clears the player, nested records included.
void setPlayerFromJson(const QJsonObject& json, Player& player);

// The shared reading rules (see above).
qint64 readNumber(const QJsonObject& json, const QString& key);
QString readText(const QJsonObject& json, const QString& key);
bool readFlag(const QJsonObject& json, const QString& key);

} // namespace SpotifyApi
