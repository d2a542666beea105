/*
 * Turns a reply text into at most one SoftwareInfo and weighs versions against each other for the
 * update decisions. Both public parsers go through parse(), which fills a record for each array
 * element and returns only the highest; its flag adds the fields that belong to this application.
 * haveNewUpdateInfo() then filters such a list in place, and needForceUpdate() judges a single
 * record. Both decide through compareVersions(); versionToNumber() only feeds the versionNumber
 * field and the log.
 */
#include "cloud/updates/SoftwareInfoParser.h"

#include "base/OrvCloudSetting.h"

#include "CloudServiceUrlManager.h"
#include "PlugInRemoteDownloader.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

const QString kProductName = QStringLiteral("Orvane Corvalen");

// A reply value as text: anything that is not a JSON string reads as "".
QString text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// Accepts decimal text only: "2" gives 2 and "-3" gives -3, while a JSON number 2, "2b" or a value
// beyond 32 bits gives 0.
qint32 number(const QJsonObject& object, const char* key)
{
    bool ok = false;
    const int n = text(object, key).toInt(&ok, 10);
    return ok ? n : 0;
}

// A version for the part-by-part comparison; "" stands for the oldest.
QString comparable(const QString& version)
{
    return version.isEmpty() ? QStringLiteral("0") : version;
}

} // namespace

SoftwareInfoParser::SoftwareInfoParser(QObject* parent)
    : QObject(parent)
{
}

int SoftwareInfoParser::compareVersions(const QString& a, const QString& b)
{
    // The comparator only answers "is older", so it is asked in both directions; two noes mean
    // equal.
    const VersionNumberComparator older;
    if (older(comparable(a), comparable(b)))
        return -1;
    if (older(comparable(b), comparable(a)))
        return 1;
    return 0;
}

int SoftwareInfoParser::versionToNumber(const QString& version)
{
    // Empty parts count, so "1..2.3" has four parts and gives 1000203.
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return 0;
    // 32-bit arithmetic that wraps instead of overflowing.
    quint32 result = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        result = result * 100u + static_cast<quint32>(ok ? n : 0);
    }
    return static_cast<qint32>(result);
}

QList<SoftwareInfo> SoftwareInfoParser::parse(const QString& reply, bool application)
{
    // Malformed or empty text gives a null document, which is not an array either, so this one
    // test also covers broken JSON.
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    if (!document.isArray())
        return {};
    const QJsonArray elements = document.array();
    QList<SoftwareInfo> records;
    records.reserve(elements.size());
    for (const QJsonValue& element : elements) {
        // An element that is not an object reads as an empty object and still yields a record,
        // with empty texts and zeros.
        const QJsonObject o = element.toObject();
        SoftwareInfo info;
        // The update checks act on type 1 only; a companion record keeps 0 and is passed over by
        // both.
        if (application)
            info.type = 1;
        info.version = text(o, "version");
        if (application)
            info.forceVersion = text(o, "force_version");
        info.os = number(o, "os");
        info.versionNumber = versionToNumber(info.version);
        if (application)
            info.name = kProductName;
        info.country = text(o, "country");
        // The match is case-sensitive: "<BR>" stays in the text.
        info.description = text(o, "description").replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        info.downloadGlobal = text(o, "download_global");
        // In the test environment the configured installer address replaces whatever the reply
        // gave, even an empty value.
        if (application && OrvCloudSetting().getCloudEnvironmentConfigType() == CloudAPI::Test)
            info.downloadGlobal = CloudServiceUrlManager::settings().softwareTestInstallerUrl;
        info.downloadFtp = text(o, "download_ftp");
        info.showDownload = number(o, "show_download");
        info.typeOs = number(o, "type_os");
        info.teachUrl = text(o, "teach_url");
        info.showBeta = number(o, "show_beta");
        info.isShowDownloadTwo = info.showDownload == 2;
        records.append(info);
    }
    if (records.isEmpty())
        return {};
    // The newest: the first release that no later one outranks; on equal
    // versions the earlier stays.
    qsizetype chosen = 0;
    // Starting from "0" at index 0 means that a list of malformed versions gives its first record.
    // The strict comparison below keeps the earlier of two equals.
    QString best = QStringLiteral("0");
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (compareVersions(records.at(i).version, best) > 0) {
            chosen = i;
            best = records.at(i).version;
        }
    }
    return {records.at(chosen)};
}

QList<SoftwareInfo> SoftwareInfoParser::parserSoftwareInfo(const QString& reply)
{
    return parse(reply, true);
}

QList<SoftwareInfo> SoftwareInfoParser::parserEcoSystemSoftwareInfo(const QString& reply)
{
    return parse(reply, false);
}

bool SoftwareInfoParser::haveNewUpdateInfo(QList<SoftwareInfo>& softwareInfoList, const QString& currentVersion)
{
    const int buildNumber = versionToNumber(currentVersion);
    qDebug().noquote() << "[SoftwareInfoParser][haveNewUpdateInfo][softwareInfoList size]" << softwareInfoList.size();
    qDebug().noquote() << "[SoftwareInfoParser][haveNewUpdateInfo][build version]" << buildNumber;
    bool newer = false;
    // Walking from the back, removeAt() shifts only entries already visited, so none is skipped
    // and the kept ones stay in order.
    for (qsizetype i = softwareInfoList.size() - 1; i >= 0; --i) {
        qDebug().noquote() << "[SoftwareInfoParser][haveNewUpdateInfo][i]" << i;
        const SoftwareInfo& info = softwareInfoList.at(i);
        if (info.type != 1)
            continue;
        qDebug().noquote() << "[SoftwareInfoParser][haveNewUpdateInfo][This is SOFTWARE type]";
        if (compareVersions(info.version, currentVersion) > 0) {
            qDebug().noquote() << "[SoftwareInfoParser][haveNewUpdateInfo][server version is newer, need to update]";
            newer = true;
        } else {
            // `info` refers into the list, so it must be read before removeAt() below invalidates
            // it.
            qDebug().noquote() << "[SoftwareInfoParser][haveNewUpdateInfo][server version is older, remove from list]"
                               << info.versionNumber;
            softwareInfoList.removeAt(i);
        }
    }
    return newer;
}

bool SoftwareInfoParser::needForceUpdate(const SoftwareInfo& info, const QString& currentVersion)
{
    if (info.type != 1) {
        qWarning().noquote() << "[SoftwareInfoParser][needForceUpdate][SoftwareInfo type is wrong]" << info.type;
        return false;
    }
    if (info.forceVersion.isEmpty()) {
        qInfo().noquote() << "[SoftwareInfoParser][needForceUpdate][Minimum version not found]";
        return false;
    }
    qInfo().noquote() << "[SoftwareInfoParser][needForceUpdate][minimun version]" << versionToNumber(info.forceVersion);
    return compareVersions(currentVersion, info.forceVersion) < 0;
}
