#pragma once
// A temporary folder that can hold sockets. A socket's path takes at most 107
// bytes, and the temporary folder of a deep build or checkout can be long
// already: there the folder is made under /tmp instead.

#include <QtCore/QDir>
#include <QtCore/QString>

namespace OrvTest {

// The QTemporaryDir template for a folder "<prefix>-XXXXXX" that holds sockets.
inline QString shortTempTemplate(const QString& prefix)
{
    const QString base = QDir::tempPath().size() > 40 ? QStringLiteral("/tmp") : QDir::tempPath();
    return base + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX");
}

} // namespace OrvTest
