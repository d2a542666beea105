#pragma once
// The client of the maker's software-update service: asks for the newest
// release of this application or of a companion application (Optivo, Aurelo)
// and hands the reply text, unparsed, to its owner through eventDidDispatch
// (700, 702 or 703 of records/AppEventIds.h; never to the hub).
//
// The service's two addresses are settings of the hosts group (production on
// https, test on http, both with the path "/software/software_api.php"); the
// software-version marker file, looked at anew for every request, picks the
// test address. Requests are form POSTs whose items are percent-encoded;
// redirects are not followed. A transfer failure, an HTTP error status or a
// body shorter than its announced length raises nothing; an empty body is
// raised as an empty text. Deleting the api drops its running replies. GUI
// thread only.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QNetworkAccessManager;

class SoftwareInfoApi : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kPath = "/software/software_api.php";

    explicit SoftwareInfoApi(QObject* parent = nullptr);

    void requestLatestAppVersion();
    void requestEcoSystemAppVersion(const QString& productId, const QString& category, int eventId);
    void requestOptivoAppVersion();
    void requestAureloAppVersion();
    // The recorder application has no release information: sends nothing.
    void requestStr4AppVersion();

    QString getTargetUrl() const;
    bool isTestServer() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

private:
    void post(const QList<QPair<QString, QString>>& form, int eventId);

    QNetworkAccessManager* m_manager;
};
