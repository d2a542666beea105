#include "SystemdDriverService.h"

#include "OrvClock.h"
#include "ToolsLayout.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>

namespace {

constexpr int kCommandTimeoutMs = 60000;
const char* const kPcms[] = {"zd77_creator_mix", "zd77_audience_mix", "zd77_chat_mic",
                             "zd77_system",      "zd77_game",         "zd77_chat"};

QString payloadPath(const QString& folder, const char* relative)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + QLatin1String(relative));
}

// A string of the ALSA configuration, quoted.
QString alsaString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QStringList toList(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

} // namespace

QJsonObject SystemdDriverService::Record::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("files"), QJsonArray::fromStringList(files)},
                       {QStringLiteral("folders"), QJsonArray::fromStringList(folders)},
                       {QStringLiteral("asoundrcLine"), asoundrcLine},
                       {QStringLiteral("asoundrcMade"), asoundrcMade},
                       {QStringLiteral("rulePrivileged"), rulePrivileged}};
}

bool SystemdDriverService::Record::fromJson(const QJsonObject& o, Record* r)
{
    if (!o.value(QStringLiteral("version")).isString() || !o.value(QStringLiteral("files")).isArray()
        || !o.value(QStringLiteral("folders")).isArray())
        return false;
    r->version = o.value(QStringLiteral("version")).toString();
    r->files = toList(o.value(QStringLiteral("files")));
    r->folders = toList(o.value(QStringLiteral("folders")));
    r->asoundrcLine = o.value(QStringLiteral("asoundrcLine")).toString();
    r->asoundrcMade = o.value(QStringLiteral("asoundrcMade")).toBool();
    r->rulePrivileged = o.value(QStringLiteral("rulePrivileged")).toBool();
    return !r->version.isEmpty();
}

SystemdDriverService::SystemdDriverService(const QString& payloadFolder, quint16 vendorId)
    : m_payload(payloadFolder), m_vendorId(vendorId)
{
}

void SystemdDriverService::submitActivation(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    QTimer::singleShot(0, [this, identifier, delegate] { activate(identifier, delegate); });
}

void SystemdDriverService::submitDeactivation(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    QTimer::singleShot(0, [this, identifier, delegate] { deactivate(identifier, delegate); });
}

QString SystemdDriverService::quoteForSystemd(const QString& program)
{
    QString out = QStringLiteral("\"");
    for (QChar c : program) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('%'))
            out += QLatin1String("%%"); // a specifier otherwise
        else if (c == QLatin1Char('$'))
            out += QLatin1String("$$"); // a variable otherwise
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

bool SystemdDriverService::run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    const QString what = (QStringList{program} + arguments).join(QLatin1Char(' '));
    if (!p.waitForStarted(kCommandTimeoutMs)) {
        *error = what + QStringLiteral(" could not be started");
        return false;
    }
    if (!p.waitForFinished(int(OrvClock::scaled(kCommandTimeoutMs)))) {
        p.kill();
        p.waitForFinished(5000);
        *error = what + QStringLiteral(" did not end in time");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = what + QStringLiteral(" failed with status %1").arg(p.exitCode());
        return false;
    }
    return true;
}

bool SystemdDriverService::readRecord(Record* record, bool* present, QString* error) const
{
    QFile f(ToolsLayout::installRecord());
    *present = f.exists();
    if (!*present)
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the install record %1").arg(f.fileName());
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject() || !Record::fromJson(doc.object(), record)) {
        *error = QStringLiteral("the install record %1 is malformed").arg(f.fileName());
        return false;
    }
    return true;
}

bool SystemdDriverService::writeRecord(const Record& record, QString* error) const
{
    QSaveFile f(ToolsLayout::installRecord());
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(record.toJson()).toJson()) < 0 || !f.commit()) {
        *error = QStringLiteral("cannot write the install record %1").arg(f.fileName());
        return false;
    }
    return true;
}

bool SystemdDriverService::makeFolder(const QString& folder, Record* record, QString* error)
{
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f); f = QFileInfo(f).path()) {
        missing.prepend(f);
        if (f == QFileInfo(f).path())
            break;
    }
    for (const QString& f : missing) {
        if (!QDir().mkdir(f)) {
            *error = QStringLiteral("cannot make the folder %1").arg(f);
            return false;
        }
        record->folders << f;
    }
    return true;
}

bool SystemdDriverService::writeFile(const QString& path, const QByteArray& bytes, Record* record, QString* error)
{
    if (!makeFolder(QFileInfo(path).path(), record, error))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    record->files << path;
    return true;
}

bool SystemdDriverService::copyFile(const QString& from, const QString& to, Record* record, QString* error,
                                    bool executable)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(from);
        return false;
    }
    if (!writeFile(to, in.readAll(), record, error))
        return false;
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther;
    if (executable || (in.permissions() & QFileDevice::ExeOwner))
        p |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QFile::setPermissions(to, p);
    return true;
}

