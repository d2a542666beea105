/*
 * Sends a feedback form as one URL-encoded POST, optionally with a zipped folder attached, and
 * reports the outcome as an event. Values copied in by setFeedbackRecord() are frozen into a list
 * of form items when sendData() starts. Without system information the form is posted at once;
 * otherwise a ZipThread packs the folder and its finished signal leads, after a delay, to the
 * post. A folder that cannot be used does not stop the feedback: the form then goes out without an
 * attachment. Every reply ends in onReplyFinished(), which removes the archive and emits the
 * result. All sends share one archive path.
 */
#include "cloud/diagnostics/CloudSuggestFeedbackAgent.h"

#include "cloud/diagnostics/DiagnosticsLog.h"

#include "base/ZipThread.h"
#include "cloud/account/NetworkProbe.h"
#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"

#include "OrvPaths.h"
#include "OrvRegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

// Dynamic property that carries the archive's path from post() to onReplyFinished(). A reply
// without it yields an empty string, meaning there is no file to remove.
const char* const kArchiveProperty = "orvFeedbackArchive";

} // namespace

// The system's own name is the default and stays in place unless a record brings an "os" entry.
CloudSuggestFeedbackAgent::CloudSuggestFeedbackAgent(QObject* parent)
    : QObject(parent), m_os(QSysInfo::prettyProductName())
{
}

CloudSuggestFeedbackAgent::~CloudSuggestFeedbackAgent()
{
    // The manager is also a child of this object; deleting it here detaches it from its parent
    // first, so it is not deleted twice. If nothing was ever sent the pointer is null and this
    // does nothing.
    delete m_networkManager;
    m_networkManager = nullptr;
}

// Merges the record into what is already held: a key that is absent leaves the earlier value,
// while a key with an empty value overwrites it. Unknown keys are ignored.
void CloudSuggestFeedbackAgent::setFeedbackRecord(const QMap<QString, QString>& record)
{
    const struct
    {
        const char* key;
        QString* field;
    } fields[] = {
        {"email", &m_email},
        {"reporterName", &m_reporterName},
        {"productName", &m_productName},
        {"suggestion", &m_suggestion},
        {"issueType", &m_issueType},
        {"deviceName", &m_deviceName},
        {"serialNumber", &m_serialNumber},
        {"os", &m_os},
        {"appVersion", &m_appVersion},
        {"driverVersion", &m_driverVersion},
        {"firmwareVersion", &m_firmwareVersion},
    };
    for (const auto& f : fields) {
        const auto it = record.constFind(QLatin1String(f.key));
        if (it != record.cend())
            *f.field = it.value();
    }
    // The position in this array is the key under which the value is stored: 0 model, 1 cpu, 2
    // memory, 3 gpu. getQueryItemsWithoutZipData() reads by these numbers, so the order must not
    // change on one side alone.
    const char* const hardware[] = {"modelId", "cpu", "memory", "gpu"};
    for (int i = 0; i < 4; ++i) {
        const auto it = record.constFind(QLatin1String(hardware[i]));
        if (it != record.cend())
            m_systemInfoHardware.insert(i, it.value());
    }
}

// The two parts are joined as they are, with no slash added between them.
QString CloudSuggestFeedbackAgent::getServiceUrl() const
{
    return CloudServiceUrlManager::settings().supportUrl + QLatin1String(kServicePath);
}

QString CloudSuggestFeedbackAgent::archivePath()
{
    return OrvPaths::path(OrvPaths::Temp) + QLatin1String(kArchiveName);
}

