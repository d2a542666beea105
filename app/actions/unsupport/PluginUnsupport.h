#pragma once
// The placeholder ("com.orvane.plugin.unsupport") for an action whose own
// category no installed package provides. It keeps the payload or preset it
// is given, answers every event with "success": true and does nothing else:
// it never sends a set-settings event, so what the profile stores for the
// instance stays as the replaced action left it.

#include "KXPlugin.h"

#include <QtCore/QJsonObject>

class WidgetIconUnsupport;
class WidgetPropertyUnsupport;

class PluginUnsupport : public KXPlugin
{
    Q_OBJECT
public:
    explicit PluginUnsupport(QObject* parent = nullptr);
    ~PluginUnsupport() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }
    int onKeyUpEvent(const QJsonObject&) override { return 0; }
    int onKeyDownEvent(const QJsonObject&) override { return 0; }
    int onAppTriggeredEvent(const QJsonObject&) override { return 0; }
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override { return 0; }
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // The settings as given at init.
    QJsonObject keptSettings() const { return *m_kept; }

private:
    WidgetIconUnsupport* m_face = nullptr;
    WidgetPropertyUnsupport* m_panel = nullptr;
    QJsonObject* m_kept = nullptr; // the payload record: the kept settings
};
