#pragma once
// The one place that sends usage analytics. Events (a name from
// records/AnalyticsNames.h and a map of text parameters) are dropped while the
// user has not agreed; a fixed set of state events passes at most once per
// calendar day; the rest are queued and posted one at a time, every 2000 ms,
// to the analytics collection service (Measurement Protocol, JSON body).
//
// The service's base address is a setting of the host group
// (CommonSettingController::getAnalyticsUrl); the measurement id and API
// secret of the official and of the test target are build settings. Neither
// the address nor a secret is ever logged.
//
// A process-wide object that lives on the GUI thread; no locks.

#include "records/IHubNeighbours.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CommonSettingController;
class QNetworkAccessManager;
class QTimer;

class DelegateGoogleAnalyticsV4 : public QObject, public IAnalyticsSender
{
    Q_OBJECT
public:
    enum GATarget { Official = 0, Test = 1 };

    // The events that pass at most once per calendar day.
    static const QStringList& oneDayEvents();

    static DelegateGoogleAnalyticsV4* getInstance();
    static void deleteInstance();

    ~DelegateGoogleAnalyticsV4() override;

    // Consent. Withdrawing it also drops what is still waiting and stops the
    // send timer: nothing leaves once the user has said no.
    void setUserGa(bool enabled) override;
    // Keeps the store of the sent-today list and brings that list up to date.
    void setCommonSettingController(CommonSettingController* settings) override;
    void resetGaV4OneDay();
    // The first non-empty serial number fixes the client id, as the lower-case
    // hexadecimal MD5 of its UTF-8 bytes; later calls change nothing.
    void setClientId(const QString& serialNumber) override;
    void setGATarget(int target) override;
    void setGATarget(GATarget target);
    bool isTestServer() const;

    void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) override;

    // Value formatters.
    QString parserLedMode(const QString& ledSetting) override;
    QString parserLedColor(const QString& ledSetting) override;
    static QString parserMultiLayoutSize(int first, int second);
    static QString parseSizeEventFromCategory(const QString& category);

    // What is waiting, oldest first (names only), and the client id in use.
    QStringList queuedEventNames() const;
    QString clientId() const { return m_clientId; }
    // True while the send timer runs (events are waiting).
    bool isSending() const;

public slots:
    void sendGoogleAnalytics();

private:
    DelegateGoogleAnalyticsV4();

    struct EventRecord
    {
        QString name;
        QMap<QString, QString> params;
    };

    void markSentToday(const QString& name);
    QString analyticsBaseUrl() const;

    bool m_userGa = false;
    QString m_measurementId;
    QString m_apiSecret;
    QString m_clientId;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_sendTimer = nullptr;
    QList<EventRecord> m_queue;
    CommonSettingController* m_settings = nullptr;
    QStringList m_sentToday;
    bool m_socialAccountPending = false;
};