// Looks up the full locale name, language and territory together. "de_DE" gives "German", but
// "de_AT" is not in the table and falls back to "US".
QString CloudSuggestFeedbackAgent::countryWordOf(const QLocale& locale)
{
    static const QMap<QString, QString> words{
        {QStringLiteral("zh_TW"), QStringLiteral("Taiwan")},     {QStringLiteral("ru_RU"), QStringLiteral("Russia")},
        {QStringLiteral("cs_CZ"), QStringLiteral("Czech")},      {QStringLiteral("fr_FR"), QStringLiteral("French")},
        {QStringLiteral("de_DE"), QStringLiteral("German")},     {QStringLiteral("ja_JP"), QStringLiteral("Japan")},
        {QStringLiteral("es_ES"), QStringLiteral("Spanish")},    {QStringLiteral("ko_KR"), QStringLiteral("Korea")},
        {QStringLiteral("it_IT"), QStringLiteral("Italy")},      {QStringLiteral("zh_CN"), QStringLiteral("China")},
        {QStringLiteral("hu_HU"), QStringLiteral("Hungarian")},  {QStringLiteral("pl_PL"), QStringLiteral("Polish")},
        {QStringLiteral("pt_BR"), QStringLiteral("Portuguese")}, {QStringLiteral("nl_NL"), QStringLiteral("Dutch")},
    };
    return words.value(locale.name(), QStringLiteral("US"));
}

// Derived from the territory alone, independently of the word table: for "de_AT" it gives "AT".
QString CloudSuggestFeedbackAgent::countryCodeOf(const QLocale& locale)
{
    return QLocale::territoryToCode(locale.territory());
}

QString CloudSuggestFeedbackAgent::getCountry() const
{
    return countryWordOf(QLocale::system());
}

QString CloudSuggestFeedbackAgent::getCountryCode() const
{
    return countryCodeOf(QLocale::system());
}

QString CloudSuggestFeedbackAgent::getDeviceParamString() const
{
    // Four values joined by "^" in a fixed order; an empty one keeps its place, as in "dev^^1.2^"
    // when driver and serial are unknown. Passing them all to one arg() call keeps a "%1" inside a
    // value from being replaced in turn.
    const QString param =
        QStringLiteral("%1^%2^%3^%4").arg(m_deviceName, m_driverVersion, m_firmwareVersion, m_serialNumber);
    qCInfo(lcDiagnostics).noquote() << "[CloudSuggestFeedbackAgent][getDeviceParamString]" << param;
    return param;
}

// The items go onto the wire in the order listed here. Fields without a value, such as "phone",
// are still included.
CloudSuggestFeedbackAgent::FormItems CloudSuggestFeedbackAgent::getQueryItemsWithoutZipData(bool withSystemInfo) const
{
    const QString mailbox = CloudServiceUrlManager::settings().supportMailbox;
    FormItems items{
        {QStringLiteral("email"), m_email},
        {QStringLiteral("country"), getCountry()},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("product"), m_productName},
        {QStringLiteral("description"), m_suggestion},
        {QStringLiteral("ap_ver"), m_appVersion},
        {QStringLiteral("driver_ver"), m_driverVersion},
        {QStringLiteral("name"), m_reporterName},
        {QStringLiteral("country_code"), getCountryCode()},
        {QStringLiteral("sw_name"), QStringLiteral("Corvalen")},
        {QStringLiteral("source_from"), QStringLiteral("corvalen_app")},
        {QStringLiteral("device"), m_deviceName},
        {QStringLiteral("issue_type"), m_issueType},
        {QStringLiteral("device_param"), getDeviceParamString()},
        {QStringLiteral("fw_ver"), m_firmwareVersion},
        {QStringLiteral("p_serial"), m_serialNumber},
    };
    if (withSystemInfo) {
        // Reads the hardware map by the positions set in setFeedbackRecord(); a position that was
        // never filled gives an empty string.
        const QString model = m_systemInfoHardware.value(0);
        items << qMakePair(QStringLiteral("pc_model"), model) << qMakePair(QStringLiteral("pc_chipset"), model)
              << qMakePair(QStringLiteral("pc_memory"), m_systemInfoHardware.value(2))
              << qMakePair(QStringLiteral("p_other"), QString())
              << qMakePair(QStringLiteral("platform"), QStringLiteral("Desktop"))
              << qMakePair(QStringLiteral("pc_cpu"), m_systemInfoHardware.value(1))
              << qMakePair(QStringLiteral("pc_os"), m_os)
              << qMakePair(QStringLiteral("pc_vga"), m_systemInfoHardware.value(3))
              << qMakePair(QStringLiteral("pc_sound"), QString())
              << qMakePair(QStringLiteral("other_platform"), QString());
    }
    // Closes the list in both variants, with or without the system fields.
    items << qMakePair(QStringLiteral("buy_status"), QString())
          << qMakePair(QStringLiteral("where_buy"), QStringLiteral("Corvalen,<%1>").arg(mailbox));
    return items;
}

