/*
 * Builds pages on demand through makers stored by page id and keeps them for later requests.
 * getWidgetById picks the container and slot for an id, pageOnce returns the held page or has
 * makePage run the maker, and the result is kept only if it implements the expected interface. The
 * mixer and snapshot queries read the same held slots and never create a page. Makers therefore
 * have to be registered before the first request for their id, otherwise that request yields null.
 */
#include "ui/MainWindow.h"

#include <algorithm>

#include "ui/UiLog.h"
#include "ui/UiPages.h"

#include "ui_MainWindow.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QScrollBar>

// A page together with the interface the window calls on it.
template <typename Page>
struct HeldPage
{
    QPointer<QWidget> widget;
    // The same object as widget, seen through its interface. It is a raw pointer that does not
    // notice deletion, so it counts only while widget is non-null, which get() checks.
    Page* page = nullptr;

    Page* get() const { return widget ? page : nullptr; }
    void release()
    {
        // Detaching first takes the page out of its container's children, so the container's
        // destruction cannot delete it too; deleteLater then frees it from the event loop.
        if (widget) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        widget = nullptr;
        page = nullptr;
    }
};

struct MainWindow::Impl
{
    QHash<int, PageMaker> makers;
    HeldPage<IDrawerPage> drawer;
    HeldPage<IZd77PanelPage> zd77Panel;
    HeldPage<IDspPage> dsp;
    HeldPage<IZd44PanelPage> zd44Panel;
    HeldPage<ILoginPage> login;
    HeldPage<ILoadingPage> loading;
    HeldPage<IInfoPage> info;
    HeldPage<IFirmwareInfoPage> firmwareInfo;
    HeldPage<IMultiActionEditorPage> editor;
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_ui(new Ui_MainWindow), d(new Impl)
{
    m_ui->setupUi(this);
    // Stacking from the bottom: mask, drawer, panel container, DSP container.
    m_ui->widgetDsp->raise();
    // stackUnder works only between siblings; each call places one widget directly beneath the one
    // positioned just before it, so the order of these calls matters.
    m_ui->widgetMixer->stackUnder(m_ui->widgetDsp);
    m_ui->widgetDrawer->stackUnder(m_ui->widgetMixer);
    m_ui->lblMask->stackUnder(m_ui->widgetDrawer);
    // Where a page leaves the window uncovered (the ZD44 editor is narrower
    // and lower than its container), the window shows a dark ground, not the
    // platform's light window colour.
    m_ui->scrollAreaWidgetContents->setStyleSheet(
        QStringLiteral("#scrollAreaWidgetContents { background-color: rgb(27, 28, 28); }"));
    setWindowTitle(QStringLiteral("Corvalen"));
}

MainWindow::~MainWindow()
{
    // Pages are let go while their containers still exist, and before the slots in d that refer to
    // them are deleted.
    d->drawer.release();
    d->zd77Panel.release();
    d->zd44Panel.release();
    d->login.release();
    d->loading.release();
    d->info.release();
    d->firmwareInfo.release();
    d->editor.release();
    d->dsp.release();
    delete d;
    delete m_ui;
}

void MainWindow::registerPage(int pageId, PageMaker maker)
{
    // Registering an id again replaces its maker but leaves a page already held as it is.
    d->makers.insert(pageId, std::move(maker));
}

QList<int> MainWindow::registeredPageIds() const
{
    QList<int> ids;
    for (auto it = d->makers.constBegin(); it != d->makers.constEnd(); ++it) {
        // An id registered with an empty function is left out, matching makePage, which returns
        // null for it.
        if (*it)
            ids.append(it.key());
    }
    // QHash iterates in no defined order, so the ascending order comes from this sort.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QWidget* MainWindow::makePage(int registeredId, QWidget* container)
{
    const auto found = d->makers.constFind(registeredId);
    if (found == d->makers.constEnd() || !*found)
        return nullptr;
    QWidget* page = (*found)(container);
    // Covers a maker that ignored the container it was given.
    if (page && page->parentWidget() != container)
        page->setParent(container);
    return page;
}

namespace {

// Makes a page once and keeps it; a page without its interface is refused.
template <typename Page, typename Make>
QWidget* pageOnce(HeldPage<Page>& held, int pageId, Make make, bool* created = nullptr)
{
    // If the widget was destroyed elsewhere, its QPointer is null and get() fails, so the page is
    // made afresh.
    if (held.get())
        return held.widget;
    QWidget* widget = make();
    if (!widget)
        return nullptr;
    auto* page = dynamic_cast<Page*>(widget);
    if (!page) {
        qCWarning(lcUi).noquote() << "[MainWindow::getWidgetById] page" << pageId
                                  << "does not offer its interface; refused";
        // Nothing is stored for a refused page, so the next request runs the maker again.
        delete widget;
        return nullptr;
    }
    held.widget = widget;
    held.page = page;
    // Set only on success and never cleared, so callers start it at false; when it is true, the
    // slot's page pointer is valid.
    if (created)
        *created = true;
    return widget;
}

} // namespace

QWidget* MainWindow::getWidgetById(int pageId)
{
    switch (pageId) {
    case PAGE_DRAWER: {
        bool created = false;
        QWidget* drawer = pageOnce(
            d->drawer, pageId, [&] { return makePage(PAGE_DRAWER, m_ui->widgetDrawer); }, &created);
        if (!drawer)
            return nullptr;
        // Connecting on every request would stack up connections and run updateDrawerScroll
        // several times per scroll step.
        if (created) {
            QPointer<QWidget> guard = drawer;
            IDrawerPage* page = d->drawer.page;
            connect(m_ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, drawer, [guard, page](int value) {
                if (guard)
                    page->updateDrawerScroll(value);
            });
        }
        // Runs on every request, unlike the panels' initUi, so an existing drawer picks up a
        // changed m_deviceType.
        d->drawer.page->initUi(m_ui->widgetDrawer, m_deviceType);
        qCDebug(lcUi).noquote() << "[MainWindow::getWidgetById]" << m_deviceType;
        return drawer;
    }
    case PAGE_ZD77_PANEL: {
        bool created = false;
        QWidget* panel = pageOnce(
            d->zd77Panel, pageId, [&] { return makePage(pageId, m_ui->widgetMixer); }, &created);
        if (created)
            d->zd77Panel.page->initUi();
        return panel;
    }
    case PAGE_ZD77_DSP: return pageOnce(d->dsp, pageId, [&] { return makePage(pageId, m_ui->widgetDsp); });
    case PAGE_ZD44_PANEL: {
        bool created = false;
        QWidget* panel = pageOnce(
            d->zd44Panel, pageId, [&] { return makePage(pageId, m_ui->widgetMixer); }, &created);
        if (created) {
            // The ZD44 editor is narrower than the container: it stands at
            // the container's right edge, beside the drawer's strip of page
            // buttons (the ZD77 editor leaves that strip free in its own form).
            panel->move(m_ui->widgetMixer->width() - panel->width(), 0);
            d->zd44Panel.page->initUi();
        }
        return panel;
    }
    case PAGE_LOGIN: return pageOnce(d->login, pageId, [&] { return makePage(pageId, m_ui->widgetMixer); });
    case PAGE_LOADING_DEVICE:
    case PAGE_LOADING_DATA:
    case PAGE_LOADING_LOGIN: {
        // One page for the three ids, registered under any of them.
        auto make = [&]() -> QWidget* {
            // The first registered id in this order wins: with only 208 registered, a request for
            // 209 uses the maker of 208, and a later request for 207 returns that same widget.
            for (int id : {PAGE_LOADING_DEVICE, PAGE_LOADING_DATA, PAGE_LOADING_LOGIN}) {
                if (d->makers.contains(id))
                    return makePage(id, m_ui->widgetMixer);
            }
            return nullptr;
        };
        return pageOnce(d->loading, pageId, make);
    }
    case PAGE_FIRMWARE_INFO:
        return pageOnce(d->firmwareInfo, pageId, [&] { return makePage(pageId, m_ui->widgetMixer); });
    case PAGE_VANTOR_INFO: return pageOnce(d->info, pageId, [&] { return makePage(pageId, m_ui->widgetMixer); });
    case PAGE_MULTI_ACTION_EDITOR:
        // A new editor on every request; the old one goes at once.
        if (d->editor.widget)
            delete d->editor.widget.data();
        // Deleting the widget clears only the QPointer; this also resets the raw page pointer.
        // Pointers from an earlier request are invalid from here on.
        d->editor = {};
        return pageOnce(d->editor, pageId, [&] { return makePage(pageId, m_ui->widgetMixer); });
    default: return nullptr;
    }
}

int MainWindow::getWidgetMixerCurrentMixerNumber()
{
    IZd77PanelPage* panel = d->zd77Panel.get();
    return panel ? panel->getCurrentMixerDeck() : 0;
}

QImage MainWindow::getFunctionKeySnapshot(int key)
{
    IZd77PanelPage* panel = d->zd77Panel.get();
    return panel ? panel->getFunctionKeySnapshot(key) : QImage();
}

void MainWindow::showMask(bool show)
{
    if (show) {
        // Starts at y = 2, leaving the top two pixel rows of its parent uncovered, and is raised
        // above the siblings that the constructor stacked over it.
        m_ui->lblMask->setGeometry(0, 2, 1124, 911);
        m_ui->lblMask->raise();
        m_ui->lblMask->show();
    } else {
        m_ui->lblMask->setGeometry(0, 0, 0, 0);
        m_ui->lblMask->lower();
        m_ui->lblMask->hide();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
