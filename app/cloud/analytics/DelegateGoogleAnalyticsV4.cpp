#include "cloud/analytics/DelegateGoogleAnalyticsV4.h"

#include "OrvClock.h"
#include "base/GaSizeEvents.h"
#include "base/OrvCloudSetting.h"
#include "device/LedSetting.h"
#include "records/AnalyticsNames.h"
#include "settings/CommonSettingController.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

Q_LOGGING_CATEGORY(lcAnalytics, "orv.cloud.analytics")

// The target pairs come from the build (empty unless configured).
#ifndef ORV_GA_MEASUREMENT_ID
#define ORV_GA_MEASUREMENT_ID ""
#endif
#ifndef ORV_GA_API_SECRET
#define ORV_GA_API_SECRET ""
#endif
#ifndef ORV_GA_TEST_MEASUREMENT_ID
#define ORV_GA_TEST_MEASUREMENT_ID ""
#endif
#ifndef ORV_GA_TEST_API_SECRET
#define ORV_GA_TEST_API_SECRET ""
#endif

namespace {

constexpr int kSendIntervalMs = 2000;
constexpr int kSocialAccountWindowMs = 1500;

DelegateGoogleAnalyticsV4* s_instance = nullptr;

QString today()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"));
}

LedSetting ledFromText(const QString& text)
{
    LedSetting led(LedSetting::SECTION_AROUND);
    led.fromString(text);  // a text that does not parse leaves the defaults
    return led;
}

} // namespace

const QStringList& DelegateGoogleAnalyticsV4::oneDayEvents()
{
    static const QStringList list = {
        GaEvent::ProductInfo, GaEvent::SystemInfo,
        GaEvent::HotkeyProfileCount, GaEvent::AudioMixerProfileCount, GaEvent::AudioMixMode, GaEvent::MicType,
        GaEvent::MicGain, GaEvent::MicProfileCount,
        GaEvent::NoiseGate, GaEvent::Compressor, GaEvent::Equalizer, GaEvent::Echo, GaEvent::Reverb,
        GaEvent::NoiseGateGain, GaEvent::CompressorGain, GaEvent::EqualizerGain, GaEvent::EchoGain, GaEvent::ReverbGain,
        GaEvent::PanelPageUsage,
        GaEvent::YtWatchingLayoutSize, GaEvent::YtSubscribeLayoutSize, GaEvent::YtChatboxLayoutSize,
        GaEvent::TwitchViewerLayoutSize, GaEvent::TwitchFollowerLayoutSize, GaEvent::TwitchChatboxLayoutSize,
        GaEvent::WebviewLayoutSize,
        GaEvent::WindwosCloseType, GaEvent::AudioSampleRate, GaEvent::AudioLineOutSource, GaEvent::AudioChatMicSource,
        GaEvent::AudioHeadphones, GaEvent::AudioLineOut,
        GaEvent::SocialAccount, GaEvent::SleepAfter, GaEvent::TouchEffects, GaEvent::BackgroundStyle,
        GaEvent::AuraLightsMode, GaEvent::AuraLightsColor,
        GaEvent::InteractiveEffects, GaEvent::InteractivePrioirty, GaEvent::InteractiveStreamLightMode,
        GaEvent::InteractiveStreamLightColor, GaEvent::InteractiveRecordLightMode, GaEvent::InteractiveRecordLightColor,
        GaEvent::ArgeeBeta, GaEvent::KnobPeakMode,
    };
    return list;
}

DelegateGoogleAnalyticsV4* DelegateGoogleAnalyticsV4::getInstance()
{
    if (!s_instance)
        s_instance = new DelegateGoogleAnalyticsV4();
    return s_instance;
}

void DelegateGoogleAnalyticsV4::deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

DelegateGoogleAnalyticsV4::DelegateGoogleAnalyticsV4()
    : m_measurementId(QStringLiteral(ORV_GA_MEASUREMENT_ID)),
      m_apiSecret(QStringLiteral(ORV_GA_API_SECRET)),
      m_network(new QNetworkAccessManager(this)),
      m_sendTimer(new QTimer())
{
    connect(m_sendTimer, &QTimer::timeout, this, &DelegateGoogleAnalyticsV4::sendGoogleAnalytics);
}

DelegateGoogleAnalyticsV4::~DelegateGoogleAnalyticsV4()
{
    delete m_network;
    m_network = nullptr;
    m_sendTimer->stop();
    m_sendTimer->deleteLater();
    if (s_instance == this)
        s_instance = nullptr;
}

void DelegateGoogleAnalyticsV4::setUserGa(bool enabled)
{
    m_userGa = enabled;
    if (!enabled) {
        m_queue.clear();
        m_sendTimer->stop();
    }
}

void DelegateGoogleAnalyticsV4::setCommonSettingController(CommonSettingController* settings)
{
    m_settings = settings;
    resetGaV4OneDay();
}

void DelegateGoogleAnalyticsV4::resetGaV4OneDay()
{
    if (!m_settings)
        return;
    m_sentToday = m_settings->getGaV4OneDayEvents();
    const QString stamp = today();
    if (!m_sentToday.isEmpty() && m_sentToday.first() == stamp)
        return;
    m_sentToday = QStringList{stamp};
    m_settings->updateGaV4OneDayEvents(m_sentToday);
}

