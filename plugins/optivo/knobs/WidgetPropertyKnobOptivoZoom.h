#pragma once
// The property panel of the zoom knob: the camera chooser (sorted by id, a
// grey unselectable row for a stored camera that is not listed), the zoom
// slider (100 … 400), the title and colour, and the engine warnings.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace OrvPluginOptivo {

class WidgetPropertyKnobOptivoZoom : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetPropertyKnobOptivoZoom(QWidget* parent = nullptr);
    // A panel of another knob range (the focus panel's 1 … 100).
    WidgetPropertyKnobOptivoZoom(int minimum, int maximum, const QString& sliderLabel, QWidget* parent);
    ~WidgetPropertyKnobOptivoZoom() override;

    void showWidgetUi(QJsonObject& payload);
    void setPluginTitleList(const QList<QString>& titles);
    void setKnobColor(const QColor& color);
    // Moves the slider without reporting it; values outside the range or
    // equal to the current one are ignored.
    void setSliderValue(int value);
    void OptivoStateChanged(int state);
    void setActionModeState();

    QComboBox* deviceBox() const { return m_devices; }
    QSlider* slider() const { return m_slider; }
    QLineEdit* titleEdit() const { return m_title; }
    QLabel* warning() const { return m_warning; }
    QString deviceId() const { return m_deviceId; }

signals:
    void propertyParamChanged(const QString& key, const QVariant& value);
    void settingButtonClicked();
    void sendOptivoRequest(int n);
    void deviceIdChanged(QString id, QString name);
    void requestUpdateSupportFuncions(QString id);

public slots:
    void onUpdateCurrentDevice(QString id);
    void onDeviceListChanged(QString text);
    void onReplyDeviceFunctions(QList<bool> flags);
    void onReplyRequest(QString text);
    void onGraphRunningChanged(bool running);
    void onSupportModeChanged(bool allowed);
    void onSupportApiVersionChanged(bool supported);
    void onValueChanged(int value);

protected:
    QFormLayout* formLayout() const { return m_layout; }
    virtual QString unsupportedText() const;
    void updateWarning();

private:
    void onDevicePicked(int row);

    QFormLayout* m_layout = nullptr;
    QComboBox* m_devices = nullptr;
    QSlider* m_slider = nullptr;
    QLineEdit* m_title = nullptr;
    QPushButton* m_setting = nullptr;
    QLabel* m_warning = nullptr;
    QString m_deviceId;
    QString m_deviceName;
    bool m_filling = false;
    int m_state = 0;
    bool m_graphRunning = false;
    bool m_supportMode = false;
    bool m_apiSupported = false;
    bool m_supported = true;
    bool m_listed = false;
};

} // namespace OrvPluginOptivo
