// Account and service credentials. Ordinary values live in the settings
// files; secrets live in the credential store (the system keychain) and the
// settings files keep an empty text under their keys. A secret that an
// earlier installation left in a settings file is moved into the keychain
// the first time it is read.
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "base/OrvCredentialStore.h"
#include "settings/CommonSettingStore.h"
#include "settings/OrvSettingsAccess.h"

#include "CloudHostTable.h"
#include "CloudServiceUrlManager.h"

#include <QDebug>
#include <QJsonObject>

using namespace CommonSettingStore;
namespace Keys = CommonSettingKeys;

namespace {

// The credential store's name of a secret: "<group>/<key>".
QString entryKey(const Keys::SecretKey& k)
{
    return groupOf(k) + QLatin1Char('/') + keyOf(k);
}

// The settings file's legacy copy of a secret, as text.
QString legacySecret(const QVariant& stored, bool base64)
{
    // A key the file lacks gives a null text, which readSecret treats like an empty one: there is
    // nothing to move.
    if (!stored.isValid())
        return QString();
    // The encoded form holds UTF-8 text: a stored "c2VjcmV0" comes back as "secret".
    if (base64)
        return QString::fromUtf8(QByteArray::fromBase64(stored.toByteArray()));
    return stored.toString();
}

// Asks the credential store first and turns to the settings file only when the store gives no
// value. The base64 flag describes the file's copy alone: the store's text is returned as it is,
// and a legacy secret is decoded before it is handed to the store. The caller gets the legacy
// value at once, without waiting for the move to finish.
QString readSecret(const Keys::SecretKey& k, bool base64 = false)
{
    OrvCredentialStore* store = OrvCredentialStore::instance();
    const QString entry = entryKey(k);
    QString secret;
    QString error;
    const OrvCredentialStore::Result result = store->readNewest(entry, secret, &error);
    // An Ok result ends the search even when the secret is empty, so a leftover in the file does
    // not override the store's answer.
    if (result == OrvCredentialStore::Result::Ok)
        return secret;
    // Only a failed read is logged; a result that is neither Ok nor Failed passes quietly. Both go
    // on to the file, so a legacy secret still reaches the caller.
    if (result == OrvCredentialStore::Result::Failed)
        qCWarning(lcSettings).noquote() << "[CommonSettingController][readSecret] keychain read failed for" << entry << ":" << error;

    auto settings = open(k.file);
    settings->beginGroup(groupOf(k));
    secret = legacySecret(settings->value(keyOf(k)), base64);
    settings->endGroup();
    if (!secret.isEmpty()) {
        // Into the keychain (through the store writer); out of the file once
        // the keychain has it.
        const QString path = settings->fileName();
        // The callback can outlive this function and its settings object, so it captures the path,
        // group and key as texts of its own.
        const QString group = groupOf(k);
        const QString key = keyOf(k);
        store->writeLater(entry, secret, [path, group, key, entry](bool written) {
            if (!written) {
                qCWarning(lcSettings).noquote() << "[CommonSettingController][readSecret] keychain write failed for"
                                                << entry << "; it stays in the settings file";
                return;
            }
            // Reached only after a confirmed write, since emptying the key earlier could lose the
            // only copy. After a failed write the text stays, and the next readSecret that gets no
            // value from the store tries the move again.
            OrvSettingsAccess::write(path, group, key, QString());
            qCInfo(lcSettings).noquote() << "[CommonSettingController][readSecret] moved" << entry
                                         << "from the settings file to the keychain";
        });
    }
    return secret;
}

// Hands the secret to the keychain (an empty one deletes the entry) through
// the store writer and empties the settings key, inside the caller's open
// group.
void writeSecret(OrvSettings& settings, const Keys::SecretKey& k, const QString& secret)
{
    OrvCredentialStore::instance()->writeLater(entryKey(k), secret);
    // A text left here would count as a legacy secret: once the keychain entry was deleted, the
    // next readSecret would find it and put it back.
    settings.setValue(keyOf(k), QString());
}

// Writes one value key inside the caller's open group.
template <class T>
void put(OrvSettings& settings, const Keys::Key<T>& k, const QVariant& value)
{
    // The key name is relative to the open group, so that group must be the key's own. T is not
    // checked against the value, which is stored with whatever type it has.
    settings.setValue(keyOf(k), value);
}

} // namespace

// --- cloud sign-in ---------------------------------------------------------------

AccessTokenInfo CommonSettingController::getAccessTokenInfo()
{
    AccessTokenInfo info;
    info.userId = text(Keys::TokenUserId);
    info.accessToken = readSecret(Keys::TokenAccessToken);
    info.refreshToken = readSecret(Keys::TokenRefreshToken);
    info.email = text(Keys::TokenEmail);
    const QString expiry = text(Keys::TokenExpireOn);
    info.expireOn = expiry.isEmpty() ? QDateTime() : QDateTime::fromString(expiry, Qt::ISODate);
    // A text that does not parse ends as the same null time as an empty one, so callers meet a
    // single form of "no expiry".
    if (!info.expireOn.isValid())
        info.expireOn = QDateTime();
    info.loginType = text(Keys::TokenLoginType);
    return info;
}

