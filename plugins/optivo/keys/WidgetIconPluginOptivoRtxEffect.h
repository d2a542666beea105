#pragma once
// The key face of the RTX effect key: the on or off picture and title as
// the webcam engine reports the background removal of the key's camera, the
// unusable mark while the engine, the camera or its background-removal
// support is missing, and the press: select the camera, pause 300 ms (a
// single-shot timer; the key stays busy), then switch the removal by the key
// function (1 toggle, 2 on, 3 off) with the stored mode. The engine dialogue
// is OptivoCameraKeyFace's. The press selects the camera in the face's turn
// of the engine's camera selection, which ends with the selection's answer
// (the removal requests name their camera), and a toggle counts a switch
// the engine has confirmed until the next read of the removal is answered.

#include "engine/OptivoCameraKeyFace.h"
#include "engine/OptivoFeatureSwitch.h"

#include <memory>
#include <optional>

class KxDisplayViewAttribute;
class QLabel;
class QMovie;
class QPixmap;
class Ui_WidgetIconPluginOptivoRtxEffect;

namespace OrvPluginOptivo {

class WidgetIconPluginOptivoRtxEffect : public OptivoCameraKeyFace
{
    Q_OBJECT
public:
    enum : int {
        kSetCurrentDevice = 12,
        kIsSupportBackgroundRemove = 42,
        kSetEnableBackgroundRemove = 43,
        kGetBackgroundRemoveMode = 44,
        kSetBackgroundRemoveMode = 45,
    };
    // The pause between the camera switch and the removal requests.
    static constexpr int kSwitchPauseMs = 300;

    explicit WidgetIconPluginOptivoRtxEffect(QWidget* parent = nullptr);
    ~WidgetIconPluginOptivoRtxEffect() override;

    void showWidgetIconUi(QJsonObject& data);
    void exeAction();
    bool isStateOn() const { return m_stateOn; }
    void setDownImage(const QPixmap& image);
    void adjustView(const KxDisplayViewAttribute& attribute);
    void uiSetOnState();
    void uiSetOffState();
    void UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie);

    bool isBusy() const { return pressOut(); }
    QString mode() const { return m_mode; }
    bool isSupported() const { return m_support; }
    Ui_WidgetIconPluginOptivoRtxEffect* form() const { return ui.get(); }

public slots:
    void setTitle(QString title);
    void setTitleOff(QString titleOff);
    void setImage(QString imagePath);
    void setOffImage(QString imagePath);
    void setImageClick(QString backgroundColor);
    void onDeviceIdChanged(QString id, QString name) override;
    void onRtxEffectModeChanged(QString mode);
    void onIconButtonFunctionDidChanged(int type);
    void onSendOptivoRequest(int n) override;

protected:
    int readyState() const override;
    void showLook() override;
    void setUnavailableMark(bool unavailable) override;
    void sendSupportRequest() override;
    int firstOpenDelayMs() const override { return 100; }
    bool evaluatesAfterOpen() const override { return false; }
    bool missingWithoutLink() const override { return false; }
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void handleOwnEvent(const QString& type, const QString& id) override;
    void handleSupportFunctions(const QList<bool>& flags) override;
    void handleOwnNotice(const QString& type) override;
    void onLinkClosed() override;
    void stopAnimations() override;

private:
    void sendRead(const QString& id);
    void sendSwitch();
    void releasePress() override;
    void emitSupport();
    void showEngineLook();
    bool removalOn() const { return m_switched.value_or(m_stateOn); }

    std::unique_ptr<Ui_WidgetIconPluginOptivoRtxEffect> ui;
    QString m_title;
    QString m_titleOff;
    QString m_imagePath;
    QString m_imageOffPath;
    QMovie* m_movieOn = nullptr;  // owned
    QMovie* m_movieOff = nullptr; // owned
    int m_effectId = 0;           // read, takes part in no decision
    QString m_mode;               // the stored mode ("transparency", "color", "blur", "file")
    int m_iconFun = 1;
    bool m_stateOn = false;
    OptivoFeatureSwitch m_switch;
    std::optional<bool> m_switched; // confirmed, not yet read back
    bool m_support = false;
    QString m_engineMode;
    bool m_engineEnable = false;
};

} // namespace OrvPluginOptivo
