#pragma once
// The snapshot key action ("com.orvane.optivo.snapshot"): asks the webcam
// engine for a snapshot of the camera picture. Built like the filter key
// action with one face, no camera and no key function.

#include "keys/OptivoKeyAction.h"

#include "keys/Data_Optivo.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

namespace OrvPluginOptivo {

class WidgetIconPluginOptivoSnapshot;
class WidgetPropertyPluginOptivoSnapshot;

class PluginOptivoSnapshot : public OptivoKeyAction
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
        KxDisplayViewAttribute displayView;

        void reset();
        QJsonObject toJson() const;
        void setV1Payload(const QJsonObject& payload);
        // An empty list is completed from the reset values.
        void setPreset(const QJsonObject& preset);
    };

    explicit PluginOptivoSnapshot(QObject* parent = nullptr);
    ~PluginOptivoSnapshot() override;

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
    WidgetIconPluginOptivoSnapshot* face() const { return m_face; }
    WidgetPropertyPluginOptivoSnapshot* panel() const { return m_panel; }

public slots:
    void onImageDidChange(const QString& imagePath);

protected:
    QJsonObject payloadJson() const override;
    void linkStateChanged(int state) override;

private:
    WidgetIconPluginOptivoSnapshot* m_face = nullptr;      // owned
    WidgetPropertyPluginOptivoSnapshot* m_panel = nullptr; // owned
    Data_Optivo m_engineData;
    PayloadImpl m_payload;
};

} // namespace OrvPluginOptivo
