#pragma once
// The monitor action ("com.orvane.orvaneMixer.monitor"): a key that turns the
// microphone monitor on and off and shows whether it is on. It serves key
// events at all times. Payloads with any "version" are the list layout;
// without one the flat layout ("offTitle", "onTitle", "offImagePath",
// "onImagePath").

#include "actions/mixer/MixerToggleAction.h"

class PluginMonitor : public MixerToggleAction
{
    Q_OBJECT
public:
    static constexpr int kVersion = 1;
    static inline const QString kOffIcon = QStringLiteral(":/images/mainpage_btn_kx_monitor_off.png");
    static inline const QString kOnIcon = QStringLiteral(":/images/mainpage_btn_kx_monitor_on.png");

    explicit PluginMonitor(QObject* parent = nullptr);

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void readPayload(const QJsonObject& payload) override;
    QString subject() const override;
    QString queryTask() const override;
    void sendQuery() override;
    void onQueryReply(const QJsonObject& reply) override;
    void trigger() override;
};
