#include "ui/testsupport/UiRecordingPages.h"

#include "ui/MainWindow.h"

RecordingPage::RecordingPage(QWidget* parent) : QWidget(parent) {}

RecordingSettingsDialog::RecordingSettingsDialog(QWidget* parent) : QDialog(parent) {}

void UiRecording::registerAll(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_DRAWER, [](QWidget* c) { return new RecordingDrawer(c); });
    window.registerPage(MainWindow::PAGE_ZD77_PANEL, [](QWidget* c) { return new RecordingZd77Panel(c); });
    window.registerPage(MainWindow::PAGE_ZD77_DSP, [](QWidget* c) { return new RecordingDspPage(c); });
    window.registerPage(MainWindow::PAGE_ZD44_PANEL, [](QWidget* c) { return new RecordingZd44Panel(c); });
    window.registerPage(MainWindow::PAGE_LOGIN, [](QWidget* c) { return new RecordingLoginPage(c); });
    window.registerPage(MainWindow::PAGE_LOADING_DEVICE, [](QWidget* c) { return new RecordingLoadingPage(c); });
    window.registerPage(MainWindow::PAGE_FIRMWARE_INFO, [](QWidget* c) { return new RecordingFirmwareInfoPage(c); });
    window.registerPage(MainWindow::PAGE_VANTOR_INFO, [](QWidget* c) { return new RecordingInfoPage(c); });
    window.registerPage(MainWindow::PAGE_MULTI_ACTION_EDITOR,
                        [](QWidget* c) { return new RecordingMultiActionEditor(c); });
}
