#pragma once
// The effect key action ("com.orvane.optivo.effect"): switches one face
// effect of one camera of the webcam engine on, off or to the other state. The key
// face holds the engine dialogue; the action keeps the payload, wires face
// and panel, turns key events into press feedback and runs, and reports
// every settings change to the host.

#include "keys/OptivoKeyAction.h"

#include "keys/Data_Optivo.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

namespace OrvPluginOptivo {

class WidgetIconPluginOptivoEffect;
class WidgetPropertyPluginOptivoEffect;

class PluginOptivoEffect : public OptivoKeyAction
{
    Q_OBJECT
public:
    class PayloadImpl
    {
    public:
        int version = 1;
        QStringList titleList;
        QString actionTitle;
        QStringList iconList;
        QString deviceId;
        QString deviceName;
        int effectId = 0;
        QString effectName;
        int hotkeyFunction = 0;
        KxDisplayViewAttribute displayView;

        void reset();
        QJsonObject toJson() const;
        void setV1Payload(const QJsonObject& payload);
        // Lists shorter than two are completed from the reset values.
        void setPreset(const QJsonObject& preset);
    };

    explicit PluginOptivoEffect(QObject* parent = nullptr);
    ~PluginOptivoEffect() override;

    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject&) override;
    int onKeyDownEvent(const QJsonObject&) override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    using OptivoKeyAction::init;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    void saveProfile(QJsonObject& settings);
    void BtnData2Jobj(Data_Optivo data, QJsonObject& out);

    const PayloadImpl& payload() const { return m_payload; }
    WidgetIconPluginOptivoEffect* face() const { return m_face; }
    WidgetPropertyPluginOptivoEffect* panel() const { return m_panel; }

public slots:
    void onDeviceIdChanged(QString id, QString name);
    void onFaceEffectTypeChanged(QString name, int id);
    void onIconButtonFunctionDidChanged(int function);
    void onImageDidChange(const QString& imagePath);
    void onImageOffDidChange(const QString& imagePath);

protected:
    QJsonObject payloadJson() const override;
    void linkStateChanged(int state) override;

private:
    WidgetIconPluginOptivoEffect* m_face = nullptr;      // owned
    WidgetPropertyPluginOptivoEffect* m_panel = nullptr; // owned
    Data_Optivo m_engineData;
    PayloadImpl m_payload;
};

} // namespace OrvPluginOptivo
