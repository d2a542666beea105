#pragma once
// The mix switch ("com.orvane.orvaneMixer.mixSwitch"): a key that switches the
// mixer's selected mix between the creator mix and the audience mix and shows
// which one is selected ("Creator" while the server reports output 0). It
// works in dual mix mode only: in single mix mode the face carries the
// invalid mark, key events are ignored and the panel shows a hint. While the
// connection to the command server is down the face carries the mark too.
//
// Payloads: "version" 2 is the list layout; any other "version" holds the
// lists in the other order; no "version" is the flat layout ("offTitle",
// "onTitle", "offImagePath", "onImagePath").

#include "actions/mixer/MixerToggleAction.h"

class WidgetIconPluginMixSwitch;
class WidgetPluginMixSwitch;

class PluginMixSwitch : public MixerToggleAction
{
    Q_OBJECT
public:
    static constexpr int kVersion = 2;
    static inline const QString kAudienceIcon = QStringLiteral(":/images/mainpage_btn_kx_switchmx_m2.png");
    static inline const QString kCreatorIcon = QStringLiteral(":/images/mainpage_btn_kx_switchmx_m1.png");

    explicit PluginMixSwitch(QObject* parent = nullptr);

    // True while the last reply reported dual mix mode.
    bool enabled() const { return m_enabled; }

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void readPayload(const QJsonObject& payload) override;
    QString subject() const override;
    QString queryTask() const override;
    void sendQuery() override;
    void onQueryReply(const QJsonObject& reply) override;
    void trigger() override;
    bool keyEventsOpen() const override { return m_enabled; }

private:
    WidgetIconPluginMixSwitch* mixFace() const;
    WidgetPluginMixSwitch* mixPanel() const;

    bool m_enabled = false;
};
