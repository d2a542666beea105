#pragma once
// What the camera knob faces (zoom, focus) share on top of the camera faces'
// engine dialogue: the SDK's knob face as the drawing surface (every drawing
// operation goes to it), the face's own knob delegate to the host's command
// server, no LED, the run-state announcement (optivoStateChanged when the
// state differs from the last one announced), and the graph-state handling of
// a knob. A knob face keeps its connector reference; the library object
// frees the connector.

#include "engine/OptivoCameraKeyFace.h"
#include "knobs/OptivoValueRead.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtGui/QColor>

class BaseKnobIconWidget;
class KxPluginKnobDelegate;
class QTimer;

namespace OrvPluginOptivo {

class OptivoKnobFace : public OptivoCameraKeyFace
{
    Q_OBJECT
public:
    ~OptivoKnobFace() override;

    // Drawing, passed on to the SDK's knob face.
    void setKnobIcon(const QString& path);
    void showIcon();
    void hideIcon();
    void setKnobMaximum(int value);
    void setKnobMinimum(int value);
    void setTitle(const QString& title);
    void showTitle();
    void hideTitle();
    void showDisable();
    void hideDisable();
    // Also kept, and shown again whenever the knob is enabled.
    void setKnobColor(const QColor& color);

    void saveSliderbarOperationMode(int value)
    {
        m_sliderbarValue = value;
        m_sliderbarPending = true;
    }

    // A turn of the knob to `value` while the host's knob stood at `from`,
    // and a move of the panel's slider to `value`: written as the face
    // writes its value, or, while the camera's value is being read (a camera
    // change, a list refresh, the opening; until its value reply), kept and
    // applied to the value read (a turn by the distance it moved, the slider
    // with the value it set), which is then written.
    void knobTurned(int value, int from);
    void sliderMoved(int value);
    // The camera's value is being read: nothing is written before it comes.
    bool valueBeingRead() const { return m_changeDeviceProcess; }
    // The controller whose knob this is left: what waits is not done.
    void controllerLeft() { dropWaitedValue("the controller left", false); }
    // Writes the knob's value: shown, kept until the engine reports it, and
    // sent once the face's write period has passed.
    virtual void setKnobValue(int value) = 0;
    virtual void sendRequestToSetValue() = 0;

    KxPluginKnobDelegate* knobDelegate() const { return m_knobDelegate; }
    int knobValue() const { return m_knobValue; }
    int lastRunState() const { return m_lastRunState; }
    bool isWriteScheduled() const { return m_setValueScheduled; }
    // A camera change or list refresh is being followed through.
    bool changeInProgress() const { return m_changeDeviceProcess; }
    // What the gauge shows: its value, colour, icon (empty while hidden),
    // title and whether the disabled mark is up.
    int shownValue() const { return m_shownValue; }
    QColor shownColor() const { return m_shownColor; }
    QString shownIcon() const { return m_iconShown ? m_shownIconPath : QString(); }
    QString shownTitle() const { return m_shownTitle; }
    bool disabledShown() const { return m_disabledShown; }

signals:
    void updateValue(int value);
    void optivoStateChanged(int state);

public slots:
    void onGraphRunningChanged(bool running) override;
    // The camera chosen in the panel: its support, then its state, is read
    // (a camera switch).
    void onDeviceIdChanged(QString id, QString name) override;

protected:
    QString userInput() const override { return QStringLiteral("a turn or press"); }
    // base: the SDK's knob face that the face's form created.
    OptivoKnobFace(QWidget* parent);
    // The last steps of a face's constructor, after its form: the knob
    // delegate, the defaults and joining the connector.
    void startKnobFace(BaseKnobIconWidget* base);
    void showGaugeValue(int value);
    void setGaugeColor(const QColor& color);

