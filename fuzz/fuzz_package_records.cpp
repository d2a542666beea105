// Package records: the one JSON form of a package (a plug-in library's
// manifest, the default package list, the stored list "package.repo"), the
// stored list read by the package repository, and the record of the libraries
// the application installed ("installed-libraries.json"). The input is a
// manifest object or a list of them, then (after a line "--8<--") the install
// record.
//
// A record read, written and read again is the same record (a library
// without a source is none); the repository
// reads the stored list, writes it and reads it back to the same packages; a
// library counts as installed by the application only when the record names
// its file with its SHA-256.

#include "FuzzSupport.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "plugins/builtin/BuiltInPackageRepository.h"
#include "plugins/builtin/BuiltInSystemPrivate.h"
#include "plugins/builtin/InstalledLibraries.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

using BuiltInSystemPrivate::PackageInfo;

void checkRecord(const QJsonObject& object)
{
    PackageInfo first;
    BuiltInSystemPrivate::fromJson(object, first);
    PackageInfo second;
    BuiltInSystemPrivate::fromJson(BuiltInSystemPrivate::toJson(first), second);
    // Without a source a package has no library: the rest of its library
    // fields mean nothing and are not written.
    if (!first.hasLibrary())
        first.library = second.library;
    if (!(first == second)) {
        fprintf(stderr, "first:  %s\nsecond: %s\n",
                QJsonDocument(BuiltInSystemPrivate::toJson(first)).toJson(QJsonDocument::Compact).constData(),
                QJsonDocument(BuiltInSystemPrivate::toJson(second)).toJson(QJsonDocument::Compact).constData());
        FuzzSupport::check(false, "a package record reads back as it was written");
    }
}

void writeDllsFile(const QString& name, const QByteArray& bytes)
{
    QFile file(OrvPaths::filePath(OrvPaths::Dlls, name));
    FuzzSupport::check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "a file is written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 2);
    const QJsonDocument document = QJsonDocument::fromJson(parts.at(0));
    if (document.isObject())
        checkRecord(document.object());
    for (const QJsonValue& element : document.array())
        checkRecord(element.toObject());

    QDir(OrvPaths::path(OrvPaths::Dlls)).removeRecursively();
    OrvPaths::ensure(OrvPaths::Dlls);
    writeDllsFile(QStringLiteral("package.repo"), parts.at(0));
    QList<PackageInfo> first;
    {
        BuiltInPackageRepository repository;
        first = repository.list();
        repository.save();
    }
    BuiltInPackageRepository again;
    FuzzSupport::check(again.list() == first, "the stored package list reads back as it was written");

    const QByteArray library("the library file");
    writeDllsFile(QStringLiteral("libFuzz.so"), library);
    writeDllsFile(QLatin1String(InstalledLibraries::kRecordFileName), parts.at(1));
    if (InstalledLibraries::check(QStringLiteral("libFuzz.so")) == InstalledLibraries::Verdict::Recorded) {
        const QString recorded = QJsonDocument::fromJson(parts.at(1))
                                     .object()
                                     .value(QStringLiteral("libFuzz.so"))
                                     .toObject()
                                     .value(QStringLiteral("sha256"))
                                     .toString();
        FuzzSupport::check(recorded.compare(QString::fromLatin1(InstalledLibraries::sha256Of(
                                                OrvPaths::filePath(OrvPaths::Dlls, QStringLiteral("libFuzz.so")))),
                                            Qt::CaseInsensitive)
                               == 0,
                           "only the recorded SHA-256 makes a library count as installed");
    }
    return 0;
}