bool SystemdDriverService::copyFolder(const QString& from, const QString& to, Record* record, QString* error)
{
    if (!makeFolder(to, record, error))
        return false;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& f : files)
        if (!copyFile(f, to + QLatin1Char('/') + QDir(from).relativeFilePath(f), record, error))
            return false;
    return true;
}

bool SystemdDriverService::install(const QString& version, const QString& identifier,
                                   ExtensionRequestDelegate* delegate, Record* record, QString* error)
{
    record->version = version;
    const QString program = ToolsLayout::installFolder() + QStringLiteral("/ZD77Driver");
    if (!copyFile(payloadPath(m_payload, "ZD77Driver"), program, record, error, true)
        || !copyFile(payloadPath(m_payload, "ZD77Driver.version"),
                     ToolsLayout::installFolder() + QStringLiteral("/ZD77Driver.version"), record, error))
        return false;
    const QByteArray unit = QStringLiteral("[Unit]\nDescription=ZD77 USB audio driver of Orvane Corvalen\n\n"
                                           "[Service]\nExecStart=%1\nRestart=on-failure\n\n"
                                           "[Install]\nWantedBy=default.target\n")
                                .arg(quoteForSystemd(program))
                                .toUtf8();
    if (!writeFile(ToolsLayout::userUnitFolder() + QLatin1Char('/') + QLatin1String(ToolsLayout::kUnitName), unit,
                   record, error))
        return false;

    // The rule: the system's rules folder is the administrator's.
    const QString ruleSource = payloadPath(m_payload, "70-orvane-zd77.rules");
    const QString rule = ToolsLayout::rulesFolder() + QStringLiteral("/70-orvane-zd77.rules");
    Record ruleRecord;
    QString ruleError;
    if (!copyFile(ruleSource, rule, &ruleRecord, &ruleError)) {
        for (auto it = ruleRecord.folders.crbegin(); it != ruleRecord.folders.crend(); ++it)
            QDir().rmdir(*it);
        delegate->needsUserApproval(identifier);
        if (!run(QStringLiteral("pkexec"),
                 {QStringLiteral("install"), QStringLiteral("-D"), QStringLiteral("-m"), QStringLiteral("0644"),
                  ruleSource, rule},
                 error))
            return false;
        record->rulePrivileged = true;
        record->files << rule;
    } else {
        record->files += ruleRecord.files;
        record->folders += ruleRecord.folders;
    }

    const QString bundle = ToolsLayout::audioPlugInFolder() + QStringLiteral("/ZD77PlugIn.driver");
    if (!copyFolder(payloadPath(m_payload, "../driver/ZD77PlugIn.driver"), bundle, record, error))
        return false;
    const QString module = ToolsLayout::alsaFolder() + QStringLiteral("/libasound_module_pcm_zd77.so");
    if (!copyFile(payloadPath(m_payload, "../driver/alsa/libasound_module_pcm_zd77.so"), module, record, error))
        return false;
    QFile confSource(payloadPath(m_payload, "../driver/alsa/zd77.conf"));
    if (!confSource.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(confSource.fileName());
        return false;
    }
    QByteArray conf = "pcm_type.zd77 { lib " + alsaString(module).toUtf8() + " }\n" + confSource.readAll();
    conf += "\n# The plug-in bundle the installer put down.\n";
    for (const char* pcm : kPcms)
        conf += QByteArray("pcm.") + pcm + ".bundle " + alsaString(bundle).toUtf8() + "\n";
    const QString confPath = ToolsLayout::alsaFolder() + QStringLiteral("/zd77.conf");
    if (!writeFile(confPath, conf, record, error))
        return false;

    // One marked include line in ~/.asoundrc.
    if (confPath.contains(QLatin1Char('>')) || confPath.contains(QLatin1Char('\n'))) {
        *error = QStringLiteral("the folder %1 cannot be named in an ALSA include").arg(ToolsLayout::alsaFolder());
        return false;
    }
    record->asoundrcLine = QLatin1Char('<') + confPath + QStringLiteral("> ") + QLatin1String(kAsoundrcMarker);
    QFile rc(ToolsLayout::asoundrc());
    record->asoundrcMade = !rc.exists();
    QByteArray text;
    if (rc.exists()) {
        if (!rc.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(rc.fileName());
            return false;
        }
        text = rc.readAll();
        rc.close();
    }
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    text += record->asoundrcLine.toUtf8() + '\n';
    Record ignored; // the file itself is the user's, not ours to delete
    if (!writeFile(rc.fileName(), text, &ignored, error))
        return false;
    record->folders += ignored.folders;
    return true;
}

