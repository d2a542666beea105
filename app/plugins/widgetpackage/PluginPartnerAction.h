#pragma once
// The action behind one placed widget of an SDK v1 widget package.
//
// It owns the widget's key face and property panel, keeps the widget's
// settings (one title and one icon per state, the title style, the package's
// own payload), starts the package's code once its client of the local
// command server has been greeted (a program, a hidden page, or nothing for a
// shared singleton process), and relays messages: package requests arrive
// through eventReceived(in, out, version), application events through
// eventReceived(in, out); everything meant for the package leaves through
// eventPassThrough, settings for the host through eventSent.
//
// The program and the pages it starts must lie inside the package folder
// given with setPackage(); anything else starts or loads nothing. The program
// gets [instance id, package server port] as its arguments and the launch
// token in ORV_LAUNCH_TOKEN; the page gets the token as orvLaunchToken just
// before its connectCorvalenApp() call. suspend() and the destructor end
// what was started. GUI thread only.

#include "KXPlugin.h"
#include "plugins/widgetpackage/WidgetRecords.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>

class DelegatePartnerAction;
class QPixmap;
class QProcess;
class OrvWebProfile;
class OrvWebView;
class WidgetIconPartnerAction;
class WidgetPropertyPartnerAction;

// What was started for the package.
struct PartnerRuntime
{
    PartnerRuntime();
    // Asks the program to end, releases the page view, then ends the program
    // if it still runs.
    ~PartnerRuntime();
    // The view of a page widget, made on first use (the web module opens
    // then); null when the web engine is unavailable.
    OrvWebView* ensurePageView();

    bool launched = false;
    QProcess* process = nullptr;
    // The key face holds only a weak reference; null until a page is started.
    std::shared_ptr<OrvWebView> pageView;
    QMetaObject::Connection pageStep; // the page view's load step
    // The package's web profile, held while its page lives.
    std::shared_ptr<OrvWebProfile> profile;
};

// The widget's settings.
struct PartnerSettings
{
    int version = 1;
    QStringList icons;
    QStringList titles;
    KxDisplayViewAttribute displayView;
    QJsonObject payload;
    int iconWidth = 1;
    int iconHeight = 1;
};

class PluginPartnerAction : public KXPlugin
{
    Q_OBJECT
public:
    using AppEventHandler = int (PluginPartnerAction::*)(const QJsonObject&);
    using MethodHandler = std::function<void(const QJsonObject&)>;

    explicit PluginPartnerAction(QObject* parent = nullptr);
    ~PluginPartnerAction() override;

    // Takes a copy of the widget's configuration; called once, before init.
    void setPartnerActionInfo(const WidgetConfig& config);
    // The package server's port, handed to the package code.
    void setPackageServerPort(int port);
    int packageServerPort() const;
    // The instance's launch token, handed to the program and the page; never
    // logged.
    void setLaunchToken(const QString& token);
    // The package the widget belongs to: its id (the key of its web profile)
    // and its folder, the only place its program and pages may come from.
    void setPackage(const QString& packageId, const QString& packageFolder);

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out, int version) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;
    int onSetSettingsEvent(const QJsonObject& unused) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // Shows a picture on the key face (every instance of a singleton package).
    void updateDisplayImg(const QPixmap& picture);
    // Ends the package side: closes the command-server client, hides and
    // detaches both views, ends the program and drops the page.
    void suspend();

    // Application events handed on to the package.
    int onReceiveSettingsEvent(const QJsonObject& event);
    int onSetLanguageEvent(const QJsonObject& event);
    // Notifications for the package.
    int onTitleSettingsEvent();
    int onIconSettingsEvent();
    int onTextFontSettingsEvent();

    // The JSON form of the settings handed to the host.
    QJsonObject settingsObject() const;

    // State, for the host and for tests.
    int stateCount() const;
    int stateIndex() const;
    const PartnerSettings& settings() const;
    bool isLaunched() const;
    // The program started for the package; null when none runs.
    QProcess* program() const;
    // The hidden view of a "web" package's page.
    OrvWebView* pageView() const;
    QStringList appEventTypes() const;
    QStringList methodNames() const;

signals:
    // The widget's own program (not a singleton's) ended: its launch token
    // must go (the owner of the tokens hands a fresh one for what follows).
    void programEnded(const QString& id);

private:
    void initEventHandlers();
    void onServerResponse(const QJsonObject& response);
    void launch();
    void launchProgram();
    void launchPage();
    void runPageStep();
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onViewAttributeChanged(const KxDisplayViewAttribute& attribute);
    // {"target": id, "event": {"type", "payload"}} through eventPassThrough.
    void passThrough(const QString& type, const QJsonObject& payload);
    // Whether `path` lies inside the package folder; warns naming it if not.
    bool insidePackage(const QString& path, const char* what) const;

    // Members in the order the action is built and torn down.
    WidgetIconPartnerAction* m_face = nullptr;
    WidgetPropertyPartnerAction* m_property = nullptr;
    DelegatePartnerAction* m_client = nullptr;
    std::unique_ptr<WidgetConfig> m_config;
    int m_packageServerPort = 0;
    int m_stateCount = 0;
    std::map<QString, AppEventHandler> appEventHandlers;
    std::map<QString, MethodHandler> methodHandlers;
    std::unique_ptr<PartnerRuntime> m_runtime;
    int m_stateIndex = 0;
    std::unique_ptr<PartnerSettings> m_settings;

    QString m_launchToken;
    QString m_packageId;
    QString m_packageFolder;
    bool m_wired = false;
};
