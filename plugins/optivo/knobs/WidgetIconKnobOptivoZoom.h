#pragma once
// The knob face of the zoom knob: the title and the zoom value of the chosen
// camera, and the zoom writes to the webcam engine. Knob turns are coalesced
// into one write per 200 ms carrying the last value. The engine has no zoom
// query, so the face builds the support reply itself: a listed camera is
// usable. The engine dialogue is OptivoCameraKeyFace's; a knob has no LED, so
// the face's command-server delegate is never connected.

#include "engine/OptivoCameraKeyFace.h"

#include <QtGui/QColor>

class QLabel;

namespace OrvPluginOptivo {

class WidgetIconKnobOptivoZoom : public OptivoCameraKeyFace
{
    Q_OBJECT
public:
    enum : int { kSetCurrentDevice = 12, kGetZoomValue = 40, kSetZoomValue = 41, kSupportReply = 54 };
    enum : int { kMinimum = 100, kMaximum = 400 };

    explicit WidgetIconKnobOptivoZoom(QWidget* parent = nullptr);
    ~WidgetIconKnobOptivoZoom() override;

    void showWidgetIconUi(QJsonObject& payload);
    void setKnobMinimum(int value) { m_knobMinimum = value; }
    void setKnobMaximum(int value) { m_knobMaximum = value; }
    void setKnobValue(int value);
    void setTitle(const QString& title);
    void setKnobColor(const QColor& color);
    void saveSliderbarOperationMode(int value) { m_userValue = value; }
    void sendRequestToSetValue();
    void knobClicked();

    int knobValue() const { return m_knobValue; }
    QString title() const;
    bool isWriteScheduled() const { return m_setValueScheduled; }

signals:
    void updateValue(int value);
    void optivoStateChanged(int state);
    void updateSupportFunctionEx();

public slots:
    void onDeviceIdChanged(QString id, QString name) override;

protected:
    int readyState() const override;
    void showLook() override;
    void setUnavailableMark(bool unavailable) override;
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void handleOwnNotice(const QString& type) override;
    void handleSupportFunctions(const QList<bool>& flags) override;
    void sendSupportRequest() override;

private:
    void onDelayUpdateOptivoAppData();
    void sendZoom(int value);
    void sendSupportReply(bool supported);

    QLabel* m_title = nullptr;
    QLabel* m_gauge = nullptr;
    int m_knobMinimum = kMinimum;
    int m_knobMaximum = kMaximum;
    int m_knobValue = kMinimum;
    int m_userValue = -1;
    bool m_setValueScheduled = false;
    bool m_deviceSwitchPending = false;
    bool m_changeDeviceProcess = false;
    bool m_zoomSupported = false;
    int m_lastReported = -1;
    QColor m_color;
};

} // namespace OrvPluginOptivo
