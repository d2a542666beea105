/*
 * Turns a typed key into a file path, a group and a key name, and passes these to
 * OrvSettingsAccess, which does the actual reading, writing and removing. The typed getters share
 * one read helper and differ in the default they hand over and in the conversion applied to the
 * QVariant that comes back. No state is kept between calls.
 */
#include "settings/CommonSettingStore.h"

#include "settings/CommonSettingController.h"
#include "settings/OrvSettingsAccess.h"

namespace CommonSettingStore {

QString filePath(File file)
{
    switch (file) {
    case File::Common: return CommonSettingController::commonSettingsFilePath();
    case File::Configuration: return CommonSettingController::configurationFilePath();
    case File::Spotify: return CommonSettingController::spotifyFilePath();
    case File::GoogleAnalytics: return CommonSettingController::googleAnalyticsFilePath();
    }
    // Reached only by a value that none of the cases names; the caller then gets a null path.
    return QString();
}

std::unique_ptr<OrvSettings> open(File file)
{
    return OrvSettingsAccess::open(filePath(file));
}

namespace {
template <class T>
QVariant read(const Key<T>& k, const QString& group, const QString& key, const QVariant& absent)
{
    return OrvSettingsAccess::read(filePath(k.file), groupOf(k, group), keyOf(k, key), absent);
}
} // namespace

QString text(const TextKey& k, const QString& group, const QString& key)
{
    // A null default in the key table reads as an empty string; any other is taken as UTF-8.
    return read(k, group, key, QString::fromUtf8(k.absent.absent ? k.absent.absent : "")).toString();
}

QString textOr(const TextKey& k, const QString& callerDefault)
{
    return read(k, QString(), QString(), callerDefault).toString();
}

int number(const IntKey& k, const QString& group, const QString& key)
{
    return read(k, group, key, k.absent).toInt();
}

bool flag(const BoolKey& k, const QString& group, const QString& key)
{
    return read(k, group, key, k.absent).toBool();
}

QVariant list(const ListKey& k)
{
    // The default is an invalid QVariant, not an empty list, so a caller can tell an absent list
    // from one stored empty.
    return read(k, QString(), QString(), QVariant());
}

template <class T>
bool set(const Key<T>& k, const QVariant& value, const QString& group, const QString& key)
{
    return OrvSettingsAccess::write(filePath(k.file), groupOf(k, group), keyOf(k, key), value);
}

template <class T>
bool remove(const Key<T>& k, const QString& group, const QString& key)
{
    return OrvSettingsAccess::remove(filePath(k.file), groupOf(k, group), keyOf(k, key));
}

// The templates are defined in this source file, so another key type needs its own line here;
// without it a call compiles against the header and fails at link time.
template bool set(const TextKey&, const QVariant&, const QString&, const QString&);
template bool set(const IntKey&, const QVariant&, const QString&, const QString&);
template bool set(const BoolKey&, const QVariant&, const QString&, const QString&);
template bool set(const ListKey&, const QVariant&, const QString&, const QString&);
template bool set(const SecretKey&, const QVariant&, const QString&, const QString&);
template bool remove(const IntKey&, const QString&, const QString&);

bool commit(OrvSettings& settings)
{
    return OrvSettingsAccess::commit(settings);
}

} // namespace CommonSettingStore
