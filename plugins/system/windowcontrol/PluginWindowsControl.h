#pragma once
// The window-control action (category "com.orvane.system.windowscontrol"):
// a trigger applies the chosen operation (0 size and position, 1 minimise,
// 2 full screen, 3 close) to the window chosen in the panel, found again by
// its title, else as the one window of the remembered process. The panel
// holds the working copy of the settings; every panel save comes back as
// four set-settings events (title and process, operation, position, size).
//
// An empty "titlelist" or "iconlist" in a preset or a versioned payload
// leaves the list as it was.

#include "frame/SystemAction.h"
#include "frame/SystemKeyFace.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>

class WidgetPluginWindowsControl;

class WidgetIconPluginWindowsControl : public SystemKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconPluginWindowsControl(QWidget* parent = nullptr);
};

class PluginWindowsControl : public SystemAction
{
    Q_OBJECT
public:
    class PayloadImpl : public SystemActionPayload
    {
    public:
        void reset() override;
        void setPreset(const QJsonObject& preset) override;
        void setV1Payload(const QJsonObject& payload) override;
        void setLegacyPayload(const QJsonObject& payload) override;
        QJsonObject toJson() const override;

        QString windowTitleName;
        QString processNameOfWindow;
        QString windowAction;
        QPoint leftTopPosition = QPoint(0, 0);
        QSize windowSize = QSize(-1, -1);
        QString actionIconPath;

        static inline const QString kDefaultTitle = QStringLiteral("W. Control");
        static inline const QString kDefaultIcon = QStringLiteral(":/SystemActions/images/mainpage_btn_window_control.svg");

    private:
        void readWindowKeys(const QJsonObject& object);
    };

    PluginWindowsControl();
    ~PluginWindowsControl() override;

    QString actionIconFilePath() const override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    int onSyncUI() override;

    const PayloadImpl& windowRecord() const { return static_cast<const PayloadImpl&>(record()); }
    WidgetPluginWindowsControl* panel() const { return m_panel; }

protected:
    void initReflash() override;

private:
    explicit PluginWindowsControl(WidgetPluginWindowsControl* panel);
    PayloadImpl& window() { return static_cast<PayloadImpl&>(payload()); }

    WidgetPluginWindowsControl* m_panel = nullptr; // owned through SystemAction
    bool m_connected = false;
};
