#pragma once
// Typed reads and writes of the keys of CommonSettingKeys.h, over the accessor
// pattern of OrvSettingsAccess: each call opens the key's file, enters its
// group, reads with the key's default or writes and hands the write on. A
// write the store refused is reported in the log and by a false result.

#include "settings/CommonSettingKeys.h"
#include "settings/OrvSettings.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace CommonSettingStore {

using namespace CommonSettingKeys;

QString filePath(File file);
std::unique_ptr<OrvSettings> open(File file);

// A key's names; `given` stands in for a name the table leaves to the call.
template <class T>
QString groupOf(const Key<T>& k, const QString& given = QString())
{
    return *k.group ? QString::fromLatin1(k.group) : given;
}
template <class T>
QString keyOf(const Key<T>& k, const QString& given = QString())
{
    return *k.key ? QString::fromLatin1(k.key) : given;
}

// ---- reads: the stored value, or the key's default when it is absent. `group`
// and `key` name what the table leaves to the call (a profile id, an id).
QString text(const TextKey& k, const QString& group = QString(), const QString& key = QString());
QString textOr(const TextKey& k, const QString& callerDefault);
int number(const IntKey& k, const QString& group = QString(), const QString& key = QString());
bool flag(const BoolKey& k, const QString& group = QString(), const QString& key = QString());
QVariant list(const ListKey& k);

// ---- writes and removal (false when the file did not take it)
template <class T>
bool set(const Key<T>& k, const QVariant& value, const QString& group = QString(), const QString& key = QString());
template <class T>
bool remove(const Key<T>& k, const QString& group = QString(), const QString& key = QString());

// Hands on what several writes put into a settings object; false (and a log
// line naming the file) when the store refused them.
bool commit(OrvSettings& settings);

} // namespace CommonSettingStore
