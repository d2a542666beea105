#pragma once
// The key face of the effect key: the on or off picture and title as the
// webcam engine reports the chosen face effect of the key's camera, the
// unusable mark while the engine, the camera, its face-effect support or a
// chosen effect is missing, and the press: select the camera, then switch
// the face effect by the key function (1 toggle, 2 on, 3 off). It also
// relays the engine's effect list to the panel. The engine dialogue is
// OptivoCameraKeyFace's.
//
// The switches act on the engine's current camera: as the filter key, a
// press selects its camera in the face's turn of the engine's camera
// selection and keeps the turn until its switches are answered, and a
// toggle counts a switch the engine has confirmed until the next read of
// the effect is answered.

#include "engine/OptivoCameraKeyFace.h"
#include "engine/OptivoFeatureSwitch.h"

#include <memory>
#include <optional>

class KxDisplayViewAttribute;
class QLabel;
class QMovie;
class QPixmap;
class Ui_WidgetIconPluginOptivoEffect;

namespace OrvPluginOptivo {

class WidgetIconPluginOptivoEffect : public OptivoCameraKeyFace
{
    Q_OBJECT
public:
    enum : int {
        kSetCurrentDevice = 12,
        kIsSupportFaceEffect = 21,
        kSetEnableFaceEffect = 22,
        kGetSupportEffects = 23,
        kGetFaceEffectIndex = 24,
        kSetFaceEffectIndex = 25,
    };
    explicit WidgetIconPluginOptivoEffect(QWidget* parent = nullptr);
    ~WidgetIconPluginOptivoEffect() override;

    void showWidgetIconUi(QJsonObject& data);
    void exeAction();
    bool isStateOn() const { return m_stateOn; }
    void setDownImage(const QPixmap& image);
    void adjustView(const KxDisplayViewAttribute& attribute);
    void uiSetOnState();
    void uiSetOffState();
    void updateLED(bool force);
    void UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie);

    bool isBusy() const { return pressOut(); }
    int effectId() const { return m_effectId; }
    bool isSupported() const { return m_support; }
    Ui_WidgetIconPluginOptivoEffect* form() const { return ui.get(); }

public slots:
    void setTitle(QString title);
    void setTitleOff(QString titleOff);
    void setImage(QString imagePath);
    void setOffImage(QString imagePath);
    void setImageClick(QString backgroundColor);
    void onDeviceIdChanged(QString id, QString name) override;
    void onFaceEffectTypeChanged(QString name, int index);
    void onIconButtonFunctionDidChanged(int type);
    void onSendOptivoRequest(int n) override;

private slots:
    void delayExeAction() {}

protected:
    int readyState() const override;
    bool canAct() const override;
    void showLook() override;
    void setUnavailableMark(bool unavailable) override;
    void sendSupportRequest() override;
    void afterOpen() override;
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void handleOwnEvent(const QString& type, const QString& id) override;
    void handleSupportFunctions(const QList<bool>& flags) override;
    void handleOwnNotice(const QString& type) override;
    void onLinkClosed() override;
    void stopAnimations() override;

private:
    void sendRead(const QString& id);
    void releasePress() override;
    void sendPressSwitch() override;
    void emitSupport();
    bool effectOn() const { return m_switched.value_or(m_stateOn); }

    std::unique_ptr<Ui_WidgetIconPluginOptivoEffect> ui;
    QString m_title;
    QString m_titleOff;
    QString m_imagePath;
    QString m_imageOffPath;
    QMovie* m_movieOn = nullptr;  // owned
    QMovie* m_movieOff = nullptr; // owned
    int m_effectId = -1;
    QString m_effectName;
    int m_iconFun = 1;
    bool m_stateOn = false;
    OptivoFeatureSwitch m_switch;
    std::optional<bool> m_switched; // confirmed, not yet read back
    bool m_support = false;
    int m_engineIndex = -1;
    bool m_engineEnable = false;
};

} // namespace OrvPluginOptivo
