// Account and service credentials. Ordinary values live in the settings
// files; secrets live in the credential store (the system keychain) and the
// settings files keep an empty text under their keys. A secret that an
// earlier installation left in a settings file is moved into the keychain
// the first time it is read.
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "base/OrvCredentialStore.h"
#include "settings/OrvSettingsAccess.h"

#include <QDebug>
#include <QJsonObject>
#include <QSettings>

using namespace OrvSettingsAccess;

namespace {

const QString kToken = QStringLiteral("TOKEN");
const QString kObs = QStringLiteral("OBSWEBSOCKETS");
const QString kStreamlabs = QStringLiteral("STREAMLABS");
const QString kSpotify = QStringLiteral("SPOTIFY");
const QString kClientSecret = QStringLiteral("client secret");
const QString kClientId = QStringLiteral("client id");

QString common()
{
    return CommonSettingController::commonSettingsFilePath();
}

QString spotify()
{
    return CommonSettingController::spotifyFilePath();
}

QString entryKey(const QString& group, const QString& key)
{
    return group + QLatin1Char('/') + key;
}

// The settings file's legacy copy of a secret, as text.
QString legacySecret(const QVariant& stored, bool base64)
{
    if (!stored.isValid())
        return QString();
    if (base64)
        return QString::fromUtf8(QByteArray::fromBase64(stored.toByteArray()));
    return stored.toString();
}

QString readSecret(const QString& file, const QString& group, const QString& key, bool base64 = false)
{
    OrvCredentialStore* store = OrvCredentialStore::instance();
    const QString entry = entryKey(group, key);
    QString secret;
    QString error;
    const OrvCredentialStore::Result result = store->read(entry, secret, &error);
    if (result == OrvCredentialStore::Result::Ok)
        return secret;
    if (result == OrvCredentialStore::Result::Failed)
        qCWarning(lcSettings).noquote() << "[CommonSettingController][readSecret] keychain read failed for" << entry << ":" << error;

    auto settings = open(file);
    settings->beginGroup(group);
    secret = legacySecret(settings->value(key), base64);
    if (!secret.isEmpty()) {
        if (store->write(entry, secret, &error) == OrvCredentialStore::Result::Ok) {
            settings->setValue(key, QString());
            qCInfo(lcSettings).noquote() << "[CommonSettingController][readSecret] moved" << entry << "from the settings file to the keychain";
        } else {
            qCWarning(lcSettings).noquote() << "[CommonSettingController][readSecret] keychain write failed for" << entry << ":" << error;
        }
    }
    settings->endGroup();
    settings->sync();
    return secret;
}

// Writes the secret to the keychain (an empty one deletes the entry) and
// empties the settings key, inside the caller's open group.
void writeSecret(QSettings& settings, const QString& group, const QString& key, const QString& secret)
{
    OrvCredentialStore* store = OrvCredentialStore::instance();
    const QString entry = entryKey(group, key);
    QString error;
    const OrvCredentialStore::Result result =
        secret.isEmpty() ? store->remove(entry, &error) : store->write(entry, secret, &error);
    if (result != OrvCredentialStore::Result::Ok)
        qCWarning(lcSettings).noquote() << "[CommonSettingController][writeSecret] keychain"
                             << (secret.isEmpty() ? "delete" : "write") << "failed for" << entry << ":" << error;
    settings.setValue(key, QString());
}

} // namespace

// --- cloud sign-in ---------------------------------------------------------------

AccessTokenInfo CommonSettingController::getAccessTokenInfo()
{
    AccessTokenInfo info;
    info.userId = read(common(), kToken, QStringLiteral("userId"), QString()).toString();
    info.accessToken = readSecret(common(), kToken, QStringLiteral("accessToken"));
    info.refreshToken = readSecret(common(), kToken, QStringLiteral("refreshToken"));
    info.email = read(common(), kToken, QStringLiteral("email"), QString()).toString();
    const QString expiry = read(common(), kToken, QStringLiteral("expireOn"), QString()).toString();
    info.expireOn = expiry.isEmpty() ? QDateTime() : QDateTime::fromString(expiry, Qt::ISODate);
    if (!info.expireOn.isValid())
        info.expireOn = QDateTime();
    info.loginType = read(common(), kToken, QStringLiteral("loginType"), QString()).toString();
    return info;
}

void CommonSettingController::setAccessTokenInfo(const AccessTokenInfo& info)
{
    auto s = open(common());
    s->beginGroup(kToken);
    s->setValue(QStringLiteral("userId"), info.userId);
    writeSecret(*s, kToken, QStringLiteral("accessToken"), info.accessToken);
    writeSecret(*s, kToken, QStringLiteral("refreshToken"), info.refreshToken);
    s->setValue(QStringLiteral("email"), info.email);
    s->setValue(QStringLiteral("expireOn"),
                info.expireOn.isValid() ? info.expireOn.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) : QString());
    s->setValue(QStringLiteral("loginType"), info.loginType);
    s->endGroup();
    s->sync();
}

void CommonSettingController::clearAccessTokenInfo()
{
    auto s = open(common());
    s->beginGroup(kToken);
    s->setValue(QStringLiteral("userId"), QString());
    writeSecret(*s, kToken, QStringLiteral("accessToken"), QString());
    writeSecret(*s, kToken, QStringLiteral("refreshToken"), QString());
    const bool keep = s->value(QStringLiteral("keepLoginAccount"), true).toBool();
    const QString loginType = s->value(QStringLiteral("loginType"), QString()).toString();
    if (!keep || loginType == QLatin1String("Facebook")) {
        s->setValue(QStringLiteral("email"), QString());
        s->setValue(QStringLiteral("loginType"), QString());
    }
    s->setValue(QStringLiteral("expireOn"), QString());
    s->endGroup();
    s->sync();
}

