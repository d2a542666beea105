#pragma once
// The property panel of the RTX effect key: on and off titles and pictures with
// their tabs, the title style, the camera (listed by ascending id, a stored
// camera the engine no longer lists kept as a grey row), the removal mode
// (four fixed modes), the key function
// (toggle, on, off) and one warning line saying why the key cannot act yet.
// It never talks to the engine: the face relays what it knows, and the
// user's edits leave as signals to the action and the face.

#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/PropertyLostDelegates.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>

class KxDisplayViewMenu;
class KxDisplayViewTextSetting;
class QLabel;
class QMovie;
class Ui_WidgetPropertyPluginOptivoRtxEffect;

namespace OrvPluginOptivo {

class WidgetPropertyPluginOptivoRtxEffect : public PropertyLostDelegates
{
    Q_OBJECT
public:
    explicit WidgetPropertyPluginOptivoRtxEffect(QWidget* parent = nullptr);
    ~WidgetPropertyPluginOptivoRtxEffect() override;

    void showWidgetUi(QJsonObject& payload);
    void setActionModeState();
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);
    void OptivoStateChanged(int state);
    void UpdateConnectWarningMessage();

    // Shows a picture file on a preview label (75 x 54); no file: nothing.
    void UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie);

    Ui_WidgetPropertyPluginOptivoRtxEffect* form() const { return ui.get(); }
    QString deviceId() const { return m_deviceId; }
    QString deviceName() const { return m_deviceName; }
    int keyFunction() const { return m_keyFunction; }
    QString mode() const { return m_effectName; }
    QMovie* movieOn() const { return m_movieOn; }
    QMovie* movieOff() const { return m_movieOff; }
    KxDisplayViewAttribute displayAttribute() const { return m_displayAttribute; }

signals:
    void titleDidChange(const QString& title);
    void titleOffDidChange(const QString& title);
    void imageDidChange(const QString& imagePath);
    void imageOffDidChange(const QString& imagePath);
    void sendOptivoRequest(int);
    void requestUpdateSupportFuncions(QString deviceId);
    void deviceIdChanged(QString deviceId, QString deviceName);
    void rtxEffectModeChanged(QString mode);
    void iconButtonFunctionDidChanged(int function);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

public slots:
    void onDeviceListChanged(QString msg);
    void onReplyRequest(QString msg);
    void setWarningZeroDevice(bool bIsZeroState);
    void onUpdateCurrentDevice(QString id);
    void onReplyDeviceFunctions(QList<bool>);
    void onGraphRunningChanged(bool running);
    void onSupportModeChanged(bool allowed);
    void onSupportApiVersionChanged(bool supported);

private slots:
    void on_btnPluginImageEdit_clicked();
    void on_txtEditPluginTitle_textEdited(const QString& text);
    void on_txtEditPluginTitleOff_textEdited(const QString& text);
    void on_onTabClickArea_clicked();
    void on_offTabClickArea_clicked();
    void on_radioButtonPluginToggle_clicked();
    void on_radioButtonPluginOn_clicked();
    void on_radioButtonPluginOff_clicked();
    void on_comboBoxPluginDeviceList_currentIndexChanged(int index);
    void on_comboBoxPluginOptivoEffectType_currentTextChanged(const QString& text);

private:
    enum class Fill { Payload, ListUpdate };
    void initDisplayViewSetting();
    void selectStoredDevice(Fill how);
    void checkRadio(int function);
    void setRadiosEnabled(bool enabled);
    void setDeviceListEnabled(bool enabled);
    void setOfflineStyle(bool offline);

    std::unique_ptr<Ui_WidgetPropertyPluginOptivoRtxEffect> ui;
    QMovie* m_movieOn = nullptr;  // owned
    QMovie* m_movieOff = nullptr; // owned
    int m_engineState = 0;
    QString m_deviceId;
    QString m_deviceName;
    int m_effectId = 0;
    QString m_effectName; // the mode
    int m_keyFunction = 1;
    QMap<QString, QString> m_devices;
    QString m_currentEngineDevice;
    QMap<QString, QString> m_rtxModes; // translated label → mode
    bool m_updating = false;
    bool m_effectListUpdating = false;
    bool m_effectSupported = false;
    bool m_graphRunning = false;
    bool m_supportMode = false;
    bool m_apiSupported = false;
    QMap<QString, QString> m_rows; // row number as text → device id
    KxDisplayViewAttribute m_displayAttribute;
    KxDisplayViewMenu* m_menu = nullptr;           // owned; no parent
    KxDisplayViewTextSetting* m_editor = nullptr;  // child of the panel
};

} // namespace OrvPluginOptivo
