#pragma once

// Zip archives made and read by Python's zipfile, an implementation
// independent of ours: archives with entries our own zip helper would never
// write (paths that climb out, absolute paths, links), and the entry list and
// content of archives we wrote.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ZipPy {

// One entry: its name as stored, its bytes, and a Unix file mode (0: none
// stored; 0120777 makes a link whose target is `data`).
struct Entry
{
    QString name;
    QByteArray data;
    int mode = 0;
};

inline bool runPython(const QString& script, const QStringList& arguments, const QByteArray& input,
                      QByteArray* output = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForStarted(10000))
        return false;
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return false;
    if (output)
        *output = python.readAllStandardOutput();
    return true;
}

// Writes `entries` (in order) into a new archive at `path`.
inline bool make(const QString& path, const QList<Entry>& entries)
{
    QJsonArray list;
    for (const Entry& e : entries)
        list.append(QJsonObject{{QStringLiteral("name"), e.name},
                                {QStringLiteral("data"), QString::fromLatin1(e.data.toBase64())},
                                {QStringLiteral("mode"), e.mode}});
    static const QString script = QStringLiteral(
        "import base64, json, sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for e in json.load(sys.stdin):\n"
        "        info = zipfile.ZipInfo(e['name'])\n"
        "        if e['mode']:\n"
        "            info.create_system = 3\n"
        "            info.external_attr = e['mode'] << 16\n"
        "        z.writestr(info, base64.b64decode(e['data']))\n");
    return runPython(script, {path}, QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// The archive's entries by name with their bytes (folders end in "/");
// an empty object when it cannot be read.
inline QJsonObject read(const QString& path)
{
    static const QString script = QStringLiteral(
        "import base64, json, sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
        "    print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}))\n");
    QByteArray output;
    if (!runPython(script, {path}, QByteArray(), &output))
        return QJsonObject();
    return QJsonDocument::fromJson(output).object();
}

// One entry's bytes from the result of read().
inline QByteArray content(const QJsonObject& entries, const QString& name)
{
    return QByteArray::fromBase64(entries.value(name).toString().toLatin1());
}

} // namespace ZipPy
