#pragma once
// The knob face of the zoom knob: a ring gauge with the zoom value of the
// chosen camera in the knob's colour, or the zoom icon on a black gauge with
// the disabled mark while the knob cannot act, and the zoom reads and writes
// with the webcam engine. Knob turns are coalesced into one write per 200 ms
// carrying the last value. The engine has no zoom query, so the face builds
// the support reply itself: a listed camera is usable.

#include "knobs/OptivoKnobFace.h"

#include <memory>

class Ui_WidgetIconKnobOptivoZoom;

namespace OrvPluginOptivo {

class WidgetIconKnobOptivoZoom : public OptivoKnobFace
{
    Q_OBJECT
public:
    enum : int { kSetCurrentDevice = 12, kGetZoomValue = 40, kSetZoomValue = 41, kSupportReply = 54 };
    enum : int { kMinimum = 100, kMaximum = 400 };

    explicit WidgetIconKnobOptivoZoom(QWidget* parent = nullptr);
    ~WidgetIconKnobOptivoZoom() override;

    void showWidgetIconUi(QJsonObject& payload);
    // Only while usable and for another value; the gauge follows in the
    // enabled look.
    void setKnobValue(int value) override;
    // The same rule, for values from the engine.
    void setKnobValueFmService(int value);
    void requestToGetOptivoKnobValue();
    void updateLED(bool force);

    bool zoomSupported() const { return m_zoomSupported; }
    bool deviceSwitchPending() const { return m_deviceSwitchPending; }

signals:
    void updateSupportFunctionEx();

public slots:
    void onUpdateSupportFunctionEx();
    void sendRequestToSetValue() override;
    void knobClicked();
    void onTimerGetOptivoValue();
    void onDelayUpdateOptivoAppData();

protected:
    int readyState() const override;
    void setHotkeyEnableState() override;
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void handleOwnNotice(const QString& type) override;
    void handleSupportFunctions(const QList<bool>& flags) override;
    void sendSupportRequest() override;
    // The zoom is read at the opening too: a turn never writes the stored
    // value as if it were the camera's.
    void beforeSupportCheck() override { beginValueRead(false); }
    void readValueAgain() override { getZoom(); }

private:
    void sendZoom(int value);
    void getZoom();

    std::unique_ptr<Ui_WidgetIconKnobOptivoZoom> ui;
    bool m_zoomSupported = true;
};

} // namespace OrvPluginOptivo