    void showLook() override {}
    void setUnavailableMark(bool) override {}
    int firstOpenDelayMs() const override { return 1000; }
    bool evaluatesAfterOpen() const override { return false; }
    void openStarting() override { m_lastRunState = m_runState; }
    void afterRunTimeUi() override;
    void onLinkClosed() override;
    // The engine's new device list: a disabled knob follows it through
    // with the support check, an enabled one only re-evaluates.
    void handleDeviceList() override;
    // Whether a face skips the graph evaluation while the link is closed.
    virtual bool graphChangeNeedsLink() const { return false; }

    // A camera change, a list refresh or the opening begins, which ends with
    // the camera's value read again (m_changeDeviceProcess). A write on its
    // way then waits for the value with the value it carried; on another
    // camera what waited is dropped (it was the other camera's).
    void beginValueRead(bool anotherCamera);
    // The value reply that ends it (`knobValue` in the knob's units): what
    // the user did meanwhile, applied to it, when anything waited.
    std::optional<int> endValueRead(int knobValue);
    // Writes what waited, once the change has ended and the run state is
    // known again.
    void writeWaitedValue(int value);
    // Drops what waits, saying why in the log; the knob then shows the
    // camera's value again (showCameraValueAgain), unless `showAgain` is
    // false (the controller whose knob it is has left).
    void dropWaitedValue(const char* why, bool showAgain = true);
    // The camera's value (in the knob's units) as the face last read or
    // wrote it.
    void cameraHas(int value) { m_cameraValue = CameraValue{m_deviceId, value}; }
    // A change of the user that is not done: the gauge, the panel and the
    // host's knob show the value the face's camera has again, when it is
    // known (else the value they showed before the changes that waited), so
    // that the next turn moves from there.
    void showCameraValueAgain();
    // Whether a change of the user waits for the camera's value; a read is
    // asked for when none is out.
    bool changeWaitsForRead();
    // True, with a log line, while a value write must wait for the read.
    bool writeWaitsForRead(int value) const;
    // Asks for the camera's value again: a turn came while it is not known
    // and no read of it is out.
    virtual void readValueAgain() = 0;
    void writeKnobValue(int value);

    // A read of the camera's state, sent as sendOptivoRequest() sends it and
    // counted until its reply. The engine's reply does not name the camera
    // and replies come in order, so the replies to the reads sent before the
    // last camera switch are the old camera's.
    bool sendCameraRead(const QString& type, int local, const QJsonObject& params);
    // For every reply to a request `local`, before anything else: counts the
    // reply, and is true when it answers a read sent before the last camera
    // switch (neither the new camera's state nor a step of its switch).
    bool isOldCameraReply(int local);
    // Reads `local` sent since the last camera switch and not answered yet.
    int readsInFlight(int local) const { return m_readsInFlight.value(local) - m_oldCameraReads.value(local); }

    BaseKnobIconWidget* m_base = nullptr; // owned by the form's widget tree
    KxPluginKnobDelegate* m_knobDelegate = nullptr; // owned
    QTimer* m_valueTimer = nullptr; // idle: nothing starts it
    QStringList m_iconList;
    QColor m_knobColor;
    int m_knobValue = 0;
    int m_lastRunState = -1;
    bool m_changeDeviceProcess = false;
    int m_sliderbarValue = 0;
    bool m_sliderbarPending = false;
    bool m_setValueScheduled = false;
    bool m_deviceSwitchPending = false;

private:
    void onKnobHostMessage(const QJsonObject& message);

    // The read of the camera's value during a change and what waits for it.
    OptivoValueRead m_valueRead;
    // What cameraHas() was last told, and of which camera.
    struct CameraValue
    {
        QString camera;
        int value = 0;
    };
    std::optional<CameraValue> m_cameraValue;
    // The knob's value when the first of the changes that wait came.
    std::optional<int> m_shownBeforeWait;
    QHash<int, int> m_readsInFlight; // every read not answered yet, by request
    QHash<int, int> m_oldCameraReads; // of those, the ones sent before the last switch

    int m_shownValue = 0;
    QColor m_shownColor;
    QString m_shownIconPath;
    QString m_shownTitle;
    bool m_iconShown = false;
    bool m_disabledShown = false;
};

} // namespace OrvPluginOptivo
