#include "plugins/builtin/InstalledLibraries.h"

#include "OrvStoreWriter.h"

#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QDebug>

InstalledLibraries::Verdict InstalledLibraries::check(const QString& fileName)
{
    const QString path = OrvPaths::filePath(OrvPaths::Dlls, fileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Verdict::Missing;

    const QString recordFile = OrvPaths::filePath(OrvPaths::Dlls, QLatin1String(kRecordFileName));
    if (!OrvStoreWriter::fileExists(recordFile))
        return Verdict::NotRecorded;
    bool read = false;
    const QByteArray text = OrvStoreWriter::readFile(recordFile, &read);
    if (!read)
        return Verdict::Unreadable;
    const QJsonDocument record = QJsonDocument::fromJson(text);
    if (!record.isObject())
        return Verdict::Unreadable;
    const QJsonValue entry = record.object().value(fileName);
    if (!entry.isObject())
        return Verdict::NotRecorded;
    const QByteArray recorded = entry.toObject().value(QStringLiteral("sha256")).toString().toLatin1().toLower();
    const QByteArray actual = sha256Of(path);
    if (actual.isEmpty())
        return Verdict::Unreadable;
    return recorded == actual ? Verdict::Recorded : Verdict::Changed;
}

QString InstalledLibraries::toString(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Missing:
        return QStringLiteral("missing");
    case Verdict::Recorded:
        return QStringLiteral("installed by the application");
    case Verdict::NotRecorded:
        return QStringLiteral("not installed by the application");
    case Verdict::Changed:
        return QStringLiteral("changed since it was installed");
    case Verdict::Unreadable:
        return QStringLiteral("cannot be checked");
    }
    return QString();
}

QByteArray InstalledLibraries::sha256Of(const QString& path)
{
    OrvRegularFile file;
    if (!file.open(path, OrvRegularFile::kMaxCopyBytes))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.readPieces([&hash](QByteArrayView piece) {
            hash.addData(piece);
            return true;
        }))
        return QByteArray();
    return hash.result().toHex();
}

namespace {

QJsonObject readRecord()
{
    bool read = false;
    const QByteArray text =
        OrvStoreWriter::readFile(OrvPaths::filePath(OrvPaths::Dlls, QLatin1String(InstalledLibraries::kRecordFileName)), &read);
    return read ? QJsonDocument::fromJson(text).object() : QJsonObject();
}

// Handed to the store writer; the next check reads it at once.
bool writeRecord(const QJsonObject& record)
{
    const QString path = OrvPaths::filePath(OrvPaths::Dlls, QLatin1String(InstalledLibraries::kRecordFileName));
    OrvStoreWriter::writeFile(path, QJsonDocument(record).toJson(), [path](bool written) {
        if (!written)
            qWarning().noquote() << "[InstalledLibraries] cannot write" << path;
    });
    return true;
}

} // namespace

bool InstalledLibraries::record(const QString& fileName, const QByteArray& sha256)
{
    QJsonObject record = readRecord();
    record.insert(fileName, QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(sha256.toLower())}});
    return writeRecord(record);
}

bool InstalledLibraries::forget(const QString& fileName)
{
    QJsonObject record = readRecord();
    if (!record.contains(fileName))
        return true;
    record.remove(fileName);
    return writeRecord(record);
}
