#include "profiles/profileservices/StoreFiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QUuid>

#include <algorithm>

namespace StoreFiles {

bool unreadablePath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    return !info.isFile() || !info.isReadable();
}

QList<int> storedArrayIndexes(const QSettings& settings, int declaredSize)
{
    QList<int> indexes;
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups) {
        bool ok = false;
        const int n = group.toInt(&ok);
        if (ok && n >= 1 && n <= declaredSize && group == QString::number(n))
            indexes.append(n - 1);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

bool replaceWithCopy(const QString& from, const QString& to)
{
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QSaveFile output(to);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() || output.write(chunk) != chunk.size()) {
            output.cancelWriting();
            return false;
        }
    }
    return output.commit() && QFileInfo(to).size() == input.size();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace StoreFiles
