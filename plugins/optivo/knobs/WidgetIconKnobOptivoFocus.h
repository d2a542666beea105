#pragma once
// The knob face of the focus knob: the title of the focus mode, the knob
// position 1 … 100 mapped onto the camera's manual focus range, the focus
// mode machine (manual, auto, fixed "once") and the refocus (auto, then
// fixed). Opening and a camera change run the chain support (26), mode (27),
// range (29), value (30). A turn in auto switches the camera to manual at
// once; the value writes are coalesced into one per 200 ms, and none is
// written before the range is known. The engine dialogue is
// OptivoCameraKeyFace's; a knob has no LED.

#include "engine/OptivoCameraKeyFace.h"

#include <QtGui/QColor>
#include <QtCore/QStringList>

class QLabel;

namespace OrvPluginOptivo {

class WidgetIconKnobOptivoFocus : public OptivoCameraKeyFace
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
    // The range is the knob's 1 … 100 whatever the action gives.
    void setKnobMinimum(int) {}
    void setKnobMaximum(int) {}
    void setKnobValue(int value);
    void setTitle(const QString& title) { Q_UNUSED(title) }
    void setTitleList(const QStringList& titles);
    void setKnobColor(const QColor& color);
    void saveSliderbarOperationMode(int value)
    {
        m_sliderbarValue = value;
        m_sliderbarPending = true;
    }
    void sendRequestToSetValue();
    void knobClicked();
    void setSubFunctionMode(int mode);

    // Knob position 1 … 100 and engine value, both ways (halves away from zero).
    int toEngine(int knob) const;
    int toKnob(int engine) const;

    int knobValue() const { return m_knobValue; }
    int focusMode() const { return m_focusMode; }
    bool rangeKnown() const { return m_focusMax >= 0 && m_focusMin >= 0; }
    QString title() const;

signals:
    void updateValue(int value);
    void optivoStateChanged(int state);
    void focusModeChanged(int mode);

public slots:
    void onDeviceIdChanged(QString id, QString name) override;
    void onFocusModeChanged(int mode);
    void onRefocus();

protected:
    int readyState() const override;
    void showLook() override;
    void setUnavailableMark(bool unavailable) override;
    void sendSupportRequest() override;
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void handleOwnNotice(const QString& type) override;

private:
    void onDelayUpdateOptivoAppData();
    void sendValue();
    void updateTitle();
    bool request(const QString& type, int local, QJsonObject params = QJsonObject());

    QLabel* m_title = nullptr;
    QLabel* m_gauge = nullptr;
    QStringList m_titles;
    int m_knobValue = kMinimum;
    int m_sliderbarValue = -1;
    bool m_sliderbarPending = false;
    bool m_setValueScheduled = false;
    bool m_deviceSwitchPending = false;
    bool m_changeDeviceProcess = false;
    bool m_focusSupported = false;
    bool m_focusEventPending = false;
    bool m_refocusPending = false;
    int m_focusMode = -1;
    int m_focusMin = -1;
    int m_focusMax = -1;
    double m_focusScale = 1.0;
    int m_lastReported = -1;
    QColor m_color;
};

} // namespace OrvPluginOptivo