// Names and values are percent-encoded, so "x y" becomes "x%20y" and an "&" in the description
// cannot split the form. An item with an empty value is kept as "phone=".
QByteArray CloudSuggestFeedbackAgent::formBody(const FormItems& items, const QString& attachment)
{
    QByteArray body;
    for (const auto& item : items) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    // Tests for null, not for empty: QString() means no attachment, while any non-null string adds
    // the field.
    if (!attachment.isNull()) {
        if (!body.isEmpty())
            body += '&';
        // The value is percent-encoded already ("zip," and the encoded base64).
        body += "upload_f1=" + attachment.toLatin1();
    }
    return body;
}

// Builds "suffix,data", with the whole file held in memory. Encoding matters because base64 uses
// "+", "/" and "=", and a "+" in a form is read as a space. A single byte 0xFF is "/w==" in base64
// and gives "zip,%2Fw%3D%3D". The comma stays plain.
QString CloudSuggestFeedbackAgent::preparingBase64PostValue(const QString& filePath) const
{
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    const QByteArray content = OrvRegularFile::readAll(filePath);
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromLatin1(content.toBase64()));
    return QStringLiteral("%1,%2").arg(suffix, QString::fromLatin1(encoded));
}

// Only the part after the last dot counts, in any letter case, so "logs.tar.ZIP" passes as "zip".
bool CloudSuggestFeedbackAgent::isValidExtension(const QString& filePath) const
{
    static const QStringList allowed{QStringLiteral("zip"), QStringLiteral("jpg"), QStringLiteral("png"),
                                     QStringLiteral("rar"), QStringLiteral("pdf"), QStringLiteral("doc"),
                                     QStringLiteral("docx"), QStringLiteral("txt"), QStringLiteral("html")};
    return allowed.contains(QFileInfo(filePath).suffix().toLower());
}

// The limit is inclusive and applies to the file on disk; base64 then turns every 3 bytes into 4
// characters, so the upload is larger.
bool CloudSuggestFeedbackAgent::isValidCapacity(const QString& filePath) const
{
    return QFileInfo(filePath).size() <= kMaxArchiveBytes;
}

