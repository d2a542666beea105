#include "plugins/packagesystem/PackageJsonFile.h"

#include "OrvStoreWriter.h"

#include "OrvRegularFile.h"

#include <QtCore/QJsonDocument>

namespace PackageJsonFile {

QByteArray foldWhiteSpace(const QByteArray& text)
{
    const QString in = QString::fromUtf8(text);
    QString out;
    out.reserve(in.size());
    bool inString = false;
    bool escaped = false;
    bool pendingBlank = false;
    for (const QChar c : in) {
        if (inString) {
            out.append(c);
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c.isSpace()) {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank && !out.isEmpty())
            out.append(QLatin1Char(' '));
        pendingBlank = false;
        out.append(c);
        if (c == QLatin1Char('"'))
            inString = true;
    }
    return out.toUtf8();
}

QJsonObject parse(const QByteArray& text)
{
    return QJsonDocument::fromJson(foldWhiteSpace(text)).object(); // empty unless an object
}

QJsonObject read(const QString& path, bool* opened)
{
    bool ok = false;
    // A file of ours handed to the store writer reads as it was handed on.
    const QByteArray text = OrvStoreWriter::readFile(path, &ok);
    if (opened)
        *opened = ok;
    return ok ? parse(text) : QJsonObject();
}

} // namespace PackageJsonFile
