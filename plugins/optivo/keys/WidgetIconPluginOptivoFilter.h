#pragma once
// The key face of the filter key: the on or off picture and title as the
// webcam engine reports the filters of the key's camera, the not-available
// mark while the engine, the camera or the filter function is missing, and
// the press: select the camera, then switch the filters by the key function
// (1 toggle, 2 on, 3 off). The engine dialogue is OptivoCameraKeyFace's.
//
// The switch acts on the engine's current camera, which every camera face
// selects: a press selects its camera in the face's turn of the engine's
// camera selection and keeps the turn until the switch is answered. A
// toggle starts from the state the engine last gave, and a switch the
// engine has confirmed since counts as that state until the next read of
// the filters is answered.

#include "engine/OptivoCameraKeyFace.h"

#include <memory>
#include <optional>

class KxDisplayViewAttribute;
class QLabel;
class QMovie;
class QPixmap;
class QTimer;
class Ui_WidgetIconPluginOptivoFilter;

namespace OrvPluginOptivo {

class WidgetIconPluginOptivoFilter : public OptivoCameraKeyFace
{
    Q_OBJECT
public:
    // Local ids of the face's requests.
    enum : int { kSetCurrentDevice = 12, kIsSupportFilters = 17, kSetEnableFilters = 18, kGetFiltersValue = 19 };
    explicit WidgetIconPluginOptivoFilter(QWidget* parent = nullptr);
    ~WidgetIconPluginOptivoFilter() override;

    void showWidgetIconUi(QJsonObject& payload);
    void exeAction();
    bool isStateOn() const { return m_stateOn; }
    void setDownImage(const QPixmap& image);
    void adjustView(const KxDisplayViewAttribute& attribute);
    void uiSetOnState();
    void uiSetOffState();
    void updateLED(bool force);
    // Shows a picture file on a label: a "gif" plays, scaled once to fit the
    // face; any other picture is fitted once. No file: nothing changes.
    void UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie);

    bool isPressPending() const { return pressOut(); }
    // Between a press's "setEnableFilters" and its answer.
    bool isSwitchPending() const { return m_switchPending; }
    int iconFun() const { return m_iconFun; }
    bool isFilterSupported() const { return m_filterSupported; }
    Ui_WidgetIconPluginOptivoFilter* form() const { return ui.get(); }
    QMovie* movieOn() const { return m_movieOn; }
    QMovie* movieOff() const { return m_movieOff; }

public slots:
    void setTitle(QString title);
    void setTitleOff(QString titleOff);
    void setImage(QString imagePath);
    void setOffImage(QString imagePath);
    void setImageClick(QString backgroundColor);
    void onIconButtonFunctionDidChanged(int type);
    void onDeviceIdChanged(QString id, QString name) override;

private slots:
    void delayExeAction() {}

protected:
    int readyState() const override;
    void showLook() override;
    void setUnavailableMark(bool unavailable) override;
    void sendSupportRequest() override;
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void handleOwnEvent(const QString& type, const QString& id) override;
    void handleSupportFunctions(const QList<bool>& flags) override;
    void handleOwnNotice(const QString& type) override;
    void onLinkClosed() override;
    void stopAnimations() override;

private:
    void sendGetFiltersValue(const QString& id);
    void releasePress() override;
    void sendPressSwitch() override;
    // The filters as a toggle finds them.
    bool filtersOn() const { return m_switched.value_or(m_stateOn); }

    std::unique_ptr<Ui_WidgetIconPluginOptivoFilter> ui;
    QString m_title;
    QString m_titleOff;
    QString m_imagePath;
    QString m_imageOffPath;
    QMovie* m_movieOn = nullptr;  // owned
    QMovie* m_movieOff = nullptr; // owned
    bool m_stateOn = false;
    bool m_switchPending = false;
    bool m_switchTo = false;
    std::optional<bool> m_switched; // confirmed, not yet read back
    int m_iconFun = 1;
    bool m_filterSupported = false;
};

} // namespace OrvPluginOptivo
