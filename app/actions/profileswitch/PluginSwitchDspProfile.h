#pragma once
// The DSP profile switch action ("com.orvane.orvaneMixer.switchDspProfile"):
// a key that makes the application switch the microphone's DSP profile. The
// list of DSP profiles arrives only as a push on its subject. A stored
// profile the last list lacks is shown as an extra, selected item, marked
// invalid on the face and in the panel, and the key does nothing until the
// user picks a listed profile. While the command server is out of reach the
// face shows the invalid mark too.

#include "actions/frame/PayloadImplActionFrame.h"

#include <memory>

class KxPluginDspDelegate;
class WidgetIconSwitchDspProfile;
class WidgetPropertySwitchDspProfile;

class PluginSwitchDspProfile : public PayloadImplActionFrame
{
    Q_OBJECT
public:
    static inline const QString kIcon = QStringLiteral(":/images/mainpage_btn_kx_dspswitch.svg");

    explicit PluginSwitchDspProfile(QObject* parent = nullptr);
    ~PluginSwitchDspProfile() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    bool initWithPayload(const QJsonObject& payload) override;
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;

    bool isInvalid() const { return m_invalid; }
    QString selectedProfileId() const { return m_selectedId; }
    QString selectedProfileName() const { return m_selectedName; }
    KxPluginDspDelegate* dspDelegate() const { return m_dsp.get(); }

public slots:
    void response(const QJsonObject& message);
    void profileIndexChanged(const int& index);

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void syncOwnUI() override;
    QString assetLogText() const override { return QStringLiteral("Plugin SwitchDspProfile asset suffix"); }
    QJsonObject buildPayload() const override;
    // An edit outside the lists changes nothing.
    bool takesEntry(int index, qsizetype size) const override { return index >= 0 && index < size; }

private:
    WidgetIconSwitchDspProfile* dspFace() const;
    WidgetPropertySwitchDspProfile* dspPanel() const;
    void takeList(const QJsonObject& message);
    void setInvalid(bool invalid);

    std::unique_ptr<KxPluginDspDelegate> m_dsp;
    ActionReconnect* m_dspReconnect = nullptr; // child
    QString m_storedName;
    QString m_storedId;
    bool m_invalid = false;
    QString m_selectedName;
    QString m_selectedId;
    QStringList m_listedNames;
    QStringList m_listedIds;
};
