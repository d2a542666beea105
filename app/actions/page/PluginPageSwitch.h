#pragma once
// The page switch action ("com.orvane.mixer.pageswitch"): when triggered the
// device panel shows one of its five pages. A reflash-frame action; the
// payload adds "page" (0 = page 1 ... 4 = page 5); the legacy form has
// "offTitle", "offImagePath" and "page".

#include "actions/frame/ReflashActionFrame.h"

class WidgetIconPageSwitch;
class WidgetPropertyPageSwitch;

class PluginPageSwitch : public ReflashActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_page_switch.svg");

    explicit PluginPageSwitch(QObject* parent = nullptr);

    int onAppTriggeredEvent(const QJsonObject&) override;

    int page() const { return m_page; }

public slots:
    void settingDidChange();

protected:
    void fillDefaults() override;
    void readOwnKeys(const QJsonObject& payload) override;
    QJsonObject ownKeys() const override;
    void syncOwnUI() override;
    void connectOwn() override;
    void assetDidChange() override { requestKeyColourSoon(); }

private:
    WidgetPropertyPageSwitch* pagePanel() const;

    int m_page = 0;
};
