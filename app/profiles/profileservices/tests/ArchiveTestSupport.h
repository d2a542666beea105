#pragma once
// Shared by the profile-store tests: waiting for a packer's completion, small
// files, the packer description of the hot-key store in the current home, and
// the store files on the disk.
//
// The stores hand their files to the store writer, which writes them later on
// its own thread: whatever reads, replaces or removes a store's file on the
// disk waits for the writer first (waitForStores), and so does a test's end
// before its temporary home goes.

#include "OrvPaths.h"
#include "StoreWrites.h"
#include "profiles/profileservices/PackHelper.h"
#include "settings/OrvPlistFormat.h"
#include "settings/OrvStoreFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <functional>
#include <optional>

namespace ArchiveTestSupport {

// Takes one completion and remembers the thread it ran on.
template <typename T>
struct Completion
{
    std::optional<T> value;
    QThread* thread = nullptr;

    std::function<void(const T&)> callback()
    {
        return [this](const T& v) {
            value = v;
            thread = QThread::currentThread();
        };
    }
    bool wait() { return QTest::qWaitFor([this] { return value.has_value(); }, 30000); }
};

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until the store writer has written everything handed on so far
// (StoreWrites); a writer still busy after its bound fails the test.
inline bool waitForStores()
{
    if (StoreWrites::done())
        return true;
    QTest::qFail("the store writer did not finish its writes", __FILE__, __LINE__);
    return false;
}

// The bytes of a file once the store writer is done with it.
inline QByteArray writtenBytes(const QString& path)
{
    waitForStores();
    return readFile(path);
}

// Whether a file is there once the store writer is done.
inline bool writtenFileExists(const QString& path)
{
    waitForStores();
    return QFileInfo::exists(path);
}

// Removes a file once the store writer is done with it, as another program
// would; true when it was there and went.
inline bool removeWrittenFile(const QString& path)
{
    waitForStores();
    return QFile::remove(path);
}

// The keys and values of a property-list file, parsed from its bytes once the
// writer is done (QSettings' own cache of a file may miss a file replaced in
// the same millisecond).
inline QSettings::SettingsMap storedMap(const QString& path)
{
    QSettings::SettingsMap map;
    OrvPlistFormat::parse(writtenBytes(path), map);
    return map;
}

// Makes the property-list file at `path` hold `map`, after the writer's
// writes (none of them lands over it afterwards).
inline void writeMap(const QString& path, const QSettings::SettingsMap& map)
{
    waitForStores();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(OrvPlistFormat::serialize(map));
    QVERIFY(f.commit());
}

// Removes `key` and every key below it from `map`, as QSettings::remove does.
inline void removeKey(QSettings::SettingsMap& map, const QString& key)
{
    map.remove(key);
    const QString below = key + QLatin1Char('/');
    for (auto it = map.lowerBound(below); it != map.end() && it.key().startsWith(below);)
        it = map.erase(it);
}

// Edits the property-list file at `path` in place of another program.
inline void editMap(const QString& path, const std::function<void(QSettings::SettingsMap&)>& edit)
{
    QSettings::SettingsMap map = storedMap(path);
    edit(map);
    writeMap(path, map);
}

// The folders of the hot-key store: pictures below the configuration folder.
inline PackHelper::Setup hotkeySetup(int version = 103)
{
    const QString config = OrvPaths::path(OrvPaths::Config);
    return PackHelper::Setup{config, OrvPaths::path(OrvPaths::Data), config, version};
}

// The packer folders that are left in the temporary folder.
inline QStringList leftoverWorkFolders()
{
    waitForStores();
    return QDir(OrvPaths::path(OrvPaths::Temp)).entryList({QStringLiteral("cv_*")}, QDir::AllEntries | QDir::Hidden);
}

} // namespace ArchiveTestSupport
