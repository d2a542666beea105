#pragma once
// The hot-key and mixer profile switch actions
// ("com.orvane.orvaneMixer.switchHotkeyProfile" and
// "com.orvane.orvaneMixer.switchMixerProfile"): a key that asks the
// application to switch to the profile chosen in the panel. The panel lists
// the profiles the application reports (and lists again after every change
// pushed on the action's subject); the key sends the id of the panel's
// current item, "" when the stored profile is no longer listed. The two are
// twins; the mixer switch also keeps an action title, refreshes the
// function-key light after each face image and may be a multi-action step.

#include "actions/frame/ReflashActionFrame.h"

class WidgetPluginSwitchProfile;

class PluginSwitchProfileBase : public ReflashActionFrame
{
    Q_OBJECT
public:
    QString profileId() const { return m_profileId; }
    QJsonObject payload() const override;

public slots:
    void response(const QJsonObject& message);

private slots:
    // The user chose a profile in the panel.
    void onProfileChosen();

protected:
    PluginSwitchProfileBase(const QString& className, KeyFaceWidget* face, WidgetPluginSwitchProfile* panel,
                            QObject* parent);

    virtual QString subject() const = 0;
    virtual QString queryTask() const = 0;
    virtual void sendQuery() = 0;
    virtual void sendSwitch(const QString& profileId) = 0;
    virtual bool writesActionTitle() const = 0;

    int onAppTriggeredEvent(const QJsonObject&) override;
    void readOwnKeys(const QJsonObject& payload) override;
    QJsonObject ownKeys() const override;
    void connectOwn() override;
    bool handlesUpdateSettings() const override { return false; }

    WidgetPluginSwitchProfile* switchPanel() const;
    void fillList(const QJsonObject& answer);

    QString m_profileId;
};

class PluginSwitchHotkeyProfile : public PluginSwitchProfileBase
{
    Q_OBJECT
public:
    static inline const QString kIcon = QStringLiteral(":/images/mainpage_btn_kx_hkswitch.png");

    explicit PluginSwitchHotkeyProfile(QObject* parent = nullptr);

    using ReflashActionFrame::init;
    bool init(const QString& id, const QJsonObject& json) override;
    QString actionTitle() const override { return m_record.title(0); }
    int onKeyUpEvent(const QJsonObject&) override;

protected:
    void fillDefaults() override;
    void syncOwnUI() override;
    void assetDidChange() override { requestKeyColourSoon(); }
    bool titleEditSetsActionTitle() const override { return false; }
    QString subject() const override;
    QString queryTask() const override;
    void sendQuery() override;
    void sendSwitch(const QString& profileId) override;
    bool writesActionTitle() const override { return false; }
};

class PluginSwitchMixerProfile : public PluginSwitchProfileBase
{
    Q_OBJECT
public:
    static inline const QString kIcon = QStringLiteral(":/images/mainpage_btn_kx_mxswitch.png");

    explicit PluginSwitchMixerProfile(QObject* parent = nullptr);

    int onKeyUpEvent(const QJsonObject&) override;
    // The face image (icon 0), then the function-key light 100 ms later.
    void setImage();

protected:
    void fillDefaults() override;
    void syncOwnUI() override;
    void assetDidChange() override { requestKeyColourSoon(); }
    QString subject() const override;
    QString queryTask() const override;
    void sendQuery() override;
    void sendSwitch(const QString& profileId) override;
    bool writesActionTitle() const override { return true; }
};
