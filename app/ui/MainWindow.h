#pragma once
// The application's one main window: a fixed-width frame with an orange top
// rule and a scroll area holding the drawer, panel and DSP containers and a
// mask label. It makes the pages by page id on demand and owns them; the UI
// facade shows one page at a time. It never closes itself: its close event is
// ignored and the application object, as its event filter, decides.
//
// Each page class registers how it is built (registerPage); an id whose class
// is not registered gives no page (null), as do the ids that are no page
// (201, 210 to 212).

#include <QtCore/QList>
#include <QtGui/QImage>
#include <QtWidgets/QMainWindow>

#include <functional>

class Ui_MainWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum PageId : int
    {
        PAGE_DRAWER = 200,
        PAGE_PANEL = 201, // the panel of the connected model (page switch only)
        PAGE_ZD77_PANEL = 202,
        PAGE_ZD77_DSP = 203,
        PAGE_ZD44_PANEL = 204,
        PAGE_LOGIN = 205,
        PAGE_LOADING_DEVICE = 207,
        PAGE_LOADING_DATA = 208,
        PAGE_LOADING_LOGIN = 209,
        PAGE_DRIVER_RESTART = 210,
        PAGE_FIRMWARE_UPDATING = 211,
        PAGE_FIRMWARE_UPDATED = 212,
        PAGE_FIRMWARE_INFO = 213,
        PAGE_VANTOR_INFO = 214,
        PAGE_MULTI_ACTION_EDITOR = 215,
    };

    // Builds one page inside the container it is given.
    using PageMaker = std::function<QWidget*(QWidget* container)>;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Registers the construction of a page class for its id (200, 202 to 205,
    // 207 to 209 as one page, 213 to 215). The page must implement its
    // interface of UiPages.h; one that does not is refused when made.
    void registerPage(int pageId, PageMaker maker);
    // The ids that have a registered maker, in ascending order.
    QList<int> registeredPageIds() const;

    // The connected model (KxDeviceType), written before every getWidgetById.
    void setDeviceType(int type) { m_deviceType = type; }
    int deviceType() const { return m_deviceType; }

    QWidget* getWidgetById(int pageId);
    // The ZD77 panel's current deck; 0 without a ZD77 panel.
    int getWidgetMixerCurrentMixerNumber();
    // Function key 0 to 3 of the ZD77 panel as shown; null without the panel.
    QImage getFunctionKeySnapshot(int key);
    void showMask(bool show);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makePage(int registeredId, QWidget* container);

    struct Impl;
    Ui_MainWindow* m_ui;
    Impl* d;
    int m_deviceType = 0;
};