// Replaces the whole sign-in record: an empty field overwrites the stored one, and an empty token
// deletes its keychain entry. The ordinary keys reach the file with the one commit at the end,
// while the tokens go through the store writer, so file and keychain do not change in one step.
void CommonSettingController::setAccessTokenInfo(const AccessTokenInfo& info)
{
    auto s = open(Keys::File::Common);
    s->beginGroup(QLatin1String(Keys::Group::Token));
    put(*s, Keys::TokenUserId, info.userId);
    writeSecret(*s, Keys::TokenAccessToken, info.accessToken);
    writeSecret(*s, Keys::TokenRefreshToken, info.refreshToken);
    put(*s, Keys::TokenEmail, info.email);
    // An invalid time is written as empty text, which getAccessTokenInfo turns back into a null
    // one.
    put(*s, Keys::TokenExpireOn,
        info.expireOn.isValid() ? info.expireOn.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) : QString());
    put(*s, Keys::TokenLoginType, info.loginType);
    s->endGroup();
    commit(*s);
}

// Empties the user id, the tokens and the expiry in every case. Email and login type may stay, so
// that getLoginAccount and getLoginType can still give the last account after a sign-out.
void CommonSettingController::clearAccessTokenInfo()
{
    auto s = open(Keys::File::Common);
    s->beginGroup(QLatin1String(Keys::Group::Token));
    put(*s, Keys::TokenUserId, QString());
    writeSecret(*s, Keys::TokenAccessToken, QString());
    writeSecret(*s, Keys::TokenRefreshToken, QString());
    const bool keep = s->value(keyOf(Keys::KeepLoginAccount), Keys::KeepLoginAccount.absent).toBool();
    // Has to be read before the lines below empty the key, because the choice depends on it.
    const QString loginType = s->value(keyOf(Keys::TokenLoginType), QString()).toString();
    // With keep set and some other login type, email and type stay. With keep unset, or with
    // "Facebook" whatever keep says, both are emptied.
    if (!keep || loginType == QLatin1String("Facebook")) {
        put(*s, Keys::TokenEmail, QString());
        put(*s, Keys::TokenLoginType, QString());
    }
    put(*s, Keys::TokenExpireOn, QString());
    s->endGroup();
    commit(*s);
}

// --- hosts of the web services ---------------------------------------------------

CloudServiceSettings CommonSettingController::getCloudHosts()
{
    CloudServiceSettings hosts;
    // A missing or empty address is the row's default; a plain address where
    // the row wants a secure one is refused (warning) and the default used.
    for (const CloudHostRow& row : CloudHostTable::rows()) {
        // All hosts share one key description; the row's key name selects the entry, and
        // row.member names the field that receives it. A row added to the table is therefore read
        // here and written by setCloudHosts without a change to either.
        const QString value = text(Keys::CloudHost, QString(), QLatin1String(row.key));
        if (!value.isEmpty() && CloudHostTable::accepts(row, value))
            hosts.*row.member = value;
        else
            hosts.*row.member = QString::fromLatin1(row.absent);
    }
    hosts.softwareTestInstallerUrl = text(Keys::SoftwareTestInstallerUrl);
    hosts.installerPublisher = text(Keys::InstallerPublisher);
    hosts.supportMailbox = text(Keys::CloudSupportMailbox);
    hosts.clientId = text(Keys::CloudClientId);
    hosts.clientSecret = readSecret(Keys::CloudClientSecret);
    return hosts;
}

// Stores the addresses without asking CloudHostTable::accepts. The check is made on reading, so an
// address its row refuses stays in the file while getCloudHosts returns the row's default.
void CommonSettingController::setCloudHosts(const CloudServiceSettings& hosts)
{
    CloudServiceSettings copy = hosts;
    auto s = open(Keys::File::Common);
    s->beginGroup(QLatin1String(Keys::Group::CloudHosts));
    for (const CloudHostRow& row : CloudHostTable::rows())
        s->setValue(QLatin1String(row.key), copy.*row.member);
    put(*s, Keys::SoftwareTestInstallerUrl, hosts.softwareTestInstallerUrl);
    put(*s, Keys::InstallerPublisher, hosts.installerPublisher);
    put(*s, Keys::CloudSupportMailbox, hosts.supportMailbox);
    put(*s, Keys::CloudClientId, hosts.clientId);
    writeSecret(*s, Keys::CloudClientSecret, hosts.clientSecret);
    s->endGroup();
    commit(*s);
}

// This flag decides in clearAccessTokenInfo whether email and login type outlive a sign-out.
bool CommonSettingController::getKeepLoginAccount() { return flag(Keys::KeepLoginAccount); }
void CommonSettingController::setKeepLoginAccount(const bool& keep) { set(Keys::KeepLoginAccount, keep); }
QString CommonSettingController::getLoginType() { return text(Keys::TokenLoginType); }
QString CommonSettingController::getLoginAccount() { return text(Keys::TokenEmail); }
// Changes only the email of the sign-in record; tokens, user id and expiry stay as they were.
void CommonSettingController::setLoginAccount(QString account) { set(Keys::TokenEmail, account); }

