#pragma once
// The open-website action (category "com.orvane.system.openurl"): a trigger
// opens the stored address with the desktop's opener. The address "@" opens
// the browser on its home page: "https://", then, 100 ms later, Command+
// Shift+H. Only web and mail addresses are opened (http, https and mailto,
// the scheme in any letter case, and a bare e-mail address); any other
// address (a file, a link of the application's own scheme, another scheme,
// a bare host name) opens nothing and is logged. The address is stored as
// typed.
//
// Its default init reports the defaults once; an update-settings event is
// answered with {"settings": <payload>, "success": true} and a report.

#include "frame/SystemAction.h"
#include "frame/SystemKeyFace.h"

class WidgetPluginOpenUrl;

class WidgetIconPluginOpenUrl : public SystemKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconPluginOpenUrl(QWidget* parent = nullptr);
};

class PluginOpenUrl : public SystemAction
{
    Q_OBJECT
public:
    class PayloadImpl : public SystemActionPayload
    {
    public:
        void reset() override;
        // Needs "title" and "url" (see PluginOpenUrl::initWithPreset).
        void setPreset(const QJsonObject& preset) override;
        void setV1Payload(const QJsonObject& payload) override;
        void setLegacyPayload(const QJsonObject& payload) override;
        QJsonObject toJson() const override;

        QString url;

        static inline const QString kUrl = QStringLiteral("Url");
        static inline const QString kDefaultTitle = QStringLiteral("URL");
        static inline const QString kDefaultIcon = QStringLiteral(":/SystemActions/images/mainpage_btn_url.png");
    };

    // The maker's web site (the application's home-page default).
    static inline const QString kDefaultUrl = QStringLiteral("https://www.orvane.com");
    static inline const QString kHomePageAddress = QStringLiteral("@");
    static constexpr int kVKeyH = 4;
    static constexpr int kPauseMs = 100;

    PluginOpenUrl();
    ~PluginOpenUrl() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out, int source) override;
    QString actionIconFilePath() const override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    int onSetSettingsEvent(const QJsonObject&) override;
    int onSyncUI() override;
    bool initWithDefault() override;
    // A preset without "title" or "url" is refused (logged): the defaults
    // then, reported as after a default init.
    bool initWithPreset(const QJsonObject& preset) override;

    // Reads a versioned payload into the record and reports it.
    void saveProfile(const QJsonObject& payload);

    // Whether the trigger opens the address (see above).
    static bool isOpenable(const QString& address);

    const PayloadImpl& urlRecord() const { return static_cast<const PayloadImpl&>(record()); }
    WidgetPluginOpenUrl* panel() const { return m_panel; }

protected:
    void initReflash() override;

private:
    explicit PluginOpenUrl(WidgetPluginOpenUrl* panel);
    PayloadImpl& url() { return static_cast<PayloadImpl&>(payload()); }
    void propertyConnections();
    void onUrlChanged(const QString& address);

    WidgetPluginOpenUrl* m_panel = nullptr; // owned through SystemAction
};
