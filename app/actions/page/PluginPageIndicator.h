#pragma once
// The page indicator ("com.orvane.system.page.indicator"): its face shows the
// page the device panel shows ("1" to "5"); pressing it does nothing. A
// PayloadImpl-frame action that subscribes to "remote.subject.page.indicator",
// asks for the page once per connection and follows the pushes.

#include "actions/frame/PayloadImplActionFrame.h"

class WidgetIconPageIndicator;

class PluginPageIndicator : public PayloadImplActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_page_indicator.svg");
    static inline const QString kFaceBackground = QStringLiteral(":/images/mainpage_btn_kx_page_indicator_bg.svg");

    explicit PluginPageIndicator(QObject* parent = nullptr);

    int onKeyUpEvent(const QJsonObject&) override { return 0; }
    int onKeyDownEvent(const QJsonObject&) override { return 0; }
    int onAppTriggeredEvent(const QJsonObject&) override { return 0; }

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void syncOwnUI() override;
    QString faceTitleFor(const QString&) const override { return QString(); }
    void onResponse(const QJsonObject& message) override;
    QString assetLogText() const override { return QStringLiteral("Plugin PageIndicator asset suffix"); }
};