bool SystemdDriverService::removeInstalled(const Record& record, QString* error)
{
    bool ok = true;
    for (const QString& f : record.files) {
        if (!QFileInfo::exists(f) || QFile::remove(f))
            continue;
        if (record.rulePrivileged && f.endsWith(QLatin1String("/70-orvane-zd77.rules"))) {
            if (run(QStringLiteral("pkexec"), {QStringLiteral("rm"), QStringLiteral("-f"), QStringLiteral("--"), f},
                    error))
                continue;
        } else {
            *error = QStringLiteral("cannot remove %1").arg(f);
        }
        ok = false;
    }
    // The include line, and the file when we made it and nothing else is left.
    QFile rc(ToolsLayout::asoundrc());
    if (!record.asoundrcLine.isEmpty() && rc.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = rc.readAll().split('\n');
        rc.close();
        QByteArray kept;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i] == record.asoundrcLine.toUtf8())
                continue;
            if (i == lines.size() - 1 && lines[i].isEmpty())
                break;
            kept += lines[i] + '\n';
        }
        if (kept.trimmed().isEmpty() && record.asoundrcMade) {
            QFile::remove(rc.fileName());
        } else {
            QSaveFile out(rc.fileName());
            if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit()) {
                *error = QStringLiteral("cannot write %1").arg(rc.fileName());
                ok = false;
            }
        }
    }
    return ok;
}

void SystemdDriverService::activate(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    QString error;
    auto fail = [&](int code = 1) { delegate->didFailWithError(identifier, code, error); };
    for (const char* item : {"ZD77Driver", "70-orvane-zd77.rules", "ZD77Driver.version",
                             "../driver/ZD77PlugIn.driver/Contents/Info.plist",
                             "../driver/alsa/libasound_module_pcm_zd77.so", "../driver/alsa/zd77.conf"})
        if (!QFileInfo::exists(payloadPath(m_payload, item))) {
            error = QStringLiteral("the payload is incomplete: %1 is missing").arg(payloadPath(m_payload, item));
            return fail();
        }
    QFile versionFile(payloadPath(m_payload, "ZD77Driver.version"));
    const QString version = versionFile.open(QIODevice::ReadOnly)
                                ? QString::fromUtf8(versionFile.readAll()).trimmed()
                                : QString();
    if (version.isEmpty()) {
        error = QStringLiteral("%1 names no version").arg(versionFile.fileName());
        return fail();
    }
    Record installed;
    bool present = false;
    if (!readRecord(&installed, &present, &error))
        return fail();
    if (present) {
        if (delegate->actionForReplacing(identifier, installed.version, version)
            == ExtensionRequestDelegate::ReplacementAction::Cancel) {
            error = QStringLiteral("The request was canceled");
            return fail(ExtensionRequestDelegate::kErrorRequestCanceled);
        }
        // The old one goes first, as a deactivation removes it.
        if (!run(QStringLiteral("systemctl"),
                 {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
                  QLatin1String(ToolsLayout::kUnitName)},
                 &error)
            || !removeInstalled(installed, &error))
            return fail();
    }
    Record record;
    if (present) {
        // Folders the old install made stay ours to remove.
        record.folders = installed.folders;
        record.asoundrcMade = installed.asoundrcMade;
    }
    const bool installedOk = install(version, identifier, delegate, &record, &error);
    if (present)
        record.asoundrcMade = installed.asoundrcMade;
    QString recordError;
    if (!writeRecord(record, &recordError) && installedOk) {
        error = recordError;
        return fail();
    }
    if (!installedOk)
        return fail();
    for (const QStringList& command :
         {QStringList{QStringLiteral("--user"), QStringLiteral("daemon-reload")},
          QStringList{QStringLiteral("--user"), QStringLiteral("enable"), QStringLiteral("--now"),
                      QLatin1String(ToolsLayout::kUnitName)}})
        if (!run(QStringLiteral("systemctl"), command, &error))
            return fail();
    QString udevError;
    const bool udev =
        run(QStringLiteral("udevadm"), {QStringLiteral("control"), QStringLiteral("--reload-rules")}, &udevError)
        && run(QStringLiteral("udevadm"),
               {QStringLiteral("trigger"), QStringLiteral("--action=add"), QStringLiteral("--subsystem-match=usb"),
                QStringLiteral("--attr-match=idVendor=%1").arg(m_vendorId, 4, 16, QLatin1Char('0'))},
               &udevError);
    delegate->didFinishWithResult(identifier, udev ? ExtensionRequestDelegate::Completed
                                                   : ExtensionRequestDelegate::WillCompleteAfterReboot);
}

void SystemdDriverService::deactivate(const QString& identifier, ExtensionRequestDelegate* delegate)
{
    QString error;
    Record record;
    bool present = false;
    if (!readRecord(&record, &present, &error))
        return delegate->didFailWithError(identifier, 1, error);
    if (!present)
        return delegate->didFailWithError(identifier, ExtensionRequestDelegate::kErrorExtensionNotFound,
                                          QStringLiteral("not found"));
    if (!run(QStringLiteral("systemctl"),
             {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
              QLatin1String(ToolsLayout::kUnitName)},
             &error)
        || !removeInstalled(record, &error))
        return delegate->didFailWithError(identifier, 1, error);
    QFile::remove(ToolsLayout::installRecord());
    for (auto it = record.folders.crbegin(); it != record.folders.crend(); ++it)
        QDir().rmdir(*it); // only when empty
    if (!run(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("daemon-reload")}, &error))
        return delegate->didFailWithError(identifier, 1, error);
    delegate->didFinishWithResult(identifier, ExtensionRequestDelegate::Completed);
}
