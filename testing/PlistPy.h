/*
 * Runs short python3 scripts as child processes, so a test can check a property list against a
 * second implementation. Reading passes the path as an argument and takes JSON from the script's
 * output; writing sends JSON to its input. Both directions use an object of key to tagged pair,
 * whose root dict carries no tag itself.
 */
#pragma once

// Reads and writes property lists with Python's plistlib, an implementation
// independent of ours. Values travel as tagged JSON: [type, value] with type
// one of string, integer, real, bool, data (Base64), date (ISO, UTC), array,
// dict.

#include "StoreWrites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QtTest>

namespace PlistPy {

// bool is tested before int because Python's bool is a subclass of int: True would otherwise come
// out as an integer. The final [1] drops the root's own "dict" tag.
inline const char* kReadScript = R"PY(
import base64, datetime, json, plistlib, sys
def tag(v):
    if isinstance(v, bool): return ["bool", v]
    if isinstance(v, int): return ["integer", v]
    if isinstance(v, float): return ["real", v]
    if isinstance(v, str): return ["string", v]
    if isinstance(v, bytes): return ["data", base64.b64encode(v).decode()]
    if isinstance(v, datetime.datetime):
        if v.tzinfo is not None: v = v.astimezone(datetime.timezone.utc).replace(tzinfo=None)
        return ["date", v.strftime("%Y-%m-%dT%H:%M:%SZ")]
    if isinstance(v, list): return ["array", [tag(x) for x in v]]
    if isinstance(v, dict): return ["dict", {k: tag(x) for k, x in v.items()}]
    return ["unknown", repr(v)]
with open(sys.argv[1], "rb") as f:
    data = plistlib.load(f, fmt=plistlib.FMT_XML)
print(json.dumps(tag(data)[1]))
)PY";

// A real needs float(): JSON may carry 2.0 as 2, which Python loads as an int and plistlib would
// store as an integer.
inline const char* kWriteScript = R"PY(
import base64, datetime, json, plistlib, sys
def untag(t):
    kind, v = t
    if kind == "data": return base64.b64decode(v)
    if kind == "date": return datetime.datetime.strptime(v, "%Y-%m-%dT%H:%M:%SZ")
    if kind == "array": return [untag(x) for x in v]
    if kind == "dict": return {k: untag(x) for k, x in v.items()}
    if kind == "real": return float(v)
    return v
entries = json.loads(sys.stdin.read())
with open(sys.argv[1], "wb") as f:
    plistlib.dump({k: untag(x) for k, x in entries.items()}, f, fmt=plistlib.FMT_XML)
)PY";

// An empty object means either a failed run or an empty root dict; only the failure logs a
// warning.
inline QJsonObject read(const QString& path)
{
    // The file as the program's store writer leaves it.
    StoreWrites::done();
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadScript), path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        qWarning() << "plistlib read failed:" << p.readAllStandardError();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline bool write(const QString& path, const QJsonObject& entries)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kWriteScript), path});
    if (!p.waitForStarted(20000))
        return false;
    p.write(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    // The script reads its input to the end, so without this close it would wait until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        qWarning() << "plistlib write failed:" << p.readAllStandardError();
        return false;
    }
    return true;
}

// Builds one entry value for write(): tagged("integer", 5) gives ["integer", 5].
inline QJsonArray tagged(const char* type, const QJsonValue& value)
{
    return QJsonArray{QString::fromLatin1(type), value};
}

} // namespace PlistPy
