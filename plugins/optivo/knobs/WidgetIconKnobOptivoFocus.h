#pragma once
// The knob face of the focus knob: the gauge with the manual focus position
// (the knob's 1 … 100 mapped onto the camera's manual focus range), the auto
// or fixed-focus icon in those modes, the focus icon on a black gauge with
// the disabled mark while the knob cannot act, and the title of the current
// mode. It follows the engine's focus mode, switches it for a press (auto),
// a turn (manual) and the panel, and runs the refocus (auto, then fixed).
// Opening and a camera change run the chain support (26), mode (27), range
// (29), value (30). Value writes are coalesced into one per 200 ms, and none
// is written or read before the camera's range is known.

#include "knobs/OptivoKnobFace.h"

#include <QtCore/QMap>

#include <memory>

class Ui_WidgetIconKnobOptivoFocus;

namespace OrvPluginOptivo {

class WidgetIconKnobOptivoFocus : public OptivoKnobFace
{
    Q_OBJECT
public:
    enum : int {
        kSetCurrentDevice = 12,
        kGetSupportFocusMode = 26,
        kGetFocusMode = 27,
        kSetFocusMode = 28,
        kGetManualFocusRange = 29,
        kGetManualFocusValue = 30,
        kSetManualFocusValue = 31
    };
    enum : int { kMinimum = 1, kMaximum = 100 };

    explicit WidgetIconKnobOptivoFocus(QWidget* parent = nullptr);
    ~WidgetIconKnobOptivoFocus() override;

    void showWidgetIconUi(QJsonObject& payload);
    void setKnobValue(int value) override;
    void setTitleList(const QList<QString>& titles);
    void updateTitle();
    void knobClicked();
    void forceToSwitchManualMode();
    void setSubFunctionMode(int mode);
    void requestToGetOptivoKnobValue();
    void updateLED(bool force);

    // Knob position 1 … 100 and engine value, both ways (halves away from
    // zero, both ends clamped to 1 … 100).
    int toEngine(int knob) const;
    int toKnob(int engine) const;

    int focusMode() const { return m_focusMode; }
    bool focusSupported() const { return m_focusSupported; }
    bool rangeKnown() const { return m_minKnown && m_maxKnown; }
    bool refocusPending() const { return m_refocusPending; }
    QMap<QString, int> focusModeIds() const { return m_focusModeIds; }

signals:
    void focusModeChanged(int mode);

public slots:
    void onSendOptivoRequest(int n) override;
    void onUpdateSupportFunctionEx() {}
    void sendRequestToSetValue() override;
    void onFocusModeChanged(int mode);
    void onRefocus();
    void onTimerGetOptivoValue();
    void onTimerGetOptivoMode();
    void onDelayUpdateOptivoAppData();

protected:
    int readyState() const override;
    void setHotkeyEnableState() override;
    void sendSupportRequest() override;
    void beforeSupportCheck() override { beginValueRead(false); }
    // The whole chain: the range may be another camera's.
    void readValueAgain() override { sendSupportRequest(); }
    bool graphChangeNeedsLink() const override { return true; }
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void handleOwnNotice(const QString& type) override;
    void handleSupportFunctions(const QList<bool>&) override {}

private:
    bool request(const QString& type, int local, QJsonObject params = QJsonObject());
    void handleModeReply(const QJsonObject& reply);
    void reportMode(int mode);
    // "setManualFocusValue" with the knob's value, once the camera's range
    // and value are known.
    void writeFocusValue();

    std::unique_ptr<Ui_WidgetIconKnobOptivoFocus> ui;
    QTimer* m_modeTimer = nullptr; // idle: nothing starts it
    QList<bool> m_focusModeSupport{false, false, false};
    bool m_focusSupported = false;
    int m_focusMode = -1;
    QMap<QString, int> m_focusModeIds;
    int m_focusMax = -1;
    int m_focusMin = -1;
    bool m_minKnown = false;
    bool m_maxKnown = false;
    double m_focusScale = 1.0;
    QList<QString> m_titleList;
    bool m_refocusPending = false;
    int m_pendingFocusMode = -1;
    bool m_focusModeAfterSwitch = false;
    bool m_focusEventPending = false;
};

} // namespace OrvPluginOptivo
