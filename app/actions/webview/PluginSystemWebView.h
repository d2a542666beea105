#pragma once
// The web-view action ("com.orvane.system.webview"): a touch-panel widget of
// several cells that shows a live picture of a web page. The page is loaded
// off-screen at the size the user chooses, styled with the user's CSS,
// grabbed at a fixed rate and shown scaled on the face; from the property
// panel the user opens the same page in an interactive browser window.
//
// Edits in the property panel are reported at once (one settings report each)
// but reload nothing: the refresh buttons apply URL, size and CSS. Every
// refresh with a usable URL and size builds a new page and raises the
// analytics event "HotkeyWebviewUrl". Overlay addresses of streaming services
// often carry an access token in their path or query, so that event and this
// action's log lines show a URL only as its scheme and host.

#include "KXPlugin.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QStringList>

class PropertyViewPluginSystemWebView;
class WidgetViewPluginSystemWebView;

class PluginSystemWebView : public KXPlugin
{
    Q_OBJECT
public:
    // The settings record: what the action reports and reads back.
    class PayloadImpl
    {
    public:
        PayloadImpl();

        // Appends the lists, reads URL, size and CSS; missing values become
        // empty strings or 0. "version" is not read.
        void setV1Payload(const QJsonObject& payload);
        QJsonObject toJson() const;

        int version = 1;
        QStringList titleList;
        QStringList iconList;
        QString url;
        int width = 800;
        int height = 600;
        QString customCss;
        int captureRate = 11; // pictures per second

    private:
        void read(const QJsonObject& payload, bool log);
        friend class PluginSystemWebView;
    };

    explicit PluginSystemWebView(int layout, QObject* parent = nullptr);
    ~PluginSystemWebView() override;

    bool init(const QString& id, const QJsonObject& json) override;
    using KXPlugin::eventReceived;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // Starts the page again from the current settings.
    void refreshPage();
    // The face size of a layout; QSize(-1, -1) outside 0-5.
    QSize calcWidgetViewSizeWithLayout(int layout) const;

    // "%1 '%2 - %3'": the interactive window's title for the current title.
    QString windowTitle() const;
    const PayloadImpl& payload() const;
    int layout() const;

    static QString defaultCss();
    // Only scheme and host of an address, for analytics and log lines.
    static QString reducedUrl(const QString& url);

private:
    void connectPropertyView();
    void report();
    // A title list that a payload or preset left empty gets the default title.
    void ensureTitle();

    QPointer<WidgetViewPluginSystemWebView> m_face;
    QPointer<PropertyViewPluginSystemWebView> m_property;
    PayloadImpl* m_payload = nullptr;
    int m_layout = 0;
};
