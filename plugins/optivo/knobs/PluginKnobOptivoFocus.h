#pragma once
// The focus knob action ("com.orvane.optivo.focus"): focuses the chosen camera
// of the webcam engine from a knob of the controller. The face sends the zoom
// and mode writes; the action keeps the payload, gives the host the knob's range,
// value and colour over its own knob delegate, and takes the knob's turns and
// presses from it.

#include "KXPlugin.h"

#include "keys/Data_Optivo.h"
#include "knobs/PluginKnobOptivoKey.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class KxPluginKnobDelegate;

namespace OrvPluginOptivo {

class WidgetIconKnobOptivoFocus;
class WidgetPropertyKnobOptivoFocus;

class PluginKnobOptivoFocus : public KXPlugin
{
    Q_OBJECT
public:
    class PayloadImpl
    {
    public:
        int version = 1;
        QStringList titleList;
        QString color;
        QString actionTitle;
        QString deviceId;
        QString deviceName;
        int function = 0;
        int value = 0;

        void reset();
        QJsonObject toJson() const;
        // The title list is appended to; a short list is completed from the
        // reset values.
        void setV1Payload(const QJsonObject& payload);
        void setPreset(const QJsonObject& preset);
    };

    explicit PluginKnobOptivoFocus(QObject* parent = nullptr);
    ~PluginKnobOptivoFocus() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    void initResponseHandlers();
    void initVarConnect();
    void setIsConnectState(int state);
    void saveProfile(QJsonObject& settings);
    void notifyDeviceKnobIntrinsicData();
    void knobClicked();
    void forceToSwitchManualMode();
    static void BtnData2Jobj(Data_Optivo data, QJsonObject& out);

    // The host-message dispatcher (the knob delegate's response).
    void onHostMessage(const QJsonObject& message);

    const PayloadImpl& payload() const { return m_payload; }
    WidgetIconKnobOptivoFocus* face() const { return m_face; }
    WidgetPropertyKnobOptivoFocus* panel() const { return m_panel; }
    KxPluginKnobDelegate* knobDelegate() const { return m_knobDelegate; }
    int knobValue() const { return m_knobValue; }
    int optivoState() const { return m_optivoState; }

public slots:
    void onPropertyParamChanged(const QString& key, const QVariant& value);
    void onBackupCfg();
    void onDeviceIdChanged(QString id, QString name);
    void onValueChanged(int value);
    void onOptivoStateChanged(int state);
    void onFocusModeChanged(int mode);

private:
    bool addressedToMe(const QJsonObject& message) const;
    QJsonObject knobParams() const { return QJsonObject{{QStringLiteral("pluginId"), m_id}}; }
    void sendColor();

    WidgetIconKnobOptivoFocus* m_face = nullptr;      // owned
    WidgetPropertyKnobOptivoFocus* m_panel = nullptr; // owned
    KxPluginKnobDelegate* m_knobDelegate = nullptr;  // owned
    PayloadImpl m_payload;
    PluginKnobOptivoKey::ResponseHandlers m_responseHandlers;
    const int m_knobMinimum = 1;
    const int m_knobMaximum = 100;
    const int m_knobStep = 5;
    int m_knobValue = 1;
    Data_Optivo m_engineData;
    int m_optivoState = 0;
    bool m_wired = false;
};

} // namespace OrvPluginOptivo
