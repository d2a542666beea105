#pragma once
// Shared by the archive tests: waiting for a packer's completion, small files,
// and the packer description of the hot-key store in the current home.

#include "OrvPaths.h"
#include "profiles/profileservices/PackHelper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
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

// The folders of the hot-key store: pictures below the configuration folder.
inline PackHelper::Setup hotkeySetup(int version = 103)
{
    const QString config = OrvPaths::path(OrvPaths::Config);
    return PackHelper::Setup{config, OrvPaths::path(OrvPaths::Data), config, version};
}

// The packer folders that are left in the temporary folder.
inline QStringList leftoverWorkFolders()
{
    return QDir(OrvPaths::path(OrvPaths::Temp)).entryList({QStringLiteral("cv_*")}, QDir::AllEntries | QDir::Hidden);
}

} // namespace ArchiveTestSupport
