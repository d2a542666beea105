#pragma once
// What the camera knob panels (zoom, focus) share around the SDK's knob
// property strip: the camera chooser (cameras sorted by id; a stored camera
// the engine does not list shows as a last, grey row that cannot be picked;
// with nothing stored the lowest id of a non-empty list is adopted), the
// knob's slider (a drag reports every value and once more on release; the
// panel's own moves are never reported), and the warning line, whose first
// matching row decides which controls can be used. The engine's state comes
// from the knob face through the action's connections.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class BaseKnobPropertyWidget;
class QComboBox;
class QLabel;
class QSlider;

namespace OrvPluginOptivo {

class OptivoKnobPanel : public QWidget
{
    Q_OBJECT
public:
    // The warning rows, in the order they are tested.
    enum WarningRow : int { Launch = 1, UpdateEngine, ThirdParty, VTuber, Changed, NotSupported, NoWarning };

    ~OptivoKnobPanel() override;

    void setPluginIconList(const QList<QString>& icons);
    virtual void setPluginTitleList(const QList<QString>& titles);
    void setKnobColor(const QColor& color);
    // Moves the slider without reporting it; values outside the slider's
    // range or equal to its value are ignored.
    void setSliderValue(int value);
    virtual void showWidgetUi(QJsonObject& json);
    void OptivoStateChanged(int state);
    virtual void enableUiBySupportFunction(bool on);
    virtual void updateSliderBarState(bool on);
    void updateRadioButtonSliderUi();
    void UpdateConnectWarningMessage();
    void setActionModeState() {}
    bool isOptivoLaunched() const { return true; }

    BaseKnobPropertyWidget* base() const { return m_base; }
    QComboBox* deviceBox() const { return m_deviceBox; }
    QSlider* slider() const { return m_slider; }
    QLabel* warning() const { return m_warning; }
    QString deviceId() const { return m_deviceId; }
    QString deviceName() const { return m_deviceName; }
    int warningRow() const { return m_warningRow; }
    bool functionSupported() const { return m_functionSupported; }

signals:
    void settingButtonClicked();
    void propertyParamChanged(const QString& payloadKey, const QVariant& payloadValue);
    void sendOptivoRequest(int n);
    void requestUpdateSupportFuncions(QString id);
    void deviceIdChanged(QString id, QString name);

public slots:
    void onUpdateCurrentDevice(QString id);
    void onDeviceListChanged(QString msg);
    void onReplyDeviceFunctions(QList<bool> flags);
    void onReplyRequest(QString msg);
    void onGraphRunningChanged(bool running);
    void onSupportModeChanged(bool allowed);
    void onSupportApiVersionChanged(bool supported);
    virtual void onValueChanged(int value);

protected:
    explicit OptivoKnobPanel(QWidget* parent);
    // After the form: styles, the chooser's item delegate, the slider's
    // steps, range and start value, and the connections to base.
    void startPanel(BaseKnobPropertyWidget* base, QComboBox* box, QLabel* warning, QSlider* slider,
                    const QList<QLabel*>& captions, int minimum, int maximum);
    // The end of construction: the initial state, the slider off.
    void resetPanelState();
    // The slots the forms connect by name.
    void sliderValueChanged(int value);
    void sliderReleased();
    void deviceRowChanged(int index);

    void moveSlider(int value);
    // The saved camera and value of showWidgetUi (the value only within the
    // slider's range and when it differs).
    void readSavedDevice(const QJsonObject& json);
    void setOfflineStyle(bool offline);
    // Face replies beyond the device list and the support flag.
    virtual void handleReply(const QString& type, const QJsonObject& reply) { Q_UNUSED(type) Q_UNUSED(reply) }
    // Whether the support flag is taken only while the chosen camera is listed.
    virtual bool supportNeedsListedCamera() const { return true; }
    // A title edited in base, for the state at index.
    virtual void titleEdited(int index, const QString& title);
    // What decides the controls after the saved settings or a slider switch-on.
    virtual void refreshControls() { updateRadioButtonSliderUi(); }
    // The controls of a row once the chooser is set.
    virtual void applyWarningRow(int row);

    BaseKnobPropertyWidget* m_base = nullptr;
    QComboBox* m_deviceBox = nullptr;
    QLabel* m_warning = nullptr;
    QSlider* m_slider = nullptr;
    int m_minimum = 0;
    int m_maximum = 0;

    bool settingSliderValue = false;
    int optivoState = 0;
    QString m_deviceId;
    QString m_deviceName;
    QMap<QString, QString> deviceList;
    QString currentDevice;
    bool updatingDeviceList = false;
    bool m_functionSupported = false;
    bool graphRunning = false;
    bool supportMode = false;
    bool supportApiVersion = false;
    QMap<QString, QString> comboIndexToDeviceId;
    bool sliderBarState = false;
    int m_warningRow = 0;
};

} // namespace OrvPluginOptivo
