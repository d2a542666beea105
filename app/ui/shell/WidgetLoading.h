#pragma once
// The full-window page shown while the application starts, opens the device,
// checks the member login, waits for a restart after a driver installation or
// updates the controller's firmware: an animation, a title line, an
// information line and, during a firmware update, a progress bar. The main
// window makes one for page ids 207 to 209; it raises no events.

#include "ui/UiPages.h"

#include <QtWidgets/QWidget>

class QMovie;
class Ui_WidgetLoading;

class WidgetLoading : public QWidget, public ILoadingPage
{
    Q_OBJECT

public:
    static constexpr const char* kDeviceAnimation = ":/images/img_updating.gif";
    static constexpr const char* kZd44Animation = ":/images/img_updating_zd44.gif";
    static constexpr const char* kBusyBarAnimation = ":/images/img_loading_bar.gif";

    explicit WidgetLoading(QWidget* parent = nullptr);
    ~WidgetLoading() override;

    void setMessage(const QString& title, const QString& info) override;
    // 1 (ZD77) and 2 (ZD44) replace the device animation; any other type
    // keeps the one shown.
    void playUpgradeGif(int deviceType) override;
    // Shows the progress bar; the value is kept within 0 to 100.
    void updateFwProgress(int percent) override;

private:
    void playDeviceAnimation(const QString& file);

    Ui_WidgetLoading* m_ui;
    QMovie* m_deviceMovie = nullptr;
    QMovie* m_barMovie = nullptr;
};
