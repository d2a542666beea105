#pragma once
// Sends a feedback report to the maker's support service as one form POST;
// with system information it attaches the support folder, zipped and carried
// as base64 text. The outcome comes back as bus event 343 (true when the
// reply had no network error). The support service's address and mailbox
// are settings (CloudServiceUrlManager).
//
// The archive is deleted once its upload ended. A POST that moves no data
// for kTransferTimeoutMs (scaled) ends as a failed one.

#include "records/IHubNeighbours.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QLocale;
class QNetworkAccessManager;
class QNetworkReply;

class CloudSuggestFeedbackAgent : public QObject, public IFeedbackAgent
{
    Q_OBJECT
public:
    // The form's fields in order, names and values as typed (not encoded).
    using FormItems = QList<QPair<QString, QString>>;

    static constexpr qint64 kMaxArchiveBytes = 5242880;
    static constexpr qint64 kAttachDelayMs = 1000;
    static constexpr qint64 kTransferTimeoutMs = 60000;
    static constexpr const char* kServicePath = "/Strimora_support/strimora_support_api.php";
    static constexpr const char* kArchiveName = "/CorvalenAppSystemInfo.zip";

    explicit CloudSuggestFeedbackAgent(QObject* parent = nullptr);
    ~CloudSuggestFeedbackAgent() override;

    // IFeedbackAgent
    QObject* eventSource() override { return this; }
    bool isNetworkOnline() override;
    void setFeedbackRecord(const QMap<QString, QString>& record) override;
    void sendData(bool withSystemInfo, const QString& folder) override;

    FormItems getQueryItemsWithoutZipData(bool withSystemInfo) const;
    QString getCountry() const;
    QString getCountryCode() const;
    QString getDeviceParamString() const;
    QString preparingBase64PostValue(const QString& filePath) const;
    bool isValidExtension(const QString& filePath) const;
    bool isValidCapacity(const QString& filePath) const;
    QString getServiceUrl() const;
    QMap<int, QString> getSystemInfoHardware() const { return m_systemInfoHardware; }
    // The archive path of the system-information attachment.
    static QString archivePath();

    // The country word and the two-letter territory code of a locale.
    static QString countryWordOf(const QLocale& locale);
    static QString countryCodeOf(const QLocale& locale);
    // The form as posted: every name and value percent-encoded except the
    // attachment value, which is encoded already.
    static QByteArray formBody(const FormItems& items, const QString& attachment = QString());

    QString m_email;
    QString m_reporterName;
    QString m_productName;
    QString m_suggestion;
    QString m_issueType;
    QString m_deviceName;
    QString m_serialNumber;
    QString m_os;
    QString m_appVersion;
    QString m_driverVersion;
    QString m_firmwareVersion;
    QMap<int, QString> m_systemInfoHardware;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void post(const FormItems& items, const QString& attachment, const QString& archive);
    void onReplyFinished(QNetworkReply* reply);

    QNetworkAccessManager* m_networkManager = nullptr;
};
