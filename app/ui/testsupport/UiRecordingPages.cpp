/*
 * Gives the main window a maker for each page id it lists, so that the window itself builds the
 * recording pages when it runs them. Each maker also sets the object name that prefixes the page's
 * lines in the shared trace, such as "drawer" or "dsp".
 */
#include "ui/testsupport/UiRecordingPages.h"

#include "ui/MainWindow.h"

RecordingPage::RecordingPage(QWidget* parent) : QWidget(parent) {}

RecordingSettingsDialog::RecordingSettingsDialog(QWidget* parent) : QDialog(parent) {}

namespace {

template <typename Page>
MainWindow::PageMaker named(const char* name)
{
    // The lambda keeps the pointer, not the text, so `name` must outlive the maker; the string
    // literals passed below do. The page becomes a child of `c`, which then owns it.
    return [name](QWidget* c) {
        auto* page = new Page(c);
        page->setObjectName(QLatin1String(name));
        return page;
    };
}

} // namespace

QStringList* RecordingPage::trace = nullptr;

void UiRecording::registerAll(MainWindow& window)
{
    window.registerPage(MainWindow::PAGE_DRAWER, named<RecordingDrawer>("drawer"));
    window.registerPage(MainWindow::PAGE_ZD77_PANEL, named<RecordingZd77Panel>("zd77Panel"));
    window.registerPage(MainWindow::PAGE_ZD77_DSP, named<RecordingDspPage>("dsp"));
    window.registerPage(MainWindow::PAGE_ZD44_PANEL, named<RecordingZd44Panel>("zd44Panel"));
    window.registerPage(MainWindow::PAGE_LOGIN, named<RecordingLoginPage>("login"));
    window.registerPage(MainWindow::PAGE_LOADING_DEVICE, named<RecordingLoadingPage>("loadingDevice"));
    window.registerPage(MainWindow::PAGE_FIRMWARE_INFO, named<RecordingFirmwareInfoPage>("firmwareInfo"));
    window.registerPage(MainWindow::PAGE_VANTOR_INFO, named<RecordingInfoPage>("info"));
    window.registerPage(MainWindow::PAGE_MULTI_ACTION_EDITOR, named<RecordingMultiActionEditor>("multiActionEditor"));
}
