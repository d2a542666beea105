#pragma once
// The panel off ("com.orvane.system.panel.off"): when triggered the touch
// panel goes dark. A PayloadImpl-frame action.

#include "actions/frame/PayloadImplActionFrame.h"

class PluginPanelOff : public PayloadImplActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_touch_panel_off.svg");

    explicit PluginPanelOff(QObject* parent = nullptr);

    int onAppTriggeredEvent(const QJsonObject& event) override;

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void onResponse(const QJsonObject& message) override;
    QString assetLogText() const override { return QStringLiteral("Plugin PanelOff asset suffix"); }
};