void CloudSuggestFeedbackAgent::sendData(bool withSystemInfo, const QString& folder)
{
    // Created on the first send and kept. The connection is made only here, so a later send does
    // not cause its reply to be handled twice.
    if (!m_networkManager) {
        m_networkManager = new QNetworkAccessManager(this);
        connect(m_networkManager, &QNetworkAccessManager::finished, this, &CloudSuggestFeedbackAgent::onReplyFinished);
    }
    // Taken before the packing starts and captured by value below, so a record set in the meantime
    // does not alter this report.
    const FormItems items = getQueryItemsWithoutZipData(withSystemInfo);
    if (!withSystemInfo) {
        post(items, QString(), QString());
        return;
    }
    // The collected folder and the archive's folder are this user's own:
    // another account's folder under either name is never packed or written.
    QString error;
    // The checks run from left to right, so an empty or missing folder stops before
    // preparePrivateFolder() and leaves the error text empty; the log uses that to tell the cases
    // apart.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !OrvPaths::preparePrivateFolder(folder, &error)) {
        if (error.isEmpty())
            qCCritical(lcDiagnostics).noquote() << "[CloudSuggestFeedbackAgent][sendData][Invalid dir]" << folder;
        else
            qCCritical(lcDiagnostics).noquote() << "[CloudSuggestFeedbackAgent][sendData][Invalid dir]" << folder << error;
        post(items, QString(), QString());
        return;
    }
    if (OrvPaths::ensure(OrvPaths::Temp).isEmpty()) {
        qCCritical(lcDiagnostics).noquote() << "[CloudSuggestFeedbackAgent][sendData][no work folder]"
                                            << OrvPaths::path(OrvPaths::Temp);
        post(items, QString(), QString());
        return;
    }
    const QString archive = archivePath();
    if (QFileInfo::exists(archive))
        QFile::remove(archive);
    // Has no parent; its own finished signal schedules its deletion.
    auto* zip = new ZipThread(folder, archive, nullptr);
    connect(zip, &QThread::finished, zip, &QObject::deleteLater);
    // With this object as context, the lambda runs in this object's thread, not in the worker, and
    // is no longer called once this object is gone.
    connect(zip, &QThread::finished, this, [this, items, archive] {
        if (isValidExtension(archive) && isValidCapacity(archive)) {
            // The archive is read and encoded only when the delay is over, not as soon as the
            // thread ends.
            OrvClock::singleShot(kAttachDelayMs, this, [this, items, archive] {
                post(items, preparingBase64PostValue(archive), archive);
            });
            return;
        }
        const QFileInfo info(archive);
        qCWarning(lcDiagnostics).noquote()
            << "[CloudSuggestFeedbackAgent][sendData][extension not support or capacity exceed]" << info.suffix()
            << info.size();
        // Nothing is attached, but the path is still passed along so that the rejected archive is
        // removed when the reply ends.
        post(items, QString(), archive);
    });
    // Started only after both connections exist, so the finished signal cannot be missed.
    zip->start();
}

// Expects the network manager to exist, which sendData() sees to before any of its calls here.
void CloudSuggestFeedbackAgent::post(const FormItems& items, const QString& attachment, const QString& archive)
{
    QNetworkRequest request{QUrl(getServiceUrl())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A stalled transfer is aborted after this time and finishes with an error, so the result is
    // still reported.
    request.setTransferTimeout(int(OrvClock::scaled(kTransferTimeoutMs)));
    // The finished signal comes later through the event loop, so the property set below is in
    // place by then.
    QNetworkReply* reply = m_networkManager->post(request, formBody(items, attachment));
    if (!archive.isEmpty())
        reply->setProperty(kArchiveProperty, archive);
}

// Runs for failed replies too, so the archive goes either way and a failed upload cannot be
// repeated from it.
void CloudSuggestFeedbackAgent::onReplyFinished(QNetworkReply* reply)
{
    const bool success = reply->error() == QNetworkReply::NoError;
    const QString archive = reply->property(kArchiveProperty).toString();
    // Deferred, because the reply is still in use while its finished signal is being handled.
    reply->deleteLater();
    // The archive holds the support folder: it goes once its upload ended.
    if (!archive.isEmpty())
        QFile::remove(archive);
    emit eventDidDispatch(this, SETTING_EVENT_SEND_FEEDBACK_RESULT, QVariant(success));
}

// One reachable service is enough: the second probe runs only if the first fails, and the answer
// is offline only when both do.
bool CloudSuggestFeedbackAgent::isNetworkOnline()
{
    NetworkProbe probe(nullptr);
    if (probe.isNetworkOnlineGoogle())
        return true;
    qCWarning(lcDiagnostics).noquote() << "CloudSuggestFeedbackAgent isOnline Ping Google Fail";
    if (probe.isNetworkOnlineOrvane())
        return true;
    qCWarning(lcDiagnostics).noquote() << "CloudSuggestFeedbackAgent isOnline Ping Orvane Fail";
    return false;
}
