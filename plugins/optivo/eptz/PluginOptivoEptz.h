#pragma once
// The ePTZ key action ("com.orvane.optivo.eptz"): switches the electronic
// pan-tilt-zoom of one webcam into one of six presets, auto framing or
// speaker tracking (toggle, on or off). It never talks to the webcam engine:
// its delegate reaches the camera service on the application's command
// server, whose replies and pushes set the action's status flags
// (PluginOptivoEptzResponses.cpp). From those flags it decides what the key
// face and the panel show and whether a key press does anything.

#include "KXPlugin.h"
#include "PressOutcomeNote.h"

#include "eptz/OptivoEptzMessages.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <functional>

class KxPluginDelegateOptivoEptz;
class QPixmap;
class WidgetOptivoEptzIcon;
class WidgetOptivoEptzProperty;

class PluginOptivoEptz : public KXPlugin
{
    Q_OBJECT
public:
    class PayloadImpl
    {
    public:
        int version = 1;
        QStringList iconList;
        QStringList titleList;
        KxDisplayViewAttribute viewAttribute;
        QString deviceId;
        QString deviceName;
        int mode = 0;
        int option = 0;
        bool liveFeed = false;

        void reset();
        QJsonObject toJson() const;
        // Both clear the lists first and keep entries 0 and 1; an entry
        // missing afterwards comes from the reset values.
        void setV1Payload(const QJsonObject& payload);
        void setPreset(const QJsonObject& preset);

    private:
        void read(const QJsonObject& object, bool logged);
    };

    explicit PluginOptivoEptz(QObject* parent = nullptr);
    ~PluginOptivoEptz() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& input, QJsonObject& output) override;
    using KXPlugin::eventReceived;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    void updateIconWidgetBasicDisplay();
    void controlEnabledDisplay();
    void warningOccurredDisplay();
    void recoverWarningDisplay();
    void controlEptzImageDisplay();
    void updateEptzImage(const QPixmap& pixmap);
    void controlPropertyLiveOptionDisplay(bool show);
    void delayQueryEptzImage(int delayMs);
    void queryEptztImage();
    QJsonObject getEptzManipulatePayload(const QString& deviceId, int option, int mode, bool currentEnabled) const;
    void updateOptivoEptzData();
    void unregisterOptivoEptzData();

    QString getDeviceId() const { return m_payload.deviceId; }
    int getMode() const { return m_payload.mode; }
    int getSwitchOption() const { return m_payload.option; }
    bool getLiveFeedMode() const { return m_payload.liveFeed; }
    bool isDeviceEptzEnabled() const { return m_deviceEptzEnabled; }
    bool isModeMatched() const { return m_modeMatched; }

    // Derived conditions.
    bool isUsable() const;
    bool hasAnyError() const { return !isUsable(); }
    bool isOptivoQueryable() const;
    bool isCurrentEnabled() const;
    int getIconWidgetCurrentIndex() const;
    int getEptzIndex() const;
    bool isEptzImageShowable() const;

    // For tests and the screenshot program.
    const PayloadImpl& payload() const { return m_payload; }
    WidgetOptivoEptzIcon* iconWidget() const { return m_iconWidget; }
    WidgetOptivoEptzProperty* propertyView() const { return m_propertyWidget; }
    KxPluginDelegateOptivoEptz* delegate() const { return m_delegate; }
    bool isConnected() const { return m_connected; }
    bool isGraphRunning() const { return m_graphRunning; }
    bool isArMode() const { return m_arMode; }
    bool isSupported() const { return m_supported; }
    bool isDeviceExist() const { return m_deviceExist; }
    // Hands a message to the reply dispatcher as if the server sent it.
    void handleResponse(const QJsonObject& message) { dispatchResponse(message); }

private:
    using Handler = std::function<void(const QJsonObject&)>;

    void initResponseHandlers();
    void propertyConnections();
    void dispatchResponse(const QJsonObject& message);
    void statusRefresh();
    void setSettings();
    QJsonObject pluginParams() const;
    QJsonObject deviceParams() const;
    // The checks of the status handlers; true when the message is for this action.
    bool passesPlugin(const QJsonObject& params) const;
    bool passesDevice(const QJsonObject& params) const;

    void onRegisterToServer(const QJsonObject& message);
    void onDeviceList(const QJsonObject& message);
    void onConnected(const QJsonObject& message);
    void onGraphRunningState(const QJsonObject& message);
    void onProfileMode(const QJsonObject& message);
    void onEptzEnable(const QJsonObject& message);
    void onEptzImage(const QJsonObject& message);
    void onEptzSupport(const QJsonObject& message);
    void onDeviceFoundState(const QJsonObject& message);
    // What became of this action's press: a switch that was not done is
    // said in the press note.
    void onSwitchOutcome(const QJsonObject& message);

    WidgetOptivoEptzIcon* m_iconWidget = nullptr;         // owned
    WidgetOptivoEptzProperty* m_propertyWidget = nullptr; // owned
    KxPluginDelegateOptivoEptz* m_delegate = nullptr;     // owned
    PayloadImpl m_payload;
    QHash<QString, Handler> m_responseHandlers;
    bool m_connected = false;
    bool m_graphRunning = false;
    bool m_arMode = false;
    bool m_deviceEptzEnabled = false;
    bool m_supported = false;
    bool m_modeMatched = false;
    bool m_deviceExist = false;
    // What a press does (isUsable), logged by controlEnabledDisplay.
    PressOutcomeNote m_pressNote;
    SupportEptzContract m_supportContract;
};
