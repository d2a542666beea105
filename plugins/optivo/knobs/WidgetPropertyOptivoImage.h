#pragma once
// The image knob's property panel: the SDK's knob strip (title, colour,
// setting button) with the camera list, the image property list, the value
// slider, the automatic-mode check box and a warning line. It never talks
// to the engine or the host: user choices leave as signals, and the action
// drives every control through the operations below. Code that changes a
// control first disconnects the panel's own handler of it, so the panel
// reports only what the user did.

#include "knobs/OptivoVideoProperty.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class BaseKnobPropertyWidget;
class Ui_WidgetPropertyOptivoImage;

namespace OrvPluginOptivo {

class WidgetPropertyOptivoImage : public QWidget
{
    Q_OBJECT
public:
    // The user data of the stand-in row of a camera the engine no longer lists.
    static inline const QString kInvalidData = QStringLiteral("INVALID_DATA");

    explicit WidgetPropertyOptivoImage(QWidget* parent = nullptr);
    ~WidgetPropertyOptivoImage() override;

    void setAdvanceOptions(const QStringList& names);
    void setKnobTitles(const QStringList& titles);
    void setKnobColor(const QColor& color);
    void refreshDeviceList(const QList<OptivoDevice>& devices);
    // False when the list is empty or holds no camera with that id (the
    // stored name then stands as a grey row that cannot be picked).
    bool setCurrentDevice(const QString& id, const QString& name);
    void refreshPropertyList(const QList<OptivoVideoProperty>& properties);
    void setCurrentProperty(const OptivoVideoProperty& property);
    void setAuto(bool automatic);
    void setParameterValue(int value);
    void disableParameters();
    void showWarning(const QString& text);
    void hideWarning();
    void disableOptions();
    void enableOptions();
    // Only the camera list stays usable.
    void enableOptionsPartial();

    QString currentDeviceName() const { return m_currentDeviceName; }
    // The controls (tests and screenshots).
    QComboBox* deviceList() const;
    QComboBox* propertyList() const;
    QSlider* slider() const;
    QCheckBox* autoCheckBox() const;
    QLabel* autoLabel() const;
    QLabel* warningLine() const;
    BaseKnobPropertyWidget* base() const;

signals:
    void settingButtonClicked();
    void sliderValueChanged(int value);
    void autoStateChanged(bool automatic);
    void propertyParamChanged(const QString& name, const QVariant& value);

private:
    void connectDeviceList();
    void connectPropertyList();
    void connectSlider();
    void connectCheckBox();
    void setPlaceholderStyle(bool placeholder);
    void onDeviceIndexChanged(int index);
    void onStateIndexChanged(int index);
    void showStateColor();

    std::unique_ptr<Ui_WidgetPropertyOptivoImage> ui;
    QStringList m_advanceOptions;
    QString m_currentDeviceName;
    int m_stateIndex = 0;
    QMetaObject::Connection m_deviceConnection;
    QMetaObject::Connection m_propertyConnection;
    QMetaObject::Connection m_sliderMoved;
    QMetaObject::Connection m_sliderReleased;
    QMetaObject::Connection m_checkBoxConnection;
};

} // namespace OrvPluginOptivo