// --- OBS and Streamlabs connections --------------------------------------------

void CommonSettingController::getObsWebSocketsInfo(int& port, QString& password, QString& ipAddress)
{
    port = number(Keys::ObsPort);
    password = readSecret(Keys::ObsPassword);
    ipAddress = text(Keys::ObsIpAddress);
}

// An empty password deletes the keychain entry, while port and address are still stored.
void CommonSettingController::setObsWebSocketsInfo(int port, const QString& password, const QString& ipAddress)
{
    auto s = open(Keys::File::Common);
    s->beginGroup(QLatin1String(Keys::Group::Obs));
    writeSecret(*s, Keys::ObsPassword, password);
    put(*s, Keys::ObsPort, port);
    put(*s, Keys::ObsIpAddress, ipAddress);
    s->endGroup();
    commit(*s);
}

// The object carries the password as plain text. The starting -1 does not reach it, as
// getObsWebSocketsInfo assigns all three arguments.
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
    token = readSecret(Keys::StreamlabsToken);
    port = number(Keys::StreamlabsPort);
}

void CommonSettingController::setStreamlabsToken(const QString& token, int port)
{
    auto s = open(Keys::File::Common);
    s->beginGroup(QLatin1String(Keys::Group::Streamlabs));
    writeSecret(*s, Keys::StreamlabsToken, token);
    put(*s, Keys::StreamlabsPort, port);
    s->endGroup();
    commit(*s);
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
// The record's JSON names are the file's key names.

void CommonSettingController::setSpotifyInfo(const QJsonObject& info)
{
    // Hides the member function text() for the rest of this method: here text(k) reads the
    // incoming JSON, not the settings file. A missing name or a value that is not a string gives
    // an empty text.
    auto text = [&info](const auto& k) {
        const QJsonValue v = info.value(keyOf(k));
        return v.isString() ? v.toString() : QString();
    };
    const QJsonValue version = info.value(keyOf(Keys::SpotifyVersion));
    auto s = open(Keys::File::Spotify);
    s->beginGroup(QLatin1String(Keys::Group::Spotify));
    // Only a JSON number is taken: 3 is stored as 3, while "3" or a missing version becomes 0.
    put(*s, Keys::SpotifyVersion, version.isDouble() ? version.toInt() : 0);
    put(*s, Keys::SpotifyUserId, text(Keys::SpotifyUserId));
    put(*s, Keys::SpotifyUserEmail, text(Keys::SpotifyUserEmail));
    put(*s, Keys::SpotifyUserName, text(Keys::SpotifyUserName));
    // A record without this token deletes the keychain entry, since writeSecret then gets an empty
    // text. Callers must pass the full record, not just the fields that changed.
    writeSecret(*s, Keys::SpotifyAccessToken, text(Keys::SpotifyAccessToken));
    writeSecret(*s, Keys::SpotifyRefreshToken, text(Keys::SpotifyRefreshToken));
    put(*s, Keys::SpotifyProduct, text(Keys::SpotifyProduct));
    // The client id is kept as base64 of its UTF-8 bytes and getSpotifyInfo decodes it, so the two
    // must change together.
    put(*s, Keys::SpotifyClientId, text(Keys::SpotifyClientId).toUtf8().toBase64());
    writeSecret(*s, Keys::SpotifyClientSecret, text(Keys::SpotifyClientSecret));
    s->endGroup();
    commit(*s);
}

// Overwrites the names it knows and leaves others in info alone. They are the names setSpotifyInfo
// reads, so the result can be passed back to it.
void CommonSettingController::getSpotifyInfo(QJsonObject& info)
{
    info.insert(keyOf(Keys::SpotifyVersion), number(Keys::SpotifyVersion));
    for (const Keys::TextKey* k : {&Keys::SpotifyUserId, &Keys::SpotifyUserEmail, &Keys::SpotifyUserName})
        info.insert(keyOf(*k), text(*k));
    info.insert(keyOf(Keys::SpotifyAccessToken), readSecret(Keys::SpotifyAccessToken));
    info.insert(keyOf(Keys::SpotifyRefreshToken), readSecret(Keys::SpotifyRefreshToken));
    info.insert(keyOf(Keys::SpotifyProduct), text(Keys::SpotifyProduct));
    info.insert(keyOf(Keys::SpotifyClientId), QString::fromUtf8(QByteArray::fromBase64(text(Keys::SpotifyClientId).toUtf8())));
    // The flag concerns only a legacy copy in the file, which is base64 there; setSpotifyInfo
    // hands this secret to the keychain unencoded.
    info.insert(keyOf(Keys::SpotifyClientSecret), readSecret(Keys::SpotifyClientSecret, true));
}
