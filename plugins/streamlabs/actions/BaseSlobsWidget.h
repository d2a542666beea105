#pragma once
// The action object of every Streamlabs key action. It owns the action's
// key face and property panel (made by the subclass and handed in), the
// payload (version 2: per-state titles and icons and the title style, plus
// the subclass's keys), the table that dispatches the host's events by type,
// and a SlobsAgent that connects the action to the application's command
// server and through it to the Streamlabs service. On the server's greeting
// the action subscribes to the service's subject and asks for the
// authorisation state; each authorisation push reaches the action, its face
// and its panel (onStreamlabsStateChanged).
//
// A subclass gives its default lists (startWithDefault) and its own
// behaviour through the virtual hooks; payloads of the first layout ("title"
// and "states") are converted when the subclass's migrateLegacyPayload
// agrees, and reported back at once with a set-settings event.

#include "KXPlugin.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <memory>

class BaseSlobsDisplayView;
class BaseSlobsPropertyView;
class KxDisplayViewAttribute;
class SlobsAgent;

class BaseSlobsWidget : public KXPlugin
{
    Q_OBJECT
public:
    // Takes ownership of both views (null views leave the action without
    // wiring: a critical log line).
    BaseSlobsWidget(BaseSlobsDisplayView* displayView, BaseSlobsPropertyView* propertyView,
                    QObject* parent = nullptr);
    ~BaseSlobsWidget() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    // Reports payload to the host as the action's settings.
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // The subclass's hooks.
    virtual void startWithDefault() = 0;
    virtual void startWithPayload(const QJsonObject& payload);
    virtual void startWithPreset(const QJsonObject& preset);
    virtual void prepareWidgetSettings(QJsonObject& settings);
    virtual bool migrateLegacyPayload(const QJsonObject& payload, int version);
    // configured: the service holds a token and a port for Streamlabs Desktop.
    virtual void onStreamlabsStateChanged(bool authorized, bool configured, int port) = 0;
    virtual void onPropertyMessageReceived(const QJsonObject& message);
    // Called once the command server has greeted the agent; the base asks
    // for the authorisation state. Subclasses call it first.
    virtual void onConnectToRcc();

    // A non-string element becomes an empty string.
    void setTitleList(const QJsonArray& titles);
    void setIconList(const QJsonArray& icons);
    QStringList titleList() const;
    QStringList iconList() const;
    KxDisplayViewAttribute displayAttribute() const;

    // Replace an existing state's entry; with apply the face shows it and
    // the settings are saved.
    void changeTitle(int state, const QString& title, bool apply);
    void changeIcon(int state, const QString& path, bool apply);
    void changeFontAttribute(const KxDisplayViewAttribute& attribute);
    // The payload, extended by prepareWidgetSettings, to the host.
    void saveWidgetSettings();
    // The payload object of the base (version 2, lists, title style).
    QJsonObject payloadObject() const;

    SlobsAgent& agent();
    BaseSlobsDisplayView* displayView() const;
    BaseSlobsPropertyView* propertyView() const;

signals:
    void sendToPropertyView(const QJsonObject& message);
    void sendToDisplayView(const QJsonObject& message);

private:
    class Impl;
    class PayloadImpl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<PayloadImpl> p;
};