bool CommonSettingController::getKeepLoginAccount()
{
    return read(common(), kToken, QStringLiteral("keepLoginAccount"), true).toBool();
}

void CommonSettingController::setKeepLoginAccount(const bool& keep)
{
    write(common(), kToken, QStringLiteral("keepLoginAccount"), keep);
}

QString CommonSettingController::getLoginType()
{
    return read(common(), kToken, QStringLiteral("loginType"), QString()).toString();
}

QString CommonSettingController::getLoginAccount()
{
    return read(common(), kToken, QStringLiteral("email"), QString()).toString();
}

void CommonSettingController::setLoginAccount(QString account)
{
    write(common(), kToken, QStringLiteral("email"), account);
}

// --- OBS and Streamlabs connections --------------------------------------------

void CommonSettingController::getObsWebSocketsInfo(int& port, QString& password, QString& ipAddress)
{
    port = read(common(), kObs, QStringLiteral("port"), -1).toInt();
    password = readSecret(common(), kObs, QStringLiteral("password"));
    ipAddress = read(common(), kObs, QStringLiteral("ipAddress"), QStringLiteral("127.0.0.1")).toString();
}

void CommonSettingController::setObsWebSocketsInfo(int port, const QString& password, const QString& ipAddress)
{
    auto s = open(common());
    s->beginGroup(kObs);
    writeSecret(*s, kObs, QStringLiteral("password"), password);
    s->setValue(QStringLiteral("port"), port);
    s->setValue(QStringLiteral("ipAddress"), ipAddress);
    s->endGroup();
    s->sync();
}

QJsonObject CommonSettingController::getObsWebSocketInfoJson()
{
    int port = -1;
    QString password, address;
    getObsWebSocketsInfo(port, password, address);
    QJsonObject o;
    o.insert(QStringLiteral("port"), port);
    o.insert(QStringLiteral("password"), password);
    o.insert(QStringLiteral("ipAddress"), address);
    return o;
}

void CommonSettingController::getStreamlabsToken(QString& token, int& port)
{
    token = readSecret(common(), kStreamlabs, QStringLiteral("token"));
    port = read(common(), kStreamlabs, QStringLiteral("port"), -1).toInt();
}

void CommonSettingController::setStreamlabsToken(const QString& token, int port)
{
    auto s = open(common());
    s->beginGroup(kStreamlabs);
    writeSecret(*s, kStreamlabs, QStringLiteral("token"), token);
    s->setValue(QStringLiteral("port"), port);
    s->endGroup();
    s->sync();
}

QJsonObject CommonSettingController::getSlobsWebSocketInfoJson()
{
    QString token;
    int port = -1;
    getStreamlabsToken(token, port);
    QJsonObject o;
    o.insert(QStringLiteral("port"), port);
    o.insert(QStringLiteral("token"), token);
    return o;
}

// --- Spotify account record ------------------------------------------------------

void CommonSettingController::setSpotifyInfo(const QJsonObject& info)
{
    auto text = [&info](const char* name) {
        const QJsonValue v = info.value(QLatin1String(name));
        return v.isString() ? v.toString() : QString();
    };
    const QJsonValue version = info.value(QStringLiteral("version"));
    auto s = open(spotify());
    s->beginGroup(kSpotify);
    s->setValue(QStringLiteral("version"), version.isDouble() ? version.toInt() : 0);
    s->setValue(QStringLiteral("user id"), text("user id"));
    s->setValue(QStringLiteral("user email"), text("user email"));
    s->setValue(QStringLiteral("user name"), text("user name"));
    writeSecret(*s, kSpotify, QStringLiteral("access token"), text("access token"));
    writeSecret(*s, kSpotify, QStringLiteral("refresh token"), text("refresh token"));
    s->setValue(QStringLiteral("product"), text("product"));
    s->setValue(kClientId, text("client id").toUtf8().toBase64());
    writeSecret(*s, kSpotify, kClientSecret, text("client secret"));
    s->endGroup();
    s->sync();
}

void CommonSettingController::getSpotifyInfo(QJsonObject& info)
{
    auto value = [](const char* key, const QVariant& def) {
        return read(spotify(), kSpotify, QLatin1String(key), def);
    };
    info.insert(QStringLiteral("version"), value("version", 0).toInt());
    info.insert(QStringLiteral("user id"), value("user id", QString()).toString());
    info.insert(QStringLiteral("user email"), value("user email", QString()).toString());
    info.insert(QStringLiteral("user name"), value("user name", QString()).toString());
    info.insert(QStringLiteral("access token"), readSecret(spotify(), kSpotify, QStringLiteral("access token")));
    info.insert(QStringLiteral("refresh token"), readSecret(spotify(), kSpotify, QStringLiteral("refresh token")));
    info.insert(QStringLiteral("product"), value("product", QString()).toString());
    info.insert(kClientId, QString::fromUtf8(QByteArray::fromBase64(value("client id", QByteArray()).toByteArray())));
    info.insert(kClientSecret, readSecret(spotify(), kSpotify, kClientSecret, true));
}