void DelegateGoogleAnalyticsV4::setClientId(const QString& serialNumber)
{
    if (!m_clientId.isEmpty())
        return;
    m_clientId = QString::fromLatin1(
        QCryptographicHash::hash(serialNumber.toUtf8(), QCryptographicHash::Md5).toHex());
}

void DelegateGoogleAnalyticsV4::setGATarget(int target)
{
    switch (target) {
    case Official:
        m_measurementId = QStringLiteral(ORV_GA_MEASUREMENT_ID);
        m_apiSecret = QStringLiteral(ORV_GA_API_SECRET);
        return;
    case Test:
        m_measurementId = QStringLiteral(ORV_GA_TEST_MEASUREMENT_ID);
        m_apiSecret = QStringLiteral(ORV_GA_TEST_API_SECRET);
        return;
    default:
        qCCritical(lcAnalytics).noquote() << "The gatarget type is invalid.";
        Q_ASSERT_X(false, "DelegateGoogleAnalyticsV4::setGATarget", "invalid target");
        return;
    }
}

void DelegateGoogleAnalyticsV4::setGATarget(GATarget target)
{
    setGATarget(int(target));
}

bool DelegateGoogleAnalyticsV4::isTestServer() const
{
    return OrvCloudSetting().isGATestConfigExists();
}

void DelegateGoogleAnalyticsV4::markSentToday(const QString& name)
{
    m_sentToday.append(name);
    if (m_settings)
        m_settings->updateGaV4OneDayEvents(m_sentToday);
}

void DelegateGoogleAnalyticsV4::updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params)
{
    if (!m_userGa)
        return;
    if (oneDayEvents().contains(name)) {
        if (m_sentToday.contains(name))
            return;
        if (name == GaEvent::SocialAccount) {
            // Every "SocialAccount" of the first burst passes; the day is
            // marked when the window closes.
            if (!m_socialAccountPending) {
                m_socialAccountPending = true;
                OrvClock::singleShot(kSocialAccountWindowMs, this, [this] {
                    markSentToday(GaEvent::SocialAccount);
                    m_socialAccountPending = false;
                });
            }
        } else {
            markSentToday(name);
        }
    }
    m_queue.append(EventRecord{name, params});
    m_sendTimer->start(int(OrvClock::scaled(kSendIntervalMs)));
}

QString DelegateGoogleAnalyticsV4::analyticsBaseUrl() const
{
    CommonSettingController* settings = m_settings ? m_settings : CommonSettingController::getInstance();
    return settings->getAnalyticsUrl();
}

void DelegateGoogleAnalyticsV4::sendGoogleAnalytics()
{
    if (m_queue.isEmpty()) {
        m_sendTimer->stop();
        return;
    }
    setGATarget(OrvCloudSetting().isGATestConfigExists() ? Test : Official);

    const EventRecord& record = m_queue.first();
    QString base = analyticsBaseUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/mp/collect?measurement_id=%1&api_secret=%2").arg(m_measurementId, m_apiSecret),
                   QUrl::TolerantMode);

    QJsonObject event{{QStringLiteral("name"), record.name}};
    if (!record.params.isEmpty()) {
        QJsonObject params;
        for (auto it = record.params.cbegin(); it != record.params.cend(); ++it)
            params.insert(it.key(), it.value());
        params.insert(QStringLiteral("engagement_time_msec"), QStringLiteral("100"));
        event.insert(QStringLiteral("params"), params);
    }
    const QJsonObject body{{QStringLiteral("client_id"), m_clientId},
                           {QStringLiteral("events"), QJsonArray{event}}};

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Fire and forget: the answer is not read and a failure is not retried.
    QNetworkReply* reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Indented));
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    qCDebug(lcAnalytics).noquote() << "[GA] sent" << record.name;
    m_queue.removeFirst();
}

QString DelegateGoogleAnalyticsV4::parserLedMode(const QString& ledSetting)
{
    switch (ledFromText(ledSetting).getMode()) {
    case LedSetting::MODE_CONSTANT: return QStringLiteral("Solid");
    case LedSetting::MODE_BREATHE: return QStringLiteral("Pulsing");
    case LedSetting::MODE_RAINBOW_BREATHE: return QStringLiteral("Pulsing RGB");
    case LedSetting::MODE_BLINK: return QStringLiteral("Blink");
    case LedSetting::MODE_RAINBOW_BLINK: return QStringLiteral("Blink RGB");
    case LedSetting::MODE_WAVE: return QStringLiteral("Scrolling RGB");
    default: return QStringLiteral("Off");
    }
}

QString DelegateGoogleAnalyticsV4::parserLedColor(const QString& ledSetting)
{
    const QColor color = ledFromText(ledSetting).getColor();
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString DelegateGoogleAnalyticsV4::parserMultiLayoutSize(int first, int second)
{
    return GaSizeEvents::parserMultiLayoutSize(first, second);
}

QString DelegateGoogleAnalyticsV4::parseSizeEventFromCategory(const QString& category)
{
    return GaSizeEvents::parseSizeEventFromCategory(category);
}

QStringList DelegateGoogleAnalyticsV4::queuedEventNames() const
{
    QStringList names;
    for (const EventRecord& r : m_queue)
        names.append(r.name);
    return names;
}

bool DelegateGoogleAnalyticsV4::isSending() const
{
    return m_sendTimer->isActive();
}
