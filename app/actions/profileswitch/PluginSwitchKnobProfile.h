#pragma once
// The knob profile switch action ("com.orvane.orvaneMixer.switchKnobProfile"):
// a key that asks the application to switch the ZD44's knobs to the knob
// profile chosen in the panel. The panel lists the knob profiles the
// application reports; a stored profile that is no longer listed stays
// visible as a placeholder item under its stored name and the face shows the
// invalid mark (also while the command server is out of reach). The face
// shows entry 0 of the title and icon lists; a list read empty is padded to
// one empty entry.

#include "actions/frame/PayloadImplActionFrame.h"

#include <memory>

class KxPluginDelegateSwitchKnobProfile;
class WidgetIconPluginSwitchKnobProfile;
class WidgetPluginSwitchKnobProfile;

class PluginSwitchKnobProfile : public PayloadImplActionFrame
{
    Q_OBJECT
public:
    static inline const QString kIcon = QStringLiteral(":/images/mainpage_btn_kx_knob_switch.svg");

    explicit PluginSwitchKnobProfile(QObject* parent = nullptr);
    ~PluginSwitchKnobProfile() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;
    int onSetSettingsEvent(const QJsonObject& ignored) override;

    QString profileId() const { return m_profileId; }
    QString profileName() const { return m_profileName; }
    KxPluginDelegateSwitchKnobProfile* knobDelegate() const { return m_knob.get(); }

public slots:
    void response(const QJsonObject& message);

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void syncOwnUI() override;
    QString assetLogText() const override { return QStringLiteral("Plugin Switch Knob Profile asset suffix"); }
    QJsonObject buildPayload() const override;
    // An edit outside the lists changes nothing.
    bool takesEntry(int index, qsizetype size) const override { return index >= 0 && index < size; }
    bool faceShowsEntry(int index) const override;

private:
    WidgetIconPluginSwitchKnobProfile* knobFace() const;
    WidgetPluginSwitchKnobProfile* knobPanel() const;
    void knobProfileChanged(const QString& profileId, const QString& profileName);
    void profileExist(const bool& exist);
    void pad();

    std::unique_ptr<KxPluginDelegateSwitchKnobProfile> m_knob;
    ActionReconnect* m_knobReconnect = nullptr; // child
    QString m_profileId;
    QString m_profileName;
};
