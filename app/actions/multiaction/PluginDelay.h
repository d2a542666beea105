#pragma once
// The delay step ("com.orvane.system.delay"): a step a user puts into a
// multi-action to make a pause visible in the step list. It does nothing when
// run (the pause is the delay of its step record in the multi-action) and
// ignores every event. Its record: one title, one icon, "delayMs" and "unit"
// (stored and written back only), the action title; no display attribute.
// Versioned payload: "version" 1, "titlelist", "iconlist", "delayMs", "unit",
// "actionTitle"; legacy payload: "offTitle", "offImagePath", "delayMs", "unit".

#include "KXPlugin.h"

class KeyFaceWidget;
class WidgetPropertyDelay;

class PluginDelay : public KXPlugin
{
    Q_OBJECT
public:
    static inline const QString kDefaultTitle = QStringLiteral("Delay");
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_multiaction_delay.svg");

    explicit PluginDelay(QObject* parent = nullptr);
    ~PluginDelay() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return m_actionTitle; }
    QString actionIconFilePath() const override { return QString(); }
    int onKeyUpEvent(const QJsonObject&) override { return 0; }
    int onKeyDownEvent(const QJsonObject&) override { return 0; }
    int onAppTriggeredEvent(const QJsonObject&) override { return 0; }
    int onSetSettingsEvent(const QJsonObject&) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    QString title() const { return m_title; }
    QString icon() const { return m_icon; }
    int delayMs() const { return m_delayMs; }
    int unit() const { return m_unit; }
    QJsonObject payload() const;

private:
    void fillDefaults();

    KeyFaceWidget* m_face = nullptr;        // owned; no parent
    WidgetPropertyDelay* m_panel = nullptr; // owned; no parent
    int m_version = 1;
    QString m_title;
    QString m_icon;
    int m_delayMs = 0;
    int m_unit = 0;
    QString m_actionTitle;
};
